# Shared compile settings for every target of ours.
add_library(tv_options INTERFACE)
# -Wshadow: a local or parameter that hides a field or an outer name is a bug waiting.
target_compile_options(tv_options INTERFACE -Wall -Wextra -Wshadow -Werror)
# GCC 12 at -O2/-O3 warns about overlapping memcpy inside std::string's own operator+
# (GCC bug 105329): a false positive in the standard library, not in our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(tv_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
target_compile_definitions(tv_options INTERFACE
  TV_DEVELOPMENT=$<BOOL:${TV_DEVELOPMENT}>
  TV_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  # A default-made vector or matrix is zero (or identity), never garbage.
  GLM_FORCE_CTOR_INIT)
if(TV_SANITIZE)
  target_compile_options(tv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tv_options INTERFACE -fsanitize=address,undefined)
  add_library(tv_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/SanitizerDefaults.cpp)
endif()

# tv_program(<target>): what every executable of ours links beside its own code.
function(tv_program target)
  if(TARGET tv_sanitizer_defaults)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:tv_sanitizer_defaults>)
  endif()
endfunction()

if(TV_FUZZ)
  # Coverage for libFuzzer in every library; only the fuzz targets link its main. Clang 14
  # cannot emit the function-type check in coroutines ("cannot represent a difference
  # across sections"), so that one check is left out.
  target_compile_options(tv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize=function -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(tv_options INTERFACE -fsanitize=address,undefined)
endif()

# tv_module(<target> <dir> [DEPS ...]): a static library of every .cpp below <dir>.
# Each engine folder is its own target so a half-written folder never breaks the others.
function(tv_module target dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC tv_options ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE tv_options ${M_DEPS})
  endif()
endfunction()

# tv_tests(<target> <dir> [DEPS ...]): one GoogleTest executable of every .cpp below <dir>.
function(tv_tests target dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  tv_program(${target})
  target_link_libraries(${target} PRIVATE tv_test_support ${M_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Plain parameter indices: pretty values would print structs byte by byte, pointers
  # included, and the test names would change from one run to the next.
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "TV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
