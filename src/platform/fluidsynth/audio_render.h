#pragma once
#include <atomic>
#include <string>

#include "platform/audio_export_service.h"

namespace vesko {

inline constexpr int kAudioFileRate = 44100;
// Vorbis quality 6 (about 190 kbit/s for stereo): a sustained piano note
// keeps its attack and its decay free of the swirl of lower settings.
inline constexpr double kVorbisQuality = 0.6;
// Release and reverb after the score's last tick are rendered until they
// fall silent, for at most this long.
inline constexpr int kMaxTailMs = 3000;
// Longer scores are not rendered: a 16-bit stereo WAV file of this length
// is near the format's 4 GiB limit.
inline constexpr std::int64_t kMaxRenderMs = 6LL * 3600 * 1000;

struct AudioRenderJob {
  NoteSchedule schedule;
  int instrument = 1;  // General MIDI, 1-based
  AudioFormat format = AudioFormat::Wav;
  std::string path;
  std::string soundFont;  // empty: findGeneralMidiSoundFont()
};

enum class RenderOutcome { Written, Failed, Cancelled };

// Renders the job offline (the same job gives the same samples every time)
// with a FluidSynth instance of its own made like the built-in
// synthesizer, at full level, 44.1 kHz stereo, and writes it with
// libsndfile through a temporary file beside `path` that replaces it only
// when complete. `cancel` is read between blocks; `progress` (0 to 1) is
// written as the render goes on.
RenderOutcome renderAudioFile(const AudioRenderJob& job, const std::atomic<bool>& cancel,
                              std::atomic<double>& progress);

}  // namespace vesko
