#pragma once
#include "app/app.h"

namespace vesko {

WindowDef mainWindowDef();

// The start-up sequence: splash, shape, tables, lists, device 0 with
// instrument 4, the knobs from the mixer, the keyboard.
void mainWindowCreated(App& app, const Event& e);

}  // namespace vesko
