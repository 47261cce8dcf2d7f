# Turns one of the web pages' readable style sheets or scripts
# (src/web/assets/) into a C++ header that holds the bytes the pages carry,
# as one std::string_view constant. Run by the build:
#
#   cmake -DSOURCE=FILE -DOUTPUT=HEADER -DCONSTANT=kName -DMODE=MODE -P embed_asset.cmake
#
# MODE is one of
#   AS_IS        the file as it is, but for a note at its top for the reader:
#                lines that begin with "//", up to and including the blank
#                line that must follow them.
#   COMPACT_JS   the file compacted: comments are dropped ("/* ... */", and
#                lines whose first characters but blanks are "//"), and so
#                are blanks and line ends, except that one blank stays
#                between two characters of a word (letters, digits and
#                "_$#.%-"). Strings, '...' or "..." on one line, are kept as
#                they are.
#   COMPACT_CSS  the same, and the ";" before a "}" is dropped too.
# A compacted file must hold nothing else that the rule would misread: a
# "//" after code stops the build (the code after it would join the
# comment); no regular expression with a quote, a blank, "/*" or "//", no
# template literal, no blank that matters between other characters
# ("a :hover", "and (" in a media query, "a + +b").
#
# The sources are ASCII; a carriage return (of a checkout with CR LF line
# ends) is dropped, any other byte outside printable ASCII and line feed
# stops the build.
#
# Included without SOURCE, the file only defines zorvi_embedded_asset_text, which
# tests/cmake/embed_asset_test.cmake calls.

# Sets ${result} to the bytes that the text of the asset `name` embeds under
# `mode`; stops with a message that names the asset where the text breaks
# the rule.
function(zorvi_embedded_asset_text name text mode result)
  string(REPLACE "\r" "" text "${text}")
  if(text MATCHES "[^ -~\n]")
    message(FATAL_ERROR "${name}: holds a byte that is not printable ASCII or a line feed")
  endif()
  if(mode STREQUAL "AS_IS")
    if(text MATCHES "^//")
      if(NOT text MATCHES "^((//[^\n]*\n)+)\n")
        message(FATAL_ERROR "${name}: the note at the top must end in a blank line")
      endif()
      string(LENGTH "${CMAKE_MATCH_0}" note_length)
      string(SUBSTRING "${text}" ${note_length} -1 text)
    endif()
    set(${result} "${text}" PARENT_SCOPE)
    return()
  endif()
  if(NOT mode STREQUAL "COMPACT_JS" AND NOT mode STREQUAL "COMPACT_CSS")
    message(FATAL_ERROR "${name}: the mode is AS_IS, COMPACT_JS or COMPACT_CSS, not ${mode}")
  endif()
  # Whole-line "//" comments first, then a walk over what is left, a token
  # at a time: a comment, a run of blanks, a string or one other character.
  # `last` is the last character embedded, `blank` whether blanks or a
  # comment came since.
  set(word_character "^[A-Za-z0-9_$#.%-]$")
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "\n" rest "\n${text}")
  set(embedded "")
  set(last "")
  set(blank FALSE)
  while(NOT rest STREQUAL "")
    if(rest MATCHES "^/\\*")
      string(FIND "${rest}" "*/" end)
      if(end EQUAL -1)
        message(FATAL_ERROR "${name}: a comment \"/*\" does not end")
      endif()
      math(EXPR end "${end} + 2")
      string(SUBSTRING "${rest}" ${end} -1 rest)
      set(blank TRUE)
      continue()
    endif()
    if(rest MATCHES "^//")
      # Its line end would go, and the code after it into the comment.
      message(FATAL_ERROR "${name}: a \"//\" comment after code: put it on a line of its own")
    elseif(rest MATCHES "^[ \t\n]+")
      set(blank TRUE)
    elseif(rest MATCHES "^[\"']")
      if(NOT rest MATCHES "^(\"([^\"\\\\\n]|\\\\[^\n])*\"|'([^'\\\\\n]|\\\\[^\n])*')")
        message(FATAL_ERROR "${name}: a string does not end on its line")
      endif()
      string(APPEND embedded "${CMAKE_MATCH_0}")
      set(last "'")
      set(blank FALSE)
    else()
      string(SUBSTRING "${rest}" 0 1 c)
      if(blank AND last MATCHES "${word_character}" AND c MATCHES "${word_character}")
        string(APPEND embedded " ")
      endif()
      if(mode STREQUAL "COMPACT_CSS" AND c STREQUAL "}" AND last STREQUAL ";")
        string(REGEX REPLACE ";$" "" embedded "${embedded}")
      endif()
      string(APPEND embedded "${c}")
      set(last "${c}")
      set(blank FALSE)
      set(CMAKE_MATCH_0 "${c}")
    endif()
    string(LENGTH "${CMAKE_MATCH_0}" length)
    string(SUBSTRING "${rest}" ${length} -1 rest)
  endwhile()
  set(${result} "${embedded}" PARENT_SCOPE)
endfunction()

if(NOT DEFINED SOURCE)
  return()
endif()
foreach(argument OUTPUT CONSTANT MODE)
  if(NOT DEFINED ${argument})
    message(FATAL_ERROR "embed_asset.cmake: -D${argument}=... is missing")
  endif()
endforeach()
get_filename_component(source_name "${SOURCE}" NAME)
file(READ "${SOURCE}" text)
zorvi_embedded_asset_text("${SOURCE}" "${text}" "${MODE}" embedded)

# A C++ string literal, a line of the text to a line of the header.
string(REPLACE "\\" "\\\\" literal "${embedded}")
string(REPLACE "\"" "\\\"" literal "${literal}")
string(REPLACE "?" "\\?" literal "${literal}")
string(REPLACE "\n" "\\n\"\n    \"" literal "${literal}")
file(WRITE "${OUTPUT}"
  "// Made from src/web/assets/${source_name} by cmake/embed_asset.cmake (${MODE}) when\n"
  "// the program is built; edit that file instead.\n"
  "#pragma once\n"
  "\n"
  "#include <string_view>\n"
  "\n"
  "namespace zorvi {\n"
  "\n"
  "inline constexpr std::string_view ${CONSTANT} =\n"
  "    \"${literal}\";\n"
  "\n"
  "}  // namespace zorvi\n")
