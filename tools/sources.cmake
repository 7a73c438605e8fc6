# The tool's own files: loading a module, and the command line. Its build
# takes them from here, and so does the search for messages in every build.
set(DRAVENLOX_HOST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/dravenlox-host/main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dravenlox-host/console.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dravenlox-host/interrupt.cpp)
