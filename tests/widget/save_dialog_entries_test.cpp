// The save dialog's file types on the real toolkit: the program's own two
// first, the sound files, then the standard MIDI file and the sheet; the
// chosen entry is what 保存 reads back, and it completes a bare name.
#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "files/open_save.h"
#include "files/save_formats.h"
#include "qt_program.h"

namespace vesko::testing {
namespace {

class SaveDialogEntries : public QtProgramOn<> {};

TEST_F(SaveDialogEntries, NewEntriesFollowTheSoundFilesAndTheChosenOneIsKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QStringList filters;
  QTimer::singleShot(20, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    filters = dlg->nameFilters();
    dlg->setDirectory(dir.path());
    dlg->selectNameFilter(QStringLiteral("简谱 PDF (*.pdf)"));
    emit dlg->filterSelected(QStringLiteral("简谱 PDF (*.pdf)"));
    dlg->selectFile(QStringLiteral("tune"));
    static_cast<QDialog*>(dlg)->accept();
  });
  const Ctl dialog = ctl("通用对话框1");
  ASSERT_TRUE(tk.showFileDialog(dialog, FileDialogMode::Save, fileDialogFilters(FileDialogMode::Save)));
  const QStringList expected = {QStringLiteral("MIDI文本文件 (*.txt)"),     QStringLiteral("*.mid"),
                                QStringLiteral("WAV 音频 (*.wav)"),          QStringLiteral("FLAC 音频 (*.flac)"),
                                QStringLiteral("Ogg Vorbis 音频 (*.ogg)"),   QStringLiteral("通用MIDI文件 (*.mid)"),
                                QStringLiteral("简谱 PDF (*.pdf)"),          QStringLiteral("简谱图片 (*.png)")};
  EXPECT_EQ(filters, expected) << filters.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(tk.fileFilter(dialog), kSheetPdfEntry);
  EXPECT_EQ(tk.fileName(dialog), dir.filePath(QStringLiteral("tune.pdf")).toStdString());
}

}  // namespace
}  // namespace vesko::testing
