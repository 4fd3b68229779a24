# The WebAssembly build (the web preset, driven by scripts/web.sh): the libraries come from the
# prefix scripts/web_libs.sh fills, found through the same pkg-config and CMake package names as
# on the desktop, so the subsystem CMakeLists stay as they are.
if(NOT ROTORCITY_WEB_PREFIX OR NOT EXISTS ${ROTORCITY_WEB_PREFIX}/lib/pkgconfig)
  message(FATAL_ERROR "The web build needs ROTORCITY_WEB_PREFIX (scripts/web.sh sets it)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${ROTORCITY_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
list(APPEND CMAKE_FIND_ROOT_PATH ${ROTORCITY_WEB_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${ROTORCITY_WEB_PREFIX})
# Exceptions are caught as on the desktop (a refused content file ends with its own line).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# <epoxy/gl.h> is OpenGL ES 3's own header on the web.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/cmake/web)
# clang 14 marks the experimental coroutine types (compat.h uses them) as deprecated.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# fmt as headers only, everywhere it is used (spdlog's own uses included).
add_compile_definitions(FMT_HEADER_ONLY)
