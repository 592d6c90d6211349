#include "files/sheet_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vesko::testing {
namespace {

// One line of the sheet in a compact text: a note as its digit with "#"
// before a sharp, "'" per dot above and "," per dot below, "_" per
// underline and "." for the augmentation dot; a rest as 0 with the same
// marks; a dash "-"; bar lines "|", "||" and "|]" for the final one. A
// digit followed by "~" is tied to the next; a line that starts with "~"
// goes on with a tie from the line before.
std::string notation(const SheetLine& line) {
  std::string out;
  for (const SheetTie& t : line.ties)
    if (t.x0 < kSheetMargin) out += "~ ";
  std::size_t bar = 0;
  for (const SheetGlyph& g : line.glyphs) {
    while (bar < line.bars.size() && line.bars[bar].x < g.x) {
      const SheetBarKind k = line.bars[bar++].kind;
      out += k == SheetBarKind::Single ? "| " : k == SheetBarKind::Double ? "|| " : "|] ";
    }
    if (g.kind == SheetMark::Dash) {
      out += "- ";
      continue;
    }
    if (g.sharp) out += "#";
    out += g.digit;
    out += std::string(std::max(g.octave, 0), '\'') + std::string(std::max(-g.octave, 0), ',');
    out += std::string(g.underlines, '_');
    if (g.dotted) out += ".";
    for (const SheetTie& t : line.ties)
      if (std::abs(t.x0 - 0.6 - g.x) < 1e-9) out += "~";
    out += " ";
  }
  for (; bar < line.bars.size(); ++bar) {
    const SheetBarKind k = line.bars[bar].kind;
    out += k == SheetBarKind::Single ? "| " : k == SheetBarKind::Double ? "|| " : "|] ";
  }
  if (!out.empty()) out.pop_back();
  return out;
}

std::string notation(const SheetLayout& sheet) {
  std::string out;
  for (const SheetPage& page : sheet.pages)
    for (const SheetLine& line : page.lines) out += (out.empty() ? "" : " / ") + notation(line);
  return out;
}

TEST(SheetLayoutTest, ScoresAsNumberedNotation) {
  struct Case { const char* score; const char* sheet; };
  const Case cases[] = {
      // Every duration symbol, as playback times it.
      {"60@4 ", "1 |]"},
      {"60@2 ", "1 - |]"},
      {"60@4. ", "1 - - |]"},
      {"60@1 ", "1 - - - |]"},
      {"60@2. ", "1~ - - - | 1 - |]"},
      {"60@1. ", "1~ - - - | 1~ - - - | 1 - - - |]"},
      {"60@8. ", "1. |]"},
      {"60@8 62@8 64@16 65@16 67@32 69@32 ", "1_ 2_ 3__ 4__ 5___ 6___ |]"},
      {"60@3 ", "1~ 1__. |]"},
      // Rests: one 0 per beat, never dashes; those after the last note go.
      {"p@4 p@2 60@4 p@8 62@8 p@2 p@1", "0 0 0 1 | 0_ 2_ |]"},
      // Four beats to a bar, a note across the bar line tied over it.
      {"60@4 60@4 60@4 62@2 64@4 ", "1 1 1 2~ | 2 3 |]"},
      {"60@4 60@4 60@4 60@4. ", "1 1 1 1~ | 1 - |]"},
      // Bar tokens where the score has them, doubled where it says so.
      {"60@4 | 62@4 || 64@4 ", "1 | 2 || 3 |]"},
      {"60@1 | 62@4 ", "1 - - - | 2 |]"},
      {"60@1 || | 62@4 ", "1 - - - || 2 |]"},
      {"| || 60@4 ", "1 |]"},
      // Black keys and every octave band.
      {"61@4 63@4 66@4 68@4 70@4 ", "#1 #2 #4 #5 | #6 |]"},
      {"36@4 48@4 60@4 72@4 84@4 96@4 24@4 107@4 ", "1,, 1, 1 1' | 1'' 1''' 1,,, 7''' |]"},
      {"47@4 59@4 71@4 83@4 95@4 ", "7,, 7, 7 7' | 7'' |]"},
      // Tokens that take no room.
      {"60@4  2. 60 @ 60@0 60@100 p P@x 62@4 ", "1 2 |]"},
      {"200@4 -3@4 60@4 ", "0 0 1 |]"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    EXPECT_EQ(notation(layoutSheet(c.score, "t", 0)), c.sheet);
  }
}

TEST(SheetLayoutTest, ShortNotesWithinABeatShareTheirUnderlines) {
  // An eighth pair, four sixteenths, then a syncopation whose quarter
  // crosses the beat: its eighths stand alone.
  const SheetLayout sheet = layoutSheet("60@8 62@8 64@16 65@16 67@16 69@16 60@8 60@4 60@8 ", "t", 0);
  const SheetLine& line = sheet.pages.at(0).lines.at(0);
  const auto& g = line.glyphs;
  ASSERT_EQ(g.size(), 9u);
  struct Rule { std::size_t from, to; int level; };
  const Rule expected[] = {{0, 1, 1}, {2, 5, 1}, {2, 5, 2}, {6, 6, 1}, {8, 8, 1}};
  ASSERT_EQ(line.underlines.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const SheetRule& r = line.underlines[i];
    EXPECT_LT(r.x0, g[expected[i].from].x);
    EXPECT_GT(r.x1, g[expected[i].to].x);
    if (expected[i].from > 0) EXPECT_GT(r.x0, g[expected[i].from - 1].x);
    if (expected[i].to + 1 < g.size()) EXPECT_LT(r.x1, g[expected[i].to + 1].x);
    EXPECT_GT(r.y, line.y);
  }
  EXPECT_LT(line.underlines[1].y, line.underlines[2].y);
}

TEST(SheetLayoutTest, DotsStandAboveAndBelowTheirDigitsClearOfTheUnderlines) {
  const SheetLayout sheet = layoutSheet("84@4 36@8 48@16 60@8. ", "t", 0);
  const SheetLine& line = sheet.pages.at(0).lines.at(0);
  const auto dotsAt = [&](double x) {
    std::vector<double> ys;
    for (const SheetDot& d : line.dots)
      if (std::abs(d.x - x) < 1e-9) ys.push_back(d.y);
    return ys;
  };
  const auto& g = line.glyphs;
  const auto above = dotsAt(g[0].x);
  ASSERT_EQ(above.size(), 2u);
  for (double y : above) EXPECT_LT(y, line.y - kSheetDigitHeight);
  const auto below = dotsAt(g[1].x);
  ASSERT_EQ(below.size(), 2u);
  double lowestRule = 0;
  for (const SheetRule& r : line.underlines)
    if (r.x0 < g[1].x && r.x1 > g[1].x) lowestRule = std::max(lowestRule, r.y);
  for (double y : below) EXPECT_GT(y, lowestRule + kSheetDotRadius);
  EXPECT_EQ(dotsAt(g[2].x).size(), 1u);
  // The augmentation dot sits to the right of its digit, at mid height.
  ASSERT_TRUE(g[3].dotted);
  int beside = 0;
  for (const SheetDot& d : line.dots)
    if (d.x > g[3].x && d.y < line.y && d.y > line.y - kSheetDigitHeight) ++beside;
  EXPECT_EQ(beside, 1);
}

TEST(SheetLayoutTest, HeaderKeyAndPageNumbers) {
  struct Case { int transpose; const char* key; };
  const Case cases[] = {{0, "1=C"}, {2, "1=D"}, {6, "1=F#"}, {11, "1=B"}};
  for (const Case& c : cases) {
    const SheetLayout sheet = layoutSheet("60@4 ", "小星星", c.transpose);
    ASSERT_EQ(sheet.pages.size(), 1u);
    const auto& texts = sheet.pages[0].texts;
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].text, "小星星");
    EXPECT_TRUE(texts[0].chinese);
    EXPECT_EQ(texts[1].text, c.key);
    EXPECT_EQ(texts[2].text, "4/4");
    EXPECT_EQ(texts[3].text, "第 1 页 / 共 1 页");
  }
  // An empty score still gives its page with the title.
  EXPECT_EQ(layoutSheet("", "空", 0).pages.size(), 1u);
}

TEST(SheetLayoutTest, ALongScoreFillsA4PagesWithinTheMargins) {
  std::string score;
  for (int i = 0; i < 1000; ++i) score += std::to_string(36 + i % 61) + (i % 3 ? "@8 " : "@4. ");
  const SheetLayout sheet = layoutSheet(score, "t", 0);
  ASSERT_GT(sheet.pages.size(), 2u);
  int bars = 0;
  for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
    const SheetPage& page = sheet.pages[p];
    EXPECT_EQ(page.texts.back().text,
              "第 " + std::to_string(p + 1) + " 页 / 共 " + std::to_string(sheet.pages.size()) + " 页");
    ASSERT_FALSE(page.lines.empty());
    double previous = 0;
    for (const SheetLine& line : page.lines) {
      EXPECT_GT(line.y, previous + 2 * kSheetDigitHeight);
      previous = line.y;
      EXPECT_GT(line.y - kSheetDigitHeight, kSheetMargin);
      for (const SheetDot& d : line.dots) EXPECT_LT(d.y, kSheetPageHeight - kSheetMargin);
      EXPECT_LE(line.bars.size(), 4u);
      bars += static_cast<int>(line.bars.size());
      for (const SheetGlyph& g : line.glyphs) {
        EXPECT_GE(g.x, kSheetMargin);
        EXPECT_LE(g.x, kSheetPageWidth - kSheetMargin);
      }
      EXPECT_LE(line.bars.back().x, kSheetPageWidth - kSheetMargin);
      if (&page != &sheet.pages.back() || &line != &page.lines.back())
        EXPECT_GT(line.bars.back().x, kSheetPageWidth - kSheetMargin - 4);
    }
  }
  // 334 notes of three beats and 666 eighths: 1335 beats, the last bar
  // not full.
  EXPECT_EQ(bars, (334 * 24 + 666 * 4 + 31) / 32);
}

TEST(SheetLayoutTest, NotesThatPlayForDaysAreHeldWithinBounds) {
  // Each plays for 24 days and is written as 64 beats; 3000 of them would
  // be 48,000 bars.
  std::string score;
  for (int i = 0; i < 3000; ++i) score += "60@0.0000001 ";
  const SheetLayout sheet = layoutSheet(score, "t", 0);
  std::size_t bars = 0;
  for (const SheetPage& page : sheet.pages)
    for (const SheetLine& line : page.lines) bars += line.bars.size();
  EXPECT_EQ(bars, 40000u);
  EXPECT_EQ(sheet.pages.back().lines.back().bars.back().kind, SheetBarKind::Final);
}

TEST(SheetLayoutTest, PictureNamesNumberThePagesBeforeTheExtension) {
  EXPECT_EQ(sheetPictureNames("/a/b.c/tune.png", 1), std::vector<std::string>{"/a/b.c/tune.png"});
  EXPECT_EQ(sheetPictureNames("/a/b.c/tune.png", 2),
            (std::vector<std::string>{"/a/b.c/tune-1.png", "/a/b.c/tune-2.png"}));
  EXPECT_EQ(sheetPictureNames("/a/b.c/tune", 2), (std::vector<std::string>{"/a/b.c/tune-1", "/a/b.c/tune-2"}));
}

}  // namespace
}  // namespace vesko::testing
