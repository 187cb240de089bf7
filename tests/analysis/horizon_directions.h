// The directions of a table that lie exactly on the horizon of the antenna
// raised to t, by symmetry alone, whatever the arithmetic: level sideways;
// e = -t straight ahead and e = t straight behind; at t = 0 the whole level
// slice; at t = 90 the two sideways columns and the poles.
#pragma once

namespace velk::testing {

inline bool OnTheHorizon(int e, int a, int t) {
  if (e == 0 && (a == 90 || a == 270)) return true;
  if ((e == -t && a == 0) || (e == t && a == 180)) return true;
  if (t == 0) return e == 0;
  if (t == 90) return a == 90 || a == 270 || e == 90 || e == -90;
  return false;
}

}  // namespace velk::testing
