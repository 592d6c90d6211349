#pragma once
#include <optional>

#include "app/app.h"

namespace vesko {

// Left button pressed and released on an on-screen key (every clone of 琴键1).
void keyMousePressed(App& app, const Event& e);
void keyMouseReleased(App& app, const Event& e);

// What a press and a release on a key do, for other players of a key (a
// MIDI keyboard). No note: the press found no key, and sounds nothing.
void pressNoteAsMouse(App& app, std::optional<int> note);
void releaseNoteAsMouse(App& app);

// After the media player took the device, the next note played brings the
// keyboard's own device back, with the instrument the list shows. True when
// it did.
bool bringDeviceBack(App& app);

}  // namespace vesko
