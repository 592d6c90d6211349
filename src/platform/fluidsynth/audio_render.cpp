#include "platform/fluidsynth/audio_render.h"

#include <fluidsynth.h>
#include <sndfile.h>
#include <unistd.h>

#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fluidsynth/synth_settings.h"

namespace vesko {

namespace {

constexpr int kChannels = 2;
constexpr int kBlockFrames = 4096;
// Blocks rendered ahead of the writer: enough to ride out a pause of either
// thread, a quarter of a megabyte at most.
constexpr std::size_t kQueuedBlocks = 8;
// Below half a step of 16 bits: the tail is over once a block holds nothing
// that would survive into the file.
constexpr float kSilence = 1.0f / 65536.0f;

struct SoundFile {
  SNDFILE* file = nullptr;
  ~SoundFile() {
    if (file) sf_close(file);
  }
};

int formatCode(AudioFormat format) {
  switch (format) {
    case AudioFormat::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  }
  return 0;
}

std::int64_t framesAt(std::int64_t ms) { return ms * kAudioFileRate / 1000; }

std::unique_ptr<Synthesizer> makeSynth(const AudioRenderJob& job) {
  auto s = Synthesizer::make(kAudioFileRate, true, job.soundFont);
  if (!s || !s->hasSoundFont()) return nullptr;
  // An instrument outside General MIDI is not sent to the live synthesizer
  // either, which then plays its first program.
  const int instrument = job.instrument >= 1 && job.instrument <= 128 ? job.instrument : 1;
  fluid_synth_program_change(s->synth(), 0, instrument - 1);
  return s;
}

// Writes the blocks given to it on a thread of its own, in the order given.
// Vorbis encoding takes two to three times as long as the synthesis, so
// with the two on different processor cores a render takes little more than
// its encoding alone (the same blocks in the same order: the same file).
class BlockWriter {
 public:
  explicit BlockWriter(SNDFILE* file) : thread_([this, file] { run(file); }) {}
  // Whatever is still queued is dropped: the render was cancelled or failed.
  ~BlockWriter() {
    stop();
    if (thread_.joinable()) thread_.join();
  }

  // Waits while the queue is full; false once a write has failed.
  bool write(std::vector<float> block) {
    std::unique_lock lock(mutex_);
    roomLeft_.wait(lock, [&] { return stopped_ || blocks_.size() < kQueuedBlocks; });
    if (stopped_) return false;
    blocks_.push_back(std::move(block));
    ready_.notify_one();
    return true;
  }

  // Waits until every block given is in the file; false if one is not.
  bool finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    ready_.notify_one();
    thread_.join();
    return !failed_;
  }

 private:
  void run(SNDFILE* file) {
    std::vector<float> block;
    while (take(block)) {
      const sf_count_t frames = static_cast<sf_count_t>(block.size() / kChannels);
      if (sf_writef_float(file, block.data(), frames) != frames) {
        failed_ = true;
        stop();
        return;
      }
    }
  }

  bool take(std::vector<float>& block) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return stopped_ || finished_ || !blocks_.empty(); });
    if (stopped_ || blocks_.empty()) return false;
    block = std::move(blocks_.front());
    blocks_.pop_front();
    roomLeft_.notify_one();
    return true;
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    ready_.notify_all();
    roomLeft_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable ready_, roomLeft_;
  std::deque<std::vector<float>> blocks_;
  bool finished_ = false, stopped_ = false;
  bool failed_ = false;  // the writer's own; read after the join
  std::thread thread_;   // last, so that it starts once the rest is made
};

// Renders `frames` frames and hands them to the writer; false when writing
// failed.
bool renderFrames(fluid_synth_t* synth, BlockWriter& writer, int frames, float* peak) {
  std::vector<float> block(static_cast<std::size_t>(frames) * kChannels);
  fluid_synth_write_float(synth, frames, block.data(), 0, kChannels, block.data(), 1, kChannels);
  if (peak) {
    *peak = 0;
    for (const float sample : block) *peak = std::max(*peak, std::fabs(sample));
  }
  return writer.write(std::move(block));
}

RenderOutcome render(const AudioRenderJob& job, int fd, const std::atomic<bool>& cancel,
                     std::atomic<double>& progress) {
  const std::unique_ptr<Synthesizer> synth = makeSynth(job);
  if (!synth) return RenderOutcome::Failed;
  fluid_synth_t* const s = synth->synth();

  SF_INFO info{};
  info.samplerate = kAudioFileRate;
  info.channels = kChannels;
  info.format = formatCode(job.format);
  SoundFile out;
  out.file = sf_open_fd(fd, SFM_WRITE, &info, 0);
  if (!out.file) return RenderOutcome::Failed;
  if (job.format == AudioFormat::Flac) {
    // FLAC level 2 rather than libsndfile's 5: a third faster here, and a
    // keyboard's sparse notes compress nearly as well.
    double level = 0.25;
    sf_command(out.file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
  }
  if (job.format == AudioFormat::OggVorbis) {
    double quality = kVorbisQuality;
    sf_command(out.file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
  }
  // Overs are clipped rather than wrapped round.
  sf_command(out.file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

  // Declared after `out`: its thread ends before the file is closed.
  BlockWriter writer(out.file);
  const std::int64_t endFrame = framesAt(job.schedule.endMs);
  const double total = static_cast<double>(endFrame + framesAt(kMaxTailMs));
  std::int64_t done = 0;
  auto renderUntil = [&](std::int64_t frame) {
    while (done < frame) {
      if (cancel.load()) return false;
      const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, frame - done));
      if (!renderFrames(s, writer, n, nullptr)) return false;
      done += n;
      progress.store(static_cast<double>(done) / total);
    }
    return true;
  };

  for (const NoteEvent& e : job.schedule.events) {
    if (!renderUntil(framesAt(e.ms))) return cancel.load() ? RenderOutcome::Cancelled : RenderOutcome::Failed;
    if (e.on)
      fluid_synth_noteon(s, 0, e.note, 127);
    else
      fluid_synth_noteoff(s, 0, e.note);
  }
  if (!renderUntil(endFrame)) return cancel.load() ? RenderOutcome::Cancelled : RenderOutcome::Failed;
  const std::int64_t tailEnd = endFrame + framesAt(kMaxTailMs);
  while (done < tailEnd) {
    if (cancel.load()) return RenderOutcome::Cancelled;
    const int n = static_cast<int>(std::min<std::int64_t>(kBlockFrames, tailEnd - done));
    float peak = 0;
    if (!renderFrames(s, writer, n, &peak)) return RenderOutcome::Failed;
    done += n;
    progress.store(static_cast<double>(done) / total);
    if (peak < kSilence) break;
  }
  if (!writer.finish()) return RenderOutcome::Failed;
  if (sf_error(out.file) != SF_ERR_NO_ERROR) return RenderOutcome::Failed;
  // Closing writes the last compressed pages and the final header.
  const int closed = sf_close(out.file);
  out.file = nullptr;
  return closed == 0 ? RenderOutcome::Written : RenderOutcome::Failed;
}

}  // namespace

RenderOutcome renderAudioFile(const AudioRenderJob& job, const std::atomic<bool>& cancel,
                              std::atomic<double>& progress) {
  progress.store(0);
  if (job.path.empty() || job.schedule.endMs > kMaxRenderMs) return RenderOutcome::Failed;
  QSaveFile file(QString::fromStdString(job.path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return RenderOutcome::Failed;
  RenderOutcome outcome = render(job, file.handle(), cancel, progress);
  // A full disk may show only when the data reaches it; QSaveFile's commit
  // syncs as well but does not look at the result.
  if (outcome == RenderOutcome::Written && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
    outcome = RenderOutcome::Failed;
  if (outcome != RenderOutcome::Written) {
    file.cancelWriting();
    file.commit();  // discards the temporary file
    return outcome;
  }
  if (!file.commit()) return RenderOutcome::Failed;
  progress.store(1);
  return RenderOutcome::Written;
}

}  // namespace vesko
