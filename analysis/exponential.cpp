// Exponential: e^x over the whole extended range, from + - * and exact
// scaling by powers of two.
//
// Method: x = (64 m + j) ln2/64 + r with k = 64 m + j the integer nearest to
// x 64/ln2 and |r| <= ln2/128; e^x = 2^m 2^(j/64) e^r. ln2/64 is split into a
// 43-bit high part, whose product with any |k| < 2^21 is exact and whose
// difference from x is exact too (the two lie within a factor 2 of each
// other, or k = 0), and a low part. e^r - 1 = r + r^2/2 + r^3 P(r) with P a
// degree-4 Remez fit under the relative error of e^r
// (tools/fit_elementary.py; approximation error 0.0017 x 2^-64 relative).
// 2^(j/64) is tabulated as two doubles; the result
// T_high + (T_low (1 + (e^r - 1)) + T_high (e^r - 1)) rounds once at its own
// scale, and the scaling by 2^m is exact while the result is normal.
//
// A subnormal result would be rounded twice, once to 64 bits and once more
// when scaled. There the sum is instead rounded directly to the subnormal
// grid: adding B = 2^(-16382 - m) puts T_high + correction into a binade whose
// ulp is that grid (scaled by 2^-m), the part of T_high lost in T_high + B is
// recovered exactly and added with the correction, and the rounded sum minus
// B is a multiple of the grid that scales exactly.
//
// Coefficients whose terms stay below 2^-12 of the result are doubles (see
// tools/fit_elementary.py): a double is multiplied straight from memory,
// while an extended constant needs a load of its own, slower on the x87 than
// the multiplication.
//
// Accuracy against quad precision (tests/analysis/elementary_test.cpp on
// 500,000 points, uniform, log-uniform and at the switches of table entry
// and exponent, and once on 9 million uniform points):
//   domain                             max error found
//   [-11355.1, ln(LDBL_MAX)], normal   0.515 ulp
//   subnormal results                  0.503 ulp of the subnormal grid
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

// Doubles, which load from memory as part of the arithmetic, while an
// extended constant costs a separate load slower than the arithmetic;
// high + low is good to 2^-106 all the same.
struct TwoPart {
  double high;
  double low;
};

// 2^(j/64) for j = 0 ... 63: the double nearest to it, and the double nearest
// to the remainder.
constexpr TwoPart kPowerOfTwo[kTableSize] = {
    {1.00000000000000000000000, 0.0},
    {1.01088928605170047525519, -1.52347786033685771762885e-17},
    {1.02189714865411662714223, 5.10922502897344389358978e-17},
    {1.03302487902122841489927, 7.60083887402708848935418e-18},
    {1.04427378242741375480307, 8.55188970553796489217080e-17},
    {1.05564517836055715704902, 1.75932573877209198413668e-18},
    {1.06714040067682369716806, -7.89985396684158212226333e-17},
    {1.07876079775711986030728, -6.65666043605659260344453e-17},
    {1.09050773266525768967483, -3.04678207981247114696551e-17},
    {1.10238258330784089089605, 5.26603687157069438656192e-17},
    {1.11438674259589243220603, 1.04102784568455709549462e-16},
    {1.12652161860824184813623, 5.16585675879545673703181e-17},
    {1.13878863475669156457570, 8.91281267602540777782024e-17},
    {1.15118922995298267331066, 3.25071021886382721197741e-17},
    {1.16372485877757747552153, 3.82920483692409349872160e-17},
    {1.17639699165028122074261, 5.55420325421807896276684e-17},
    {1.18920711500272102689735, 3.98201523146564611098030e-17},
    {1.20215673145270307564658, 6.64498149925230124489270e-17},
    {1.21524735998046895524283, -7.71263069268148813091257e-17},
    {1.22848053610687002468183, -1.89878163130252995311949e-17},
    {1.24185781207348400201340, 4.65802759183693679122617e-17},
    {1.25538075702469109629078, -6.71138982129687841852822e-18},
    {1.26905095719173321988649, 2.66793213134218609522999e-18},
    {1.28287001607877826359072, 1.71359491824356096814176e-17},
    {1.29683955465100964055125, 2.53825027948883149592910e-17},
    {1.31096121152476441373835, -7.18153613551945385697246e-17},
    {1.32523664315974132321685, -2.85873121003886137327027e-17},
    {1.33966752405330291608720, 8.92728259483173198426255e-17},
    {1.35425554693689265128853, 7.70094837980298946162338e-17},
    {1.36900242297459051599162, 9.59379791911884877255546e-17},
    {1.38390988196383202257778, -6.77051165879478628715737e-17},
    {1.39897967253831123635166, -9.61421320905132307233280e-17},
    {1.41421356237309514547462, -9.66729331345291345105470e-17},
    {1.42961333839197002326671, -1.20316424890536551791763e-17},
    {1.44518080697704665027459, -3.02375813499398731939979e-17},
    {1.46091779418064704465507, -5.60037718607521580013157e-17},
    {1.47682614593949934622685, -3.48399455689279579579151e-17},
    {1.49290772829126483500772, 1.41929201542840357707378e-17},
    {1.50916442759342284141155, -1.01645532775429503910502e-16},
    {1.52559815074453841710067, -1.10249417123425609363148e-16},
    {1.54221082540794074411394, 7.94983480969762085616104e-17},
    {1.55900440023783692922166, 3.78120705335752750188191e-17},
    {1.57598084510788649659219, -1.01369164712783039807957e-17},
    {1.59314215134226699888131, -1.00944065423119637216152e-16},
    {1.61049033194925428347233, 2.47071925697978878522451e-17},
    {1.62802742185734783397777, -6.71295508470708408629559e-17},
    {1.64575547815396494577556, -1.01256799136747726037875e-16},
    {1.66367658032673637613641, 5.89099269671309967045156e-17},
    {1.68179283050742900407215, 8.19901002058149652012724e-17},
    {1.70010635371852347752508, -8.02371937039770024588528e-18},
    {1.71861929812247793414315, -1.85138041826311098821086e-17},
    {1.73733383527370621735031, 3.16438929929295694659064e-17},
    {1.75625216037329945351075, 2.96014069544887330703087e-17},
    {1.77537649252652118825324, 6.42973179655657203395602e-17},
    {1.79470907500310716820024, 1.82274584279120867697626e-17},
    {1.81425217550039885594515, -9.96953153892034881983230e-17},
    {1.83400808640934243065601, 3.28310722424562720351406e-17},
    {1.85397912508338547077358, 9.76188749072759353840332e-17},
    {1.87416763411029996255763, -6.12276341300414256163658e-17},
    {1.89457598158696560730618, 3.40340353521652967060148e-17},
    {1.91520656139714740007207, -1.06199460561959626376283e-16},
    {1.93606179349229434727420, 1.03323859606763257447769e-16},
    {1.95714412417540017941064, 8.96076779103666776760155e-17},
    {1.97845602638795092786950, 4.03887531092781665749784e-17},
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
  // T_low is up to 2^-53 of T and must be carried through e^r too.
  const long double correction = t.low * (1.0L + q) + t.high * q;
  const long double y = t.high + correction;

  if (m > kExtendedMaxExponent) return (y * 2.0L) * PowerOfTwo(m - 1);
  if (m > kExtendedMinExponent || (m == kExtendedMinExponent && y >= 1.0L)) {
    return y * PowerOfTwo(m);
  }
  return ScaleToSubnormal(t, correction, m);
}

}  // namespace velk
