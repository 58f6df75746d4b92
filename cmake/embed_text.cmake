# Turns a text file of the source tree into a header that holds it as one string_view constant, when CMake
# configures the build; a change of the file configures again. The text must not hold the raw string's closing
# sequence )varnick". Usage: varnick_embed_text(FILE <source file> NAME <constant> HEADER <header to write>)
function(varnick_embed_text)
    cmake_parse_arguments(EMBED "" "FILE;NAME;HEADER" "" ${ARGN})
    file(READ "${EMBED_FILE}" text)
    string(FIND "${text}" ")varnick\"" closing)
    if(NOT closing EQUAL -1)
        message(FATAL_ERROR "${EMBED_FILE} holds the closing sequence of the raw string")
    endif()
    file(RELATIVE_PATH source "${PROJECT_SOURCE_DIR}" "${EMBED_FILE}")
    file(CONFIGURE OUTPUT "${EMBED_HEADER}" CONTENT "#pragma once
// Made by the build from ${source}; edit that file instead.
#include <string_view>
namespace varnick::data {
inline constexpr std::string_view ${EMBED_NAME} = R\"varnick(@text@)varnick\";
}  // namespace varnick::data
" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${EMBED_FILE}")
endfunction()
