// The main window on the real toolkit, built from the same definitions as
// the headless one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "qt_program.h"
#include "app/keyboard.h"
#include "display/splash_about.h"
#include "platform/qt/qt_toolkit.h"

namespace vesko::testing {
namespace {

using QtProgram = QtProgramOn<>;

// The numbers of the main window as the program is meant to have them,
// written out here rather than read from the definition the window was
// built from, so that a wrong definition fails too.
TEST_F(QtProgram, ControlsSitWhereTheWindowLayoutPutsThem) {
  QWidget* window = tk.windowWidget(app->main);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->size(), QSize(786, 325));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Vesko电子琴1.0"));
  // Knobs: their tops come from the harness's full mixer lines (72 for both).
  struct Case { const char* name; QRect place; bool visible; };
  const Case cases[] = {
      {"外形框1", {64, 195, 648, 111}, true},   {"录音", {304, 157, 32, 21}, true},
      {"停止播放", {356, 157, 33, 21}, true},   {"播放", {406, 157, 33, 21}, true},
      {"打开", {610, 160, 48, 19}, true},       {"关于", {710, 160, 48, 19}, true},
      {"图形按钮4", {191, 158, 46, 22}, true},  {"效果1", {485, 73, 33, 17}, true},
      {"效果8", {523, 109, 33, 17}, true},      {"效果12", {561, 128, 33, 17}, true},
      {"主音量钮", {185, 72, 17, 26}, true},    {"软件合成器钮", {228, 72, 17, 26}, true},
      {"图形按钮1", {40, 59, 76, 75}, true},
      {"图形按钮2", {663, 60, 76, 75}, true},   {"音波", {363, 122, 23, 23}, true},
      {"音值画板", {294, 72, 160, 44}, false},  {"音波画板", {293, 72, 161, 44}, false},
      {"退出", {711, 4, 35, 23}, true},         {"设备名组合框", {144, 8, 24, 20}, false},
  };
  for (const Case& c : cases) {
    QWidget* w = tk.widgetOf(ctl(c.name));
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->geometry(), c.place) << c.name;
    EXPECT_EQ(!w->isHidden(), c.visible) << c.name;
  }
  for (const char* component : {"时钟1", "时钟5", "MIDI1", "媒体播放1", "通用对话框1"})
    EXPECT_EQ(tk.widgetOf(ctl(component)), nullptr) << component;
  // The 61 keys, with the black ones stacked above their white neighbours.
  QWidget* key60 = tk.widgetOf(tk.findByTag(app->main, 60));
  QWidget* key61 = tk.widgetOf(tk.findByTag(app->main, 61));
  ASSERT_TRUE(key60 && key61);
  EXPECT_EQ(key60->geometry(), QRect(252, 0, 18, 111));
  EXPECT_EQ(key61->geometry(), QRect(264, 0, 12, 70));
  QWidget* bed = tk.widgetOf(ctl("外形框1"));
  EXPECT_EQ(bed->childAt(268, 30), key61);
  EXPECT_EQ(bed->childAt(266, 90), key60);
  EXPECT_EQ(bed->childAt(280, 30), tk.widgetOf(tk.findByTag(app->main, 62)));
}

// The shape picture is narrower than the window: what lies beyond it is cut
// away too.
TEST_F(QtProgram, TheWindowIsCutToItsShapePicture) {
  const QRect kept = tk.windowWidget(app->main)->mask().boundingRect();
  EXPECT_FALSE(kept.isEmpty());
  EXPECT_LE(kept.right(), 781);
  EXPECT_LE(kept.bottom(), 324);
}

TEST_F(QtProgram, ScreenshotShowsTheArtwork) {
  QWidget* window = tk.windowWidget(app->main);
  QTest::qWait(50);
  const QImage shot = window->grab().toImage();
  EXPECT_EQ(shot.size() / shot.devicePixelRatio(), QSize(786, 325));
  // Not one flat colour: the background and the keys are drawn.
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 7)
    for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 20) << "the window looks empty";
  if (const char* out = std::getenv("VESKO_SCREENSHOT")) shot.save(QString::fromLocal8Bit(out));
}

// Closing another window only destroys it; closing the program's own
// window ends the message loop.
TEST_F(QtProgram, ClosingTheMainWindowEndsTheProgram) {
  const Win about = tk.loadWindow(aboutWindowDef(), false);
  tk.windowWidget(about)->close();
  EXPECT_FALSE(tk.isWindowCreated(about));
  EXPECT_TRUE(tk.isWindowCreated(app->main));
  QTimer::singleShot(0, [&] { tk.windowWidget(app->main)->close(); });
  // A loop that the close did not end runs into this instead.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(5000);
  EXPECT_EQ(tk.runMessageLoop(), 0);
}

// What the user sees of a message box: the caption "信息：", the icon its
// flags ask for, and OK (with Cancel for 65; 保存, 不保存 and 取消 for 35).
TEST(QtMessageBox, CaptionIconAndButtonsFollowTheFlags) {
  QtToolkit tk{*qApp};
  struct Case { int flags; QMessageBox::Icon icon; QStringList buttons; };
  const Case cases[] = {
      {kMbError, QMessageBox::Critical, {QStringLiteral("确定")}},
      {kMbWarning, QMessageBox::Warning, {QStringLiteral("确定")}},
      {kMbInformation, QMessageBox::Information, {QStringLiteral("确定")}},
      {kMbOkCancel, QMessageBox::Information, {QStringLiteral("确定"), QStringLiteral("取消")}},
      {kMbSaveQuestion, QMessageBox::Question, {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")}},
  };
  for (const Case& c : cases) {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      poll.stop();
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) buttons << b->text().remove(QLatin1Char('&'));
      (box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::Save))->click();
    });
    poll.start(10);
    EXPECT_EQ(tk.messageBox("无法读取MIDI文件！", c.flags), kMbOk);
    EXPECT_EQ(title, QStringLiteral("信息：")) << c.flags;
    EXPECT_EQ(text, QStringLiteral("无法读取MIDI文件！")) << c.flags;
    EXPECT_EQ(icon, c.icon) << c.flags;
    buttons.sort();
    QStringList want = c.buttons;
    want.sort();
    EXPECT_EQ(buttons, want) << c.flags;
  }
}

}  // namespace
}  // namespace vesko::testing
