/*
 * Logs export starts and cancels, and counts busy() polls down before succeeded() reports the
 * test's outcome.
 */
#include "platform/headless/fake_audio_export.h"

namespace vesko {

bool FakeAudioExport::start(const NoteSchedule& schedule, int instrument, AudioFormat format,
                            const std::string& path) {
  if (running_) return false;
  started.push_back({schedule, instrument, format, path});
  running_ = true;
  cancelled_ = false;
  pollsLeft_ = busyPolls;
  return true;
}

bool FakeAudioExport::busy() {
  // With busyPolls 2 the polls answer true, true, then false; a negative count never reaches 0, so
  // only cancel() ends it.
  if (running_ && pollsLeft_ == 0) running_ = false;
  if (running_ && pollsLeft_ > 0) --pollsLeft_;
  return running_;
}

void FakeAudioExport::cancel() {
  ++cancels;
  if (running_) cancelled_ = true;
  running_ = false;
}

}  // namespace vesko
