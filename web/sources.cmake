# The Lab's own files: its binding (compiled with the workbench to
# WebAssembly), its page and the page's script, in modules that the build
# bundles. Its build takes them from here, and so does the search for
# messages in every build.
set(DRAVENLOX_LAB_CORE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lab.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lab_settings.cpp)
set(DRAVENLOX_LAB_SCRIPTS check-worker checker core-bytes driver files form key log main session settings-file
  settings-pane train words)
list(TRANSFORM DRAVENLOX_LAB_SCRIPTS PREPEND ${CMAKE_CURRENT_LIST_DIR}/lab/)
list(TRANSFORM DRAVENLOX_LAB_SCRIPTS APPEND .js)
set(DRAVENLOX_LAB_PAGE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/lab.html ${DRAVENLOX_LAB_SCRIPTS})
