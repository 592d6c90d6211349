#include "platform/file_io.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace vesko {

namespace {
QString qtPath(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }
}  // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::size_t limit) {
  if (path.empty()) return std::nullopt;
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // type is then checked on what was opened, not on the name.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> result;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= limit) {
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    bool failed = false;
    // One byte more than the size tells a file that grew meanwhile.
    for (;;) {
      if (done == bytes.size()) {
        if (bytes.size() > limit) break;
        bytes.resize(std::min(limit + 1, bytes.size() + 4096));
      }
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        failed = true;
        break;
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    if (!failed && done <= limit) {
      bytes.resize(done);
      result = std::move(bytes);
    }
  }
  ::close(fd);
  return result;
}

bool createNewFile(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool written = true;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      written = false;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  if (::close(fd) != 0) written = false;
  if (!written) ::unlink(path.c_str());
  return written;
}

bool replaceFileContent(const std::string& path, std::string_view bytes) {
  if (path.empty()) return false;
  QSaveFile file(qtPath(path));
  // Unbuffered: the bytes go down in one write, and a failing write is seen
  // here. QSaveFile::commit does not notice a failure of the flush it does
  // itself, and would rename a short temporary file over the old one.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  const qint64 size = static_cast<qint64>(bytes.size());
  bool written = size == 0 || file.write(bytes.data(), size) == size;
  written = written && file.flush() && file.error() == QFileDevice::NoError;
  // Some file systems report a full disk only when the data is synced;
  // commit syncs too but ignores the result.
  if (written && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) written = false;
  if (!written) {
    file.cancelWriting();
    file.commit();  // discards the temporary file
    return false;
  }
  return file.commit();
}

bool removeFile(const std::string& path) { return QFile::remove(qtPath(path)); }

}  // namespace vesko
