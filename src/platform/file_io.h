#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesko {

// Paths are UTF-8, as file names are on the Linux desktop.

// Far beyond any score or MIDI file a person plays.
inline constexpr std::size_t kReadLimit = std::size_t{64} << 20;

// The whole content of a regular file of at most `limit` bytes; nullopt when
// it cannot be opened or read, is larger, or is anything else (a folder, a
// FIFO, a device), which is refused without reading or waiting.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit = kReadLimit);

// Creates `path` with the bytes, only where no file of that name exists
// (a dangling link counts as existing); false when it existed or the write
// failed, and a file it began is removed again.
bool createNewFile(const std::string& path, std::string_view bytes);

// Replaces the content of `path` (creating it if needed) in one step: the
// bytes go to a temporary file beside it that is renamed over the old one
// only once everything is written. On any failure (read-only file or
// folder, full disk, folder gone) the old file stays as it was and the
// result is false.
bool replaceFileContent(const std::string& path, std::string_view bytes);

bool removeFile(const std::string& path);

}  // namespace vesko
