// FormatReal and the console's WriteReal against a reference conversion made
// here from the binary value alone: the exact decimal expansion of
// significand x 2^exponent in a base-10^9 big integer, rounded to 18
// significant digits with ties to even, then half up on that digit string to
// the decimals, laid out in the fixed or the exponent form.
//
// Input: 10 bytes of an x87 extended value (little-endian), a byte of width
// (signed) and a byte of decimals. Every 10-byte pattern counts, also those
// the x87 never produces: with a nonzero exponent field and the integer bit
// clear (unnormals, pseudo-infinities, pseudo-NaNs) the x87 refuses the
// operand as invalid, so they read as NAN; with a zero exponent field
// (pseudo-denormals included) the value is below the normal range and has no
// digits, like zero.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/memory_terminal.h"
#include "numbers/number_format.h"

namespace {

// Little-endian limbs of 9 decimal digits.
class Decimal {
 public:
  explicit Decimal(uint64_t value) {
    do {
      limbs_.push_back(static_cast<uint32_t>(value % kBase));
      value /= kBase;
    } while (value != 0);
  }
  void Multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs_) {
      const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
      limb = static_cast<uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }
  void MultiplyByPowerOf(uint32_t base, uint32_t chunk, int chunkPower, int power) {
    for (; power >= chunkPower; power -= chunkPower) Multiply(chunk);
    for (; power > 0; --power) Multiply(base);
  }
  std::string Digits() const {
    std::string text = std::to_string(limbs_.back());
    for (size_t i = limbs_.size() - 1; i-- > 0;) {
      char limb[16];
      std::snprintf(limb, sizeof limb, "%09u", limbs_[i]);
      text += limb;
    }
    return text;
  }

 private:
  static constexpr uint64_t kBase = 1000000000;
  std::vector<uint32_t> limbs_;
};

std::string Filled(std::string text, int width) {
  while (static_cast<int>(text.size()) < width) text.insert(text.begin(), ' ');
  return text;
}

std::string Reference(bool negative, int exponentField, uint64_t significand, int width, int decimals) {
  const bool integerBit = (significand >> 63) != 0;
  if (exponentField != 0 && !integerBit) return Filled("NAN", width);
  if (exponentField == 0x7fff) {
    if ((significand << 1) == 0) return Filled(negative ? "-INF" : "INF", width);
    return Filled("NAN", width);
  }
  const int d = decimals > 18 ? 18 : decimals;
  std::string digits;  // D1..D18, D1 at the place 10^e
  int e = 0;
  if (exponentField != 0) {
    // value = significand x 2^shift exactly.
    const int shift = exponentField - 16383 - 63;
    Decimal exact(significand);
    int pointFromRight = 0;
    if (shift >= 0) {
      exact.MultiplyByPowerOf(2, 1u << 29, 29, shift);
    } else {
      exact.MultiplyByPowerOf(5, 1220703125u, 13, -shift);  // 2^-n = 5^n / 10^n
      pointFromRight = -shift;
    }
    std::string all = exact.Digits();
    e = static_cast<int>(all.size()) - 1 - pointFromRight;
    if (all.size() <= 18) {
      digits = all + std::string(18 - all.size(), '0');
    } else {
      digits = all.substr(0, 18);
      const char first = all[18];
      bool up = first > '5';
      if (first == '5') {
        const bool beyond = all.find_first_not_of('0', 19) != std::string::npos;
        up = beyond || (digits[17] - '0') % 2 == 1;
      }
      if (up) {
        int i = 17;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
          ++digits[i];
        } else {
          digits = "1" + std::string(17, '0');
          ++e;
        }
      }
    }
    if (e >= 36) {
      char exponentText[16];
      std::snprintf(exponentText, sizeof exponentText, "%c%04d", e < 0 ? '-' : '+', std::abs(e));
      return Filled(std::string(negative ? "-" : " ") + digits[0] + "." + digits.substr(1) + "E" + exponentText,
                    width);
    }
    const int k = e + 1 + d;
    if (k < 0) {
      digits.clear();
    } else if (k < 18) {
      const bool up = digits[k] >= '5';
      digits.resize(k);
      if (up) {
        int i = k - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
          ++digits[i];
        } else {
          digits = "1";
          ++e;
        }
      }
    }
  }
  std::string text = negative ? "-" : "";
  for (int place = e > 0 ? e : 0; place >= -d; --place) {
    if (place == -1) text += '.';
    const int index = e - place;
    text += index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
  }
  return Filled(text, width);
}

[[noreturn]] void Mismatch(const char* what, const uint8_t* bytes, int width, int decimals, const std::string& got,
                           const std::string& expected) {
  std::fprintf(stderr, "%s differs for the bytes", what);
  for (int i = 9; i >= 0; --i) std::fprintf(stderr, " %02x", bytes[i]);
  std::fprintf(stderr, ", width %d, decimals %d:\n  got      \"%s\"\n  expected \"%s\"\n", width, decimals,
               got.c_str(), expected.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  uint8_t bytes[10];
  std::memcpy(bytes, data, sizeof bytes);
  uint64_t significand;
  std::memcpy(&significand, bytes, 8);
  const int signAndExponent = bytes[8] | bytes[9] << 8;
  const bool negative = (signAndExponent & 0x8000) != 0;
  const int exponentField = signAndExponent & 0x7fff;
  long double value = 0;
  std::memcpy(&value, bytes, sizeof bytes);
  const int width = static_cast<int8_t>(data[10]);
  const int decimals = data[11];

  const std::string expected = Reference(negative, exponentField, significand, width, decimals);
  const std::string field = velk::FormatReal(value, width, decimals);
  if (field != expected) Mismatch("FormatReal", bytes, width, decimals, field, expected);

  // The same field through the console, read back from the cells it wrote
  // from the top left, wrapping at the end of each row.
  velk::MemoryTerminal terminal;
  velk::Console console(terminal);
  console.MoveCursor(1, 1);
  console.WriteReal(value, width, decimals);
  std::string shown;
  for (size_t i = 0; i < expected.size(); ++i)
    shown += static_cast<char>(terminal.Shown().At(static_cast<int>(i % 80) + 1, static_cast<int>(i / 80) + 1).Character);
  if (shown != expected) Mismatch("WriteReal", bytes, width, decimals, shown, expected);
  return 0;
}
