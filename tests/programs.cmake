# Stops the configuration when a program that a test suite calls is missing, saying which program and which
# Debian package brings it, as tests/programs.txt lists them.
function(varnick_require_programs suite)
    execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/tests/lib/programs.sh ${suite} true
        RESULT_VARIABLE status ERROR_VARIABLE missing)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${missing}")
    endif()
endfunction()
