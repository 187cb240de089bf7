// ArcTangentKernel: arctan x for 0 <= x <= 1 in extended precision, from
// + - * / only.
//
// Method: below 7/64, arctan x = x + x z A(z) with z = x^2 and A a degree-7
// polynomial. From 7/64 on, x is reduced to the nearest breakpoint c = k/64
// (k = 7 ... 64): arctan x = arctan c + arctan t, t = (x - c) / (1 + x c),
// |t| <= 1/128, and arctan t = t + t z B(z) with z = t^2 and B of degree 2.
// arctan c is tabulated as two doubles, a high and a low part. x - c is exact (x lies
// within a factor 2 of c). The roundings of 1 + x c (recovered by Fast2Sum)
// and of the division (its remainder, through an exact product) would reach
// the result whole, up to 1/32 ulp of it each; both are recovered and carried
// as a correction to t. The sum arctan c + t is formed exactly (Fast2Sum,
// since |t| < arctan c) and only its last step rounds. Both polynomials are Remez
// fits under the relative error of the result (tools/fit_elementary.py;
// approximation errors 0.00004 and 0.012 x 2^-64 relative).
//
// Coefficients whose terms stay below 2^-12 of the result are doubles (see
// tools/fit_elementary.py): a double is multiplied straight from memory,
// while an extended constant needs a load of its own, slower on the x87 than
// the multiplication.
//
// Accuracy against quad precision (tests/analysis/elementary_test.cpp on
// 430,000 points, uniform, log-uniform and at every switch of method or
// table entry, and once on 8 million uniform points):
//   domain          max error found
//   [0, 1]          0.511 ulp
//
// Special cases: ArcTangentKernel(0) = 0, ArcTangentKernel(x) = x for x so
// small that x^3/3 is below half an ulp, and ArcTangentKernel(1) is pi/4
// correctly rounded (k = 64, t = 0). Arguments outside [0, 1] are not the
// kernel's: the full-range arc tangent reduces them first.
#include "analysis/elementary.h"

#include "analysis/extended_bits.h"

namespace velk {
namespace {

// A(z) = kA0 + kA1 z + ... + kA7 z^7, for x < 7/64.
constexpr long double kA0 = -3.33333333333333333315263e-1L;
constexpr long double kA1 = 1.99999999999999951145850e-1L;
constexpr double kA2 = -1.42857142857097690891166e-1;
constexpr double kA3 = 1.11111111090912886845139e-1;
constexpr double kA4 = -9.09090859100890463784239e-2;
constexpr double kA5 = 7.69223553585671876442476e-2;
constexpr double kA6 = -6.66061435815627489454016e-2;
constexpr double kA7 = 5.60814807041016480382289e-2;

// B(z) = kB0 + kB1 z + kB2 z^2, for |t| <= 1/128.
constexpr double kB0 = -3.33333333333326986558376e-1;
constexpr double kB1 = 1.99999999458243871153229e-1;
constexpr double kB2 = -1.42843227146266210647596e-1;

constexpr long double kDirectLimit = 0.109375L;  // 7/64
constexpr int kBreakpoints = 64;                 // c = k / 64
constexpr int kFirstBreakpoint = 7;              // c = 7/64, the nearest to 7/64
// 1.5 x 2^63: a sum with it lies in [2^63, 2^64), where the ulp is 1, so
// adding and subtracting it rounds to the nearest integer.
constexpr double kRoundingShift = 13835058055282163712.0;
// 2^32 + 1: multiplying by it splits a 64-bit significand into two halves
// whose products are exact.
constexpr double kSplitter = 4294967297.0;

// Doubles, which load from memory as part of the addition, while an extended
// constant costs a separate load slower than the arithmetic; high + low is
// good to 2^-106 all the same.
struct TwoPart {
  double high;
  double low;
};

// arctan(k/64) for k = 7 ... 64: the double nearest to it, and the double
// nearest to the remainder.
constexpr TwoPart kArcTangentOfBreakpoint[] = {
    {1.08941956989865793015149e-1, 6.82671220724095850598632e-18},  // k = 7
    {1.24354994546761438156679e-1, -3.12532414245393831072481e-18},  // k = 8
    {1.39708874289163648141354e-1, -2.95798642473158131114610e-18},  // k = 9
    {1.54996741923940972718299e-1, 9.58541559411432382884773e-18},  // k = 10
    {1.70211925285474408031661e-1, -3.54116407980212513746109e-18},  // k = 11
    {1.85347949995694760705334e-1, 4.18069226884307897717640e-18},  // k = 12
    {2.00398553825878511513991e-1, 3.13995428718444928614114e-18},  // k = 13
    {2.15357699697738047550644e-1, 4.73816013007873288550565e-19},  // k = 14
    {2.30219587276843717926766e-1, 1.23134045291427031610106e-17},  // k = 15
    {2.44978663126864143473327e-1, 1.06987556187344513929956e-17},  // k = 16
    {2.59629629408257511791192e-1, 1.92387549246153040981981e-17},  // k = 17
    {2.74167451119658789338018e-1, 8.26135357516377347678668e-18},  // k = 18
    {2.88587361894077409907311e-1, -1.42836995737725708498613e-17},  // k = 19
    {3.02884868374971416571384e-1, -1.10108279030013689992454e-17},  // k = 20
    {3.17055753209147028748305e-1, -1.89392892429264214554184e-17},  // k = 21
    {3.31096076704132102896949e-1, -7.95261037579379870119267e-18},  // k = 22
    {3.45002177207105131806486e-1, -2.29388047555783039266377e-17},  // k = 23
    {3.58770670270572245019736e-1, -2.46238155826386348549113e-17},  // k = 24
    {3.72398446676754202311344e-1, 1.96123115048456534046386e-17},  // k = 25
    {3.85882669398073752109468e-1, 2.37882273249194086800938e-17},  // k = 26
    {3.99220769575252543148736e-1, 2.24659810561704206452976e-17},  // k = 27
    {4.12410441597387322776314e-1, -1.58765222777068909338740e-17},  // k = 28
    {4.25449637370042266226733e-1, 2.33155307418928846585958e-17},  // k = 29
    {4.38336559857957830388386e-1, -2.49427703062654090853831e-17},  // k = 30
    {4.51069655988523499079434e-1, -2.27037952294204745253429e-17},  // k = 31
    {4.63647609000806093515479e-1, 2.26987774529616870924083e-17},  // k = 32
    {4.76069330322761219420613e-1, 1.46544873322567134494064e-17},  // k = 33
    {4.88333951056405535240401e-1, -1.13732361893295845643931e-17},  // k = 34
    {5.00440813147294161211676e-1, -4.71816750855187564863064e-17},  // k = 35
    {5.12389460310737732129382e-1, -2.54627814728558035325418e-17},  // k = 36
    {5.24179628782913242801555e-1, 5.52009411964166574867413e-18},  // k = 37
    {5.35811237960463704332881e-1, -4.06379568348255749744164e-18},  // k = 38
    {5.47284380987436924748124e-1, 4.92370967139625498524886e-17},  // k = 39
    {5.58599315343562441427139e-1, -5.45563054859162639416989e-18},  // k = 40
    {5.69756453482978431068773e-1, 1.22550620850541835887374e-17},  // k = 41
    {5.80756353567670413617918e-1, -1.44146437819306690823258e-17},  // k = 42
    {5.91599710335111383940898e-1, 4.92049545368677175223821e-17},  // k = 43
    {6.02287346134964152177815e-1, 2.95043073722840230674358e-17},  // k = 44
    {6.12820202165241356695446e-1, -3.15520618485862261125504e-17},  // k = 45
    {6.23199329934065904268436e-1, 2.67240388514009507883088e-17},  // k = 46
    {6.33425882969144593559463e-1, -2.72907674360152756064585e-17},  // k = 47
    {6.43501108793284370968024e-1, 1.58347850514442861738715e-17},  // k = 48
    {6.53426341180761927063259e-1, 3.58006348573400953569598e-17},  // k = 49
    {6.63202992706093286123803e-1, -3.07605486442964900132592e-17},  // k = 50
    {6.72832547593763208304551e-1, -1.89931500971470507889091e-17},  // k = 51
    {6.82316554874748071313206e-1, 6.94322367156000774048631e-18},  // k = 52
    {6.91656621853199871097218e-1, -8.11715119228579578209592e-18},  // k = 53
    {7.00854407884450192334214e-1, -1.98762623433581612345578e-17},  // k = 54
    {7.09911618463524907163276e-1, -4.59716645058488702636380e-17},  // k = 55
    {7.18829999621624526895403e-1, -2.14783884444569830185919e-17},  // k = 56
    {7.27611332626510676213627e-1, 2.56932569739183884511664e-18},  // k = 57
    {7.36257428981428097003459e-1, 3.47393764829945671913992e-17},  // k = 58
    {7.44770125716075148680773e-1, 3.70831584913554675431941e-17},  // k = 59
    {7.53151280962194413781674e-1, -2.42569346591820681221941e-17},  // k = 60
    {7.61402769805578416573155e-1, 9.85003033275282189887849e-18},  // k = 61
    {7.69526480405658297456739e-1, -3.70499190560272129290529e-17},  // k = 62
    {7.77524310373347793401422e-1, -2.66764909519445021698057e-17},  // k = 63
    {7.85398163397448278999491e-1, 3.06161699786838301793441e-17},  // k = 64
};

}  // namespace

long double ArcTangentKernel(long double x) {
  if (x < kDirectLimit) {
    const long double z = x * x;
    const long double a =
        kA0 + z * (kA1 + z * (kA2 + z * (kA3 + z * (kA4 + z * (kA5 + z * (kA6 + z * kA7))))));
    return x + x * z * a;
  }
  // Round 64 x (exact) to the nearest breakpoint; x >= 7/64 gives k >= 7.
  const long double kd = (x * kBreakpoints + kRoundingShift) - kRoundingShift;
  const int k = WholeToInt(kd);
  const long double c = kd / kBreakpoints;
  const TwoPart& base = kArcTangentOfBreakpoint[k - kFirstBreakpoint];
  const long double product = x * c;
  const long double denominator = 1.0L + product;
  // The rounding of 1 + x c, which would otherwise reach t whole.
  const long double denominatorError = (1.0L - denominator) + product;
  const long double numerator = x - c;
  // One division: t through the reciprocal is off by an ulp or so more, and
  // the remainder below recovers that too.
  const long double reciprocal = 1.0L / denominator;
  const long double t = numerator * reciprocal;
  // The remainder of the division, exact: t * denominator as a double-length
  // product (Veltkamp halves), which lies within two ulps of the numerator.
  const long double tSplit = t * kSplitter;
  const long double tHigh = tSplit - (tSplit - t);
  const long double tLow = t - tHigh;
  const long double dSplit = denominator * kSplitter;
  const long double dHigh = dSplit - (dSplit - denominator);
  const long double dLow = denominator - dHigh;
  const long double p = t * denominator;
  const long double pError = ((tHigh * dHigh - p) + tHigh * dLow + tLow * dHigh) + tLow * dLow;
  const long double remainder = (numerator - p) - pError;
  // t + tError is the quotient by the unrounded 1 + x c to about 2^-128.
  const long double tError = (remainder - t * denominatorError) * reciprocal;
  const long double z = t * t;
  const long double tail = t * z * (kB0 + z * (kB1 + z * kB2)) + tError;
  const long double sum = base.high + t;
  const long double sumError = t - (sum - base.high);
  return sum + ((base.low + sumError) + tail);
}

}  // namespace velk
