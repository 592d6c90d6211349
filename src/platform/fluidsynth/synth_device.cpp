#include "platform/fluidsynth/synth_device.h"

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

#include "platform/fluidsynth/library_logs.h"
#include "platform/pulse/pulse_output.h"
#include "platform/fluidsynth/soundfont.h"
#include "platform/fluidsynth/synth_settings.h"

namespace vesko {

struct SynthDevice::Levels {
  std::atomic<int> left{kDefaultLevel};
  std::atomic<int> right{kDefaultLevel};
};

namespace {

// Keeps the output below full scale when many notes sound at once (a chord
// struck hard, a flood of notes from a sequencer): the gain follows the
// loudest recent sample at once and recovers over a quarter of a second. A
// single note stays far below the threshold and is never touched.
class PeakLimiter {
 public:
  static constexpr float kThreshold = 0.79f;  // -2 dBFS

  explicit PeakLimiter(int sampleRate) : release_(std::exp(-1.0f / (0.25f * static_cast<float>(sampleRate)))) {}

  void process(float* left, float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
      envelope_ = std::max({std::fabs(left[i]), std::fabs(right[i]), envelope_ * release_});
      if (envelope_ <= kThreshold) continue;
      const float gain = kThreshold / envelope_;
      left[i] *= gain;
      right[i] *= gain;
    }
  }
  void reset() { envelope_ = 0; }

 private:
  float release_;
  float envelope_ = 0;
};

}  // namespace

struct SynthDevice::Engine {
  explicit Engine(int sampleRate) : limiter(sampleRate) {}

  std::unique_ptr<Synthesizer> fluid;
  fluid_synth_t* synth = nullptr;  // fluid's
  std::shared_ptr<Levels> levels;
  // Made last and ended first: its thread renders from `synth`.
  std::unique_ptr<PulseOutput> output;
  // Output thread only: nothing sounded in the last block and no voice was
  // active, so blocks are answered with silence without synthesizing.
  bool quiet = false;
  std::atomic<long> synthesized{0};
  // On the thread that renders: the output thread, or the caller offline.
  PeakLimiter limiter;

  ~Engine() { output.reset(); }

  // True when it left the block silent and nothing is about to sound.
  bool render(float* left, float* right, int frames);
};

namespace {

int clampLevel(int v) { return std::clamp(v, 0, SynthDevice::kMaxLevel); }

void scale(float* samples, int frames, int level) {
  if (level >= SynthDevice::kMaxLevel) return;
  const float gain = static_cast<float>(level) / SynthDevice::kMaxLevel;
  for (int i = 0; i < frames; ++i) samples[i] *= gain;
}

// Below -90 dBFS: what remains of a reverb tail there is not heard.
constexpr float kInaudible = 3.2e-5f;

}  // namespace

// Runs on the output thread with zeroed buffers. Reverb is mixed into the
// dry pair, as FluidSynth's own drivers do. While nothing sounds the synthesizer
// is not run at all, which is most of the program's life: a note-on makes a
// voice active at once, so the next block is synthesized again.
bool SynthDevice::Engine::render(float* left, float* right, int frames) {
  if (quiet && fluid_synth_get_active_voice_count(synth) == 0) {
    limiter.reset();
    return true;
  }
  float* dry[2] = {left, right};
  float* effects[4] = {left, right, left, right};
  fluid_synth_process(synth, frames, 4, effects, 2, dry);
  synthesized.fetch_add(1, std::memory_order_relaxed);
  float peak = 0;
  for (int i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(left[i]), std::fabs(right[i])});
  quiet = peak < kInaudible && fluid_synth_get_active_voice_count(synth) == 0;
  scale(left, frames, levels->left.load(std::memory_order_relaxed));
  scale(right, frames, levels->right.load(std::memory_order_relaxed));
  limiter.process(left, right, frames);
  // A silent block that ends the tail is still written as rendered; only the
  // blocks after it count as idle.
  return false;
}

namespace {

class SynthLine : public MixerLine {
 public:
  explicit SynthLine(std::shared_ptr<SynthDevice::Levels> levels) : levels_(std::move(levels)) {}
  int channels() const override { return 2; }
  bool get(int& left, int& right) override {
    left = levels_->left.load();
    right = levels_->right.load();
    return true;
  }
  bool set(int left, int right) override {
    levels_->left.store(clampLevel(left));
    levels_->right.store(clampLevel(right));
    return true;
  }

 private:
  std::shared_ptr<SynthDevice::Levels> levels_;
};

}  // namespace

SynthDevice::SynthDevice() : SynthDevice(Options{}) {}

SynthDevice::SynthDevice(Options options) : options_(std::move(options)), levels_(std::make_shared<Levels>()) {
  routeLibraryLogs();
  if (options_.soundFont.empty()) options_.soundFont = findGeneralMidiSoundFont();
  std::error_code ec;
  haveSoundFont_ = !options_.soundFont.empty() && std::filesystem::is_regular_file(options_.soundFont, ec);
}

SynthDevice::~SynthDevice() { close(); }

std::string SynthDevice::name() const { return "内置软件合成器 (FluidSynth)"; }

bool SynthDevice::ensureEngine() {
  if (engine_) return true;
  if (!haveSoundFont_) return false;
  auto engine = std::make_unique<Engine>(options_.sampleRate);
  engine->levels = levels_;
  engine->fluid = Synthesizer::make(options_.sampleRate, options_.effects, options_.soundFont);
  if (!engine->fluid || !engine->fluid->hasSoundFont()) return false;
  engine->synth = engine->fluid->synth();
  if (options_.audio) {
    Engine* e = engine.get();
    PulseOutput::Options out;
    out.streamName = "内置软件合成器";
    out.sampleRate = options_.sampleRate;
    out.latencyFrames = options_.latencyFrames;
    out.realtime = true;
    // Woken every 100 ms while idle: about 10 requests a second from the
    // server instead of about 500.
    out.idleFrames = options_.sampleRate / 10;
    engine->output = std::make_unique<PulseOutput>(
        out, [e](float* l, float* r, int frames) { return e->render(l, r, frames); },
        // Notes that slipped in while there was no output end here, before
        // the first block, so they never come out late.
        [e] {
          fluid_synth_all_sounds_off(e->synth, -1);
          e->quiet = false;
        });
  }
  engine_ = std::move(engine);
  return true;
}

bool SynthDevice::open() {
  if (open_) return true;
  if (!ensureEngine()) return false;
  open_ = true;
  return true;
}

void SynthDevice::close() {
  if (!open_) return;
  // Sound off rather than note off: the release tails and the reverb would
  // otherwise ring on into the next open. The controllers go back to rest,
  // so a pedal held down at the close does not hold the notes after it.
  for (int channel = 0; channel < 16; ++channel) {
    fluid_synth_all_notes_off(engine_->synth, channel);
    fluid_synth_all_sounds_off(engine_->synth, channel);
    fluid_synth_cc(engine_->synth, channel, 121, 0);
  }
  open_ = false;
}

bool SynthDevice::isOpen() const { return open_; }

PulseOutput* SynthDevice::output() const { return engine_ ? engine_->output.get() : nullptr; }

long SynthDevice::synthesizedBlocks() const { return engine_ ? engine_->synthesized.load() : 0; }

void SynthDevice::send(const unsigned char* bytes, std::size_t size) {
  if (!open_ || !bytes || size < 2 || size > 3) return;
  const int status = bytes[0];
  if (status < 0x80 || status >= 0xF0) return;
  for (std::size_t i = 1; i < size; ++i)
    if (bytes[i] > 127) return;
  const int kind = status & 0xF0;
  const bool twoBytes = kind == 0xC0 || kind == 0xD0;
  if (size != (twoBytes ? 2u : 3u)) return;
  fluid_synth_t* synth = engine_->synth;
  const int channel = status & 0x0F;
  const int d1 = bytes[1];
  const int d2 = size == 3 ? bytes[2] : 0;
  if (kind == 0x90 && d2 > 0 && engine_->output && !engine_->output->connected()) return;
  switch (kind) {
    case 0x80: fluid_synth_noteoff(synth, channel, d1); break;
    case 0x90:
      fluid_synth_noteon(synth, channel, d1, d2);  // velocity 0 is a note off
      if (d2 > 0 && engine_->output) engine_->output->wake();
      break;
    case 0xA0: fluid_synth_key_pressure(synth, channel, d1, d2); break;
    case 0xB0: fluid_synth_cc(synth, channel, d1, d2); break;  // also 120 sound off, 123 notes off
    case 0xC0: fluid_synth_program_change(synth, channel, d1); break;
    case 0xD0: fluid_synth_channel_pressure(synth, channel, d1); break;
    case 0xE0: fluid_synth_pitch_bend(synth, channel, d1 | (d2 << 7)); break;
  }
}

void SynthDevice::render(float* left, float* right, int frames) {
  if (frames <= 0) return;
  if (!engine_) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    return;
  }
  fluid_synth_write_float(engine_->synth, frames, left, 0, 1, right, 0, 1);
  scale(left, frames, levels_->left.load());
  scale(right, frames, levels_->right.load());
  engine_->limiter.process(left, right, frames);
}

std::unique_ptr<MixerLine> SynthDevice::synthLine() {
  if (!haveSoundFont_) return nullptr;
  return std::make_unique<SynthLine>(levels_);
}

void SynthDevice::setLevel(int left, int right) {
  levels_->left.store(clampLevel(left));
  levels_->right.store(clampLevel(right));
}

void SynthDevice::level(int& left, int& right) const {
  left = levels_->left.load();
  right = levels_->right.load();
}

}  // namespace vesko
