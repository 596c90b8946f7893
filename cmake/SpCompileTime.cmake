# What keeps the builds short. Nearly all the compiler's time used to go to what every source
# file repeats: the toolkit's and GoogleTest's headers parsed again, their inline functions and
# the debug information of their types made again. So:
#
# - Unity builds: every library and program of ours with more than one source file is compiled
#   as one unit, its sources included one after another into one generated file. A name that
#   two source files of one target both define in their unnamed namespace then clashes: give one
#   of them another name (or share one function). What an included source file defines at file
#   level is seen by the ones after it; keep macros and using-directives out of source files.
# - Precompiled headers for the test programs (most of them one source file): the toolkit's and
#   GoogleTest's headers, compiled once per build by a donor target and reused (REUSE_FROM) by
#   every test program. A precompiled header serves only the flags it was made with (position-
#   independent executables, the toolkit's and GoogleTest's definitions); the build fails on one
#   that does not fit its user (-Winvalid-pch with -Werror) instead of silently going without.
#   With ccache, set CCACHE_SLOPPINESS=pch_defines,time_macros (tools/build.sh does).
# - The tests' own code (not the benchmarks') is compiled with -O0 -g1: it is not what ships,
#   and compiles in less than half the time of -O2 -g (-O1 -g1 took a tenth more than -O0 in
#   the plain build, and GCC's instrumented -O1 two and a half times as long in the sanitizer
#   builds).
# - Programs are linked with gold where the toolchain has it: a third of the time of ld.bfd.
#
# tools/check-headers.py (the headers_check test) compiles every header alone, outside any unity
# file and without the precompiled header.
# At the end of the configuration every target of ours gets what fits it, so that a target added
# later needs no line of its own; a target with the property SP_NO_UNITY or SP_NO_PCH set is
# left out of the one or the other. -DSP_UNITY_BUILD=OFF or -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON
# turn them off for a build directory (a developer's quick rebuilds of one source file).
option(SP_UNITY_BUILD "Compile each library and program of ours as one unit" ON)

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold SP_HAVE_GOLD)
if(SP_HAVE_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

set(SP_PCH_TEST_HEADERS
  <algorithm> <functional> <map> <memory> <string> <vector>
  <wx/string.h> <wx/event.h> <wx/window.h>
  <gtest/gtest.h>)

# Whether target's compile flags come from `wanted` (through the libraries it links and theirs).
function(sp_compile_uses result target wanted)
  get_target_property(queue ${target} LINK_LIBRARIES)
  set(seen "")
  set(${result} FALSE PARENT_SCOPE)
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<" OR item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(item STREQUAL wanted OR aliased STREQUAL wanted)
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    get_target_property(more ${item} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
endfunction()

# Every target of the directory and the directories below it.
function(sp_compile_targets result dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    sp_compile_targets(below ${subdir})
    list(APPEND targets ${below})
  endforeach()
  set(${result} ${targets} PARENT_SCOPE)
endfunction()

# Called once every target is known (cmake_language(DEFER) in the top CMakeLists.txt).
function(sp_compile_time)
  set(donor "")
  if(SP_BUILD_TESTS)
    # The donor: a program of one empty source file, with the test programs' flags.
    set(donor sp_pch_test_program)
    add_executable(${donor} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch_donor.cpp)
    target_link_libraries(${donor} PRIVATE sp_wx GTest::gtest Threads::Threads)
    target_precompile_headers(${donor} PRIVATE ${SP_PCH_TEST_HEADERS})
    sp_warnings(${donor})
  endif()
  set(light_options "$<$<CONFIG:RelWithDebInfo,Release>:-O0;-g1>")
  sp_compile_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    set(test_code FALSE)
    if((dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)" AND NOT target MATCHES "benchmark")
        OR target STREQUAL donor)
      set(test_code TRUE)
      target_compile_options(${target} PRIVATE "${light_options}")
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    get_target_property(no_unity ${target} SP_NO_UNITY)
    if(SP_UNITY_BUILD AND count GREATER 1 AND NOT no_unity)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
      # A source file's unnamed namespace is no longer the main file's, which GCC would warn of
      # for every test fixture kept there.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    get_target_property(no_pch ${target} SP_NO_PCH)
    # The same debug level as the donor's, or GCC may fail on the precompiled header.
    if(donor AND test_code AND type STREQUAL "EXECUTABLE" AND NOT no_pch
        AND NOT target STREQUAL donor)
      sp_compile_uses(wx ${target} sp_wx)
      sp_compile_uses(gtest ${target} GTest::gtest)
      if(wx AND gtest)
        target_precompile_headers(${target} REUSE_FROM ${donor})
      endif()
    endif()
  endforeach()
endfunction()
