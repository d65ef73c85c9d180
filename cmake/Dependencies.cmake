# Every outside library comes from a Debian package (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED)
# Bullet's own CMake config is broken on Debian; its pkg-config file is not.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)

# Small libraries that come with a static archive are linked in. Each shared
# library loaded with the game lengthens its start, and the GL driver, loaded
# when the window opens, looks its symbols up through every one of them.
# Without the archive the shared library stays.
function(curbside_link_static target)
  cmake_parse_arguments(S "" "" "ARCHIVES;DEPS" ${ARGN})
  set(paths)
  foreach(archive ${S_ARCHIVES})
    find_library(CURBSIDE_STATIC_${archive} NAMES lib${archive}.a)
    if(NOT CURBSIDE_STATIC_${archive})
      return()
    endif()
    list(APPEND paths ${CURBSIDE_STATIC_${archive}})
  endforeach()
  set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${paths} ${S_DEPS})
endfunction()
curbside_link_static(PkgConfig::SQLITE3 ARCHIVES sqlite3 DEPS m ${CMAKE_DL_LIBS} Threads::Threads)
curbside_link_static(PkgConfig::LIBCRYPTO ARCHIVES crypto DEPS ${CMAKE_DL_LIBS} Threads::Threads)
curbside_link_static(PkgConfig::UUID ARCHIVES uuid)
curbside_link_static(PkgConfig::IMGUI ARCHIVES imgui stb DEPS m)
