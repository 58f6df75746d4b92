#!/usr/bin/env bash
# The programs that each suite calls, as tests/programs.txt lists them with the Debian package of each. Sourced,
# it gives require_programs; run, it runs a command once a suite's programs are all there:
#   tests/lib/programs.sh SUITE COMMAND [ARGUMENTS...]

programs_list=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/programs.txt

# Prints the rows of tests/programs.txt, "SUITE PROGRAM PACKAGE" each.
programs_rows() {
    awk '!/^[ \t]*(#|$)/ { print $1, $2, $3 }' "$programs_list"
}

# Ends the script, before any test runs, when a program that the suite calls is missing: says which program and
# which Debian package brings it.
require_programs() {
    local suite=$1 row_suite program package missing=0
    while read -r row_suite program package; do
        [[ $row_suite == "$suite" ]] || continue
        command -v "$program" >/dev/null 2>&1 && continue
        echo "$suite: the program $program is missing: install the Debian package $package" >&2
        missing=1
    done < <(programs_rows)
    ((!missing)) || exit 1
}

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -euo pipefail
    require_programs "${1:?usage: tests/lib/programs.sh SUITE COMMAND [ARGUMENTS...]}"
    shift
    exec "$@"
fi
