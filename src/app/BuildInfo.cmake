# Writes the build information header: the project version, today's date and
# the source revision. Run at every build; the header is rewritten only when
# a value changed, so only its users recompile.
# Inputs: SOURCE_DIR, OUTPUT, VERSION_MAJOR, VERSION_MINOR, VERSION_PATCH.
set(LW_REVISION "unknown")
find_program(_git git)
if(_git)
    execute_process(COMMAND ${_git} rev-parse HEAD
                    WORKING_DIRECTORY ${SOURCE_DIR}
                    OUTPUT_VARIABLE _rev OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _rc ERROR_QUIET)
    if(_rc EQUAL 0 AND _rev MATCHES "^[0-9a-f]+$")
        set(LW_REVISION ${_rev})
    endif()
endif()
string(TIMESTAMP LW_BUILD_DATE "%Y%m%d" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.h.in ${OUTPUT} @ONLY)
