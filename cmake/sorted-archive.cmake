# Run by CPack after it made each archive. CPack takes the staged files in
# the order the file system lists them, which differs from one kind of file
# system to another (ext4 and tmpfs, say): the same release would then pack
# into different bytes. Pack the same staged files again, in name order.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
    "${CPACK_TEMPORARY_DIRECTORY}/*")
  list(SORT entries)
  list(JOIN entries "\n" listing)
  set(list_file "${CPACK_TOPLEVEL_DIRECTORY}/archive-entries.txt")
  file(WRITE "${list_file}" "${listing}\n")
  if(package MATCHES "[.]zip$")
    set(create cf)
    set(format --format=zip)
  else()
    set(create czf)
    set(format --format=paxr)
  endif()
  file(REMOVE "${package}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar ${create} "${package}" ${format}
    "--files-from=${list_file}"
    WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
