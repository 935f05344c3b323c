# Test support: GoogleTest cross-built from Debian's sources, and the two kinds of CTest tests.
#
# zav_add_wine_test(<target> [RUN_WITH <cmd...>])
#                                  one CTest test per test executable, run by tools/wine-run.sh
#                                  in this build tree's own Wine prefix. RUN_WITH names a Linux-side
#                                  peer that starts first and runs the test inside it.
# zav_add_linux_test(<name> <cmd>) a check on the Linux side (python3 and Debian's tools).
#
# Every test gets a timeout, so that nothing can hang a CI run. Tests that run Windows programs share
# one virtual desktop (focus, foreground window, topmost windows, the screen that captures copy from)
# and one wineserver: they take the lock wine_desktop and run one at a time; Linux-only checks run
# beside them.

set(ZAV_TEST_TIMEOUT 300 CACHE STRING "Seconds one test executable may run")
set(ZAV_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "Wine prefix that belongs to this build tree")

set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run.sh)

function(zav_add_test_executable target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;RUN_WITH" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    zav_add_wine_test(${target} RUN_WITH ${ARG_RUN_WITH})
endfunction()

function(zav_add_wine_test target)
    cmake_parse_arguments(ARG "" "" "RUN_WITH" ${ARGN})
    if(NOT ZAV_RUN_TESTS)
        return()
    endif()
    if(ARG_RUN_WITH)
        add_test(NAME ${target} COMMAND ${ARG_RUN_WITH}
            ${PROJECT_SOURCE_DIR}/tools/wine-run.sh $<TARGET_FILE:${target}> --gtest_color=no)
    else()
        add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    endif()
    set_tests_properties(${target} PROPERTIES
        TIMEOUT ${ZAV_TEST_TIMEOUT}
        ENVIRONMENT "WINEPREFIX=${ZAV_WINE_PREFIX}"
        RESOURCE_LOCK wine_desktop)
endfunction()

function(zav_add_linux_test name)
    if(NOT ZAV_RUN_TESTS)
        return()
    endif()
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ZAV_TEST_TIMEOUT})
    string(FIND "${ARGN}" "wine-run.sh" runs_windows_program)
    if(runs_windows_program GREATER -1)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK wine_desktop)
    endif()
endfunction()
