#!/usr/bin/env bash
# The window tests (QTest on the offscreen platform), built for Windows, run under wine beside the DLLs they
# need and the offscreen platform plugin.
source "$(dirname "$0")/lib.sh"
: "${VARNICK_UI_TESTS_DIR:?}"
win_start

# The offscreen platform reads the fonts of one directory: the CJK faces that the program's fonts come out as.
export QT_QPA_PLATFORM=offscreen
QT_QPA_FONTDIR=$(win_path /usr/share/fonts/opentype/noto)
export QT_QPA_FONTDIR
for exe in "$VARNICK_UI_TESTS_DIR"/*_test.exe; do
    name=$(basename "$exe" .exe)
    if (cd "$win_tmp" && win_run "$exe" -silent); then pass "$name under wine"; else fail "$name under wine"; fi
done
finish
