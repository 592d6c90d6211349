/*
 * Binds the main window's 打开 and 保存 buttons, and files dropped onto that window, to their
 * handlers.
 */
#include "app/bindings.h"
#include "files/open_save.h"

namespace vesko {

std::vector<Binding> filesBindings() {
  return {
      {kMainWindow, "打开", EventKind::Clicked, openClicked},
      {kMainWindow, "保存", EventKind::Clicked, saveClicked},
      {kMainWindow, "", EventKind::FileDropped, fileDropped},
  };
}

}  // namespace vesko
