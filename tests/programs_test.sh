#!/usr/bin/env bash
# Checks tests/programs.txt, the programs each suite calls beside the Debian package of each, against the package
# lists and the suites themselves: every package is in the lists that the suite's set-up installs, no suite calls
# a program of the file that the suite's rows leave out, and each program that this machine has comes from its
# package (the set-up has installed the lists, so a program of a suite that only needs packages.txt must be here).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/tests/lib/checks.sh"
source "$root/tests/lib/programs.sh"
cd "$root"

# The package lists that each suite's set-up installs: scripts/setup.sh installs packages.txt, scripts/windows.sh
# adds packages-windows.txt and scripts/bench.sh --instructions packages-bench.txt.
declare -A suite_lists=(
    [setup]=scripts/packages.txt
    [format]=scripts/packages.txt
    [core]=scripts/packages.txt
    [ui]=scripts/packages.txt
    [e2e]=scripts/packages.txt
    [programs]=scripts/packages.txt
    [screenshots]=scripts/packages.txt
    [bench]="scripts/packages.txt scripts/packages-bench.txt"
    [windows]="scripts/packages.txt scripts/packages-windows.txt"
)
# The files that make up each suite: shell scripts and CMake files are read for calls, C++ sources for a
# program's name in quotes.
declare -A suite_files=(
    [setup]="scripts/setup.sh scripts/test.sh scripts/lib/packages.sh"
    [format]=CMakeLists.txt
    [core]="tests/core/CMakeLists.txt tests/core/*.h tests/core/*.cpp"
    [ui]="tests/ui/CMakeLists.txt tests/ui/*.h tests/ui/*.cpp"
    [e2e]="tests/e2e/CMakeLists.txt tests/e2e/*.sh tests/e2e/*.h tests/e2e/*.cpp tests/lib/*.sh"
    [programs]="tests/CMakeLists.txt tests/programs_test.sh tests/lib/programs.sh tests/programs.cmake"
    [screenshots]="scripts/screenshots.sh tests/lib/*.sh"
    [bench]="scripts/bench.sh bench/CMakeLists.txt bench/*.h bench/*.cpp"
    [windows]="scripts/windows.sh scripts/windows_screenshots.sh tests/windows/*.sh tests/windows/CMakeLists.txt
        tests/windows/*.cpp tests/lib/*.sh"
)

rows=()
mapfile -t rows < <(programs_rows)

# Passes under a description when no problem was found, otherwise fails listing the problems under a heading.
# Usage: verdict DESCRIPTION HEADING [PROBLEM...]
verdict() {
    local description=$1 heading=$2
    shift 2
    if (($#)); then fail "$heading: $(printf '%s; ' "$@")"; else pass "$description"; fi
}

# Prints the packages that the given list files name.
listed_packages() {
    awk '!/^[ \t]*(#|$)/ { print $1 }' "$@"
}

# Every row names a known suite, and its package is in the suite's lists.
wrong=()
for row in "${rows[@]}"; do
    read -r suite program package <<<"$row"
    if [[ -z $package ]]; then
        wrong+=("[$row] lacks a column")
    elif [[ $suite == - ]]; then
        continue
    elif [[ -z ${suite_lists[$suite]:-} ]]; then
        wrong+=("[$row] names a suite that this test does not know")
    elif ! listed_packages ${suite_lists[$suite]} | grep -qxF "$package"; then
        wrong+=("$suite calls $program from $package, which is not in ${suite_lists[$suite]// / or }")
    fi
done
verdict "every program's package is in the lists that its suite's set-up installs" \
    "packages the set-up does not install" "${wrong[@]}"

# A shell or CMake file's code without comments and quoted texts, which name programs in messages but run none;
# the command substitutions inside a quoted text stay.
code_of() {
    awk '
        BEGIN { depth = 0; state[0] = "code" }
        {
            out = ""
            for (i = 1; i <= length($0); ++i) {
                c = substr($0, i, 1)
                top = state[depth]
                if (top == "single") {
                    if (c == "\047") --depth
                    continue
                }
                if (c == "\\") { ++i; continue }
                if (c == "$" && substr($0, i + 1, 1) == "(") {
                    state[++depth] = "subst"
                    parens[depth] = 1
                    ++i
                    out = out " "
                    continue
                }
                if (top == "double") {
                    if (c == "\"") { --depth; out = out " " }
                    continue
                }
                if (c == "#" && (i == 1 || substr($0, i - 1, 1) ~ /[ \t]/)) break
                if (c == "\047") { state[++depth] = "single"; out = out " "; continue }
                if (c == "\"") { state[++depth] = "double"; out = out " "; continue }
                if (top == "subst" && c == "(") ++parens[depth]
                if (top == "subst" && c == ")" && --parens[depth] == 0) { --depth; out = out " "; continue }
                out = out c
            }
            print out
        }' "$1"
}

# Prints the programs of the given names (extended regular expressions) that a file calls: a shell or CMake file
# in a command's place, a C++ source by the name in quotes.
called_in() {
    local file=$1 names=$2
    case $file in
    *.cpp | *.h) grep -oE "\"($names)\"" "$file" | tr -d '"' ;;
    *) code_of "$file" | grep -oE "(^|[[:space:]|;&(\`])($names)([[:space:]);|&]|$)" | tr -d ' \t|;&()`' ;;
    esac
}

# No file of a suite calls a program of the list that the suite's rows leave out.
declare -A package_of=() listed=()
for row in "${rows[@]}"; do
    read -r suite program package <<<"$row"
    package_of[${program##*/}]=$package
    listed[$suite ${program##*/}]=1
done
names=$(printf '%s\n' "${!package_of[@]}" | sed 's/[][\.*^$+?(){}|/]/\\&/g' | paste -sd '|')
unlisted=()
for suite in "${!suite_files[@]}"; do
    for file in ${suite_files[$suite]}; do
        [[ -f $file ]] || continue
        while read -r name; do
            [[ -z ${listed[$suite $name]:-} ]] || continue
            unlisted+=("$file calls $name (package ${package_of[$name]}), which programs.txt does not list for $suite")
        done < <(called_in "$file" "$names" | sort -u)
    done
done
verdict "every program of tests/programs.txt that a suite calls is listed for that suite" \
    "programs that a suite calls without listing them" "${unlisted[@]}"

# Prints the packages that own a file, or nothing.
owners_of() {
    local path
    for path in "$@" "${1#/usr}"; do
        dpkg-query -S "$path" 2>/dev/null | grep -v '^diversion' | sed 's/: .*//; s/, /\n/g; s/:[a-z0-9]*$//mg' &&
            return 0
    done
    return 0
}

# Whether a package, or one that it depends on, is one of the given packages (installed packages only).
declare -A closure=()
brings() {
    local package=$1
    shift
    [[ -n ${closure[$package]:-} ]] ||
        closure[$package]=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
            --no-breaks --no-replaces --no-enhances "$package" 2>/dev/null | grep -v '^ ' || true)
    grep -qxF -f <(printf '%s\n' "$@") <<<"${closure[$package]}"
}

# Each program found here comes from its package; a program that the test command's set-up installed is here.
if ! command -v dpkg-query >/dev/null 2>&1; then
    pass "no dpkg here: where the programs come from is not checked"
else
    strays=()
    declare -A seen=()
    for row in "${rows[@]}"; do
        read -r suite program package <<<"$row"
        # Whether the test command's set-up has installed the package decides whether a missing program counts.
        set_up_here=$([[ ${suite_lists[$suite]:-} == scripts/packages.txt ]] && echo 1 || echo 0)
        [[ -z ${seen[$program $package $set_up_here]:-} ]] || continue
        seen[$program $package $set_up_here]=1
        if ! path=$(command -v "$program"); then
            ((!set_up_here)) || strays+=("$program is missing although the set-up has installed $package")
            continue
        fi
        mapfile -t owners < <(owners_of "$(readlink -f "$path")" "$path")
        if ((${#owners[@]} == 0)); then
            # A program put in place by hand, such as a stand-in earlier on the PATH, only matters to the suites.
            [[ $suite == - ]] || strays+=("$program is $path, which no Debian package installed")
        elif ! printf '%s\n' "${owners[@]}" | grep -qxF "$package" && ! brings "$package" "${owners[@]}"; then
            strays+=("$program comes from ${owners[*]}, which $package does not bring")
        fi
    done
    verdict "every program found here comes from the package of its row" \
        "programs that do not come from the package of their row" "${strays[@]}"
fi

finish
