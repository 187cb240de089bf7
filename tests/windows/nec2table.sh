#!/usr/bin/env bash
# nec2table.exe under wine on the converter cases of the Linux tests: the
# Linux build's tools_tests runs each case with both programs, each on its
# own copy of the case's folder, and requires the same exit status, the same
# messages and the same files, byte for byte.
#
#   tests/windows/nec2table.sh WINDOWS_BUILD LINUX_BUILD
set -euo pipefail

windows_build=$(cd "${1:?usage: nec2table.sh WINDOWS_BUILD LINUX_BUILD}" && pwd)
linux_build=$(cd "${2:?usage: nec2table.sh WINDOWS_BUILD LINUX_BUILD}" && pwd)

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINEPREFIX=${WINEPREFIX:-$windows_build/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# wine turns arguments and names from the locale's encoding into UTF-16;
# the tests' names are UTF-8.
export LC_ALL=C.UTF-8

exe=$windows_build/tools/nec2table.exe
tests=$linux_build/tests/tools_tests
for f in "$exe" "$tests"; do
  [ -x "$f" ] || { echo "nec2table.sh: missing $f" >&2; exit 2; }
done

# Each run starts again where wine lost its server (tests/windows/wine-run);
# the cases' input is none.
VELK_NEC2TABLE_EXE=$exe WINE=$wine VELK_WINE=$(cd "$(dirname "$0")" && pwd)/wine-run \
  "$tests" --gtest_filter='Nec2TableTest.*' --gtest_brief=1 < /dev/null
echo "nec2table.sh: nec2table.exe passed"
