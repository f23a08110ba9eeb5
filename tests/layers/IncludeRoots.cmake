# SPDX-License-Identifier: GPL-3.0-or-later
# The include roots the build gives each layer, tried with the compiler: a source of a layer that
# names a header of its own layer or of one below finds it; one that names a backend's header, the
# story or Qt where its layer may not finds no such file, although the header is in the tree.
#   cmake -DCOMPILER=... -DSOURCE=... -DWORK=... -D<layer>=DIR|DIR... -P IncludeRoots.cmake
# where each <layer> (core qt headless sdl modules scenes story) lists its library's include folders.

# layer header found|hidden
set(cases
  "core runtime/Runtime.h found"
  "core lang/Lingue.h hidden"
  "core runtime/qt/QtBackend.h hidden"
  "core runtime/headless/HeadlessBackend.h hidden"
  "core runtime/sdl/SdlAudio.h hidden"
  "qt runtime/qt/QtBackend.h found"
  "qt runtime/sdl/SdlAudio.h hidden"
  "qt runtime/headless/HeadlessBackend.h hidden"
  "qt lang/Lingue.h hidden"
  "headless runtime/headless/HeadlessBackend.h found"
  "headless runtime/sdl/SdlAudio.h hidden"
  "headless scenes/Maison.h hidden"
  "sdl runtime/sdl/SdlAudio.h found"
  "sdl runtime/qt/QtBackend.h hidden"
  "sdl lang/Lingue.h hidden"
  "sdl <QWidget> hidden"
  "modules lang/Lingue.h found"
  "modules shell/PlayScene.h found"
  "modules sound/Suoni.h found"
  "modules scenes/Maison.h hidden"
  "modules story/GameStory.h hidden"
  "modules runtime/headless/HeadlessBackend.h hidden"
  "scenes scenes/Maison.h found"
  "scenes lang/Transitions.h found"
  "scenes runtime/qt/QtBackend.h hidden"
  "scenes runtime/headless/HeadlessBackend.h hidden"
  "scenes runtime/sdl/SdlAudio.h hidden"
  "scenes story/GameStory.h hidden"
  "scenes story/GameScenes.h hidden"
  "scenes <QWidget> hidden"
  "story story/GameStory.h found"
  "story scenes/Stadio.h found"
  "story runtime/qt/QtBackend.h hidden"
  "story runtime/sdl/SdlAudio.h hidden"
  "story <QWidget> hidden"
)

file(MAKE_DIRECTORY ${WORK})
set(failures 0)
foreach(entry IN LISTS cases)
  string(REPLACE " " ";" fields "${entry}")
  list(GET fields 0 layer)
  list(GET fields 1 header)
  list(GET fields 2 expect)
  if(NOT DEFINED ${layer})
    message(FATAL_ERROR "no include folders given for the ${layer} layer")
  endif()
  string(REPLACE "|" ";" folders "${${layer}}")
  list(TRANSFORM folders PREPEND "-I")
  if(header MATCHES "^<")
    set(line "#include ${header}")
    string(REGEX REPLACE "[<>]" "" name "${header}")
  else()
    set(line "#include \"${header}\"")
    set(name "${header}")
    # A hidden header must be there to be hidden: otherwise the case proves nothing.
    if(NOT EXISTS ${SOURCE}/${header})
      message(SEND_ERROR "${header} is not in the source tree")
      math(EXPR failures "${failures} + 1")
      continue()
    endif()
  endif()
  string(MAKE_C_IDENTIFIER "${layer}_${header}" probe)
  file(WRITE ${WORK}/${probe}.cpp "// A source of the ${layer} layer.\n${line}\n")
  execute_process(COMMAND ${COMPILER} -std=c++20 -fPIC -E -o /dev/null ${folders} ${WORK}/${probe}.cpp
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "${name}: No such file or directory" missing)
  if(expect STREQUAL "found" AND NOT code EQUAL 0)
    message(SEND_ERROR "the ${layer} layer does not find ${header}:\n${out}")
    math(EXPR failures "${failures} + 1")
  elseif(expect STREQUAL "hidden" AND (code EQUAL 0 OR missing EQUAL -1))
    message(SEND_ERROR "the ${layer} layer should not find ${header} (status ${code}):\n${out}")
    math(EXPR failures "${failures} + 1")
  else()
    message(STATUS "${layer}: ${header} ${expect}")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include roots are wrong")
endif()
