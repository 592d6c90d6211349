/*
 * Drives MidiOut through three recording devices that share one log, and checks both what each
 * call returns and which bytes reach which device. Most cases are table rows: run turns a script
 * into calls and joins their results, joined flattens the log, and each row compares both strings.
 * Further tests cover the start-up instruments, the General MIDI names, closing on destruction,
 * and a race in which one thread sends while another switches devices.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

#include "platform/headless/recording_midi_device.h"
#include "platform/midi_out_service.h"
#include "test_names.h"

namespace vesko {
namespace {

// Devices A and B open; C refuses, as a port that has gone away.
std::unique_ptr<MidiOut> makeOut(const std::shared_ptr<MidiLog>& log) {
  std::vector<std::unique_ptr<MidiDevice>> devices;
  devices.push_back(std::make_unique<RecordingMidiDevice>("A", log));
  devices.push_back(std::make_unique<RecordingMidiDevice>("B", log));
  // The third argument, false, makes C refuse to open. The "refused open" row relies on this: A is
  // closed first, and then no device stays open.
  devices.push_back(std::make_unique<RecordingMidiDevice>("C", log, false));
  return std::make_unique<MidiOut>(std::move(devices));
}

// Runs a script of calls such as "open 0; inst 4; on 60 15" ("vel" note-on
// at a velocity, "cc" controller, "bend" pitch bend) and gives each
// call's result ("1"/"0" for flags, the number or "<name>" otherwise).
std::string run(MidiOut& out, const std::string& script) {
  std::string results;
  std::stringstream calls(script);
  std::string call;
  while (std::getline(calls, call, ';')) {
    std::stringstream words(call);
    std::string op;
    words >> op;
    int a = 0, b = 0, c = 0;
    // Each number is read only if the one before it was, so hasB and hasC pick the overload. For
    // example, "on 60" calls noteOn(60), while "on 60 15" calls noteOn(60, 15) on channel 15.
    const bool hasA = static_cast<bool>(words >> a);
    const bool hasB = hasA && static_cast<bool>(words >> b);
    const bool hasC = hasB && static_cast<bool>(words >> c);
    std::string r;
    // std::to_string of a bool gives "1" or "0", which is how flag results appear in the expected
    // strings. Names are wrapped in <> so that an empty name still shows as "<>".
    if (op == "open") r = std::to_string(out.openDevice(a));
    else if (op == "close") r = std::to_string(out.closeDevice());
    else if (op == "isopen") r = std::to_string(out.isDeviceOpen());
    else if (op == "count") r = std::to_string(out.deviceCount());
    else if (op == "name") r = "<" + out.deviceName(a) + ">";
    else if (op == "inst") r = std::to_string(hasB ? out.setInstrument(a, b) : out.setInstrument(a));
    else if (op == "get") r = std::to_string(hasA ? out.getInstrument(a) : out.getInstrument());
    else if (op == "on") r = std::to_string(hasB ? out.noteOn(a, b) : out.noteOn(a));
    else if (op == "off") r = std::to_string(hasB ? out.noteOff(a, b) : out.noteOff(a));
    else if (op == "vel") r = std::to_string(hasC ? out.noteOnAt(a, b, c) : out.noteOnAt(a, b));
    else if (op == "cc") r = std::to_string(hasC ? out.controlChange(a, b, c) : out.controlChange(a, b));
    else if (op == "bend") r = std::to_string(hasB ? out.pitchBend(a, b) : out.pitchBend(a));
    else ADD_FAILURE() << "unknown call " << call;
    if (!results.empty()) results += ' ';
    results += r;
  }
  return results;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += (text.empty() ? "" : " | ") + line;
  return text;
}

struct Case {
  const char* what;
  const char* script;
  const char* results;
  const char* events;  // the log, entries separated by " | "
};

// The events show the mapping under test. Instrument n on channel c is sent as program n - 1 with
// status C0 + c, so inst 4 gives "C0 03" and inst 128 15 gives "CF 7F". A note-on without a
// velocity carries 7F and a note-off carries 00. Pitch bend sends the low seven bits of its 14-bit
// value first, so 8192 on channel 2 is "E2 00 40".
const Case kCases[] = {
    {"device list", "count; name 0; name 2; name 3; name -1", "3 <A> <C> <> <>", ""},
    {"notes and instruments reach the open device", "open 0; inst 4; on 60; off 60; get",
     "1 1 1 1 4", "open A | A C0 03 | A 90 3C 7F | A 80 3C 00"},
    {"every channel 0 to 15", "open 1; inst 128 15; on 0 15; off 127 15; get 15", "1 1 1 1 128",
     "open B | B CF 7F | B 9F 00 7F | B 8F 7F 00"},
    {"opening closes the previous device first", "open 0; open 1; isopen", "1 1 1", "open A | close A | open B"},
    {"reopening the open device closes it first", "open 0; open 0", "1 1", "open A | close A | open A"},
    {"out-of-range open changes nothing", "open 0; open 3; open -1; isopen; on 60", "1 0 0 1 1",
     "open A | A 90 3C 7F"},
    {"a refused open leaves no device open", "open 0; open 2; isopen; on 60; inst 5", "1 0 0 1 1",
     "open A | close A | open C refused"},
    {"channels outside 0 to 15", "open 0; on 60 16; off 60 -1; inst 5 16; inst 5 -1; get 16; get -1; get 0",
     "1 0 0 0 0 -1 -1 1", "open A"},
    {"instruments outside 1 to 128 are stored, not sent", "open 0; inst 0; get; inst 129; get; inst -7; get",
     "1 0 0 0 129 0 -7", "open A"},
    {"notes above 127 send nothing", "open 0; on 128; off 128; on 255; on 127", "1 1 1 1 1",
     "open A | A 90 7F 7F"},
    {"opening sends nothing and does not resend instruments", "inst 10; inst 20 3; open 0; get; get 3; close; open 1",
     "1 1 1 10 20 1 1", "open A | close A | open B"},
    {"with no device open nothing is sent", "on 60; off 60; inst 9; get", "1 1 1 9", ""},
    {"a MIDI keyboard's touch, controllers and bend",
     "open 0; vel 60 1; vel 61 127 15; vel 62 0; vel 63 128; cc 64 127; cc 67 0 3; cc 1 128; bend 0; bend 16383; "
     "bend 8192 2; bend 16384; bend -1; vel 60 100 16",
     "1 1 1 0 1 1 1 1 1 1 1 0 0 0",
     "open A | A 90 3C 01 | A 9F 3D 7F | A B0 40 7F | A B3 43 00 | A E0 00 00 | A E0 7F 7F | A E2 00 40"},
    {"closeDevice closes the open device once", "open 0; close; isopen; close; on 60", "1 1 0 1 1",
     "open A | close A"},
};

void PrintTo(const Case& c, std::ostream* os) { testing::printAsName(c.what, os); }

class MidiOutCases : public ::testing::TestWithParam<Case> {};

TEST_P(MidiOutCases, ResultsAndMessages) {
  const Case& c = GetParam();
  auto log = std::make_shared<MidiLog>();
  auto out = makeOut(log);
  // Checking both strings tells a call that returns true and sends nothing, such as "on 128",
  // apart from one that sends.
  EXPECT_EQ(run(*out, c.script), c.results) << c.what;
  EXPECT_EQ(joined(log->events), c.events) << c.what;
}

INSTANTIATE_TEST_SUITE_P(MidiOut, MidiOutCases, ::testing::ValuesIn(kCases));

TEST(MidiOut, InstrumentsStartAtOneOnEveryChannel) {
  auto log = std::make_shared<MidiLog>();
  auto out = makeOut(log);
  for (int channel = 0; channel < 16; ++channel) EXPECT_EQ(out->getInstrument(channel), 1) << channel;
}

// Names are looked up 1-based over 128 entries, so 0 and 129 fall outside and give an empty name.
TEST(MidiOut, InstrumentNamesAreGeneralMidi) {
  auto out = makeOut(std::make_shared<MidiLog>());
  EXPECT_EQ(out->instrumentCount(), 128);
  EXPECT_EQ(out->instrumentName(1), "Acoustic Grand Piano");
  EXPECT_EQ(out->instrumentName(8), "Clavi");
  EXPECT_EQ(out->instrumentName(117), "Taiko Drum");
  EXPECT_EQ(out->instrumentName(128), "Gunshot");
  EXPECT_EQ(out->instrumentName(0), "");
  EXPECT_EQ(out->instrumentName(129), "");
}

// An external synthesizer would go on sounding held notes after the program ends.
TEST(MidiOut, GoingAwayClosesTheOpenDevice) {
  // The log outlives out, so the close that runs when out leaves the inner block can still be
  // checked.
  auto log = std::make_shared<MidiLog>();
  {
    auto out = makeOut(log);
    out->openDevice(1);
    out->noteOn(60);
  }
  EXPECT_EQ(joined(log->events), "open B | B 90 3C 7F | close B");
}

// A device that notices a message sent to it while closed, or a close that
// comes while a message is halfway through.
class CheckingDevice : public MidiDevice {
 public:
  std::string name() const override { return "checking"; }
  bool open() override { return open_ = true; }
  void close() override {
    if (sending_) broken = true;
    open_ = false;
  }
  bool isOpen() const override { return open_; }
  // sending_ stays true across a yield, which widens the window in which a close from the other
  // thread could land mid-send. A send to a closed device is flagged too.
  void send(const unsigned char*, std::size_t) override {
    if (!open_) broken = true;
    sending_ = true;
    std::this_thread::yield();
    sending_ = false;
    ++sent;
  }
  // These are atomic because send and close run on different threads, and the main thread reads
  // the results after join.
  std::atomic<bool> broken = false;
  std::atomic<int> sent = 0;

 private:
  std::atomic<bool> open_ = false, sending_ = false;
};

// The MIDI input's thread sends while the window's thread opens and closes
// the devices: a message never meets a device halfway.
TEST(MidiOut, SendsFromTwoThreadsNeverMeetADeviceHalfway) {
  std::vector<std::unique_ptr<MidiDevice>> devices;
  devices.push_back(std::make_unique<CheckingDevice>());
  devices.push_back(std::make_unique<CheckingDevice>());
  // The raw pointers are taken before the devices move into MidiOut, which then owns them. They
  // stay valid while out lives, which covers the checks after join.
  std::vector<CheckingDevice*> checking = {static_cast<CheckingDevice*>(devices[0].get()),
                                           static_cast<CheckingDevice*>(devices[1].get())};
  MidiOut out(std::move(devices));
  out.openDevice(0);
  std::atomic<bool> done = false;
  std::thread input([&] {
    // Notes 0 to 127 and velocities 1 to 127 keep every call in range. A velocity of 0 would
    // return false and send nothing, so here all 5000 sends must reach some device.
    for (int i = 0; i < 5000; ++i) out.noteOnAt(i % 128, 1 + i % 127);
    done = true;
  });
  // Each openDevice(i % 2) closes one device and opens the other. A send that slipped in between
  // would either meet a closed device, marking it broken, or find no device open and be dropped,
  // leaving the sum below 5000.
  for (int i = 0; !done; ++i) {
    out.openDevice(i % 2);
    std::this_thread::yield();
  }
  input.join();
  EXPECT_FALSE(checking[0]->broken || checking[1]->broken);
  EXPECT_EQ(checking[0]->sent + checking[1]->sent, 5000);
}

}  // namespace
}  // namespace vesko
