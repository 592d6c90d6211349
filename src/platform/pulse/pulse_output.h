#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vesko {

// One PulseAudio playback stream (PipeWire's PulseAudio service alike) for
// as long as this object lives. Everything happens on the output's own
// thread: connecting, pulling sound through `render`, and, when the server
// goes away, connecting again every kRetryMs until it is back. Nothing here
// ever waits on the server from the caller's thread; without a server the
// stream simply stays silent.
class PulseOutput {
 public:
  // Fills `frames` frames of each channel (handed over zeroed). Runs on the
  // output thread. Returns true when it left them silent and will go on
  // doing so until wake() is called.
  using Render = std::function<bool(float* left, float* right, int frames)>;
  // Runs on the output thread each time the stream is ready again, before
  // its first render, and when the server asks for sound again after a
  // stall (stopped or frozen while the stream stayed connected, so that
  // sound waited longer than the buffer's time and kStallMarginMs): the
  // place to drop what was played while there was no output, so that it
  // never comes out late.
  using Ready = std::function<void()>;

  struct Options {
    std::string streamName;
    int sampleRate = 48000;
    // Whole key-to-ear buffer asked of the server (stream buffer plus sink).
    int latencyFrames = 256;
    // Ask for real-time scheduling of the output thread (granted to root or
    // within RLIMIT_RTPRIO; refused silently otherwise).
    bool realtime = false;
    // While render() keeps answering with silence, the server is asked to
    // wake the output only once per this many frames (the stream's buffer
    // grows by twice as much meanwhile, the sink's share stays as it was);
    // wake() brings the small buffer back and drops the silence queued.
    // 0: never.
    int idleFrames = 0;
  };

  static constexpr int kRetryMs = 250;
  static constexpr int kStallMarginMs = 150;

  PulseOutput(Options options, Render render, Ready ready);
  ~PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // Something may sound from now on: the idle buffer and the silence queued
  // in it are dropped, so that they do not delay the sound. Cheap unless silence is
  // queued; then it takes the output's lock for a moment (never waiting on
  // the server). Call it after the change that makes render() sound.
  void wake();

  // Whether the stream is playing now.
  bool connected() const { return connected_.load(std::memory_order_relaxed); }
  // Buffer underruns the server reported since start.
  long underruns() const { return underruns_.load(std::memory_order_relaxed); }
  // Times the stream became ready (the first connection counts).
  long connections() const { return connections_.load(std::memory_order_relaxed); }
  // Stalls of a connected server seen since start.
  long stalls() const { return stalls_.load(std::memory_order_relaxed); }
  bool realtimeGranted() const { return realtime_.load(std::memory_order_relaxed); }

  // For measurements only (it waits for the server, up to a second): the
  // buffer the server granted and the sink's own latency, in microseconds;
  // false when not connected.
  bool latency(long& bufferUs, long& sinkUs);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  std::atomic<bool> connected_{false};
  std::atomic<long> underruns_{0};
  std::atomic<long> connections_{0};
  std::atomic<long> stalls_{0};
  std::atomic<bool> realtime_{false};
  // Set by the output thread while the idle buffer may be in use.
  std::atomic<bool> idleHint_{false};
  // Steady-clock nanoseconds of the first wake() since the server last
  // asked for sound; 0: none.
  std::atomic<std::int64_t> wokenAt_{0};
};

}  // namespace vesko
