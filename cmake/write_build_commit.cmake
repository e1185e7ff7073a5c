# Writes OUTPUT from TEMPLATE with VELBRIN_BUILD_COMMIT set to the short hash of SOURCE_DIR's
# HEAD, or empty when SOURCE_DIR is no git checkout or git is missing. The file is rewritten
# only when its text changes, so a build on the same commit compiles nothing again.
set(VELBRIN_BUILD_COMMIT "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=7 HEAD
                  RESULT_VARIABLE status OUTPUT_VARIABLE hash ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(status EQUAL 0 AND hash MATCHES "^[0-9a-f]+$")
    set(VELBRIN_BUILD_COMMIT ${hash})
  endif()
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
