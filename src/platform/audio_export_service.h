#pragma once
#include <string>

#include "platform/note_events.h"

namespace vesko {

enum class AudioFormat { Wav, Flac, OggVorbis };

// Renders a score's notes to a sound file with the built-in synthesizer's
// sound, on a thread of its own, one file at a time. The file is replaced
// only by a complete new one: a failed or cancelled render leaves the old
// file as it was and no partial file beside it.
class AudioExportService {
 public:
  virtual ~AudioExportService() = default;
  // Starts rendering with General MIDI instrument `instrument` (1-based).
  // False when a render is still running.
  virtual bool start(const NoteSchedule& schedule, int instrument, AudioFormat format,
                     const std::string& path) = 0;
  virtual bool busy() = 0;
  // The fraction rendered so far, 0 to 1.
  virtual double progress() = 0;
  // Stops a running render and returns once its temporary file is gone.
  virtual void cancel() = 0;
  // Once not busy: whether the last render was written completely.
  virtual bool succeeded() = 0;
};

}  // namespace vesko
