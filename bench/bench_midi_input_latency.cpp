// A note from a MIDI keyboard, from the moment the MIDI library's thread has
// it to the note-on reaching the synthesizer: the whole program on the real
// toolkit (offscreen), the events handed over as the JACK process callback
// hands them (lock-free ring, relay thread, inbox) and as the sequencer's
// thread does (inbox). Meanwhile the window's thread is kept busy by a
// handler that takes 50 ms: the note must not wait for it.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "bench_program.h"
#include "figure.h"
#include "platform/fluidsynth/synth_device.h"
#include "platform/midiin/midi_inbox.h"
#include "platform/midiin/midi_relay.h"
#include "platform/qt/qt_toolkit.h"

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

class InboxMidiIn : public MidiInService {
 public:
  explicit InboxMidiIn(WindowToolkit& tk) : inbox(tk) {}
  void setListener(Listener listener) override { inbox.setListener(std::move(listener)); }
  void setSounder(Listener sounder) override { inbox.setSounder(std::move(sounder)); }
  MidiInbox inbox;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  auto device = std::make_unique<StampedSynth>();
  StampedSynth* synth = device.get();
  bench::OffscreenProgram program(std::move(device));
  InboxMidiIn midiIn(program.tk);
  MidiRelay relay(midiIn.inbox);
  program.app.midiIn = &midiIn;
  program.start();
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
      realtime ? (void)relay.push(on) : midiIn.inbox.push(on);
      while (synth->noteOns.load(std::memory_order_acquire) == before) std::this_thread::sleep_for(std::chrono::microseconds(20));
      const double ms = std::chrono::duration<double, std::milli>(synth->noteOnAt - received).count();
      (realtime ? viaRelay : direct).push_back(ms);
      const MidiInEvent off{MidiInEvent::Type::NoteOff, note, 0};
      realtime ? (void)relay.push(off) : midiIn.inbox.push(off);
    }
    playing = false;
    program.tk.post([] { QApplication::quit(); });
  });
  QApplication::exec();
  keyboard.join();
  audio.join();

  for (auto* v : {&viaRelay, &direct}) std::sort(v->begin(), v->end());
  const auto at = [](const std::vector<double>& v, double q) { return v[static_cast<std::size_t>(q * (v.size() - 1))]; };
  bench::figure("MIDI note received (JACK) to note-on at the synthesizer, window's thread busy, p50 (10,000 notes)",
                at(viaRelay, 0.5), "ms", "-");
  bench::figure("MIDI note received (JACK) to note-on at the synthesizer, window's thread busy, p99", at(viaRelay, 0.99),
                "ms", "< 0.2 ms");
  bench::figure("MIDI note received (ALSA sequencer) to note-on at the synthesizer, window's thread busy, p50 (10,000 notes)",
                at(direct, 0.5), "ms", "-");
  bench::figure("MIDI note received (ALSA sequencer) to note-on at the synthesizer, window's thread busy, p99",
                at(direct, 0.99), "ms", "< 0.2 ms");
  return 0;
}
