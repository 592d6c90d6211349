#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/alsa/sequencer_ports.h"
#include "platform/pulse/pulse_output.h"
#include "platform/fluidsynth/synth_device.h"
#include "platform/headless/headless_toolkit.h"
#include "platform/fluidsynth/synth_settings.h"
#include "platform/system_midi.h"
#include "support/signals.h"

namespace vesko {
namespace {

using testing::peak;
using testing::rms;
using testing::spectralCentroid;

constexpr int kRate = 48000;

struct Sound {
  std::vector<float> left, right;
};

Sound render(SynthDevice& synth, int frames) {
  Sound s{std::vector<float>(frames), std::vector<float>(frames)};
  synth.render(s.left.data(), s.right.data(), frames);
  return s;
}

void send(SynthDevice& synth, std::initializer_list<unsigned char> bytes) {
  std::vector<unsigned char> message(bytes);
  synth.send(message.data(), message.size());
}

SynthDevice::Options offline() {
  SynthDevice::Options options;
  options.audio = false;
  options.effects = false;
  return options;
}

class Synth : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!synth.hasSoundFont()) GTEST_SKIP() << "no General MIDI SoundFont installed (fluid-soundfont-gm)";
    ASSERT_TRUE(synth.open());
  }
  SynthDevice synth{offline()};
};

TEST_F(Synth, NoteOnSoundsAndNoteOffDecaysToSilence) {
  EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
  send(synth, {0x90, 60, 127});
  const Sound held = render(synth, 4800);
  EXPECT_GT(rms(held.left), 0.01);
  EXPECT_GT(rms(held.right), 0.01);

  send(synth, {0x80, 60, 0});
  // The piano's release tail is about a second long.
  render(synth, 2 * kRate);
  EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
}

TEST_F(Synth, VelocityZeroAndAllNotesOffEndNotes) {
  send(synth, {0x90, 60, 127});
  send(synth, {0x90, 64, 127});
  render(synth, 4800);
  send(synth, {0x90, 60, 0});
  send(synth, {0xB0, 123, 0});
  render(synth, 2 * kRate);
  EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
}

TEST_F(Synth, InstrumentChangesTheSpectrum) {
  auto centroidOf = [&](unsigned char program) {
    send(synth, {0xC0, program});
    send(synth, {0x90, 60, 127});
    render(synth, 4096);  // past the attack
    const double c = spectralCentroid(render(synth, 4096).left, kRate);
    send(synth, {0xB0, 120, 0});
    render(synth, 64);
    return c;
  };
  const double honkyTonk = centroidOf(3);
  const double taiko = centroidOf(116);
  EXPECT_GT(honkyTonk, 3 * taiko) << "Honky-tonk " << honkyTonk << " Hz, Taiko " << taiko << " Hz";
}

// Junk must not reach FluidSynth as something else: a data byte with the top
// bit set, a message of the wrong length, system messages.
TEST_F(Synth, MalformedMessagesAreIgnored) {
  const std::vector<std::vector<unsigned char>> junk = {
      {0x90, 60, 0x80}, {0x90, 0xBC, 127}, {0x90, 60}, {0x90, 60, 127, 0}, {0x3C, 127},
      {0xF0, 0x90, 60}, {0xC0, 3, 0},      {0x90},     {},
  };
  for (const auto& message : junk) synth.send(message.data(), message.size());
  EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
}

TEST_F(Synth, CloseSilencesSoundingNotesAndReopenDoesNotBringThemBack) {
  send(synth, {0x90, 60, 127});
  EXPECT_GT(rms(render(synth, 4800).left), 0.01);
  synth.close();
  EXPECT_FALSE(synth.isOpen());
  EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
  send(synth, {0x90, 64, 127});  // nobody listens while closed
  ASSERT_TRUE(synth.open());
  EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
}

// A sustain pedal held down when the device closes must not hold the
// notes played after it opens again.
TEST_F(Synth, CloseReleasesThePedal) {
  send(synth, {0xB0, 64, 127});
  synth.close();
  ASSERT_TRUE(synth.open());
  send(synth, {0x90, 60, 127});
  render(synth, 4800);
  send(synth, {0x80, 60, 0});
  render(synth, 2 * kRate);
  EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
}

// Notes struck hard at once never reach full scale, at the top of the
// synthesizer knob and with the live reverb: a ten-note chord at velocity
// 127 peaks below -1 dBFS and 1,000 note-ons a second stay below 0 dBFS.
// A single note comes out exactly as FluidSynth makes it, and touch counts.
TEST(SynthLevels, ChordsAndFloodsStayBelowFullScaleAndASingleNoteIsUntouched) {
  SynthDevice::Options live = offline();
  live.effects = true;
  if (!SynthDevice(live).hasSoundFont()) GTEST_SKIP() << "no General MIDI SoundFont installed";
  constexpr int kBlock = kRate / 1000;
  // Program, then what each millisecond plays for 1.5 s; returns the peak
  // and the left channel.
  const auto play = [&](unsigned char program, const std::function<void(SynthDevice&, int)>& script) {
    SynthDevice synth(live);
    EXPECT_TRUE(synth.open());
    synth.setLevel(SynthDevice::kMaxLevel, SynthDevice::kMaxLevel);
    send(synth, {0xC0, program});
    Sound all;
    for (int ms = 0; ms < 1500; ++ms) {
      script(synth, ms);
      const Sound block = render(synth, kBlock);
      all.left.insert(all.left.end(), block.left.begin(), block.left.end());
      all.right.insert(all.right.end(), block.right.begin(), block.right.end());
    }
    return std::make_pair(std::max(peak(all.left), peak(all.right)), all.left);
  };
  const auto dB = [](float x) { return 20 * std::log10(x); };
  const auto chord = [](SynthDevice& s, int ms) {
    if (ms == 0)
      for (unsigned char n : {36, 43, 48, 52, 55, 60, 64, 67, 72, 76}) send(s, {0x90, n, 127});
  };
  // A note every millisecond for 1 s, each let go 50 ms later.
  const auto flood = [](SynthDevice& s, int ms) {
    if (ms < 1000) send(s, {0x90, static_cast<unsigned char>(36 + ms * 37 % 61), 127});
    if (ms >= 50 && ms < 1050) send(s, {0x80, static_cast<unsigned char>(36 + (ms - 50) * 37 % 61), 0});
  };
  for (unsigned char program : {0, 3, 19, 81}) {
    SCOPED_TRACE("program " + std::to_string(program));
    EXPECT_LT(dB(play(program, chord).first), -1.0f);
    EXPECT_LT(dB(play(program, flood).first), 0.0f);
  }

  const auto single = [](unsigned char velocity) {
    return [velocity](SynthDevice& s, int ms) {
      if (ms == 0) send(s, {0x90, 60, velocity});
      if (ms == 1000) send(s, {0x80, 60, 0});
    };
  };
  const std::vector<float> one = play(3, single(127)).second;
  const auto fluid = Synthesizer::make(kRate, true, SynthDevice(live).soundFontPath());
  ASSERT_TRUE(fluid && fluid->hasSoundFont());
  fluid_synth_t* plain = fluid->synth();
  fluid_synth_program_change(plain, 0, 3);
  fluid_synth_noteon(plain, 0, 60, 127);
  std::vector<float> left(one.size()), right(one.size());
  for (std::size_t at = 0; at < one.size(); at += kBlock) {
    if (at == 1000 * kBlock) fluid_synth_noteoff(plain, 0, 60);
    fluid_synth_write_float(plain, kBlock, left.data() + at, 0, 1, right.data() + at, 0, 1);
  }
  EXPECT_EQ(one, left);
  EXPECT_GT(dB(peak(one)), -20.0f);

  EXPECT_LT(dB(rms(play(3, single(30)).second)), dB(rms(one)) - 12);
}

TEST_F(Synth, LineStartsAtKnobTopAndOutlivesReopening) {
  auto line = synth.synthLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->channels(), 2);
  int left = -1, right = -1;
  ASSERT_TRUE(line->get(left, right));
  EXPECT_EQ(left, 59392);
  EXPECT_EQ(right, 59392);

  ASSERT_TRUE(line->set(1000, 70000));
  synth.close();
  ASSERT_TRUE(synth.open());
  synth.synthLine()->get(left, right);
  EXPECT_EQ(left, 1000);
  EXPECT_EQ(right, 65535);
  line->set(-5, 0);
  line->get(left, right);
  EXPECT_EQ(left, 0);
}

TEST_F(Synth, LevelScalesTheOutput) {
  SynthDevice reference(offline());
  ASSERT_TRUE(reference.open());
  reference.setLevel(65535, 65535);
  synth.synthLine()->set(32768, 0);
  for (SynthDevice* s : {&reference, &synth}) send(*s, {0x90, 60, 127});
  const Sound full = render(reference, 4800);
  const Sound half = render(synth, 4800);
  ASSERT_GT(rms(full.left), 0.01);
  for (int i = 0; i < 4800; i += 97) ASSERT_NEAR(half.left[i], full.left[i] * 32768 / 65535.0, 1e-6) << i;
  EXPECT_EQ(peak(half.right), 0.0f);
}

TEST(SynthWithoutSoundFont, CannotOpenAndHasNoLine) {
  SynthDevice::Options options = offline();
  options.soundFont = "/nonexistent/none.sf2";
  SynthDevice synth(options);
  EXPECT_FALSE(synth.hasSoundFont());
  EXPECT_FALSE(synth.open());
  EXPECT_FALSE(synth.isOpen());
  EXPECT_EQ(synth.synthLine(), nullptr);
  const unsigned char on[3] = {0x90, 60, 127};
  synth.send(on, 3);
  std::vector<float> left(256, 1.0f), right(256, 1.0f);
  synth.render(left.data(), right.data(), 256);
  EXPECT_EQ(peak(left), 0.0f);
}

// With the output's server away (here: never there), the device is still
// usable: open, close and open again, and note-ons are dropped rather than
// kept for the output's return, where they would all sound at once.
TEST(SynthWithoutSoundServer, OpensAndDropsNotesInsteadOfQueueingThem) {
  const char* saved = std::getenv("PULSE_SERVER");
  const std::string restore = saved ? saved : "";
  setenv("PULSE_SERVER", "unix:/nonexistent/pulse.sock", 1);
  {
    SynthDevice::Options options;
    options.effects = false;
    SynthDevice synth(options);
    if (!synth.hasSoundFont()) GTEST_SKIP() << "no General MIDI SoundFont installed";
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(synth.open());
      synth.close();
    }
    ASSERT_TRUE(synth.open());
    ASSERT_NE(synth.output(), nullptr);
    send(synth, {0x90, 60, 127});
    send(synth, {0x90, 64, 127});
    EXPECT_EQ(peak(render(synth, 4800).left), 0.0f);
    EXPECT_EQ(synth.output()->connections(), 0);
  }
  if (saved) setenv("PULSE_SERVER", restore.c_str(), 1); else unsetenv("PULSE_SERVER");
}

TEST(SynthSystemMidi, DeviceZeroIsTheSynthesizerThenTheSequencerPorts) {
  SystemMidi midi = makeSystemMidi();
  ASSERT_NE(midi.out, nullptr);
  ASSERT_NE(midi.synth, nullptr);
  EXPECT_EQ(midi.out->device(0), midi.synth);
  EXPECT_EQ(midi.out->deviceName(0), "内置软件合成器 (FluidSynth)");
  const auto ports = sequencerPortDevices();
  ASSERT_EQ(midi.out->deviceCount(), 1 + static_cast<int>(ports.size()));
  for (std::size_t i = 0; i < ports.size(); ++i) {
    EXPECT_EQ(midi.out->deviceName(1 + static_cast<int>(i)), ports[i]->name());
    EXPECT_FALSE(ports[i]->name().empty());
    EXPECT_FALSE(ports[i]->isOpen());
  }
  if (!std::filesystem::exists("/dev/snd/seq")) EXPECT_TRUE(ports.empty());
}

// No sound server when the program starts: the user reads why it is silent
// in the window, not only on a terminal that a desktop start never shows.
TEST(PulseOutputNotice, NoServerAtStartIsShownInAMessageBox) {
  const char* before = std::getenv("PULSE_SERVER");
  const std::string saved = before ? before : "";
  ::setenv("PULSE_SERVER", "unix:/nonexistent/vesko-no-server", 1);
  HeadlessToolkit tk;
  tellNoServerIn(tk);
  int posted = 0;
  {
    PulseOutput out(PulseOutput::Options{"notice test"}, [](float*, float*, int) { return true; }, nullptr);
    for (int waited = 0; waited < 5000 && posted == 0; waited += 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      posted += tk.runPosted();
    }
    EXPECT_FALSE(out.connected());
  }
  setNoServerNotice(nullptr);
  if (before)
    ::setenv("PULSE_SERVER", saved.c_str(), 1);
  else
    ::unsetenv("PULSE_SERVER");
  ASSERT_EQ(tk.messageBoxes().size(), 1u);
  EXPECT_NE(tk.messageBoxes()[0].text.find("没有可用的声音服务器"), std::string::npos);
  EXPECT_EQ(tk.messageBoxes()[0].flags, kMbWarning);
}

}  // namespace
}  // namespace vesko
