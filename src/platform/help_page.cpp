/*
 * Finds the help page first beside the running executable, located through /proc/self/exe, then at
 * the source path compiled in when VESKO_HELP_SOURCE is defined. Returns an empty string when
 * neither exists.
 */
#include "platform/help_page.h"

#include <filesystem>
#include <system_error>

namespace vesko {

std::string helpPagePath() {
  namespace fs = std::filesystem;
  std::error_code err;
  const fs::path exe = fs::read_symlink("/proc/self/exe", err);
  if (!err) {
    const fs::path installed = exe.parent_path() / ".." / "share" / "vesko-keyboard" / "help" / "index.html";
    if (fs::is_regular_file(installed, err)) return fs::weakly_canonical(installed, err).string();
  }
#ifdef VESKO_HELP_SOURCE
  if (fs::is_regular_file(VESKO_HELP_SOURCE, err)) return VESKO_HELP_SOURCE;
#endif
  return {};
}

}  // namespace vesko
