// A token file is read through one large block buffer and scanned in
// place: separators are passed over and a token is taken as a view into the
// block, so the usual token costs no copy and no call per byte. Only a token
// cut by the end of a block is assembled in spill_ from both blocks.
#include "token_file/token_file.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <optional>

#include <emmintrin.h>

#include "numbers/number_syntax.h"

namespace velk {
namespace {

constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kEndOfText = 26;

bool IsSeparator(unsigned char c) { return c <= 32 && c != kEndOfText; }

// A table is mostly runs of blanks between short tokens, so the usual token
// is found by looking at 16 bytes at once (SSE2 is part of every x86-64).
// Bit k of a mask stands for the byte at p + k.
constexpr ptrdiff_t kGroup = 16;

__m128i LoadGroup(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

unsigned Equal(__m128i group, unsigned char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(group, _mm_set1_epi8(static_cast<char>(c)))));
}

// The bytes of code 32 or less: those that a saturating subtraction of 32
// takes to zero.
unsigned LowCodes(__m128i group) {
  const __m128i rest = _mm_subs_epu8(group, _mm_set1_epi8(32));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(rest, _mm_setzero_si128())));
}

// Copies in to out with every line end (CR LF, CR, LF) made CR LF; out has
// room for twice in. afterCarriageReturn carries a CR that ended the last
// piece, so that an LF that starts this one is its line end's.
size_t WithCarriageReturnLineEnds(const unsigned char* in, size_t size, unsigned char* out, bool& afterCarriageReturn) {
  size_t count = 0;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = in[i];
    const bool wasCarriageReturn = afterCarriageReturn;
    afterCarriageReturn = c == kCarriageReturn;
    if (c == kLineFeed && wasCarriageReturn) continue;
    if (c == kCarriageReturn || c == kLineFeed) {
      out[count++] = kCarriageReturn;
      out[count++] = kLineFeed;
    } else {
      out[count++] = c;
    }
  }
  return count;
}

// The length of the longest start of in[0, size) that is its own CR LF form,
// taken in groups of 16 bytes: every CR in it followed by an LF and every
// LF preceded by a CR, no LF first and no CR last, so that the conversion
// above would copy it unchanged and go on after it as after any byte but a
// CR. Tables that already end their lines with CR LF are all such a start
// but their last few bytes, and copying or checking them a byte at a time
// took a sixth of a step-1 table's reading (perf, whole process).
size_t CarriageReturnLineFeedStart(const unsigned char* in, size_t size) {
  size_t at = 0;
  unsigned carry = 0;  // 1: the byte before this group is a CR
  for (; at + kGroup <= size; at += kGroup) {
    const __m128i group = LoadGroup(in + at);
    const unsigned returns = Equal(group, kCarriageReturn);
    if (Equal(group, kLineFeed) != (((returns << 1) | carry) & 0xFFFFu)) break;
    carry = returns >> (kGroup - 1);
  }
  return at > 0 && in[at - 1] == kCarriageReturn ? at - 1 : at;
}

}  // namespace

TokenFile::~TokenFile() { Close(); }

OpenStatus TokenFile::Open(std::string_view name, LineEnds lineEnds) {
  Close();
  // A NUL would silently shorten the name and open some other file.
  if (name.find('\0') != std::string_view::npos) return {OpenStatus::Kind::NotFound, "No such file or directory", {}, {}};
  OpenStatus status;
  const host::Handle file = host::OpenForReading(std::string(name), status);
  if (file == host::kClosed) return status;

  file_ = file;
  error_ = InputError{};
  buffer_.resize(kBlockSize);
  position_ = 0;
  count_ = 0;
  endOfFile_ = false;
  line_ = 1;
  lineEnds_ = lineEnds;
  afterCarriageReturn_ = false;
  if (lineEnds_ == LineEnds::kAny) raw_.resize(kBlockSize / 2);
  return status;
}

void TokenFile::OpenText(std::string text, LineEnds lineEnds) {
  Close();
  error_ = InputError{};
  if (lineEnds == LineEnds::kAny) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t same = CarriageReturnLineFeedStart(in, text.size());
    buffer_.resize(same + 2 * (text.size() - same));
    std::memcpy(buffer_.data(), in, same);
    bool afterCarriageReturn = false;
    buffer_.resize(same + WithCarriageReturnLineEnds(in + same, text.size() - same, buffer_.data() + same,
                                                     afterCarriageReturn));
  } else {
    buffer_.assign(text.begin(), text.end());
  }
  inMemory_ = true;
  position_ = 0;
  count_ = buffer_.size();
  endOfFile_ = true;  // nothing to refill: the text is all in the block
  line_ = 1;
}

void TokenFile::Close() {
  if (inMemory_) {
    inMemory_ = false;
    position_ = 0;
    count_ = 0;
    endOfFile_ = true;
    return;
  }
  if (file_ == host::kClosed) return;
  if (!host::Close(file_)) Fail(InputError::Kind::Read, {}, line_);
  file_ = host::kClosed;
  position_ = 0;
  count_ = 0;
  endOfFile_ = true;
}

void TokenFile::Fail(InputError::Kind kind, std::string_view token, int64_t line) {
  if (error_.Type != InputError::Kind::None) return;
  error_.Type = kind;
  error_.Token = std::string(token);
  // Messages write the line as a 32-bit integer; beyond that it stays at the largest.
  error_.Line = static_cast<int>(std::min<int64_t>(line, std::numeric_limits<int32_t>::max()));
}

bool TokenFile::Refill() {
  if (endOfFile_ || file_ == host::kClosed) return false;
  const std::ptrdiff_t n =
      lineEnds_ == LineEnds::kAny ? ReadAnyLineEnds() : host::Read(file_, buffer_.data(), buffer_.size());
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

// The bytes are read into the block itself; what already is its CR LF form
// stays where it is, and only the rest goes through raw_ to be converted.
std::ptrdiff_t TokenFile::ReadAnyLineEnds() {
  for (;;) {
    const std::ptrdiff_t n = host::Read(file_, buffer_.data(), raw_.size());
    if (n <= 0) return n;
    unsigned char* in = buffer_.data();
    size_t size = static_cast<size_t>(n);
    // The LF of a CR LF cut by the last block, which that block's CR has
    // already made CR LF.
    if (afterCarriageReturn_ && in[0] == kLineFeed) {
      ++in;
      --size;
    }
    afterCarriageReturn_ = false;
    const size_t same = CarriageReturnLineFeedStart(in, size);
    if (in != buffer_.data()) std::memmove(buffer_.data(), in, same);
    const size_t rest = size - same;
    std::memcpy(raw_.data(), in + same, rest);
    const size_t count =
        same + WithCarriageReturnLineEnds(raw_.data(), rest, buffer_.data() + same, afterCarriageReturn_);
    // A block that held only that LF gives nothing; it is not the end of
    // the file.
    if (count > 0) return static_cast<std::ptrdiff_t>(count);
  }
}

bool TokenFile::PassSeparators() {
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
    return *p != kEndOfText;
  }
}

std::string_view TokenFile::TakeRun(size_t maximum) {
  const unsigned char* start = buffer_.data() + position_;
  const size_t available = count_ - position_;
  const size_t limit = available < maximum ? available : maximum;
  size_t length = 0;
  while (length < limit && start[length] > 32) ++length;
  position_ += length;
  if (length == maximum || position_ < count_) return std::string_view(reinterpret_cast<const char*>(start), length);

  // The run reaches the end of the block: carry it over into the next one.
  std::memcpy(spill_, start, length);
  while (length < maximum && Fill() && buffer_[position_] > 32) spill_[length++] = static_cast<char>(buffer_[position_++]);
  return std::string_view(spill_, length);
}

// The usual token of a table: fewer than 16 separators, none of them a CR or
// a 26, then a run that ends before the 16 bytes after its start are over,
// all inside the block. Such a token is found with one or two loads of 16
// bytes, and whatever the reads do with it, the line count stays. Nothing is
// taken; anything else is left to the byte-by-byte reading (PassSeparators
// and TakeRun), which starts again from the same place.
[[gnu::always_inline]] inline bool TokenFile::FindShortToken(size_t& start, size_t& length) const {
  if (count_ - position_ < 2 * kGroup) return false;
  const unsigned char* p = buffer_.data() + position_;
  const __m128i group = LoadGroup(p);
  const unsigned low = LowCodes(group);
  const unsigned passed = static_cast<unsigned>(std::countr_zero(~low));  // at most 16
  if (passed == kGroup || ((Equal(group, kCarriageReturn) | Equal(group, kEndOfText)) & ((1u << passed) - 1)) != 0)
    return false;
  unsigned run;
  if (const unsigned after = low >> passed; after != 0) {
    run = static_cast<unsigned>(std::countr_zero(after));
  } else {
    const unsigned ends = LowCodes(LoadGroup(p + passed));
    if (ends == 0) return false;
    run = static_cast<unsigned>(std::countr_zero(ends));
  }
  start = position_ + passed;
  length = run;
  return true;
}

[[gnu::always_inline]] inline bool TokenFile::TakeToken(size_t maximum, std::string_view& token) {
  if (size_t start, length; FindShortToken(start, length)) {
    token = std::string_view(reinterpret_cast<const char*>(buffer_.data()) + start, length);
    position_ = start + length;
    return true;
  }
  if (!PassSeparators()) return false;
  token = TakeRun(maximum);
  return true;
}

int32_t TokenFile::ReadInteger() {
  std::string_view token;
  if (!TakeToken(kMaximumIntegerTokenLength, token)) return 0;
  if (const std::optional<int32_t> parsed = ParseInteger(token)) return *parsed;
  Fail(InputError::Kind::Format, token, line_);
  return 0;
}

long double TokenFile::ReadReal() {
  static_assert(sizeof spill_ >= kMaximumRealTokenLength);
  std::string_view token;
  if (!TakeToken(kMaximumRealTokenLength, token)) return 0.0L;
  // ParseReal's own steps, with the usual token's value returned straight
  // from the registers rather than through an optional in memory.
  PlainDecimal decimal;
  const char* end = token.data() + token.size();
  const char* stop = ScanPlainDecimal(token.data(), end, decimal);
  if (stop == end && decimal.DigitOrPoint && PlainDecimalHasExactValue(decimal)) return PlainDecimalExactValue(decimal);
  if (const std::optional<long double> value = ParseScannedReal(token, decimal, stop)) return *value;
  Fail(InputError::Kind::Format, token, line_);
  return 0.0L;
}

void TokenFile::SkipReal() {
  std::string_view token;
  if (!TakeToken(kMaximumRealTokenLength, token)) return;
  if (!IsReal(token)) Fail(InputError::Kind::Format, token, line_);
}

void TokenFile::SkipLine() {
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

// The row's 64 bytes as four groups, the masks of its separators and of
// the bytes that end a line or the text found at once (bit k: byte k); each
// token is then the run between two separator runs, read by the same
// scanners as the single reads. Measured in-process (token_file_bench, the
// calls of the table reader over a step-1 table, medians of interleaved
// repetitions on a shared machine): 0.73-0.95 x the time of the single calls.
bool TokenFile::ReadPlainRow(int32_t& integer, long double& last, int32_t& hundredths) {
  constexpr unsigned kWindow = 4 * kGroup;
  if (count_ - position_ < kWindow + kGroup) return false;
  const unsigned char* p = buffer_.data() + position_;
  uint64_t low = 0;
  uint64_t ends = 0;
  uint64_t stops = 0;  // where SkipLine stops: a CR or a 26
  for (unsigned g = 0; g < 4; ++g) {
    const __m128i group = LoadGroup(p + kGroup * g);
    low |= uint64_t{LowCodes(group)} << (kGroup * g);
    const unsigned stop = Equal(group, kCarriageReturn) | Equal(group, kEndOfText);
    stops |= uint64_t{stop} << (kGroup * g);
    ends |= uint64_t{stop | Equal(group, kLineFeed)} << (kGroup * g);
  }
  std::string_view tokens[4];
  unsigned at = 0;
  for (std::string_view& token : tokens) {
    const uint64_t from = low >> at;
    const unsigned passed = static_cast<unsigned>(std::countr_zero(~from));
    if (at + passed >= kWindow || ((ends >> at) & ((uint64_t{1} << passed) - 1)) != 0) return false;
    const uint64_t after = from >> passed;
    if (after == 0) return false;
    const unsigned length = static_cast<unsigned>(std::countr_zero(after));
    token = std::string_view(reinterpret_cast<const char*>(p) + at + passed, length);
    at += passed + length;
    if (at >= kWindow || length > 16) return false;
  }
  for (int k = 1; k <= 2; ++k) {
    PlainDecimal decimal;
    const char* end = tokens[k].data() + tokens[k].size();
    if (ScanPlainDecimal(tokens[k].data(), end, decimal) != end || !decimal.DigitOrPoint) return false;
  }
  PlainDecimal decimal;
  const char* end = tokens[3].data() + tokens[3].size();
  if (ScanPlainDecimal(tokens[3].data(), end, decimal) != end || !decimal.DigitOrPoint) return false;
  const int32_t inHundredths = HundredthsOf(decimal);
  if (inHundredths == kNoHundredths && !PlainDecimalHasExactValue(decimal)) return false;
  // The integer last: its optional, stored in two parts and loaded whole,
  // waits for the stores less when other work stands between.
  const std::optional<int32_t> parsed = ParseInteger(tokens[0]);
  if (!parsed) return false;
  integer = *parsed;
  hundredths = inHundredths;
  if (inHundredths == kNoHundredths) last = PlainDecimalExactValue(decimal);
  // The line's end, where it lies in the window, is taken as SkipLine
  // would take it, without a look at the bytes again; the byte after it is
  // in the block, since 16 more follow the window. Measured in-process
  // (token_file_bench, the rows of a step-1 table, one pinned processor,
  // five alternating runs): 0.77-0.99 x, median 0.98 x, the time with
  // SkipLine.
  if (const uint64_t after = stops >> at; after != 0) {
    const unsigned stop = at + static_cast<unsigned>(std::countr_zero(after));
    position_ += stop;
    if (p[stop] == kCarriageReturn) {
      ++position_;
      ++line_;
      if (p[stop + 1] == kLineFeed) ++position_;
    }
    return true;
  }
  position_ += at;
  SkipLine();
  return true;
}

// A table writes its gains with two decimals, so its last real is most
// often given as the whole number it is in hundredths: no division, no
// look at the x87 unit's precision and no extended real stored for each
// row, and the conversion of the gains looks it up by that number.
int32_t TokenFile::HundredthsOf(const PlainDecimal& decimal) {
  if (decimal.SignificantDigits > kPlainDecimalDigits || decimal.FractionDigits > 2) return kNoHundredths;
  if (decimal.Mantissa == 0 && decimal.Negative) return kNoHundredths;
  uint64_t value = decimal.Mantissa;
  for (int k = decimal.FractionDigits; k < 2; ++k) {
    if (value > static_cast<uint64_t>(kLargestHundredths)) return kNoHundredths;
    value *= 10;
  }
  if (value > static_cast<uint64_t>(kLargestHundredths)) return kNoHundredths;
  const auto magnitude = static_cast<int32_t>(value);
  return decimal.Negative ? -magnitude : magnitude;
}

unsigned char TokenFile::SkipChar() {
  if (!Fill()) return kEndOfText;
  const unsigned char c = buffer_[position_++];
  if (c == kCarriageReturn) ++line_;
  return c;
}

}  // namespace velk
