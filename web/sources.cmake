# The Lab's own files: its binding (compiled with the workbench to
# WebAssembly) and its page. Its build takes them from here, and so does
# the search for messages in every build.
set(DRAVENLOX_LAB_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lab_settings.cpp)
set(DRAVENLOX_LAB_PAGE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lab.html ${CMAKE_CURRENT_LIST_DIR}/lab.js)
