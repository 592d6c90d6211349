#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vesko {

// A score printed as numbered notation (简谱), laid out as values: every
// digit, dash, bar line, octave dot, underline and tie with its place on an
// A4 page. The platform's sheet writer only draws what this says, so the
// notation itself is decided, and tested, here.
//
// Places are in millimetres from the top left corner of the page, y
// downwards. A glyph's x is the centre of its digit (or dash); a line's y
// is the baseline of its digits.

inline constexpr double kSheetPageWidth = 210;
inline constexpr double kSheetPageHeight = 297;
inline constexpr double kSheetMargin = 20;
// The digits' font size (em height) and the height of a digit above its
// baseline in that size; the dots and ties are placed from these.
inline constexpr double kSheetDigitSize = 5.0;
inline constexpr double kSheetDigitHeight = 3.6;
inline constexpr double kSheetDotRadius = 0.45;
inline constexpr double kSheetRuleWidth = 0.3;

// 32 units of 30 ms make a bar of four 240 ms beats: the shortest period a
// duration symbol plays is the unit.
inline constexpr int kSheetUnitMs = 30;
inline constexpr int kSheetBeatUnits = 8;
inline constexpr int kSheetBarUnits = 32;

enum class SheetMark { Note, Rest, Dash };

struct SheetGlyph {
  SheetMark kind = SheetMark::Note;
  char digit = '0';  // '1' to '7' for a note, '0' for a rest; none for a dash
  bool sharp = false;
  int octave = 0;  // octave dots: above when positive, below when negative
  int underlines = 0;
  bool dotted = false;  // augmentation dot after the digit
  double x = 0;
  bool operator==(const SheetGlyph&) const = default;
};

enum class SheetBarKind { Single, Double, Final };
struct SheetBar {
  SheetBarKind kind = SheetBarKind::Single;
  double x = 0;
  bool operator==(const SheetBar&) const = default;
};

// An underline from x0 to x1 at height y.
struct SheetRule {
  double x0 = 0, x1 = 0, y = 0;
};
struct SheetDot {
  double x = 0, y = 0;
};
// An arc whose ends stand at y, bulging upwards. A tie across a line
// break is drawn as two arcs, to the end of one line and from the start of
// the next.
struct SheetTie {
  double x0 = 0, x1 = 0, y = 0;
};

struct SheetLine {
  double y = 0;
  std::vector<SheetGlyph> glyphs;
  std::vector<SheetBar> bars;  // each closing the bar to its left
  std::vector<SheetRule> underlines;
  std::vector<SheetDot> dots;  // octave and augmentation dots
  std::vector<SheetTie> ties;
};

struct SheetText {
  std::string text;
  double x = 0, y = 0;  // y: baseline
  double size = 0;      // em height
  bool centred = false;
  bool chinese = false;  // in the Chinese face; else in the digits' face
};

struct SheetPage {
  std::vector<SheetText> texts;  // title, key and metre, page number
  std::vector<SheetLine> lines;
};

struct SheetLayout {
  std::vector<SheetPage> pages;
};

// The key as the sheet names it: "1=C" for no transposition, else the key
// the settings window names for it ("1=D", "1=F#").
std::string sheetKeyName(int transpose);

// The sheet of a score as playback plays it. Each note's length is its
// period rounded to 30 ms, up to 64 beats; bars come at the score's bar
// tokens and otherwise after four beats, a note crossing a bar line tied
// over it; a sheet ends after 40,000 bars. Fillers, empty tokens, tokens without a period and the rests
// after the last note take no room. Notes outside 0 to 127, which playback
// does not sound, are written as rests.
SheetLayout layoutSheet(std::string_view score, std::string_view title, int transpose);

// The names of a sheet's pictures: `path` itself for one page, otherwise
// the name with "-1", "-2", ... before its extension.
std::vector<std::string> sheetPictureNames(const std::string& path, int pages);

}  // namespace vesko
