#!/usr/bin/env bash
# Real weapons made whole through the gun maker. For each weapon of fixtures/real_weapons (one weapon a file, its bytes
# as in a real server's weapons file; sources in SOURCES.tsv), every value is typed into the control that holds its
# node, on the gun maker or on its module's page, as a person would; the gun is added to a server's weapons file, and
# the plugin's reader must read back every node of the fixture with the fixture's value and Java type, and no other.
source "$(dirname "$0")/lib.sh"
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures/real_weapons"
: "${VARNICK_NODE_CONTROLS:?VARNICK_NODE_CONTROLS must name the built varnick_node_controls}"
e2e_start_x
# Milliseconds between two typed characters: the whole suite types about two thousand.
type_delay=12

# Which control sets each node, and what it shows when the gun maker opens (varnick_node_controls). The weapon's
# name, whose path is empty, goes by "(name)", as a key of bash's tables cannot be empty.
declare -A window_of=() title_of=() control_of=() kind_of=() items_of=() start_of=() ties_of=()
windows=()         # the gun maker, then the modules' pages, in the order of the node table
declare -A paths_on=()  # by window: its nodes in the order of the node table
while IFS= read -r line; do
    IFS=$'\x1f' read -r path window title control kind items start <<<"${line//$'\t'/$'\x1f'}"
    path=${path:-(name)}
    if [[ $kind == tie ]]; then
        ties_of[$control]+="$path "
        continue
    fi
    window_of[$path]=$window title_of[$window]=$title control_of[$path]=$control kind_of[$path]=$kind
    items_of[$path]=$items start_of[$path]=$start
    [[ -n ${paths_on[$window]:-} ]] || windows+=("$window")
    paths_on[$window]+="$path "
done < <("$VARNICK_NODE_CONTROLS")

# What the fixture holds (want: path to value; empty when the fixture lacks the node) and what each node's control
# shows now (shown: path to an edit box's text, a check box's or a mode's on or off, a list's item index).
declare -A want=() shown=()

wanted() { printf '%s' "${want[$1]:-}"; }

# The value a node must show: its text, on or off, or the index of its list's item (the none item is empty).
target_of() {
    local path=$1 item index=0
    case ${kind_of[$path]} in
        edit) wanted "$path" ;;
        check | mode) [[ $(wanted "$path") == true ]] && echo on || echo off ;;
        combo)
            IFS=, read -ra item <<<"${items_of[$path]},"
            for index in "${!item[@]}"; do
                [[ ${item[index]} == "$(wanted "$path")" ]] && echo "$index" && return
            done
            echo "no item [$(wanted "$path")] in ${control_of[$path]}" >&2
            echo -1
            ;;
    esac
}

# Whether the module of a node is on: its switch is on, or it has none.
module_on() {
    local switch=${1%%.*}.Enable
    [[ -z ${kind_of[$switch]:-} || ${shown[$switch]} == on ]]
}

# Types a text into an edit box of an open window, or empties it.
type_into() {
    local id=$1 window=$2 control=$3 text=$4
    x_click "$id" "$window" "$control"
    if [[ -n $text ]]; then
        x_keys "$id" ctrl+a
        xdotool type --delay "$type_delay" -- "$text"
    else
        x_keys "$id" ctrl+a BackSpace
    fi
}

# Turns the mouse wheel over a list of an open window, down (towards later items) or up, by a number of notches.
wheel() {
    local id=$1 window=$2 control=$3 notches=$4 x y button=5
    ((notches < 0)) && button=4 notches=$((-notches))
    read -r x y < <(x_centre "$window" "$control")
    xdotool windowraise "$id" mousemove --window "$id" "$x" "$y" click --repeat "$notches" --delay 60 "$button"
}

# Sets a node on its open window (ID) to what the fixture holds, when it shows something else.
set_node() {
    local id=$1 path=$2 target tied other from=0 to=0
    target=$(target_of "$path")
    [[ ${shown[$path]} != "$target" ]] || return 0
    case ${kind_of[$path]} in
        edit) type_into "$id" "${window_of[$path]}" "${control_of[$path]}" "$target" ;;
        check)
            x_click "$id" "${window_of[$path]}" "${control_of[$path]}"
            for tied in ${ties_of[${control_of[$path]}]:-}; do shown[$tied]=$target; done
            ;;
        combo) wheel "$id" "${window_of[$path]}" "${control_of[$path]}" $((target - shown[$path])) ;;
        mode)
            # The list shows one item at a time: the one that switches this node on, or its first, which switches
            # none.
            for other in ${paths_on[gun_maker]}; do
                [[ ${kind_of[$other]} == mode && ${shown[$other]} == on ]] && from=${items_of[$other]}
            done
            [[ $target == on ]] && to=${items_of[$path]}
            wheel "$id" "${window_of[$path]}" "${control_of[$path]}" $((to - from))
            for other in ${paths_on[gun_maker]}; do
                [[ ${kind_of[$other]} == mode ]] || continue
                [[ ${items_of[$other]} == "$to" ]] && shown[$other]=on || shown[$other]=off
            done
            return 0
            ;;
    esac
    shown[$path]=$target
}

# Whether a page must be opened: one of its nodes shows something else than the fixture holds, where the page lets
# it be changed (its module's switch, and its other nodes once the module is on).
page_needed() {
    local path
    for path in ${paths_on[$1]}; do
        [[ $path == "${path%%.*}.Enable" ]] || module_on "$path" || [[ $(wanted "${path%%.*}.Enable") == true ]] ||
            continue
        [[ ${shown[$path]} == "$(target_of "$path")" ]] || return 0
    done
    return 1
}

# Opens a module's page with one click on its entry, sets each of its nodes (the switch first), and closes it with
# Esc.
fill_page() {
    local window=$1 page path
    x_click "$gun" gun_maker "${window#page:}"
    page=$(x_wait_window "${title_of[$window]}") || { fail "${title_of[$window]} did not open"; return; }
    for path in ${paths_on[$window]}; do
        if [[ $path == "${path%%.*}.Enable" ]] || module_on "$path"; then set_node "$page" "$path"; fi
    done
    x_keys "$page" Escape
    wait_until 20 x_gone "$page" || fail "Esc left ${title_of[$window]} open"
}

dir=$(e2e_program_dir)
mkdir -p "$dir/plugins/CrackShot/weapons"
weapons="$dir/plugins/CrackShot/weapons/defaultWeapons.yml"
: >"$weapons"
e2e_launch "$dir"
menu=$(x_wait_window "Varnick V1.4")

for fixture in "$fixtures"/*.yml; do
    weapon=$(plugin_weapons "$fixture")
    expected=$(plugin_leaves "$fixture" "$weapon" | sort)
    want=(["(name)"]="$weapon")
    while IFS=' ' read -r path type value; do want[$path]=$value; done <<<"$expected"
    shown=()
    for path in "${!kind_of[@]}"; do
        shown[$path]=${start_of[$path]}
        if [[ ${kind_of[$path]} == mode ]]; then
            [[ ${items_of[$path]} == "${start_of[$path]}" ]] && shown[$path]=on || shown[$path]=off
        fi
    done

    # A new gun maker starts from the rows' starting values. Its options and lists come first, as they switch the
    # modules whose fields take input only while they are on; then the pages, whose switches do the same for the gun
    # maker's own fields; then those fields.
    x_click "$menu" main_menu 按钮1
    gun=$(x_wait_window "Varnick - 枪械制作") || break
    for path in ${paths_on[gun_maker]}; do [[ ${kind_of[$path]} == edit ]] || set_node "$gun" "$path"; done
    opened=()
    for window in "${windows[@]}"; do
        [[ $window != gun_maker ]] && page_needed "$window" && fill_page "$window" && opened+=("${window#page:}")
    done
    echo "$weapon: typed on the gun maker and the pages of ${opened[*]}"
    for path in ${paths_on[gun_maker]}; do
        [[ ${kind_of[$path]} == edit ]] && module_on "$path" && set_node "$gun" "$path"
    done
    x_click "$gun" gun_maker 按钮1
    x_click "$gun" gun_maker 按钮3
    x_dismiss_message || fail "$weapon: no message after adding"

    actual=$(plugin_leaves "$weapons" "$weapon" | sort)
    if [[ $actual == "$expected" ]]; then
        pass "$weapon ($(basename "$fixture")): the plugin reads back each of its $(wc -l <<<"$expected") nodes as typed"
    else
        fail "$weapon ($(basename "$fixture")) reads back otherwise (< fixture, > added):"$'\n'"$(diff <(echo "$expected") <(echo "$actual"))"
    fi
    x_keys "$gun" Escape
    wait_until 20 x_gone "$gun" || fail "Esc left the gun maker open"
done

x_keys "$menu" Escape
x_wait_exit
expect_eq "exit status once the main menu is closed" 0 "$x_status"
finish
