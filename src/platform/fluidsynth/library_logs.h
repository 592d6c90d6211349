#pragma once

namespace vesko {

// FluidSynth and alsa-lib print their own messages to stderr by default, 19
// lines for a machine without a sound server. The program reports what
// matters itself (one line for a missing server, message boxes for a missing
// mixer), so their messages go through here: FluidSynth's errors are kept,
// its warnings and chatter and alsa-lib's messages are not. Safe to call
// more than once.
void routeLibraryLogs();

}  // namespace vesko
