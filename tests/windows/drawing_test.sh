#!/usr/bin/env bash
# The three windows under wine as a person sees them: every control that holds a text shows it inside its
# rectangle, an empty edit box shows nothing, and what is typed into a box shows.
source "$(dirname "$0")/lib.sh"
: "${VARNICK_WINDOW_INK:?}"
win_start

dir=$(win_program_dir)
win_launch "$dir"
menu=$(x_wait_window "Varnick V1.4") && pass "main menu appears" || fail "main menu did not appear"
x_expect_ink "$menu" main_menu

x_click "$menu" main_menu 按钮1 # guns
gun=$(x_wait_window "Varnick - 枪械制作") && pass "guns button opens the gun maker" || fail "gun maker did not open"
x_expect_ink "$gun" gun_maker
x_expect_typed_ink "$gun" gun_maker 编辑框_名称 A K 4 7
x_expect_typed_ink "$gun" gun_maker 编辑框4 x

x_click "$menu" main_menu 按钮6 # grenades
thrower=$(x_wait_window "Varnick - 投掷型武器制作") && pass "grenades button opens the throwable maker" ||
    fail "throwable maker did not open"
x_expect_ink "$thrower" throwable_maker
x_expect_typed_ink "$thrower" throwable_maker 编辑框_名称 A K 4 7
x_expect_typed_ink "$thrower" throwable_maker 编辑框_杀人信息 x
win_stop

finish
