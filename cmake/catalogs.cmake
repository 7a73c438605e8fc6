# The catalogues (i18n/*.po), made into tables by make_catalogs, a small
# program built here and run on the build machine whatever the target. The
# messages the code uses are found by GNU gettext's xgettext, which writes
# the template a translator starts a catalogue from; msgfmt checks each
# catalogue's format strings, and make_catalogs fails the build when a
# catalogue lacks a message, leaves one fuzzy, or keeps one no longer used.
# The messages are looked for in the build's own sources: the workbench's,
# the tool's and the Lab's. (The tools are found in the top CMakeLists.txt,
# before the tests, which use them too.)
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

# Every build looks in every file that speaks, built here or not (a file of
# another platform's, the tool's and the Lab's): a catalogue serves them all,
# and keeps no message that none uses. The module's own texts (its settings'
# labels, its reasons for a file it cannot read) are marked CatalogText("...").
include(${PROJECT_SOURCE_DIR}/web/sources.cmake)
file(GLOB message_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/workbench/*.cpp
  ${PROJECT_SOURCE_DIR}/workbench/*.h
  ${PROJECT_SOURCE_DIR}/loader/*.cpp ${PROJECT_SOURCE_DIR}/tools/dravenlox-host/*.cpp
  ${PROJECT_SOURCE_DIR}/settings/file_access.cpp ${PROJECT_SOURCE_DIR}/settings/setting_table.h)
list(APPEND message_sources ${DRAVENLOX_LAB_CORE_SOURCES} ${DRAVENLOX_LAB_PAGE_SOURCES})
list(SORT message_sources)

# Paths in the template as the project names them: "workbench/check.cpp:12".
set(cpp_sources ${message_sources})
list(FILTER cpp_sources INCLUDE REGEX "\\.(cpp|h)$")
set(js_sources ${message_sources})
list(FILTER js_sources INCLUDE REGEX "\\.js$")
set(page_sources ${message_sources})
list(FILTER page_sources INCLUDE REGEX "\\.html$")
foreach(list cpp_sources js_sources page_sources)
  list(TRANSFORM ${list} REPLACE "^${PROJECT_SOURCE_DIR}/" "")
endforeach()
set(i18n ${CMAKE_BINARY_DIR}/i18n)
set(pot ${i18n}/dravenlox.pot)
set(xgettext ${DRAVENLOX_XGETTEXT} --from-code=UTF-8 --package-name=Dravenlox
  --package-version=${PROJECT_VERSION} "--msgid-bugs-address=the Dravenlox developers" --no-wrap)
add_custom_command(OUTPUT ${pot}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${i18n}
  COMMAND ${xgettext} --language=C++ --keyword= --keyword=Msg:1 --keyword=MsgText:1
    --keyword=CatalogText:1
    -o ${i18n}/cpp.pot ${cpp_sources}
  COMMAND ${xgettext} --language=JavaScript --keyword= --keyword=t:1 -o ${i18n}/js.pot
    ${js_sources}
  COMMAND ${xgettext} --its=web/lab.its -o ${i18n}/page.pot ${page_sources}
  COMMAND ${DRAVENLOX_MSGCAT} --use-first --no-wrap -o ${pot} ${i18n}/cpp.pot ${i18n}/js.pot
    ${i18n}/page.pot
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS ${message_sources} ${PROJECT_SOURCE_DIR}/web/lab.its
  COMMENT "Finding the messages in the sources (xgettext)")

# msgfmt's own check of each catalogue: the {arguments} of every message
# marked python-brace-format, as a translator's tools check them.
set(catalogs_cpp ${i18n}/catalogs.cpp)
set(format_checks)
foreach(catalog IN LISTS catalogs)
  get_filename_component(code ${catalog} NAME_WE)
  list(APPEND format_checks COMMAND ${DRAVENLOX_MSGFMT} --check-format -o ${i18n}/${code}.mo
    ${catalog})
endforeach()
add_custom_command(OUTPUT ${catalogs_cpp} ${DRAVENLOX_CATALOGS_JS}
  ${format_checks}
  COMMAND ${make_catalogs} --cpp ${catalogs_cpp} --js ${DRAVENLOX_CATALOGS_JS}
    --template ${pot} --catalogs ${catalogs}
  DEPENDS ${make_catalogs} ${catalogs} ${pot}
  COMMENT "Making the message tables from the catalogues")
add_custom_target(dravenlox_catalogs DEPENDS ${catalogs_cpp} ${DRAVENLOX_CATALOGS_JS})
target_sources(dravenlox_workbench PRIVATE ${catalogs_cpp})
