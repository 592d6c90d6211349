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

// True for the extensions the program reads and writes as MIDI files.
bool isMidiName(const std::string& fileName);
// The sound file format a name's extension asks for, in any case; none for
// every other extension.
std::optional<AudioFormat> audioFormatOf(const std::string& fileName);
// The types the open or the save dialog lists, the score text file first.
std::vector<FileFilter> fileDialogFilters(FileDialogMode mode);

void openClicked(App& app, const Event& e);
void saveClicked(App& app, const Event& e);

}  // namespace vesko
