#include "platform/jack/midi_relay.h"

#include <jack/ringbuffer.h>

#include <pthread.h>
#include <sched.h>

#include <cerrno>

namespace vesko {

namespace {
constexpr std::size_t kRingEvents = 4096;
}

MidiRelay::MidiRelay(MidiInbox& inbox) : inbox_(inbox), ring_(jack_ringbuffer_create(kRingEvents * sizeof(MidiInEvent))) {
  sem_init(&wake_, 0, 0);
  thread_ = std::thread([this] { run(); });
  // Notes are sounded from this thread, so it should not wait behind the
  // window's work for a core. Where realtime scheduling is not allowed it
  // runs as an ordinary thread.
  sched_param param{};
  param.sched_priority = 1;
  pthread_setschedparam(thread_.native_handle(), SCHED_FIFO, &param);
}

MidiRelay::~MidiRelay() {
  stop_ = true;
  sem_post(&wake_);
  thread_.join();
  sem_destroy(&wake_);
  jack_ringbuffer_free(ring_);
}

bool MidiRelay::push(const MidiInEvent& event) {
  if (jack_ringbuffer_write_space(ring_) < sizeof event) return false;
  jack_ringbuffer_write(ring_, reinterpret_cast<const char*>(&event), sizeof event);
  sem_post(&wake_);
  return true;
}

void MidiRelay::sourceGone(int source) {
  goneSource_.store(source);
  sem_post(&wake_);
}

void MidiRelay::run() {
  for (;;) {
    while (sem_wait(&wake_) != 0 && errno == EINTR) {
    }
    MidiInEvent e;
    while (jack_ringbuffer_read_space(ring_) >= sizeof e) {
      jack_ringbuffer_read(ring_, reinterpret_cast<char*>(&e), sizeof e);
      inbox_.push(e);
    }
    const int gone = goneSource_.exchange(-1);
    if (gone >= 0) inbox_.push({MidiInEvent::Type::SourceGone, 0, 0, gone, 0});
    if (stop_) return;
  }
}

}  // namespace vesko
