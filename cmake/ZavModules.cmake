# zav_add_module(<target> [LIBS <libs...>] [TEST_LIBS <libs...>] [TEST_RUN_WITH <cmd...>])
#
# The module in the current folder: a static library <target> from its *.cpp files (when it has any),
# whose folder is a public include directory, and one test executable <target>_tests from tests/*.cpp
# (run inside the Linux-side peer TEST_RUN_WITH names, when it needs one).
# Files named *Main.cpp belong to a program, not to the library.
function(zav_add_module target)
    cmake_parse_arguments(ARG "" "" "LIBS;TEST_LIBS;TEST_RUN_WITH" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "Main\\.cpp$")
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
        target_link_libraries(${target} PUBLIC ${ARG_LIBS})
        set(module_lib ${target})
    else()
        set(module_lib)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tests)
        zav_add_test_executable(${target}_tests
            SOURCES ${tests}
            LIBS ${module_lib} zav_testsupport ${ARG_TEST_LIBS}
            RUN_WITH ${ARG_TEST_RUN_WITH})
        target_include_directories(${target}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    endif()
endfunction()
