# Shared build settings and the helpers every library folder uses.

# A launcher given on the command line (scripts/tu-cost measures each compile) takes precedence.
find_program(VELBRIN_CCACHE ccache)
if(VELBRIN_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${VELBRIN_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VELBRIN_CCACHE})
endif()

# Release keeps assertions on: the CI build is the build users run.
set(CMAKE_CXX_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)
set(CMAKE_C_FLAGS_RELEASE "-O2" CACHE STRING "" FORCE)

option(VELBRIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VELBRIN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # The checks' data holds millions of pointers, each a relocation of its own unless they are
  # packed: packed, a test executable is a third smaller.
  add_link_options(-fsanitize=address,undefined -Wl,-z,pack-relative-relocs)
endif()

option(VELBRIN_FUZZ "Build the libFuzzer targets (configure with clang)" OFF)
if(VELBRIN_FUZZ)
  # clang 14 cannot place the function check's prologue data beside a coroutine's split parts
  # (the WebSocket client's), so that one check is left out.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # Every fuzz target and the corpus it starts from, for `make fuzz` to run them one after another.
  add_custom_target(velbrin_fuzz_targets)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets "")
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)
# Every target is threaded, and a precompiled header is only used by compiles with the options it
# was built with, so all of them compile with -pthread (which defines _REENTRANT).
add_compile_options(-pthread)

# Test suites built a second time under the sanitizers (see scripts/run-tests).
add_custom_target(velbrin_sanitized_tests)

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(tl-expected REQUIRED)
find_package(GTest REQUIRED)
include(GoogleTest)

# Heavy headers compiled once per target that includes them.
set(VELBRIN_PCH_STD <string> <string_view> <vector> <optional> <memory> <functional> <fmt/format.h>)

# velbrin_library(<target> [DEPS ...])
# Sources are every .cpp under the folder's src/; include paths are rooted at src/.
# Every library reuses the precompiled header of velbrin_base, which they all depend on: a copy
# per library would cost its compile and some 65 MB of disk each.
function(velbrin_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  if(target STREQUAL velbrin_base)
    target_precompile_headers(${target} PRIVATE ${VELBRIN_PCH_STD})
  else()
    target_precompile_headers(${target} REUSE_FROM velbrin_base)
  endif()
endfunction()

# The precompiled header every test suite reuses. All suites compile with -fPIC, as those that use
# Qt must, because a header precompiled with other options than its user's is not used.
add_library(velbrin_test_pch OBJECT ${PROJECT_SOURCE_DIR}/testing/src/testing/test_pch.cpp)
target_link_libraries(velbrin_test_pch PRIVATE fmt::fmt GTest::gtest)
target_compile_options(velbrin_test_pch PRIVATE -fPIC)
target_precompile_headers(velbrin_test_pch PRIVATE ${VELBRIN_PCH_STD} <gtest/gtest.h>)

# velbrin_test_suite(<name> DIR <folder of *.cpp> LIBS ... [LABELS <label>] [TIMEOUT <s>]
#                    [SANITIZE] [SERIAL] [RECURSE])
# One executable per folder (with RECURSE, its sub-folders too); every test case is registered
# with ctest on its own, each allowed TIMEOUT seconds (300 unless given).
# SANITIZE also runs the suite in the AddressSanitizer + UBSan tree. SERIAL runs each case with no
# other test beside it (programs driven through synthetic input, which a loaded machine delays).
# Every suite reuses velbrin_test_pch's precompiled header: a copy per suite cost some 100 MB of
# disk each, some 4 GB a build tree.
function(velbrin_test_suite name)
  cmake_parse_arguments(ARG "SANITIZE;SERIAL;RECURSE" "DIR;LABELS;TIMEOUT" "LIBS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velbrin_testing GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VELBRIN_TEST_FIXTURES="${ARG_DIR}/fixtures")
  target_compile_options(${name} PRIVATE -fPIC)
  target_precompile_headers(${name} REUSE_FROM velbrin_test_pch)
  set(labels unit)
  if(ARG_LABELS)
    set(labels ${ARG_LABELS})
  endif()
  if(ARG_SANITIZE)
    add_dependencies(velbrin_sanitized_tests ${name})
  endif()
  set(timeout 300)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  # Listing a sanitized suite on a loaded machine can take longer than the 5 s default.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 300
    PROPERTIES LABELS "${labels}" TIMEOUT ${timeout} RUN_SERIAL ${serial})
endfunction()

# velbrin_fuzz_target(<name> SOURCES ... LIBS ... CORPUS <folder>)
# The sources define LLVMFuzzerTestOneInput. With VELBRIN_FUZZ (clang) this builds the libFuzzer
# executable; otherwise it builds <name>_replay, which runs every corpus file once as a test
# (also in the sanitizer tree).
function(velbrin_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(VELBRIN_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(velbrin_fuzz_targets ${name})
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz/targets "${name} ${ARG_CORPUS}\n")
  else()
    add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/testing/src/testing/fuzz_replay_main.cpp)
    target_link_libraries(${name}_replay PRIVATE ${ARG_LIBS})
    add_test(NAME ${name}_corpus COMMAND ${name}_replay ${ARG_CORPUS})
    set_tests_properties(${name}_corpus PROPERTIES LABELS fuzz TIMEOUT 600)
    add_dependencies(velbrin_sanitized_tests ${name}_replay)
  endif()
endfunction()

# velbrin_benchmark(<name> SOURCES ... LIBS ...): a Google Benchmark executable under bench/.
function(velbrin_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# velbrin_static_libraries(<folder> <out>): every static library defined in the folder or below.
function(velbrin_static_libraries folder out)
  set(found "")
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(below IN LISTS folders)
    velbrin_static_libraries(${below} below_found)
    list(APPEND found ${below_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
