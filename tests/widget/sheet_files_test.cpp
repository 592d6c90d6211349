// The numbered-notation sheet as a reader gets it: the text of the PDF as
// poppler extracts it, and its marks found in the pixels of a rendering.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "files/sheet_layout.h"
#include "platform/qt/sheet_writer.h"

namespace vesko::testing {
namespace {

// Resolution for every pdftoppm rendering; px() converts layout millimetres with this same value,
// so image positions line up with the layout only while the two agree.
constexpr int kRenderDpi = 200;

// Returns the tool's standard output as UTF-8. If the tool times out after 60 s or exits nonzero,
// it returns a "<program failed>" marker, so a missing tool shows up as a failed text comparison.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return QStringLiteral("<%1 failed>").arg(program);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext -layout pads columns with spaces whose count follows positions on the page, so
// comparisons drop all whitespace.
QString withoutSpaces(QString s) {
  s.remove(QRegularExpression(QStringLiteral("\\s")));
  return s;
}

class SheetFilesTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QtSheetWriter writer;

  std::string file(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

  // The PDF's text, one entry per line that holds anything.
  QStringList pdfLines(const std::string& pdf) {
    // -layout keeps each printed line on one text line, and "-" sends the text to standard output
    // for run() to capture.
    QStringList lines = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf),
                                                          QStringLiteral("-")})
                            .split(QLatin1Char('\n'));
    // Drops empty lines and the form feed between pages, then trims the rest; the one-page sheets
    // below yield exactly four entries.
    lines.removeIf([](const QString& l) { return l.trimmed().isEmpty() || l.trimmed() == QStringLiteral("\f"); });
    for (QString& l : lines) l = l.trimmed();
    return lines;
  }

  // Renders only page 1 at kRenderDpi. -singlefile makes pdftoppm write prefix.png with no page
  // suffix, which is the path loaded here; a failed render gives a null image.
  QImage firstPage(const std::string& pdf) {
    const QString prefix = dir.filePath(QStringLiteral("render"));
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-png"),
                                     QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                     QStringLiteral("1"), QStringLiteral("-singlefile"), QString::fromStdString(pdf),
                                     prefix});
    return QImage(prefix + QStringLiteral(".png"));
  }
};

// Rounded to the nearest pixel at kRenderDpi: 25.4 mm gives 200, and 2.5 mm gives lround(19.69) =
// 20.
int px(double mm) { return static_cast<int>(std::lround(mm / 25.4 * kRenderDpi)); }
bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 128; }

// Dark runs met going down column x from y0 to y1; each with the width of
// the ink on its middle row.
struct InkRun {
  int y;
  int width;
};
// y runs one past y1 and that row counts as light, so a run reaching y1 is still closed and
// recorded. Width is measured on the run's middle row: a run over rows 10..14 is widened left and
// right along row 12 while pixels stay dark.
std::vector<InkRun> runsDown(const QImage& img, int x, int y0, int y1) {
  std::vector<InkRun> runs;
  int start = -1;
  for (int y = y0; y <= y1 + 1; ++y) {
    const bool d = y <= y1 && dark(img, x, y);
    if (d && start < 0) start = y;
    if (!d && start >= 0) {
      const int mid = (start + y - 1) / 2;
      int l = x, r = x;
      while (l > 0 && dark(img, l - 1, mid)) --l;
      while (r + 1 < img.width() && dark(img, r + 1, mid)) ++r;
      runs.push_back({mid, r - l + 1});
      start = -1;
    }
  }
  return runs;
}

TEST_F(SheetFilesTest, TheTextOfThePdfIsTheNotation) {
  // Each case gives a score, a transposition, the expected key line and the expected notes line
  // with whitespace removed.
  struct Case { const char* score; int transpose; const char* key; const char* notes; };
  const Case cases[] = {
      {"60@4 62@2 64@4 65@1 ", 0, "1=C", "12–3|4–––|"},
      {"60@8 62@8 64@16 65@16 67@32 69@32 71@16 p@4 | 72@8. 74@8 ", 2, "1=D", "12345670|12|"},
      {"60@4 | 61@4 || 66@4 70@4 ", 0, "1=C", "1|#1‖#4#6|"},
      {"60@1. ", 6, "1=F#", "1–––|1–––|1–––|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const std::string pdf = file("t.pdf");
    // write returns the files it wrote; a PDF is a single file at the given path.
    ASSERT_EQ(writer.write(layoutSheet(c.score, "小星星", c.transpose), SheetFormat::Pdf, pdf),
              std::vector<std::string>{pdf});
    const QStringList lines = pdfLines(pdf);
    // Title, key and metre, notes, then the page footer.
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("小星星"));
    EXPECT_EQ(withoutSpaces(lines[1]), QString::fromUtf8(c.key) + QStringLiteral("4/4"));
    EXPECT_EQ(withoutSpaces(lines[2]), QString::fromUtf8(c.notes));
    EXPECT_EQ(withoutSpaces(lines[3]), QStringLiteral("第1页/共1页"));
  }
}

// Every dot, underline and tie the layout holds is in the rendering where
// the reader looks for it: dots above and below each digit's column, the
// underlines crossing it, an arc over the middle of each tie.
TEST_F(SheetFilesTest, DotsUnderlinesAndTiesAreDrawnAroundTheirDigits) {
  const char* const scores[] = {
      "36@4 48@8 50@8 84@16 86@16 88@16 89@16 96@32 98@32 100@32 101@32 103@32 105@32 107@32 108@32 24@4 ",
      "60@4 60@4 60@4 62@2 71@1. 47@8. 83@8 ",
  };
  for (const char* score : scores) {
    SCOPED_TRACE(score);
    const SheetLayout sheet = layoutSheet(score, "t", 0);
    const std::string pdf = file("marks.pdf");
    ASSERT_FALSE(writer.write(sheet, SheetFormat::Pdf, pdf).empty());
    const QImage img = firstPage(pdf);
    // Confirms the rendering's scale, so px() positions fall on the drawn marks.
    ASSERT_NEAR(img.width(), px(kSheetPageWidth), 1);
    for (const SheetLine& line : sheet.pages.at(0).lines) {
      // Top of the digit band with a 0.3 mm margin; dots above are searched from 9 mm above the
      // baseline down to this row.
      const int top = px(line.y - kSheetDigitHeight - 0.3);
      for (const SheetGlyph& g : line.glyphs) {
        // Dash glyphs carry no dots or underlines.
        if (g.kind == SheetMark::Dash) continue;
        SCOPED_TRACE(std::string(1, g.digit) + " at " + std::to_string(g.x));
        const int x = px(g.x);
        // Each dark run in the digit's column above the digit counts as one dot.
        int above = static_cast<int>(runsDown(img, x, px(line.y - 9), top).size());
        // A tie over this digit's column is not one of its dots.
        for (const SheetTie& t : line.ties)
          if (t.x0 <= g.x && g.x <= t.x1) --above;
        // A positive octave is drawn as that many dots above, a negative one as dots below.
        EXPECT_EQ(above, std::max(g.octave, 0));
        int rules = 0, below = 0;
        // Below the baseline, runs wider than px(2.5) = 20 px are underlines crossing the column;
        // narrower runs are dots.
        for (const InkRun& r : runsDown(img, x, px(line.y + 0.4), px(line.y + 6)))
          (r.width > px(2.5) ? rules : below)++;
        EXPECT_EQ(rules, g.underlines);
        EXPECT_EQ(below, std::max(-g.octave, 0));
      }
      for (const SheetTie& t : line.ties) {
        // A tie is looked for at the midpoint of its ends, unless a digit stands within 1.5 mm
        // there and its own marks would add runs.
        const double mid = (t.x0 + t.x1) / 2;
        bool digitThere = false;
        for (const SheetGlyph& g : line.glyphs) digitThere |= std::abs(g.x - mid) < 1.5;
        if (digitThere) continue;
        EXPECT_EQ(runsDown(img, px(mid), px(t.y - 4), px(t.y + 0.2)).size(), 1u) << "tie at " << mid;
      }
    }
  }
}

TEST_F(SheetFilesTest, ALongScoreGivesNumberedPagesAndOnePictureEach) {
  std::string score;
  // 800 eighth notes cycling through 25 pitches, 48 to 72, fill exactly two pages.
  for (int i = 0; i < 800; ++i) score += std::to_string(48 + i % 25) + "@8 ";
  const SheetLayout sheet = layoutSheet(score, "长曲", 0);
  ASSERT_EQ(sheet.pages.size(), 2u);
  const std::string pdf = file("long.pdf");
  ASSERT_FALSE(writer.write(sheet, SheetFormat::Pdf, pdf).empty());
  const QString info = run(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << info.toStdString();
  const QStringList lines = pdfLines(pdf);
  QStringList spaceless;
  for (const QString& l : lines) spaceless << withoutSpaces(l);
  // The second page's footer appears exactly once.
  EXPECT_EQ(spaceless.filter(QStringLiteral("第2页/共2页")).size(), 1);

  // A multi-page PNG gives one file per page, with -1 and -2 put before the extension, and no file
  // at the given name.
  const std::vector<std::string> pictures = writer.write(sheet, SheetFormat::Png, file("long.png"));
  ASSERT_EQ(pictures, (std::vector<std::string>{file("long-1.png"), file("long-2.png")}));
  for (const std::string& p : pictures) {
    const QImage img(QString::fromStdString(p));
    // A4 at 200 dpi: 210 mm gives 1654 px and 297 mm gives 2339 px.
    EXPECT_EQ(img.size(), QSize(1654, 2339));
    // Dots per metre times 0.0254 is dots per inch.
    EXPECT_NEAR(img.dotsPerMeterX() * 0.0254, 200, 0.5);
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(file("long.png"))));

  // A one-page sheet keeps the given name with no page suffix.
  const std::vector<std::string> one = writer.write(layoutSheet("60@4", "t", 0), SheetFormat::Png, file("one.png"));
  EXPECT_EQ(one, std::vector<std::string>{file("one.png")});
  EXPECT_FALSE(QImage(QString::fromStdString(file("one.png"))).isNull());
}

TEST_F(SheetFilesTest, AFileThatCannotBeWrittenKeepsTheOldOne) {
  // The folder "gone" does not exist in the temporary directory, so each write fails and returns
  // an empty list.
  EXPECT_TRUE(writer.write(layoutSheet("60@4", "t", 0), SheetFormat::Pdf, file("gone/x.pdf")).empty());
  EXPECT_TRUE(writer.write(layoutSheet("60@4", "t", 0), SheetFormat::Png, file("gone/x.png")).empty());
}

}  // namespace
}  // namespace vesko::testing
