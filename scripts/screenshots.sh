#!/usr/bin/env bash
# Takes the README's screenshots (docs/*.png) of a built tree under a private Xvfb: the main menu, the two makers
# after generating, the page of the Explosions module with a few values typed, a success and a refusal message box,
# and, once the server has weapons files (real servers' files of the core tests), the chooser of a gun to open and
# a gun opened from them. Needs nothing beyond what the test command installs.
# Usage: scripts/screenshots.sh [BUILD_DIR]   (a tree built with the tests, default build-test)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd)
exe=$build/ui/varnick
centre=$build/tests/e2e/varnick_control_centre
ink=$build/tests/e2e/varnick_window_ink
source "$root/tests/lib/programs.sh"
require_programs screenshots
[[ -x $exe && -x $centre && -x $ink ]] || { echo "screenshots: build $build with the tests first" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$root/tests/lib/checks.sh"
source "$root/tests/lib/x_driver.sh"
export VARNICK_CONTROL_CENTRE=$centre QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0
x_start "$work"
pids+=("$x_server_pid")
x_program_log=$work/program.log

# Saves a window once the program has drawn it: two captures in a row that agree.
shoot() {
    local id=$1 file=$2
    "$ink" --save "$id" "$work/a.png"
    for _ in $(seq 50); do
        sleep 0.2
        "$ink" --save "$id" "$work/b.png"
        cmp -s "$work/a.png" "$work/b.png" && break
        mv "$work/b.png" "$work/a.png"
    done
    mv "$work/a.png" "$root/docs/$file"
    echo "docs/$file"
}

mkdir "$work/server"
cp "$exe" "$work/server/varnick"
(cd "$work" && exec "$work/server/varnick" >"$work/program.log" 2>&1) &
x_program_pid=$!
pids+=("$x_program_pid")

menu=$(x_wait_window "Varnick V1.4")
shoot "$menu" main_menu.png

x_keys "$menu" space
gun=$(x_wait_window "Varnick - 枪械制作")

# The largest page, switched on, with a few values as a real gun holds them; the gun maker's entry then shows it on.
x_click "$gun" gun_maker Explosions
page=$(x_wait_window "Varnick - 枪械制作 - 爆炸")
x_click "$page" page:Explosions Explosions.Enable
type_on_page() {
    x_click "$page" page:Explosions "$1"
    x_keys "$page" ctrl+a
    xdotool type --delay 20 "$2"
}
type_on_page Explosions.Explosion_Radius 4
type_on_page Explosions.Explosion_Delay 20
x_click "$page" page:Explosions Explosions.Explosion_No_Grief
type_on_page Explosions.Sounds_Explode ENDERDRAGON_GROWL-1-2-0
x_click "$page" page:Explosions Explosions.Explosion_Radius
shoot "$page" page_explosions.png
x_keys "$page" Escape
wait_until 20 x_gone "$page"

x_click "$gun" gun_maker 按钮1
x_click "$gun" gun_maker 按钮2
box=$(x_wait_window Varnick)
shoot "$box" message_success.png
x_keys "$box" Return
wait_until 20 x_gone "$box"
shoot "$gun" gun_maker.png
x_click "$gun" gun_maker 按钮3
box=$(x_wait_window Varnick)
shoot "$box" message_refusal.png
x_keys "$box" Return
wait_until 20 x_gone "$box"

x_keys "$menu" Tab Tab Tab Tab Tab space
thrower=$(x_wait_window "Varnick - 投掷型武器制作")
x_click "$thrower" throwable_maker 按钮1
shoot "$thrower" throwable_maker.png

# Weapons files of real servers, and a gun of theirs with a value the plugin misreads (MP5's recoil of 0.5).
real=$root/tests/core/fixtures/real_weapons
mkdir -p "$work/server/plugins/CrackShot/weapons"
cp "$real/Derplord3264-cherryvmp_defaultWeapons.yml" "$work/server/plugins/CrackShot/weapons/defaultWeapons.yml"
cp "$real/therladbsgh-economy_newWeapons.yml" "$work/server/plugins/CrackShot/weapons/newWeapons.yml"
cp "$real/whallin-cubed-survival_defaultExplosives.yml" "$work/server/plugins/CrackShot/weapons/defaultExplosives.yml"
x_click "$gun" gun_maker 按钮_打开
chooser=$(x_wait_window "Varnick - 打开已有的枪")
shoot "$chooser" chooser.png
x_keys "$chooser" m p 5 Tab Return
wait_until 20 x_gone "$chooser"
x_wait_window "Varnick - 枪械制作 - MP5 (defaultWeapons.yml)" >/dev/null
x_click "$gun" gun_maker 编辑框_后坐力
shoot "$gun" opened_gun.png
