# Installs the build into a scratch prefix and checks what a desktop needs: the program,
# a valid desktop entry, its icon and the file types it opens.
#   cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/quarvel share/applications/quarvel.desktop share/mime/packages/quarvel.xml
             share/icons/hicolor/scalable/apps/quarvel.svg share/icons/hicolor/48x48/apps/quarvel.png
             share/icons/hicolor/256x256/apps/quarvel.png share/man/man1/quarvel.1.gz share/doc/quarvel/guide.md
             share/doc/quarvel/copyright share/doc/quarvel/changelog.gz share/metainfo/org.example.quarvel.metainfo.xml
             share/bash-completion/completions/quarvel)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
execute_process(COMMAND desktop-file-validate "${PREFIX}/share/applications/quarvel.desktop"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${result} ${output}")
endif()
file(READ "${PREFIX}/share/applications/quarvel.desktop" entry)
if(NOT entry MATCHES "MimeType=[^\n]*application/vnd.nintendo.snes.rom" OR NOT entry MATCHES "Icon=quarvel")
  message(FATAL_ERROR "the desktop entry lacks the SNES file type or the icon")
endif()
file(REMOVE_RECURSE "${PREFIX}")
