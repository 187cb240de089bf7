// The pattern file is read through one large block buffer and scanned in
// place: separators are passed over and a token is taken as a view into the
// block, so the usual token costs no copy and no call per byte. Only a token
// cut by the end of a block is assembled in spill_ from both blocks.
#include "console/pattern_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/number_syntax.h"

namespace velk {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kEndOfText = 26;

bool IsSeparator(unsigned char c) { return c <= 32 && c != kEndOfText; }

}  // namespace

PatternFile::~PatternFile() { Close(); }

bool PatternFile::Open(std::string_view name) {
  Close();
  name = name.substr(0, kMaximumName);
  // A NUL would silently shorten the name and open some other file.
  if (name.find('\0') != std::string_view::npos) return false;
  const std::string path(name);

  // O_NONBLOCK so that a FIFO without a writer cannot hang the open; the
  // file type is checked on the descriptor itself, so nothing can be swapped
  // in between the check and the reading.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }

  fd_ = fd;
  error_ = InputError{};
  buffer_.resize(kBlockSize);
  position_ = 0;
  count_ = 0;
  endOfFile_ = false;
  line_ = 1;
  return true;
}

void PatternFile::Close() {
  if (fd_ < 0) return;
  // Not retried on EINTR: Linux has released the descriptor by then, and a
  // second close could hit one opened meanwhile.
  if (::close(fd_) != 0 && errno != EINTR) Fail(InputError::Kind::Read, {}, line_);
  fd_ = -1;
  position_ = 0;
  count_ = 0;
  endOfFile_ = true;
}

void PatternFile::Fail(InputError::Kind kind, std::string_view token, int line) {
  if (error_.kind != InputError::Kind::None) return;
  error_.kind = kind;
  error_.Token = std::string(token);
  error_.Line = line;
}

bool PatternFile::Refill() {
  if (endOfFile_ || fd_ < 0) return false;
  ssize_t n;
  do {
    n = ::read(fd_, buffer_.data(), buffer_.size());
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    if (n < 0) Fail(InputError::Kind::Read, {}, line_);
    endOfFile_ = true;
    position_ = count_ = 0;
    return false;
  }
  position_ = 0;
  count_ = static_cast<size_t>(n);
  return true;
}

bool PatternFile::NextToken(size_t maximum, std::string_view& token) {
  for (;;) {
    if (!Fill()) return false;
    const unsigned char* p = buffer_.data() + position_;
    const unsigned char* end = buffer_.data() + count_;
    while (p < end && IsSeparator(*p)) {
      if (*p == kCarriageReturn) ++line_;
      ++p;
    }
    position_ = static_cast<size_t>(p - buffer_.data());
    if (p == end) continue;
    if (*p == kEndOfText) return false;
    break;
  }

  const unsigned char* start = buffer_.data() + position_;
  const size_t available = count_ - position_;
  const size_t limit = available < maximum ? available : maximum;
  size_t length = 0;
  while (length < limit && start[length] > 32) ++length;
  position_ += length;
  if (length == maximum || position_ < count_) {
    token = std::string_view(reinterpret_cast<const char*>(start), length);
    return true;
  }

  // The run reaches the end of the block: carry it over into the next one.
  std::memcpy(spill_, start, length);
  while (length < maximum && Fill() && buffer_[position_] > 32) spill_[length++] = static_cast<char>(buffer_[position_++]);
  token = std::string_view(spill_, length);
  return true;
}

int32_t PatternFile::ReadInteger() {
  std::string_view token;
  if (!NextToken(MaximumIntegerTokenLength, token)) return 0;
  if (const std::optional<int32_t> value = ParseInteger(token)) return *value;
  Fail(InputError::Kind::Format, token, line_);
  return 0;
}

long double PatternFile::ReadReal() {
  static_assert(sizeof spill_ >= MaximumRealTokenLength);
  std::string_view token;
  if (!NextToken(MaximumRealTokenLength, token)) return 0.0L;
  if (const std::optional<long double> value = ParseReal(token)) return *value;
  Fail(InputError::Kind::Format, token, line_);
  return 0.0L;
}

void PatternFile::SkipLine() {
  while (Fill()) {
    const unsigned char* p = buffer_.data() + position_;
    const unsigned char* end = buffer_.data() + count_;
    while (p < end && *p != kCarriageReturn && *p != kEndOfText) ++p;
    position_ = static_cast<size_t>(p - buffer_.data());
    if (p == end) continue;
    if (*p == kEndOfText) return;
    ++position_;
    ++line_;
    if (Fill() && buffer_[position_] == kLineFeed) ++position_;
    return;
  }
}

unsigned char PatternFile::SkipChar() {
  if (!Fill()) return kEndOfText;
  const unsigned char c = buffer_[position_++];
  if (c == kCarriageReturn) ++line_;
  return c;
}

}  // namespace velk
