#include "files/sheet_layout.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "score/score_text.h"
#include "sound/settings_window.h"

namespace vesko {

namespace {

constexpr double kCell = 6.0;  // a digit, rest or dash
constexpr double kSharpRoom = 2.4;
constexpr double kDotRoom = 2.2;
constexpr double kBarRoom = 4.0;
constexpr double kDigitHalf = 1.7;
constexpr double kFirstDotAbove = 1.4;  // from the top of the digit to the first dot's centre
constexpr double kDotGap = 1.3;
constexpr double kFirstDotBelow = 1.4;  // from the lowest underline (or the baseline)
constexpr double kFirstRule = 1.1;       // below the baseline
constexpr double kRuleGap = 1.0;
constexpr double kTieLift = 0.9;
constexpr double kTieRoom = 2.8;
constexpr double kLineGap = 5.0;
constexpr double kFirstPageTop = 48;
constexpr double kContentBottom = kSheetPageHeight - 25;
constexpr int kBarsPerLine = 4;
// A longer note is written as 64 beats: a symbol such as 60@0.0001 plays
// for days and would otherwise fill thousands of pages.
constexpr int kLongestUnits = 64 * kSheetBeatUnits;
// About 600 pages. A score file of nothing but such notes would otherwise
// ask for more memory than there is; what follows is not written.
constexpr std::size_t kMostBars = 40000;

struct Item {
  SheetGlyph glyph;
  int start = 0;  // units from the start of its bar
  int length = 0;
  int serial = -1;  // notes' digits only: what ties refer to
};

struct Bar {
  std::vector<Item> items;
  SheetBarKind end = SheetBarKind::Single;
};

struct ShortValue {
  int units;
  int underlines;
  bool dotted;
};
// Values under a beat, longest first, so that any rest of a beat splits
// into at most two tied pieces.
constexpr ShortValue kShortValues[] = {{6, 1, true}, {4, 1, false}, {3, 2, true}, {2, 2, false}, {1, 3, false}};

SheetGlyph pitchGlyph(int note) {
  static constexpr char kDigits[] = "112234455667";
  static constexpr bool kSharp[] = {false, true, false, true, false, false, true, false, true, false, true, false};
  SheetGlyph g;
  g.kind = SheetMark::Note;
  g.digit = kDigits[note % 12];
  g.sharp = kSharp[note % 12];
  g.octave = note / 12 - 5;
  return g;
}

SheetGlyph restGlyph() {
  SheetGlyph g;
  g.kind = SheetMark::Rest;
  return g;
}

// Cuts the score's notes and rests into bars of glyphs.
class BarCutter {
 public:
  std::vector<Bar> bars;
  std::vector<std::pair<int, int>> ties;  // serials of tied digits

  void barToken(bool isDouble) {
    if (bars.size() >= kMostBars) return;
    const SheetBarKind kind = isDouble ? SheetBarKind::Double : SheetBarKind::Single;
    if (pos_ > 0) {
      close(kind, false);
    } else if (lastWasCounted_) {
      // A bar token just where four beats closed a bar: that bar line is it.
      bars.back().end = kind;
      lastWasCounted_ = false;
    }
  }

  void add(const SheetGlyph& proto, int units) {
    const bool note = proto.kind == SheetMark::Note;
    previousSerial_ = -1;
    while (units > 0 && bars.size() < kMostBars) {
      const int piece = std::min(units, kSheetBarUnits - pos_);
      units -= piece;
      note ? notePiece(proto, piece) : restPiece(piece);
      if (pos_ == kSheetBarUnits) close(SheetBarKind::Single, true);
    }
  }

  void finish() {
    if (pos_ > 0) close(SheetBarKind::Single, false);
    if (!bars.empty()) bars.back().end = SheetBarKind::Final;
  }

 private:
  Bar current_;
  int pos_ = 0;
  bool lastWasCounted_ = false;
  int serials_ = 0;
  int previousSerial_ = -1;

  void close(SheetBarKind kind, bool counted) {
    current_.end = kind;
    bars.push_back(std::move(current_));
    current_ = Bar{};
    pos_ = 0;
    lastWasCounted_ = counted;
  }

  void push(const SheetGlyph& g, int length) {
    Item item{g, pos_, length, -1};
    if (g.kind == SheetMark::Note) {
      item.serial = serials_++;
      if (previousSerial_ >= 0) ties.emplace_back(previousSerial_, item.serial);
      previousSerial_ = item.serial;
    }
    current_.items.push_back(item);
    pos_ += length;
  }

  void pushShort(SheetGlyph g, int units) {
    for (const ShortValue& v : kShortValues) {
      while (units >= v.units) {
        g.underlines = v.underlines;
        g.dotted = v.dotted;
        push(g, v.units);
        units -= v.units;
      }
    }
  }

  void notePiece(const SheetGlyph& proto, int units) {
    const int beats = units / kSheetBeatUnits;
    const int rest = units % kSheetBeatUnits;
    SheetGlyph g = proto;
    if (beats == 1 && rest == kSheetBeatUnits / 2) {
      g.dotted = true;
      push(g, units);
      return;
    }
    if (beats > 0) {
      push(g, kSheetBeatUnits);
      SheetGlyph dash;
      dash.kind = SheetMark::Dash;
      for (int i = 1; i < beats; ++i) push(dash, kSheetBeatUnits);
    }
    pushShort(proto, rest);
  }

  // Rests are not lengthened with dashes: one 0 per beat.
  void restPiece(int units) {
    for (int i = 0; i < units / kSheetBeatUnits; ++i) push(restGlyph(), kSheetBeatUnits);
    pushShort(restGlyph(), units % kSheetBeatUnits);
  }
};

int unitsOf(int periodMs) { return std::min((periodMs + kSheetUnitMs / 2) / kSheetUnitMs, kLongestUnits); }

BarCutter cutIntoBars(std::string_view score) {
  struct Timed {
    SheetGlyph glyph;
    int units;
  };
  // Rests wait here until a note follows, so that rests after the last
  // note (the "p@2" every recording and import ends with) are dropped.
  std::vector<Timed> waitingRests;
  BarCutter cutter;
  forEachPiece(score, " ", [&](std::string_view token) {
    const TokenParts parts = readTokenParts(token);
    if (parts.kind == TokenKind::Bar) {
      for (const Timed& r : waitingRests) cutter.add(r.glyph, r.units);
      waitingRests.clear();
      cutter.barToken(token.size() == 2);
      return true;
    }
    if ((parts.kind != TokenKind::Note && parts.kind != TokenKind::Rest) || !parts.hasSymbol) return true;
    const int units = unitsOf(tokenPeriod(parts.kind, parts.symbol));
    if (units <= 0) return true;
    const int note = parts.kind == TokenKind::Note ? readWholeNumber(parts.first) : -1;
    if (note < 0 || note > 127) {
      waitingRests.push_back({restGlyph(), units});
      return true;
    }
    for (const Timed& r : waitingRests) cutter.add(r.glyph, r.units);
    waitingRests.clear();
    cutter.add(pitchGlyph(note), units);
    return true;
  });
  cutter.finish();
  return cutter;
}

double digitTop(const SheetGlyph& g) {
  double top = kSheetDigitHeight;
  if (g.octave > 0) top += kFirstDotAbove + (g.octave - 1) * kDotGap + kSheetDotRadius;
  return top;
}

double lowestRule(const SheetGlyph& g) { return g.underlines > 0 ? kFirstRule + (g.underlines - 1) * kRuleGap : 0; }

double digitBottom(const SheetGlyph& g) {
  double bottom = lowestRule(g);
  if (g.octave < 0) bottom += kFirstDotBelow + (-g.octave - 1) * kDotGap + kSheetDotRadius;
  return bottom;
}

// Underlines of one bar: short notes and rests inside the same beat share
// theirs, level by level.
void addUnderlines(const std::vector<Item>& items, const std::vector<double>& xs, double y,
                   std::vector<SheetRule>& rules) {
  std::size_t i = 0;
  while (i < items.size()) {
    if (items[i].glyph.underlines == 0) {
      ++i;
      continue;
    }
    const int beat = items[i].start / kSheetBeatUnits;
    const auto inBeat = [&](std::size_t k) {
      const Item& it = items[k];
      return it.glyph.underlines > 0 && it.start / kSheetBeatUnits == beat &&
             it.start + it.length <= (beat + 1) * kSheetBeatUnits;
    };
    std::size_t end = i + 1;
    if (inBeat(i))
      while (end < items.size() && inBeat(end)) ++end;
    for (int level = 1; level <= 3; ++level) {
      std::size_t k = i;
      while (k < end) {
        if (items[k].glyph.underlines < level) {
          ++k;
          continue;
        }
        std::size_t last = k;
        while (last + 1 < end && items[last + 1].glyph.underlines >= level) ++last;
        rules.push_back({xs[k] - kDigitHalf, xs[last] + kDigitHalf, y + kFirstRule + (level - 1) * kRuleGap});
        k = last + 1;
      }
    }
    i = end;
  }
}

struct PlacedDigit {
  std::size_t line = 0;
  double x = 0;
  double top = 0;
};

// A line of bars placed across the page, with the room it needs above and
// below its baseline.
struct PlacedLine {
  SheetLine line;
  double above = 4.5;
  double below = 1.5;
};

// Natural places first, then the line stretched (or squeezed) to the
// margins; the last line keeps its natural spacing when it fits. The
// digits' places go to `digits`, by serial, for the ties.
PlacedLine placeLine(const std::vector<Bar>& bars, std::size_t first, std::size_t end, std::size_t index,
                     std::vector<PlacedDigit>& digits) {
  std::vector<double> xs;
  std::vector<double> barXs;
  double cursor = 0;
  for (std::size_t b = first; b < end; ++b) {
    for (const Item& it : bars[b].items) {
      if (it.glyph.sharp) cursor += kSharpRoom;
      xs.push_back(cursor + kCell / 2);
      cursor += kCell;
      if (it.glyph.dotted) cursor += kDotRoom;
    }
    barXs.push_back(cursor + kBarRoom / 2);
    cursor += kBarRoom;
  }
  const double width = kSheetPageWidth - 2 * kSheetMargin;
  const double scale = (end == bars.size() && cursor <= width) ? 1.0 : width / cursor;
  const auto place = [&](double natural) { return kSheetMargin + natural * scale; };

  PlacedLine placed;
  std::size_t k = 0;
  for (std::size_t b = first; b < end; ++b) {
    for (const Item& it : bars[b].items) {
      SheetGlyph g = it.glyph;
      g.x = place(xs[k++]);
      placed.line.glyphs.push_back(g);
      placed.above = std::max(placed.above, digitTop(g) + 0.5);
      placed.below = std::max(placed.below, digitBottom(g) + 0.5);
      if (it.serial >= 0) {
        if (digits.size() <= static_cast<std::size_t>(it.serial)) digits.resize(it.serial + 1);
        digits[it.serial] = {index, g.x, digitTop(g)};
      }
    }
    placed.line.bars.push_back({bars[b].end, place(barXs[b - first])});
  }
  return placed;
}

}  // namespace

std::string sheetKeyName(int transpose) {
  std::string key = keyNameOf(transpose);
  const std::string suffix = "调";
  if (key.size() >= suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
    key.resize(key.size() - suffix.size());
  return "1=" + key;
}

SheetLayout layoutSheet(std::string_view score, std::string_view title, int transpose) {
  const BarCutter cut = cutIntoBars(score);
  std::vector<PlacedLine> lines;
  std::vector<PlacedDigit> digits;  // by serial
  for (std::size_t first = 0; first < cut.bars.size(); first += kBarsPerLine)
    lines.push_back(placeLine(cut.bars, first, std::min(first + kBarsPerLine, cut.bars.size()), lines.size(), digits));

  // Ties raise the lines they touch.
  std::vector<std::vector<SheetTie>> tiesOf(lines.size());
  for (const auto& [from, to] : cut.ties) {
    const PlacedDigit& a = digits[from];
    const PlacedDigit& b = digits[to];
    if (a.line == b.line) {
      tiesOf[a.line].push_back({a.x + 0.6, b.x - 0.6, -(std::max(a.top, b.top) + kTieLift)});
    } else {
      tiesOf[a.line].push_back({a.x + 0.6, kSheetPageWidth - kSheetMargin + 2, -(a.top + kTieLift)});
      tiesOf[b.line].push_back({kSheetMargin - 2, b.x - 0.6, -(b.top + kTieLift)});
    }
  }

  SheetLayout sheet;
  sheet.pages.emplace_back();
  double top = kFirstPageTop;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    SheetLine& line = lines[l].line;
    const double below = lines[l].below;
    double above = lines[l].above;
    for (const SheetTie& t : tiesOf[l]) above = std::max(above, -t.y + kTieRoom);
    if (top + above + below > kContentBottom && !sheet.pages.back().lines.empty()) {
      sheet.pages.emplace_back();
      top = kSheetMargin;
    }
    line.y = top + above;
    for (SheetTie t : tiesOf[l]) {
      t.y += line.y;
      line.ties.push_back(t);
    }
    // Dots and underlines, now that the baseline is known.
    std::size_t g = 0;
    const std::size_t firstBar = l * kBarsPerLine;
    for (std::size_t b = firstBar; b < std::min(firstBar + kBarsPerLine, cut.bars.size()); ++b) {
      const std::vector<Item>& items = cut.bars[b].items;
      std::vector<double> xs;
      for (std::size_t k = 0; k < items.size(); ++k, ++g) {
        const SheetGlyph& glyph = line.glyphs[g];
        xs.push_back(glyph.x);
        for (int d = 0; d < glyph.octave; ++d)
          line.dots.push_back({glyph.x, line.y - kSheetDigitHeight - kFirstDotAbove - d * kDotGap});
        for (int d = 0; d < -glyph.octave; ++d)
          line.dots.push_back({glyph.x, line.y + lowestRule(glyph) + kFirstDotBelow + d * kDotGap});
        if (glyph.dotted) line.dots.push_back({glyph.x + kDigitHalf + 1.1, line.y - kSheetDigitHeight / 2});
      }
      addUnderlines(items, xs, line.y, line.underlines);
    }
    top = line.y + below + kLineGap;
    sheet.pages.back().lines.push_back(std::move(line));
  }

  const double centre = kSheetPageWidth / 2;
  SheetPage& firstPage = sheet.pages.front();
  firstPage.texts.push_back({std::string(title), centre, 32, 7.0, true, true});
  firstPage.texts.push_back({sheetKeyName(transpose), kSheetMargin, 42, 4.5, false, false});
  firstPage.texts.push_back({"4/4", kSheetMargin + 18, 42, 4.5, false, false});
  const std::string total = std::to_string(sheet.pages.size());
  for (std::size_t p = 0; p < sheet.pages.size(); ++p)
    sheet.pages[p].texts.push_back({"第 " + std::to_string(p + 1) + " 页 / 共 " + total + " 页", centre,
                                    kSheetPageHeight - 12, 3.5, true, true});
  return sheet;
}

std::vector<std::string> sheetPictureNames(const std::string& path, int pages) {
  if (pages <= 1) return {path};
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : "";
  std::vector<std::string> names;
  for (int p = 1; p <= pages; ++p) names.push_back(stem + "-" + std::to_string(p) + extension);
  return names;
}

}  // namespace vesko
