# velbrin_feature_check(<target> NAME <feature> DIR <folder> USES <folder>... GUARDED <folder>...)
# The includes of one feature folder: an include of a GUARDED folder (another feature, the Qt
# host, the command line) that the feature does not name in USES stops the build, naming the
# file and the include. The check reruns when a file of the folder changes.
set(VELBRIN_FEATURE_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_feature_includes.cmake)

function(velbrin_feature_check target)
  cmake_parse_arguments(ARG "" "NAME;DIR" "USES;GUARDED" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.h ${ARG_DIR}/*.cpp)
  # Lists travel to the script comma-separated: a semicolon would split the argument.
  string(REPLACE ";" "," uses "${ARG_USES}")
  string(REPLACE ";" "," guarded "${ARG_GUARDED}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/feature_checks/${target}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFEATURE=${ARG_NAME} -DDIR=${ARG_DIR} -DUSES=${uses} -DGUARDED=${guarded}
            -DSTAMP=${stamp} -P ${VELBRIN_FEATURE_CHECK_SCRIPT}
    DEPENDS ${sources} ${VELBRIN_FEATURE_CHECK_SCRIPT}
    COMMENT "Checking what the ${ARG_NAME} feature includes"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${stamp})
endfunction()
