// Pattern files on POSIX: open refusing what is no regular file, read,
// close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "pattern_file/pattern_file_io.h"

namespace velk::pattern_file_io {

namespace {

Handle Refused(int fd, OpenStatus& status, OpenStatus::Kind kind, std::string reason) {
  if (fd >= 0) ::close(fd);
  status = {kind, std::move(reason)};
  return kClosed;
}

Handle SystemRefused(int fd, int error, OpenStatus& status) {
  OpenStatus::Kind kind = OpenStatus::Kind::Failed;
  if (error == ENOENT || error == ENOTDIR) kind = OpenStatus::Kind::NotFound;
  if (error == EACCES || error == EPERM) kind = OpenStatus::Kind::AccessDenied;
  return Refused(fd, status, kind, std::strerror(error));
}

}  // namespace

Handle OpenForReading(const std::string& name, OpenStatus& status) {
  // O_NONBLOCK so that a FIFO without a writer cannot hang the open; the
  // file type is checked on the descriptor itself, so nothing can be swapped
  // in between the check and the reading.
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return SystemRefused(fd, errno, status);
  struct stat information;
  if (::fstat(fd, &information) != 0) return SystemRefused(fd, errno, status);
  if (S_ISDIR(information.st_mode)) return Refused(fd, status, OpenStatus::Kind::IsDirectory, "is a directory");
  if (!S_ISREG(information.st_mode))
    return Refused(fd, status, OpenStatus::Kind::NotRegularFile, "not a regular file");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return SystemRefused(fd, errno, status);
  status = {};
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
