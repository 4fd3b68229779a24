# Precompiled headers: the standard and third-party headers nearly every unit includes (the C++
# library's containers and algorithms, GLM through core/math.h, and GoogleTest in the tests) are
# parsed once per build instead of once per unit. They hold no header of ours, so a target sees
# nothing through them that its include root (cmake/layers.cmake) does not already give it.
#
# Every target of ours reuses one of two headers, built once each: rc_pch for the game and its
# tools, rc_test_pch (the same plus GoogleTest) for the targets that link GoogleTest. GCC only:
# clang (the web and fuzz builds) refuses a header built under other command-line macros, which
# would mean one header per target. ROTORCITY_PCH=OFF builds without them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  option(ROTORCITY_PCH "Precompile the standard and third-party headers every unit uses" ON)
else()
  set(ROTORCITY_PCH OFF)
endif()

set(ROTORCITY_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <filesystem> <functional> <memory> <optional> <queue>
  <random> <string> <string_view> <type_traits> <typeindex> <unordered_map> <utility> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtx/quaternion.hpp>)

# ccache caches a unit that includes a precompiled header only with this sloppiness (set here
# for the build's own calls, in place of any set in ccache's configuration).
if(ROTORCITY_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# What the header is built with, and so what must hold wherever it is used: the engine's GLM
# settings (rc_engine's public definitions), and _REENTRANT, which SDL2's flags give some
# targets and glibc's headers look at (under g++, whose _GNU_SOURCE already asks for more, it
# changes nothing).
set(ROTORCITY_PCH_DEFINITIONS GLM_ENABLE_EXPERIMENTAL GLM_FORCE_XYZW_ONLY _REENTRANT)

# A header's own target: one empty unit that builds it.
function(rotorcity_pch_target name)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/precompiled.cpp)
  target_compile_definitions(${name} PRIVATE ${ROTORCITY_PCH_DEFINITIONS})
  target_link_libraries(${name} PRIVATE glm::glm ${ARGN})
  target_precompile_headers(${name} PRIVATE ${ROTORCITY_PCH_HEADERS})
  rotorcity_warnings(${name})
endfunction()

# Gives every target of ours defined under `dir` (and its subfolders) the header that fits it.
function(rotorcity_precompile_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^rc_(test_)?pch$" OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    # Our own code only: the header is built with our warnings (-Wpedantic changes what GCC
    # predefines, and a header built without it is refused).
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT "-Wpedantic" IN_LIST options)
      continue()
    endif()
    target_compile_definitions(${target} PRIVATE ${ROTORCITY_PCH_DEFINITIONS})
    # GCC 12 keeps quiet about its false positives on std::string's inlined copies (the family
    # rotorcity_warnings silences with -Wno-restrict) while they sit in a system header, but
    # reports them in units that take that header from a precompiled one. The build with
    # ROTORCITY_PCH=OFF keeps these three warnings.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if("GTest::gtest" IN_LIST libraries)
      target_precompile_headers(${target} REUSE_FROM rc_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM rc_pch)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    rotorcity_precompile_targets(${subdir})
  endforeach()
endfunction()

# Called at the end of the top-level CMakeLists.txt, once every target exists.
function(rotorcity_precompile_all)
  if(NOT ROTORCITY_PCH)
    return()
  endif()
  rotorcity_pch_target(rc_pch)
  if(ROTORCITY_TESTS)
    rotorcity_pch_target(rc_test_pch GTest::gtest)
    set_property(TARGET rc_test_pch APPEND PROPERTY PRECOMPILE_HEADERS <gtest/gtest.h>)
  endif()
  rotorcity_precompile_targets(${PROJECT_SOURCE_DIR})
endfunction()
