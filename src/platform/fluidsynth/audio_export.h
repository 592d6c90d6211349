#pragma once
#include <atomic>
#include <string>
#include <thread>

#include "platform/audio_export_service.h"
#include "platform/fluidsynth/audio_render.h"

namespace vesko {

// Saving as sound with FluidSynth and libsndfile: each render on a thread
// of its own with a synthesizer of its own, so the live one goes on playing.
class FluidSynthAudioExport : public AudioExportService {
 public:
  // Empty: findGeneralMidiSoundFont() at each render.
  explicit FluidSynthAudioExport(std::string soundFont = {});
  ~FluidSynthAudioExport() override;

  bool start(const NoteSchedule& schedule, int instrument, AudioFormat format, const std::string& path) override;
  bool busy() override { return running_.load(); }
  double progress() override { return progress_.load(); }
  void cancel() override;
  bool succeeded() override { return !running_.load() && outcome_.load() == RenderOutcome::Written; }

 private:
  void join();

  std::string soundFont_;
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  std::atomic<double> progress_{0};
  std::atomic<RenderOutcome> outcome_{RenderOutcome::Failed};
};

}  // namespace vesko
