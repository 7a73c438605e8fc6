# The catalogues (i18n/*.po), made into tables by make_catalogs, a small
# program built here and run on the build machine whatever the target. It
# fails the build when a message the code uses has no text in a catalogue.
# The messages are looked for in the build's own sources: the workbench's,
# the tool's and the Lab's, whichever of them this build makes.
find_program(DRAVENLOX_BUILD_CXX NAMES c++ g++ clang++ PATHS /usr/bin NO_CMAKE_FIND_ROOT_PATH
  REQUIRED)
set(make_catalogs_source ${PROJECT_SOURCE_DIR}/tools/i18n/make_catalogs.cpp)
set(make_catalogs ${CMAKE_BINARY_DIR}/build-tools/make_catalogs)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${make_catalogs_source})
if(NOT EXISTS ${make_catalogs} OR ${make_catalogs_source} IS_NEWER_THAN ${make_catalogs})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/build-tools)
  execute_process(COMMAND ${DRAVENLOX_BUILD_CXX} -std=c++20 -O1 -o ${make_catalogs}
      ${make_catalogs_source}
    RESULT_VARIABLE built ERROR_VARIABLE why)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "make_catalogs could not be built:\n${why}")
  endif()
endif()
file(GLOB catalogs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/i18n/*.po)
list(SORT catalogs)

# Every build looks in the tool's and the Lab's files too, built or not: a
# catalogue serves both, and keeps no message that neither uses.
include(${PROJECT_SOURCE_DIR}/tools/sources.cmake)
include(${PROJECT_SOURCE_DIR}/web/sources.cmake)
get_target_property(workbench_sources dravenlox_workbench SOURCES)
list(TRANSFORM workbench_sources PREPEND ${PROJECT_SOURCE_DIR}/workbench/)
set(message_sources ${workbench_sources} ${DRAVENLOX_LOADER_SOURCES} ${DRAVENLOX_HOST_SOURCES}
  ${DRAVENLOX_LAB_CORE_SOURCES} ${DRAVENLOX_LAB_PAGE_SOURCES})

set(catalogs_cpp ${CMAKE_BINARY_DIR}/i18n/catalogs.cpp)
add_custom_command(OUTPUT ${catalogs_cpp} ${DRAVENLOX_CATALOGS_JS} ${CMAKE_BINARY_DIR}/i18n/dravenlox.pot
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/i18n
  COMMAND ${make_catalogs} --cpp ${catalogs_cpp} --js ${DRAVENLOX_CATALOGS_JS}
    --pot ${CMAKE_BINARY_DIR}/i18n/dravenlox.pot --catalogs ${catalogs} --sources ${message_sources}
  DEPENDS ${make_catalogs} ${catalogs} ${message_sources}
  COMMENT "Making the message tables from the catalogues")
add_custom_target(dravenlox_catalogs DEPENDS ${catalogs_cpp} ${DRAVENLOX_CATALOGS_JS})
target_sources(dravenlox_workbench PRIVATE ${catalogs_cpp})
