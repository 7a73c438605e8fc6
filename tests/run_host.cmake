# Runs dravenlox-host (or another of our tools, such as make_catalogs) and
# compares what it prints with what it must print.
#   HOST        the tool, with EMULATOR (a list, may be empty) in front of it
#   ARGS        its arguments, separated by '|'
#   EXPECT_RC   the exit status it must end with
#   GOLDEN      a file its standard output must equal (line ends aside), with
#               @VERSION@ standing for VERSION
#   STDOUT      a regular expression its standard output must match
#   STDERR      a regular expression its standard error must match
#   LANG        the value of DRAVENLOX_LANG it runs with (none when empty)
#   FOLDER      a folder whose path in the output stands as @FOLDER@ in GOLDEN
# It runs in a plain UTF-8 locale, so that its language is English unless
# LANG or the emulator says otherwise.
cmake_minimum_required(VERSION 3.25)
set(ENV{LC_ALL} C.UTF-8)
unset(ENV{LC_MESSAGES})
unset(ENV{LANG})
if(LANG)
  set(ENV{DRAVENLOX_LANG} "${LANG}")
else()
  unset(ENV{DRAVENLOX_LANG})
endif()
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${HOST} ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
if(FOLDER)
  # As the tool prints it on Windows too: under Wine's drive Z:, backslashed,
  # and in JSON with each backslash doubled.
  string(REPLACE "/" "\\" windows_folder "Z:${FOLDER}")
  string(REPLACE "\\" "\\\\" json_folder "${windows_folder}")
  foreach(form "${json_folder}" "${FOLDER}" "${windows_folder}")
    string(REPLACE "${form}" "@FOLDER@" out "${out}")
  endforeach()
  string(REPLACE "@FOLDER@\\\\" "@FOLDER@/" out "${out}")
  string(REPLACE "@FOLDER@\\" "@FOLDER@/" out "${out}")
endif()
if(NOT rc STREQUAL EXPECT_RC)
  message(FATAL_ERROR "exit status ${rc}, expected ${EXPECT_RC}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(GOLDEN)
  file(READ "${GOLDEN}" expected)
  string(REPLACE "@VERSION@" "${VERSION}" expected "${expected}")
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "output differs from ${GOLDEN}\n--- got:\n${out}\n--- expected:\n${expected}")
  endif()
endif()
if(STDOUT AND NOT out MATCHES "${STDOUT}")
  message(FATAL_ERROR "stdout does not match '${STDOUT}':\n${out}")
endif()
if(STDERR AND NOT err MATCHES "${STDERR}")
  message(FATAL_ERROR "stderr does not match '${STDERR}':\n${err}")
endif()
message(STATUS "ok: ${out}")
