#include "platform/fluidsynth/library_logs.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <cstdio>
#include <initializer_list>

namespace vesko {

namespace {

void fluidMessage(int level, const char* message, void*) {
  if (level <= FLUID_ERR) std::fprintf(stderr, "FluidSynth: %s\n", message);
}

// alsa-lib's failures reach the program as return codes, which it handles;
// the text would only repeat them.
void alsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void routeLibraryLogs() {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, fluidMessage, nullptr);
  snd_lib_error_set_handler(alsaMessage);
}

}  // namespace vesko
