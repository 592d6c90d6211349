#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"

namespace vesko {

inline constexpr const char* kSavedText = "保存文件成功";
inline constexpr const char* kSaveFailedText = "保存文件失败！";
inline constexpr const char* kSaveTitle = "保存";
inline constexpr const char* kSavingAudioText = "正在保存音频……";
inline constexpr const char* kNothingToSaveText = "没有可保存的录音！";
inline constexpr const char* kAskSaveText = "录音还没有保存，要保存吗？";

// True for the extensions the program reads and writes as MIDI files.
bool isMidiName(const std::string& fileName);
// The sound file format a name's extension asks for, in any case; none for
// every other extension.
std::optional<AudioFormat> audioFormatOf(const std::string& fileName);
// The types the open or the save dialog lists, the score text file first.
std::vector<FileFilter> fileDialogFilters(FileDialogMode mode);

void openClicked(App& app, const Event& e);
void saveClicked(App& app, const Event& e);

// Before something throws the recording away: when it was not saved since
// it was made, asks whether to save it (保存, 不保存, 取消). False when the
// user would rather stay: 取消, or a save that was cancelled or failed.
bool mayDropRecording(App& app);

}  // namespace vesko
