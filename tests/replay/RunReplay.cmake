# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one replay script and compares its trace and exit status with what is expected.
if(EXPECT_UNREADABLE)
  execute_process(COMMAND ${REPLAY} ${SCRIPT} WORKING_DIRECTORY ${WORKDIR}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "\n" newlines "${err}")
  list(LENGTH newlines lines)
  if(NOT status EQUAL 2 OR NOT lines EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "unreadable script: status ${status}, stderr '${err}', stdout '${out}'")
  endif()
  return()
endif()

get_filename_component(base ${SCRIPT} NAME_WE)
get_filename_component(dir ${SCRIPT} DIRECTORY)
file(READ ${dir}/${base}.expected expected)
file(STRINGS ${SCRIPT} exit_line REGEX "^# exit [0-9]+$")
set(expected_status 0)
if(exit_line)
  string(REGEX REPLACE "^# exit " "" expected_status "${exit_line}")
endif()

execute_process(COMMAND ${REPLAY} ${SCRIPT} WORKING_DIRECTORY ${WORKDIR}
                RESULT_VARIABLE status OUTPUT_VARIABLE actual ERROR_VARIABLE err)
if(NOT actual STREQUAL expected)
  file(WRITE ${WORKDIR}/${base}.actual "${actual}")
  message(FATAL_ERROR "trace differs from ${base}.expected; got (also in ${WORKDIR}/${base}.actual):\n${actual}\n${err}")
endif()
if(NOT status EQUAL expected_status)
  message(FATAL_ERROR "exit status ${status}, expected ${expected_status}\n${err}")
endif()
