#include "analysis/elementary.h"

#include <cmath>

namespace velk {

long double SineKernel(long double x) { return sinl(x); }
long double CosineKernel(long double x) { return cosl(x); }
long double ArcTangentKernel(long double x) { return atanl(x); }
long double Exponential(long double x) { return expl(x); }
long double NaturalLogarithm(long double x) { return logl(x); }

}  // namespace velk
