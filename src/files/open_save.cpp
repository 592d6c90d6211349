#include "files/open_save.h"

#include "files/file_extension.h"
#include "files/midi_writer.h"
#include "files/score_file.h"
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

// The recording as 播放 plays it, rendered while the window goes on
// handling events: the keyboard can be played meanwhile.
AudioSave saveAudio(App& app, const std::string& name, AudioFormat format, int instrument) {
  AudioExportService* exporter = app.audioExport;
  if (!exporter || !exporter->start(scheduleScore(app.st.scoreText + kRecordingTail), instrument, format, name))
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

}  // namespace

void openClicked(App& app, const Event&) {
  const Ctl dialog = app.ctl("通用对话框1");
  // A confirmed choice drops the recording.
  if (app.tk.showFileDialog(dialog, FileDialogMode::Open, fileDialogFilters(FileDialogMode::Open)))
    app.st.scoreText.clear();
  // Confirmed or not, the play mode follows the dialog's file name.
  app.st.playMode = isMidiName(app.tk.fileName(dialog)) ? 1 : 2;
}

void saveClicked(App& app, const Event&) {
  PianoState& st = app.st;
  WindowToolkit& tk = app.tk;
  // Nothing recorded: no dialog. Also while a recording is being rendered:
  // one render at a time.
  if (st.scoreText.empty()) return;
  if (app.audioExport && app.audioExport->busy()) return;
  const Ctl dialog = app.ctl("通用对话框1");
  if (!tk.showFileDialog(dialog, FileDialogMode::Save, fileDialogFilters(FileDialogMode::Save))) return;
  // The file keeps the instrument the keyboard plays now.
  const int instrument = app.midi.getInstrument();
  // The extension chooses the format. The old file is replaced only once the
  // new content is safely written.
  const std::string name = tk.fileName(dialog);
  bool saved;
  if (const auto format = audioFormatOf(name)) {
    const AudioSave result = saveAudio(app, name, *format, instrument);
    // A cancelled render was the user's own choice: nothing to report.
    if (result == AudioSave::Cancelled) return;
    saved = result == AudioSave::Saved;
  } else if (isMidiName(name))
    saved = exportMidiFile(st.scoreText + kRecordingTail, name, [&tk] { tk.processPendingEvents(); });
  else
    saved = writeScoreFile(name, instrument & 0xFF, st.scoreText);
  // A write that failed is said so, rather than reported as saved.
  if (saved)
    tk.messageBox(kSavedText, kMbInformation);
  else
    tk.messageBox(kSaveFailedText, kMbError);
}

}  // namespace vesko
