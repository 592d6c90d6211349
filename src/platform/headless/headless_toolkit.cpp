/*
 * An in-memory window toolkit for tests. Dialogs and message boxes are recorded instead of shown,
 * and each takes the next answer the test queued. Simulated user input is refused when the target
 * is hidden, disabled, gone or behind a modal window; otherwise it is delivered as events. A
 * manual nanosecond clock, moved only by advance(), fires timers in due order. Functions posted
 * from other threads wait in a mutex-guarded queue until runPosted() runs them on the caller's
 * thread.
 */
#include "platform/headless/headless_toolkit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vesko {

Win HeadlessToolkit::loadWindow(const WindowDef& def, bool modal) {
  const Win w = createWindowModel(def, modal);
  Event e;
  e.kind = EventKind::Created;
  e.window = w;
  deliver(e);
  // A modal window would block here until closed; the test goes on instead
  // and the window keeps the others from taking input while it exists.
  return w;
}

void HeadlessToolkit::destroyWindow(Win w) {
  WindowToolkit::destroyWindow(w);
  // Clearing the focus keeps focusedWindow() from reporting a window that no longer exists.
  if (focused_ == w) focused_ = kNoWindow;
}

// Only the picture is kept; the size and transparent colour are ignored. windowShape() reads the
// picture back and gives an empty string for an unknown window.
void HeadlessToolkit::shapeWindow(Win w, const std::string& picture, int, int, Rgb) {
  if (WindowState* win = findWindow(w)) win->shapePicture = picture;
}

std::string HeadlessToolkit::windowShape(Win w) const {
  const WindowState* win = findWindow(w);
  return win ? win->shapePicture : std::string();
}

int HeadlessToolkit::messageBox(const std::string& text, int flags) {
  // Only the boxes that ask take an answer from the test; the others have a
  // single button.
  int answer = kMbOk;
  // Only these two flags consume a queued answer, so an answer queued before a single-button box
  // waits for the next box that asks. With the queue empty the answer is kMbOk.
  if ((flags == kMbOkCancel || flags == kMbSaveQuestion) && !messageAnswers_.empty()) {
    answer = messageAnswers_.front();
    messageAnswers_.pop_front();
  }
  // The caption recorded is always the same fixed string, whatever the flags.
  messageBoxes_.push_back({text, flags, "信息：", answer});
  return answer;
}

bool HeadlessToolkit::showFileDialog(Ctl dialog, FileDialogMode mode, const std::vector<FileFilter>& filters) {
  std::optional<std::string> answer;
  std::string filter;
  // answerFileDialog pushes to both queues together, so popping both keeps each name paired with
  // its filter. An empty queue counts as a cancelled dialog.
  if (!fileAnswers_.empty()) {
    answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    filter = filterAnswers_.front();
    filterAnswers_.pop_front();
  }
  // The dialog is recorded even when cancelled, with confirmed false.
  fileDialogs_.push_back({mode, filters, answer.has_value()});
  if (!answer) return false;
  setFileName(dialog, *answer);
  setFileFilter(dialog, filter);
  return true;
}

bool HeadlessToolkit::waitWithProgress(const std::string&, const std::string& text, int showAfterMs,
                                       const std::function<std::optional<double>()>& progress) {
  const double start = nowMs();
  bool shown = false;
  // The cancel check comes before the show check, so a cancelled wait records its text exactly
  // once. If progress() ends at once, nothing is recorded and a pending cancel stays for the next
  // wait. With showAfterMs 3, polls at 0, 1 and 2 ms elapsed show nothing and the poll at 3 ms
  // records the dialog.
  while (progress()) {
    if (progressCancels_ > 0) {
      --progressCancels_;
      progressDialogs_.push_back(text);
      return false;
    }
    if (!shown && nowMs() - start >= showAfterMs) {
      shown = true;
      progressDialogs_.push_back(text);
    }
    advance(1);
  }
  return true;
}

void HeadlessToolkit::raise(Ctl c) {
  if (!isCreated(c)) return;
  // Removing before appending keeps each control in the list once, at the position of its latest
  // raise.
  raised_.erase(std::remove(raised_.begin(), raised_.end(), c), raised_.end());
  raised_.push_back(c);
}

std::vector<Ctl> HeadlessToolkit::stackingOf(Ctl parent, Win w) const {
  std::vector<Ctl> order;
  for (Ctl c : controlsOf(w))
    if (isCreated(c) && parentOf(c) == parent) order.push_back(c);
  // Replaying raised_ in order moves each raised sibling to the end, so the last one raised ends
  // on top. Unraised siblings keep the order of controlsOf().
  for (Ctl r : raised_) {
    auto it = std::find(order.begin(), order.end(), r);
    if (it == order.end()) continue;
    order.erase(it);
    order.push_back(r);
  }
  return order;
}

int HeadlessToolkit::absoluteLeft(Ctl c) const {
  int x = 0;
  // Sums the left offsets up the parent chain. A control at 5 inside a parent at 30 gives 35.
  for (Ctl p = c; p != kNoControl; p = parentOf(p)) x += left(p);
  return x;
}

int HeadlessToolkit::absoluteTop(Ctl c) const {
  int y = 0;
  for (Ctl p = c; p != kNoControl; p = parentOf(p)) y += top(p);
  return y;
}

void HeadlessToolkit::advance(double ms) {
  // Milliseconds become nanoseconds with rounding: 1.5 gives 1500000 ns past now_.
  const std::int64_t target = now_ + static_cast<std::int64_t>(std::llround(ms * 1e6));
  for (;;) {
    Ctl next = kNoControl;
    std::int64_t due = std::numeric_limits<std::int64_t>::max();
    // A linear scan picks the live, periodic timer with the earliest due time. Ties go to the
    // first one in controls_. Rescanning after each firing sees timers a handler started, stopped
    // or rescheduled.
    for (const auto& st : controls_) {
      if (!st->alive || st->def.kind != Kind::Timer || st->period <= 0) continue;
      if (st->dueNs < due) {
        due = st->dueNs;
        next = st->id;
      }
    }
    if (next == kNoControl || due > target) break;
    // The clock never moves back: a timer already overdue fires at the current time.
    if (due > now_) now_ = due;
    fireTimer(next);
  }
  // The clock lands exactly on the target even when the last timer fired earlier.
  now_ = target;
}

std::vector<HeadlessToolkit::CanvasRect> HeadlessToolkit::canvasRects(Ctl canvas) const {
  const ControlState* st = findState(canvas);
  return st ? st->filled : std::vector<CanvasRect>{};
}

bool HeadlessToolkit::blockedByModal(Win w) const {
  for (const auto& win : windows_)
    if (win->alive && win->modal && win->id > w) return true;  // a modal window loaded later
  return false;
}

bool HeadlessToolkit::canUse(Ctl c) const {
  if (!isCreated(c) || blockedByModal(windowOf(c))) return false;
  // A hidden or disabled ancestor makes the control unusable as well.
  for (Ctl p = c; p != kNoControl; p = parentOf(p))
    if (!visible(p) || disabled(p)) return false;
  return true;
}

bool HeadlessToolkit::click(Ctl c) {
  if (!canUse(c)) return false;
  ControlState& st = state(c);
  // The check state flips before Clicked is delivered, so the handler sees the new state.
  if (st.def.kind == Kind::PicBtn && st.def.style == ButtonStyle::Check) {
    st.checked = !st.checked;
    changed(c, Prop::Checked);
  }
  if (st.def.kind == Kind::HyperLinker) openLink(st.def.link);
  deliverControlEvent(EventKind::Clicked, c);
  return true;
}

bool HeadlessToolkit::mousePress(Ctl c, int x, int y) {
  if (!canUse(c)) return false;
  state(c).held = true;
  deliverControlEvent(EventKind::LeftPressed, c, x, y);
  return true;
}

Ctl HeadlessToolkit::pointerTarget(Ctl c, int& x, int& y) const {
  // Example of the shift: c at absolute left 100, captor at 40, x 5 gives x 65 for the captor.
  if (captured_ == kNoControl || captured_ == c) return c;
  x += absoluteLeft(c) - absoluteLeft(captured_);
  y += absoluteTop(c) - absoluteTop(captured_);
  return captured_;
}

bool HeadlessToolkit::mouseMove(Ctl c, int x, int y) {
  const Ctl target = pointerTarget(c, x, y);
  // The usability check applies only when nothing else holds the capture. A captured move goes
  // through even if c is unusable.
  if (target == c && !canUse(c)) return false;
  deliverControlEvent(EventKind::MouseMoved, target, x, y);
  return true;
}

bool HeadlessToolkit::mouseRelease(Ctl c, int x, int y) {
  const Ctl target = pointerTarget(c, x, y);
  // A release needs only c to exist, so a press can always be ended. held is cleared on the
  // control that actually receives the event.
  if (target == c && !isCreated(c)) return false;
  state(target).held = false;
  deliverControlEvent(EventKind::LeftReleased, target, x, y);
  return true;
}

bool HeadlessToolkit::keyPress(Win w, int virtualKey) {
  if (!isWindowCreated(w) || blockedByModal(w)) return false;
  deliverKeyEvent(w, true, virtualKey);
  return true;
}

bool HeadlessToolkit::keyRelease(Win w, int virtualKey) {
  if (!isWindowCreated(w) || blockedByModal(w)) return false;
  deliverKeyEvent(w, false, virtualKey);
  return true;
}

bool HeadlessToolkit::moveSlider(Ctl slider, int position) {
  if (!canUse(slider)) return false;
  setSliderPosition(slider, position);
  deliverControlEvent(EventKind::SliderChanged, slider);
  return true;
}

bool HeadlessToolkit::chooseItem(Ctl combo, int index) {
  if (!canUse(combo)) return false;
  // Unlike moveSlider, no event is delivered here.
  setCurrentItem(combo, index);
  return true;
}

}  // namespace vesko

namespace vesko {

void HeadlessToolkit::post(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

// Each function runs outside the lock, so it may post again. Anything it posts is run in the same
// call and included in the count.
int HeadlessToolkit::runPosted() {
  int ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard<std::mutex> lock(postedMutex_);
      if (posted_.empty()) return ran;
      fn = std::move(posted_.front());
      posted_.pop_front();
    }
    fn();
    ++ran;
  }
}

}  // namespace vesko
