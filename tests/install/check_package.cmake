# Builds the Debian package into a scratch folder and checks it as Debian would: lintian
# without errors, the AppStream metainfo valid, the manual page without warnings, and bash
# completing the subcommands. Each check runs when its tool is installed.
#   cmake -DBUILD=<build dir> -DSOURCE=<source dir> -DSCRATCH=<scratch dir> -P check_package.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
execute_process(COMMAND cpack -G DEB -B "${SCRATCH}" WORKING_DIRECTORY "${BUILD}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
file(GLOB debs "${SCRATCH}/*.deb")
if(NOT result EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack failed: ${result} ${output}")
endif()

find_program(LINTIAN lintian)
if(LINTIAN)
  execute_process(COMMAND "${LINTIAN}" --fail-on error --display-info --tag-display-limit 0 ${debs} RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR output MATCHES "(^|\n)E: ")
    message(FATAL_ERROR "lintian: ${result}\n${output}")
  endif()
  # Built with Debian's hardening flags, and stripped as Debian strips.
  if(output MATCHES "hardening-no-|binary-has-unneeded-section")
    message(FATAL_ERROR "lintian: the program is not built as Debian builds it\n${output}")
  endif()
else()
  message(STATUS "lintian is not installed: the package was not checked by it")
endif()

find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${SOURCE}/data/org.example.quarvel.metainfo.xml"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate: ${result}\n${output}")
  endif()
endif()

find_program(MAN man)
if(MAN)
  execute_process(COMMAND "${MAN}" --warnings -E UTF-8 -l -Tutf8 -Z "${BUILD}/quarvel.1.gz"
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE warnings)
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "the manual page: ${result}\n${warnings}")
  endif()
  # With examples, the exit statuses and the way to the guide.
  execute_process(COMMAND "${MAN}" -E UTF-8 -l "${BUILD}/quarvel.1.gz" OUTPUT_VARIABLE page ERROR_QUIET)
  if(NOT page MATCHES "EXAMPLES" OR NOT page MATCHES "EXIT STATUS" OR NOT page MATCHES "guide.md")
    message(FATAL_ERROR "the manual page lacks its examples, exit statuses or the guide")
  endif()
endif()

execute_process(COMMAND bash -c "source '${SOURCE}/data/quarvel.bash-completion'
  COMP_WORDS=(quarvel m); COMP_CWORD=1; _quarvel; echo \"\${COMPREPLY[*]}\"
  COMP_WORDS=(quarvel mod apply --); COMP_CWORD=3; _quarvel; echo \"\${COMPREPLY[*]}\""
                OUTPUT_VARIABLE completed RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT completed STREQUAL "mod\n--psx --snes --last-wins --fields-only\n")
  message(FATAL_ERROR "bash completion: ${result} [${completed}]")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
