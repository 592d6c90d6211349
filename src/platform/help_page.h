#pragma once
#include <string>

namespace vesko {

// The Chinese help page installed with the program: share/vesko-keyboard/
// help/index.html beside the folder of the executable, or, for a program
// run from its build folder, the page in the source tree. Empty when
// neither is there.
std::string helpPagePath();

}  // namespace vesko
