# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers shared by every folder's CMakeLists.txt.

# corvane_library(NAME [DEPS targets...]): a static library of every .cpp in the current folder but
# main.cpp (a folder's program, if it has one), with the project root on its include path so
# headers are included as "client/sim/ship.h".
function(corvane_library name)
    cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${A_DEPS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${A_DEPS})
    endif()
endfunction()

# corvane_gtest(NAME [DEPS targets...] [LABELS labels...]): one GoogleTest program of every .cpp in
# the current folder, its cases registered with CTest.
function(corvane_gtest name)
    cmake_parse_arguments(A "" "" "DEPS;LABELS;ENVIRONMENT" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    include(GoogleTest)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
    target_compile_definitions(${name} PRIVATE CORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               CORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(properties "")
    if(A_LABELS)
        list(APPEND properties LABELS "${A_LABELS}")
    endif()
    if(A_ENVIRONMENT)
        list(APPEND properties ENVIRONMENT "${A_ENVIRONMENT}")
    endif()
    if(properties)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# Adds every sub-folder of DIR that has a CMakeLists.txt, in name order.
function(corvane_subdirectories dir)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
