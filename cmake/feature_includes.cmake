# velbrin_feature_check(<target> NAME <folder> DIR <path> USES <folder>... GUARDED <folder>...
#                       [EXCEPT <file>...])
# The includes of one folder of the application: an include of a GUARDED folder (another feature,
# the runtime, the Qt host, the command line) that the folder does not name in USES stops the
# build, naming the file and the include. Files named in EXCEPT (paths below DIR) are not read.
# The check reruns when a file of the folder changes.
set(VELBRIN_FEATURE_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_feature_includes.cmake)

function(velbrin_feature_check target)
  cmake_parse_arguments(ARG "" "NAME;DIR" "USES;GUARDED;EXCEPT" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.h ${ARG_DIR}/*.cpp)
  # Lists travel to the script comma-separated: a semicolon would split the argument.
  string(REPLACE ";" "," uses "${ARG_USES}")
  string(REPLACE ";" "," guarded "${ARG_GUARDED}")
  string(REPLACE ";" "," except "${ARG_EXCEPT}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/feature_checks/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFEATURE=${ARG_NAME} -DDIR=${ARG_DIR} -DUSES=${uses} -DGUARDED=${guarded}
            -DEXCEPT=${except} -DSTAMP=${stamp} -P ${VELBRIN_FEATURE_CHECK_SCRIPT}
    DEPENDS ${sources} ${VELBRIN_FEATURE_CHECK_SCRIPT}
    COMMENT "Checking what the ${ARG_NAME} folder includes"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${stamp})
endfunction()
