#pragma once
#include <string>
#include <vector>

#include "platform/audio_export_service.h"

namespace vesko {

// Saving as sound that renders nothing: it writes down every start and
// cancel, stays busy for as many polls of busy() as the test says (or
// until cancelled when that is negative) and then reports the outcome the
// test set.
class FakeAudioExport : public AudioExportService {
 public:
  struct Started {
    NoteSchedule schedule;
    int instrument = 0;
    AudioFormat format = AudioFormat::Wav;
    std::string path;
  };
  std::vector<Started> started;
  int cancels = 0;
  bool succeeds = true;
  int busyPolls = 0;  // polls answered busy after each start; negative: until cancelled

  bool start(const NoteSchedule& schedule, int instrument, AudioFormat format, const std::string& path) override;
  bool busy() override;
  double progress() override { return 0.5; }
  void cancel() override;
  bool succeeded() override { return !running_ && succeeds && !cancelled_; }

 private:
  bool running_ = false;
  bool cancelled_ = false;
  int pollsLeft_ = 0;
};

}  // namespace vesko
