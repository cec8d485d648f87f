# Warnings, sanitizers and helpers shared by every target.

add_library(parents_options INTERFACE)
target_compile_options(parents_options INTERFACE -Wall -Wextra)
target_compile_definitions(parents_options INTERFACE QT_NO_KEYWORDS)

if(PARENTS_SANITIZE)
  target_compile_options(parents_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                   -fno-sanitize-recover=undefined)
  target_link_options(parents_options INTERFACE -fsanitize=address,undefined)
endif()

# Everything is instrumented for libFuzzer's coverage; only the fuzz targets link libFuzzer itself.
if(PARENTS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "-DPARENTS_FUZZ=ON needs clang (CC=clang CXX=clang++); scripts/fuzz sets that up")
  endif()
  target_compile_options(parents_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
                                                   -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(parents_options INTERFACE -fsanitize=address,undefined)
endif()

# LLVM's linker, 15 or later, where there is one: it links a test binary in a fraction of the
# default linker's time (sixty of them link the same static libraries), and the app's link uses it
# to place its code (src/app). The sanitizers' builds keep the default linker.
set(PARENTS_LLD_VERSION "")
if(NOT PARENTS_FUZZ AND NOT PARENTS_SANITIZE)
  find_program(PARENTS_LLD ld.lld
    PATHS /usr/lib/llvm-19/bin /usr/lib/llvm-18/bin /usr/lib/llvm-17/bin /usr/lib/llvm-16/bin
          /usr/lib/llvm-15/bin
    NO_DEFAULT_PATH)
  if(PARENTS_LLD)
    execute_process(COMMAND ${PARENTS_LLD} --version OUTPUT_VARIABLE lld_version)
    if(lld_version MATCHES "LLD ([0-9]+)" AND CMAKE_MATCH_1 GREATER_EQUAL 15)
      set(PARENTS_LLD_VERSION ${CMAKE_MATCH_1})
      get_filename_component(lld_dir ${PARENTS_LLD} DIRECTORY)
      target_link_options(parents_options INTERFACE -fuse-ld=lld -B${lld_dir}/)
    endif()
  endif()
  if(NOT PARENTS_LLD_VERSION)
    message(STATUS "No LLVM linker 15 or later: links take the default linker")
  endif()
endif()

# Test code compiled in batches of a few files (a test file spends most of its compile time
# reading the same Qt and GoogleTest headers), with little optimisation and line tables only: the
# code under test keeps its own options. Names at file scope in test files must differ between
# files of one binary (an anonymous namespace does not keep them apart in a batch).
option(PARENTS_UNITY_TESTS "Compile each test binary's files in batches" ON)
function(parents_test_code target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  if(PARENTS_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 6)
    # In a batch every file but the first is an included one, for which GCC takes a fixture in
    # an anonymous namespace as a header's type; each file is its own unit in intent.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# What a test's environment adds under the sanitizers: leaks inside third-party libraries,
# named one by one in tests/lsan-suppressions.txt.
set(PARENTS_SANITIZER_ENVIRONMENT "")
if(PARENTS_SANITIZE OR PARENTS_FUZZ)
  set(PARENTS_SANITIZER_ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan-suppressions.txt")
endif()

# parents_library(NAME SOURCES... [DEPS ...] [PCH])
# One static library per module, warnings on.
function(parents_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  # A section per function, so that the app's link can place the code it runs at start-up and at
  # rest together (src/app/code-order.txt).
  target_compile_options(${name} PRIVATE -ffunction-sections)
  target_link_libraries(${name} PUBLIC parents_options ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# parents_test(NAME SOURCES... DEPS ... [LABELS ...] [SHARDS N]): a GoogleTest binary registered
# with ctest. A slow binary given SHARDS runs as N ctest tests (NAME_1 ... NAME_N), each a share of
# its cases through GoogleTest's sharding, so that ctest spreads them over the cores.
function(parents_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE parents_options ${ARG_DEPS} GTest::gtest GTest::gmock)
  parents_test_code(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(environment "QT_QPA_PLATFORM=offscreen;PARENTS_RESOURCES=${PARENTS_RESOURCES_DIR}")
  if(PARENTS_SANITIZER_ENVIRONMENT)
    list(APPEND environment "${PARENTS_SANITIZER_ENVIRONMENT}")
  endif()
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    set(tests ${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
  else()
    set(tests "")
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_test(NAME ${name}_${number} COMMAND ${name})
      set_tests_properties(${name}_${number} PROPERTIES ENVIRONMENT
        "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND tests ${name}_${number})
    endforeach()
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT 600)
  if(ARG_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}")
    # The scenarios take minutes where unit tests take seconds: on a fresh clone, with no timings
    # of an earlier run, ctest starts them first so that none of them is left running alone.
    if("e2e" IN_LIST ARG_LABELS)
      set_tests_properties(${tests} PROPERTIES COST 100)
    endif()
  endif()
endfunction()

# parents_module(NAME SOURCES... [DEPS ...]): a part of the app opened on first use
# (core::LoadableModule), built as lib/parents/libparents-NAME.so of the build folder, where the
# app, the tests and the benchmarks look for it, and installed the same way beside the app. It
# links none of our static libraries (their state would exist twice in the process): only
# headers of ours and the libraries it is there to keep out of the start-up image.
function(parents_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  set(target parents_module_${name})
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE parents_options ${ARG_DEPS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES
    PREFIX "lib"
    OUTPUT_NAME parents-${name}
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib/parents
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  # A call into one of our static libraries fails the link instead of the load (the sanitizer
  # runtimes leave their own symbols to the program).
  if(NOT PARENTS_SANITIZE AND NOT PARENTS_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  install(TARGETS ${target} LIBRARY DESTINATION lib/parents)
endfunction()
