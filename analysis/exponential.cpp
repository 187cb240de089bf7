// Exponential: e^x over the whole extended range, from + - * and exact
// scaling by powers of two.
//
// Method: x = (64 m + j) ln2/64 + r with k = 64 m + j the integer nearest to
// x 64/ln2 and |r| <= ln2/128; e^x = 2^m 2^(j/64) e^r. ln2/64 is split into a
// 43-bit high part, whose product with any |k| < 2^21 is exact and whose
// difference from x is exact too (the two lie within a factor 2 of each
// other, or k = 0), and a low part. e^r - 1 = r + r^2/2 + r^3 P(r) with P a
// degree-4 Remez fit under the relative error of e^r
// (tools/fit_elementary.py; approximation error 0.0016 x 2^-64 relative).
// 2^(j/64) is tabulated as a high and a low part; the result
// T_high + (T_low + T_high (e^r - 1)) rounds once at its own scale, and the
// scaling by 2^m is exact while the result is normal.
//
// A subnormal result would be rounded twice, once to 64 bits and once more
// when scaled. There the sum is instead rounded directly to the subnormal
// grid: adding B = 2^(-16382 - m) puts T_high + correction into a binade whose
// ulp is that grid (scaled by 2^-m), the part of T_high lost in T_high + B is
// recovered exactly and added with the correction, and the rounded sum minus
// B is a multiple of the grid that scales exactly.
//
// Accuracy (tests/analysis/elementary_test.cpp, against quad precision):
//   domain                         max error
//   [-11355, 11356.5]  normal      < 0.51 ulp
//   subnormal results              < 0.51 ulp of the subnormal grid
//
// Special cases:
//   Exponential(NaN) = NaN, Exponential(+inf) = +inf, Exponential(-inf) = +0,
//   Exponential(0) = 1 exactly;
//   x > ln(LDBL_MAX) (rounded down: the next extended value above overflows)
//     gives +inf;
//   x < ln(2^-16446), half the smallest subnormal, gives +0;
//   between -11355.1 and there the result is subnormal and rounded once.
#include "analysis/elementary.h"

#include <cmath>
#include <limits>

#include "analysis/extended_bits.h"

namespace velk {
namespace {

// e^r - 1 - r - r^2/2 = r^3 (kP0 + kP1 r + ... + kP4 r^4), |r| <= ln2/128.
constexpr double kP0 = 1.66666666666655693962440e-1;
constexpr double kP1 = 4.16666666666556939624400e-2;
constexpr double kP2 = 8.33333441530029542243518e-3;
constexpr double kP3 = 1.38888997100196083349377e-3;
constexpr double kP4 = 1.73616159889989648103595e-4;

// ln2/64 in a 43-bit high part, so that k times it is exact for |k| < 2^21,
// and the rounded rest; 64/ln2 only chooses k, so its double is enough.
constexpr double kLn2By64High = 1.08304246962482864091726e-2;
constexpr double kLn2By64Low = 8.59050471673182993006566e-16;
constexpr double k64ByLn2 = 9.23324826168936567682977e1;
constexpr long double kLnMax = 1.13565234062941439487915e4L;  // ln(LDBL_MAX) rounded down
constexpr long double kLnHalfTrueMin = -1.13994985314888605589800e4L;  // ln(2^-16446), nearest
// Below it in magnitude the result is normal and finite: 11355 < 16382 ln2.
constexpr double kNormalLimit = 11355.0;
// 1.5 x 2^63: a sum with it lies in [2^63, 2^64), where the ulp is 1, so
// adding and subtracting it rounds to the nearest integer.
constexpr double kRoundingShift = 13835058055282163712.0;

constexpr int kTableBits = 6;
constexpr int kTableSize = 1 << kTableBits;

struct TwoPart {
  long double high;
  double low;  // below 2^-64 of high: 53 bits leave an error of 2^-117
};

// 2^(j/64) for j = 0 ... 63: high part rounded to nearest, low part the
// rounded remainder.
constexpr TwoPart kPowerOfTwo[kTableSize] = {
    {1.00000000000000000000000L, 0.0},
    {1.01088928605170045996794L, 5.24720286770341395103796e-20},
    {1.02189714865411667820815L, 2.63279656671808825742970e-20},
    {1.03302487902122842248868L, 1.14236666285578695899219e-20},
    {1.04427378242741384034662L, -2.46543537266552518131121e-20},
    {1.05564517836055715878374L, 2.46022627952847603263353e-20},
    {1.06714040067682361812972L, 3.97987057774545021633008e-20},
    {1.07876079775711979373727L, 3.40903004404255585004063e-21},
    {1.09050773266525765920875L, -1.73975128203485708546643e-21},
    {1.10238258330784094358827L, -3.18568670885709831601867e-20},
    {1.11438674259589253628944L, 1.93760098472853592865573e-20},
    {1.12652161860824189974425L, 5.05441776445557458214070e-20},
    {1.13878863475669165369712L, 6.70818194561129560964667e-21},
    {1.15118922995298270583672L, -1.89629859268600127161451e-20},
    {1.16372485877757751379386L, 1.97116805026291859673613e-20},
    {1.17639699165028127625376L, 3.08813109229611199096737e-20},
    {1.18920711500272106668757L, 2.99325844384495252503522e-20},
    {1.20215673145270314210818L, -1.17781808384132121036151e-20},
    {1.21524735998046887815605L, -3.95324630955113326674625e-20},
    {1.22848053610687000570829L, -1.42782945289713161557471e-20},
    {1.24185781207348404863409L, -4.04174985073250671932580e-20},
    {1.25538075702469108956873L, 1.06636481132490151419434e-20},
    {1.26905095719173322259699L, -4.25732998715750379368944e-20},
    {1.28287001607877828072111L, 5.55485716464034933281732e-21},
    {1.29683955465100966592158L, 1.21719587275113720354997e-20},
    {1.31096121152476434196417L, -4.11775366541452490797736e-20},
    {1.32523664315974129459391L, 3.56252532287040894474785e-20},
    {1.33966752405330300531704L, 4.29871527603041534402054e-20},
    {1.35425554693689272826689L, 3.11295515590775628111132e-20},
    {1.36900242297459061194351L, -1.39130737786595711522374e-20},
    {1.38390988196383195492356L, -5.09010248523856658964599e-20},
    {1.39897967253831114018293L, 2.66006089510165483728320e-20},
    {1.41421356237309504876379L, 3.79006511778651436671730e-20},
    {1.42961333839197001123206L, 3.00162553544407780300817e-21},
    {1.44518080697704662002535L, 1.16592624056987423526364e-20},
    {1.46091779418064698860182L, 4.94804567484164280632967e-20},
    {1.47682614593949931142396L, -3.70558321432657466464898e-20},
    {1.49290772829126484921077L, -1.01283052760720379073837e-20},
    {1.50916442759342273971339L, 5.26310037108122040271386e-20},
    {1.52559815074453830683731L, 1.39438183501885811907306e-20},
    {1.54221082540794082358596L, 2.63288537887326340473744e-20},
    {1.55900440023783696706031L, -2.65852861688296678557357e-20},
    {1.57598084510788648650911L, -5.38362671631122028586098e-20},
    {1.59314215134226689794209L, -4.84316471916980136792553e-21},
    {1.61049033194925430819214L, -1.26169628716121733309067e-20},
    {1.62802742185734776686565L, -1.74363702181145351591656e-20},
    {1.64575547815396484451107L, 7.68377339838742434536950e-21},
    {1.66367658032673643500859L, 3.77490011681083152306670e-20},
    {1.68179283050742908603783L, 2.44159659108350940233600e-20},
    {1.70010635371852346950199L, -6.23294004966983310500943e-22},
    {1.71861929812247791560329L, 2.60529668710165803923668e-20},
    {1.73733383527370624900901L, -1.48104436471575395134517e-20},
    {1.75625216037329948310947L, 2.68764563446325532796890e-21},
    {1.77537649252652125254643L, 4.12913717530434399984664e-21},
    {1.79470907500310718641484L, 1.28619301556137003153313e-20},
    {1.81425217550039875619855L, 5.12844794629138683134262e-20},
    {1.83400808640934246350734L, -2.02535838545129592680633e-20},
    {1.85397912508338556835177L, 4.06793835805409395757504e-20},
    {1.87416763411029990130021L, 2.97886153895801893255279e-20},
    {1.89457598158696564135013L, -9.91286387954079751007171e-21},
    {1.91520656139714729382026L, 5.23523416198050990333922e-20},
    {1.93606179349229445059866L, -6.07431105309060097509769e-22},
    {1.95714412417540026896574L, 5.25784630640104640349315e-20},
    {1.97845602638795096831024L, -5.19879244311484523877094e-20},
};

// T (1 + q) 2^m when that lies below the normal range: one rounding, on the
// subnormal grid 2^-16445.
long double ScaleToSubnormal(const TwoPart& t, long double correction, int m) {
  const long double b = std::ldexp(1.0L, kExtendedMinExponent - m);
  const long double shifted = t.high + b;
  const long double lost = t.high - (shifted - b);
  const long double rounded = shifted + (lost + correction);
  return std::ldexp(rounded - b, m);
}

}  // namespace

long double Exponential(long double x) {
  // One comparison with a double keeps the checks of the limits, each against
  // an extended constant, off the common path; NaN fails it too.
  if (!(std::fabs(x) < kNormalLimit)) {
    if (std::isnan(x)) return x + x;
    if (x > kLnMax) return std::numeric_limits<long double>::infinity();
    if (x < kLnHalfTrueMin) return 0.0L;
  }

  const long double kd = (x * k64ByLn2 + kRoundingShift) - kRoundingShift;
  const int k = WholeToInt(kd);
  const long double r = (x - kd * kLn2By64High) - kd * kLn2By64Low;
  const int j = k & (kTableSize - 1);
  const int m = (k - j) / kTableSize;

  const long double z = r * r;
  const long double q = r + z * (0.5L + r * (kP0 + r * (kP1 + r * (kP2 + r * (kP3 + r * kP4)))));
  const TwoPart& t = kPowerOfTwo[j];
  const long double correction = t.low + t.high * q;
  const long double y = t.high + correction;

  if (m > kExtendedMaxExponent) return (y * 2.0L) * PowerOfTwo(m - 1);
  if (m > kExtendedMinExponent || (m == kExtendedMinExponent && y >= 1.0L)) {
    return y * PowerOfTwo(m);
  }
  return ScaleToSubnormal(t, correction, m);
}

}  // namespace velk
