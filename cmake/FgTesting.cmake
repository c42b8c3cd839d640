# fg_add_test(<name> SOURCES <files...> LIBS <targets...> [UMOCKDEV] [LABELS <labels...>] [ENV <VAR=value...>])
#
# Builds a test executable and registers it with CTest. Every test runs through
# scripts/run-isolated, which gives it a fresh HOME, XDG_CONFIG_HOME and
# XDG_RUNTIME_DIR in a temporary folder and removes that folder afterwards.
# Widget tests run on the offscreen platform. UMOCKDEV tests run under
# umockdev-wrapper; they are skipped in AddressSanitizer builds (fuzz builds too), whose
# runtime refuses to run under umockdev's preload.
#
# Each test may take FG_TEST_TIMEOUT seconds, ctest's one limit: Qt Test's own limit on a
# test function (QTEST_FUNCTION_TIMEOUT, five minutes unless told) is set past it, so a
# slow function on a loaded machine is not cut short before the test's own time is up.
# The default is ten times what the slowest test takes in the plain tree on two cores
# kept busy by other work, and leaves room for the sanitizer trees.
set(FG_TEST_TIMEOUT 600 CACHE STRING "Seconds each test may take before ctest stops it")
function(fg_add_test name)
  cmake_parse_arguments(T "UMOCKDEV" "" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(T_UMOCKDEV AND FG_SANITIZE STREQUAL "address")
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt5::Test)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  # A test runs from its own folder; the modules the program opens lie in the program's.
  target_compile_definitions(${name} PRIVATE FG_TEST_MODULE_DIR="${FG_MODULE_DIR}")
  # The test's own files (cmake/FgBuildSpeed.cmake: FG_TEST_OPT); what it links keeps the
  # build type's optimisation.
  if(FG_TEST_OPT)
    target_compile_options(${name} PRIVATE ${FG_TEST_OPT})
  endif()
  set_target_properties(${name} PROPERTIES FG_TEST_PROGRAM ON)
  set(cmd ${CMAKE_SOURCE_DIR}/scripts/run-isolated)
  if(T_UMOCKDEV)
    list(APPEND cmd umockdev-wrapper)
    list(APPEND T_LABELS umockdev)
  endif()
  add_test(NAME ${name} COMMAND ${cmd} $<TARGET_FILE:${name}>)
  set(asan_options detect_leaks=1:abort_on_error=0)
  if("xvfb" IN_LIST T_LABELS)
    # Full stacks under LeakSanitizer on a real X server: the X11 plug-in's GL set-up
    # runs through a driver Mesa loads and unloads again, and only the slow unwinder
    # gets past its frames to the ones tests/lsan.supp names (Qt's D-Bus tray too).
    string(APPEND asan_options :fast_unwind_on_malloc=0)
  endif()
  math(EXPR FG_TEST_FUNCTION_TIMEOUT_MS "(${FG_TEST_TIMEOUT} + 60) * 1000")
  set(env
    QT_QPA_PLATFORM=offscreen
    FG_SOURCE_DIR=${CMAKE_SOURCE_DIR}
    FG_BINARY_DIR=${CMAKE_BINARY_DIR}
    ASAN_OPTIONS=${asan_options}
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
    QTEST_FUNCTION_TIMEOUT=${FG_TEST_FUNCTION_TIMEOUT_MS}
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${CMAKE_SOURCE_DIR}/tests/tsan.supp
    ${T_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${FG_TEST_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# fg_add_fuzzer(<name> SOURCES <files...> LIBS <targets...>)
# libFuzzer target, built only in a clang fuzz build (FG_FUZZ=ON). scripts/test
# runs each one briefly; corpora live in tests/fuzz/corpus/<name>/ when present.
function(fg_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT FG_FUZZ)
    return()
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY FG_FUZZERS ${name})
  # "fg_fuzzers" builds just the fuzz targets, for a quick fuzz run.
  if(NOT TARGET fg_fuzzers)
    add_custom_target(fg_fuzzers)
  endif()
  add_dependencies(fg_fuzzers ${name})
endfunction()
