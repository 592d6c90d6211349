// Saving as sound, rendered for real and read back with libsndfile's reader.
#include "platform/fluidsynth/audio_render.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/file_io.h"
#include "platform/fluidsynth/audio_export.h"
#include "platform/fluidsynth/soundfont.h"
#include "score/note_schedule.h"
#include "support/signals.h"

namespace vesko {
namespace {

namespace fs = std::filesystem;

// Rests long enough for a piano note and the room to die away.
const std::string kRecording = "60@4 p@1 64@4 p@1 67@8 p@1 72@2 ";

// Holds one decoded file: `info` as libsndfile filled it and the samples interleaved by frame.
// `at()` indexes as if there were two channels, so frame 10, channel 1 is `samples[21]`; the
// format test asserts two channels before reading any sample.
struct Sound {
  SF_INFO info{};
  std::vector<float> samples;  // interleaved stereo
  float at(std::int64_t frame, int channel) const { return samples[static_cast<std::size_t>(frame * 2 + channel)]; }
  // The left channel from `frame` to the end.
  std::vector<float> leftFrom(std::int64_t frame) const {
    std::vector<float> left;
    for (std::int64_t f = frame; f < frames(); ++f) left.push_back(at(f, 0));
    return left;
  }
  std::int64_t frames() const { return info.frames; }
  // Clamps the window to the file, so a window that starts before frame 0 or runs past the end
  // just shrinks, and an empty window gives 0.
  float peak(std::int64_t from, std::int64_t to) const {
    float p = 0;
    for (std::int64_t f = std::max<std::int64_t>(from, 0); f < std::min(to, frames()); ++f)
      p = std::max({p, std::fabs(at(f, 0)), std::fabs(at(f, 1))});
    return p;
  }
};

// A file that cannot be opened gives a Sound with no samples, as `sf_open` left `info`. `frames`
// is then replaced by the count actually read, so `frames()` never counts past what was decoded.
Sound readSound(const std::string& path) {
  Sound s;
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &s.info);
  if (!f) return s;
  s.samples.resize(static_cast<std::size_t>(s.info.frames * s.info.channels));
  s.info.frames = sf_readf_float(f, s.samples.data(), s.info.frames);
  sf_close(f);
  return s;
}

// Truncates to whole frames at 44100 Hz: 5 ms gives 220 (from 220.5), 20 ms gives 882, 40 ms gives
// 1764.
std::int64_t frameAt(std::int64_t ms) { return ms * 44100 / 1000; }

class AudioRenderTest : public ::testing::Test {
 protected:
  // Named by process id so test processes run side by side do not share a folder.
  fs::path dir;
  // Never set in these tests, so each `renderAudioFile` call runs to its end.
  std::atomic<bool> cancel{false};
  std::atomic<double> progress{0};

  void SetUp() override {
    if (findGeneralMidiSoundFont().empty()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    dir = fs::temp_directory_path() / ("vesko-audio-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string path(const char* name) const { return (dir / name).string(); }
  // Appends the same two-beat rest as the schedule built in the first test, so the rendered score
  // and the expected times come from one text.
  AudioRenderJob job(const std::string& recording, AudioFormat format, const std::string& to) const {
    return {scheduleScore(recording + "p@2"), 1, format, to, {}};
  }
  std::vector<std::string> filesIn(const fs::path& d) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(AudioRenderTest, EachFormatHoldsTheNotesAtTheirTimesAndPitches) {
  struct Case { const char* name; AudioFormat format; int major; int subtype; };
  const Case cases[] = {{"a.wav", AudioFormat::Wav, SF_FORMAT_WAV, SF_FORMAT_PCM_16},
                        {"a.flac", AudioFormat::Flac, SF_FORMAT_FLAC, SF_FORMAT_PCM_16},
                        {"a.ogg", AudioFormat::OggVorbis, SF_FORMAT_OGG, SF_FORMAT_VORBIS}};
  const NoteSchedule schedule = scheduleScore(kRecording + "p@2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(renderAudioFile(job(kRecording, c.format, path(c.name)), cancel, progress), RenderOutcome::Written);
    // A written render leaves progress at exactly 1.0.
    EXPECT_EQ(progress.load(), 1.0);
    const Sound s = readSound(path(c.name));
    EXPECT_EQ(s.info.format & SF_FORMAT_TYPEMASK, c.major);
    EXPECT_EQ(s.info.format & SF_FORMAT_SUBMASK, c.subtype);
    EXPECT_EQ(s.info.samplerate, 44100);
    ASSERT_EQ(s.info.channels, 2);
    // The score's end, then at most three seconds of release and reverb.
    EXPECT_GE(s.frames(), frameAt(schedule.endMs));
    EXPECT_LE(s.frames(), frameAt(schedule.endMs + kMaxTailMs));
    EXPECT_LT(s.peak(0, s.frames()), 0.99f) << "clipped";
    // Ten frames of margin before the first note; below 1e-4 counts as silence.
    EXPECT_LT(s.peak(0, frameAt(schedule.events.front().ms) - 10), 1e-4f) << "sound before the first note";

    for (std::size_t i = 0; i < schedule.events.size(); ++i) {
      const NoteEvent& e = schedule.events[i];
      if (!e.on) continue;
      SCOPED_TRACE(e.note);
      // Onset: the first frame that stands clearly out of the rest before it.
      const std::int64_t due = frameAt(e.ms);
      // Stays -1 when nothing crosses 0.01 within ±882 frames of the due time, and the check below
      // then fails by about the whole due frame.
      std::int64_t onset = -1;
      for (std::int64_t f = due - frameAt(20); f < due + frameAt(20); ++f)
        if (std::fabs(s.at(f, 0)) > 0.01f || std::fabs(s.at(f, 1)) > 0.01f) {
          onset = f;
          break;
        }
      EXPECT_NEAR(static_cast<double>(onset - due), 0.0, frameAt(5));
      // Pitch is measured from 40 ms after the onset, past the attack, over 4096-sample windows.
      // Expected is equal temperament from note 69 at 440 Hz: note 60 gives 440·2^(-9/12) ≈ 261.6
      // Hz. The tolerance is half a semitone in either direction.
      const double hz = testing::pitchHz(s.leftFrom(due + frameAt(40)), 44100, 4096);
      const double expected = 440.0 * std::pow(2.0, (e.note - 69) / 12.0);
      EXPECT_NEAR(12.0 * std::log2(hz / expected), 0.0, 0.5) << hz << " Hz";
      // The rest after the note is silent once the note and the room have died away.
      const NoteEvent& off = schedule.events[i + 1];
      const std::int64_t nextOn = i + 2 < schedule.events.size() ? schedule.events[i + 2].ms : schedule.endMs;
      // Only rests of at least 900 ms are checked, from 600 ms after the note-off to ten frames
      // before the next note.
      if (nextOn - off.ms >= 900)
        EXPECT_LT(s.peak(frameAt(off.ms + 600), frameAt(nextOn) - 10), 2e-3f) << "sound in the rest";
    }
  }
}

TEST_F(AudioRenderTest, TheSameScoreGivesTheSameBytes) {
  ASSERT_EQ(renderAudioFile(job(kRecording, AudioFormat::Wav, path("1.wav")), cancel, progress), RenderOutcome::Written);
  ASSERT_EQ(renderAudioFile(job(kRecording, AudioFormat::Wav, path("2.wav")), cancel, progress), RenderOutcome::Written);
  const auto first = readWholeFile(path("1.wav"));
  // More than 44 bytes means more than a bare canonical WAV header. The two results are compared
  // as optionals, so a failed read would also differ.
  ASSERT_TRUE(first && first->size() > 44);
  EXPECT_TRUE(first == readWholeFile(path("2.wav")));
}

TEST_F(AudioRenderTest, ACancelledRenderLeavesTheOldFileAndNothingElse) {
  // The old content is plain text at the target path; a cancelled render must leave it as it was.
  ASSERT_TRUE(replaceFileContent(path("song.wav"), "old sound"));
  // Ten minutes of notes: long enough to be stopped half way.
  std::string tenMinutes;
  for (int i = 0; i < 1250; ++i) tenMinutes += "60@4 64@4 ";
  FluidSynthAudioExport exporter;
  ASSERT_TRUE(exporter.start(scheduleScore(tenMinutes + "p@2"), 1, AudioFormat::Wav, path("song.wav")));
  // Refused while the first render is busy; the folder listing below shows no file was made for
  // it.
  EXPECT_FALSE(exporter.start(scheduleScore("60@4 "), 1, AudioFormat::Wav, path("other.wav")));
  while (exporter.busy() && exporter.progress() < 0.01) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Only reached once 1% is done, so the cancel falls in the middle of the render.
  ASSERT_TRUE(exporter.busy());
  exporter.cancel();
  // Not busy directly after `cancel()` returns: the cancel ends the render before returning.
  EXPECT_FALSE(exporter.busy());
  EXPECT_FALSE(exporter.succeeded());
  // No temporary or partial file is left beside the target.
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"song.wav"});
  EXPECT_EQ(readWholeFile(path("song.wav")), "old sound");

  // The service renders again after a cancel.
  ASSERT_TRUE(exporter.start(scheduleScore("60@8 p@2"), 1, AudioFormat::Flac, path("song.wav")));
  while (exporter.busy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(exporter.succeeded());
  EXPECT_EQ(readSound(path("song.wav")).info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_FLAC);
}

TEST_F(AudioRenderTest, AFailedWriteLeavesTheOldFileByteForByte) {
  // A missing folder fails outright.
  EXPECT_EQ(renderAudioFile(job(kRecording, AudioFormat::Wav, path("gone/a.wav")), cancel, progress),
            RenderOutcome::Failed);

  const fs::path full = dir / "full";
  fs::create_directories(full);
  const std::string mount = "mount -t tmpfs -o size=64k tmpfs '" + full.string() + "' 2>/dev/null";
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  std::string old(20000, '\0');
  for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7);
  const std::string target = (full / "song.wav").string();
  // 20000 bytes of old content leave too little of the 64 KiB for any of the doubled-recording
  // renders, each of which must fail.
  bool replaced = replaceFileContent(target, old);
  RenderOutcome outcomes[3];
  const AudioFormat formats[] = {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::OggVorbis};
  for (int i = 0; i < 3; ++i) outcomes[i] = renderAudioFile(job(kRecording + kRecording, formats[i], target), cancel, progress);
  // Results are gathered before the unmount, and the assertions come after it, so a failing ASSERT
  // cannot leave the tmpfs mounted.
  const auto after = readWholeFile(target);
  const auto left = filesIn(full);
  std::system(("umount '" + full.string() + "'").c_str());
  ASSERT_TRUE(replaced);
  for (RenderOutcome o : outcomes) EXPECT_EQ(o, RenderOutcome::Failed);
  EXPECT_TRUE(after == old);
  EXPECT_EQ(left, std::vector<std::string>{"song.wav"});
}

TEST_F(AudioRenderTest, AScoreTooLongForTheFileIsRefused) {
  std::atomic<bool> stop{false};
  // A refused score creates no file at all, temporary or final.
  EXPECT_EQ(renderAudioFile(job("60@0.00001 ", AudioFormat::Wav, path("long.wav")), stop, progress),
            RenderOutcome::Failed);
  EXPECT_TRUE(filesIn(dir).empty());
}

}  // namespace
}  // namespace vesko
