#!/usr/bin/env bash
# End-to-end tests of velk.exe under wine, in a tmux pane of 80 x 25: the
# same keys go to the Linux build in a pane of its own, and every screen of
# velk.exe must read exactly as the Linux one does; the Compute screen must
# also be the 25 rows that compute_file gives for the same table, also for a
# table whose name velk.exe is given with a letter beyond ASCII.
#
#   tests/windows/e2e.sh WINDOWS_BUILD LINUX_BUILD
#
# WINEPREFIX is the Windows build's own unless set; a persistent wine server
# (wineserver -p) makes each start of velk.exe fast, so one is started.
set -euo pipefail

windows_build=$(cd "${1:?usage: e2e.sh WINDOWS_BUILD LINUX_BUILD}" && pwd)
linux_build=$(cd "${2:?usage: e2e.sh WINDOWS_BUILD LINUX_BUILD}" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
export WINEPREFIX=${WINEPREFIX:-$windows_build/wine}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# The panes and their captures in UTF-8, as a typed letter beyond ASCII needs.
export LC_ALL=C.UTF-8
# Every run but the console's starts again where wine lost its server.
export WINE=$wine
wine_run=$source_dir/tests/windows/wine-run
wineserver=/usr/lib/wine/wineserver
[ -x "$wineserver" ] || wineserver=wineserver
"$wineserver" -p 2>/dev/null || true  # fails when one is already running

velk_exe=$windows_build/velk.exe
velk_linux=$linux_build/velk
compute_file=$linux_build/tools/compute_file
for f in "$velk_exe" "$velk_linux" "$compute_file"; do
  [ -x "$f" ] || { echo "e2e: missing $f" >&2; exit 2; }
done

work=$(mktemp -d)
socket=velk-e2e-$$
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The table: the example of the repository, or one written here (step 3,
# its largest gain at elevation 0 and azimuth 0).
if [ -f "$source_dir/examples/3D.txt" ]; then
  cp "$source_dir/examples/3D.txt" "$work/3D.txt"
else
  awk 'BEGIN {
    for (i = 1; i <= 9; i++) printf "header line %d\r\n", i
    for (e = -90; e <= 90; e += 3) {
      printf "\r\n%-35s%d\r\n", "Elevation angle, degrees:", e
      printf "  Azimuth    Vert dBi   Horiz dBi   Total dBi\r\n"
      for (a = 0; a < 360; a += 3) {
        d = a <= 180 ? a : 360 - a
        g = 2.5 - 0.12 * (e < 0 ? -e : e) - 0.05 * d
        printf "%9d %11.2f %11.2f %11.2f\r\n", a, -999.99, g, g
      }
      printf "\r\n"
    }
  }' > "$work/3D.txt"
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Panes "win" and "linux", each running its build in the table's folder and
# printing its exit status when it ends.
tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s e2e -n win \
  "cd '$work' && '$wine' '$velk_exe'; echo \"EXIT=\$?\"; sleep 3600"
tmux -L "$socket" new-window -d -t e2e -n linux "cd '$work' && TERM=tmux-256color '$velk_linux'; echo \"EXIT=\$?\"; sleep 3600"
tmux -L "$socket" set-option -g window-size manual >/dev/null
tmux -L "$socket" resize-window -t e2e:win -x 80 -y 25
tmux -L "$socket" resize-window -t e2e:linux -x 80 -y 25

screen_of() { tmux -L "$socket" capture-pane -p -t "e2e:$1" | sed 's/ *$//'; }
keys() {
  local pane=$1
  shift
  tmux -L "$socket" send-keys -t "e2e:$pane" "$@"
}
both() {
  keys win "$@"
  keys linux "$@"
}

# Waits until row N (from 1) of a pane reads TEXT, trailing blanks ignored.
wait_row() {
  local pane=$1 row=$2 text=$3
  for _ in $(seq 200); do
    [ "$(screen_of "$pane" | sed -n "${row}p")" = "$text" ] && return 0
    sleep 0.1
  done
  return 1
}

# Both panes reach the same screen, which has TEXT on row N.
same_screen() {
  local what=$1 row=$2 text=$3
  wait_row win "$row" "$text" || fail "$what: velk.exe row $row is not \"$text\""
  wait_row linux "$row" "$text" || fail "$what: velk row $row is not \"$text\""
  sleep 0.3  # the rest of the screen follows the same write
  if ! diff <(screen_of linux) <(screen_of win) > "$work/diff"; then
    fail "$what: velk.exe's screen differs from the Linux build's:"
    cat "$work/diff" >&2
  else
    echo "ok: $what"
  fi
}

same_screen "help page at start" 24 "Press any key to continue."
wait_row win 2 "VELK 1.2   (April 23, 2006)" || fail "help page: no title on row 2"

both x
same_screen "menu after the help page" 24 "Please select option 1-6."
menu_row12="  1. Far Field Pattern file = 3D.txt        Only 8+3 DOS filenames can be used."
[ "$(screen_of win | sed -n 12p)" = "$menu_row12" ] || fail "menu: row 12 is not the default name and the note"
# The note in light red, the menu in light cyan, both bright.
colours=$(tmux -L "$socket" capture-pane -p -e -t e2e:win | sed -n 12p)
case "$colours" in
  *$'\e[91mOnly 8+3'*) echo "ok: note in light red" ;;
  *) fail "menu: the note is not light red: $(printf '%q' "$colours")" ;;
esac

# Editing the sky temperature: a refused value, then 300.
both 2
same_screen "sky temperature field open" 13 "  2. Sky   Temperature [K]  ="
both -l "0"
both Enter
sleep 0.5
both -l "300"
both Enter
same_screen "sky temperature set to 300" 13 "  2. Sky   Temperature [K]  =  300.00"

# The file name: Ctrl+C is an ordinary key (ignored by the line editor), and
# Backspace and Esc edit the line.
both 1
sleep 0.5
both -l "xyz"
# Esc then a character at once reads as Alt+character to both terminals;
# a typist's pause tells the Esc key.
both Escape
sleep 0.5
both -l "3D.txQ"
both BSpace
both C-c
both -l "t"
both Enter
same_screen "file name edited back to 3D.txt" 12 "$menu_row12"

# A key without a character does nothing at the menu.
both F1
sleep 0.5
same_screen "F1 at the menu" 24 "Please select option 1-6."

# Compute with sky 300 and earth 1000: the results screen at its prompt.
both 4
same_screen "Compute results" 24 "Press any key to continue."
if diff <("$compute_file" "$work/3D.txt" 300 1000) <(screen_of win) > "$work/diff"; then
  echo "ok: Compute shows the 25 rows of compute_file"
else
  fail "Compute: velk.exe's results differ from compute_file's:"
  cat "$work/diff" >&2
fi

both Space
same_screen "menu after Compute" 24 "Please select option 1-6."
both 5
same_screen "help page from the menu" 24 "Press any key to continue."
both Enter
same_screen "menu after help" 24 "Please select option 1-6."

# A name with a letter of the PC character set, typed as UTF-8: stored as
# its code page 437 byte and shown as the letter, the file is opened under
# the name the system has for it.
cp "$work/3D.txt" "$work/é.txt"
keys win 1
sleep 0.5
keys win -l "é.txt"
keys win Enter
wait_row win 12 "  1. Far Field Pattern file = é.txt         Only 8+3 DOS filenames can be used." ||
  fail "typed name: row 12 is not é.txt and the note"
keys win 4
wait_row win 24 "Press any key to continue." || fail "Compute of é.txt: no closing prompt"
if diff <("$compute_file" "$work/3D.txt" 300 1000) <(screen_of win) > "$work/diff"; then
  echo "ok: a name typed with é opens the file é.txt"
else
  fail "Compute of é.txt: velk.exe's results differ from compute_file's:"
  cat "$work/diff" >&2
fi
keys win Space
wait_row win 24 "Please select option 1-6." || fail "menu after Compute of é.txt"
keys win 1
sleep 0.5
keys win -l "3D.txt"
keys win Enter
wait_row win 12 "$menu_row12" || fail "file name set back to 3D.txt"

# Quit: status 0, the menu stays on the screen.
both 6
wait_row win 24 "Please select option 1-6.EXIT=0" || fail "Quit: velk.exe did not end with status 0 behind the prompt"
if [ "$(screen_of win | sed -n 12p)" = "$menu_row12" ]; then
  echo "ok: Quit leaves the menu"
else
  fail "Quit: the menu is gone"
fi

# Not a console: one line on stderr and status 1.
message=$(cd "$work" && "$wine_run" "$velk_exe" < /dev/null 2>&1 > /dev/null | tr -d '\r' || true)
status=$(cd "$work" && { "$wine_run" "$velk_exe" < /dev/null > /dev/null 2>&1; echo $?; })
if [ "$message" = "velk: needs an interactive terminal of at least 80 x 25 characters" ] && [ "$status" = 1 ]; then
  echo "ok: refuses to run without a console"
else
  fail "no console: got \"$message\", status $status"
fi

# The command line: the same CSV, byte for byte, as the Linux build's, for
# the examples with a receiver and a feed line, and the same refusal.
cp "$source_dir/examples/dipole.txt" "$work/dipole.txt" 2>/dev/null || cp "$work/3D.txt" "$work/dipole.txt"
csv_arguments=(--format csv --noise-figure 0.5 --line-loss 0.2 3D.txt dipole.txt missing.txt)
(cd "$work" && "$wine_run" "$velk_exe" "${csv_arguments[@]}" > "$work/windows.csv" 2> "$work/windows.err" < /dev/null) &&
  fail "command line: velk.exe did not report the missing table" || true
(cd "$work" && "$velk_linux" "${csv_arguments[@]}" > "$work/linux.csv" 2> "$work/linux.err" < /dev/null) || true
if cmp -s "$work/windows.csv" "$work/linux.csv" && [ -s "$work/linux.csv" ]; then
  echo "ok: the command line's CSV is the Linux build's, byte for byte"
else
  fail "command line: velk.exe's CSV differs from the Linux build's:"
  diff "$work/linux.csv" "$work/windows.csv" >&2 || true
fi
if [ "$(tr -d '\r' < "$work/windows.err")" = "$(cat "$work/linux.err")" ]; then
  echo "ok: the command line's refusal is the Linux build's"
else
  fail "command line: velk.exe says \"$(cat "$work/windows.err")\", the Linux build \"$(cat "$work/linux.err")\""
fi

# The refined integral at elevations off the screen's, with an efficiency
# given: the same JSON, byte for byte, as the Linux build's.
refined_arguments=(--integration refined --elevations 0:90:2.5 --efficiency 0.9 --format json 3D.txt dipole.txt)
(cd "$work" && "$wine_run" "$velk_exe" "${refined_arguments[@]}" > "$work/windows.json" 2> /dev/null < /dev/null) || true
(cd "$work" && "$velk_linux" "${refined_arguments[@]}" > "$work/linux.json" 2> /dev/null < /dev/null) || true
if cmp -s "$work/windows.json" "$work/linux.json" && [ -s "$work/linux.json" ]; then
  echo "ok: the refined integral's JSON is the Linux build's, byte for byte"
else
  fail "refined: velk.exe's JSON differs from the Linux build's:"
  diff "$work/linux.json" "$work/windows.json" >&2 || true
fi
# The skies that vary with the frequency and the elevation give the Linux
# build's bytes: an atmosphere over a round earth in front of the galaxy
# scaled from 408 MHz, in JSON, and a profile with a step at the horizon;
# the Sun's and the Moon's noise over their discs, and the measured sun's G/T.
cp "$source_dir/examples/reflecting-ground.profile" "$work/step.profile" 2>/dev/null ||
  printf -- '-90 290\n0 290\n0 150\n90 8\n' > "$work/step.profile"
for sky in "--format json --sky-408 20,2.6 --frequency 144 --atmosphere 270 --earth 290" "--sky-profile step.profile" \
  "--format json --sun 100:30,245:42,410:55 --frequency 144 --moon --measured-sun 6 --atmosphere 8 --noise-figure 0.5" \
  "--sun 42 --sun-diameter 2 --frequency 144 --moon --integration refined --elevations 0:90:7.5"; do
  read -ra sky_arguments <<< "$sky"
  (cd "$work" && "$wine_run" "$velk_exe" "${sky_arguments[@]}" 3D.txt > "$work/windows.sky" 2> /dev/null < /dev/null) || true
  (cd "$work" && "$velk_linux" "${sky_arguments[@]}" 3D.txt > "$work/linux.sky" 2> /dev/null < /dev/null) || true
  if cmp -s "$work/windows.sky" "$work/linux.sky" && [ -s "$work/linux.sky" ]; then
    echo "ok: $sky gives the Linux build's bytes"
  else
    fail "$sky: velk.exe's output differs from the Linux build's:"
    diff "$work/linux.sky" "$work/windows.sky" >&2 || true
  fi
done

# The comparison by elevation, with labels and a reference: the same bytes
# as the Linux build's, as text and as CSV.
for format in text csv; do
  compare_arguments=(--compare --by-elevation --format "$format" --label "3D.txt=Yagi, 3 el" --label dipole.txt=Dipole
    --reference dipole.txt 3D.txt dipole.txt)
  (cd "$work" && "$wine_run" "$velk_exe" "${compare_arguments[@]}" > "$work/windows.cmp" 2> /dev/null < /dev/null) || true
  (cd "$work" && "$velk_linux" "${compare_arguments[@]}" > "$work/linux.cmp" 2> /dev/null < /dev/null) || true
  if cmp -s "$work/windows.cmp" "$work/linux.cmp" && grep -q Dipole "$work/linux.cmp"; then
    echo "ok: --compare --by-elevation --label --reference as $format is the Linux build's, byte for byte"
  else
    fail "--compare --by-elevation as $format: velk.exe's output differs from the Linux build's:"
    diff "$work/linux.cmp" "$work/windows.cmp" >&2 || true
  fi
done

# An empty value after "=" is refused in the option's words, status 2, and
# the next argument is not taken for it: the table stays as it was.
cp "$work/3D.txt" "$work/3D.before"
message=$(cd "$work" && "$wine_run" "$velk_exe" --svg= 3D.txt dipole.txt 2>&1 > /dev/null < /dev/null | tr -d '\r' || true)
status=$(cd "$work" && { "$wine_run" "$velk_exe" --svg= 3D.txt dipole.txt > /dev/null 2>&1 < /dev/null; echo $?; })
if [ "$message" = "velk: --svg: needs a file name" ] && [ "$status" = 2 ] && cmp -s "$work/3D.txt" "$work/3D.before"; then
  echo "ok: --svg= is the empty value"
else
  fail "--svg=: got \"$message\", status $status"
fi

# The chart: an input of the run is refused in the Linux build's words and
# left as it was; a temporary that an earlier run left blocks nothing; "-"
# writes the chart to standard output, the same bytes as the Linux build's.
cp "$work/3D.txt" "$work/3D.before"
windows_refusal=$(cd "$work" && "$wine_run" "$velk_exe" --svg 3D.txt 3D.txt 2>&1 > /dev/null < /dev/null | tr -d '\r' || true)
linux_refusal=$(cd "$work" && "$velk_linux" --svg 3D.txt 3D.txt 2>&1 > /dev/null < /dev/null || true)
if [ "$windows_refusal" = "$linux_refusal" ] && [ -n "$linux_refusal" ] && cmp -s "$work/3D.txt" "$work/3D.before"; then
  echo "ok: the chart never replaces a table of the run"
else
  fail "chart over its table: velk.exe says \"$windows_refusal\", the Linux build \"$linux_refusal\""
fi
echo "left over" > "$work/chart.svg.velk-tmp"
(cd "$work" && "$velk_linux" --svg linux.svg 3D.txt > /dev/null 2>&1 < /dev/null) || fail "chart: the Linux build failed"
for run in 1 2; do
  (cd "$work" && "$wine_run" "$velk_exe" --svg chart.svg 3D.txt > /dev/null 2>&1 < /dev/null) ||
    fail "chart: velk.exe run $run failed beside a left-over temporary"
done
if cmp -s "$work/chart.svg" "$work/linux.svg"; then
  echo "ok: the chart is written beside a left-over temporary, the Linux build's bytes"
else
  fail "chart: velk.exe's chart differs from the Linux build's"
fi
(cd "$work" && "$wine_run" "$velk_exe" --svg - 3D.txt > "$work/windows.out" 2> /dev/null < /dev/null) || true
(cd "$work" && "$velk_linux" --svg - 3D.txt > "$work/linux.out" 2> /dev/null < /dev/null) || true
if cmp -s "$work/windows.out" "$work/linux.out" && [ -s "$work/linux.out" ]; then
  echo "ok: --svg - writes the chart to standard output"
else
  fail "--svg -: velk.exe's standard output differs from the Linux build's"
fi

# Standard input and NEC-2 output: velk.exe - reads a table piped in (with
# LF line ends too) and a NEC-2 output, a sweep gives one result per
# frequency; the same bytes as the Linux build's.
tr -d '\r' < "$work/3D.txt" > "$work/lf.txt"
sed 's/^FR 0 1 0 0 144.0 0/FR 0 3 0 0 143.0 1.0/' "$source_dir/examples/yagi8.nec" > "$work/sweep.nec"
(cd "$work" && nec2c -i "$source_dir/examples/yagi8.nec" -o yagi8.out > /dev/null && nec2c -i sweep.nec -o sweep.out > /dev/null) ||
  fail "nec2c did not run (scripts/install-deps installs it)"
# Arrays of the table's copies: a sweep in metres at the NEC-2 output's
# frequency, its chart, and the array's table as written.
for case in "- < 3D.txt" "- < lf.txt" "--format csv yagi8.out" "--format json sweep.out" "--compare - < sweep.out" \
  "--frequency 144 --format csv sweep.out" "--sky-408 20 --sun 100:30,245:42 --moon --format json sweep.out" \
  "--array 2x2 --spacing 1.5:2.5:0.5wl,2m --at 0,30 --format json yagi8.out" \
  "--array 2x1 --spacing 1:3:0.5wl --svg - 3D.txt" "--array 1x2 --spacing 1.7wl --write-table array.txt 3D.txt && cat array.txt"; do
  status=0
  (cd "$work" && eval "'$wine_run' '$velk_exe' $case" > "$work/windows.out" 2> "$work/windows.err") || status=$?
  (cd "$work" && eval "'$velk_linux' $case" > "$work/linux.out" 2> /dev/null) || true
  if cmp -s "$work/windows.out" "$work/linux.out" && [ -s "$work/linux.out" ]; then
    echo "ok: velk.exe $case is the Linux build's, byte for byte"
  else
    fail "velk.exe $case differs from the Linux build's (status $status):"
    grep -v -e wine32 -e multiarch -e 'dpkg --add' -e 'apt-get install' -e winediag "$work/windows.err" >&2 || true
    diff "$work/linux.out" "$work/windows.out" | head -40 >&2 || true
  fi
done
# Through a pipe rather than a file: its end is the writer's close.
(cd "$work" && cat sweep.out | "$wine_run" "$velk_exe" --format csv - > "$work/windows.out" 2> /dev/null) || true
(cd "$work" && "$velk_linux" --format csv - < sweep.out > "$work/linux.out" 2> /dev/null) || true
if cmp -s "$work/windows.out" "$work/linux.out" && [ -s "$work/linux.out" ]; then
  echo "ok: velk.exe - reads a NEC-2 output from a pipe"
else
  fail "velk.exe - from a pipe differs from the Linux build's"
fi
nec2table_exe=$windows_build/tools/nec2table.exe
(cd "$work" && "$wine_run" "$nec2table_exe" --quiet - - < yagi8.out > "$work/windows.out" 2> /dev/null) || true
(cd "$work" && "$linux_build/tools/nec2table" --quiet - - < yagi8.out > "$work/linux.out" 2> /dev/null) || true
if cmp -s "$work/windows.out" "$work/linux.out" && [ -s "$work/linux.out" ]; then
  echo "ok: nec2table.exe - - writes the Linux build's table to standard output"
else
  fail "nec2table.exe - -: the table differs from the Linux build's"
fi
message=$(cd "$work" && "$wine_run" "$velk_exe" - - 2>&1 > /dev/null < /dev/null | tr -d '\r' || true)
if [ "$message" = "velk: -: given twice; standard input can be read only once" ]; then
  echo "ok: velk.exe reads standard input once"
else
  fail "- -: velk.exe says \"$message\""
fi

if [ "$failures" -ne 0 ]; then
  echo "e2e: $failures failure(s)" >&2
  exit 1
fi
echo "e2e: velk.exe passed"
