#!/usr/bin/env bash
# Counts how much of real weapon files the gun maker can make: per file and in total, the weapons it makes whole and
# the node occurrences its rows cover, then what keeps the other weapons out. Builds the counter first (Release).
# Usage: scripts/coverage.sh FILE...   e.g. scripts/coverage.sh ../shared/real-weapons/*.yml
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
(($#)) || { echo "usage: scripts/coverage.sh FILE..." >&2; exit 2; }
build=$root/build-coverage
source "$root/scripts/lib/packages.sh"
install_missing_packages setup "$root/scripts/packages.txt"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVARNICK_TESTS=OFF -DVARNICK_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target varnick_coverage >/dev/null
exec "$build/bench/varnick_coverage" "$@"
