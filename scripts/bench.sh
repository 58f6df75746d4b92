#!/usr/bin/env bash
# Builds the benchmarks (Release) and prints every figure: Varnick's median, the baseline's median, their ratio
# and the goal. Starts its own X server (Xvfb) on a free display. Not part of the test command.
# With --instructions it prints instead, for each window opening that is timed, the instructions each program runs
# in the click's handler, counted by callgrind: the same figure on every run of the same build, however busy the
# machine is.
# Usage: scripts/bench.sh [--runs N | --instructions]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build-bench
runs=15
instructions=0
while (($#)); do
    case $1 in
        --runs) runs=${2:?--runs needs a number}; shift 2 ;;
        --instructions) instructions=1; shift ;;
        *) echo "usage: scripts/bench.sh [--runs N | --instructions]" >&2; exit 2 ;;
    esac
done

"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DVARNICK_BENCH=ON -DVARNICK_TESTS=OFF
if ((instructions)); then
    source "$root/scripts/lib/packages.sh"
    install_missing_packages bench "$root/scripts/packages-bench.txt"
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work" "$build/bench-files"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; echo "bench: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[[ -s $work/display ]] || { echo "bench: Xvfb did not report a display" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# Writes an executable that runs a program under callgrind, counting only inside the functions that match a
# pattern and writing the counts each time one of them returns.
# Usage: under_callgrind WRAPPER PROGRAM PATTERN
under_callgrind() {
    printf '#!/bin/sh\nexec valgrind --tool=callgrind --collect-atstart=no --toggle-collect=%q --dump-after=%q \\\n    --callgrind-out-file=%q %q\n' \
        "$3" "$3" "$1.out" "$2" >"$1"
    chmod +x "$1"
}

# Prints the instructions that the counts of a wrapper add up to; fails when there are none, as when the handler's
# name no longer matches.
counted() {
    local total
    total=$(cat "$1".out* 2>/dev/null | awk '/^summary:/ { sum += $2 } END { print sum + 0 }')
    if ((total == 0)); then
        echo "bench: no instructions counted for $1: does the handler's pattern still match?" >&2
        exit 1
    fi
    echo "$total"
}

# One row of counts: the harness clicks through one run of each program, each under callgrind counting in the
# given handler, and the row gives the millions of instructions of each and their ratio (for information).
# Usage: instructions_row FIGURE VARNICK_HANDLER BASELINE_HANDLER
instructions_row() {
    local figure=$1 ours theirs
    rm -f "$work"/varnick-under* "$work"/baseline-under*
    under_callgrind "$work/varnick-under" "$build/ui/varnick" "$2"
    under_callgrind "$work/baseline-under" "$build/bench/varnick_baseline" "$3"
    "$build/bench/varnick_bench_ui" --runs 1 --warmups 0 "$work/varnick-under" "$work/baseline-under" \
        >"$work/harness.log" || { cat "$work/harness.log" >&2; exit 1; }
    ours=$(counted "$work/varnick-under")
    theirs=$(counted "$work/baseline-under")
    awk -v figure="$figure" -v ours="$ours" -v theirs="$theirs" \
        'BEGIN { printf "%-40s %12.2f %12.2f %6.2fx %-18s %s\n", figure, ours / 1e6, theirs / 1e6, ours / theirs, "-", "-" }'
}

memory=$(awk '/^MemTotal:/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
cpu=$(grep -m1 '^model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
if ((instructions)); then
    echo "machine: $(nproc) CPUs, ${cpu:-unknown CPU}; instructions counted by callgrind, one run each; display $DISPLAY"
    printf '%-40s %12s %12s %7s %-18s %s\n' figure varnick baseline ratio goal result
    instructions_row "instructions: gun maker's opening (M)" '*onGuns*' '*openGunMaker*'
    instructions_row "instructions: largest page's opening (M)" '*onModuleEntry*' '*openLargestPage*'
    exit 0
fi
echo "machine: $(nproc) CPUs, ${cpu:-unknown CPU}, $memory memory; $runs runs per figure, medians; display $DISPLAY"
printf '%-40s %12s %12s %7s %-18s %s\n' figure varnick baseline ratio goal result
"$build/bench/varnick_bench_ui" --runs "$runs" "$build/ui/varnick" "$build/bench/varnick_baseline"
"$build/bench/varnick_bench_chooser" --runs "$runs" "$build/ui/varnick" \
    "$root/tests/core/fixtures/real_weapons/flyingpigsx-plugins_defaultWeapons.yml" "$work"
"$build/bench/varnick_bench_file" --runs "$runs" "$build/bench-files"
