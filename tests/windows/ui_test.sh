#!/usr/bin/env bash
# The window tests (QTest on the offscreen platform, which is linked into them), built for Windows, run under wine,
# each alone in a directory of its own.
source "$(dirname "$0")/lib.sh"
: "${VARNICK_UI_TESTS_DIR:?}"
win_start

# Wine hands a Windows program the QT_ variables only under a WINE prefix, so that the Linux desktop's Qt settings
# stay out. The offscreen platform reads the fonts of one directory: the CJK faces the program's fonts come out as.
export WINEQT_QPA_PLATFORM=offscreen
WINEQT_QPA_FONTDIR=$(win_path /usr/share/fonts/opentype/noto)
export WINEQT_QPA_FONTDIR
for built in "$VARNICK_UI_TESTS_DIR"/*_test.exe; do
    name=$(basename "$built" .exe)
    exe=$(win_alone "$built")
    win_expect_system_imports "$name imports Windows' own DLLs alone" "$exe"
    # The log goes to a file: under wine a QTest program run without a terminal shows nothing on its output.
    log=$win_tmp/$name.txt
    if (cd "$win_tmp" && win_run "$exe" -silent -o "$(win_path "$log"),txt"); then
        pass "$name under wine"
    else
        fail "$name under wine"
        cat "$log" >&2 || true
    fi
done
finish
