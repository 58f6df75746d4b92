#!/usr/bin/env bash
# The coverage count of real weapon files: per file and in total, weapons made whole and node occurrences covered,
# what keeps a weapon out, and what the plugin never reads. Usage: coverage_test.sh VARNICK_COVERAGE FIXTURES
set -euo pipefail
source "$(dirname "$0")/lib/checks.sh"
coverage=$1 fixtures=$2

out=$("$coverage" "$fixtures"/real_weapons/{jmbannon-PZ_defaultExplosives,malonnnn-ServerConfig_quake}.yml)
expect_line() {
    if grep -Eq "$2" <<<"$out"; then pass "$1"; else fail "$1: no line matching [$2] in:"$'\n'"$out"; fi
}
expect_line "a file whose devices keep one weapon of three out" '^jmbannon-PZ_defaultExplosives\.yml +3 +2 +63 +57 '
expect_line "a file made whole" '^malonnnn-ServerConfig_quake\.yml +1 +1 +11 +11 +100\.0%'
expect_line "the total of both files" '^total +4 +3 +74 +68 '
expect_line "the module that keeps a weapon out, named" '^  Explosive_Devices +1 +6$'

out=$("$coverage" "$fixtures"/coverage_shapes.yml)
expect_line "a name given twice counts once, a list is one node" '^coverage_shapes\.yml +2 +1 +4 +2 '
expect_line "a module without rows keeps its weapon out" '^  Riot_Shield +1 +1$'
expect_line "a misspelt node is never read and keeps nothing out" '^  Backstabs\.Enable +1$'

if "$coverage" >/dev/null 2>&1; then fail "no file is a usage error"; else pass "no file is a usage error"; fi
finish
