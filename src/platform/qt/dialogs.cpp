// The toolkit's own dialogs: message boxes, the file dialog in Chinese, and
// the wait behind a progress dialog.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeView>

#include "platform/qt/qt_toolkit.h"
#include "platform/qt/widgets.h"

namespace vesko {

namespace {

// The file dialog's model writes sizes and dates in the system's locale,
// which is English on an English or C system; these columns are written
// here in the program's own (Chinese) locale instead.
// Qt's own dialog reads a typed name that holds a '"' as a quoted list of
// names, and would save under another name (my"song.txt gives song.txt),
// or in another folder. A save takes such a name exactly as typed.
class ExactNameDialog : public QFileDialog {
 public:
  QString exactName;  // set when the typed name was taken as it is

  void accept() override {
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    if (acceptMode() != AcceptSave || !typed.contains(QLatin1Char('"'))) {
      QFileDialog::accept();
      return;
    }
    QString name = directory().absoluteFilePath(typed);
    if (QFileInfo(name).suffix().isEmpty() && !defaultSuffix().isEmpty())
      name += QLatin1Char('.') + defaultSuffix();
    // The question Qt asks before replacing a file; a folder that does not
    // exist is left to the save, which then says that it failed.
    const QFileInfo file(name);
    if (file.exists() &&
        QMessageBox::warning(this, windowTitle(), QStringLiteral("%1 已存在。\n要替换它吗？").arg(file.fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    exactName = name;
    QDialog::accept();
  }
};

class ChineseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
      case 1:
        if (files->isDir(source)) break;
        return QLocale().formattedDataSize(files->size(source));
      case 3:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Qt's Chinese catalogue has no word for a folder in the type column.
class ChineseFileTypes : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    return info.isDir() ? QStringLiteral("文件夹") : QFileIconProvider::type(info);
  }
};

}  // namespace

int QtToolkit::messageBox(const std::string& message, int flags) {
  QMessageBox::Icon icon = QMessageBox::Information;
  if (flags == kMbError) icon = QMessageBox::Critical;
  if (flags == kMbWarning) icon = QMessageBox::Warning;
  if (flags == kMbSaveQuestion) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("信息："), text(message),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("不保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int chosen = box.exec();
    return chosen == QMessageBox::Save ? kMbOk : chosen == QMessageBox::Discard ? kMbDiscard : kMbCancel;
  }
  const auto buttons = flags == kMbOkCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok;
  QMessageBox box(icon, QStringLiteral("信息："), text(message), buttons);
  box.setDefaultButton(QMessageBox::Ok);
  return box.exec() == QMessageBox::Cancel ? kMbCancel : kMbOk;
}

bool QtToolkit::showFileDialog(Ctl dialog, FileDialogMode mode, const std::vector<FileFilter>& filters) {
  ChineseFileTypes types;  // outlives the dialog that uses it
  ExactNameDialog dlg;
  // Qt's own dialog, so that it is Chinese like the rest of the program.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setIconProvider(&types);
  dlg.setProxyModel(new ChineseFileColumns(&dlg));
  // Size, type and date wide enough to be read whole.
  if (auto* details = dlg.findChild<QTreeView*>())
    for (int column = 1; column <= 3; ++column)
      details->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // A filter without parentheses is its own pattern and shows as written.
  QStringList entries;
  for (const FileFilter& f : filters) {
    const QString pattern = QStringLiteral("*.") + text(f.extension);
    entries << (f.description.empty() ? pattern : QStringLiteral("%1 (%2)").arg(text(f.description), pattern));
  }
  dlg.setNameFilters(entries);
  // A name typed without extension gets the one of the chosen entry.
  // The dialog hands an entry back with its white space simplified.
  // The entry chosen is handed back by its description, as the program
  // names it.
  std::string chosen;
  const auto choose = [&dlg, &entries, &filters, &chosen](const QString& entry) {
    for (qsizetype i = 0; i < entries.size(); ++i)
      if (entries[i].simplified() == entry.simplified()) {
        dlg.setDefaultSuffix(text(filters[i].extension));
        chosen = filters[i].description;
      }
  };
  if (!entries.isEmpty()) {
    dlg.selectNameFilter(entries.front());
    choose(entries.front().simplified());
  }
  QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, choose);
  if (mode == FileDialogMode::Open) {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
  }
  const std::string current = fileName(dialog);
  if (!current.empty()) dlg.selectFile(text(current));
  if (dlg.exec() != QDialog::Accepted) return false;
  choose(dlg.selectedNameFilter());
  setFileFilter(dialog, chosen);
  if (!dlg.exactName.isEmpty()) {
    setFileName(dialog, dlg.exactName.toStdString());
    return true;
  }
  if (dlg.selectedFiles().isEmpty()) return false;
  setFileName(dialog, dlg.selectedFiles().front().toStdString());
  return true;
}

bool QtToolkit::waitWithProgress(const std::string& title, const std::string& message, int showAfterMs,
                                 const std::function<std::optional<double>()>& progress) {
  if (!progress()) return true;
  QElapsedTimer waited;
  waited.start();
  QEventLoop loop;
  QPointer<QProgressDialog> dialog;
  bool done = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    const std::optional<double> fraction = progress();
    if (!fraction) {
      done = true;
      loop.quit();
      return;
    }
    if (!dialog && waited.elapsed() >= showAfterMs) {
      dialog = new QProgressDialog(text(message), QStringLiteral("取消"), 0, 1000);
      dialog->setWindowTitle(text(title));
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      dialog->setMinimumDuration(0);
      // Not modal and not activated: the keyboard goes on playing meanwhile.
      dialog->setWindowModality(Qt::NonModal);
      dialog->setAttribute(Qt::WA_ShowWithoutActivating);
      QObject::connect(dialog, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
      dialog->show();
    }
    if (dialog) dialog->setValue(static_cast<int>(*fraction * 1000));
  });
  poll.start();
  loop.exec();
  delete dialog;
  return done;
}

}  // namespace vesko
