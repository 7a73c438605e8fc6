# check --json of every settings file of the corpus (CORPUS/*.ini) against
# its baseline (GOLDEN/NAME.json), the file's own path aside: what check and
# the reader make of each on this platform, held where Wine cannot show it.
#   HOST    dravenlox-host
#   CORPUS  the folder of the corpus
#   GOLDEN  the folder of the baselines
cmake_minimum_required(VERSION 3.25)
set(ENV{LC_ALL} C.UTF-8)
unset(ENV{DRAVENLOX_LANG})
file(GLOB files ${CORPUS}/*.ini)
list(SORT files)
set(failed "")
foreach(file IN LISTS files)
  get_filename_component(name ${file} NAME_WE)
  execute_process(COMMAND ${HOST} check --json ${file} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  string(JSON out REMOVE "${out}" file)
  file(READ ${GOLDEN}/${name}.json expected)
  string(JSON same EQUAL "${out}" "${expected}")
  if(NOT same)
    string(APPEND failed "${name}: exit ${rc}, got\n${out}\n")
  endif()
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no settings files in ${CORPUS}")
endif()
if(failed)
  message(FATAL_ERROR "check --json differs from its baseline:\n${failed}")
endif()
message(STATUS "${count} files as their baselines")
