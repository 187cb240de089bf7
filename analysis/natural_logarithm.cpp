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

struct LogBreakpoint {
  float inverse;        // 1/c rounded to 16 bits
  long double logHigh;  // -ln(inverse), rounded to nearest
  double logLow;        // the remainder, below 2^-64 of logHigh
};

constexpr LogBreakpoint kBreakpoint[] = {
    {1.33334350585937500000000f, -2.87689701817208495006643e-1L, -4.73190647589458157475387e-21},  // c = 48/64
    {1.30612182617187500000000f, -2.67062308411773356286306e-1L, -7.51936024037557138062491e-21},  // c = 49/64
    {1.27999877929687500000000f, -2.46859124256754643988456e-1L, -6.17873694326499066755975e-21},  // c = 50/64
    {1.25491333007812500000000f, -2.27066510500311243694947e-1L, -4.23478857503693655584030e-21},  // c = 51/64
    {1.23077392578125000000000f, -2.07643179468234187508963e-1L, 4.04138256072944482305071e-21},  // c = 52/64
    {1.20755004882812500000000f, -1.88593553990498871559254e-1L, 8.69906539459423249083372e-22},  // c = 53/64
    {1.18518066406250000000000f, -1.69895222090855871785952e-1L, 3.48034759821566798022327e-21},  // c = 54/64
    {1.16363525390625000000000f, -1.51548944452429783951754e-1L, 1.07119384798953617114881e-21},  // c = 55/64
    {1.14285278320312500000000f, -1.33527577919981022024683e-1L, -3.70674686177616545862436e-21},  // c = 56/64
    {1.12280273437500000000000f, -1.15828000820580103984061e-1L, 2.89476890670753284633977e-21},  // c = 57/64
    {1.10345458984375000000000f, -9.84457948427801152215780e-2L, 8.24995354238451904096663e-22},  // c = 58/64
    {1.08474731445312500000000f, -8.13470699644038346969748e-2L, -1.65388908413750227690482e-21},  // c = 59/64
    {1.06668090820312500000000f, -6.45518724888711717361666e-2L, -1.93591568372943578519601e-21},  // c = 60/64
    {1.04919433593750000000000f, -4.80225705376606078169570e-2L, -2.25184750717852096039905e-22},  // c = 61/64
    {1.03225708007812500000000f, -3.17477446398091472656584e-2L, -1.33064145035678747833716e-21},  // c = 62/64
    {1.01586914062500000000000f, -1.57445422635975674898135e-2L, 2.17397585454001485611347e-22},  // c = 63/64
    {1.00000000000000000000000f, 0.0L, 0.0},  // c = 64/64
    {9.84619140625000000000000e-1f, 1.55003718459755682616331e-2L, -2.59756619934937144414587e-22},  // c = 65/64
    {9.69696044921875000000000e-1f, 3.07726123415248422602773e-2L, 7.58195941615334655703573e-22},  // c = 66/64
    {9.55230712890625000000000e-1f, 4.58023834995005728074687e-2L, -5.15889908169062221268681e-22},  // c = 67/64
    {9.41177368164062500000000e-1f, 6.06236681425731833938416e-2L, -1.46937202873410917097464e-21},  // c = 68/64
    {9.27536010742187500000000e-1f, 7.52236596561950489719093e-2L, 3.14394434667820788619945e-21},  // c = 69/64
    {9.14291381835937500000000e-1f, 8.96059598258434881714500e-2L, -9.15421742726274692802330e-22},  // c = 70/64
    {9.01412963867187500000000e-1f, 1.03791786904016364033215e-1L, 2.66028608623340326536702e-21},  // c = 71/64
    {8.88885498046875000000000e-1f, 1.17786850360925055656723e-1L, 2.42637474727194317339689e-23},  // c = 72/64
    {8.76708984375000000000000e-1f, 1.31580172493260873705723e-1L, 9.46533369883775231310182e-22},  // c = 73/64
    {8.64868164062500000000000e-1f, 1.45178195154508211394437e-1L, -1.98229752173666317520721e-21},  // c = 74/64
    {8.53332519531250000000000e-1f, 1.58605983851409737984007e-1L, -6.28478663251969705492219e-22},  // c = 75/64
    {8.42102050781250000000000e-1f, 1.71854071631200823458614e-1L, -5.61314944035415264277887e-22},  // c = 76/64
    {8.31161499023437500000000e-1f, 1.84931160020348299519600e-1L, -6.07321266655456724600573e-21},  // c = 77/64
    {8.20510864257812500000000e-1f, 1.97828127518553071443100e-1L, 5.02927034215126945119833e-21},  // c = 78/64
    {8.10119628906250000000000e-1f, 2.10573352213032040117723e-1L, -6.10752256426305149794243e-21},  // c = 79/64
    {8.00003051757812500000000e-1f, 2.23139736624220069878804e-1L, -1.98944525700772036440705e-21},  // c = 80/64
    {7.90130615234375000000000e-1f, 2.35557011447801750239910e-1L, -2.89051375961301045967881e-21},  // c = 81/64
    {7.80487060546875000000000e-1f, 2.47837117579352410670634e-1L, -2.44607400952276868837924e-23},  // c = 82/64
    {7.71087646484375000000000e-1f, 2.59953232911710846366610e-1L, -1.01073060374335097109672e-20},  // c = 83/64
    {7.61901855468750000000000e-1f, 2.71937530188183359961332e-1L, -1.17090157378319493574127e-20},  // c = 84/64
    {7.52944946289062500000000e-1f, 2.83763166353017397567976e-1L, -1.12605044479820072717284e-20},  // c = 85/64
    {7.44186401367187500000000e-1f, 2.95463736056791360061469e-1L, 1.79478615869708857250678e-21},  // c = 86/64
    {7.35626220703125000000000e-1f, 3.07033141559456988853999e-1L, 4.92798444116500554948558e-21},  // c = 87/64
    {7.27279663085937500000000e-1f, 3.18444194420844999286659e-1L, -6.27704526517734343717807e-21},  // c = 88/64
    {7.19100952148437500000000e-1f, 3.29753524791075505078527e-1L, 1.23438897100290601637714e-20},  // c = 89/64
    {7.11105346679687500000000e-1f, 3.40934693235138337085366e-1L, 3.52593904864167074199322e-21},  // c = 90/64
    {7.03292846679687500000000e-1f, 3.51981906799532659848358e-1L, -1.96852329095938490427682e-21},  // c = 91/64
    {6.95648193359375000000000e-1f, 3.62911215751637857717836e-1L, 2.21462195946251724222566e-21},  // c = 92/64
    {6.88171386718750000000000e-1f, 3.73717363468355234703416e-1L, 7.60774861867343484000366e-21},  // c = 93/64
    {6.80847167968750000000000e-1f, 3.84417420972601444310738e-1L, 6.27831582045986720089954e-21},  // c = 94/64
    {6.73690795898437500000000e-1f, 3.94984033126902396256853e-1L, -9.40904371629776292684240e-21},  // c = 95/64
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
  const long double r = a + b;
  const long double bPart = r - a;
  const long double rError = (a - (r - bPart)) + (b - bPart);

  const long double z = r * r;
  const long double tail =
      r * z * (kQ0 + r * (kQ1 + r * (kQ2 + r * (kQ3 + r * (kQ4 + r * (kQ5 + r * (kQ6 + r * kQ7))))))) -
      0.5L * z;

  const long double ed = static_cast<long double>(e);
  const long double big = ed * kLn2High;
  const long double s1 = big + c.logHigh;
  const long double s1Error = c.logHigh - (s1 - big);
  const long double s2 = s1 + r;
  const long double s2Error = r - (s2 - s1);
  const long double low = ((ed * kLn2Low + c.logLow) + s1Error) + (s2Error + rError) + tail;
  return s2 + low;
}

}  // namespace velk
