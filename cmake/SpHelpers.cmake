# One helper line per component: warnings, wx as system headers, test registration.

# wxWidgets usage requirements as one interface target, its headers marked as system headers.
add_library(sp_wx INTERFACE)
target_include_directories(sp_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(sp_wx INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(sp_wx INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(sp_wx INTERFACE ${wxWidgets_LIBRARIES})

# In a sanitizer build every report fails the test that made it; the suppression files in
# tools/ name only the toolkit's and system libraries' own findings.
set(SP_SANITIZER_ENV "")
if(SP_SANITIZE)
  set(supp ${PROJECT_SOURCE_DIR}/tools/sanitizers)
  set(SP_SANITIZER_ENV
    "ASAN_OPTIONS=detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${supp}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=${supp}/ubsan.supp"
    "TSAN_OPTIONS=halt_on_error=1:suppressions=${supp}/tsan.supp")
endif()

function(sp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# sp_library(name SOURCES ... [LIBS ...]): a static library of our own code.
function(sp_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  sp_warnings(${name})
endfunction()

# sp_test(name SOURCES ... [LIBS ...] [GUI] [WM] [PULSE] [NOMAIN] [LONG] [TIMEOUT s]
#         [LABELS ...] [CASES ...])
# Every test gets a private HOME and XDG folders; a GUI test runs under its own Xvfb. Every test
# runs under sp_test_guard (tests/support/test_guard.cpp), which ends whatever the test left
# running however it ends; ctest's time-out kills the guard's whole tree.
# LABELS: "network" for a test that speaks to peers on 127.0.0.1 (GUI, WM and PULSE add "gui",
# "wm" and "pulse").
# WM (with GUI): the test runs a second time, named with ".wm" added, on an X server of its own
# that a window manager manages, as on a user's desktop.
# PULSE: a private sound server with null devices. NOMAIN: the test brings its own main().
# LONG: the test runs for a quarter of a minute or more (under the sanitizers): ctest starts it
# among the first where it has no times of an earlier run (a new build directory), so that a
# suite does not end on one long test left to the last.
# CASES: run each named GoogleTest case (Suite.Name) in a process of its own; one more entry,
# named ".unlisted", runs the program's cases not named there (none, as long as the list is
# kept up to date), so that a case added later never goes unrun.
function(sp_test name)
  cmake_parse_arguments(A "GUI;WM;PULSE;NOMAIN;LONG" "TIMEOUT" "SOURCES;LIBS;LABELS;CASES" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 60)
  endif()
  add_executable(${name} ${A_SOURCES})
  if(A_NOMAIN)
    set(main_lib "")
  elseif(A_GUI)
    set(main_lib sp_gui_test_main)
  else()
    set(main_lib sp_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${main_lib} ${A_LIBS} sp_test_support GTest::gtest Threads::Threads)
  sp_warnings(${name})
  add_dependencies(${name} sp_test_guard)
  set(runner $<TARGET_FILE:sp_test_guard> ${PROJECT_SOURCE_DIR}/tools/run-test.sh)
  set(runner_args "")
  # Labels name what a test runs against, so that tools/stress-tests.py can pick them.
  set(labels ${A_LABELS})
  if(A_GUI)
    list(APPEND runner_args --xvfb)
    list(APPEND labels gui)
  endif()
  if(A_PULSE)
    list(APPEND runner_args --pulse)
    list(APPEND labels pulse)
  endif()
  set(variants "")
  if(A_GUI AND A_WM)
    set(variants .wm)
  endif()
  set(env SP_SOURCE_DIR=${PROJECT_SOURCE_DIR} SP_RUNTIME_DIR=${SP_RUNTIME_DIR} ${SP_SANITIZER_ENV})
  foreach(variant "" ${variants})
    set(variant_args ${runner_args})
    set(variant_labels ${labels})
    if(variant STREQUAL ".wm")
      list(APPEND variant_args --wm)
      list(APPEND variant_labels wm)
    endif()
    set(test_names "")
    if(A_CASES)
      foreach(case ${A_CASES})
        add_test(NAME ${name}.${case}${variant}
          COMMAND ${runner} ${variant_args} $<TARGET_FILE:${name}> --gtest_filter=${case})
        list(APPEND test_names ${name}.${case}${variant})
      endforeach()
      string(JOIN ":" listed ${A_CASES})
      add_test(NAME ${name}.unlisted${variant}
        COMMAND ${runner} ${variant_args} $<TARGET_FILE:${name}> --gtest_filter=-${listed})
      list(APPEND test_names ${name}.unlisted${variant})
    else()
      add_test(NAME ${name}${variant} COMMAND ${runner} ${variant_args} $<TARGET_FILE:${name}>)
      set(test_names ${name}${variant})
    endif()
    set_tests_properties(${test_names} PROPERTIES TIMEOUT ${A_TIMEOUT}
      WORKING_DIRECTORY ${SP_RUNTIME_DIR} ENVIRONMENT "${env}")
    if(variant_labels)
      set_tests_properties(${test_names} PROPERTIES LABELS "${variant_labels}")
    endif()
    if(A_LONG)
      set_tests_properties(${test_names} PROPERTIES COST 100)
    endif()
  endforeach()
endfunction()
