// NaturalLogarithm: ln x over the whole extended range, from + - * and the
// exact reading of the exponent and significand.
//
// Method: x = 2^e m with m in [0.746, 1.492) (the significand read from the
// bits, halved above 1.4921875 so that values just below 1 keep e = 0 and
// lose nothing to cancellation). m is reduced to the nearest breakpoint
// c = j/64 through a 16-bit approximation i of 1/c:
//   ln x = e ln2 - ln i + ln(1 + r),  r = m i - 1,  |r| <= 0.0105.
// r is formed without error as a double-length sum: m is split into its
// upper 48 and lower 16 significand bits, whose products with i are exact,
// the first minus 1 is exact (Sterbenz), and the two are added by Fast2Sum.
// ln2 is split into a 48-bit high part, whose product with any exponent is
// exact, and a low part; -ln i is tabulated as a high part on the same grid
// of 2^-48, so that e ln2_high - ln i_high is exact, and a low part (both
// exactly 0 for c = 1, where r = m - 1). r is added to that sum by Fast2Sum
// with its error kept, so that only the final addition rounds at the scale of
// the result. ln(1 + r) - r = -r^2/2 + r^3 Q(r), Q a
// degree-7 Remez fit under the relative error of ln(1 + r) itself, the
// smallest result the reduction serves (tools/fit_elementary.py;
// approximation error 0.0018 x 2^-64 relative).
//
// Coefficients whose terms stay below 2^-12 of the result are doubles (see
// tools/fit_elementary.py): a double is multiplied straight from memory,
// while an extended constant needs a load of its own, slower on the x87 than
// the multiplication.
//
// Accuracy against quad precision (tests/analysis/elementary_test.cpp on
// 650,000 points, uniform, log-uniform over every binade, around 1 and at
// every switch of table entry, and once on 12 million points):
//   domain                         max error found
//   (0, +inf), subnormals included 0.508 ulp
//
// Special cases:
//   NaturalLogarithm(NaN) = NaN, x < 0 (-inf included) gives NaN,
//   NaturalLogarithm(+-0) = -inf, NaturalLogarithm(+inf) = +inf,
//   NaturalLogarithm(1) = +0 exactly;
//   subnormal x is scaled by 2^64 first, which is exact.
#include "analysis/elementary.h"

#include <cstdint>
#include <limits>

#include "analysis/extended_bits.h"

namespace velk {
namespace {

// ln(1 + r) - r + r^2/2 = r^3 (kQ0 + kQ1 r + ... + kQ7 r^7), |r| <= 0.0105.
constexpr double kQ0 = 3.33333333333333314829616e-1;
constexpr double kQ1 = -2.50000000000000000000000e-1;
constexpr double kQ2 = 2.00000000001065270094358e-1;
constexpr double kQ3 = -1.66666666666149154707455e-1;
constexpr double kQ4 = 1.42857125010166646772447e-1;
constexpr double kQ5 = -1.25000016126849189390668e-1;
constexpr double kQ6 = 1.11210009799150105758159e-1;
constexpr double kQ7 = -9.98929626390361036225585e-2;

constexpr double kLn2High = 6.93147180559943620892227e-1;  // 48 bits: e times it is exact
constexpr double kLn2Low = 1.68852500507619780930111e-15;

constexpr int kFirstBreakpoint = 48;  // c = 48/64 = 0.75

// -ln(inverse) is held as a multiple of 2^-48, like every e ln2_high, so
// that their sum is exact, and a double remainder; every entry is a double or
// a float, loaded from memory as part of the arithmetic, where an extended
// constant costs a separate load slower than the arithmetic itself.
struct LogBreakpoint {
  double logHigh;  // -ln(inverse), rounded to a multiple of 2^-48
  double logLow;   // the remainder, rounded to a double
  float inverse;   // 1/c rounded to 16 bits
};

// Indexed by j - 48, for c = j/64, j = 48 ... 95 (the comment gives j).
constexpr LogBreakpoint kBreakpoint[] = {
    {-2.87689701817207321710157e-1, -1.17330121791597674095660e-15, 1.333343505859375f},  // 48
    {-2.67062308411773585703486e-1, 2.29409660337692348367576e-16, 1.306121826171875f},  // 49
    {-2.46859124256754824955351e-1, 1.80960716378043494600661e-16, 1.279998779296875f},  // 50
    {-2.27066510500311125042572e-1, -1.18656610039957440091893e-16, 1.254913330078125f},  // 51
    {-2.07643179468234961859707e-1, 7.74354785498864076394147e-16, 1.23077392578125f},  // 52
    {-1.88593553990500595318736e-1, 1.72376035141408697844108e-15, 1.207550048828125f},  // 53
    {-1.69895222090854502994262e-1, -1.36878820988819496956139e-15, 1.1851806640625f},  // 54
    {-1.51548944452429168450180e-1, -6.15500502126172869542146e-16, 1.16363525390625f},  // 55
    {-1.33527577919981155218920e-1, 1.33190530142982448215966e-16, 1.142852783203125f},  // 56
    {-1.15828000820581422658506e-1, 1.31867733958155745756759e-15, 1.122802734375f},  // 57
    {-9.84457948427817086667346e-2, 1.59344598163372208185316e-15, 1.10345458984375f},  // 58
    {-8.13470699644049943799473e-2, 1.15968131859214548293576e-15, 1.084747314453125f},  // 59
    {-6.45518724888702877251490e-2, -8.84012953515317827091997e-16, 1.066680908203125f},  // 60
    {-4.80225705376611244901142e-2, 5.16672931981427430369482e-16, 1.0491943359375f},  // 61
    {-3.17477446398086726730980e-2, -4.74593890988034849907229e-16, 1.032257080078125f},  // 62
    {-1.57445422635973386604746e-2, -2.28829121434952800929439e-16, 1.015869140625f},  // 63
    {0.0, 0.0, 1.0f},  // 64
    {1.55003718459738593082875e-2, 1.70895308583292226583130e-15, 0.984619140625f},  // 65
    {3.07726123415257291071612e-2, -8.86846125711099840531204e-16, 0.969696044921875f},  // 66
    {4.58023834994989442748192e-2, 1.62853213355552179428659e-15, 0.955230712890625f},  // 67
    {6.06236681425720291827020e-2, 1.15420967026993807895692e-15, 0.9411773681640625f},  // 68
    {7.52236596561957071571669e-2, -6.58182113653712912000340e-16, 0.9275360107421875f},  // 69
    {8.96059598258425182848441e-2, 9.69885690502321238467791e-16, 0.9142913818359375f},  // 70
    {1.03791786904015026493653e-1, 1.33754222289998485307463e-15, 0.9014129638671875f},  // 71
    {1.17786850360925399172629e-1, -3.43515881561128526619789e-16, 0.888885498046875f},  // 72
    {1.31580172493261926547348e-1, -1.05284067811299131019454e-15, 0.876708984375f},  // 73
    {1.45178195154507250208553e-1, 9.61183901192346158714873e-16, 0.8648681640625f},  // 74
    {1.58605983851408893769985e-1, 8.44213393127174737700660e-16, 0.85333251953125f},  // 75
    {1.71854071631202032222063e-1, -1.20876401089187688093501e-15, 0.84210205078125f},  // 76
    {1.84931160020347817862785e-1, 4.81650741914018748101820e-16, 0.8311614990234375f},  // 77
    {1.97828127518551610819486e-1, 1.46062864351565770479774e-15, 0.8205108642578125f},  // 78
    {2.10573352213032194413245e-1, -1.54301629194407616356584e-16, 0.81011962890625f},  // 79
    {2.23139736624219153782178e-1, 9.16094636196369898350983e-16, 0.8000030517578125f},  // 80
    {2.35557011447802722159395e-1, -9.71922375511233921978041e-16, 0.790130615234375f},  // 81
    {2.47837117579351229323947e-1, 1.18134666267946562579353e-15, 0.780487060546875f},  // 82
    {2.59953232911712461827847e-1, -1.61547134430943900626338e-15, 0.771087646484375f},  // 83
    {2.71937530188182563506416e-1, 7.96443206892113740619772e-16, 0.76190185546875f},  // 84
    {2.83763166353018903009797e-1, -1.50545308205488294179898e-15, 0.7529449462890625f},  // 85
    {2.95463736056792214412781e-1, -8.54349517132418780092772e-16, 0.7441864013671875f},  // 86
    {3.07033141559458044866915e-1, -1.05600798801644016018236e-15, 0.735626220703125f},  // 87
    {3.18444194420845150261812e-1, -1.50981429563871670311615e-16, 0.7272796630859375f},  // 88
    {3.29753524791076557676206e-1, -1.05258533526784200544504e-15, 0.7191009521484375f},  // 89
    {3.40934693235137586952987e-1, 7.50135904027457018978751e-16, 0.7111053466796875f},  // 90
    {3.51981906799533561525095e-1, -9.01678705270860644686879e-16, 0.7032928466796875f},  // 91
    {3.62911215751637428184040e-1, 4.29536010306404178680220e-16, 0.695648193359375f},  // 92
    {3.73717363468355046052238e-1, 1.88658785761096442496576e-16, 0.68817138671875f},  // 93
    {3.84417420972599899187117e-1, 1.54512989937922498346943e-15, 0.68084716796875f},  // 94
    {3.94984033126903000265884e-1, -6.04018439335390787569943e-16, 0.6736907958984375f},  // 95
};

// The significand's integer bit times 1.4921875: from there m is halved.
constexpr std::uint64_t kHalvingThreshold = 0xBF00000000000000u;
constexpr long double kTwoTo64 = 18446744073709551616.0L;

}  // namespace

long double NaturalLogarithm(long double x) {
  ExtendedBits bits = ToBits(x);
  int e = bits.signExponent - kExtendedBias;
  // Zero and subnormals (biased exponent 0), infinity and NaN (0x7fff) and
  // every negative value (sign bit) leave the common path in one comparison.
  if (static_cast<std::uint16_t>(bits.signExponent - 1) >= 0x7ffe) {
    if (x != x) return x + x;
    if (x == 0.0L) return -std::numeric_limits<long double>::infinity();
    if (x < 0.0L) return std::numeric_limits<long double>::quiet_NaN();
    if (x == std::numeric_limits<long double>::infinity()) return x;
    // Subnormal: scaled by 2^64 it is normal, and the scaling is exact.
    bits = ToBits(x * kTwoTo64);
    e = bits.signExponent - kExtendedBias - 64;
  }
  const std::uint64_t significand = bits.significand;

  // m = significand 2^-63, or 2^-64 when halved; j = round(64 m).
  long double highScale = 0x1p-47L;
  long double lowScale = 0x1p-63L;
  int j = static_cast<int>(((significand >> 56) + 1) >> 1);
  if (significand >= kHalvingThreshold) {
    e += 1;
    highScale = 0x1p-48L;
    lowScale = 0x1p-64L;
    j = static_cast<int>(((significand >> 57) + 1) >> 1);
  }
  const long double mHigh =
      static_cast<long double>(static_cast<std::int64_t>(significand >> 16)) * highScale;
  const long double mLow =
      static_cast<long double>(static_cast<std::int64_t>(significand & 0xffff)) * lowScale;

  const LogBreakpoint& c = kBreakpoint[j - kFirstBreakpoint];
  const long double a = mHigh * c.inverse - 1.0L;
  const long double b = mLow * c.inverse;
  // Fast2Sum is exact here although |a| may be below |b|: then |a| < 2^-46,
  // and a + b, on a grid of 2^-80, is exact itself.
  const long double r = a + b;
  const long double rError = b - (r - a);

  const long double ed = static_cast<long double>(e);
  const long double s1 = ed * kLn2High + c.logHigh;  // exact: both on a grid of 2^-48
  const long double s2 = s1 + r;
  const long double s2Error = r - (s2 - s1);
  const long double low = (ed * kLn2Low + c.logLow) + (s2Error + rError);

  const long double z = r * r;
  const long double q =
      kQ0 + r * (kQ1 + r * (kQ2 + r * (kQ3 + r * (kQ4 + r * (kQ5 + r * (kQ6 + r * kQ7))))));
  const long double tail = r * z * q - 0.5L * z;
  return s2 + (low + tail);
}

}  // namespace velk
