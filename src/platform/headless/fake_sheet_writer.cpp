/*
 * Keeps each sheet handed to write() and returns the file names a real writer would give, or none
 * when succeeds is false.
 */
#include "platform/headless/fake_sheet_writer.h"

namespace vesko {

std::vector<std::string> FakeSheetWriter::write(const SheetLayout& sheet, SheetFormat format, const std::string& path,
                                                const std::function<void()>& betweenPages) {
  written.push_back({sheet, format, path});
  // Called once per page, even when the write then fails.
  if (betweenPages)
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) betweenPages();
  if (!succeeds) return {};
  if (format == SheetFormat::Pdf) return {path};
  return sheetPictureNames(path, static_cast<int>(sheet.pages.size()));
}

}  // namespace vesko
