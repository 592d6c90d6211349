#pragma once
#include <string>
#include <vector>

#include "platform/sheet_writer_service.h"

namespace vesko {

// Writing a sheet that draws nothing: it keeps every sheet it was given
// and answers with the names a real writer would have written, or with
// none when the test says the write fails.
class FakeSheetWriter : public SheetWriterService {
 public:
  struct Written {
    SheetLayout sheet;
    SheetFormat format = SheetFormat::Pdf;
    std::string path;
  };
  std::vector<Written> written;
  bool succeeds = true;

  std::vector<std::string> write(const SheetLayout& sheet, SheetFormat format, const std::string& path,
                                 const std::function<void()>& betweenPages = {}) override;
};

}  // namespace vesko
