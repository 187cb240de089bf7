# A brightness profile for velk --sky-profile: lines ELEVATION KELVIN, the
# world elevation in degrees from -90 (straight down) to 90 (the zenith) and
# the brightness temperature seen there; linear between the lines.
#
# Above the horizon: a clear sky whose zenith is 8 K, the plane-parallel
# atmosphere of --atmosphere 8 (mean radiating temperature 275 K, cosmic
# background 2.725 K, zenith opacity ln(272.275 / 267) = 0.0196 nepers).
# Its brightness grows slowly down to about 30 degrees, then steeply as the
# path through the air lengthens, and reaches 275 K at the horizon.
#
# Below it: ground at 290 K that is no black body. Looking down at the
# angle d below the horizon, the antenna sees the ground's own emission,
# (1 - R) 290 K, and the sky reflected from it at the mirror elevation +d,
# R T_sky(d). The reflectivity R is round numbers of the kind a smooth, moist
# field gives at microwave frequencies in horizontal polarisation: 0.1 looking
# straight down, rising towards 1 at grazing incidence. So the ground near
# the horizon is not hot: between 1 and 5 degrees below, it mirrors the cool
# sky a few degrees up and is 90 to 140 K colder than a black ground at
# 290 K; only straight down does it come near its own temperature.
#
#   below   R     T_sky(d)   (1 - R) 290 + R T_sky(d)
#    90    0.10     8.0       261.8
#    60    0.12     8.8       256.3
#    30    0.18    13.2       240.2
#    20    0.25    17.9       222.0
#    10    0.40    31.7       186.7
#     5    0.60    57.5       150.5
#     2    0.80   119.6       153.7
#     1    0.90   186.2       196.6
#     0    1      275         275

# the ground
-90   261.8
-60   256.3
-30   240.2
-20   222.0
-10   186.7
 -5   150.5
 -2   153.7
 -1   196.6
# the horizon, where ground and sky both show the sky's 275 K
  0   275.0
# the sky
  1   186.2
  2   119.6
  5    57.5
 10    31.7
 20    17.9
 30    13.2
 60     8.8
 90     8.0
