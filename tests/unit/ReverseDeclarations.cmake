# SPDX-License-Identifier: GPL-3.0-or-later
# Copies a scene's header with every run of consecutive member declarations (controls, timers,
# the walker, walk cycles and countdowns, each with the comment lines above it) in reverse
# order. Usage: cmake -DIN=scenes/But.h -DOUT=copy/scenes/But.h -P ReverseDeclarations.cmake
file(READ ${IN} text)
# Keep semicolons and brackets out of CMake's list handling: one list item a line.
string(REPLACE ";" "@SEMICOLON@" text "${text}")
string(REPLACE "[" "@OPEN@" text "${text}")
string(REPLACE "]" "@CLOSE@" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(declaration "^    (rt::)?(Sprite|Label|Button|ChoiceList|TextBox|PictureBox|Line|Shape|Timer|WalkCycle|Walker|Countdown) [A-Za-z0-9_]+{")
set(out "")
set(run "")        # the declarations of the current run, each with its comments, last first
set(comments "")   # comment lines waiting for the line they belong to
foreach(line IN LISTS lines)
  if(line MATCHES "^    //")
    string(APPEND comments "${line}\n")
  elseif(line MATCHES "${declaration}")
    set(run "${comments}${line}\n${run}")
    set(comments "")
  else()
    string(APPEND out "${run}${comments}${line}\n")
    set(run "")
    set(comments "")
  endif()
endforeach()
string(APPEND out "${run}${comments}")
string(REPLACE "@SEMICOLON@" ";" out "${out}")
string(REPLACE "@OPEN@" "[" out "${out}")
string(REPLACE "@CLOSE@" "]" out "${out}")
# The file's last line break came back as an empty last line: drop the extra one.
string(REGEX REPLACE "\n\n$" "\n" out "${out}")
file(WRITE ${OUT} "${out}")
