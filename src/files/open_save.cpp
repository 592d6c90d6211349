#include "files/open_save.h"

#include "files/file_extension.h"
#include "files/midi_writer.h"
#include "files/score_file.h"
#include "platform/file_io.h"
#include "score/note_schedule.h"
#include "score/score_text.h"

namespace vesko {

bool isMidiName(const std::string& fileName) {
  const std::string ext = fileExtension(fileName);
  return ext == "MIDI" || ext == "MID";
}

std::optional<AudioFormat> audioFormatOf(const std::string& fileName) {
  const std::string ext = fileExtension(fileName);
  if (ext == "WAV") return AudioFormat::Wav;
  if (ext == "FLAC") return AudioFormat::Flac;
  if (ext == "OGG") return AudioFormat::OggVorbis;
  return std::nullopt;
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
  const bool finished = app.tk.waitWithProgress(kSavingAudioText, kProgressAfterMs, [exporter] {
    return exporter->busy() ? std::optional<double>(exporter->progress()) : std::nullopt;
  });
  if (!finished) {
    exporter->cancel();
    return AudioSave::Cancelled;
  }
  return exporter->succeeded() ? AudioSave::Saved : AudioSave::Failed;
}

}  // namespace

namespace {

// 打开 once its dialog has closed: a confirmed choice drops the recording;
// confirmed or not, the play mode follows the dialog's file name.
void openChosen(App& app, bool confirmed) {
  if (confirmed) app.st.scoreText.clear();
  app.st.playMode = isMidiName(app.tk.fileName(app.ctl("通用对话框1"))) ? 1 : 2;
}

}  // namespace

void openClicked(App& app, const Event&) {
  openChosen(app, app.tk.showFileDialog(app.ctl("通用对话框1"), FileDialogMode::Open));
}

void openGivenFile(App& app, const std::string& path) {
  // The dialog confirms only a file that exists; anything else changes nothing.
  if (!isExistingFile(path)) {
    app.tk.messageBox(std::string(kNoSuchFileText) + path, kMbWarning);
    return;
  }
  app.tk.setFileName(app.ctl("通用对话框1"), path);
  openChosen(app, true);
}

void fileDropped(App& app, const Event& e) { openGivenFile(app, e.path); }

void saveClicked(App& app, const Event&) {
  PianoState& st = app.st;
  WindowToolkit& tk = app.tk;
  // 1. Also while a recording is being rendered: one render at a time.
  if (st.scoreText.empty()) return;
  if (app.audioExport && app.audioExport->busy()) return;
  // 2.
  const Ctl dialog = app.ctl("通用对话框1");
  if (!tk.showFileDialog(dialog, FileDialogMode::Save)) return;
  // 3.
  const int instrument = app.midi.getInstrument();
  // 4. The old file is replaced only once the new content is safely written.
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
  // 5. A write that failed is said so, rather than reported as saved.
  if (saved)
    tk.messageBox(kSavedText, kMbInformation);
  else
    tk.messageBox(kSaveFailedText, kMbError);
}

}  // namespace vesko
