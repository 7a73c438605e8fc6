# What a release holds, and how CPack packs it: one archive a platform, with
# the module, the stand-in, a starter settings file, the examples and the
# documents, in a folder named after the package.
install(TARGETS Dravenlox LIBRARY DESTINATION . RUNTIME DESTINATION .)
install(TARGETS dravenlox-host RUNTIME DESTINATION .)
install(FILES release/Dravenlox.ini README.md LICENSE CHANGELOG.md DESTINATION .)
install(DIRECTORY examples/ DESTINATION examples)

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
