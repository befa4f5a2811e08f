# The libraries that pkg-config describes on Linux, for the Windows build: Debian has no MinGW
# builds of them, so scripts/windows builds them from Debian's sources into one prefix, and the
# same PkgConfig:: targets are made here by hand.
function(korvane_windows_library name header)
  cmake_parse_arguments(ARG "" "" "NAMES;SUFFIXES;LINK" ${ARGN})
  find_path(KORVANE_${name}_INCLUDE_DIR ${header} PATH_SUFFIXES ${ARG_SUFFIXES} REQUIRED)
  find_library(KORVANE_${name}_LIBRARY NAMES ${ARG_NAMES} PATH_SUFFIXES ${ARG_SUFFIXES} REQUIRED)
  add_library(PkgConfig::${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KORVANE_${name}_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${KORVANE_${name}_LIBRARY};${ARG_LINK}")
endfunction()

korvane_windows_library(MARIADB mysql.h NAMES mariadb libmariadb SUFFIXES mariadb LINK ws2_32)
korvane_windows_library(CURL curl/curl.h NAMES curl libcurl curl-d)
korvane_windows_library(MINIZIP unzip.h NAMES minizip SUFFIXES minizip LINK z)
korvane_windows_library(LIBDEFLATE libdeflate.h NAMES deflate)

# Unicode entry points of the Windows API throughout (paths with Chinese names), and no
# min/max macros over std::min.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601)
