#!/usr/bin/env bash
# The road of a definition: main menu, maker, generate, add to the weapons file, copy, and the refusals.
source "$(dirname "$0")/lib.sh"
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures"
e2e_start_x

open_gun_maker() {
    local menu
    menu=$(x_wait_window "Varnick V1.4")
    x_keys "$menu" space  # the focus starts on the guns button
    x_wait_window "Varnick - 枪械制作"
}

# A server directory on Linux whose weapons file is code page 936 (brought over from Windows): the server reads
# UTF-8, so the file's Chinese already shows as garbage in the game; the addition is refused and nothing changes.
dir=$(e2e_program_dir)
mkdir -p "$dir/plugins/CrackShot/weapons"
weapons="$dir/plugins/CrackShot/weapons/defaultWeapons.yml"
printf 'AK47:\r\n    Item_Information:\r\n        Item_Name: "&e步枪"\r\n' | iconv -f UTF-8 -t GBK >"$weapons"
cp "$weapons" "$e2e_tmp/before"
e2e_launch "$dir"
gun=$(open_gun_maker) && pass "guns button opens the gun maker" || fail "gun maker did not open"
x_expect_ink "$gun" gun_maker
x_click "$gun" gun_maker 按钮1
x_click "$gun" gun_maker 按钮3
x_dismiss_message || fail "no message after adding"
expect_same_bytes "code page 936 weapons file for a UTF-8 server keeps its bytes" "$e2e_tmp/before" "$weapons"

# Copy puts the same lines, with CR LF, on the clipboard.
x_click "$gun" gun_maker 按钮2
x_dismiss_message || fail "no message after copying"
e2e_clipboard_to "$e2e_tmp/clip"
if cmp -s "$fixtures/gun_initial.txt" "$e2e_tmp/clip"; then pass "clipboard holds the definition with CR LF"; else fail "clipboard differs from the definition"; fi
kill "$x_program_pid"; wait "$x_program_pid" 2>/dev/null || true

# A UTF-8 weapons file gets the definition as UTF-8.
dir=$(e2e_program_dir)
mkdir -p "$dir/plugins/CrackShot/weapons"
weapons="$dir/plugins/CrackShot/weapons/defaultWeapons.yml"
printf 'AK47:\r\n    Item_Information:\r\n        Item_Name: "突击步枪"\r\n' >"$weapons"
cp "$weapons" "$e2e_tmp/before"
e2e_launch "$dir"
gun=$(open_gun_maker)
x_click "$gun" gun_maker 按钮1
x_click "$gun" gun_maker 按钮3
x_dismiss_message || fail "no message after adding to a UTF-8 file"
cat "$e2e_tmp/before" "$fixtures/gun_initial.txt" >"$e2e_tmp/expected"
expect_same_bytes "UTF-8 weapons file grew by the definition in UTF-8" "$e2e_tmp/expected" "$weapons"

# Typed as a new user would: a second gun that keeps the first one's held name, then a damage of 4.5. The plugin
# would take the second gun for the first, and deal no damage: each addition is refused and the file kept.
type_into() {
    x_click "$gun" gun_maker "$1"
    x_keys "$gun" ctrl+a
    xdotool type --delay 80 "$2"
}
type_into 编辑框_名称 M4A2
x_click "$gun" gun_maker 按钮1
x_click "$gun" gun_maker 按钮3
x_dismiss_message && pass "a second gun keeping the held name is refused" || fail "no message for a held name taken"
expect_same_bytes "refused held name leaves the file as it was" "$e2e_tmp/expected" "$weapons"
type_into 编辑框_手持名称 "&eM4A2"
type_into 编辑框_威力 4.5
x_click "$gun" gun_maker 按钮1
x_click "$gun" gun_maker 按钮3
x_dismiss_message && pass "a damage of 4.5 is refused" || fail "no message for a decimal damage"
expect_same_bytes "refused damage leaves the file as it was" "$e2e_tmp/expected" "$weapons"
type_into 编辑框_威力 5
x_click "$gun" gun_maker 按钮1
x_click "$gun" gun_maker 按钮3
x_dismiss_message || fail "no message after adding the mended gun"
sed 's/^M4A1:/M4A2:/; s/"&eM4A1"/"\&eM4A2"/; s/Projectile_Damage: 4/Projectile_Damage: 5/' "$fixtures/gun_initial.txt" >>"$e2e_tmp/expected"
expect_same_bytes "the mended gun is added" "$e2e_tmp/expected" "$weapons"
kill "$x_program_pid"; wait "$x_program_pid" 2>/dev/null || true

# Without the plugin's folder the addition is refused and nothing is created.
dir=$(e2e_program_dir)
e2e_launch "$dir"
gun=$(open_gun_maker)
x_click "$gun" gun_maker 按钮1
x_click "$gun" gun_maker 按钮3
x_dismiss_message && pass "missing weapons file reported" || fail "no message for a missing weapons file"
if [[ ! -e $dir/plugins && ! -e $e2e_elsewhere/plugins ]]; then pass "no folder created"; else fail "a plugins folder was created"; fi
x_expect_typed_ink "$gun" gun_maker 编辑框_名称 A K 4 7
kill "$x_program_pid"; wait "$x_program_pid" 2>/dev/null || true

# The fire modes, chosen with the mouse wheel over 开火方式 as a person may, and judged by the plugin's reader.
# Prints the type and value the plugin's reader gives a path of a weapon's leaves, or "none".
leaf() {
    local found
    found=$(grep -m 1 "^$2 " <<<"$1" | cut -d' ' -f2-) || true
    echo "${found:-none}"
}

# Turns the mouse wheel over 开火方式, down (button 5) or up (button 4), by a number of notches.
wheel_fire_mode() {
    local button=$1 notches=$2 x y
    read -r x y < <(x_centre gun_maker 组合框_开火方式)
    xdotool windowraise "$gun" mousemove --window "$gun" "$x" "$y" click --repeat "$notches" --delay 100 "$button"
}

# Generates and adds: a message comes, and the file keeps its bytes (the window tests read the refusals' texts).
expect_refused() {
    x_click "$gun" gun_maker 按钮1
    x_click "$gun" gun_maker 按钮3
    x_dismiss_message || fail "$1: no message"
    expect_same_bytes "$1" "$e2e_tmp/kept" "$weapons"
}

# Generates and adds: a message comes, and the plugin's reader finds the weapon in the file.
expect_added() {
    x_click "$gun" gun_maker 按钮1
    x_click "$gun" gun_maker 按钮3
    x_dismiss_message || fail "$1: no message"
    if [[ $(plugin_leaves "$weapons" "$2") == *Item_Information.Item_Name* ]]; then pass "$1"; else fail "$1: no weapon $2 in the file"; fi
    cp "$weapons" "$e2e_tmp/kept"
}

dir=$(e2e_program_dir)
mkdir -p "$dir/plugins/CrackShot/weapons"
weapons="$dir/plugins/CrackShot/weapons/defaultWeapons.yml"
printf 'A: 1\r\n' >"$weapons"
cp "$weapons" "$e2e_tmp/kept"
e2e_launch "$dir"
gun=$(open_gun_maker)
type_into 编辑框_开火间隔 5
wheel_fire_mode 5 1
type_into 编辑框_名称 AUTO
type_into 编辑框_手持名称 "&eAUTO"
for rate in 17 0 8.5; do
    type_into 编辑框_射速 "$rate"
    expect_refused "全自动 with 射速 $rate is refused, the file kept"
done
x_click "$gun" gun_maker 编辑框_射速
x_keys "$gun" ctrl+a BackSpace
expect_refused "全自动 with 射速 empty is refused, the file kept"
type_into 编辑框_射速 10
expect_added "全自动 with 射速 10 is added" AUTO
leaves=$(plugin_leaves "$weapons" AUTO)
expect_eq "全自动: Fully_Automatic.Enable read as true" "Boolean true" "$(leaf "$leaves" Fully_Automatic.Enable)"
expect_eq "全自动: Fully_Automatic.Fire_Rate read as 10" "Integer 10" "$(leaf "$leaves" Fully_Automatic.Fire_Rate)"
expect_eq "全自动: no Burstfire" "" "$(grep '^Burstfire' <<<"$leaves" || true)"
expect_eq "全自动: no delay between shots, though 开火间隔 holds 5" "none" "$(leaf "$leaves" Shooting.Delay_Between_Shots)"

wheel_fire_mode 5 1
type_into 编辑框_名称 BURST
type_into 编辑框_手持名称 "&eBURST"
type_into 编辑框_点射发数 0
expect_refused "点射 with 每次点射发数 0 is refused, the file kept"
type_into 编辑框_点射发数 3
type_into 编辑框_点射间隔 2
expect_added "点射 with 3 and 2 is added" BURST
leaves=$(plugin_leaves "$weapons" BURST)
expect_eq "点射: Burstfire.Enable read as true" "Boolean true" "$(leaf "$leaves" Burstfire.Enable)"
expect_eq "点射: Shots_Per_Burst read as 3" "Integer 3" "$(leaf "$leaves" Burstfire.Shots_Per_Burst)"
expect_eq "点射: Delay_Between_Shots_In_Burst read as 2" "Integer 2" "$(leaf "$leaves" Burstfire.Delay_Between_Shots_In_Burst)"
expect_eq "点射: the delay between bursts read as 5" "Integer 5" "$(leaf "$leaves" Shooting.Delay_Between_Shots)"
expect_eq "点射: no Fully_Automatic" "" "$(grep '^Fully_Automatic' <<<"$leaves" || true)"

# 射程 takes every whole number from 0, as the plugin does.
wheel_fire_mode 4 2
for speed in 0 10000; do
    type_into 编辑框_名称 "R$speed"
    type_into 编辑框_手持名称 "&eR$speed"
    type_into 编辑框_射程 "$speed"
    expect_added "射程 $speed is added" "R$speed"
    expect_eq "射程 $speed reads back as typed" "Integer $speed" "$(leaf "$(plugin_leaves "$weapons" "R$speed")" Shooting.Projectile_Speed)"
done
leaves=$(plugin_leaves "$weapons" R0)
expect_eq "单发 again: a delay between shots read as 5" "Integer 5" "$(leaf "$leaves" Shooting.Delay_Between_Shots)"
expect_eq "单发 again: no module" "" "$(grep -E '^(Fully_Automatic|Burstfire)' <<<"$leaves" || true)"

# A module's page opens with one click on its entry and shows what its table says; its switch and a value typed on
# it reach the file once the page is closed again.
x_click "$gun" gun_maker Sneak
page=$(x_wait_window "Varnick - 枪械制作 - 潜行") && pass "the entry 潜行 opens its page" || fail "the page of Sneak did not open"
x_expect_ink "$page" page:Sneak
x_click "$page" page:Sneak Sneak.Enable
x_click "$page" page:Sneak Sneak.Bullet_Spread
x_keys "$page" ctrl+a
xdotool type --delay 80 0.5
x_keys "$page" Escape
if wait_until 20 x_gone "$page"; then pass "Esc closes the page"; else fail "Esc left the page open"; fi
type_into 编辑框_名称 SNEAK
type_into 编辑框_手持名称 "&eSNEAK"
expect_added "a gun with a page's values is added" SNEAK
leaves=$(plugin_leaves "$weapons" SNEAK)
expect_eq "潜行 page: Sneak.Enable read as true" "Boolean true" "$(leaf "$leaves" Sneak.Enable)"
expect_eq "潜行 page: Sneak.Bullet_Spread read as 0.5" "Double 0.5" "$(leaf "$leaves" Sneak.Bullet_Spread)"
kill "$x_program_pid"; wait "$x_program_pid" 2>/dev/null || true

# The grenades button opens the throwable maker; its result can be selected and copied by hand.
dir=$(e2e_program_dir)
e2e_launch "$dir"
menu=$(x_wait_window "Varnick V1.4")
x_expect_ink "$menu" main_menu
x_keys "$menu" Tab Tab Tab Tab Tab space
thrower=$(x_wait_window "Varnick - 投掷型武器制作") && pass "grenades button opens the throwable maker" || fail "throwable maker did not open"
x_expect_ink "$thrower" throwable_maker
x_click "$thrower" throwable_maker 按钮1
x_click "$thrower" throwable_maker 编辑框_结果
x_keys "$thrower" ctrl+a ctrl+c
# The box's own copy gives its lines with LF.
tr -d "\r" <"$fixtures/throwable_initial.txt" >"$e2e_tmp/expected"
if e2e_wait_clipboard "$e2e_tmp/expected"; then
    pass "throwable definition copied from its result box"
else
    fail "throwable result differs"
    od -c "$e2e_tmp/clipboard" | head >&2
fi
x_expect_typed_ink "$thrower" throwable_maker 编辑框_名称 A K 4 7
x_keys "$thrower" Escape
wait_until 30 x_no_window "Varnick - 投掷型武器制作" || fail "throwable maker still open after Esc"
x_keys "$menu" Escape
x_wait_exit
expect_eq "exit status once both windows are closed" 0 "$x_status"

finish
