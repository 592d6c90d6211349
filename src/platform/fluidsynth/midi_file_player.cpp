#include "platform/fluidsynth/midi_file_player.h"

#include <fluidsynth.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/fluidsynth/library_logs.h"
#include "platform/fluidsynth/smf_timing.h"
#include "platform/fluidsynth/synth_settings.h"
#include "platform/pulse/pulse_output.h"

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

// Makes synthesizers and deletes them on a thread of its own, in the order
// asked: loading a SoundFont takes a tenth of a second or more, and freeing
// one about as long, neither of which the window's thread should wait for.
class SynthLoader {
 public:
  SynthLoader() : thread_([this] { run(); }) {}
  // Runs what is still queued (a load asked for by then sees itself no
  // longer wanted and makes nothing).
  ~SynthLoader() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      stop_ = true;
    }
    ready_.notify_one();
    thread_.join();
  }

  void post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

 private:
  void run() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
      ready_.wait(guard, [this] { return stop_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      guard.unlock();
      job();
      job = nullptr;  // what it held goes here too, off the caller's thread
      guard.lock();
    }
  }

  std::mutex lock_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::thread thread_;
};

// One song's synthesizer and FluidSynth player.
struct Song {
  std::unique_ptr<Synthesizer> fluid;
  fluid_player_t* player = nullptr;
  ~Song() {
    if (player) {
      fluid_player_stop(player);
      delete_fluid_player(player);
    }
  }
};

}  // namespace

struct MidiFilePlayer::Impl {
  enum class State { Closed, Stopped, Playing, Paused };

  Options options;
  std::string error;

  // Made by the first open() and kept until the player ends; it renders
  // only while a song plays.
  std::unique_ptr<PulseOutput> output;

  // Everything below is shared with the output thread and the loader's, and
  // guarded by `lock`.
  std::mutex lock;
  // The open file's bytes, as checked by open(): the song is made from them
  // again after a stop.
  std::shared_ptr<const std::vector<unsigned char>> bytes;
  // The song's synthesizer is made on the loader's thread when a song is to
  // play and let go of at stop and close, which gives its SoundFont's memory
  // back. Null while it loads: the song's clock stands still meanwhile.
  std::unique_ptr<Song> song;
  // Counts the songs asked for; a song made for an older one is deleted
  // unused.
  unsigned wanted = 0;
  bool loading = false;
  std::condition_variable loaded;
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

  // Last, so that its thread ends before anything its jobs reach.
  SynthLoader loader;

  // After every rendered block, with `lock` held.
  void noteProgress() {
    if (state != State::Playing || ended || !song) return;
    std::int64_t now = fluid_player_get_current_tick(song->player);
    seekPending = false;
    tick = std::max<std::int64_t>(now, 0);
    if (tick >= timing.totalTicks || fluid_player_get_status(song->player) == FLUID_PLAYER_DONE) ended = true;
  }

  // On the output thread, with zeroed buffers. Reverb and chorus are mixed
  // into the dry pair. Nothing is synthesized unless a song plays, and the
  // song's clock (the rendered audio) stands still while there is no output.
  bool render(float* left, float* right, int frames) {
    std::lock_guard<std::mutex> guard(lock);
    if (state != State::Playing || !song) return true;
    float* dry[2] = {left, right};
    float* effects[4] = {left, right, left, right};
    fluid_synth_process(song->fluid->synth(), frames, 4, effects, 2, dry);
    noteProgress();
    return false;
  }

  // The output is back after a time without: whatever was sounding then is
  // not picked up in the middle.
  void outputReady() {
    std::lock_guard<std::mutex> guard(lock);
    silence();
  }

  // Silences what the song left sounding; the player does not on stop.
  void silence() {
    if (song) fluid_synth_all_sounds_off(song->fluid->synth(), -1);
  }

  // The player's own settings over the keyboard's: a song of many voices
  // at FluidSynth's own gain and effects, which is what songs are made for,
  // and its clock the rendered audio, so that it moves only as fast as the
  // output pulls it (and, without output, as renderMs() does).
  static void adjustSettings(fluid_settings_t* s) {
    for (const char* name : {"synth.gain", "synth.reverb.room-size", "synth.reverb.level", "synth.reverb.width",
                             "synth.reverb.damp"}) {
      double value;
      if (fluid_settings_getnum_default(s, name, &value) == FLUID_OK) fluid_settings_setnum(s, name, value);
    }
    fluid_settings_setint(s, "synth.chorus.active", 1);
    fluid_settings_setstr(s, "player.timing-source", "sample");
  }

  // On the loader's thread.
  static std::unique_ptr<Song> makeSong(const Options& options, const std::vector<unsigned char>& bytes) {
    auto song = std::make_unique<Song>();
    song->fluid = Synthesizer::make(static_cast<int>(options.sampleRate), true, options.soundFont, adjustSettings);
    if (!song->fluid) return nullptr;
    song->player = new_fluid_player(song->fluid->synth());
    if (!song->player || fluid_player_add_mem(song->player, bytes.data(), bytes.size()) != FLUID_OK) return nullptr;
    return song;
  }

  // With `lock` held: has the song made unless it is there or on its way.
  void wantSong() {
    if (song || loading || state == State::Closed) return;
    loading = true;
    const unsigned ticket = wanted;
    loader.post([this, ticket, bytes = bytes, options = options] {
      std::unique_ptr<Song> made;
      {
        std::lock_guard<std::mutex> guard(lock);
        if (ticket != wanted) return;
      }
      made = makeSong(options, *bytes);
      bool adopted = false;
      {
        std::lock_guard<std::mutex> guard(lock);
        if (ticket == wanted) {
          adopt(std::move(made));
          adopted = state == State::Playing;
        }
      }
      loaded.notify_all();
      // Outside `lock`, as in play().
      if (adopted && output) output->wake();
    });
  }

  // With `lock` held: the song made for the current file takes up where
  // the calls made meanwhile have put it. A song FluidSynth refused ends at
  // once, so the program sees it end as it would with sound.
  void adopt(std::unique_ptr<Song> made) {
    loading = false;
    if (!made) {
      std::fprintf(stderr, "FluidSynth: cannot play the MIDI file\n");
      ended = true;
      return;
    }
    song = std::move(made);
    soundFont = song->fluid->hasSoundFont();
    if (tick > 0) fluid_player_seek(song->player, static_cast<int>(tick));
    if (state == State::Playing && !ended) fluid_player_play(song->player);
  }

  // With `lock` held: the song's synthesizer goes, deleted on the loader's
  // thread; one being made is not wanted any more.
  void releaseSong() {
    ++wanted;
    loading = false;
    loaded.notify_all();
    if (song) {
      std::shared_ptr<Song> old(std::move(song));
      loader.post([old]() mutable {
        old.reset();
        // FluidSynth frees a SoundFont's samples piece by piece; without a
        // trim most of the heap they took would stay with the process.
        malloc_trim(0);
      });
    }
  }

  // With `lock` held: fluidsynth's player takes a seek unconditionally only
  // while it is not playing.
  bool startAt(std::int64_t target) {
    if (song) {
      fluid_player_stop(song->player);
      silence();
      if (fluid_player_seek(song->player, static_cast<int>(target)) != FLUID_OK) return false;
      if (fluid_player_play(song->player) != FLUID_OK) return false;
    }
    tick = target;
    seekPending = true;
    ended = false;
    state = State::Playing;
    wantSong();
    return true;
  }

  bool resume() {
    if (ended) return startAt(0);  // from the end, play the song again
    if (song && fluid_player_play(song->player) != FLUID_OK) return false;
    state = State::Playing;
    wantSong();
    return true;
  }

  void pause() {
    if (song) {
      fluid_player_stop(song->player);
      silence();
      if (!seekPending && !ended) tick = std::max(fluid_player_get_current_tick(song->player), 0);
    }
    state = State::Paused;
  }

  void teardown() {
    std::lock_guard<std::mutex> guard(lock);
    state = State::Closed;
    releaseSong();
    bytes.reset();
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

  auto bytes = std::make_shared<std::vector<unsigned char>>();
  if (!readWholeFile(fileName, *bytes, d.error)) return false;
  std::string why;
  std::optional<SmfTiming> timing = readSmfTiming(*bytes, &why);
  if (!timing) {
    d.error = "not a playable MIDI file (" + why + "): " + fileName;
    return false;
  }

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
  // The bytes already checked are the ones played, even if the file changes meanwhile.
  d.bytes = std::move(bytes);
  d.timing = std::move(*timing);
  double len = std::round(d.timing.lengthMs());
  d.lengthMs = static_cast<int>(std::min<double>(len, 2147483647.0));
  d.state = Impl::State::Stopped;
  // Made now, so that a play soon after finds it ready or nearly.
  d.wantSong();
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

// The synthesizer goes with the stop: a song stopped is seldom played again
// at once, and its SoundFont holds a hundred megabytes or more.
bool MidiFilePlayer::stop() {
  Impl& d = *impl_;
  std::lock_guard<std::mutex> guard(d.lock);
  if (d.state == Impl::State::Closed) return false;
  d.silence();
  d.releaseSong();
  d.state = Impl::State::Stopped;
  d.tick = 0;
  d.seekPending = true;
  d.ended = false;
  return true;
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
  // Time moves on only with the song's synthesizer there, as with an output.
  std::unique_lock<std::mutex> guard(d.lock);
  d.loaded.wait(guard, [&] { return !d.loading; });
  if (d.state == Impl::State::Closed) return 0;
  if (!d.song) return 0;
  fluid_synth_t* synth = d.song->fluid->synth();
  constexpr int kBlock = 64;  // fluidsynth's own block, so progress is seen block by block
  float left[kBlock], right[kBlock];
  long frames = std::lround(ms * d.options.sampleRate / 1000.0);
  float peak = 0;
  while (frames > 0) {
    int n = static_cast<int>(std::min<long>(frames, kBlock));
    fluid_synth_write_float(synth, n, left, 0, 1, right, 0, 1);
    for (int i = 0; i < n; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
    d.noteProgress();
    frames -= n;
  }
  return peak;
}

bool MidiFilePlayer::hasSoundFont() const {
  Impl& d = *impl_;
  std::unique_lock<std::mutex> guard(d.lock);
  d.loaded.wait(guard, [&] { return !d.loading; });
  return d.soundFont;
}

const std::string& MidiFilePlayer::lastError() const { return impl_->error; }

}  // namespace vesko
