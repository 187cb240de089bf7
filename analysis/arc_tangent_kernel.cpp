// ArcTangentKernel: arctan x for 0 <= x <= 1 in extended precision, from
// + - * / only.
//
// Method: below 7/64, arctan x = x + x z A(z) with z = x^2 and A a degree-6
// polynomial. From 7/64 on, x is reduced to the nearest breakpoint c = k/64
// (k = 7 ... 64): arctan x = arctan c + arctan t, t = (x - c) / (1 + x c),
// |t| <= 1/128, and arctan t = t + t z B(z) with z = t^2 and B of degree 2.
// arctan c is tabulated as a high and a low part. x - c is exact (x lies
// within a factor 2 of c); the rounding of 1 + x c is recovered exactly
// (Fast2Sum) and corrects t to first order, so t carries little more than the
// rounding of the division, half an ulp of t, at most 1/32 ulp of a result
// of at least arctan(7/64). The sum arctan c + t is formed exactly (Fast2Sum,
// since |t| < arctan c) and only its last step rounds. Both polynomials are Remez
// fits under the relative error of the result (tools/fit_elementary.py;
// approximation errors 0.016 and 0.012 x 2^-64 relative).
//
// Accuracy (tests/analysis/elementary_test.cpp, against quad precision):
//   domain          points       max error
//   [0, 1]          see test     < 0.6 ulp
//
// Special cases: ArcTangentKernel(0) = 0, ArcTangentKernel(x) = x for x so
// small that x^3/3 is below half an ulp, and ArcTangentKernel(1) is pi/4
// correctly rounded (k = 64, t = 0). Arguments outside [0, 1] are not the
// kernel's: the full-range arc tangent reduces them first.
#include "analysis/elementary.h"

#include "analysis/extended_bits.h"

namespace velk {
namespace {

// A(z) = kA0 + kA1 z + ... + kA6 z^6, for x < 7/64.
constexpr long double kA0 = -3.33333333333333329927132e-1L;
constexpr double kA1 = 1.99999999999991101562458e-1;
constexpr double kA2 = -1.42857142850087576180229e-1;
constexpr double kA3 = 1.11111108560416504964508e-1;
constexpr double kA4 = -9.09086065040010243842872e-2;
constexpr double kA5 = 7.68729607493489758285321e-2;
constexpr double kA6 = -6.39854190814481416094139e-2;

// B(z) = kB0 + kB1 z + kB2 z^2, for |t| <= 1/128.
constexpr double kB0 = -3.33333333333326986558376e-1;
constexpr double kB1 = 1.99999999458243871153229e-1;
constexpr double kB2 = -1.42843227146266210647596e-1;

constexpr long double kDirectLimit = 0.109375L;  // 7/64
constexpr int kBreakpoints = 64;                 // c = k / 64
constexpr int kFirstBreakpoint = 7;              // c = 7/64, the nearest to 7/64
// 1.5 x 2^63: a sum with it lies in [2^63, 2^64), where the ulp is 1, so
// adding and subtracting it rounds to the nearest integer.
constexpr long double kRoundingShift = 13835058055282163712.0L;

struct TwoPart {
  long double high;
  double low;  // below 2^-64 of high: 53 bits leave an error of 2^-117
};

// arctan(k/64) for k = 7 ... 64: high part rounded to nearest, low part the
// rounded remainder.
constexpr TwoPart kArcTangentOfBreakpoint[] = {
    {1.08941956989865799838846e-1L, 3.01478416031511513507485e-21},  // k = 7
    {1.24354994546761435032821e-1L, -1.46663298007883948021416e-21},  // k = 8
    {1.39708874289163645186903e-1L, -3.53550470858169537386856e-21},  // k = 9
    {1.54996741923940982299935e-1L, 3.77889477367844145511437e-21},  // k = 10
    {1.70211925285474404494451e-1L, -3.95449206816702232217393e-21},  // k = 11
    {1.85347949995694764879512e-1L, 6.51390477388673547188751e-21},  // k = 12
    {2.00398553825878514658178e-1L, -4.23201302351362439030523e-21},  // k = 13
    {2.15357699697738048024982e-1L, -5.22437454534940636227018e-22},  // k = 14
    {2.30219587276843730246014e-1L, -5.84265572384109227435045e-21},  // k = 15
    {2.44978663126864154166271e-1L, 5.81169259616401340752181e-21},  // k = 16
    {2.59629629408257531035780e-1L, -5.83363700239846642716734e-21},  // k = 17
    {2.74167451119658797605060e-1L, -5.68799003819858709347992e-21},  // k = 18
    {2.88587361894077395622947e-1L, 6.64048723950190250236174e-22},  // k = 19
    {3.02884868374971405566732e-1L, -6.17585227349948006611251e-21},  // k = 20
    {3.17055753209147009801872e-1L, 7.14372125776783974007234e-21},  // k = 21
    {3.31096076704132094955168e-1L, -1.08294623374793088948586e-20},  // k = 22
    {3.45002177207105108875610e-1L, -7.92880750988417839656845e-21},  // k = 23
    {3.58770670270572220408346e-1L, -1.24262672176843699563334e-20},  // k = 24
    {3.72398446676754221935403e-1L, -1.17478171419767485812628e-20},  // k = 25
    {3.85882669398073775907706e-1L, -1.00103611374126683584823e-20},  // k = 26
    {3.99220769575252565618826e-1L, -4.10896859165935436918282e-21},  // k = 27
    {4.12410441597387306892752e-1L, 7.03954920574887387195025e-21},  // k = 28
    {4.25449637370042289537080e-1L, 5.18403345453992477480679e-21},  // k = 29
    {4.38336559857957805451736e-1L, -6.12033909880587844058572e-21},  // k = 30
    {4.51069655988523476365399e-1L, 1.02402841508446926946921e-20},  // k = 31
    {4.63647609000806116202409e-1L, 1.18469937025062856855579e-20},  // k = 32
    {4.76069330322761234084447e-1L, -9.34705060973267690738459e-21},  // k = 33
    {4.88333951056405523856278e-1L, 1.08866217682113110865009e-20},  // k = 34
    {5.00440813147294114048881e-1L, -1.88805823993160113853219e-20},  // k = 35
    {5.12389460310737706650631e-1L, 1.59695805535516446446054e-20},  // k = 36
    {5.24179628782913248330987e-1L, -9.33696003440674138399084e-21},  // k = 37
    {5.35811237960463700267123e-1L, 1.96246333808399391704512e-21},  // k = 38
    {5.47284380987436973970903e-1L, 1.43180831206486147540451e-20},  // k = 39
    {5.58599315343562435951918e-1L, 1.95904224601710396974603e-20},  // k = 40
    {5.69756453482978443320257e-1L, 3.57753596798310077184748e-21},  // k = 41
    {5.80756353567670399198029e-1L, 5.24511212653877278346028e-21},  // k = 42
    {5.91599710335111433163677e-1L, -1.78240939741809468281145e-20},  // k = 43
    {6.02287346134964181668114e-1L, 1.40082806783055348932117e-20},  // k = 44
    {6.12820202165241325145163e-1L, -1.77862925804459050935779e-21},  // k = 45
    {6.23199329934065930994020e-1L, -1.54470036673216050740159e-21},  // k = 46
    {6.33425882969144566291778e-1L, -2.30827980048400661731238e-20},  // k = 47
    {6.43501108793284386797376e-1L, 5.43333315592098973445340e-21},  // k = 48
    {6.53426341180761962841930e-1L, 2.19631653184468921167588e-20},  // k = 49
    {6.63202992706093255386671e-1L, -2.34170543324406181783859e-20},  // k = 50
    {6.72832547593763189331013e-1L, -1.96120786507242410030709e-20},  // k = 51
    {6.82316554874748078252100e-1L, 4.32976765277975329081729e-21},  // k = 52
    {6.91656621853199862965701e-1L, 1.43651013554872141631399e-20},  // k = 53
    {7.00854407884450172439104e-1L, 1.88475217508457012394337e-20},  // k = 54
    {7.09911618463524861193104e-1L, -1.49239246348360404251771e-21},  // k = 55
    {7.18829999621624505428200e-1L, -1.11854292439944037148769e-20},  // k = 56
    {7.27611332626510678761502e-1L, 2.14505920509035967272579e-20},  // k = 57
    {7.36257428981428131752138e-1L, -9.30314516584689573243486e-21},  // k = 58
    {7.44770125716075185760487e-1L, 3.44419235121747548974510e-21},  // k = 59
    {7.53151280962194389549755e-1L, -2.50161041310434473578248e-20},  // k = 60
    {7.61402769805578426439395e-1L, -1.62094368652677343841372e-20},  // k = 61
    {7.69526480405658260431235e-1L, -2.44148656472368898750661e-20},  // k = 62
    {7.77524310373347766730048e-1L, -5.11750880109256509625161e-21},  // k = 63
    {7.85398163397448309628202e-1L, -1.25413940316708306735599e-20},  // k = 64
};

}  // namespace

long double ArcTangentKernel(long double x) {
  if (x < kDirectLimit) {
    const long double z = x * x;
    const long double a =
        kA0 + z * (kA1 + z * (kA2 + z * (kA3 + z * (kA4 + z * (kA5 + z * kA6)))));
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
  const long double t = (x - c) / denominator;
  const long double z = t * t;
  const long double tail = t * z * (kB0 + z * (kB1 + z * kB2)) - t * denominatorError;
  const long double sum = base.high + t;
  const long double sumError = t - (sum - base.high);
  return sum + ((base.low + sumError) + tail);
}

}  // namespace velk
