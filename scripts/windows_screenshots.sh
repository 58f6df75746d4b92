#!/usr/bin/env bash
# Takes the README's screenshots of the windows of the Windows package under wine: the main menu, the gun maker
# after generating, the page of the Explosions module switched on, the throwable maker after generating, and, once
# the server has weapons files (real servers' files of the core tests), the chooser of a gun to open and a gun
# opened from them. Run scripts/windows.sh --test first.
# Usage: scripts/windows_screenshots.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VARNICK_WINDOWS_ZIP=$root/dist/varnick-windows-x64.zip
export VARNICK_CONTROL_CENTRE=$root/build-windows-host/tests/e2e/varnick_control_centre
export VARNICK_WINE_CACHE=${VARNICK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/varnick}/windows
[[ -f $VARNICK_WINDOWS_ZIP && -x $VARNICK_CONTROL_CENTRE ]] || { echo "windows_screenshots: run scripts/windows.sh --test first" >&2; exit 1; }
source "$root/tests/windows/lib.sh"
win_start

# The signature of what a window shows.
window_signature() { import -window "$1" -format '%#' info:- 2>/dev/null; }

# Clicks a control of a window (ID WINDOW CONTROL) and waits until what it shows has changed.
click_and_wait_for_change() {
    local id=$1 before
    before=$(window_signature "$id")
    x_click "$@"
    changed() { [[ $(window_signature "$id") != "$before" ]]; }
    wait_until 20 changed || echo "windows_screenshots: the window did not change after the click" >&2
}

dir=$(win_program_dir)
win_launch "$dir"
menu=$(x_wait_window "Varnick V1.4")
face_shown() { [[ $(win_main_colour "$menu") == "#EEF0F4" ]]; }
wait_until 20 face_shown || true
import -window "$menu" "$root/docs/windows_main_menu.png"

x_click "$menu" main_menu 按钮1 # guns
gun=$(x_wait_window "Varnick - 枪械制作")
click_and_wait_for_change "$gun" gun_maker 按钮1 # generate
import -window "$gun" "$root/docs/windows_gun_maker.png"

x_click "$gun" gun_maker Explosions
page=$(x_wait_window "Varnick - 枪械制作 - 爆炸")
click_and_wait_for_change "$page" page:Explosions Explosions.Enable
import -window "$page" "$root/docs/windows_page_explosions.png"
x_keys "$page" Escape
wait_until 20 x_gone "$page"

x_click "$menu" main_menu 按钮6 # grenades
thrower=$(x_wait_window "Varnick - 投掷型武器制作")
click_and_wait_for_change "$thrower" throwable_maker 按钮1 # generate
import -window "$thrower" "$root/docs/windows_throwable_maker.png"

real=$root/tests/core/fixtures/real_weapons
mkdir -p "$dir/plugins/CrackShot/weapons"
cp "$real/Derplord3264-cherryvmp_defaultWeapons.yml" "$dir/plugins/CrackShot/weapons/defaultWeapons.yml"
cp "$real/therladbsgh-economy_newWeapons.yml" "$dir/plugins/CrackShot/weapons/newWeapons.yml"
cp "$real/whallin-cubed-survival_defaultExplosives.yml" "$dir/plugins/CrackShot/weapons/defaultExplosives.yml"
x_click "$gun" gun_maker 按钮_打开
chooser=$(x_wait_window "Varnick - 打开已有的枪")
# The list is filled before the window shows; what the window shows settles once two captures in a row agree.
drawn=
settled() { local now; now=$(window_signature "$chooser"); [[ -n $now && $now == "$drawn" ]] || { drawn=$now; false; }; }
wait_until 20 settled || true
import -window "$chooser" "$root/docs/windows_chooser.png"
x_keys "$chooser" m p 5 Tab Return
wait_until 20 x_gone "$chooser"
x_wait_window "Varnick - 枪械制作 - MP5 (defaultWeapons.yml)" >/dev/null
click_and_wait_for_change "$gun" gun_maker 编辑框_后坐力
import -window "$gun" "$root/docs/windows_opened_gun.png"
echo "windows_screenshots: wrote docs/windows_main_menu.png, docs/windows_gun_maker.png," \
    "docs/windows_page_explosions.png, docs/windows_throwable_maker.png, docs/windows_chooser.png," \
    "docs/windows_opened_gun.png"
