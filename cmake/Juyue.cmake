# Build helpers shared by every folder. A folder declares its library with
# juyue_library(); its *_test.cpp files become one GoogleTest executable.

include(GoogleTest)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)

add_compile_options(-Wall -Wextra)
if(JUYUE_WERROR)
  add_compile_options(-Werror)
endif()
if(JUYUE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The instrumented executables hold millions of pointers to the checks'
  # source locations; linked position-dependent they need no relocation at
  # start, which otherwise writes every page of them in each test process.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()
# All files of one target are compiled as one translation unit: the headers
# they share (the JSON library, GoogleTest, the platform's) are parsed and
# their templates instantiated once per target instead of once per file,
# which takes the build's compiler time to about a third. A name of a
# file's own (anonymous namespace, static) must therefore be unique within
# its target; test files keep theirs in a namespace named after the file.
# Turn it off (-DJUYUE_UNITY=OFF) for quicker rebuilds of a single file.
if(JUYUE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 0)
  # A source file's own class may hold a type of its anonymous namespace;
  # included into the unity file, the source reads as a header to GCC.
  add_compile_options(-Wno-subobject-linkage)
endif()
# mold links the large test executables several times faster than ld.
find_program(JUYUE_MOLD mold)
if(JUYUE_MOLD AND NOT JUYUE_FUZZ)
  add_link_options(-fuse-ld=mold)
endif()
if(JUYUE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "JUYUE_FUZZ needs clang (CXX=clang++)")
  endif()
  # Undefined behaviour halts the run, so it leaves a reproducer.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The JSON library is the one heavy header nearly every file includes:
# compile it once and reuse the precompiled header everywhere. Test
# executables have their own, with GoogleTest and GoogleMock beside it.
set(JUYUE_PCH_HEADERS
  <nlohmann/json.hpp> <string> <vector> <map> <memory> <functional> <optional>)
add_library(juyue_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_precompile_headers(juyue_pch PRIVATE ${JUYUE_PCH_HEADERS})
add_library(juyue_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(juyue_test_pch PRIVATE GTest::gtest GTest::gmock)
# Test code (the executables, their precompiled header and the shared test
# support) compiles unoptimised in every build: it calls the optimised
# libraries, its own work is fixtures and assertions, and its compile time
# is less than half of what it is at -O3.
set(JUYUE_TEST_COMPILE_OPTIONS -O0)
target_compile_options(juyue_test_pch PRIVATE ${JUYUE_TEST_COMPILE_OPTIONS})
target_precompile_headers(juyue_test_pch PRIVATE ${JUYUE_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# The desktop module's archives are position-independent, which a header
# precompiled for the executables does not fit: they have their own.
add_library(juyue_pic_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
set_target_properties(juyue_pic_pch PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_precompile_headers(juyue_pic_pch PRIVATE ${JUYUE_PCH_HEADERS})

set(JUYUE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(JUYUE_ROOT ${JUYUE_ROOT} ABSOLUTE)

# The application bundle: a copy of resources/ in the build tree, so that
# files generated at build time (seed databases, the images drawn by
# tools/bundle_images from resources/images/*.json) can join it.
set(JUYUE_BUNDLE_DIR ${CMAKE_BINARY_DIR}/bundle)
add_custom_target(juyue_bundle ALL
  COMMAND ${CMAKE_COMMAND} -DFROM=${JUYUE_ROOT}/resources -DTO=${JUYUE_BUNDLE_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/CopyBundle.cmake
  COMMENT "Copying resources/ into the bundle")

# juyue_without_pthread(<imported targets>...)
# pkg-config flags of cairo, GLib, GTK and the engine compile with -pthread,
# which defines _REENTRANT and so would not match the shared precompiled
# header; threads are linked through pf_foundation anyway.
function(juyue_without_pthread)
  foreach(target ${ARGN})
    get_target_property(options ${target} INTERFACE_COMPILE_OPTIONS)
    if(options)
      list(REMOVE_ITEM options -pthread)
      set_target_properties(${target} PROPERTIES INTERFACE_COMPILE_OPTIONS "${options}")
    endif()
  endforeach()
endfunction()

function(_juyue_common target)
  target_include_directories(${target} PUBLIC ${JUYUE_ROOT})
  target_precompile_headers(${target} REUSE_FROM juyue_pch)
endfunction()

function(_juyue_test_common target)
  target_include_directories(${target} PUBLIC ${JUYUE_ROOT})
  target_compile_options(${target} PRIVATE ${JUYUE_TEST_COMPILE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM juyue_test_pch)
endfunction()

# juyue_library(NAME <name> [DEPS <targets>...] [TEST_DEPS <targets>...]
#               [TEST_LABELS <labels>...])
# Sources are the folder's *.cpp files except *_test.cpp; tests are the
# *_test.cpp files, built into <name>_tests and run through CTest.
function(juyue_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;TEST_DEPS;TEST_LABELS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  add_library(${ARG_NAME} STATIC ${sources})
  _juyue_common(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  if(tests)
    juyue_test(NAME ${ARG_NAME}_tests SOURCES ${tests} DEPS ${ARG_NAME} ${ARG_TEST_DEPS} LABELS ${ARG_TEST_LABELS})
  endif()
endfunction()

# juyue_test(NAME <name> SOURCES <files>... [DEPS <targets>...] [LABELS <label>]
#            [ENVIRONMENT <VAR=value>...] [ENVIRONMENT_MODIFICATION <VAR=op:value>...])
# A label lets CTest pick or skip a group (-L / -LE), such as the tests that
# run the browser engine. The environment is added to what every test gets
# (the time zone); an executable given one runs as one test.
function(juyue_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;LABELS;ENVIRONMENT;ENVIRONMENT_MODIFICATION" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  _juyue_test_common(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} pf_test_main)
  add_dependencies(${ARG_NAME} juyue_bundle)
  if(JUYUE_TESTS_BY_EXECUTABLE OR ARG_ENVIRONMENT OR ARG_ENVIRONMENT_MODIFICATION)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "TZ=Asia/Shanghai;${ARG_ENVIRONMENT}"
                         ENVIRONMENT_MODIFICATION "${ARG_ENVIRONMENT_MODIFICATION}" LABELS "${ARG_LABELS}"
                         TIMEOUT 1500)
    return()
  endif()
  # A test that hangs fails after five minutes instead of holding CI for
  # CTest's default of 25. The discovery hands each property's value on as
  # words of its own, and drops empty ones: every value here must be one
  # word, or the next would be read as a property's name and the test's
  # properties lost.
  set(properties ENVIRONMENT TZ=Asia/Shanghai TIMEOUT 300)
  list(LENGTH ARG_LABELS labels)
  if(labels GREATER 1)
    message(FATAL_ERROR "${ARG_NAME}: one label at most")
  elseif(labels EQUAL 1)
    list(APPEND properties LABELS ${ARG_LABELS})
  endif()
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# juyue_bench(NAME <name> SOURCES <files>... [DEPS <targets>...])
function(juyue_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  _juyue_common(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# juyue_fuzz(NAME <name> SOURCES <files>... [DEPS <targets>...])
function(juyue_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  _juyue_common(${ARG_NAME})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
endfunction()

# juyue_position_independent(<targets>...): code for a shared module.
function(juyue_position_independent)
  set_target_properties(${ARGN} PROPERTIES POSITION_INDEPENDENT_CODE ON PRECOMPILE_HEADERS_REUSE_FROM juyue_pic_pch)
endfunction()
