#pragma once
#include <jack/jack.h>

#include <atomic>
#include <functional>

#include "platform/jack/midi_relay.h"

namespace vesko {

// JACK through libjack: one client with one input port, to which every MIDI
// output of the server is connected; JACK merges them and drops the
// connections of a port that goes away. `wake` is called from JACK's threads
// when a port appears or the server goes, so that scan() runs soon. The
// merged sources count as one, numbered `source`.
class JackSources {
 public:
  JackSources(MidiRelay& relay, int source, std::function<void()> wake);
  ~JackSources();

  // Opens the client when a server runs and connects every new MIDI output.
  void scan();

 private:
  void open();
  void close();
  static int process(jack_nframes_t frames, void* arg);
  static void portRegistered(jack_port_id_t, int registered, void* arg);
  static void portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* arg);
  static void shutdown(void* arg);

  MidiRelay& relay_;
  const int source_;
  std::function<void()> wake_;
  jack_client_t* client_ = nullptr;
  jack_port_t* input_ = nullptr;
  std::atomic<bool> serverGone_{false};
};

}  // namespace vesko
