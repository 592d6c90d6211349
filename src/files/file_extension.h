#pragma once
#include <string>
#include <string_view>

namespace vesko {

// The text after the last '.' of a file name (the whole name when it has
// none), with a-z upper-cased. Every other byte stays as it is.
//
// Names come from the desktop's file dialog and are UTF-8, so the last '.'
// byte is taken as it is: no byte of a UTF-8 multibyte character is a '.',
// while walking the name as two-byte GBK characters could step over a real
// '.' after an odd number of UTF-8 bytes. For valid GBK names the result is
// the same, since no GBK trail byte is a '.'.
std::string fileExtension(std::string_view name);

// What the program makes of a file, by its name's extension.
enum class FileKind { ScoreText, Midi, Wav, Flac, OggVorbis, StandardMidi, SheetPdf, SheetPng };

// Which of the file dialogs list a type.
enum class ListedBy { NoDialog, BothDialogs, SaveDialog };

// The extensions the program tells apart, in the order the dialogs list
// them. A name with any other extension, or none, is a score text file.
struct FileType {
  const char* extension;  // lower case, as the dialog's pattern writes it
  FileKind kind;
  const char* description;  // the dialog's entry; empty: the pattern alone
  ListedBy listedBy;
};
inline constexpr FileType kFileTypes[] = {
    {"txt", FileKind::ScoreText, "MIDI文本文件", ListedBy::BothDialogs},
    {"mid", FileKind::Midi, "", ListedBy::BothDialogs},
    {"midi", FileKind::Midi, "", ListedBy::NoDialog},
    {"wav", FileKind::Wav, "WAV 音频", ListedBy::SaveDialog},
    {"flac", FileKind::Flac, "FLAC 音频", ListedBy::SaveDialog},
    {"ogg", FileKind::OggVorbis, "Ogg Vorbis 音频", ListedBy::SaveDialog},
    // A ".mid" name is this program's own layout unless this entry was chosen.
    {"mid", FileKind::StandardMidi, "通用MIDI文件", ListedBy::SaveDialog},
    {"pdf", FileKind::SheetPdf, "简谱 PDF", ListedBy::SaveDialog},
    {"png", FileKind::SheetPng, "简谱图片", ListedBy::SaveDialog},
};

// The kind of the first row whose extension is the name's, in any case.
FileKind fileKindOf(std::string_view name);

}  // namespace vesko
