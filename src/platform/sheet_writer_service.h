#pragma once
#include <functional>
#include <string>
#include <vector>

#include "files/sheet_layout.h"

namespace vesko {

enum class SheetFormat { Pdf, Png };

// Draws a laid-out numbered-notation sheet into files: one PDF of all its
// pages (vector, the digits as text), or PNG pictures at 200 dpi, `path`
// itself for one page and sheetPictureNames(path, pages) for more. Each
// file is replaced only by a complete new one.
class SheetWriterService {
 public:
  virtual ~SheetWriterService() = default;
  // The files written, in page order; empty when any of them failed.
  // `betweenPages` lets the caller keep its event loop alive while a long
  // sheet is written; it is called after each page.
  virtual std::vector<std::string> write(const SheetLayout& sheet, SheetFormat format, const std::string& path,
                                         const std::function<void()>& betweenPages = {}) = 0;
};

}  // namespace vesko
