// The numbered-notation display as a reader sees it: digits and octave dots
// found in the pixels of 音值画板, at scale 1 and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

#include "qt_program.h"
#include "score/playback.h"

namespace vesko::testing {
namespace {

struct Blob {
  int left, top, right, bottom;  // inclusive pixel bounds
  int pixels;
  double cx() const { return (left + right) / 2.0; }
  double cy() const { return (top + bottom) / 2.0; }
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The dark strokes on the blue display, as 8-connected blobs.
std::vector<Blob> inkBlobs(const QImage& shot) {
  const int w = shot.width(), h = shot.height();
  std::vector<char> ink(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ink[y * w + x] = qGray(shot.pixel(x, y)) < 100;
  std::vector<Blob> blobs;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!ink[start]) continue;
    Blob b{w, h, -1, -1, 0};
    ink[start] = 0;
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % w, y = i / w;
      b.left = std::min(b.left, x), b.right = std::max(b.right, x);
      b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      ++b.pixels;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || !ink[ny * w + nx]) continue;
          ink[ny * w + nx] = 0;
          stack.push_back(ny * w + nx);
        }
    }
    blobs.push_back(b);
  }
  return blobs;
}

struct Column {
  Blob digit;
  bool sharp = false;  // a "#" stands in the cell before the digit
  int above = 0, below = 0;
};

// The display's 23 character cells: a note takes two, the sign (or a blank)
// and then its digit.
int cellOf(const Blob& b, int scale) { return static_cast<int>(b.cx() / scale / (160.0 / 23)); }

// Sharps stand in the cell before a digit; in a digit's cell the tall blob
// is the digit and every other blob must be a round dot straight above or
// below it.
std::vector<Column> readNotation(const QImage& shot, int scale) {
  std::vector<Column> columns;
  std::vector<Blob> sharps, dots;
  for (const Blob& b : inkBlobs(shot)) {
    if (cellOf(b, scale) % 2 == 0)
      sharps.push_back(b);
    else if (b.height() < 7 * scale)
      dots.push_back(b);
    else
      columns.push_back({b});
  }
  std::sort(columns.begin(), columns.end(),
            [](const Column& a, const Column& b) { return a.digit.left < b.digit.left; });
  for (const Blob& s : sharps) {
    auto digit = std::find_if(columns.begin(), columns.end(),
                              [&](const Column& c) { return cellOf(c.digit, scale) == cellOf(s, scale) + 1; });
    if (digit == columns.end()) {
      ADD_FAILURE() << "a sign without a digit after it, at " << s.left;
      continue;
    }
    EXPECT_LT(s.right, digit->digit.left) << "the sign touches its digit";
    EXPECT_LE(s.top, digit->digit.top + scale) << "the sign stands below its digit's top";
    digit->sharp = true;
  }
  for (const Blob& d : dots) {
    SCOPED_TRACE(::testing::Message() << "blob at " << d.left << "," << d.top << " " << d.width() << "x" << d.height());
    // Round and big enough to read: not a speck, not a dash.
    EXPECT_GE(std::min(d.width(), d.height()), 2 * scale + 1);
    EXPECT_LE(std::abs(d.width() - d.height()), scale);
    EXPECT_GE(d.pixels, d.width() * d.height() / 2);
    auto nearest = std::min_element(columns.begin(), columns.end(), [&](const Column& a, const Column& b) {
      return std::abs(a.digit.cx() - d.cx()) < std::abs(b.digit.cx() - d.cx());
    });
    if (nearest == columns.end()) {
      ADD_FAILURE() << "a dot without a digit";
      continue;
    }
    EXPECT_LE(std::abs(nearest->digit.cx() - d.cx()), 1.0 * scale) << "dot not centred on its digit";
    if (d.bottom < nearest->digit.top)
      ++nearest->above;
    else if (d.top > nearest->digit.bottom)
      ++nearest->below;
    else
      ADD_FAILURE() << "a dot touching its digit";
  }
  return columns;
}

class NotationDisplay : public QtProgramOn<::testing::TestWithParam<int>> {
 protected:
  void SetUp() override {
    QtProgramOn::SetUp();
    tk.setVisible(ctl("音值画板"), true);
  }

  // Plays the score's notes one tick at a time, with the real timer held.
  void playNotes(const std::string& score, int count) {
    const Ctl engine = ctl("时钟2");
    if (app->st.playPos == 0) startPlayback(*app, score);
    for (int i = 0; i < count; ++i) {
      playbackTick(*app, Event{});
      tk.setPeriod(engine, 0);
    }
  }

  QImage grabPanel(const char* shotName) {
    const int scale = GetParam();
    QWidget* panel = tk.widgetOf(ctl("音值画板"));
    QImage shot(panel->size() * scale, QImage::Format_ARGB32_Premultiplied);
    shot.setDevicePixelRatio(scale);
    shot.fill(Qt::white);
    panel->render(&shot);
    if (const char* dir = std::getenv("VESKO_SHOTS"))
      shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("notation_%1_x%2.png").arg(shotName).arg(scale)));
    return shot;
  }
};

// Every octave band, black keys and note 96 in one line of 11 notes, then
// the first note of the next line.
constexpr const char* kScore = "36@4 49@4 60@4 73@4 84@4 95@4 61@4 96@4 47@4 59@4 83@4 36@4";
constexpr int kAbove[11] = {0, 0, 0, 1, 2, 2, 0, 2, 0, 0, 1};
constexpr int kBelow[11] = {2, 1, 0, 0, 0, 0, 0, 0, 2, 1, 0};
constexpr bool kSharp[11] = {false, true, false, true, false, false, true, false, false, false, false};

void expectColumns(const std::vector<Column>& columns, std::size_t count) {
  ASSERT_EQ(columns.size(), count);
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(columns[i].above, kAbove[i]) << "note " << i + 1;
    EXPECT_EQ(columns[i].below, kBelow[i]) << "note " << i + 1;
    EXPECT_EQ(columns[i].sharp, kSharp[i]) << "note " << i + 1;
  }
}

TEST_P(NotationDisplay, TenNotesShowTheirDigitsWithTheirSignsAndOctaveDots) {
  playNotes(kScore, 10);
  const std::vector<Column> columns = readNotation(grabPanel("ten"), GetParam());
  expectColumns(columns, 10);
  ASSERT_EQ(columns.size(), 10u);
  // The cells are evenly spaced across the display.
  const double step = (columns[9].digit.cx() - columns[0].digit.cx()) / 9;
  for (int i = 1; i < 10; ++i)
    EXPECT_NEAR(columns[i].digit.cx() - columns[i - 1].digit.cx(), step, GetParam() * 1.5) << "note " << i + 1;
}

TEST_P(NotationDisplay, TheEleventhNoteIsShownWithTheLinesDotsAndTheTwelfthStartsANewLine) {
  playNotes(kScore, 11);
  const QImage full = grabPanel("eleven");
  std::vector<Column> columns = readNotation(full, GetParam());
  expectColumns(columns, 11);
  ASSERT_EQ(columns.size(), 11u);
  // Notes 10 and 11 are both 7: the last one is drawn whole, inside the display.
  EXPECT_NEAR(columns[10].digit.width(), columns[9].digit.width(), 1) << "the last digit is cut off";
  EXPECT_LT(columns[10].digit.right, full.width() - GetParam());

  playNotes(kScore, 1);
  columns = readNotation(grabPanel("twelve"), GetParam());
  ASSERT_EQ(columns.size(), 1u);
  EXPECT_EQ(columns[0].below, 2);
  EXPECT_EQ(columns[0].above, 0);
}

INSTANTIATE_TEST_SUITE_P(Scale, NotationDisplay, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& i) { return "x" + std::to_string(i.param); });

}  // namespace
}  // namespace vesko::testing
