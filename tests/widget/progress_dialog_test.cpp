// The wait behind a progress dialog on the real toolkit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "platform/qt/qt_toolkit.h"

namespace vesko {
namespace {

QProgressDialog* shownProgressDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

TEST(ProgressDialogTest, ShortWorkShowsNothing) {
  QtToolkit tk(*qApp);
  QElapsedTimer t;
  t.start();
  bool seen = false;
  const bool finished = tk.waitWithProgress("保存", "正在保存音频……", 500, [&]() -> std::optional<double> {
    seen = seen || shownProgressDialog();
    if (t.elapsed() >= 200) return std::nullopt;
    return t.elapsed() / 200.0;
  });
  EXPECT_TRUE(finished);
  EXPECT_FALSE(seen);
}

TEST(ProgressDialogTest, LongWorkShowsProgressThatCanBeCancelled) {
  QtToolkit tk(*qApp);
  QElapsedTimer t;
  t.start();
  qint64 shownAfter = -1;
  QString title, label, button;
  int value = -1;
  // The user clicks 取消 a little after the dialog shows; the timer firing at
  // all shows that events go on being handled meanwhile.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    QProgressDialog* d = shownProgressDialog();
    if (!d) return;
    if (shownAfter < 0) {
      shownAfter = t.elapsed();
      return;
    }
    title = d->windowTitle();
    label = d->findChild<QLabel*>()->text();
    button = d->findChild<QPushButton*>()->text();
    value = d->value();
    d->findChild<QPushButton*>()->click();
  });
  user.start(50);
  const bool finished =
      tk.waitWithProgress("保存", "正在保存音频……", 500, [] { return std::optional<double>(0.25); });
  EXPECT_FALSE(finished);
  EXPECT_GE(shownAfter, 500);
  EXPECT_EQ(title, "保存");
  EXPECT_EQ(label, "正在保存音频……");
  EXPECT_EQ(button, "取消");
  EXPECT_EQ(value, 250);
  EXPECT_EQ(shownProgressDialog(), nullptr);
}

}  // namespace
}  // namespace vesko
