#pragma once
#include "platform/sheet_writer_service.h"

namespace vesko {

// Sheets drawn with QPainter: PDF through QPdfWriter, pictures through
// QImage, each file through QSaveFile. Digits in DejaVu Sans, Chinese in
// WenQuanYi Micro Hei, the faces the program's packages bring.
class QtSheetWriter : public SheetWriterService {
 public:
  std::vector<std::string> write(const SheetLayout& sheet, SheetFormat format, const std::string& path,
                                 const std::function<void()>& betweenPages = {}) override;
};

}  // namespace vesko
