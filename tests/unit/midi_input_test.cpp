#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "app_fixture.h"
#include "platform/jack/midi_relay.h"
#include "platform/midi_inbox.h"
#include "platform/system_midi_in.h"
#include "support/test_midi_in.h"

namespace vesko::testing {
namespace {

// The system's MIDI sources as far as the inbox: raw messages are read as
// the system's are and stamped with the toolkit's clock.
class RawMidiIn : public TestMidiIn {
 public:
  explicit RawMidiIn(HeadlessToolkit& tk) : tk_(tk) {}
  void send(std::vector<unsigned char> bytes, int source = 0) {
    if (auto e = midiEventOf(bytes.data(), bytes.size())) stamped(*e, source);
  }
  void sourceGone(int source) { stamped({MidiInEvent::Type::SourceGone, 0, 0, 0, 0}, source); }

 private:
  void stamped(MidiInEvent e, int source) {
    e.source = source;
    e.atMs = static_cast<double>(tk_.clockNs()) / 1e6;
    deliver(e);
  }
  HeadlessToolkit& tk_;
};

// Every key a user sees lit (the mouse's pressed picture counts), by note.
std::string shownLit(HeadlessToolkit& tk, Win main) {
  std::string lit;
  for (int n = 36; n <= 96; ++n) {
    const std::string picture = tk.shownPicture(tk.findByTag(main, n));
    if (picture.ends_with("_lit")) lit += std::to_string(n) + " ";
  }
  return lit;
}

class MidiInputTest : public ProgramTest {
 protected:
  RawMidiIn midiIn{tk};

  struct Outcome {
    std::vector<std::string> sent;
    std::string lit;  // the lit keys at every pause and at the end
    std::string score;
  };

  // Runs a script while recording, with the given transposition. Tokens:
  // "+n/v" note-on of note n at velocity v (100 if not given), "-n"
  // note-off, "cn/v" controller n to v, "bv" pitch bend to v, "Pn" program
  // change, "/n" note-on from a second source (source 1), "xs" source s
  // is gone; "Tn" the transposition set to n; "q" and "Q" the computer key
  // Q (note 60) pressed and released; "pn" and "rn" mouse press and release
  // on key n; "tn" a pause of n ms.
  Outcome run(const std::string& script, int transpose = 0) {
    start({}, 2, &midiIn);
    st().transpose = static_cast<std::uint8_t>(transpose);
    tk.click(ctl("录音"));
    Outcome out;
    std::istringstream in(script);
    std::string token;
    while (in >> token) {
      const char what = token[0];
      const int n = token.size() > 1 ? std::stoi(token.substr(1)) : 0;
      const auto slash = token.find('/', 1);
      const int v = slash == std::string::npos ? 100 : std::stoi(token.substr(slash + 1));
      const auto byte = [](int x) { return static_cast<unsigned char>(x); };
      switch (what) {
        case '+': midiIn.send({0x90, byte(n), byte(v)}); break;
        case '-': midiIn.send({0x80, byte(n), 64}); break;
        case 'c': midiIn.send({0xB0, byte(n), byte(v)}); break;
        case 'b': midiIn.send({0xE0, byte(n & 0x7F), byte(n >> 7)}); break;
        case 'P': midiIn.send({0xC0, byte(n)}); break;
        case '/': midiIn.send({0x90, byte(n), 100}, 1); break;
        case 'x': midiIn.sourceGone(n); break;
        case 'T': st().transpose = static_cast<std::uint8_t>(n); break;
        case 'q': tk.keyPress(app->main, 81); break;
        case 'Q': tk.keyRelease(app->main, 81); break;
        case 'p': tk.mousePress(key(n), 5, 100); break;
        case 'r': tk.mouseRelease(key(n), 5, 100); break;
        case 't':
          out.lit += "[" + shownLit(tk, app->main) + "]";
          tk.advance(n);
          break;
      }
    }
    out.lit += "[" + shownLit(tk, app->main) + "]";
    out.sent = sent();
    tk.click(ctl("录音"));
    out.score = st().scoreText;
    return out;
  }
};

// A MIDI keyboard plays like one: every held note sounds at its velocity
// until its own note-off and lights its key meanwhile; the pedals, the
// wheel and the bend go to the synthesizer as they came; the recording
// takes one voice, the top of each chord.
TEST_F(MidiInputTest, ScriptsGiveTheBytesTheLightsAndTheScore) {
  struct Case {
    const char* what;
    const char* script;
    std::vector<std::string> sent;
    const char* lit;
    const char* score;
    int transpose = 0;
  };
  const Case cases[] = {
      {"one note", "+60 t300 -60 t200", {"90 3C 64", "80 3C 00"}, "[60 ][][]", "60@4 8 "},
      {"a chord let go in another order",
       "+60 +67 +64 t300 -64 -60 t100 -67 t200",
       {"90 3C 64", "90 43 64", "90 40 64", "80 40 00", "80 3C 00", "80 43 00"},
       "[60 64 67 ][67 ][][]",
       "67@2 8 "},
      {"a chord spread over 30 ms, then a later note",
       "+60 t20 +64 t10 +62 t30 +55 t300 -55 -62 -64 -60",
       {"90 3C 64", "90 40 64", "90 3E 64", "90 37 64", "80 37 00", "80 3E 00", "80 40 00", "80 3C 00"},
       "[60 ][60 64 ][60 62 64 ][55 60 62 64 ][]",
       "64@8 55@4 8 "},
      {"legato", "+60 t300 +64 t200 -60 t100 -64 t200", {"90 3C 64", "90 40 64", "80 3C 00", "80 40 00"},
       "[60 ][60 64 ][64 ][][]", "60@4 64@4 8 "},
      {"velocities 1, 64 and 127", "+60/1 t100 -60 +62/64 t100 -62 +64/127 t100 -64",
       {"90 3C 01", "80 3C 00", "90 3E 40", "80 3E 00", "90 40 7F", "80 40 00"}, "[60 ][62 ][64 ][]",
       "60@8 62@8 64@8 8 "},
      {"the sustain pedal around note-offs", "c64/127 +60 t100 -60 t100 c64/0 +62 t100 -62",
       {"B0 40 7F", "90 3C 64", "80 3C 00", "B0 40 00", "90 3E 64", "80 3E 00"}, "[60 ][][62 ][]",
       "60@8 62@8 8 "},
      {"soft pedal, wheel and bend pass; other controllers and programs do not",
       "c67/127 c1/90 b0 b16383 b8192 c7/20 c10/0 P5 c67/0",
       {"B0 43 7F", "B0 01 5A", "E0 00 00", "E0 7F 7F", "E0 00 40", "B0 43 00"}, "[]", ""},
      {"a computer key pressed and let go over a held MIDI note", "+60 t100 q t100 Q t100 -60",
       {"90 3C 64", "90 3C 7F", "80 3C 00"}, "[60 ][60 ][60 ][]", "60@8 60@4 8 "},
      {"a computer key over a MIDI chord", "+64 +67 t100 q t100 Q t100 -64 -67",
       {"90 40 64", "90 43 64", "90 3C 7F", "80 3C 00", "80 40 00", "80 43 00"},
       "[64 67 ][60 64 67 ][64 67 ][]", "67@8 60@4 "},
      // The mouse-press step closes nothing, as after a held computer key.
      {"a mouse click over a held MIDI note", "+64 t100 p60 t100 r60 t100 -64",
       {"90 40 64", "90 3C 7F", "80 3C 00", "80 40 00"}, "[64 ][60 64 ][64 ][]", "64@60@8 8 "},
      {"a source gone lets go of its notes and pedal", "+60 +64 c64/127 b10000 t100 x t100",
       {"90 3C 64", "90 40 64", "B0 40 7F", "E0 10 4E", "80 3C 00", "80 40 00", "E0 00 40", "B0 40 00"},
       "[60 64 ][][]", "64@8 8 "},
      {"another source's note-off ends nothing", "+60 /60 t100 -60 t100 x1 t100",
       {"90 3C 64", "90 3C 64", "80 3C 00"}, "[60 ][60 ][][]", "60@4 8 "},
      {"the same note struck twice, the transposition changed between", "+60 t100 T7 +60 t100 -60",
       {"90 3C 64", "80 3C 00", "90 43 64", "80 43 00"}, "[60 ][60 ][]", "60@8 60@8 8 "},
      {"note-off of a note not held", "+60 t100 -62 t200 -60", {"90 3C 64", "80 3C 00"}, "[60 ][60 ][]",
       "60@4 8 "},
      {"notes without a key sound and record", "+30 t300 -30 +127 t100 -127",
       {"90 1E 64", "80 1E 00", "90 7F 64", "80 7F 00"}, "[][][]", "30@4 127@8 8 "},
      {"note 0 is left alone", "+0 t100 -0", {}, "[][]", ""},
      {"transposed", "+60 t300 -60", {"90 41 64", "80 41 00"}, "[60 ][]", "60@4 8 ", 5},
      {"transposed beyond the MIDI range", "+96 t300 -96", {}, "[96 ][]", "96@4 8 ", 87},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = run(c.script, c.transpose);
    EXPECT_EQ(out.sent, c.sent);
    EXPECT_EQ(out.lit, c.lit);
    EXPECT_EQ(out.score, c.score);
  }
}

// After the media player took the device, the first MIDI note brings the
// keyboard's device back and sounds every note still held.
TEST_F(MidiInputTest, ANoteBringsTheDeviceBack) {
  start({}, 2, &midiIn);
  midiIn.send({0x90, 60, 90});
  app->midi.closeDevice();
  log->clear();
  midiIn.send({0x90, 64, 70});
  EXPECT_EQ(log->events, (std::vector<std::string>{"open dev0", "dev0 C0 03", "dev0 90 3C 5A", "dev0 90 40 46"}));
}

// A key lit by the computer keyboard or by playback is not the MIDI note's:
// a note without a key leaves it lit.
TEST_F(MidiInputTest, ANoteWithoutAKeyLeavesAnotherLightAlone) {
  start({}, 2, &midiIn);
  tk.keyPress(app->main, 81);  // Q: 60
  midiIn.send({0x90, 100, 90});
  midiIn.send({0x80, 100, 0});
  EXPECT_EQ(shownLit(tk, app->main), "60 ");
}

TEST(MidiMessages, NotesPedalsWheelAndBendOfAnyChannel) {
  struct Case {
    std::vector<unsigned char> bytes;
    std::optional<MidiInEvent> event;
  };
  using T = MidiInEvent::Type;
  const Case cases[] = {
      {{0x90, 60, 100}, MidiInEvent{T::NoteOn, 60, 100}},
      {{0x9F, 61, 1}, MidiInEvent{T::NoteOn, 61, 1}},
      {{0x90, 60, 0}, MidiInEvent{T::NoteOn, 60, 0}},
      {{0x85, 62, 64}, MidiInEvent{T::NoteOff, 62, 64}},
      {{0xB0, 64, 127}, MidiInEvent{T::Controller, 64, 127}},  // sustain pedal
      {{0xB3, 67, 0}, MidiInEvent{T::Controller, 67, 0}},      // soft pedal
      {{0xB0, 1, 33}, MidiInEvent{T::Controller, 1, 33}},      // modulation wheel
      {{0xB0, 7, 100}, std::nullopt},                          // volume
      {{0xB0, 123, 0}, std::nullopt},                          // all notes off
      {{0xE0, 0, 64}, MidiInEvent{T::PitchBend, 0, 8192}},
      {{0xE1, 0x7F, 0x7F}, MidiInEvent{T::PitchBend, 0, 16383}},
      {{0xC0, 5}, std::nullopt},  // program change
      {{0xF8}, std::nullopt},           // clock
      {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, std::nullopt},
      {{0x90, 60}, std::nullopt},
      {{0x90, 0x80, 0x40}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto e = midiEventOf(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(e.has_value(), c.event.has_value()) << c.bytes.size();
    if (!e) continue;
    EXPECT_EQ(e->type, c.event->type);
    EXPECT_EQ(e->note, c.event->note);
    EXPECT_EQ(e->velocity, c.event->velocity);
  }
}

// Events from another thread reach the sounder on that thread at once and
// the listener on the toolkit's thread, all of them and in the same order,
// also through the realtime relay, while the toolkit's thread is busy
// taking them out.
TEST(MidiInbox, HandsEveryEventOverInOrder) {
  constexpr int kEvents = 20000;
  for (bool throughRelay : {false, true}) {
    SCOPED_TRACE(throughRelay ? "relay" : "inbox");
    HeadlessToolkit tk;
    MidiInbox inbox(tk);
    MidiRelay relay(inbox);
    std::vector<int> got, heard;
    const std::thread::id toolkitThread = std::this_thread::get_id();
    bool offThread = false;
    std::atomic<bool> soundedOnToolkitThread = false;
    inbox.setSounder([&](const MidiInEvent& e) {
      heard.push_back(e.note * 128 + e.velocity);
      soundedOnToolkitThread = soundedOnToolkitThread || std::this_thread::get_id() == toolkitThread;
    });
    inbox.setListener([&](const MidiInEvent& e) {
      got.push_back(e.note * 128 + e.velocity);
      offThread |= std::this_thread::get_id() != toolkitThread;
    });
    // A lost event must fail the case, not leave it waiting for ever.
    std::atomic<bool> givenUp{false};
    std::thread producer([&] {
      for (int i = 0; i < kEvents && !givenUp; ++i) {
        const MidiInEvent e{MidiInEvent::Type::NoteOn, (i / 128) % 128, i % 128};
        if (throughRelay) {
          while (!relay.push(e) && !givenUp) std::this_thread::yield();  // a full ring: the test waits, JACK would drop
        } else {
          inbox.push(e);
        }
      }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (got.size() < static_cast<std::size_t>(kEvents) && std::chrono::steady_clock::now() < deadline) {
      if (tk.runPosted() == 0) std::this_thread::yield();
    }
    givenUp = true;
    producer.join();
    tk.runPosted();
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(got[i], i % 16384) << i;
    EXPECT_EQ(heard, got);
    EXPECT_FALSE(offThread);
    EXPECT_FALSE(soundedOnToolkitThread);
  }
}

// Without a sequencer or a JACK server (as on a machine with neither),
// nothing is connected and nothing arrives; the service starts and stops.
TEST(SystemMidiIn, StartsAndStopsWithNothingToConnect) {
  HeadlessToolkit tk;
  setenv("JACK_DEFAULT_SERVER", "vesko-no-such-server", 1);
  {
    SystemMidiIn in(tk);
    in.setListener([](const MidiInEvent&) { FAIL() << "an event from nowhere"; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(tk.runPosted(), 0);
  unsetenv("JACK_DEFAULT_SERVER");
}

}  // namespace
}  // namespace vesko::testing
