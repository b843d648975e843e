# Writes the manual page of strewmark-cli from its --help text, so the two
# never disagree. Run as a script:
#   cmake -DCLI=path/to/strewmark-cli -DVERSION=6 -DOUT=strewmark-cli.1 -P CliManPage.cmake
execute_process(COMMAND ${CLI} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} --help failed: ${status}")
endif()
# The first line is the name and the summary; the rest is shown as typed.
string(FIND "${help}" "\n" first_end)
string(SUBSTRING "${help}" ${first_end} -1 body)
string(STRIP "${body}" body)
# roff: a backslash is written \e, a minus \-, and a line may not start with
# a control character.
string(REPLACE "\\" "\\e" body "${body}")
string(REPLACE "-" "\\-" body "${body}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" body "${body}")
file(WRITE ${OUT} ".TH STREWMARK\\-CLI 1 \"\" \"strewmark\\-cli ${VERSION}\" \"User Commands\"
.SH NAME
strewmark\\-cli \\- places map features by a Strewmark profile, without a window
.SH SYNOPSIS
.B strewmark\\-cli
.I COMMAND
[\\fIOPTIONS\\fR]
.br
.B strewmark\\-cli
.I COMMAND
.B \\-\\-help
.br
.B strewmark\\-cli
.BR \\-\\-help \" | \" \\-\\-version
.SH DESCRIPTION
.B strewmark\\-cli
does what the window of
.BR strewmark (1)
does with a profile (open it, take a heightmap, run the placement, implant the
features into a TNT map, save OTA text) without a window and without a display.
.PP
.nf
${body}
.fi
.SH SEE ALSO
.BR strewmark (1)
.PP
The user guide: /usr/share/doc/strewmark/help.html
")
