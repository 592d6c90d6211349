#include "files/file_extension.h"

namespace vesko {

std::string fileExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  std::string extension(dot == std::string_view::npos ? name : name.substr(dot + 1));
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension;
}

FileKind fileKindOf(std::string_view name) {
  const std::string extension = fileExtension(name);
  // A bare extension has no dot: it comes back whole, upper-cased alike.
  for (const FileType& type : kFileTypes)
    if (fileExtension(type.extension) == extension) return type.kind;
  return FileKind::ScoreText;
}

}  // namespace vesko
