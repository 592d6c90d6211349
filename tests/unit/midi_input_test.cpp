#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "app_fixture.h"
#include "platform/midi_inbox.h"
#include "platform/jack/midi_relay.h"
#include "platform/system_midi_in.h"
#include "support/test_midi_in.h"

namespace vesko::testing {
namespace {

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
  TestMidiIn midiIn;

  struct Outcome {
    std::vector<std::string> sent;
    std::string lit;  // the lit keys at every pause and at the end
    std::string score;
  };

  // Runs a script while recording, with the given transposition. Tokens:
  // "+n" or "+n/v" MIDI note-on (velocity v, 100 if not given), "-n" MIDI
  // note-off; "pn" and "rn" mouse press and release on key n; "tn" a pause
  // of n ms.
  Outcome run(const std::string& script, int transpose) {
    start({}, 2, &midiIn);
    st().transpose = static_cast<std::uint8_t>(transpose);
    tk.click(ctl("录音"));
    Outcome out;
    std::istringstream in(script);
    std::string token;
    while (in >> token) {
      const char what = token[0];
      const int n = std::stoi(token.substr(1));
      const auto slash = token.find('/');
      switch (what) {
        case '+': midiIn.noteOn(n, slash == std::string::npos ? 100 : std::stoi(token.substr(slash + 1))); break;
        case '-': midiIn.noteOff(n); break;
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

// A MIDI keyboard plays as the mouse on the same keys: the same bytes, the
// same keys lit at the same moments, the same score.
TEST_F(MidiInputTest, PlaysAsTheMouseOnTheSameKeys) {
  struct Case {
    const char* what;
    int transpose;
    const char* midi;
    const char* mouse;
  };
  const Case cases[] = {
      {"one note", 0, "+60 t300 -60 t200", "p60 t300 r60 t200"},
      {"velocity 0 ends the note", 0, "+60 t300 +60/0 t200", "p60 t300 r60 t200"},
      {"black key, then the top key", 0, "+61 t200 -61 t100 +96 t400 -96", "p61 t200 r61 t100 p96 t400 r96"},
      // A keyboard's legato: the next note-on releases the held note first.
      {"legato", 0, "+60 t300 +64 t200 -60 t100 -64", "p60 t300 r60 p64 t200 t100 r64"},
      {"note-off of another note", 0, "+60 t100 -62 t200 -60", "p60 t100 t200 r60"},
      {"the same note-on twice", 0, "+60 t100 +60 t200 -60 -60", "p60 t100 t200 r60"},
      {"transposed", 5, "+60 t300 -60 +72 t100 -72", "p60 t300 r60 p72 t100 r72"},
      {"transposed beyond the MIDI range", 87, "+96 t300 -96", "p96 t300 r96"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome midi = run(c.midi, c.transpose);
    const Outcome mouse = run(c.mouse, c.transpose);
    EXPECT_EQ(midi.sent, mouse.sent);
    EXPECT_EQ(midi.lit, mouse.lit);
    EXPECT_EQ(midi.score, mouse.score);
  }
  // The comparison holds something: the first case in plain numbers.
  const Outcome one = run("+60 t300 -60 t200", 0);
  EXPECT_EQ(one.sent, (std::vector<std::string>{"90 3C 7F", "80 3C 00"}));
  EXPECT_EQ(one.lit, "[60 ][][]");
  EXPECT_EQ(one.score, "60@4 8 ");
}

// Notes a key can't show sound and record; anything the recorder cannot
// close (note 0) is left alone.
TEST_F(MidiInputTest, NotesOutsideTheKeyboard) {
  struct Case {
    const char* script;
    std::vector<std::string> sent;
    const char* lit;
    const char* score;
  };
  const Case cases[] = {
      {"+30 t300 -30", {"90 1E 7F", "80 1E 00"}, "[][]", "30@4 8 "},
      {"+127 t100 -127", {"90 7F 7F", "80 7F 00"}, "[][]", "127@8 8 "},
      {"+60 t100 +20 t100 -20", {"90 3C 7F", "80 3C 00", "90 14 7F", "80 14 00"}, "[60 ][][]", "60@8 20@8 8 "},
      {"+0 t100 -0", {}, "[][]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome out = run(c.script, 0);
    EXPECT_EQ(out.sent, c.sent);
    EXPECT_EQ(out.lit, c.lit);
    EXPECT_EQ(out.score, c.score);
  }
}

// A key lit by the computer keyboard or by playback is not the MIDI note's:
// a note without a key leaves it lit.
TEST_F(MidiInputTest, ANoteWithoutAKeyLeavesAnotherLightAlone) {
  start({}, 2, &midiIn);
  tk.keyPress(app->main, 81);  // Q: 60
  midiIn.noteOn(100, 90);
  midiIn.noteOff(100);
  EXPECT_EQ(shownLit(tk, app->main), "60 ");
}

TEST(MidiNoteMessages, OnlyNoteOnAndNoteOffOfAnyChannel) {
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
      {{0xB0, 64, 127}, std::nullopt},  // sustain pedal
      {{0xC0, 5}, std::nullopt},        // program change
      {{0xE0, 0, 64}, std::nullopt},    // pitch bend
      {{0xF8}, std::nullopt},           // clock
      {{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, std::nullopt},
      {{0x90, 60}, std::nullopt},
      {{0x90, 0x80, 0x40}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto e = noteEventOf(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(e.has_value(), c.event.has_value()) << c.bytes.size();
    if (!e) continue;
    EXPECT_EQ(e->type, c.event->type);
    EXPECT_EQ(e->note, c.event->note);
    EXPECT_EQ(e->velocity, c.event->velocity);
  }
}

// Events from another thread reach the listener on the toolkit's thread,
// all of them and in order, also through the realtime relay, while the
// toolkit's thread is busy taking them out.
TEST(MidiInbox, HandsEveryEventOverInOrder) {
  constexpr int kEvents = 20000;
  for (bool throughRelay : {false, true}) {
    SCOPED_TRACE(throughRelay ? "relay" : "inbox");
    HeadlessToolkit tk;
    MidiInbox inbox(tk);
    MidiRelay relay(inbox);
    std::vector<int> got;
    const std::thread::id toolkitThread = std::this_thread::get_id();
    bool offThread = false;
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
    EXPECT_FALSE(offThread);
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
