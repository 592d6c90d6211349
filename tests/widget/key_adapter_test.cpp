// Key events as X11 gives them to Qt, built by hand with their scan codes,
// through the real toolkit's window to what the handlers see.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <set>

#include "platform/qt/key_adapter.h"
#include "platform/qt/qt_toolkit.h"

namespace vesko {
namespace {

class KeyAdapterTest : public ::testing::Test {
 protected:
  QtToolkit tk{*qApp};
  Win w = kNoWindow;
  std::vector<std::string> seen;  // "+90" pressed Z, "-90" released Z

  void SetUp() override {
    tk.setEventHandler([this](const Event& e) {
      if (e.kind == EventKind::KeyPressed) seen.push_back("+" + std::to_string(e.key));
      if (e.kind == EventKind::KeyReleased) seen.push_back("-" + std::to_string(e.key));
    });
    WindowDef def;
    def.name = "keys";
    def.width = 100;
    def.height = 100;
    w = tk.loadWindow(def, false);
  }

  void send(QEvent::Type type, quint32 scanCode, int key, bool autoRepeat, quint64 timestamp,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, key, mods, scanCode, 0, 0, QString(), autoRepeat);
    e.setTimestamp(timestamp);
    QApplication::sendEvent(tk.windowWidget(w), &e);
  }
  void press(quint32 sc, int key, quint64 ts, bool ar = false, Qt::KeyboardModifiers m = Qt::NoModifier) {
    send(QEvent::KeyPress, sc, key, ar, ts, m);
  }
  void release(quint32 sc, int key, quint64 ts, bool ar = false, Qt::KeyboardModifiers m = Qt::NoModifier) {
    send(QEvent::KeyRelease, sc, key, ar, ts, m);
  }
  // Waits until `events` key events have come (a held-back release goes out
  // on a timer), five seconds at the most; a shortfall shows in the
  // comparison that follows.
  void settle(std::size_t events) { (void)QTest::qWaitFor([&] { return seen.size() >= events; }, 5000); }
};

TEST_F(KeyAdapterTest, AutoRepeatComesAsPressesOnlyWithOrWithoutTheFlag) {
  press(52, Qt::Key_Z, 1000);
  release(52, Qt::Key_Z, 1660, true);  // the flag set, as it should be
  press(52, Qt::Key_Z, 1660, true);
  release(52, Qt::Key_Z, 1700, false);  // the flag wrongly missing; equal timestamps
  press(52, Qt::Key_Z, 1700, false);
  release(52, Qt::Key_Z, 1900);  // the real release
  settle(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"+90", "+90", "+90", "-90"}));
}

TEST_F(KeyAdapterTest, AReleaseAndANewPressAtAnotherTimeAreTwoKeystrokes) {
  press(52, Qt::Key_Z, 1000);
  release(52, Qt::Key_Z, 1100);
  press(52, Qt::Key_Z, 1150);
  release(52, Qt::Key_Z, 1250);
  settle(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"+90", "-90", "+90", "-90"}));
}

TEST_F(KeyAdapterTest, PhysicalKeysDecideTheCodeWhateverShiftMakesOfThem) {
  // Minus with Shift: Underscore at the press, Minus at the release.
  press(50, Qt::Key_Shift, 1000);
  press(20, Qt::Key_Underscore, 1010, false, Qt::ShiftModifier);
  release(20, Qt::Key_Minus, 1100, false, Qt::ShiftModifier);
  release(50, Qt::Key_Shift, 1200);
  // A letter that another layout would name differently still plays Z's note.
  press(52, Qt::Key_Y, 1300);
  release(52, Qt::Key_Y, 1400);
  settle(6);
  EXPECT_EQ(seen, (std::vector<std::string>{"+16", "+189", "-189", "-16", "+90", "-90"}));
}

TEST_F(KeyAdapterTest, EventsKeepTheirOrderAcrossAHeldBackRelease) {
  press(52, Qt::Key_Z, 1000);
  release(52, Qt::Key_Z, 1100);
  press(53, Qt::Key_X, 1101);  // X right after Z's release: Z's release comes first
  settle(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"+90", "-90", "+88"}));
}

TEST_F(KeyAdapterTest, LosingTheFocusReleasesTheHeldKeys) {
  press(52, Qt::Key_Z, 1000);
  press(24, Qt::Key_Q, 1010);
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(tk.windowWidget(w), &out);
  // The release that X sends when the focus comes back finds nothing held.
  settle(4);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(seen.begin() + 2, seen.end()), (std::vector<std::string>{"-81", "-90"}));
}

// Only the 54 places play: the keypad prints digits and signs that the
// table has elsewhere, and keys without a code still give their release.
TEST_F(KeyAdapterTest, KeysOutsideThePlacesHaveNoTableCodeAndAreStillDelivered) {
  press(52, Qt::Key_Z, 1000);
  press(79, Qt::Key_7, 1010, false, Qt::KeypadModifier);  // KP_7 with Num Lock on
  release(79, Qt::Key_7, 1020, false, Qt::KeypadModifier);
  press(133, Qt::Key_Super_L, 1030);
  release(133, Qt::Key_Super_L, 1040);
  press(94, Qt::Key_Less, 1050);  // the extra key of a 105-key keyboard: no code at all
  release(94, Qt::Key_Less, 1060);
  release(52, Qt::Key_Z, 1070);
  settle(8);
  EXPECT_EQ(seen, (std::vector<std::string>{"+90", "+103", "-103", "+91", "-91", "+0", "-0", "-90"}));
}

TEST_F(KeyAdapterTest, TwoKeysWithoutACodeAreTwoKeys) {
  // Offscreen: no scan codes, and Qt keys the table has no code for.
  press(0, Qt::Key_F13, 1000);
  press(0, Qt::Key_F14, 1010);
  release(0, Qt::Key_F13, 1020);
  release(0, Qt::Key_F14, 1030);
  settle(4);
  EXPECT_EQ(seen, (std::vector<std::string>{"+0", "+0", "-0", "-0"}));
}

TEST_F(KeyAdapterTest, WithoutScanCodesQtKeysAreUsed) {
  struct Case { int key; int vk; };
  for (const Case& c : {Case{Qt::Key_A, 65}, Case{Qt::Key_0, 48}, Case{Qt::Key_Backspace, 8},
                        Case{Qt::Key_Delete, 46}, Case{Qt::Key_PageUp, 33}, Case{Qt::Key_BracketRight, 221},
                        Case{Qt::Key_Apostrophe, 222}, Case{Qt::Key_Question, 191}, Case{Qt::Key_Plus, 187}})
    EXPECT_EQ(KeyAdapter::virtualKeyOf(0, c.key), c.vk) << c.key;
  struct ScanCase { quint32 sc; int vk; };
  for (const ScanCase& c : {ScanCase{52, 90}, ScanCase{20, 189}, ScanCase{51, 220}, ScanCase{22, 8},
                            ScanCase{119, 46}, ScanCase{112, 33}, ScanCase{47, 186}, ScanCase{48, 222},
                            ScanCase{59, 188}, ScanCase{60, 190}, ScanCase{61, 191}, ScanCase{34, 219},
                            ScanCase{115, 35}, ScanCase{117, 34}, ScanCase{118, 45}, ScanCase{110, 36}})
    EXPECT_EQ(KeyAdapter::virtualKeyOf(c.sc, 0), c.vk) << c.sc;
}

// No key of the keypad, nor a key the scan-code table does not know, may
// land on one of the 54 codes of the table (the fallback to Qt's key once
// made KP_7 play 83 and KP_Minus play 89).
TEST_F(KeyAdapterTest, NoKeypadKeyOrUnknownKeyHasATableCode) {
  const std::set<int> table = {90, 88, 67, 86, 66, 78, 77, 65, 83, 68, 70, 71, 72, 74, 81, 87, 69, 82,
                               84, 89, 85, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 189, 187, 220, 8, 46,
                               35, 34, 45, 36, 33, 73, 79, 80, 219, 221, 188, 190, 191, 75, 76, 186, 222};
  const int printed[] = {Qt::Key_0, Qt::Key_1, Qt::Key_5, Qt::Key_7, Qt::Key_9, Qt::Key_Minus, Qt::Key_Plus,
                         Qt::Key_Slash, Qt::Key_Asterisk, Qt::Key_Period, Qt::Key_Comma, Qt::Key_Home,
                         Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Insert, Qt::Key_Delete,
                         Qt::Key_Enter, Qt::Key_Equal};
  // The keypad's X11 key codes, Num Lock on or off; then keys of other keyboards.
  for (quint32 sc : {63u, 77u, 79u, 80u, 81u, 82u, 83u, 84u, 85u, 86u, 87u, 88u, 89u, 90u, 91u, 104u, 106u, 125u,
                     94u, 97u, 132u, 187u, 203u})
    for (int key : printed) EXPECT_EQ(table.count(KeyAdapter::virtualKeyOf(sc, key, true)), 0u) << sc << " " << key;
  // Offscreen there is no scan code: the keypad flag decides.
  for (int key : printed) EXPECT_EQ(table.count(KeyAdapter::virtualKeyOf(0, key, true)), 0u) << key;
}

}  // namespace
}  // namespace vesko
