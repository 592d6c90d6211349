// What a screen reader is told about each window: every control a user can
// see has a name (the words on or beside it) and says what it is; a drag on
// the main window's body is handed to the window system.
#include <set>

#include "app/keyboard.h"
#include "app_fixture.h"

namespace vesko::testing {
namespace {

class AccessibilityTest : public ProgramTest {
 protected:
  void SetUp() override { start(); }

  struct Said {
    const char* control;
    const char* name;
    Role role;
  };

  void expectSaid(Win w, const std::vector<Said>& table) {
    for (const Said& s : table) {
      SCOPED_TRACE(s.control);
      const Ctl c = tk.control(w, s.control);
      ASSERT_NE(c, kNoControl);
      EXPECT_EQ(tk.accessibleName(c), s.name);
      EXPECT_EQ(tk.role(c), s.role);
    }
  }

  // Components (timers, dialogs, players) have no widget; labels are read
  // by their text, which may be empty while there is nothing to show.
  void expectEveryShownControlNamed(Win w) {
    static const std::set<Kind> kNotShown = {Kind::Timer, Kind::CommonDlg, Kind::MIDIPlay, Kind::SysVolume,
                                             Kind::MediaPlay, Kind::Window};
    for (Ctl c : tk.controlsOf(w)) {
      if (kNotShown.count(tk.kindOf(c)) || !tk.visible(c) || tk.role(c) == Role::Label) continue;
      EXPECT_FALSE(tk.accessibleName(c).empty()) << tk.nameOf(c);
    }
  }
};

TEST_F(AccessibilityTest, MainWindowControlsSayWhatTheyAre) {
  expectSaid(app->main, {
                            {"录音", "录音", Role::CheckButton},
                            {"停止播放", "停止播放", Role::PushButton},
                            {"播放", "播放", Role::CheckButton},
                            {"打开", "打开", Role::PushButton},
                            {"保存", "保存", Role::PushButton},
                            {"关于", "关于", Role::PushButton},
                            {"图形按钮4", "设置", Role::PushButton},
                            {"图形按钮3", "设置", Role::PushButton},
                            {"效果1", "音色1：Honky-tonk Piano", Role::CheckButton},
                            {"效果6", "音色6：Taiko Drum", Role::CheckButton},
                            {"效果12", "音色12：Orchestra Hit", Role::CheckButton},
                            {"主音量钮", "主音量", Role::Slider},
                            {"软件合成器钮", "合成器", Role::Slider},
                            {"音波", "波形", Role::PushButton},
                            {"音值", "简谱", Role::PushButton},
                            {"图形按钮1", "左扬声器", Role::Picture},
                            {"最小化", "最小化", Role::PushButton},
                            {"退出", "退出", Role::PushButton},
                            {"外形框1", "琴键", Role::Group},
                        });
  expectEveryShownControlNamed(app->main);
}

// Keys are named by their note, middle C (60) "C4", black keys as the sharp
// of the white key below them.
TEST_F(AccessibilityTest, EveryKeyIsNamedByItsNote) {
  const std::vector<std::pair<int, const char*>> cases = {
      {36, "C2"}, {37, "升C2"}, {59, "B3"}, {60, "C4"}, {61, "升C4"}, {70, "升A4"}, {96, "C7"}};
  for (const auto& [note, name] : cases) {
    SCOPED_TRACE(note);
    EXPECT_EQ(tk.accessibleName(key(note)), name);
    EXPECT_EQ(tk.role(key(note)), Role::PushButton);
  }
  std::set<std::string> names;
  for (int note = 36; note <= 96; ++note) names.insert(tk.accessibleName(key(note)));
  EXPECT_EQ(names.size(), 61u);
}

TEST_F(AccessibilityTest, SettingsAndAboutControlsSayWhatTheyAre) {
  ASSERT_TRUE(tk.click(ctl("图形按钮4")));
  expectSaid(app->settings, {
                                {"分组框1", "选择设备:", Role::Group},
                                {"设备名组合框1", "选择设备", Role::ComboBox},
                                {"乐器名组合框1", "选择乐器", Role::ComboBox},
                                {"滑块条1", "设置音调", Role::Slider},
                                {"标签1", "C调", Role::Label},
                                {"按钮1", "确认", Role::PushButton},
                                {"按钮2", "取消", Role::PushButton},
                            });
  expectEveryShownControlNamed(app->settings);
  tk.click(tk.control(app->settings, "按钮2"));

  ASSERT_TRUE(tk.click(ctl("关于")));
  expectSaid(app->about, {
                             {"图片框1", "Vesko电子琴", Role::Picture},
                             {"超级链接框1", "使用帮助", Role::Link},
                         });
  expectEveryShownControlNamed(app->about);
}

// The frameless main window is moved by dragging its body: the window system
// is asked to move it; windows with a frame are moved by their frame.
TEST_F(AccessibilityTest, DraggingTheMainWindowsBodyAsksForASystemMove) {
  EXPECT_TRUE(tk.pressBackground(app->main));
  EXPECT_EQ(tk.systemMoves(), std::vector<Win>{app->main});
  tk.setSystemMoveSupported(false);
  EXPECT_FALSE(tk.pressBackground(app->main));  // the toolkit moves it itself
  ASSERT_TRUE(tk.click(ctl("关于")));
  EXPECT_FALSE(tk.pressBackground(app->main));  // the about window waits first
  tk.setSystemMoveSupported(true);
  EXPECT_FALSE(tk.pressBackground(app->about));
  EXPECT_EQ(tk.systemMoves(), std::vector<Win>{app->main});
}

}  // namespace
}  // namespace vesko::testing
