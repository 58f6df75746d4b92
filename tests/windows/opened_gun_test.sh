#!/usr/bin/env bash
# Opening a gun of the weapons files and saving it back, with the Windows package under wine: a real server's file
# with Chinese in code page 936 before it (a Windows server of unknown version reads GBK) in a server directory whose
# path has Chinese characters and a blank. 枪械威力 changed and saved replaces the value's bytes alone, the file
# stays code page 936 and the plugin's reader, decoding GBK, reads every other weapon as before; a Chinese held name
# changed goes in as code page 936; a second save finds nothing to change; afterwards the directory holds no file
# the save left behind.
source "$(dirname "$0")/lib.sh"
real="$(cd "$(dirname "$0")/../core/fixtures/real_weapons" && pwd)"
win_start

gun_maker="Varnick - 枪械制作"
saved="保存成功!请进入游戏测试!"
unchanged="没有改动,不需要保存。"

dir=$(win_program_dir "服务器 改枪")
mkdir -p "$dir/plugins/CrackShot/weapons"
weapons=$dir/plugins/CrackShot/weapons/defaultWeapons.yml
{
    printf '# 本服的枪\r\n沙鹰:\r\n    Item_Information:\r\n        Item_Name: "&6沙漠之鹰"\r\n        Item_Type: 294\r\n'
    printf '    Shooting:\r\n        Projectile_Damage: 8\r\n'
    cat "$real/flyingpigsx-plugins_defaultWeapons.yml"
} >"$win_tmp/intended"
iconv -f UTF-8 -t GBK "$win_tmp/intended" >"$weapons"
cp "$weapons" "$win_tmp/before"

judge_classes=$win_tmp/judge
mkdir -p "$judge_classes"
javac -nowarn -cp /usr/share/java/snakeyaml.jar -d "$judge_classes" "$(dirname "$0")/../judge/PluginReader.java"
plugin_reading() { java -cp "/usr/share/java/snakeyaml.jar:$judge_classes" PluginReader GBK "$1" | grep -v '^F'; }
hex() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
others_of() { plugin_reading "$1" | grep -v "^L"$'\t'"$(hex "$2")"$'\t'; }
reading_before=$(plugin_reading "$weapons")
[[ $reading_before == L* ]] || fail "the plugin's reader cannot read the file in GBK"

# Opens a weapon through the chooser: the filter's text, then Tab to the list and Enter.
open_gun() {
    local chooser
    x_click "$gun" gun_maker 按钮_打开
    chooser=$(x_wait_window "Varnick - 打开已有的枪") || { fail "no chooser"; return; }
    x_keys "$chooser" "$@" Tab Return
    wait_until 20 x_gone "$chooser" || fail "the chooser stayed open"
}

# Empties a field of the gun maker and types keys into it.
type_into() {
    local control=$1
    shift
    x_click "$gun" gun_maker "$control"
    x_keys "$gun" ctrl+a BackSpace "$@"
}

expect_message() {
    local description=$1 expected=$2 actual=$3
    if [[ $actual == *"$expected"* ]]; then pass "$description"; else fail "$description: no [$expected] in [$actual]"; fi
}

win_launch "$dir"
menu=$(x_wait_window "Varnick V1.4")
x_keys "$menu" space # the focus starts on the guns button
gun=$(x_wait_window "$gun_maker")

open_gun u l l a p o o l
x_wait_window "$gun_maker - UllapoolCaber (defaultWeapons.yml)" >/dev/null && pass "the caption names the gun and its file" ||
    fail "the caption does not name UllapoolCaber"
type_into 编辑框_威力 4 5
x_click "$gun" gun_maker 按钮_保存
expect_message "保存修改 reports success" "$saved" "$(win_message_text)"
sed 's/^        Projectile_Damage: 40\r$/        Projectile_Damage: 45\r/' "$win_tmp/intended" | iconv -f UTF-8 -t GBK >"$win_tmp/expected"
[[ $(grep -c 'Projectile_Damage: 40' "$win_tmp/intended") == 1 ]] || fail "the fixture has another damage of 40"
expect_same_bytes "the damage's value alone changed, the file still code page 936" "$win_tmp/expected" "$weapons"
expect_eq "the plugin's reader, decoding GBK, reads every other weapon as before" \
    "$(others_of "$win_tmp/before" UllapoolCaber)" "$(others_of "$weapons" UllapoolCaber)"
x_click "$gun" gun_maker 按钮_保存
expect_message "a second 保存修改 finds nothing to change" "$unchanged" "$(win_message_text)"

# A gun with a Chinese name, the file's first weapon and so the chooser's first row: its Chinese held name changed
# (pasted, as xdotool cannot type Chinese into wine) goes in as code page 936.
open_gun
x_wait_window "$gun_maker - 沙鹰 (defaultWeapons.yml)" >/dev/null && pass "a gun with a Chinese name opens" ||
    fail "the first row did not open 沙鹰"
x_click "$gun" gun_maker 编辑框_手持名称
printf '雄鹰' | xclip -selection clipboard >/dev/null
x_keys "$gun" End BackSpace BackSpace ctrl+v
x_click "$gun" gun_maker 按钮_保存
expect_message "the changed Chinese held name is saved" "$saved" "$(win_message_text)"
sed 's/&6沙漠之鹰/\&6沙漠雄鹰/; s/^        Projectile_Damage: 40\r$/        Projectile_Damage: 45\r/' "$win_tmp/intended" |
    iconv -f UTF-8 -t GBK >"$win_tmp/expected"
expect_same_bytes "the held name went in as code page 936, and nothing else moved" "$win_tmp/expected" "$weapons"

win_stop
win_expect_directory "after saving, the server directory holds its own files, the program and the two carried files" \
    "$dir" plugins plugins/CrackShot plugins/CrackShot/weapons plugins/CrackShot/weapons/defaultWeapons.yml \
    varnick.exe jedata.dll 皮肤.she
finish
