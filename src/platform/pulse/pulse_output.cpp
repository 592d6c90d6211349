#include "platform/pulse/pulse_output.h"

#include <pthread.h>
#include <pulse/pulseaudio.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace vesko {

namespace {

constexpr int kChunkFrames = 1024;

// One line for the whole program, however many outputs lose their server
// and however often: the user learns there is no sound and why, once.
std::atomic<bool> toldNoServer{false};

void tellNoServerOnce() {
  if (!toldNoServer.exchange(true))
    std::fprintf(stderr, "没有可用的声音服务器（PulseAudio/PipeWire），暂时无声；服务器出现后自动恢复。\n");
}

}  // namespace

struct PulseOutput::Impl {
  PulseOutput* owner = nullptr;
  Options options;
  Render render;
  Ready ready;

  pa_threaded_mainloop* loop = nullptr;
  pa_mainloop_api* api = nullptr;
  pa_context* context = nullptr;
  pa_stream* stream = nullptr;
  pa_time_event* retry = nullptr;
  bool stopping = false;
  bool triedRealtime = false;
  // Output thread: the last render was silent; the stream runs on the idle
  // buffer (idleFrames) rather than the small one.
  bool lastQuiet = false;
  bool idleBuffer = false;
  // What the server made of playingBuffer() for the current stream.
  pa_buffer_attr granted{};
  // When the server last asked for sound on the current stream (none yet),
  // and whether sound was written then.
  std::optional<std::chrono::steady_clock::time_point> lastRequest;
  bool lastSounded = false;
  long requests = 0;
  std::vector<float> left = std::vector<float>(kChunkFrames);
  std::vector<float> right = std::vector<float>(kChunkFrames);

  // Everything below runs on the mainloop's thread (or under its lock).

  void tryRealtime() {
    if (triedRealtime || !options.realtime) return;
    triedRealtime = true;
    sched_param param{};
    param.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 9);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
      owner->realtime_.store(true, std::memory_order_relaxed);
  }

  void connect() {
    tryRealtime();
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Vesko电子琴");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "vesko-keyboard");
    context = pa_context_new_with_proplist(api, "Vesko电子琴", props);
    pa_proplist_free(props);
    if (!context) return scheduleRetry();
    pa_context_set_state_callback(context, &Impl::contextState, this);
    // No autospawn: starting a server is the session's business, and the
    // retry below notices one that appears.
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) lost();
  }

  void openStream() {
    pa_sample_spec format{PA_SAMPLE_FLOAT32NE, static_cast<uint32_t>(options.sampleRate), 2};
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "music");
    stream = pa_stream_new_with_proplist(context, options.streamName.c_str(), &format, nullptr, props);
    pa_proplist_free(props);
    if (!stream) return lost();
    pa_stream_set_state_callback(stream, &Impl::streamState, this);
    pa_stream_set_write_callback(stream, &Impl::write, this);
    pa_stream_set_underflow_callback(stream, &Impl::underflow, this);
    const pa_buffer_attr attr = playingBuffer();
    // ADJUST_LATENCY: tlength is the whole latency, stream buffer and sink
    // together, rather than the stream's buffer on top of the sink's default.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_UNMUTED);
    if (pa_stream_connect_playback(stream, nullptr, &attr, flags, nullptr, nullptr) < 0) lost();
  }

  static constexpr uint32_t kFrameBytes = 2 * sizeof(float);

  pa_buffer_attr playingBuffer() const {
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(options.latencyFrames) * kFrameBytes;
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    return attr;
  }

  // The server asks for more sound each time minreq has been played, however
  // far ahead the stream is, so at the small buffer it wakes this thread
  // every couple of milliseconds. While idle the stream asks to be woken
  // every idleFrames instead. The server gives the sink half of what tlength
  // leaves beyond twice minreq, so tlength grows by exactly twice the added
  // minreq and the sink keeps the share it was granted: a sink that held
  // more while idle would hold the next note back by as much (tens of
  // milliseconds on the null sink), whereas the stream's own queue is simply
  // dropped by wake().
  pa_buffer_attr idleBufferAttr() const {
    pa_buffer_attr attr = granted;
    attr.minreq = static_cast<uint32_t>(options.idleFrames) * kFrameBytes;
    const uint32_t sinkShare = granted.tlength > 2 * granted.minreq ? granted.tlength - 2 * granted.minreq : 0;
    attr.tlength = sinkShare + 2 * attr.minreq;
    return attr;
  }

  void setBuffer(const pa_buffer_attr& attr) {
    if (pa_operation* op = pa_stream_set_buffer_attr(stream, &attr, nullptr, nullptr)) pa_operation_unref(op);
  }

  // The server went away, refused us, or was never there: let go of
  // everything and try again shortly.
  void lost() {
    owner->connected_.store(false, std::memory_order_relaxed);
    dropConnection();
    pa_threaded_mainloop_signal(loop, 0);  // a latency() waiting on the stream gives up
    if (!stopping) {
      tellNoServerOnce();
      scheduleRetry();
    }
  }

  void dropConnection() {
    if (stream) {
      pa_stream_set_state_callback(stream, nullptr, nullptr);
      pa_stream_set_write_callback(stream, nullptr, nullptr);
      pa_stream_set_underflow_callback(stream, nullptr, nullptr);
      if (pa_stream_get_state(stream) == PA_STREAM_READY) pa_stream_disconnect(stream);
      pa_stream_unref(stream);
      stream = nullptr;
    }
    if (context) {
      pa_context_set_state_callback(context, nullptr, nullptr);
      pa_context_disconnect(context);
      pa_context_unref(context);
      context = nullptr;
    }
  }

  void scheduleRetry() {
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), static_cast<pa_usec_t>(kRetryMs) * 1000);
    if (retry)
      api->time_restart(retry, &when);
    else
      retry = api->time_new(api, &when, &Impl::retryDue, this);
  }

  static void retryDue(pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
    auto* self = static_cast<Impl*>(data);
    if (!self->stopping && !self->context) self->connect();
  }

  static void contextState(pa_context* c, void* data) {
    auto* self = static_cast<Impl*>(data);
    switch (pa_context_get_state(c)) {
      case PA_CONTEXT_READY: self->openStream(); break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED: self->lost(); break;
      default: break;
    }
  }

  static void streamState(pa_stream* s, void* data) {
    auto* self = static_cast<Impl*>(data);
    switch (pa_stream_get_state(s)) {
      case PA_STREAM_READY:
        self->lastRequest.reset();
        self->lastSounded = false;
        self->requests = 0;
        self->owner->wokenAt_.store(0);
        self->lastQuiet = false;
        self->idleBuffer = false;
        if (const pa_buffer_attr* a = pa_stream_get_buffer_attr(s)) self->granted = *a;
        if (self->ready) self->ready();
        self->owner->connections_.fetch_add(1, std::memory_order_relaxed);
        self->owner->connected_.store(true, std::memory_order_relaxed);
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED: self->lost(); break;
      default: break;
    }
  }

  static void underflow(pa_stream*, void* data) {
    static_cast<Impl*>(data)->owner->underruns_.fetch_add(1, std::memory_order_relaxed);
  }

  // Sound asked for this long before the server takes it is late: the
  // whole buffer's time and a margin.
  std::chrono::nanoseconds stallAfter() const {
    return std::chrono::milliseconds(1000LL * options.latencyFrames / options.sampleRate + kStallMarginMs);
  }

  // A server that was stopped rather than gone keeps the stream, and the
  // notes played meanwhile would all start together when it goes on: they
  // are dropped as after an outage. While sound plays the server asks every
  // few milliseconds, so a longer pause between two requests is a stall;
  // while idle it may ask only every few seconds, and then the stall shows
  // as sound asked for by wake() that waited too long.
  void noteRequest() {
    const auto now = std::chrono::steady_clock::now();
    const std::int64_t woken = owner->wokenAt_.exchange(0);
    // A sink that had nothing to play may still be in a long sleep when the
    // stream first fills its buffer (PulseAudio's null sink sleeps 2 s), so
    // the wait for the second request is not held against the server.
    const bool settled = ++requests > 2;
    const bool late =
        settled &&
        ((lastSounded && now - *lastRequest > stallAfter()) ||
         (woken != 0 && now - std::chrono::steady_clock::time_point(std::chrono::nanoseconds(woken)) > stallAfter()));
    lastRequest = now;
    if (!late) return;
    owner->stalls_.fetch_add(1, std::memory_order_relaxed);
    if (ready) ready();
  }

  static void write(pa_stream* s, size_t nbytes, void* data) {
    auto* self = static_cast<Impl*>(data);
    PulseOutput* owner = self->owner;
    self->noteRequest();
    // Armed only after a silent render, and before rendering again: a wake()
    // that comes after render() looked and found nothing to play then sees
    // the hint and brings the small buffer back.
    const bool armed = self->lastQuiet && self->options.idleFrames > 0;
    if (armed) owner->idleHint_.store(true);
    bool quiet = true;
    constexpr size_t frameBytes = kFrameBytes;
    while (nbytes >= frameBytes) {
      void* buffer = nullptr;
      size_t size = nbytes;
      if (pa_stream_begin_write(s, &buffer, &size) < 0 || !buffer) return;
      const int frames = static_cast<int>(std::min(size, nbytes) / frameBytes);
      if (frames == 0) {
        pa_stream_cancel_write(s);
        return;
      }
      auto* out = static_cast<float*>(buffer);
      for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, kChunkFrames);
        float* l = self->left.data();
        float* r = self->right.data();
        std::fill(l, l + n, 0.0f);
        std::fill(r, r + n, 0.0f);
        quiet = self->render(l, r, n) && quiet;
        for (int i = 0; i < n; ++i) {
          out[2 * (done + i)] = l[i];
          out[2 * (done + i) + 1] = r[i];
        }
        done += n;
      }
      if (pa_stream_write(s, buffer, frames * frameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
      nbytes -= frames * frameBytes;
    }
    if (quiet && armed && !self->idleBuffer) {
      self->setBuffer(self->idleBufferAttr());
      self->idleBuffer = true;
    }
    if (!quiet) owner->idleHint_.store(false);
    self->lastQuiet = quiet;
    self->lastSounded = !quiet;
  }

  static void operationDone(pa_stream*, int, void* data) {
    pa_threaded_mainloop_signal(static_cast<Impl*>(data)->loop, 0);
  }
};

PulseOutput::PulseOutput(Options options, Render render, Ready ready) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.owner = this;
  d.options = std::move(options);
  d.render = std::move(render);
  d.ready = std::move(ready);
  d.loop = pa_threaded_mainloop_new();
  if (!d.loop) return;
  d.api = pa_threaded_mainloop_get_api(d.loop);
  pa_threaded_mainloop_set_name(d.loop, "vesko-sound");
  // The first connection is made on the output's thread like every later
  // one, so that even a slow server never holds up the caller.
  timeval now;
  pa_gettimeofday(&now);
  d.retry = d.api->time_new(d.api, &now, &Impl::retryDue, &d);
  if (pa_threaded_mainloop_start(d.loop) < 0) {
    pa_threaded_mainloop_free(d.loop);
    d.loop = nullptr;
  }
}

PulseOutput::~PulseOutput() {
  Impl& d = *impl_;
  if (!d.loop) return;
  pa_threaded_mainloop_lock(d.loop);
  d.stopping = true;
  d.dropConnection();
  if (d.retry) {
    d.api->time_free(d.retry);
    d.retry = nullptr;
  }
  pa_threaded_mainloop_unlock(d.loop);
  pa_threaded_mainloop_stop(d.loop);
  pa_threaded_mainloop_free(d.loop);
}

void PulseOutput::wake() {
  Impl& d = *impl_;
  // The first wake since the server last asked for sound: how long that
  // sound waits tells a stalled server.
  std::int64_t none = 0;
  wokenAt_.compare_exchange_strong(none, std::chrono::steady_clock::now().time_since_epoch().count());
  if (!d.loop || !idleHint_.load()) return;
  pa_threaded_mainloop_lock(d.loop);
  idleHint_.store(false);
  if (d.idleBuffer && d.stream && pa_stream_get_state(d.stream) == PA_STREAM_READY) {
    // Asynchronous, and handled by the server in this order: the small
    // buffer first, so that the flush that follows drops the silence queued
    // at the idle size and the server asks at once for just the small
    // buffer's worth, which the output thread renders after this lock is let
    // go.
    d.setBuffer(d.playingBuffer());
    if (pa_operation* op = pa_stream_flush(d.stream, nullptr, nullptr)) pa_operation_unref(op);
  }
  d.idleBuffer = false;
  d.lastQuiet = false;
  pa_threaded_mainloop_unlock(d.loop);
}

bool PulseOutput::latency(long& bufferUs, long& sinkUs) {
  Impl& d = *impl_;
  if (!d.loop) return false;
  pa_threaded_mainloop_lock(d.loop);
  bool ok = false;
  if (d.stream && pa_stream_get_state(d.stream) == PA_STREAM_READY) {
    if (pa_operation* op = pa_stream_update_timing_info(d.stream, &Impl::operationDone, &d)) {
      while (d.stream && pa_operation_get_state(op) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(d.loop);
      pa_operation_unref(op);
    }
    const pa_timing_info* t = d.stream ? pa_stream_get_timing_info(d.stream) : nullptr;
    pa_usec_t total = 0;
    int negative = 0;
    if (t && pa_stream_get_latency(d.stream, &total, &negative) == 0) {
      sinkUs = static_cast<long>(t->sink_usec);
      bufferUs = negative ? 0 : static_cast<long>(total) - sinkUs;
      ok = true;
    }
  }
  pa_threaded_mainloop_unlock(d.loop);
  return ok;
}

}  // namespace vesko
