#include "platform/system_midi_in.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/alsa/sequencer_sources.h"
#include "platform/jack/jack_sources.h"
#include "platform/jack/midi_relay.h"
#include "platform/midi_inbox.h"

namespace vesko {

namespace {
constexpr auto kScanPeriod = std::chrono::seconds(1);
// JACK merges its sources into one input port, so they count as one source;
// the sequencer's are numbered after it.
constexpr int kJackSource = 1;
}  // namespace

struct SystemMidiIn::Impl {
  explicit Impl(WindowToolkit& tk)
      : inbox(tk), relay(inbox), sequencer(inbox, kJackSource + 1), jack(relay, kJackSource, [this] { wake(); }) {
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
