#!/usr/bin/env bash
# The core tests, built for Windows, run under wine: the code page 936 table, the definitions and the file
# handling against the Windows implementations.
source "$(dirname "$0")/lib.sh"
: "${VARNICK_CORE_TESTS_EXE:?}"
win_start

# Alone in a directory of their own, as every Windows program of the project runs.
exe=$(win_alone "$VARNICK_CORE_TESTS_EXE")
win_expect_system_imports "the core tests import Windows' own DLLs alone" "$exe"
if (cd "$win_tmp" && win_run "$exe" --gtest_brief=1); then
    pass "core tests under wine"
else
    fail "core tests under wine"
fi
finish
