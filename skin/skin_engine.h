#pragma once

// The skin engine's C interface: one function that reads and checks a skin file and describes its look in a plain
// structure, which the program then draws with its own toolkit. The engine itself uses no toolkit.

#include <stdint.h>

#if defined(_WIN32)
#define SKINH_CALL __stdcall
#if defined(VARNICK_SKIN_BUILDING)
#define SKINH_API __declspec(dllexport)
#else
#define SKINH_API __declspec(dllimport)
#endif
#else
#define SKINH_CALL
#define SKINH_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Results of SkinH_AttachEx.
enum {
    SKINH_OK = 0,               /* the look is described */
    SKINH_ERROR_ARGUMENT = 1,   /* no skin path, no look, or a look of another size than this engine's */
    SKINH_ERROR_FILE = 2,       /* the skin file cannot be opened or read, or is no regular file */
    SKINH_ERROR_NOT_A_SKIN = 3, /* the file does not begin with ".SHE" */
    SKINH_ERROR_VERSION = 4,    /* a skin file of a version this engine does not read */
    SKINH_ERROR_CORRUPT = 5     /* checksum, sections, palette entries, look values or pictures are damaged */
};

// The palette's colour roles, in the order of the skin file's role names, which are Qt's QPalette::ColorRole names.
enum {
    SKINH_ROLE_WINDOW_TEXT,
    SKINH_ROLE_BUTTON,
    SKINH_ROLE_LIGHT,
    SKINH_ROLE_MIDLIGHT,
    SKINH_ROLE_DARK,
    SKINH_ROLE_MID,
    SKINH_ROLE_TEXT,
    SKINH_ROLE_BRIGHT_TEXT,
    SKINH_ROLE_BUTTON_TEXT,
    SKINH_ROLE_BASE,
    SKINH_ROLE_WINDOW,
    SKINH_ROLE_SHADOW,
    SKINH_ROLE_HIGHLIGHT,
    SKINH_ROLE_HIGHLIGHTED_TEXT,
    SKINH_ROLE_LINK,
    SKINH_ROLE_LINK_VISITED,
    SKINH_ROLE_ALTERNATE_BASE,
    SKINH_ROLE_TOOL_TIP_BASE,
    SKINH_ROLE_TOOL_TIP_TEXT,
    SKINH_ROLE_PLACEHOLDER_TEXT,
    SKINH_ROLE_COUNT
};

// The palette's colour groups.
enum { SKINH_GROUP_ACTIVE, SKINH_GROUP_INACTIVE, SKINH_GROUP_DISABLED, SKINH_GROUP_COUNT };

// A colour of the look; given is 0 when the skin leaves it to the program.
typedef struct SkinH_Colour {
    uint8_t given;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t alpha;
} SkinH_Colour;

// A picture of the look: the bytes of a PNG file, owned by the engine; png is null when the skin has none.
typedef struct SkinH_Picture {
    const uint8_t* png;
    uint32_t size;
} SkinH_Picture;

// The look of a skin. The caller sets size to sizeof(SkinH_Look); the engine fills everything else.
typedef struct SkinH_Look {
    uint32_t size;
    char style[32]; /* the toolkit style the look is drawn over ("Fusion"), NUL-terminated */
    SkinH_Colour palette[SKINH_GROUP_COUNT][SKINH_ROLE_COUNT]; /* over that style's own palette */
    SkinH_Colour border;         /* buttons, edit boxes, combo boxes, tool tips and lists at rest */
    SkinH_Colour hoverBorder;    /* buttons and combo boxes under the mouse */
    SkinH_Colour focusBorder;    /* a control with the keyboard focus */
    SkinH_Colour pressedBorder;  /* a button held down */
    SkinH_Colour disabledBorder; /* a disabled control */
    SkinH_Colour frameBorder;    /* group box frames */
    SkinH_Colour comboSeparator; /* the line between a combo box's field and its arrow */
    SkinH_Colour markBorder;     /* a field marked as holding a value with a problem */
    int32_t buttonRadius;        /* corner radii in pixels, 0 to 16, or -1 when the skin leaves them */
    int32_t editRadius;
    int32_t frameRadius;
    SkinH_Picture comboArrow; /* the combo box arrow, enabled and disabled */
    SkinH_Picture comboArrowDisabled;
} SkinH_Look;

// Reads the skin file at the UTF-8 path skinFile and describes its look in *look, whose size the caller has set.
// Returns SKINH_OK, or one of the error codes with *look left as it was. The pictures stay valid until the next
// call or until the library is unloaded. Not safe to call from two threads at once.
SKINH_API int SKINH_CALL SkinH_AttachEx(const char* skinFile, SkinH_Look* look);

// The type of SkinH_AttachEx, for callers that bind it at run time.
typedef int(SKINH_CALL* SkinH_AttachExFunction)(const char* skinFile, SkinH_Look* look);

#ifdef __cplusplus
}
#endif
