#include "files/open_save.h"

#include "files/file_extension.h"
#include "files/midi_writer.h"
#include "files/save_formats.h"
#include "files/score_file.h"
#include "files/standard_midi_writer.h"
#include "score/note_schedule.h"
#include "score/score_text.h"

namespace vesko {

bool isMidiName(const std::string& fileName) { return fileKindOf(fileName) == FileKind::Midi; }

std::optional<AudioFormat> audioFormatOf(const std::string& fileName) {
  switch (fileKindOf(fileName)) {
    case FileKind::Wav:
      return AudioFormat::Wav;
    case FileKind::Flac:
      return AudioFormat::Flac;
    case FileKind::OggVorbis:
      return AudioFormat::OggVorbis;
    case FileKind::ScoreText:
    case FileKind::Midi:
    case FileKind::StandardMidi:
    case FileKind::SheetPdf:
    case FileKind::SheetPng:
      break;
  }
  return std::nullopt;
}

std::vector<FileFilter> fileDialogFilters(FileDialogMode mode) {
  std::vector<FileFilter> filters;
  const bool saving = mode == FileDialogMode::Save;
  for (const FileType& type : kFileTypes)
    if (type.listedBy == ListedBy::BothDialogs || (saving && type.listedBy == ListedBy::SaveDialog))
      filters.push_back({type.description, type.extension});
  return filters;
}

namespace {

// Shorter renders finish before a dialog could be read.
constexpr int kProgressAfterMs = 500;

enum class AudioSave { Saved, Failed, Cancelled };

// The score as 播放 plays it, rendered while the window goes on handling
// events: the keyboard can be played meanwhile.
AudioSave saveAudio(App& app, const std::string& name, AudioFormat format, const std::string& played,
                    int instrument) {
  AudioExportService* exporter = app.audioExport;
  if (!exporter || !exporter->start(scheduleScore(played), instrument, format, name))
    return AudioSave::Failed;
  const bool finished = app.tk.waitWithProgress(kSaveTitle, kSavingAudioText, kProgressAfterMs, [exporter] {
    return exporter->busy() ? std::optional<double>(exporter->progress()) : std::nullopt;
  });
  if (!finished) {
    exporter->cancel();
    return AudioSave::Cancelled;
  }
  return exporter->succeeded() ? AudioSave::Saved : AudioSave::Failed;
}

// The save command; true once the recording is in a file.
bool saveRecording(App& app);

bool hasUnsavedRecording(const PianoState& st) { return !st.scoreText.empty() && st.scoreText != st.savedScore; }

}  // namespace

bool mayDropRecording(App& app) {
  if (!hasUnsavedRecording(app.st)) return true;
  switch (app.tk.messageBox(kAskSaveText, kMbSaveQuestion)) {
    case kMbOk: return saveRecording(app);
    case kMbDiscard: return true;
    default: return false;
  }
}

void openClicked(App& app, const Event&) {
  // Asked before the dialog shows: the dialog's file name is also where a
  // save goes.
  if (!mayDropRecording(app)) return;
  const Ctl dialog = app.ctl("通用对话框1");
  // A confirmed choice drops the recording.
  if (app.tk.showFileDialog(dialog, FileDialogMode::Open, fileDialogFilters(FileDialogMode::Open)))
    app.st.scoreText.clear();
  // Confirmed or not, the play mode follows the dialog's file name.
  app.st.playMode = isMidiName(app.tk.fileName(dialog)) ? 1 : 2;
}

void saveClicked(App& app, const Event&) { saveRecording(app); }

namespace {

bool saveRecording(App& app) {
  PianoState& st = app.st;
  WindowToolkit& tk = app.tk;
  // Without a recording, the score that 打开 chose is saved; with neither,
  // that is said. Nothing while a score is being rendered: one render at a
  // time.
  const std::optional<ScoreToSave> toSave = scoreToSave(app);
  if (!toSave) {
    tk.messageBox(kNothingToSaveText, kMbInformation);
    return false;
  }
  if (app.audioExport && app.audioExport->busy()) return false;
  const Ctl dialog = app.ctl("通用对话框1");
  if (!tk.showFileDialog(dialog, FileDialogMode::Save, fileDialogFilters(FileDialogMode::Save))) return false;
  // A score file names its own instrument; otherwise the file keeps the one
  // the keyboard plays now.
  const int instrument = toSave->instrument.value_or(app.midi.getInstrument());
  // The extension chooses the format. The old file is replaced only once the
  // new content is safely written.
  const std::string name = tk.fileName(dialog);
  // The opened file stays the one 播放 plays, not what it was saved as.
  if (!toSave->recording) tk.setFileName(dialog, toSave->openedFile);
  bool saved;
  std::string message = kSavedText;
  if (const auto format = audioFormatOf(name)) {
    const AudioSave result = saveAudio(app, name, *format, toSave->played, instrument);
    // A cancelled render was the user's own choice: nothing to report.
    if (result == AudioSave::Cancelled) return false;
    saved = result == AudioSave::Saved;
  } else if (const auto sheet = sheetFormatOf(name)) {
    const std::optional<std::string> said = saveSheet(app, name, *sheet, toSave->played);
    saved = said.has_value();
    if (said) message = *said;
  } else if (isMidiName(name) && tk.fileFilter(dialog) == kStandardMidiEntry)
    saved = writeStandardMidiFile(scheduleScore(toSave->played), instrument, name);
  else if (isMidiName(name))
    saved = exportMidiFile(toSave->played, name, [&tk] { tk.processPendingEvents(); });
  else
    saved = writeScoreFile(name, instrument & 0xFF, toSave->text);
  // A write that failed is said so, rather than reported as saved.
  if (saved) {
    // Events run while a long save works: what counts as saved is the
    // recording as it was taken for the file.
    if (toSave->recording) st.savedScore = toSave->text;
    tk.messageBox(message, kMbInformation);
  } else {
    tk.messageBox(kSaveFailedText, kMbError);
  }
  return saved;
}

}  // namespace

}  // namespace vesko
