# The window on Windows: its resources (the icon made from packaging/linux/icon.svg, the manifest, the version) and
# the texts scripts/build-windows puts beside it in the players' zip.
#
# The icon needs rsvg-convert and Ruby (librsvg2-bin and ruby on Debian); a build without them, as on Windows itself,
# makes the window without one.

set(_korvanth_windows ${PROJECT_SOURCE_DIR}/packaging/windows)
set(_korvanth_generated ${PROJECT_BINARY_DIR}/generated/windows)
file(MAKE_DIRECTORY ${_korvanth_generated})

# Windows wants four numbers: 3.3 is 3,3,0,0.
set(_korvanth_numbers)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND _korvanth_numbers 0)
  else()
    list(APPEND _korvanth_numbers ${PROJECT_VERSION_${part}})
  endif()
endforeach()
list(JOIN _korvanth_numbers "," KORVANTH_VERSION_COMMAS)
list(JOIN _korvanth_numbers "." KORVANTH_VERSION_DOTS)

find_program(KORVANTH_RSVG_CONVERT rsvg-convert)
find_program(KORVANTH_RUBY ruby)
set(KORVANTH_ICON_RESOURCE "")
set(_korvanth_icon "")
if(KORVANTH_RSVG_CONVERT AND KORVANTH_RUBY)
  # The sizes Explorer and the taskbar ask for at 100 % to 200 %, and the large one.
  set(_korvanth_icon_commands)
  set(_korvanth_icon_pngs)
  foreach(size 16 20 24 32 40 48 64 256)
    list(APPEND _korvanth_icon_commands
         COMMAND ${KORVANTH_RSVG_CONVERT} -w ${size} -h ${size} -o ${_korvanth_generated}/icon-${size}.png
                 ${PROJECT_SOURCE_DIR}/packaging/linux/icon.svg)
    list(APPEND _korvanth_icon_pngs ${_korvanth_generated}/icon-${size}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${_korvanth_generated}/korvanth.ico
    ${_korvanth_icon_commands}
    COMMAND ${KORVANTH_RUBY} ${_korvanth_windows}/make_ico.rb ${_korvanth_generated}/korvanth.ico ${_korvanth_icon_pngs}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/linux/icon.svg ${_korvanth_windows}/make_ico.rb
    COMMENT "Making the window's icon"
    VERBATIM)
  set(KORVANTH_ICON_RESOURCE "IDI_ICON1 ICON \"${_korvanth_generated}/korvanth.ico\"")
  set(_korvanth_icon ${_korvanth_generated}/korvanth.ico)
else()
  message(STATUS "No rsvg-convert or Ruby: the window is built without its icon")
endif()

set(KORVANTH_MANIFEST ${_korvanth_generated}/korvanth.exe.manifest)
configure_file(${_korvanth_windows}/korvanth.exe.manifest.in ${KORVANTH_MANIFEST} @ONLY)
configure_file(${_korvanth_windows}/korvanth.rc.in ${_korvanth_generated}/korvanth.rc @ONLY)
if(MINGW)
  # windres on its own: the compile options of the C++ sources are not its own.
  add_custom_command(
    OUTPUT ${_korvanth_generated}/korvanth.res.o
    COMMAND ${CMAKE_RC_COMPILER} -O coff ${_korvanth_generated}/korvanth.rc ${_korvanth_generated}/korvanth.res.o
    DEPENDS ${_korvanth_generated}/korvanth.rc ${KORVANTH_MANIFEST} ${_korvanth_icon}
    COMMENT "Compiling the window's resources"
    VERBATIM)
  target_sources(korvanth PRIVATE ${_korvanth_generated}/korvanth.res.o)
else()
  enable_language(RC)
  target_sources(korvanth PRIVATE ${_korvanth_generated}/korvanth.rc)
  set_source_files_properties(${_korvanth_generated}/korvanth.rc PROPERTIES OBJECT_DEPENDS
                              "${KORVANTH_MANIFEST};${_korvanth_icon}")
endif()

# For the zip: the players' note with this version, and the name and date the zip takes from this build.
configure_file(${_korvanth_windows}/说明.txt ${_korvanth_generated}/说明.txt @ONLY)
file(WRITE ${_korvanth_generated}/release.txt "${PROJECT_VERSION}\n${KORVANTH_RELEASE_DATE}\n")

unset(_korvanth_windows)
unset(_korvanth_generated)
unset(_korvanth_numbers)
unset(_korvanth_icon_commands)
unset(_korvanth_icon_pngs)
unset(_korvanth_icon)
