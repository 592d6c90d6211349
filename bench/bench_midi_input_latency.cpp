// A note from a MIDI keyboard, from the moment the MIDI library's thread has
// it to the note-on reaching the synthesizer: the whole program on the real
// toolkit (offscreen), the events handed over as the JACK process callback
// hands them (lock-free ring, relay thread, inbox) and as the sequencer's
// thread does (inbox). Meanwhile the window's thread is kept busy by a
// handler that takes 50 ms: the note must not wait for it.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "figure.h"
#include "platform/fluidsynth/synth_device.h"
#include "platform/jack/midi_relay.h"
#include "platform/midi_inbox.h"
#include "platform/qt/qt_toolkit.h"
#include "support/program_harness.h"
#include "support/test_midi_in.h"

using namespace vesko;
using Clock = std::chrono::steady_clock;

namespace {

// The built-in synthesizer without audio output; the time is taken when
// FluidSynth has the note.
class StampedSynth : public MidiDevice {
 public:
  StampedSynth() : synth_(SynthDevice::Options{.audio = false}) {}
  std::string name() const override { return synth_.name(); }
  bool open() override { return synth_.open(); }
  void close() override { synth_.close(); }
  bool isOpen() const override { return synth_.isOpen(); }
  void send(const unsigned char* bytes, std::size_t size) override {
    synth_.send(bytes, size);
    if (size == 3 && (bytes[0] & 0xF0) == 0x90) {
      noteOnAt = Clock::now();
      noteOns.fetch_add(1, std::memory_order_release);
    }
  }
  // Plays the part of the audio output thread, one 8 ms period at a time.
  void render() {
    float left[384], right[384];
    synth_.render(left, right, 384);
  }
  Clock::time_point noteOnAt{};
  std::atomic<int> noteOns{0};

 private:
  SynthDevice synth_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QtToolkit tk(qapp);
  testing::ProgramHarness program(tk);
  auto device = std::make_unique<StampedSynth>();
  StampedSynth* synth = device.get();
  App& app = program.assemble(testing::oneDevice(std::move(device)));
  // The system's sources as far as the inbox: it sounds what it is given on
  // the receiving thread and hands it over on the window's thread.
  testing::TestMidiIn midiIn;
  MidiInbox inbox(tk);
  inbox.setSounder([&midiIn](const MidiInEvent& e) { midiIn.sound(e); });
  inbox.setListener([&midiIn](const MidiInEvent& e) { midiIn.listen(e); });
  MidiRelay relay(inbox);
  app.midiIn = &midiIn;
  startProgram(app);
  QTest::qWait(100);

  constexpr int kEvents = 10000;
  std::vector<double> viaRelay, direct;
  std::atomic<bool> playing{true};
  std::thread audio([&] {
    for (auto due = Clock::now(); playing; due += std::chrono::milliseconds(8)) {
      synth->render();
      std::this_thread::sleep_until(due);
    }
  });
  // A handler of 50 ms, again and again: the window's thread is busy most
  // of the time.
  std::function<void()> busy = [&] {
    const auto until = Clock::now() + std::chrono::milliseconds(50);
    while (Clock::now() < until) {
    }
    if (playing) QTimer::singleShot(10, busy);
  };
  QTimer::singleShot(0, busy);
  std::thread keyboard([&] {
    for (int i = 0; i < 2 * kEvents; ++i) {
      const bool realtime = i % 2 == 0;
      const int note = 48 + i % 25;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      const int before = synth->noteOns.load(std::memory_order_acquire);
      const MidiInEvent on{MidiInEvent::Type::NoteOn, note, 100};
      const auto received = Clock::now();
      realtime ? (void)relay.push(on) : inbox.push(on);
      while (synth->noteOns.load(std::memory_order_acquire) == before) std::this_thread::sleep_for(std::chrono::microseconds(20));
      const double ms = std::chrono::duration<double, std::milli>(synth->noteOnAt - received).count();
      (realtime ? viaRelay : direct).push_back(ms);
      const MidiInEvent off{MidiInEvent::Type::NoteOff, note, 0};
      realtime ? (void)relay.push(off) : inbox.push(off);
    }
    playing = false;
    tk.post([] { QApplication::quit(); });
  });
  QApplication::exec();
  keyboard.join();
  audio.join();

  using bench::figure;
  using bench::percentile;
  figure("MIDI note received (JACK) to note-on at the synthesizer, window's thread busy, p50 (10,000 notes)",
         percentile(viaRelay, 0.5), "ms", "");
  figure("MIDI note received (JACK) to note-on at the synthesizer, window's thread busy, p99",
         percentile(viaRelay, 0.99), "ms", "< 0.2 ms");
  figure("MIDI note received (ALSA sequencer) to note-on at the synthesizer, window's thread busy, p50 (10,000 notes)",
         percentile(direct, 0.5), "ms", "");
  figure("MIDI note received (ALSA sequencer) to note-on at the synthesizer, window's thread busy, p99",
         percentile(direct, 0.99), "ms", "< 0.2 ms");
  return 0;
}
