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
// the first minus 1 is exact (Sterbenz), and the two are added by TwoSum.
// ln2 is split into a 48-bit high part, whose product with any exponent is
// exact, and a low part; -ln i is tabulated as a high and a low part (exactly
// 0 for c = 1, where r = m - 1). The large terms e ln2_high - ln i_high + r are
// added by Fast2Sum with their errors kept, so that only the final addition
// rounds at the scale of the result. ln(1 + r) - r = -r^2/2 + r^3 Q(r), Q a
// degree-7 Remez fit under the relative error of ln(1 + r) itself, the
// smallest result the reduction serves (tools/fit_elementary.py;
// approximation error 0.0002 x 2^-64 relative).
//
// Accuracy (tests/analysis/elementary_test.cpp, against quad precision):
//   domain                         max error
//   (0, +inf) including subnormal  < 0.51 ulp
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

constexpr double kLn2High = 6.93147180559943620892227e-1;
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

constexpr LogBreakpoint kBreakpoint[] = {
    {-2.87689701817207321710157e-1, -1.17330121791597674095660e-15, 1.33334350585937500000000f},  // c = 48/64
    {-2.67062308411773585703486e-1, 2.29409660337692348367576e-16, 1.30612182617187500000000f},  // c = 49/64
    {-2.46859124256754824955351e-1, 1.80960716378043494600661e-16, 1.27999877929687500000000f},  // c = 50/64
    {-2.27066510500311125042572e-1, -1.18656610039957440091893e-16, 1.25491333007812500000000f},  // c = 51/64
    {-2.07643179468234961859707e-1, 7.74354785498864076394147e-16, 1.23077392578125000000000f},  // c = 52/64
    {-1.88593553990500595318736e-1, 1.72376035141408697844108e-15, 1.20755004882812500000000f},  // c = 53/64
    {-1.69895222090854502994262e-1, -1.36878820988819496956139e-15, 1.18518066406250000000000f},  // c = 54/64
    {-1.51548944452429168450180e-1, -6.15500502126172869542146e-16, 1.16363525390625000000000f},  // c = 55/64
    {-1.33527577919981155218920e-1, 1.33190530142982448215966e-16, 1.14285278320312500000000f},  // c = 56/64
    {-1.15828000820581422658506e-1, 1.31867733958155745756759e-15, 1.12280273437500000000000f},  // c = 57/64
    {-9.84457948427817086667346e-2, 1.59344598163372208185316e-15, 1.10345458984375000000000f},  // c = 58/64
    {-8.13470699644049943799473e-2, 1.15968131859214548293576e-15, 1.08474731445312500000000f},  // c = 59/64
    {-6.45518724888702877251490e-2, -8.84012953515317827091997e-16, 1.06668090820312500000000f},  // c = 60/64
    {-4.80225705376611244901142e-2, 5.16672931981427430369482e-16, 1.04919433593750000000000f},  // c = 61/64
    {-3.17477446398086726730980e-2, -4.74593890988034849907229e-16, 1.03225708007812500000000f},  // c = 62/64
    {-1.57445422635973386604746e-2, -2.28829121434952800929439e-16, 1.01586914062500000000000f},  // c = 63/64
    {0.0, 0.0, 1.00000000000000000000000f},  // c = 64/64
    {1.55003718459738593082875e-2, 1.70895308583292226583130e-15, 9.84619140625000000000000e-1f},  // c = 65/64
    {3.07726123415257291071612e-2, -8.86846125711099840531204e-16, 9.69696044921875000000000e-1f},  // c = 66/64
    {4.58023834994989442748192e-2, 1.62853213355552179428659e-15, 9.55230712890625000000000e-1f},  // c = 67/64
    {6.06236681425720291827020e-2, 1.15420967026993807895692e-15, 9.41177368164062500000000e-1f},  // c = 68/64
    {7.52236596561957071571669e-2, -6.58182113653712912000340e-16, 9.27536010742187500000000e-1f},  // c = 69/64
    {8.96059598258425182848441e-2, 9.69885690502321238467791e-16, 9.14291381835937500000000e-1f},  // c = 70/64
    {1.03791786904015026493653e-1, 1.33754222289998485307463e-15, 9.01412963867187500000000e-1f},  // c = 71/64
    {1.17786850360925399172629e-1, -3.43515881561128526619789e-16, 8.88885498046875000000000e-1f},  // c = 72/64
    {1.31580172493261926547348e-1, -1.05284067811299131019454e-15, 8.76708984375000000000000e-1f},  // c = 73/64
    {1.45178195154507250208553e-1, 9.61183901192346158714873e-16, 8.64868164062500000000000e-1f},  // c = 74/64
    {1.58605983851408893769985e-1, 8.44213393127174737700660e-16, 8.53332519531250000000000e-1f},  // c = 75/64
    {1.71854071631202032222063e-1, -1.20876401089187688093501e-15, 8.42102050781250000000000e-1f},  // c = 76/64
    {1.84931160020347817862785e-1, 4.81650741914018748101820e-16, 8.31161499023437500000000e-1f},  // c = 77/64
    {1.97828127518551610819486e-1, 1.46062864351565770479774e-15, 8.20510864257812500000000e-1f},  // c = 78/64
    {2.10573352213032194413245e-1, -1.54301629194407616356584e-16, 8.10119628906250000000000e-1f},  // c = 79/64
    {2.23139736624219153782178e-1, 9.16094636196369898350983e-16, 8.00003051757812500000000e-1f},  // c = 80/64
    {2.35557011447802722159395e-1, -9.71922375511233921978041e-16, 7.90130615234375000000000e-1f},  // c = 81/64
    {2.47837117579351229323947e-1, 1.18134666267946562579353e-15, 7.80487060546875000000000e-1f},  // c = 82/64
    {2.59953232911712461827847e-1, -1.61547134430943900626338e-15, 7.71087646484375000000000e-1f},  // c = 83/64
    {2.71937530188182563506416e-1, 7.96443206892113740619772e-16, 7.61901855468750000000000e-1f},  // c = 84/64
    {2.83763166353018903009797e-1, -1.50545308205488294179898e-15, 7.52944946289062500000000e-1f},  // c = 85/64
    {2.95463736056792214412781e-1, -8.54349517132418780092772e-16, 7.44186401367187500000000e-1f},  // c = 86/64
    {3.07033141559458044866915e-1, -1.05600798801644016018236e-15, 7.35626220703125000000000e-1f},  // c = 87/64
    {3.18444194420845150261812e-1, -1.50981429563871670311615e-16, 7.27279663085937500000000e-1f},  // c = 88/64
    {3.29753524791076557676206e-1, -1.05258533526784200544504e-15, 7.19100952148437500000000e-1f},  // c = 89/64
    {3.40934693235137586952987e-1, 7.50135904027457018978751e-16, 7.11105346679687500000000e-1f},  // c = 90/64
    {3.51981906799533561525095e-1, -9.01678705270860644686879e-16, 7.03292846679687500000000e-1f},  // c = 91/64
    {3.62911215751637428184040e-1, 4.29536010306404178680220e-16, 6.95648193359375000000000e-1f},  // c = 92/64
    {3.73717363468355046052238e-1, 1.88658785761096442496576e-16, 6.88171386718750000000000e-1f},  // c = 93/64
    {3.84417420972599899187117e-1, 1.54512989937922498346943e-15, 6.80847167968750000000000e-1f},  // c = 94/64
    {3.94984033126903000265884e-1, -6.04018439335390787569943e-16, 6.73690795898437500000000e-1f},  // c = 95/64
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
  const long double tail =
      r * z * (kQ0 + r * (kQ1 + r * (kQ2 + r * (kQ3 + r * (kQ4 + r * (kQ5 + r * (kQ6 + r * kQ7))))))) -
      0.5L * z;
  return s2 + (low + tail);
}

}  // namespace velk
