// The pattern file is read through one large block buffer and scanned in
// place: separators are passed over and a token is taken as a view into the
// block, so the usual token costs no copy and no call per byte. Only a token
// cut by the end of a block is assembled in spill_ from both blocks.
#include "console/pattern_file.h"

#include <cstring>

#include "console/number_syntax.h"
#include "console/pattern_file_io.h"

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
  const pattern_file_io::Handle file = pattern_file_io::OpenForReading(std::string(name));
  if (file == pattern_file_io::kClosed) return false;

  file_ = file;
  error_ = InputError{};
  buffer_.resize(kBlockSize);
  position_ = 0;
  count_ = 0;
  endOfFile_ = false;
  line_ = 1;
  return true;
}

void PatternFile::Close() {
  if (file_ == pattern_file_io::kClosed) return;
  if (!pattern_file_io::Close(file_)) Fail(InputError::Kind::Read, {}, line_);
  file_ = pattern_file_io::kClosed;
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
  if (endOfFile_ || file_ == pattern_file_io::kClosed) return false;
  const std::ptrdiff_t n = pattern_file_io::Read(file_, buffer_.data(), buffer_.size());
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
