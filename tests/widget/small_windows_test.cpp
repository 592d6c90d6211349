// The settings and about windows on the real toolkit, looked at as a user
// sees them: where the key name stands, where the help link leads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QUrl>
#include <functional>

#include "files/open_save.h"
#include "qt_program.h"

namespace vesko::testing {
namespace {

// Takes the URLs QDesktopServices is asked to open, instead of a browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

class SmallWindows : public QtProgramOn<> {
 protected:
  // Clicks a main-window button that opens a modal window, runs `look` on
  // that window while it is shown, then closes it.
  void whileOpen(const char* button, Win App::*window, const char* shotName, const std::function<void(Win)>& look) {
    bool looked = false;
    QTimer::singleShot(20, [&] {
      const Win w = (*app).*window;
      QWidget* widget = tk.windowWidget(w);
      if (widget) {
        if (const char* dir = std::getenv("VESKO_SHOTS"))
          widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(shotName) + ".png"));
        look(w);
        looked = true;
      }
      tk.destroyWindow(w);
    });
    tk.userClicked(ctl(button));
    EXPECT_TRUE(looked) << "the window did not open";
  }

  template <class T>
  T* widget(Win w, const char* name) {
    return qobject_cast<T*>(tk.widgetOf(tk.control(w, name)));
  }
};

// The dark pixels of a window's picture inside a rectangle.
QRect inkIn(const QImage& shot, const QRect& area) {
  QRect ink;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(shot.pixel(x, y)) < 110) ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST_F(SmallWindows, KeyNameStandsInsideItsGroupBesideTheSlider) {
  whileOpen("图形按钮4", &App::settings, "settings", [&](Win w) {
    QGroupBox* group = widget<QGroupBox>(w, "分组框3");
    QSlider* slider = widget<QSlider>(w, "滑块条1");
    QLabel* key = widget<QLabel>(w, "标签1");
    ASSERT_TRUE(group && slider && key);
    EXPECT_EQ(key->text().toStdString(), "C调");
    const QImage shot = key->window()->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 1.0);
    const QRect text = inkIn(shot, key->geometry());
    ASSERT_FALSE(text.isEmpty()) << "the key name is not drawn";
    // Inside the group's frame, below its title, clear of its border.
    const QRect inside = group->contentsRect().translated(group->pos());
    EXPECT_TRUE(inside.contains(text)) << "text " << text.top() << ".." << text.bottom() << " frame inside "
                                       << inside.top() << ".." << inside.bottom();
    // On the slider's line: a reader pairs them.
    const int middle = text.center().y();
    EXPECT_GE(middle, slider->geometry().top());
    EXPECT_LE(middle, slider->geometry().bottom());
  });
}

TEST_F(SmallWindows, AboutLinkOpensTheInstalledHelpPage) {
  UrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
  whileOpen("关于", &App::about, "about", [&](Win w) {
    QLabel* link = widget<QLabel>(w, "超级链接框1");
    ASSERT_NE(link, nullptr);
    emit link->linkActivated(QStringLiteral("#"));
  });
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  ASSERT_EQ(catcher.urls.size(), 1);
  const QString page = catcher.urls.front().toLocalFile();
  EXPECT_EQ(page.toStdString(), QDir(QStringLiteral(VESKO_SOURCE_DIR "/resources/help/index.html")).canonicalPath().toStdString());
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(file.readAll());
  for (const char* topic : {"Z X C V B N M", "录音", ".mid", "系统音量打开失败"})
    EXPECT_TRUE(html.contains(QString::fromUtf8(topic))) << topic;
}

// The dialog's columns are Chinese even when the system's locale is C or
// English (ctest runs with whatever LANG it was given).
TEST_F(SmallWindows, FileDialogColumnsAndFiltersReadChinese) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("歌曲")));
  QFile file(dir.filePath(QStringLiteral("a.txt")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(60, 'x'));
  file.close();
  QStringList filters;
  QString size, type, date;
  QTimer::singleShot(20, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    filters = dlg->nameFilters();
    dlg->setDirectory(dir.path());
    auto* details = dlg->findChild<QTreeView*>();
    const QAbstractItemModel* m = details->model();
    // A folder listed late shows in the checks below as missing cells.
    (void)QTest::qWaitFor([&] { return m->rowCount(details->rootIndex()) == 2; }, 5000);
    for (int row = 0; row < m->rowCount(details->rootIndex()); ++row) {
      const auto cell = [&](int column) { return m->index(row, column, details->rootIndex()).data().toString(); };
      if (cell(0) == QStringLiteral("a.txt")) size = cell(1), date = cell(3);
      if (cell(0) == QStringLiteral("歌曲")) type = cell(2);
    }
    dlg->reject();
  });
  EXPECT_FALSE(tk.showFileDialog(ctl("通用对话框1"), FileDialogMode::Open, fileDialogFilters(FileDialogMode::Open)));
  // An entry without a description is its pattern alone.
  EXPECT_EQ(filters, QStringList({QStringLiteral("MIDI文本文件 (*.txt)"), QStringLiteral("*.mid")}))
      << filters.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(size.toStdString(), "60 字节");
  EXPECT_EQ(type.toStdString(), "文件夹");
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  EXPECT_EQ(date.toStdString(), chinese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat).toStdString());
}

// Qt's dialog reads a '"' as the start of a quoted list of names; a save
// takes the name exactly as typed, in the folder shown.
TEST_F(SmallWindows, SaveNameWithAQuoteIsTakenAsTyped) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
  QFile existing(dir.filePath(QStringLiteral("old\"one.txt")));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  struct Case { const char* typed; const char* saved; };
  const Case cases[] = {
      {"my\"song.txt", "my\"song.txt"},   {"sub/\"z.mid", "sub/\"z.mid"},
      {"x\"y", "x\"y.txt"},               {"\"a.txt\" \"b.txt\"", "\"a.txt\" \"b.txt\""},
      {"old\"one.txt", "old\"one.txt"},   {"plain.txt", "plain.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool replaceAsked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        replaceAsked = true;
        box->button(QMessageBox::Yes)->click();
        return;
      }
      auto* dlg = qobject_cast<QFileDialog*>(modal);
      if (!dlg || !dlg->isVisible()) return;
      dlg->setDirectory(dir.path());
      dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromUtf8(c.typed));
      // Queued: the question about replacing a file is answered by this
      // same timer, which cannot fire while its handler still runs.
      QTimer::singleShot(0, dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), &QAbstractButton::click);
    });
    poll.start(20);
    ASSERT_TRUE(tk.showFileDialog(ctl("通用对话框1"), FileDialogMode::Save, fileDialogFilters(FileDialogMode::Save)));
    poll.stop();
    EXPECT_EQ(tk.fileName(ctl("通用对话框1")), dir.filePath(QString::fromUtf8(c.saved)).toStdString());
    EXPECT_EQ(replaceAsked, std::string(c.typed) == "old\"one.txt");
  }
}

}  // namespace
}  // namespace vesko::testing

#include "small_windows_test.moc"
