// Saving a score as a numbered-notation sheet: the time from a 10,000-note
// score to its written PDF (laid out and drawn), its pages, and the same for
// its 200 dpi PNG pages.
// Rows: FIGURE<TAB>name<TAB>value<TAB>unit<TAB>goal
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "figure.h"
#include "files/sheet_layout.h"
#include "platform/qt/sheet_writer.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

namespace {

// A recording over three octaves with the recorder's durations, black keys
// among the white ones.
std::string tenThousandNotes() {
  const char* symbols[] = {"8", "8", "4", "4.", "2", "8", "4", "2.", "1", "4"};
  std::string score;
  for (int i = 0; i < 10000; ++i) score += std::to_string(48 + (i * 7) % 37) + "@" + symbols[i % 10] + " ";
  return score;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string score = tenThousandNotes();
  const auto dir = std::filesystem::temp_directory_path() / ("vesko-bench-sheet-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  QtSheetWriter writer;

  std::vector<double> layoutTimes, pdfTimes;
  std::size_t pages = 0;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    const SheetLayout sheet = layoutSheet(score, "bench", 0);
    layoutTimes.push_back(secondsSince(start));
    if (writer.write(sheet, SheetFormat::Pdf, (dir / "a.pdf").string()).empty()) return 1;
    pdfTimes.push_back(secondsSince(start));
    pages = sheet.pages.size();
  }
  bench::figure("sheet of a 10,000-note score: laid out", median(layoutTimes) * 1000, "ms", "-");
  bench::figure("sheet of a 10,000-note score: PDF written (median of 5)", median(pdfTimes), "s", "< 2");
  bench::figure("sheet of a 10,000-note score: pages", static_cast<double>(pages), "pages", "-");
  bench::figure("sheet of a 10,000-note score: PDF size",
                static_cast<double>(std::filesystem::file_size(dir / "a.pdf")) / 1e6, "MB", "-");

  const auto start = Clock::now();
  const SheetLayout sheet = layoutSheet(score, "bench", 0);
  if (writer.write(sheet, SheetFormat::Png, (dir / "a.png").string()).empty()) return 1;
  bench::figure("sheet of a 10,000-note score: 200 dpi PNG pages written", secondsSince(start), "s", "-");
  std::filesystem::remove_all(dir);
  return 0;
}
