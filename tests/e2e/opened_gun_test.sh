#!/usr/bin/env bash
# A gun of a real server's weapons file opened through the real window, its damage changed and saved back: the
# plugin's reader reads the new damage, the gun's other nodes and every other weapon of every loaded file as before,
# and no byte of the files moves but the value's. The files are the core tests' copies of real servers' files
# (tests/core/fixtures/real_weapons, sources in its SOURCES.tsv): one with mixed line ends, and one that shares a
# weapon's name with it, so that the plugin merges that weapon from both.
source "$(dirname "$0")/lib.sh"
real="$(cd "$(dirname "$0")/../core/fixtures/real_weapons" && pwd)"
e2e_start_x

gun_maker="Varnick - 枪械制作"
opened="$gun_maker - UllapoolCaber (defaultWeapons.yml)"

dir=$(e2e_program_dir)
weapons_dir=$dir/plugins/CrackShot/weapons
mkdir -p "$weapons_dir"
cp "$real/flyingpigsx-plugins_defaultWeapons.yml" "$weapons_dir/defaultWeapons.yml"
cp "$real/therladbsgh-economy_newWeapons.yml" "$weapons_dir/newWeapons.yml"
cp "$weapons_dir/newWeapons.yml" "$e2e_tmp/newWeapons.before"

# The expected file: the UllapoolCaber's damage line alone changes from 40 to 45, its CR LF kept.
awk 'BEGIN { ORS = "\n" } /^[^ \r]/ { weapon = $0 } weapon == "UllapoolCaber:\r" && /^        Projectile_Damage: 40\r$/ { sub(/40\r$/, "45\r") } { print }' \
    "$weapons_dir/defaultWeapons.yml" >"$e2e_tmp/expected"
[[ $(cmp -l "$weapons_dir/defaultWeapons.yml" "$e2e_tmp/expected" 2>/dev/null | wc -l) -gt 0 ]] ||
    fail "the expected file differs from the fixture nowhere"

# The plugin's reading of every weapon but the UllapoolCaber, and of the UllapoolCaber, before the change. (A
# message box of Qt on Linux gives no text to copy: the files tell how a save went.)
others_of() { plugin_reader "$1" | grep -v "^L"$'\t'"$(hex UllapoolCaber)"$'\t'; }
gun_of() { plugin_leaves "$1" UllapoolCaber | sort; }
others_before=$(others_of "$weapons_dir/defaultWeapons.yml")
gun_before=$(gun_of "$weapons_dir/defaultWeapons.yml")
grep -qx 'Shooting.Projectile_Damage Integer 40' <<<"$gun_before" || fail "the fixture's UllapoolCaber has no damage of 40"

clipboard_has_text() { [[ -n $(timeout 5 xclip -o -selection clipboard 2>/dev/null) ]]; }

# Prints what an edit box of the gun maker holds, copied as a person copies it.
field_text() {
    printf '' | xclip -selection clipboard >/dev/null
    x_click "$gun" gun_maker "$1"
    x_keys "$gun" ctrl+a ctrl+c
    wait_until 10 clipboard_has_text || true
    timeout 5 xclip -o -selection clipboard 2>/dev/null || true
}

e2e_launch "$dir"
menu=$(x_wait_window "Varnick V1.4")
x_click "$menu" main_menu 按钮1
gun=$(x_wait_window "$gun_maker")

# 打开已有的枪: the chooser lists every weapon; the filter leaves the UllapoolCaber, Tab goes to the list and Enter
# opens it.
x_click "$gun" gun_maker 按钮_打开
chooser=$(x_wait_window "Varnick - 打开已有的枪") && pass "打开已有的枪 opens the chooser" || fail "no chooser"
x_keys "$chooser" u l l a p o o l Tab Return
wait_until 20 x_gone "$chooser" || fail "the chooser stayed open"
x_wait_window "$opened" >/dev/null && pass "the caption names the gun and its file" || fail "no window titled [$opened]"
expect_eq "枪械威力 shows the file's damage" 40 "$(field_text 编辑框_威力)"

x_click "$gun" gun_maker 编辑框_威力
x_keys "$gun" ctrl+a 4 5
x_click "$gun" gun_maker 按钮_保存
x_dismiss_message || fail "no message after 保存修改"

expect_same_bytes "defaultWeapons.yml changed in the damage's value alone" "$e2e_tmp/expected" "$weapons_dir/defaultWeapons.yml"
expect_same_bytes "newWeapons.yml kept its bytes" "$e2e_tmp/newWeapons.before" "$weapons_dir/newWeapons.yml"
expect_eq "the plugin's reader reads the UllapoolCaber with the new damage and its other nodes as before" \
    "$(sed 's/^Shooting.Projectile_Damage Integer 40$/Shooting.Projectile_Damage Integer 45/' <<<"$gun_before" | sort)" \
    "$(gun_of "$weapons_dir/defaultWeapons.yml")"
expect_eq "the plugin's reader reads every other weapon as before" "$others_before" \
    "$(others_of "$weapons_dir/defaultWeapons.yml")"

# The gun was read afresh: a second save finds nothing to change and leaves the file alone.
x_click "$gun" gun_maker 按钮_保存
x_dismiss_message || fail "no message after the second 保存修改"
expect_same_bytes "a second 保存修改 leaves the file alone" "$e2e_tmp/expected" "$weapons_dir/defaultWeapons.yml"

x_keys "$gun" Escape
wait_until 20 x_gone "$gun" || fail "Esc left the gun maker open"
x_keys "$menu" Escape
x_wait_exit
expect_eq "exit status once the main menu is closed" 0 "$x_status"
finish
