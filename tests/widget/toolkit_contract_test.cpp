// The toolkit contract, one table of cases run against both toolkits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/headless/headless_toolkit.h"
#include "platform/qt/qt_toolkit.h"

namespace vesko {
namespace {

// Drives either toolkit the same way.
class Harness {
 public:
  // Lets every contract case run once on the virtual clock and once on the real event loop, with
  // the same calls.
  virtual ~Harness() = default;
  virtual WindowToolkit& tk() = 0;
  virtual void wait(int ms) = 0;
  // Waits until done() holds or boundMs have passed.
  virtual void waitFor(const std::function<bool()>& done, int boundMs) = 0;
  virtual void answerNextBox(int answer) = 0;
  virtual bool click(Ctl c) = 0;
  // How far a tick may be from its due time.
  virtual double toleranceMs() const = 0;
};

// Time is virtual: wait advances the clock exactly, and ticks fire at their due time, hence a
// tolerance of zero.
class HeadlessHarness : public Harness {
 public:
  WindowToolkit& tk() override { return tk_; }
  void wait(int ms) override { tk_.advance(ms); }
  void waitFor(const std::function<bool()>& done, int boundMs) override {
    // Steps one virtual millisecond at a time, so done() is checked at each millisecond and
    // boundMs counts virtual time.
    for (int ms = 0; ms < boundMs && !done(); ++ms) tk_.advance(1);
  }
  void answerNextBox(int answer) override { tk_.answerMessageBox(answer); }
  bool click(Ctl c) override { return tk_.click(c); }
  double toleranceMs() const override { return 0; }

 private:
  HeadlessToolkit tk_;
};

class QtHarness : public Harness {
 public:
  QtHarness() : tk_(*qApp) {}
  WindowToolkit& tk() override { return tk_; }
  // A predicate that never holds makes this spin the real event loop for the full ms.
  void wait(int ms) override { waitFor([] { return false; }, ms); }
  void waitFor(const std::function<bool()>& done, int boundMs) override {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < boundMs && !done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  }
  // Each call arms one answer. The timer, owned by qApp, checks every 10 ms for an active modal
  // message box, clicks it once, then deletes itself. It must be armed before messageBox, which
  // blocks until answered.
  void answerNextBox(int answer) override {
    // The box is modal: it is answered from a timer once it shows.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // A save question's affirmative button is Save, while the other boxes use Ok. kMbCancel
      // picks Cancel, kMbDiscard picks Discard, and any other answer picks this button.
      QAbstractButton* ok = box->button(QMessageBox::Save) ? box->button(QMessageBox::Save) : box->button(QMessageBox::Ok);
      (answer == kMbCancel ? box->button(QMessageBox::Cancel) : answer == kMbDiscard ? box->button(QMessageBox::Discard) : ok)
          ->click();
      poll->deleteLater();
    });
    poll->start(10);
  }
  bool click(Ctl c) override {
    QWidget* w = tk_.widgetOf(c);
    // A missing, hidden or disabled widget takes no click and reports false; the clone case relies
    // on this after hiding its control.
    if (!w || !w->isVisible() || !w->isEnabled()) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    return true;
  }
  // Real timers may fire up to 40 ms from their due time.
  double toleranceMs() const override { return 40; }

 private:
  QtToolkit tk_;
};

// Which toolkit a case runs on; the name is what test lists show.
struct ToolkitUnderTest {
  // PrintTo writes this name, which becomes the instance suffix in test lists.
  const char* name;
  std::function<std::unique_ptr<Harness>()> make;
};
void PrintTo(const ToolkitUnderTest& t, std::ostream* os) { *os << t.name; }

class ToolkitContract : public ::testing::TestWithParam<ToolkitUnderTest> {
 protected:
  // Each case gets a fresh harness. The handler logs every event in seen, then forwards it to
  // onEvent, which cases may set after SetUp.
  void SetUp() override {
    h = GetParam().make();
    tk().setEventHandler([this](const Event& e) {
      seen.push_back(e);
      if (onEvent) onEvent(e);
    });
  }
  WindowToolkit& tk() { return h->tk(); }

  // A 300x200 window holds two hidden timers and a shape box containing four picture buttons.
  // Their tags are "12abc", "", "7" and "12", and the last button, d, is check style.
  WindowDef window() {
    WindowDef w;
    w.name = "test";
    w.title = "测试";
    w.width = 300;
    w.height = 200;
    auto add = [&](const char* name, Kind kind, const char* tag = "", const char* parent = "") {
      ControlDef c;
      c.name = name;
      c.kind = kind;
      c.tag = tag;
      c.parent = parent;
      c.left = 10;
      c.top = 10;
      c.width = 40;
      c.height = 20;
      c.visible = kind != Kind::Timer;
      w.controls.push_back(c);
    };
    add("t1", Kind::Timer);
    add("t2", Kind::Timer);
    add("box", Kind::ShapeBox);
    add("a", Kind::PicBtn, "12abc", "box");
    add("b", Kind::PicBtn, "", "box");
    add("c", Kind::PicBtn, "7", "box");
    add("d", Kind::PicBtn, "12", "box");
    // back() is d, the control added last.
    w.controls.back().style = ButtonStyle::Check;
    return w;
  }

  // Tick times of a timer, relative to the start of the case.
  std::vector<double> ticksOf(Ctl timer) const {
    std::vector<double> times;
    for (const auto& [c, t] : tickTimes)
      if (c == timer) times.push_back(t);
    return times;
  }
  // Replaces onEvent. From here on, each tick is logged with its time since start and then passed
  // to onTick, so a case calls this before starting timers.
  void recordTicks() {
    start = tk().nowMs();
    onEvent = [this](const Event& e) {
      if (e.kind == EventKind::TimerTick) tickTimes.emplace_back(e.control, tk().nowMs() - start);
      if (onTick && e.kind == EventKind::TimerTick) onTick(e);
    };
  }
  void expectTicks(Ctl timer, std::vector<double> expected) {
    const auto got = ticksOf(timer);
    // The counts must match before times are compared one by one within the harness tolerance.
    ASSERT_EQ(got.size(), expected.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], h->toleranceMs()) << i;
  }

  std::unique_ptr<Harness> h;
  std::vector<Event> seen;
  std::function<void(const Event&)> onEvent;
  std::function<void(const Event&)> onTick;
  std::vector<std::pair<Ctl, double>> tickTimes;
  double start = 0;
};

// Trace: ticks at 100 and 200. At 250 the same period keeps its phase, so the next tick is at 300.
// At 350 a new period restarts the count, giving 550. At 600 the timer stops, and nothing follows.
TEST_P(ToolkitContract, TimerPeriodRules) {
  const Win w = tk().loadWindow(window(), false);
  const Ctl t1 = tk().control(w, "t1");
  recordTicks();
  tk().setPeriod(t1, 100);
  h->wait(250);
  tk().setPeriod(t1, 100);  // the same period keeps counting: next tick at 300
  h->wait(100);             // 350
  tk().setPeriod(t1, 200);  // another restarts the count: next at 550
  h->wait(250);             // 600
  tk().setPeriod(t1, 0);    // stopped
  h->wait(300);
  expectTicks(t1, {100, 200, 300, 550});
  EXPECT_EQ(tk().period(t1), 0);
}

TEST_P(ToolkitContract, PeriodSetInItsOwnTickCountsFromTheDueTime) {
  const Win w = tk().loadWindow(window(), false);
  const Ctl t1 = tk().control(w, "t1");
  const Ctl t2 = tk().control(w, "t2");
  recordTicks();
  int n = 0;
  onTick = [&](const Event& e) {
    if (e.control != t1) return;
    ++n;
    // Trace: tick 1 at 100 sets 150, giving 250; tick 2 sets 100, giving 350; tick 3 sets 150,
    // giving 500; tick 4 stops the timer. Each new period counts from the tick's due time, not
    // from when its handler ran.
    tk().setPeriod(t1, n % 2 ? 150 : 100);  // a new period in every tick
    if (n == 4) tk().setPeriod(t1, 0);
  };
  tk().setPeriod(t1, 100);
  tk().setPeriod(t2, 175);
  // t2's fourth tick is due at 700, when t1 has long stopped.
  h->waitFor([&] { return ticksOf(t2).size() == 4; }, 5000);
  tk().setPeriod(t2, 0);
  expectTicks(t1, {100, 250, 350, 500});
  expectTicks(t2, {175, 350, 525, 700});
}

TEST_P(ToolkitContract, FindByTagDesignTimeFirstThenClonesInOrder) {
  const Win w = tk().loadWindow(window(), false);
  const Ctl a = tk().control(w, "a"), b = tk().control(w, "b"), c = tk().control(w, "c"),
            d = tk().control(w, "d");
  const Ctl c1 = tk().cloneControl(c);
  const Ctl c2 = tk().cloneControl(c);
  tk().setTag(c1, "40");
  tk().setTag(c2, "40x");
  struct Case { int n; Ctl want; };
  // 12 finds a ("12abc") before the later d ("12"). 40 finds c1 before c2 ("40x"), as clones are
  // searched in order. 0 finds t1, the first control with an empty tag. 99 finds none.
  for (const Case& k : {Case{12, a}, Case{7, c}, Case{40, c1}, Case{0, tk().control(w, "t1")}, Case{99, kNoControl}})
    EXPECT_EQ(tk().findByTag(w, k.n), k.want) << k.n;
  (void)b;
  (void)d;
  EXPECT_TRUE(tk().isCreated(c2));
  EXPECT_FALSE(tk().isCreated(kNoControl));
}

TEST_P(ToolkitContract, CloneKeepsPropertiesAndHandlersAndIsTheEventControl) {
  const Win w = tk().loadWindow(window(), false);
  const Ctl d = tk().control(w, "d");
  tk().setLeft(d, 120);
  tk().setChecked(d, true);
  // The clone copies the name, position, tag, check state and parent from d.
  const Ctl clone = tk().cloneControl(d);
  EXPECT_NE(clone, d);
  EXPECT_EQ(tk().nameOf(clone), "d");
  EXPECT_EQ(tk().left(clone), 120);
  EXPECT_EQ(tk().tag(clone), "12");
  EXPECT_TRUE(tk().checked(clone));
  EXPECT_EQ(tk().parentOf(clone), tk().control(w, "box"));
  Ctl inHandler = kNoControl;
  onEvent = [&](const Event& e) {
    if (e.kind == EventKind::Clicked) inHandler = tk().eventControl();
  };
  tk().setLeft(clone, 200);
  ASSERT_TRUE(h->click(clone));
  EXPECT_EQ(inHandler, clone);
  EXPECT_FALSE(tk().checked(clone));  // a check-style click inverts it
  // Clicking the clone leaves d's state alone.
  EXPECT_TRUE(tk().checked(d));
  tk().setVisible(clone, false);
  // Once hidden, the clone takes no click.
  EXPECT_FALSE(h->click(clone));
}

TEST_P(ToolkitContract, MessageBoxResults) {
  struct Case { int flags; int answer; int result; };
  // Under kMbSaveQuestion, kMbOk is answered with the Save button yet still returns kMbOk.
  for (const Case& k : {Case{kMbOkCancel, kMbOk, kMbOk}, Case{kMbOkCancel, kMbCancel, kMbCancel},
                        Case{kMbSaveQuestion, kMbOk, kMbOk}, Case{kMbSaveQuestion, kMbDiscard, kMbDiscard},
                        Case{kMbSaveQuestion, kMbCancel, kMbCancel}, Case{kMbError, kMbOk, kMbOk},
                        Case{kMbWarning, kMbOk, kMbOk}, Case{kMbInformation, kMbOk, kMbOk}}) {
    h->answerNextBox(k.answer);
    EXPECT_EQ(tk().messageBox("确定吗？", k.flags), k.result) << k.flags;
  }
}

TEST_P(ToolkitContract, ComboBoxItems) {
  WindowDef def = window();
  ControlDef combo;
  combo.name = "list";
  combo.kind = Kind::ComboBox;
  def.controls.push_back(combo);
  const Win w = tk().loadWindow(def, false);
  const Ctl list = tk().control(w, "list");
  // A new combo box has no current item, and selecting index 0 with no items leaves it at -1.
  EXPECT_EQ(tk().currentItem(list), -1);
  tk().setCurrentItem(list, 0);  // no items: still none
  EXPECT_EQ(tk().currentItem(list), -1);
  tk().addItem(list, "甲", 1);
  tk().addItem(list, "乙", 2);
  tk().setCurrentItem(list, 1);
  EXPECT_EQ(tk().itemCount(list), 2);
  EXPECT_EQ(tk().itemText(list, 1), "乙");
  EXPECT_EQ(tk().itemValue(list, 1), 2);
  EXPECT_EQ(tk().currentItem(list), 1);
  // An index past the end gives empty text.
  EXPECT_EQ(tk().itemText(list, 5), "");
}

TEST_P(ToolkitContract, DestroyedWindowStopsItsTimersAndControls) {
  const Win w = tk().loadWindow(window(), false);
  const Ctl t1 = tk().control(w, "t1");
  recordTicks();
  // A 50 ms period over 120 ms gives ticks at 50 and 100. Destroying the window at 120 stops the
  // timer, so the next 150 ms add none, and both handles then report not created.
  tk().setPeriod(t1, 50);
  h->wait(120);
  tk().destroyWindow(w);
  h->wait(150);
  EXPECT_EQ(ticksOf(t1).size(), 2u);
  EXPECT_FALSE(tk().isCreated(t1));
  EXPECT_FALSE(tk().isWindowCreated(w));
}

// ctest names the cases by the printed parameter: .../Headless and .../Qt.
INSTANTIATE_TEST_SUITE_P(Both, ToolkitContract,
                         ::testing::Values(ToolkitUnderTest{"Headless", [] { return std::make_unique<HeadlessHarness>(); }},
                                           ToolkitUnderTest{"Qt", [] { return std::make_unique<QtHarness>(); }}));

}  // namespace
}  // namespace vesko
