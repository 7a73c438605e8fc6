# What a release holds, and how CPack packs it: one archive a platform, with
# the module, the stand-in, the Lab, a starter settings file, the examples
# and the author's guide, in a folder named after the package.
install(TARGETS Dravenlox LIBRARY DESTINATION . RUNTIME DESTINATION .)
install(TARGETS dravenlox-host RUNTIME DESTINATION .)

# The text files, laid out for the platform. On Windows every one opens in
# Notepad on any version: CRLF line ends, and a UTF-8 byte order mark on a
# .txt that holds text beyond ASCII. Settings files stay plain ASCII with no
# mark, which is what Windows reads as meant; sessions too.
set(release_text ${CMAKE_BINARY_DIR}/release-text)
file(REMOVE_RECURSE ${release_text})
function(dravenlox_release_text source destination)
  file(READ ${source} text)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  string(REPLACE "@VERSION@" "${PROJECT_VERSION}" text "${text}")
  file(READ ${source} bytes HEX)
  string(REGEX REPLACE "(..)" " \\1" bytes "${bytes}")
  string(REGEX MATCH " [89a-f]" beyond_ascii "${bytes}")
  if(beyond_ascii AND NOT destination MATCHES "[.]txt$")
    message(FATAL_ERROR "${source} holds text beyond ASCII; settings files and sessions must not")
  endif()
  if(WIN32)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    if(beyond_ascii)
      string(ASCII 239 187 191 mark)
      string(PREPEND text "${mark}")
    endif()
  endif()
  file(WRITE ${release_text}/${destination} "${text}")
endfunction()

dravenlox_release_text(${PROJECT_SOURCE_DIR}/release/README.txt README.txt)
dravenlox_release_text(${PROJECT_SOURCE_DIR}/release/README.ja.txt README.ja.txt)
# The authors' changelog, not the developers' CHANGELOG.md: what changed in
# what they use, in their words.
dravenlox_release_text(${PROJECT_SOURCE_DIR}/release/CHANGELOG.txt CHANGELOG.txt)
dravenlox_release_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
dravenlox_release_text(${PROJECT_SOURCE_DIR}/release/Dravenlox.ini Dravenlox.ini)
file(GLOB example_files RELATIVE ${PROJECT_SOURCE_DIR}/examples CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/examples/*)
foreach(example IN LISTS example_files)
  dravenlox_release_text(${PROJECT_SOURCE_DIR}/examples/${example} examples/${example})
endforeach()
install(FILES ${release_text}/README.txt ${release_text}/README.ja.txt ${release_text}/CHANGELOG.txt
  ${release_text}/LICENSE.txt
  ${release_text}/Dravenlox.ini DESTINATION .)
install(DIRECTORY ${release_text}/examples/ DESTINATION examples)

# The Lab, built by the web preset: one page the author opens from the
# unpacked folder.
set(DRAVENLOX_LAB_PAGE "" CACHE FILEPATH "The Lab page (build/web/dravenlox-lab.html) to ship")
if(DRAVENLOX_LAB_PAGE)
  if(NOT EXISTS ${DRAVENLOX_LAB_PAGE})
    message(FATAL_ERROR "${DRAVENLOX_LAB_PAGE} is missing: build the web preset first")
  endif()
  install(FILES ${DRAVENLOX_LAB_PAGE} DESTINATION . RENAME Dravenlox-Lab.html)
endif()

# Last of all: every staged file and folder takes the date of the commit
# (SOURCE_DATE_EPOCH), not the date of the build, so that the archives are
# the same bytes whenever and wherever they are made.
install(CODE [[
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
  if(NOT epoch MATCHES "^[0-9]+$")
    set(epoch 1767225600) # 2026-01-01
  endif()
  execute_process(COMMAND find "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" -exec
    touch -h -d "@${epoch}" {} + COMMAND_ERROR_IS_FATAL ANY)
]])

if(WIN32)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_NAME Dravenlox)
set(CPACK_PACKAGE_VENDOR "The Dravenlox authors")
set(CPACK_PACKAGE_FILE_NAME "Dravenlox-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES OFF) # a release build links stripped already
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/sorted-archive.cmake)
include(CPack)
