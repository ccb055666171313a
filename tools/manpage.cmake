# Writes the manual page quarvel(1) from the program's own --help and --version, so that
# the two never say different things, then compresses it as Debian wants.
#   cmake -DQUARVEL=<program> -DOUT=<quarvel.1.gz> -P manpage.cmake
execute_process(COMMAND "${QUARVEL}" --help OUTPUT_VARIABLE help RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "quarvel --help failed: ${result}")
endif()
execute_process(COMMAND "${QUARVEL}" --version OUTPUT_VARIABLE version)
string(FIND "${version}" "\n" end)
string(SUBSTRING "${version}" 0 ${end} release)
math(EXPR end "${end} + 1")
string(SUBSTRING "${version}" ${end} -1 copyright)
string(STRIP "${copyright}" copyright)

# roff: a backslash is \e, a minus in a word \-, a line may not begin with a dot.
function(roff text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# --help: the usage lines, a blank line, the description, a blank line, the subcommands.
# (Found by position: the text holds semicolons, which CMake's lists would split at.)
string(FIND "${help}" "\n\n" end)
string(SUBSTRING "${help}" 0 ${end} usage)
math(EXPR end "${end} + 2")
string(SUBSTRING "${help}" ${end} -1 rest)
string(FIND "${rest}" "\n\n" end)
string(SUBSTRING "${rest}" 0 ${end} description)
math(EXPR end "${end} + 2")
string(SUBSTRING "${rest}" ${end} -1 commands)
string(REGEX REPLACE "\n+$" "" commands "${commands}")
string(REGEX REPLACE "^Usage: " "" usage "${usage}")
string(REGEX REPLACE "\n +" "\n" usage "${usage}")
roff("${usage}" usage)
roff("${description}" description)
roff("${commands}" commands)
roff("${copyright}" copyright)
string(REPLACE "\n" " " description "${description}")

file(WRITE "${OUT}.tmp"
".TH QUARVEL 1 \"2026-12-13\" \"${release}\" \"User Commands\"
.SH NAME
quarvel \\- edit the data tables of a tactical role\\-playing game
.SH SYNOPSIS
.nf
${usage}
.fi
.SH DESCRIPTION
${description}
.SH COMMANDS
.nf
${commands}
.fi
.SH EXAMPLES
Open a copy of the game's executable in the editor:
.PP
.RS
.B quarvel MAIN.EXE
.RE
.PP
List every field two versions of a file differ in:
.PP
.RS
.B quarvel diff ORIGINAL.EXE MAIN.EXE
.RE
.PP
Keep the changes as a mod, and build a new file from a clean copy and the mod:
.PP
.RS
.nf
.B quarvel mod create ORIGINAL.EXE MAIN.EXE harder.toml \\-\\-title \\(dqHarder Tundra\\(dq
.B quarvel mod apply ORIGINAL.EXE harder.toml \\-o MODDED.EXE
.fi
.RE
.PP
Raise a level in one stage's neutral encounters, first without writing:
.PP
.RS
.nf
.B quarvel edit MAIN.EXE \\(dqNeutral Encounters\\(dq \\e
.B \\ \\ \\ \\ \\(dqLevel of Unit 1 += 2 where record contains \\e\\(dqTundra\\e\\(dq\\(dq \\-\\-dry\\-run
.fi
.RE
.SH EXIT STATUS
.TP
.B 0
The command did what it was asked; diff found no difference; check found the file clean.
.TP
.B 1
The command failed and wrote nothing, saying why; diff found differences; check found
something wrong.
.TP
.B 2
The command line was wrong; the message says why, and
.B quarvel \\-\\-help
shows how it is used.
.SH FILES
.TP
.I ~/.local/share/Quarvel/Quarvel/recovery/
Journals of unsaved edits, recovered after a crash.
.SH SEE ALSO
The user's guide, which the editor shows with Help > Quarvel Help (F1), in
.IR /usr/share/doc/quarvel/guide.md .
.SH COPYRIGHT
${copyright}
")
execute_process(COMMAND gzip -9nc "${OUT}.tmp" OUTPUT_FILE "${OUT}" RESULT_VARIABLE result)
file(REMOVE "${OUT}.tmp")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${result}")
endif()
