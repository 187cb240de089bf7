// A text file, or text in memory, read forward from its first byte as
// tokens, lines and single characters. A line ends at CR, with an LF right
// after it belonging to the line end; an LF alone is only a separator,
// unless the caller opens the text with LineEnds::kAny. Character 26 ends the text for
// token reads and SkipLine. The end of the file is no error: token reads give
// 0, SkipLine does nothing, SkipChar gives 26.
//
// A token that does not match its syntax, or a read error, leaves the first
// such error in a sticky state (kind, token, line) and reads as 0; callers
// look at Failed() after a read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/input_file.h"
#include "elementary/extended.h"

namespace velk {

struct PlainDecimal;

struct InputError {
  enum class Kind { None, Format, Read };
  Kind Type = Kind::None;
  std::string Token;  // the offending token, for a format error
  int Line = 0;       // the line it stands on, counted from 1 (CR line ends)
};

// Where lines end. kCarriageReturn is the format's own rule, above. kAny,
// for readers that take text from other systems, ends a line at CR LF, at
// CR alone and at LF alone: each is read as CR LF, before any token is
// taken, so that the text reads byte for byte as its CR LF form would.
enum class LineEnds { kCarriageReturn, kAny };

class TokenFile {
 public:
  TokenFile() = default;
  ~TokenFile();
  TokenFile(const TokenFile&) = delete;
  TokenFile& operator=(const TokenFile&) = delete;

  // Opens for reading from the first byte. Fails, leaving the object closed,
  // for anything that cannot be opened, and for a name that is not a regular
  // file (a directory, a device, a FIFO, a file of the kernel's own file
  // systems such as /proc), so that reading never blocks on one. The name is
  // in the host's encoding (HostFileName, host/host_file_name.h).
  OpenStatus Open(std::string_view name, LineEnds lineEnds = LineEnds::kCarriageReturn);
  // The text itself in place of a file (standard input read whole, a table
  // made in memory); reads as a file of those bytes would.
  void OpenText(std::string text, LineEnds lineEnds = LineEnds::kCarriageReturn);
  int32_t ReadInteger();
  long double ReadReal();
  // ReadReal with the value dropped: the same token taken, the same checks
  // and errors, only no value made where the syntax alone decides.
  void SkipReal();
  void SkipLine();
  unsigned char SkipChar();
  // A row of a far-field table as tables write it, read as ReadInteger,
  // SkipReal, SkipReal, ReadReal and SkipLine would: the integer and the
  // last real are given. Only for a row of four tokens that each of those
  // takes without an error and gives its value for straight, within the
  // next 64 bytes, between separators that end no line; for any other row,
  // false with nothing taken, and the calls themselves decide. The last real
  // comes as a whole number of hundredths when its token has at most two
  // decimals, is no negative zero and its hundredths lie within
  // kLargestHundredths either way (its value is then exactly hundredths /
  // 100 rounded, and last is not written); else hundredths is
  // kNoHundredths and last holds the value.
  static constexpr int32_t kNoHundredths = INT32_MIN;
  static constexpr int32_t kLargestHundredths = 1'000'000'000;
  bool ReadPlainRow(int32_t& integer, long double& last, int32_t& hundredths);
  void Close();

  bool IsOpen() const { return file_ != -1 || inMemory_; }
  bool Failed() const { return error_.Type != InputError::Kind::None; }
  const InputError& Error() const { return error_; }

 private:
  // Reading goes through a large block so that a whole table costs a few
  // dozen read() calls; tokens are scanned straight out of it.
  static constexpr size_t kBlockSize = 64 * 1024;

  // Makes at least one unread byte available; false at the end of the file
  // or after a read error (which is recorded).
  bool Fill() { return position_ < count_ || Refill(); }
  bool Refill();
  // Passes over separators; false when 26 or the end comes first, else the
  // next byte starts a token.
  bool PassSeparators();
  // Takes the run of at most maximum characters above code 32 that starts
  // at the next byte.
  std::string_view TakeRun(size_t maximum);
  bool FindShortToken(size_t& start, size_t& length) const;
  static int32_t HundredthsOf(const PlainDecimal& decimal);
  // The next token of at most maximum characters, found straight in the
  // block when it is a usual one (FindShortToken) and byte by byte
  // otherwise; false when 26 or the end of the file comes first.
  bool TakeToken(size_t maximum, std::string_view& token);
  void Fail(InputError::Kind kind, std::string_view token, int64_t line);
  // Reads the next block in LineEnds::kAny, every line end made CR LF.
  std::ptrdiff_t ReadAnyLineEnds();

  std::intptr_t file_ = -1;  // a host::Handle
  InputError error_;
  std::vector<unsigned char> buffer_;
  size_t position_ = 0;
  size_t count_ = 0;
  bool endOfFile_ = false;
  // 1 + the CRs consumed so far; 64 bits, since a file may hold more than
  // 2^31 of them.
  int64_t line_ = 1;
  bool inMemory_ = false;  // the whole text is in buffer_ (OpenText)
  LineEnds lineEnds_ = LineEnds::kCarriageReturn;
  bool afterCarriageReturn_ = false;  // kAny: the last byte read was a CR
  std::vector<unsigned char> raw_;    // kAny: the bytes read that are not their CR LF form yet
  // A token that straddles two blocks is assembled here.
  char spill_[64] = {};
};

}  // namespace velk
