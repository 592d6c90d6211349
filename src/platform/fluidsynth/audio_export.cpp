/*
 * Each render runs on a worker thread that the atomics link to callers; the worker stores its
 * outcome before clearing `running_`, so succeeded() never reports a result from before the render
 * ended.
 */
#include "platform/fluidsynth/audio_export.h"

#include <utility>

namespace vesko {

FluidSynthAudioExport::FluidSynthAudioExport(std::string soundFont) : soundFont_(std::move(soundFont)) {}

FluidSynthAudioExport::~FluidSynthAudioExport() { cancel(); }

void FluidSynthAudioExport::join() {
  if (worker_.joinable()) worker_.join();
}

bool FluidSynthAudioExport::start(const NoteSchedule& schedule, int instrument, AudioFormat format,
                                  const std::string& path) {
  if (running_.load()) return false;
  // Assigning to a still-joinable std::thread terminates the program, so the finished worker is
  // joined first.
  join();
  cancel_.store(false);
  progress_.store(0);
  outcome_.store(RenderOutcome::Failed);
  running_.store(true);
  AudioRenderJob job{schedule, instrument, format, path, soundFont_};
  worker_ = std::thread([this, job = std::move(job)] {
    outcome_.store(renderAudioFile(job, cancel_, progress_));
    running_.store(false);
  });
  return true;
}

void FluidSynthAudioExport::cancel() {
  // Set before joining, so a running render stops at its next block instead of finishing.
  cancel_.store(true);
  join();
}

}  // namespace vesko
