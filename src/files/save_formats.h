#pragma once
#include <optional>
#include <string>

#include "app/app.h"
#include "platform/sheet_writer_service.h"

namespace vesko {

// The save dialog's entries after the sound files, by the descriptions of
// the file-type table. A ".mid" name is written as a standard MIDI file
// only when the first of them was chosen; otherwise in the program's own
// layout.
inline constexpr const char* kStandardMidiEntry = "通用MIDI文件";
inline constexpr const char* kSheetPdfEntry = "简谱 PDF";
inline constexpr const char* kSheetPngEntry = "简谱图片";

// What 保存 saves: the recording when there is one, otherwise the score
// that 打开 chose (a score text file, or a MIDI file in this program's own
// layout), read afresh. None when there is neither.
struct ScoreToSave {
  std::string text;    // as a score text file keeps it
  std::string played;  // as 播放 plays it
  bool recording = false;
  std::optional<int> instrument;  // the file's own, if it names one
  std::string openedFile;
};
std::optional<ScoreToSave> scoreToSave(App& app);

std::optional<SheetFormat> sheetFormatOf(const std::string& fileName);

// Lays out the score as numbered notation under the file's base name and
// the transposition in force, and has it written. On success, the message
// to show: pictures of several pages are named in it.
std::optional<std::string> saveSheet(App& app, const std::string& fileName, SheetFormat format,
                                     const std::string& score);

}  // namespace vesko
