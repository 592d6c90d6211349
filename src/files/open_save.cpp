#include "files/open_save.h"

#include "files/file_extension.h"
#include "files/midi_writer.h"
#include "files/score_file.h"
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
  // 1. and 2. A confirmed choice drops the recording.
  if (app.tk.showFileDialog(dialog, FileDialogMode::Open)) app.st.scoreText.clear();
  // 3. Confirmed or not, the play mode follows the dialog's file name.
  app.st.playMode = isMidiName(app.tk.fileName(dialog)) ? 1 : 2;
}

void saveClicked(App& app, const Event&) { saveRecording(app); }

namespace {

bool saveRecording(App& app) {
  PianoState& st = app.st;
  WindowToolkit& tk = app.tk;
  // 1. Nothing recorded is said so; while a recording is being rendered
  // nothing happens: one render at a time.
  if (st.scoreText.empty()) {
    tk.messageBox(kNothingToSaveText, kMbInformation);
    return false;
  }
  if (app.audioExport && app.audioExport->busy()) return false;
  // 2.
  const Ctl dialog = app.ctl("通用对话框1");
  if (!tk.showFileDialog(dialog, FileDialogMode::Save)) return false;
  // 3.
  const int instrument = app.midi.getInstrument();
  // 4. The old file is replaced only once the new content is safely written.
  const std::string name = tk.fileName(dialog);
  // Events run while a long save works: what is saved is the score as it
  // is now.
  const std::string score = st.scoreText;
  bool saved;
  if (const auto format = audioFormatOf(name)) {
    const AudioSave result = saveAudio(app, name, *format, instrument);
    // A cancelled render was the user's own choice: nothing to report.
    if (result == AudioSave::Cancelled) return false;
    saved = result == AudioSave::Saved;
  } else if (isMidiName(name))
    saved = exportMidiFile(st.scoreText + kRecordingTail, name, [&tk] { tk.processPendingEvents(); });
  else
    saved = writeScoreFile(name, instrument & 0xFF, st.scoreText);
  // 5. A write that failed is said so, rather than reported as saved.
  if (saved) {
    st.savedScore = score;
    tk.messageBox(kSavedText, kMbInformation);
  } else {
    tk.messageBox(kSaveFailedText, kMbError);
  }
  return saved;
}

}  // namespace

}  // namespace vesko
