/*
 * Binds the main window's Created event to mainWindowCreated, its start-up handler.
 */
#include "app/bindings.h"
#include "app/main_window.h"

namespace vesko {

std::vector<Binding> appBindings() {
  return {
      {kMainWindow, "", EventKind::Created, mainWindowCreated},
  };
}

}  // namespace vesko
