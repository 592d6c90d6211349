#include "platform/headless/fake_sheet_writer.h"

namespace vesko {

std::vector<std::string> FakeSheetWriter::write(const SheetLayout& sheet, SheetFormat format,
                                                const std::string& path) {
  written.push_back({sheet, format, path});
  if (!succeeds) return {};
  if (format == SheetFormat::Pdf) return {path};
  return sheetPictureNames(path, static_cast<int>(sheet.pages.size()));
}

}  // namespace vesko
