/*
 * Runs WindowToolkit's window model on Qt. Each window gets a top-level widget the first time it
 * is needed, along with a KeyAdapter that turns its key events into the model's key events. The
 * controls' widgets are children of that widget and are deleted with it. A modal window is shown
 * and then waited out in a nested event loop, which destroyWindow or endProgram quits. Control
 * timers are single-shot precise QTimers, armed slightly early and finished by a short wait; the
 * user* entry points update control state and deliver events, and clicks, slider moves and item
 * choices are ignored while syncing_ is set.
 */
#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include "platform/qt/art.h"
#include "platform/qt/key_adapter.h"
#include "platform/qt/widgets.h"

namespace vesko {

QtToolkit::QtToolkit(QApplication& app) : app_(app) { clock_.start(); }

// Deleting a window widget also deletes its child control widgets and its KeyAdapter, which is
// parented to it.
QtToolkit::~QtToolkit() {
  for (auto& [w, widget] : windowWidgets_) delete widget.data();
}

// Creates the window's widget lazily and caches it; windowDef(w) must exist. The KeyAdapter is
// made in the same step, so every window with a widget has one.
QWidget* QtToolkit::ensureWindowWidget(Win w) {
  auto it = windowWidgets_.find(w);
  if (it != windowWidgets_.end()) return it->second;
  const WindowDef& def = *windowDef(w);
  auto* widget = new WindowWidget(*this, w, def);
  Qt::WindowFlags flags = Qt::Window;
  if (def.frameless) flags = Qt::Window | Qt::FramelessWindowHint;
  if (def.onTop) flags |= Qt::WindowStaysOnTopHint;
  widget->setWindowFlags(flags);
  widget->setWindowTitle(text(def.title.empty() ? std::string(" ") : def.title));
  widget->setFixedSize(def.width, def.height);
  if (def.centred) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres the window on the available area: a centre of (960,520) and a 400x300 window give a
    // position of (760,370).
    widget->move(screen.center() - QPoint(def.width / 2, def.height / 2));
  } else {
    widget->move(def.left, def.top);
  }
  windowWidgets_[w] = widget;
  keyAdapters_[w] = new KeyAdapter(
      [this, w](bool pressed, int vk) {
        // Keys that arrive once the window is no longer created, such as a held-back release, are
        // dropped.
        if (isWindowCreated(w)) deliverKeyEvent(w, pressed, vk);
      },
      8);
  // Owned by the window widget, so it is deleted together with it.
  keyAdapters_[w]->setParent(widget);
  return widget;
}

Win QtToolkit::loadWindow(const WindowDef& def, bool modal) {
  const Win w = createWindowModel(def, modal);
  QWidget* widget = ensureWindowWidget(w);
  if (modal) widget->setWindowModality(Qt::ApplicationModal);
  Event e;
  e.kind = EventKind::Created;
  e.window = w;
  deliver(e);
  // The Created handler may already have destroyed the window; in that case it is neither shown
  // nor waited for.
  if (!isWindowCreated(w)) return w;
  widget->show();
  widget->raise();
  widget->activateWindow();
  // Without a window manager to keep them there, windows that stay on top
  // are raised again above the one just shown.
  for (const auto& [other, otherWidget] : windowWidgets_)
    if (other != w && otherWidget && windowDef(other)->onTop) otherWidget->raise();
  if (modal) {
    // Blocks here until destroyWindow or endProgram quits the loop through modalLoops_. The entry
    // points to this stack object and is removed as soon as exec returns.
    QEventLoop loop;
    modalLoops_[w] = &loop;
    loop.exec();
    modalLoops_.erase(w);
  }
  return w;
}

void QtToolkit::destroyWindow(Win w) {
  if (!isWindowCreated(w)) return;
  WindowToolkit::destroyWindow(w);
  // The timers of the window's controls are deleted so that none fires afterwards; the control
  // widgets themselves go with the window widget.
  for (Ctl c : controlsOf(w)) {
    auto t = timers_.find(c);
    if (t != timers_.end()) {
      delete t->second;
      timers_.erase(t);
    }
    widgets_.erase(c);
  }
  auto it = windowWidgets_.find(w);
  if (it != windowWidgets_.end()) {
    if (QWidget* widget = it->second) {
      widget->hide();
      // Deferred, so a window can be destroyed from inside one of its own event handlers, such as
      // the close that reached userClosed.
      widget->deleteLater();
    }
    windowWidgets_.erase(it);
  }
  // Only the map entry goes; the adapter itself is deleted with the widget.
  keyAdapters_.erase(w);
  auto loop = modalLoops_.find(w);
  if (loop != modalLoops_.end()) {
    // Lets loadWindow return from its nested loop for this modal window.
    loop->second->quit();
    // The keyboard goes back to the window the dialog kept waiting, even
    // where no window manager hands the focus back.
    for (auto it = windowWidgets_.rbegin(); it != windowWidgets_.rend(); ++it) {
      // The last visible window in the map's order gets the focus; the destroyed window has
      // already been erased.
      if (it->second && it->second->isVisible()) {
        it->second->activateWindow();
        break;
      }
    }
  }
}

void QtToolkit::focusWindow(Win w) {
  if (QWidget* widget = windowWidget(w)) {
    widget->activateWindow();
    widget->setFocus(Qt::OtherFocusReason);
  }
}

void QtToolkit::shapeWindow(Win w, const std::string& picture, int width, int height, Rgb transparent) {
  if (QWidget* widget = windowWidget(w)) widget->setMask(artShape(picture, QSize(width, height), transparent));
}

void QtToolkit::setMinimised(Win w, bool minimised) {
  WindowToolkit::setMinimised(w, minimised);
  if (QWidget* widget = windowWidget(w)) minimised ? widget->showMinimized() : widget->showNormal();
}

void QtToolkit::endProgram() {
  // Nested modal loops are quit first, so that each loadWindow waiting in one can return.
  for (auto& [w, loop] : modalLoops_) loop->quit();
  QCoreApplication::exit(0);
}

int QtToolkit::runMessageLoop() { return QApplication::exec(); }

void QtToolkit::processPendingEvents() { QCoreApplication::processEvents(); }

// Queued, so fn runs from the event loop after the current handler has returned, even when called
// from the GUI thread.
void QtToolkit::post(std::function<void()> fn) { QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection); }

bool QtToolkit::openLink(const std::string& target) {
  // An empty target is refused without asking the desktop. A path starting with '/' opens as a
  // local file; anything else opens as a URL.
  if (target.empty()) return false;
  const QString t = text(target);
  return QDesktopServices::openUrl(t.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(t) : QUrl(t));
}

void QtToolkit::armTimer(Ctl c, std::int64_t dueNs) {
  // Each control has one single-shot timer, created on first use and then reused.
  QTimer*& t = timers_[c];
  if (!t) {
    t = new QTimer(this);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    connect(t, &QTimer::timeout, this, [this, c] { timerFired(c); });
  }
  timerDue_[c] = dueNs;
  const std::int64_t remaining = dueNs - nowNs();
  // Qt is given whole milliseconds, rounded down: 5.7 ms ahead starts a 5 ms timer, and timerFired
  // waits out the remaining 0.7 ms. A due time already past fires at once.
  t->start(remaining > 0 ? static_cast<int>(remaining / 1000000) : 0);
}

void QtToolkit::disarmTimer(Ctl c) {
  auto it = timers_.find(c);
  // Stops the timer but keeps it and its due time for the next armTimer.
  if (it != timers_.end()) it->second->stop();
}

void QtToolkit::timerFired(Ctl c) {
  const std::int64_t due = timerDue_[c];
  std::int64_t remaining = due - nowNs();
  // A timeout more than 2 ms before the due time is re-armed for the rest.
  if (remaining > 2000000) {
    timers_[c]->start(static_cast<int>(remaining / 1000000));
    return;
  }
  // The timer was armed for whole milliseconds below the due time; the
  // rest is waited out here so that ticks come when they are due.
  while (remaining > 0) {
    // Sleeps to within 0.1 ms of the due time, then polls for the last stretch: with 700000 ns
    // left it sleeps 600 µs and then spins.
    if (remaining > 200000) QThread::usleep(static_cast<unsigned long>((remaining - 100000) / 1000));
    remaining = due - nowNs();
  }
  fireTimer(c);
}

void QtToolkit::userClicked(Ctl c) {
  if (!isCreated(c) || syncing_) return;
  ControlState& st = state(c);
  // A check-style picture button flips its state before the event is delivered, so the handler
  // already sees the new value.
  if (st.def.kind == Kind::PicBtn && st.def.style == ButtonStyle::Check) {
    st.checked = !st.checked;
    if (QWidget* w = widgetOf(c)) w->update();
  }
  // A hyperlink opens its target and also reports Clicked.
  if (st.def.kind == Kind::HyperLinker) openLink(st.def.link);
  deliverControlEvent(EventKind::Clicked, c);
}

void QtToolkit::userPressed(Ctl c, int x, int y) {
  if (!isCreated(c)) return;
  // isHeld reports this flag until the matching release.
  state(c).held = true;
  deliverControlEvent(EventKind::LeftPressed, c, x, y);
}

void QtToolkit::userReleased(Ctl c, int x, int y) {
  if (!isCreated(c)) return;
  state(c).held = false;
  deliverControlEvent(EventKind::LeftReleased, c, x, y);
}

void QtToolkit::userMoved(Ctl c, int x, int y) {
  if (!isCreated(c)) return;
  deliverControlEvent(EventKind::MouseMoved, c, x, y);
}

void QtToolkit::userSlider(Ctl c, int position) {
  if (!isCreated(c) || syncing_) return;
  // Written into the definition, so the next placeWidget keeps the user's position instead of
  // resetting it.
  state(c).def.position = position;
  deliverControlEvent(EventKind::SliderChanged, c);
}

void QtToolkit::userChoseItem(Ctl c, int index) {
  if (!isCreated(c) || syncing_) return;
  ControlState& st = state(c);
  // An index outside the items is stored as -1. No event is delivered for the choice.
  st.currentItem = (index >= 0 && index < static_cast<int>(st.items.size())) ? index : -1;
}

void QtToolkit::userKey(Win w, bool pressed, quint32 scanCode, int qtKey, quint64 timestamp, bool keypad) {
  auto it = keyAdapters_.find(w);
  // Windows without a KeyAdapter (no widget yet, or already destroyed) ignore key events.
  if (it == keyAdapters_.end()) return;
  if (pressed)
    it->second->keyPress(scanCode, qtKey, timestamp, keypad);
  else
    it->second->keyRelease(scanCode, qtKey, timestamp, keypad);
}

void QtToolkit::userFocusLost(Win w) {
  auto it = keyAdapters_.find(w);
  // Lets the adapter deliver releases for the keys still held.
  if (it != keyAdapters_.end()) it->second->focusLost();
}

void QtToolkit::userClosed(Win w) {
  // Closing a window marked endsProgram ends the whole program; any other window is only
  // destroyed.
  if (isWindowCreated(w) && windowDef(w)->endsProgram)
    endProgram();
  else
    destroyWindow(w);
}

}  // namespace vesko
