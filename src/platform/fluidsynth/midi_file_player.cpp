#include "platform/fluidsynth/midi_file_player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/fluidsynth/library_logs.h"
#include "platform/pulse/pulse_output.h"
#include "platform/fluidsynth/smf_timing.h"
#include "platform/fluidsynth/soundfont.h"

namespace vesko {

namespace {

// Larger than any song a keyboard player opens; keeps a wrong pick (a video,
// a disk image) from being read whole into memory.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

bool readWholeFile(const std::string& name, std::vector<unsigned char>& bytes, std::string& error) {
  std::ifstream in(name, std::ios::binary);
  if (!in) {
    error = "cannot open " + name;
    return false;
  }
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileBytes) {
    error = "not a MIDI file (too large or unreadable): " + name;
    return false;
  }
  in.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read " + name;
    return false;
  }
  return true;
}

}  // namespace

struct MidiFilePlayer::Impl {
  enum class State { Closed, Stopped, Playing, Paused };

  Options options;
  std::string error;

  // Made by the first open() and kept until the player ends; it renders
  // only while a song plays.
  std::unique_ptr<PulseOutput> output;

  // Everything below is shared with the output thread and guarded by `lock`.
  // The fluidsynth objects are made and deleted outside it, while `state` is
  // Closed, which keeps the output thread away from them.
  std::mutex lock;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  fluid_player_t* player = nullptr;
  bool soundFont = false;

  SmfTiming timing;
  int lengthMs = 0;
  State state = State::Closed;
  // The player's tick as last seen after rendering, or where a seek puts it;
  // fluidsynth applies a seek only at its next rendered block.
  std::int64_t tick = 0;
  bool seekPending = false;
  // Latched when the last event has played: the position is then the length
  // exactly, whatever fluidsynth does in its grace period after the song.
  bool ended = false;

  // After every rendered block, with `lock` held.
  void noteProgress() {
    if (state != State::Playing || ended) return;
    std::int64_t now = fluid_player_get_current_tick(player);
    seekPending = false;
    tick = std::max<std::int64_t>(now, 0);
    if (tick >= timing.totalTicks || fluid_player_get_status(player) == FLUID_PLAYER_DONE) ended = true;
  }

  // On the output thread, with zeroed buffers. Reverb and chorus are mixed
  // into the dry pair. Nothing is synthesized unless a song plays, and the
  // song's clock (the rendered audio) stands still while there is no output.
  bool render(float* left, float* right, int frames) {
    std::lock_guard<std::mutex> guard(lock);
    if (state != State::Playing) return true;
    float* dry[2] = {left, right};
    float* effects[4] = {left, right, left, right};
    fluid_synth_process(synth, frames, 4, effects, 2, dry);
    noteProgress();
    return false;
  }

  // The output is back after a time without: whatever was sounding then is
  // not picked up in the middle.
  void outputReady() {
    std::lock_guard<std::mutex> guard(lock);
    if (state != State::Closed) silence();
  }

  // Silences what the song left sounding; the player does not on stop.
  void silence() { fluid_synth_all_sounds_off(synth, -1); }

  // With `lock` held: fluidsynth's player takes a seek unconditionally only
  // while it is not playing.
  bool startAt(std::int64_t target) {
    fluid_player_stop(player);
    silence();
    if (fluid_player_seek(player, static_cast<int>(target)) != FLUID_OK) return false;
    tick = target;
    seekPending = true;
    ended = false;
    if (fluid_player_play(player) != FLUID_OK) return false;
    state = State::Playing;
    return true;
  }

  bool resume() {
    if (ended) return startAt(0);  // from the end, play the song again
    if (fluid_player_play(player) != FLUID_OK) return false;
    state = State::Playing;
    return true;
  }

  void pause() {
    fluid_player_stop(player);
    silence();
    if (!seekPending && !ended) tick = std::max(fluid_player_get_current_tick(player), 0);
    state = State::Paused;
  }

  void teardown() {
    {
      std::lock_guard<std::mutex> guard(lock);
      state = State::Closed;
    }
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
    player = nullptr;
    synth = nullptr;
    settings = nullptr;
    soundFont = false;
    timing = {};
    lengthMs = 0;
    tick = 0;
    seekPending = false;
    ended = false;
  }
};

MidiFilePlayer::MidiFilePlayer() : MidiFilePlayer(Options{}) {}

MidiFilePlayer::MidiFilePlayer(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  routeLibraryLogs();
}

MidiFilePlayer::~MidiFilePlayer() {
  impl_->output.reset();
  impl_->teardown();
}

bool MidiFilePlayer::open(const std::string& fileName) {
  Impl& d = *impl_;
  d.teardown();
  d.error.clear();

  std::vector<unsigned char> bytes;
  if (!readWholeFile(fileName, bytes, d.error)) return false;
  std::string why;
  std::optional<SmfTiming> timing = readSmfTiming(bytes, &why);
  if (!timing) {
    d.error = "not a playable MIDI file (" + why + "): " + fileName;
    return false;
  }

  d.settings = new_fluid_settings();
  fluid_settings_setnum(d.settings, "synth.sample-rate", d.options.sampleRate);
  // The song's clock is the rendered audio, so it moves only as fast as the
  // output pulls it (and, without output, as renderMs() does).
  fluid_settings_setstr(d.settings, "player.timing-source", "sample");
  d.synth = new_fluid_synth(d.settings);
  if (!d.synth) {
    d.error = "cannot create a synthesizer";
    d.teardown();
    return false;
  }
  std::string sf = d.options.soundFont.empty() ? findGeneralMidiSoundFont() : d.options.soundFont;
  // Without a SoundFont the song still runs its course, silently, so the
  // program sees it end as it would with sound.
  d.soundFont = !sf.empty() && fluid_synth_sfload(d.synth, sf.c_str(), 1) != FLUID_FAILED;

  d.player = new_fluid_player(d.synth);
  // The bytes already checked are the ones played, even if the file changes meanwhile.
  if (!d.player || fluid_player_add_mem(d.player, bytes.data(), bytes.size()) != FLUID_OK) {
    d.error = "the MIDI player refused " + fileName;
    d.teardown();
    return false;
  }

  d.timing = std::move(*timing);
  double len = std::round(d.timing.lengthMs());
  d.lengthMs = static_cast<int>(std::min<double>(len, 2147483647.0));

  if (d.options.audioOutput && !d.output) {
    // Songs want no quick response, only no gaps: a generous buffer.
    PulseOutput::Options out;
    out.streamName = "MIDI文件播放";
    out.sampleRate = static_cast<int>(d.options.sampleRate);
    out.latencyFrames = static_cast<int>(d.options.sampleRate / 10);
    // Between songs the stream is asked for sound only four times a second.
    out.idleFrames = static_cast<int>(d.options.sampleRate / 4);
    Impl* impl = &d;
    d.output = std::make_unique<PulseOutput>(
        out, [impl](float* l, float* r, int frames) { return impl->render(l, r, frames); },
        [impl] { impl->outputReady(); });
  }
  std::lock_guard<std::mutex> guard(d.lock);
  d.state = Impl::State::Stopped;
  return true;
}

bool MidiFilePlayer::play(int startMs) {
  Impl& d = *impl_;
  bool playing;
  {
    std::lock_guard<std::mutex> guard(d.lock);
    if (d.state == Impl::State::Closed) return false;
    if (startMs >= 0) {
      std::int64_t target = std::min(d.timing.tickAt(startMs), d.timing.totalTicks);
      playing = d.startAt(target);
    } else if (d.state == Impl::State::Playing && !d.ended) {
      playing = true;
    } else {
      playing = d.resume();
    }
  }
  // Outside `lock`: the output thread holds the output's lock while it
  // takes `lock` in render().
  if (playing && d.output) d.output->wake();
  return playing;
}

bool MidiFilePlayer::pauseOrResume() {
  Impl& d = *impl_;
  bool resumed;
  {
    std::lock_guard<std::mutex> guard(d.lock);
    switch (d.state) {
      case Impl::State::Playing:
        d.pause();
        return true;
      case Impl::State::Paused:
        resumed = d.resume();
        break;
      default:
        return false;
    }
  }
  if (resumed && d.output) d.output->wake();  // outside `lock`, as in play()
  return resumed;
}

bool MidiFilePlayer::stop() {
  Impl& d = *impl_;
  std::lock_guard<std::mutex> guard(d.lock);
  if (d.state == Impl::State::Closed) return false;
  fluid_player_stop(d.player);
  d.silence();
  bool ok = fluid_player_seek(d.player, 0) == FLUID_OK;
  d.state = Impl::State::Stopped;
  d.tick = 0;
  d.seekPending = true;
  d.ended = false;
  return ok;
}

bool MidiFilePlayer::close() {
  bool wasOpen;
  {
    std::lock_guard<std::mutex> guard(impl_->lock);
    wasOpen = impl_->state != Impl::State::Closed;
  }
  impl_->teardown();
  return wasOpen;
}

int MidiFilePlayer::position() {
  Impl& d = *impl_;
  std::lock_guard<std::mutex> guard(d.lock);
  if (d.state == Impl::State::Closed) return -1;
  if (d.ended) return d.lengthMs;
  double ms = std::round(d.timing.msAt(d.tick));
  return static_cast<int>(std::min<double>(ms, d.lengthMs));
}

int MidiFilePlayer::length() {
  Impl& d = *impl_;
  std::lock_guard<std::mutex> guard(d.lock);
  return d.state == Impl::State::Closed ? 0 : d.lengthMs;
}

float MidiFilePlayer::renderMs(int ms) {
  Impl& d = *impl_;
  if (d.options.audioOutput || ms <= 0) return 0;
  std::lock_guard<std::mutex> guard(d.lock);
  if (d.state == Impl::State::Closed) return 0;
  constexpr int kBlock = 64;  // fluidsynth's own block, so progress is seen block by block
  float left[kBlock], right[kBlock];
  long frames = std::lround(ms * d.options.sampleRate / 1000.0);
  float peak = 0;
  while (frames > 0) {
    int n = static_cast<int>(std::min<long>(frames, kBlock));
    fluid_synth_write_float(d.synth, n, left, 0, 1, right, 0, 1);
    for (int i = 0; i < n; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    d.noteProgress();
    frames -= n;
  }
  return peak;
}

bool MidiFilePlayer::hasSoundFont() const { return impl_->soundFont; }

const std::string& MidiFilePlayer::lastError() const { return impl_->error; }

}  // namespace vesko
