#!/usr/bin/env bash
# The window tests (QTest on the offscreen platform), built for Windows, run under wine beside the DLLs they
# need and the offscreen platform plugin.
source "$(dirname "$0")/lib.sh"
: "${VARNICK_UI_TESTS_DIR:?}"
win_start

# Wine hands a Windows program the QT_ variables only under a WINE prefix, so that the Linux desktop's Qt settings
# stay out. The offscreen platform reads the fonts of one directory: the CJK faces the program's fonts come out as.
export WINEQT_QPA_PLATFORM=offscreen
WINEQT_QPA_FONTDIR=$(win_path /usr/share/fonts/opentype/noto)
export WINEQT_QPA_FONTDIR
for exe in "$VARNICK_UI_TESTS_DIR"/*_test.exe; do
    name=$(basename "$exe" .exe)
    if (cd "$win_tmp" && win_run "$exe" -silent); then pass "$name under wine"; else fail "$name under wine"; fi
done
finish
