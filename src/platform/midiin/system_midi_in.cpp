#include "platform/midiin/system_midi_in.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/midiin/midi_inbox.h"
#include "platform/midiin/midi_relay.h"

namespace vesko {

namespace {

// The output ports the keyboard itself opens on the sequencer carry this
// client name (see sequencer_ports.cpp).
constexpr const char* kSequencerClient = "Vesko电子琴";
constexpr const char* kJackClient = "vesko-keyboard";
constexpr auto kScanPeriod = std::chrono::seconds(1);
// JACK merges its sources into one input port, so they count as one source.
constexpr int kJackSource = 1;

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// "Midi Through" hands on what is sent to it: read back, the keyboard's own
// notes would come round again as soon as the settings send there.
bool isLoopback(const std::string& name) { return name.find("Midi Through") != std::string::npos; }

void silentJackMessage(const char*) {}
void silentRtMidiError(RtMidiError::Type, const std::string&, void*) {}

// The sequencer through RtMidi: one input per source, keyed by RtMidi's port
// name, which carries the client and port numbers, so a device plugged in
// again is a new name and a new connection.
class SequencerSources {
 public:
  explicit SequencerSources(MidiInbox& inbox) : inbox_(inbox) {}

  void scan() {
    // RtMidi prints why it cannot open the sequencer before it throws: it is
    // asked only when the sequencer is there and ours to open, and only
    // once if it fails all the same.
    if (failed_ || access("/dev/snd/seq", R_OK | W_OK) != 0) {
      while (!inputs_.empty()) drop(inputs_.begin());
      probe_.reset();
      return;
    }
    try {
      if (!probe_) {
        failed_ = true;
        probe_ = std::make_unique<RtMidiIn>(RtMidi::Api::LINUX_ALSA, kSequencerClient);
        probe_->setErrorCallback(silentRtMidiError);
        failed_ = false;
      }
      std::map<std::string, unsigned> present;
      const unsigned count = probe_->getPortCount();
      // RtMidi leaves out the system client; our own output ports and the
      // loopback are left out here.
      for (unsigned i = 0; i < count; ++i) {
        std::string name = probe_->getPortName(i);
        if (name.empty() || startsWith(name, std::string(kSequencerClient) + ":") || isLoopback(name)) continue;
        present.emplace(std::move(name), i);
      }
      for (auto it = inputs_.begin(); it != inputs_.end();)
        it = present.count(it->first) ? std::next(it) : drop(it);
      for (const auto& [name, index] : present) {
        if (inputs_.count(name)) continue;
        auto input = std::make_unique<Input>(Input{this, nextSource_++, nullptr});
        input->in = std::make_unique<RtMidiIn>(RtMidi::Api::LINUX_ALSA, kSequencerClient);
        input->in->setErrorCallback(silentRtMidiError);
        input->in->setCallback(&SequencerSources::received, input.get());
        input->in->openPort(index, "in");
        if (input->in->isPortOpen()) inputs_.emplace(name, std::move(input));
      }
    } catch (...) {
      // The sequencer went away between the check and the calls.
    }
  }

 private:
  struct Input {
    SequencerSources* sources;
    int source;
    std::unique_ptr<RtMidiIn> in;
  };

  static void received(double, std::vector<unsigned char>* message, void* data) {
    if (!message) return;
    auto* input = static_cast<Input*>(data);
    if (auto e = midiEventOf(message->data(), message->size())) {
      e->source = input->source;
      input->sources->inbox_.push(*e);
    }
  }

  using Inputs = std::map<std::string, std::unique_ptr<Input>>;

  // The port is closed first, so nothing of the source can come after the
  // news that it is gone.
  Inputs::iterator drop(Inputs::iterator it) {
    const int source = it->second->source;
    it = inputs_.erase(it);
    inbox_.push({MidiInEvent::Type::SourceGone, 0, 0, source, 0});
    return it;
  }

  MidiInbox& inbox_;
  bool failed_ = false;
  int nextSource_ = kJackSource + 1;
  std::unique_ptr<RtMidiIn> probe_;
  Inputs inputs_;
};

// JACK through libjack: one client with one input port, to which every MIDI
// output of the server is connected; JACK merges them and drops the
// connections of a port that goes away.
class JackSources {
 public:
  JackSources(MidiRelay& relay, std::function<void()> wake) : relay_(relay), wake_(std::move(wake)) {}
  ~JackSources() { close(); }

  void scan() {
    if (client_ && serverGone_) close();
    if (!client_) open();
    if (!client_) return;
    const std::string own = std::string(jack_get_client_name(client_)) + ":";
    const char* input = jack_port_name(input_);
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    for (const char** p = ports; p && *p; ++p) {
      const std::string name = *p;
      if (startsWith(name, own) || isLoopback(name) || jack_port_connected_to(input_, *p)) continue;
      jack_connect(client_, *p, input);
    }
    jack_free(ports);
  }

 private:
  void open() {
    // Never starts a server, and never touches one that is not there.
    jack_status_t status;
    client_ = jack_client_open(kJackClient, JackNoStartServer, &status);
    if (!client_) return;
    serverGone_ = false;
    input_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!input_) {
      jack_client_close(client_);
      client_ = nullptr;
      return;
    }
    jack_set_process_callback(client_, &JackSources::process, this);
    jack_set_port_registration_callback(client_, &JackSources::portRegistered, this);
    jack_set_port_connect_callback(client_, &JackSources::portConnected, this);
    jack_on_shutdown(client_, &JackSources::shutdown, this);
    if (jack_activate(client_) != 0) close();
  }

  void close() {
    if (!client_) return;
    jack_client_close(client_);
    client_ = nullptr;
    input_ = nullptr;
  }

  static int process(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<JackSources*>(arg);
    void* buffer = jack_port_get_buffer(self->input_, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) != 0) continue;
      if (auto e = midiEventOf(event.buffer, event.size)) {
        e->source = kJackSource;
        self->relay_.push(*e);
      }
    }
    return 0;
  }

  static void portRegistered(jack_port_id_t, int registered, void* arg) {
    if (registered) static_cast<JackSources*>(arg)->wake_();
  }

  // A sender that goes away is disconnected first. Which of the merged
  // sources held which note is not known, so all of them are let go.
  static void portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* arg) {
    auto* self = static_cast<JackSources*>(arg);
    if (connected || !self->client_) return;
    if (jack_port_by_id(self->client_, a) == self->input_ || jack_port_by_id(self->client_, b) == self->input_)
      self->relay_.sourceGone(kJackSource);
  }

  static void shutdown(void* arg) {
    auto* self = static_cast<JackSources*>(arg);
    self->serverGone_ = true;
    self->relay_.sourceGone(kJackSource);
    self->wake_();
  }

  MidiRelay& relay_;
  std::function<void()> wake_;
  jack_client_t* client_ = nullptr;
  jack_port_t* input_ = nullptr;
  std::atomic<bool> serverGone_{false};
};

}  // namespace

struct SystemMidiIn::Impl {
  explicit Impl(WindowToolkit& tk) : inbox(tk), relay(inbox), sequencer(inbox), jack(relay, [this] { wake(); }) {
    // libjack reports a missing server on stderr at every try.
    jack_set_error_function(silentJackMessage);
    jack_set_info_function(silentJackMessage);
    thread = std::thread([this] { run(); });
  }

  ~Impl() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      stop = true;
    }
    cv.notify_all();
    thread.join();
  }

  void wake() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      rescan = true;
    }
    cv.notify_all();
  }

  void run() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop) {
      rescan = false;
      lock.unlock();
      sequencer.scan();
      jack.scan();
      lock.lock();
      cv.wait_for(lock, kScanPeriod, [this] { return stop || rescan; });
    }
  }

  // Destroyed from the bottom up: the sources end their callbacks before
  // what the callbacks use goes away.
  MidiInbox inbox;
  MidiRelay relay;
  std::mutex mutex;
  std::condition_variable cv;
  bool stop = false;
  bool rescan = false;
  SequencerSources sequencer;
  JackSources jack;
  std::thread thread;
};

SystemMidiIn::SystemMidiIn(WindowToolkit& tk) : impl_(std::make_unique<Impl>(tk)) {}

SystemMidiIn::~SystemMidiIn() = default;

void SystemMidiIn::setListener(Listener listener) { impl_->inbox.setListener(std::move(listener)); }

void SystemMidiIn::setSounder(Listener sounder) { impl_->inbox.setSounder(std::move(sounder)); }

}  // namespace vesko
