/*
 * Opens a file once and does both the checking and the reading through that one descriptor, so the
 * file that is checked is the file that is read, even if the path is pointed elsewhere meanwhile.
 * ReadRegularFile wraps this and folds each kind of failure into one message.
 */
#include "engine/core/bounded_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

FileRead ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& why) {
  text.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a folder, so nothing can exist below it.
    if (errno == ENOENT || errno == ENOTDIR) return FileRead::Missing;
    // Taken before the stat below, which may overwrite errno.
    why = std::strerror(errno);
    // Opening can fail on something that is no regular file, a socket for instance; looking at the
    // path then gives a clearer reason than errno.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      why = S_ISDIR(st.st_mode) ? "a folder" : "a device or another kind of file";
      return FileRead::NotAFile;
    }
    return FileRead::Refused;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    return FileRead::Refused;
  }
  if (!S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "a folder" : S_ISFIFO(st.st_mode) ? "a pipe" : "a device or another kind of file";
    return FileRead::NotAFile;
  }
  const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
  if (st.st_size < 0 || std::size_t(st.st_size) > maxBytes) {
    why = tooLarge;
    return FileRead::Refused;
  }
  text.reserve(std::size_t(st.st_size));
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      return FileRead::Refused;
    }
    // The file may grow while it is read: the limit holds for what is read, too.
    if (text.size() + std::size_t(n) > maxBytes) {
      why = tooLarge;
      return FileRead::Refused;
    }
    text.append(buffer, std::size_t(n));
  }
  return FileRead::Read;
}

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text, std::string& error) {
  std::string why;
  switch (ReadBoundedFile(path, maxBytes, text, why)) {
    case FileRead::Read: return true;
    case FileRead::Missing: error = path + ": no such file"; break;
    case FileRead::NotAFile: error = path + ": " + why + ", not a regular file"; break;
    case FileRead::Refused: error = path + ": " + why; break;
  }
  // A read that fails partway leaves the bytes it had got in text; callers of this function get it
  // empty instead.
  text.clear();
  return false;
}

}  // namespace engine
