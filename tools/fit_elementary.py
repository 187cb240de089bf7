#!/usr/bin/env python3
"""Derives the coefficients and tables of analysis/{sine_kernel,cosine_kernel,
arc_tangent_kernel,exponential,natural_logarithm}.cpp.

Every approximation is a polynomial fitted by the Remez exchange algorithm in
60-digit arithmetic (mpmath), minimising the weighted error that matters to
the caller: the error of the whole function relative to its value, not the
error of the polynomial on its own.  Coefficients are then rounded one at a
time, refitting the remaining ones after each rounding, so that the rounding
of a leading coefficient is absorbed by the later ones instead of adding to
the error: to the 64-bit significand of the x87 extended format, or to a
double where the term stays small enough (DOUBLE_CONTRIBUTION).  Tables are
written as pairs of doubles, or on the grid their use needs.
The reported bound is measured on the rounded coefficients on a dense grid
and is the approximation error alone, in units of 2^-64 relative to the
result; the rounding errors of the evaluation come on top of it and are
measured by tests/analysis/elementary_test.cpp.

Usage: python3 tools/fit_elementary.py [sine|cosine|arctangent|exponential|logarithm]...
prints the C++ blocks of the functions named (all of them by default), about
a minute in all.  Needs mpmath (Debian: python3-mpmath); the build does not.
"""

import sys

import mpmath
from mpmath import mp, mpf

mp.dps = 60


def round64(x):
    """x rounded to nearest on a 64-bit significand (the x87 long double)."""
    with mp.workprec(64):
        return +mpf(x)


def split_bits(x, bits):
    """High part of x with `bits` significant bits, and the rounded rest."""
    with mp.workprec(bits):
        hi = +mpf(x)
    return hi, round64(x - hi)


def double_literal(x):
    """The shortest decimal literal that reads back as exactly this double."""
    return repr(float(mpf(x)))


def literal(x):
    """A decimal literal that reads back as exactly this 64-bit value."""
    x = mpf(x)
    if x == 0:
        return "0.0L"
    return mpmath.nstr(x, 24, min_fixed=1, max_fixed=0, strip_zeros=False) \
        .replace("+", "") + "L"


def remez(f, w, a, b, powers, iterations=40):
    """Coefficients c_i of p(t) = sum c_i t^powers[i] minimising
    max |w(t) (f(t) - p(t))| on [a, b], and that maximum."""
    n = len(powers)
    m = n + 1
    ref = []
    for i in range(m):
        t = (a + b) / 2 - (b - a) / 2 * mpmath.cos(mpmath.pi * i / (m - 1))
        if abs(t) < (b - a) * mpf("1e-3"):
            # A point where every basis term vanishes says nothing.
            t = (b - a) * mpf("0.05")
        ref.append(t)
    grid_n = 1500
    grid = [(a + b) / 2 - (b - a) / 2 * mpmath.cos(mpmath.pi * i / grid_n)
            for i in range(grid_n + 1)]
    grid = [t for t in grid if abs(t) > (b - a) * mpf("1e-12")]
    fgrid = [f(t) for t in grid]
    wgrid = [w(t) for t in grid]

    def poly(coeffs, t):
        return mpmath.fsum(c * t ** k for c, k in zip(coeffs, powers))

    coeffs, level = None, None
    for _ in range(iterations):
        rows = []
        rhs = []
        for i, t in enumerate(ref):
            rows.append([t ** k for k in powers] + [(-1) ** i / w(t)])
            rhs.append(f(t))
        sol = mpmath.lu_solve(mpmath.matrix(rows), mpmath.matrix(rhs))
        coeffs = [sol[k] for k in range(n)]
        level = abs(sol[n])

        def err(t, ft=None, wt=None):
            ft = f(t) if ft is None else ft
            wt = w(t) if wt is None else wt
            return wt * (ft - poly(coeffs, t))

        e = [err(t, fgrid[i], wgrid[i]) for i, t in enumerate(grid)]
        # One extremum per run of equal sign: the alternation points.
        peaks = []
        start = 0
        for i in range(1, len(e) + 1):
            if i == len(e) or (e[i] > 0) != (e[start] > 0):
                peaks.append(max(range(start, i), key=lambda k: abs(e[k])))
                start = i
        while len(peaks) > m:
            if abs(e[peaks[0]]) < abs(e[peaks[-1]]):
                peaks.pop(0)
            else:
                peaks.pop()
        if len(peaks) < m:
            break
        # Refine each peak by golden-section search between its neighbours.
        new_ref = []
        for k in peaks:
            lo = grid[max(k - 1, 0)]
            hi = grid[min(k + 1, len(grid) - 1)]
            for _ in range(30):
                m1 = lo + (hi - lo) * mpf("0.381966")
                m2 = lo + (hi - lo) * mpf("0.618034")
                if abs(err(m1)) > abs(err(m2)):
                    hi = m2
                else:
                    lo = m1
            new_ref.append((lo + hi) / 2)
        biggest = max(abs(err(t)) for t in new_ref)
        ref = new_ref
        if level > 0 and biggest / level - 1 < mpf("1e-6"):
            break
    return coeffs, level


# A coefficient whose term stays below this fraction of the result is kept
# as a double: its rounding then costs under 2^-65 of the result before the
# refit absorbs most of it, and a double operand is multiplied straight from
# memory, where an extended one needs a load of its own that costs more than
# the multiplication.
DOUBLE_CONTRIBUTION = mpf(2) ** -12


def fit_rounded(f, w, a, b, powers, fixed=(), double_below=DOUBLE_CONTRIBUTION):
    """Remez fit whose coefficients are rounded one by one, each rounding
    followed by a refit of the rest; `fixed` gives leading coefficients that
    are set in advance (exact ones such as 1/2). Returns the coefficients and
    the precision (64 or 53 bits) of each."""
    done = list(fixed)
    bits = [64] * len(done)
    probe = [a + (b - a) * i / 200 for i in range(201)]
    while len(done) < len(powers):
        known = list(done)

        def g(t, known=known):
            return f(t) - mpmath.fsum(c * t ** k for c, k in zip(known, powers))

        coeffs, _ = remez(g, w, a, b, powers[len(known):])
        p = powers[len(known)]
        reach = max(abs(w(t) * coeffs[0] * t ** p) for t in probe if t != 0)
        if reach < double_below:
            with mp.workprec(53):
                done.append(+coeffs[0])
            bits.append(53)
        else:
            done.append(round64(coeffs[0]))
            bits.append(64)
    return done, bits


def max_error(f, w, a, b, coeffs, powers, samples=6000):
    worst = mpf(0)
    for i in range(samples + 1):
        t = a + (b - a) * i / samples
        if t == 0:
            continue
        p = mpmath.fsum(c * t ** k for c, k in zip(coeffs, powers))
        worst = max(worst, abs(w(t) * (f(t) - p)))
    return worst


def emit(name, fit, bound, first=0):
    coeffs, bits = fit
    print(f"// {name}: approximation error {mpmath.nstr(bound * 2 ** 64, 3)} x 2^-64"
          " relative")
    for i, (c, b) in enumerate(zip(coeffs, bits)):
        if i < first:
            continue
        if b == 64:
            print(f"constexpr long double {name}{i} = {literal(c)};")
        else:
            print(f"constexpr double {name}{i} = {double_literal(c)};")
    print()


def low_part(x):
    """x rounded to a double: the high part of a tabulated value, or the
    remainder after it, which leaves an error of 2^-106 of the value."""
    with mp.workprec(53):
        return +mpf(x)


SINE_TERMS = 8     # z ... z^8
SINE_EXACT_PART = mpf(5) / 32  # x^3 times it is formed exactly
COSINE_TERMS = 7   # z^2 ... z^8


def sine():
    # sin x = x + x z S(z), z = x^2, 0 <= x <= pi/4: the polynomial z S(z)
    # approximates sin(x)/x - 1; error relative to sin x. Printed as
    # R(z) = S(z) + 5/32.
    b = (mp.pi / 4) ** 2
    powers = list(range(1, 1 + SINE_TERMS))

    def f(z):
        x = mpmath.sqrt(z)
        return (mpmath.sin(x) - x) / x

    def w(z):
        x = mpmath.sqrt(z)
        return x / mpmath.sin(x)

    c = fit_rounded(f, w, b * mpf("1e-6"), b, powers)
    bound = max_error(f, w, 0, b, c[0], powers)
    # The kernel adds -5 x^3/32 on its own, exactly, and x^3 (S(z) + 5/32) as
    # the tail; the sum of the leading coefficient and 5/32 is exact.
    c[0][0] = c[0][0] + SINE_EXACT_PART
    assert c[1][0] == 64 and round64(c[0][0]) == c[0][0]
    emit("kR", c, bound)


def cosine():
    # cos x = 1 - z/2 + z^2 C(z); error relative to cos x.
    b = (mp.pi / 4) ** 2
    powers = list(range(2, 2 + COSINE_TERMS))

    def f(z):
        return mpmath.cos(mpmath.sqrt(z)) - 1 + z / 2

    def w(z):
        return 1 / mpmath.cos(mpmath.sqrt(z))

    c = fit_rounded(f, w, b * mpf("1e-6"), b, powers)
    emit("kC", c, max_error(f, w, 0, b, c[0], powers))


ATAN_DIRECT_LIMIT = mpf(7) / 64   # below it the series is used directly
ATAN_TABLE_STEP = 256             # breakpoints k/256 above it
ATAN_FIRST_BREAKPOINT = 28        # 7/64 itself
ATAN_T_LIMIT = mpf(1) / (2 * ATAN_TABLE_STEP)  # |x - c|, and |t| below it


def arc_tangent():
    # atan x = x + x z A(z) on [0, 7/64]; error relative to atan x.
    def f(z):
        x = mpmath.sqrt(z)
        return (mpmath.atan(x) - x) / x

    def w(z):
        x = mpmath.sqrt(z)
        return x / mpmath.atan(x)

    lim = ATAN_DIRECT_LIMIT ** 2
    powers = list(range(1, ATAN_DIRECT_TERMS + 1))
    # The second term, up to 2^-15 of the result, stays extended: rounded to
    # a double it alone would cost 0.006 x 2^-64.
    c = fit_rounded(f, w, lim * mpf("1e-6"), lim, powers, double_below=mpf(2) ** -16)
    emit("kA", c, max_error(f, w, 0, lim, c[0], powers))
    # atan t = t + t z B(z) for |t| <= 1/512 after the reduction
    # atan x = atan(k/256) + atan(t); error relative to atan(7/64), the
    # smallest result that the reduction serves.
    smallest = mpmath.atan(ATAN_DIRECT_LIMIT)

    def wb(z):
        return mpmath.sqrt(z) / smallest

    lim = ATAN_T_LIMIT ** 2
    powers = list(range(1, ATAN_REDUCED_TERMS + 1))
    c = fit_rounded(f, wb, lim * mpf("1e-6"), lim, powers)
    emit("kB", c, max_error(f, wb, 0, lim, c[0], powers))
    print(f"// atan(k/{ATAN_TABLE_STEP}) for k = {ATAN_FIRST_BREAKPOINT} ... {ATAN_TABLE_STEP},"
          " as high and low parts")
    for k in range(ATAN_FIRST_BREAKPOINT, ATAN_TABLE_STEP + 1):
        v = mpmath.atan(mpf(k) / ATAN_TABLE_STEP)
        hi = low_part(v)
        lo = low_part(v - hi)
        print(f"    {{{double_literal(hi)}, {double_literal(lo)}}},  // k = {k}")
    print()


ATAN_DIRECT_TERMS = 8
ATAN_REDUCED_TERMS = 3
EXP_TABLE = 64
EXP_TERMS = 5     # r^3 ... r^7


def exponential():
    # e^r = 1 + r + r^2/2 + r^3 P(r), |r| <= ln2/128; error relative to e^r.
    lim = mpmath.ln(2) / (2 * EXP_TABLE) * (1 + mpf("1e-6"))
    powers = list(range(3, 3 + EXP_TERMS))

    def f(r):
        return mpmath.expm1(r) - r - r * r / 2

    def w(r):
        return 1 / mpmath.exp(r)

    c = fit_rounded(f, w, -lim, lim, powers)
    emit("kP", c, max_error(f, w, -lim, lim, c[0], powers))
    hi, lo = split_bits(mpmath.ln(2) / EXP_TABLE, 43)
    print(f"// ln2/{EXP_TABLE}: high part of 43 bits, so that k times it is exact"
          f" for |k| < 2^21")
    lo = low_part(lo)
    print(f"constexpr double kLn2By{EXP_TABLE}High = {double_literal(hi)};")
    print(f"constexpr double kLn2By{EXP_TABLE}Low = {double_literal(lo)};")
    with mp.workprec(53):
        inverse = +(EXP_TABLE / mpmath.ln(2))
    print(f"constexpr double k{EXP_TABLE}ByLn2 = {double_literal(inverse)};")
    lnmax = mpmath.ln(2) * 16384 + mpmath.log1p(-mpf(2) ** -64)
    print(f"constexpr long double kLnMax = {literal(largest_below(lnmax))};"
          "  // ln(LDBL_MAX) rounded down")
    lnmin = -mpmath.ln(2) * 16446
    print(f"constexpr long double kLnHalfTrueMin = {literal(round64(lnmin))};"
          "  // ln(2^-16446), nearest")
    print()
    print(f"// 2^(j/{EXP_TABLE}), j = 0 ... {EXP_TABLE - 1}, as high and low parts")
    for j in range(EXP_TABLE):
        v = mpf(2) ** (mpf(j) / EXP_TABLE)
        hi = low_part(v)
        lo = low_part(v - hi)
        print(f"    {{{double_literal(hi)}, {double_literal(lo)}}},")
    print()


def largest_below(v):
    """The largest 64-bit value not above v."""
    r = round64(v)
    if r > v:
        r = r - mpf(2) ** (mpmath.floor(mpmath.log(abs(r), 2)) - 63)
    return r


LOG_TABLE = 64
LOG_FIRST = 48   # index of c = 48/64 = 0.75
LOG_LAST = 95    # index of c = 95/64
LOG_INVERSE_BITS = 16
LOG_TERMS = 8    # r^3 ... r^10


def natural_logarithm():
    # Breakpoints c = j/64 for m in [0.746, 1.492); r = m inv(c) - 1 with
    # inv(c) a 16-bit approximation of 1/c, so the product m_hi inv(c) of
    # the 48-bit high part of m is exact.
    worst_r = mpf(0)
    rows = []
    for j in range(LOG_FIRST, LOG_LAST + 1):
        c = mpf(j) / LOG_TABLE
        if j == LOG_TABLE:
            inv = mpf(1)
        else:
            with mp.workprec(LOG_INVERSE_BITS):
                inv = +(1 / c)
        lo_m = max(c - mpf(1) / (2 * LOG_TABLE), mpf("0.74609375"))
        hi_m = min(c + mpf(1) / (2 * LOG_TABLE), mpf("1.4921875"))
        worst_r = max(worst_r, abs(lo_m * inv - 1), abs(hi_m * inv - 1))
        v = -mpmath.ln(inv)
        # A multiple of 2^-48, as every e ln2_high is: their sum is exact.
        hi = mpmath.nint(v * 2 ** 48) / 2 ** 48
        lo = low_part(v - hi)
        exact_inv = mpmath.nstr(inv, 20, strip_zeros=True)
        rows.append(f"    {{{double_literal(hi)}, {double_literal(lo)}, {exact_inv}f}},  // {j}")
    lim = worst_r * (1 + mpf("1e-6"))
    powers = list(range(3, 3 + LOG_TERMS))

    # log1p(r) = r - r^2/2 + r^3 Q(r); the error is weighed against
    # |ln(1 + r)| itself, the result at c = 1 and the smallest of all.
    def f(r):
        return mpmath.log1p(r) - r + r * r / 2

    def w(r):
        return 1 / abs(mpmath.log1p(r))

    c = fit_rounded(f, w, -lim, lim, powers)
    emit("kQ", c, max_error(f, w, -lim, lim, c[0], powers))
    print(f"// |r| <= {mpmath.nstr(worst_r, 8)}")
    hi, lo = split_bits(mpmath.ln(2), 48)
    print(f"constexpr double kLn2High = {double_literal(hi)};  // 48 bits: e times it is exact")
    print(f"constexpr double kLn2Low = {double_literal(low_part(lo))};")
    print()
    print(f"// For c = j/64, j = {LOG_FIRST} ... {LOG_LAST}: -ln i as a multiple of 2^-48 and"
          f" a double, i = 1/c rounded to {LOG_INVERSE_BITS} bits")
    for r in rows:
        print(r)
    print()


def main():
    parts = {"sine": sine, "cosine": cosine, "arctangent": arc_tangent,
             "exponential": exponential, "logarithm": natural_logarithm}
    chosen = sys.argv[1:] or list(parts)
    for name in chosen:
        print(f"// ---- {name} ----")
        parts[name]()


if __name__ == "__main__":
    main()
