/*
 * Connects MIDI outputs of a JACK server to one input port of its own client and forwards parsed
 * events to the relay from JACK's process callback. scan() opens the client on demand, reopens it
 * after a server shutdown and connects any output not yet connected. JACK's callbacks flag a
 * shutdown, report a lost source to the relay and call wake so that scan() runs again.
 */
#include "platform/jack/jack_sources.h"

#include <jack/midiport.h>

#include <string>

namespace vesko {

namespace {
constexpr const char* kJackClient = "vesko-keyboard";
// A message handler that discards everything.
void silentJackMessage(const char*) {}
}  // namespace

JackSources::JackSources(MidiRelay& relay, int source, std::function<void()> wake)
    : relay_(relay), source_(source), wake_(std::move(wake)) {
  // libjack reports a missing server on stderr at every try.
  jack_set_error_function(silentJackMessage);
  jack_set_info_function(silentJackMessage);
}

JackSources::~JackSources() { close(); }

void JackSources::scan() {
  // serverGone_ is set on JACK's thread; the dead client is closed here, on the scanning thread,
  // before reopening.
  if (client_ && serverGone_) close();
  if (!client_) open();
  if (!client_) return;
  const std::string own = std::string(jack_get_client_name(client_)) + ":";
  const char* input = jack_port_name(input_);
  const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
  for (const char** p = ports; p && *p; ++p) {
    const std::string name = *p;
    // Skips the client's own ports (those named with its name and a colon), loopback ports and
    // outputs already connected, so repeated scans never connect twice.
    if (name.starts_with(own) || isLoopbackSource(name) || jack_port_connected_to(input_, *p)) continue;
    jack_connect(client_, *p, input);
  }
  jack_free(ports);
}

void JackSources::open() {
  // Never starts a server, and never touches one that is not there.
  jack_status_t status;
  // With JackNoStartServer, opening fails when no server runs; scan() just returns and tries again
  // on its next call.
  client_ = jack_client_open(kJackClient, JackNoStartServer, &status);
  if (!client_) return;
  // Cleared before callbacks are set, so a flag left from a previous server does not close the new
  // client.
  serverGone_ = false;
  input_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (!input_) {
    jack_client_close(client_);
    client_ = nullptr;
    return;
  }
  // The callbacks receive this object as their argument. They are set before activation so that no
  // event or port change is missed. The destructor closes the client, so no callback runs on a
  // destroyed object.
  jack_set_process_callback(client_, &JackSources::process, this);
  jack_set_port_registration_callback(client_, &JackSources::portRegistered, this);
  jack_set_port_connect_callback(client_, &JackSources::portConnected, this);
  jack_on_shutdown(client_, &JackSources::shutdown, this);
  // A failed activation closes the client, so the next scan() starts over.
  if (jack_activate(client_) != 0) close();
}

void JackSources::close() {
  if (!client_) return;
  jack_client_close(client_);
  client_ = nullptr;
  input_ = nullptr;
}

int JackSources::process(jack_nframes_t frames, void* arg) {
  auto* self = static_cast<JackSources*>(arg);
  // Runs on JACK's realtime thread. Events that fail to parse are skipped, and an event the relay
  // cannot take because its ring is full is dropped.
  void* buffer = jack_port_get_buffer(self->input_, frames);
  const jack_nframes_t count = jack_midi_get_event_count(buffer);
  for (jack_nframes_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, buffer, i) != 0) continue;
    if (auto e = midiEventOf(event.buffer, event.size)) {
      e->source = self->source_;
      self->relay_.push(*e);
    }
  }
  return 0;
}

void JackSources::portRegistered(jack_port_id_t, int registered, void* arg) {
  // Only new ports wake the scanner; ports going away are handled through portConnected.
  if (registered) static_cast<JackSources*>(arg)->wake_();
}

// A sender that goes away is disconnected first. Which of the merged
// sources held which note is not known, so all of them are let go.
void JackSources::portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* arg) {
  auto* self = static_cast<JackSources*>(arg);
  // Only disconnections that touch this client's input port count.
  if (connected || !self->client_) return;
  if (jack_port_by_id(self->client_, a) == self->input_ || jack_port_by_id(self->client_, b) == self->input_)
    self->relay_.sourceGone(self->source_);
}

void JackSources::shutdown(void* arg) {
  auto* self = static_cast<JackSources*>(arg);
  // The client is not closed here, on JACK's thread; scan() closes it later.
  self->serverGone_ = true;
  self->relay_.sourceGone(self->source_);
  self->wake_();
}

}  // namespace vesko
