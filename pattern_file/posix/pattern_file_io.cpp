#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pattern_file/pattern_file_io.h"

namespace velk::pattern_file_io {

Handle OpenForReading(const std::string& name) {
  // O_NONBLOCK so that a FIFO without a writer cannot hang the open; the
  // file type is checked on the descriptor itself, so nothing can be swapped
  // in between the check and the reading.
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kClosed;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return kClosed;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return kClosed;
  }
  return fd;
}

std::ptrdiff_t Read(Handle file, unsigned char* buffer, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(static_cast<int>(file), buffer, size);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : n;
}

bool Close(Handle file) {
  // Not retried on EINTR: Linux has released the descriptor by then, and a
  // second close could hit one opened meanwhile.
  return ::close(static_cast<int>(file)) == 0 || errno == EINTR;
}

}  // namespace velk::pattern_file_io
