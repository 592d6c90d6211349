/*
 * Works out what the save command writes, and writes a score as numbered-notation sheets.
 * scoreToSave prefers the recording in memory; otherwise it re-reads the file named by the 通用对话框1
 * dialog control, going by the play mode: a score text file in mode 2, a MIDI file in mode 1 that
 * must have this program's writer layout. sheetFormatOf picks PDF or PNG from a name, and
 * saveSheet lays the score out, has it written and returns the message to show.
 */
#include "files/save_formats.h"

#include <filesystem>

#include "files/file_extension.h"
#include "files/midi_import.h"
#include "files/open_save.h"
#include "files/score_file.h"
#include "platform/file_io.h"
#include "score/score_text.h"

namespace vesko {

std::optional<ScoreToSave> scoreToSave(App& app) {
  PianoState& st = app.st;
  // A recording is saved as its text, but plays with kRecordingTail added after it.
  if (!st.scoreText.empty()) return ScoreToSave{st.scoreText, st.scoreText + kRecordingTail, true, std::nullopt, {}};
  const std::string name = app.tk.fileName(app.ctl("通用对话框1"));
  if (name.empty()) return std::nullopt;
  // Any mode other than 1 or 2 gives none.
  if (st.playMode == 2) {
    ScoreFileContent file = readScoreFile(name);
    if (!file.isScoreFile) return std::nullopt;
    std::optional<int> instrument;
    if (file.hasInstrument) instrument = file.instrument;
    return ScoreToSave{file.score, file.score, false, instrument, name};
  }
  if (st.playMode == 1) {
    // Read in memory as 播放 would import it, without the files the import
    // leaves beside it.
    const auto bytes = readWholeFile(name);
    // Bytes without the layout this program's own writer produces give none rather than a guessed
    // score.
    if (!bytes || !hasWriterLayout(*bytes)) return std::nullopt;
    const auto copy = strippedCopy(*bytes);
    if (!copy) return std::nullopt;
    const std::string score = scoreFromStrippedCopy(*copy);
    return ScoreToSave{score, score, false, std::nullopt, name};
  }
  return std::nullopt;
}

std::optional<SheetFormat> sheetFormatOf(const std::string& fileName) {
  switch (fileKindOf(fileName)) {
    case FileKind::SheetPdf:
      return SheetFormat::Pdf;
    case FileKind::SheetPng:
      return SheetFormat::Png;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> saveSheet(App& app, const std::string& fileName, SheetFormat format,
                                     const std::string& score) {
  if (!app.sheetWriter) return std::nullopt;
  // The title is the name without folder or extension: "/tmp/song.pdf" gives "song".
  const std::string title = std::filesystem::path(fileName).stem().string();
  const SheetLayout sheet = layoutSheet(score, title, app.st.transpose);
  WindowToolkit& tk = app.tk;
  // The callback lets pending window events be handled while the writer works.
  const std::vector<std::string> written =
      app.sheetWriter->write(sheet, format, fileName, [&tk] { tk.processPendingEvents(); });
  // An empty list of written files means the write failed.
  if (written.empty()) return std::nullopt;
  if (written.size() == 1) return std::string(kSavedText);
  // Several files are reported by the names of the first and the last.
  const auto base = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  return std::string(kSavedText) + "\n共 " + std::to_string(written.size()) + " 页，每页一个文件：" +
         base(written.front()) + " 至 " + base(written.back());
}

}  // namespace vesko
