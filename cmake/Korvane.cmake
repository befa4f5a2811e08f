# korvane_module(NAME DEPENDS dep...): a static library from every source file of the
# calling folder. New files are picked up without editing any CMakeLists.
# A source whose header declares a Q_OBJECT class ends with #include "moc_<name>.cpp": its
# meta-object code then lives in its own object file instead of one file for the whole library,
# so a program that links a few of a library's classes (korvane-cli) does not pull in the rest
# and the libraries they use (Qt Widgets, QScintilla).
# A seam's halves are name_posix.cpp (Linux) and name_win.cpp (Windows); each build takes its own.
function(korvane_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  # A seam's two halves: name_posix.cpp builds on Linux, name_win.cpp on Windows.
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_win\\.cpp$")
  endif()
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()
