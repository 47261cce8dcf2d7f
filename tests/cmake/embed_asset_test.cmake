# The rule by which cmake/embed_asset.cmake turns the pages' readable style
# sheets and scripts into the bytes the pages carry: a table of small
# sources and what each embeds, then sources that must stop the build.
# Run by CTest: cmake -DWORK=DIR -P embed_asset_test.cmake (DIR for scratch
# files).
set(embed_asset ${CMAKE_CURRENT_LIST_DIR}/../../cmake/embed_asset.cmake)
include(${embed_asset})

# Each case: a name, the mode, the source, what it embeds.
function(expect_embeds case mode source expected)
  zorvi_embedded_asset_text("${case}" "${source}" "${mode}" embedded)
  if(NOT embedded STREQUAL expected)
    message(SEND_ERROR "${case} (${mode}):\n  source   [${source}]\n  embeds   [${embedded}]\n  expected [${expected}]")
  endif()
endfunction()

expect_embeds("blanks between words stay, others go" COMPACT_JS
  "function f ( a ) {\n  return  a . b;\n}\n" "function f(a){return a . b;}")
expect_embeds("a line end between words is a blank" COMPACT_JS
  "var\n  x = y\n  in z;\n" "var x=y in z;")
expect_embeds("strings keep their blanks and comment marks" COMPACT_JS
  "s = \"a  /* b */ // c\" + 'it\\'s  \"so\"' ;\n"
  "s=\"a  /* b */ // c\"+'it\\'s  \"so\"';")
expect_embeds("a backslash ends no string" COMPACT_JS
  "a = '\\\\' + \"\\\\\" ;" "a='\\\\'+\"\\\\\";")
expect_embeds("comments go, a comment parts words" COMPACT_JS
  "  // a whole line\nvar/* between */x; /* one\n two */ y;\n// last" "var x;y;")
expect_embeds("the minus is part of a word" COMPACT_JS "a - -b" "a - -b")
expect_embeds("a script keeps ; before }" COMPACT_JS "f() {\n  g();\n}\n" "f(){g();}")
expect_embeds("a style drops the last ; of a block" COMPACT_CSS
  "a,\nb {\n  c: d;\n  e: 0 .5em;\n}\n.f { g: h; /* i */ }\n" "a,b{c:d;e:0 .5em}.f{g:h}")
expect_embeds("a style keeps blanks of values and selectors" COMPACT_CSS
  "x y { f: \"A B\", C; w: calc((1vw - 2px) / 3); }" "x y{f:\"A B\",C;w:calc((1vw - 2px)/3)}")
expect_embeds("carriage returns go" COMPACT_CSS "a {\r\n  b: c;\r\n}\r\n" "a{b:c}")
expect_embeds("as it is: the note goes, the rest stays" AS_IS
  "// note\n// more\n\n// code's own comment\nvar  x;\n\n" "// code's own comment\nvar  x;\n\n")
expect_embeds("as it is: no note, nothing goes" AS_IS "var x; // y\n" "var x; // y\n")
expect_embeds("as it is: carriage returns go" AS_IS "// n\r\n\r\nx;\r\n" "x;\n")

# Sources the rule would misread stop the build, saying why.
set(refused 0)
function(expect_refused mode source says)
  math(EXPR refused "${refused} + 1")
  set(refused ${refused} PARENT_SCOPE)
  set(file "${WORK}/refused-${refused}")
  file(WRITE "${file}" "${source}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${file} -DOUTPUT=${file}.h -DCONSTANT=kX -DMODE=${mode}
            -P ${embed_asset}
    RESULT_VARIABLE status ERROR_VARIABLE error)
  if(status EQUAL 0 OR NOT error MATCHES "${says}")
    message(SEND_ERROR "[${source}] (${mode}) should stop saying \"${says}\"; status ${status}: ${error}")
  endif()
endfunction()

expect_refused(COMPACT_JS "x = 1; // after code\ny = 2;\n" "comment after code")
expect_refused(COMPACT_JS "s = 'open\n';\n" "string does not end")
expect_refused(COMPACT_CSS "a { b: c; } /* open\n" "does not end")
expect_refused(COMPACT_CSS "a { b: \"\t\"; }\n" "not printable ASCII")
expect_refused(AS_IS "// note\nvar x;\n" "must end in a blank line")
string(ASCII 195 169 e_acute)
expect_refused(AS_IS "x = '${e_acute}';\n" "not printable ASCII")
expect_refused(COMPACT "x\n" "the mode is")

# A whole header: the text as a C++ literal that a compiler reads back.
set(file "${WORK}/header.js")
file(WRITE "${file}" "// n\n\na(\"\\\\?\");\nb();\n")
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${file} -DOUTPUT=${file}.h -DCONSTANT=kX -DMODE=AS_IS
          -P ${embed_asset}
  RESULT_VARIABLE status)
file(READ "${file}.h" header)
string(FIND "${header}" "inline constexpr std::string_view kX =\n    \"a(\\\"\\\\\\\\\\?\\\");\\n\"\n    \"b();\\n\"\n    \"\";" at)
if(NOT status EQUAL 0 OR at EQUAL -1)
  message(SEND_ERROR "the header of [a(\"\\\\?\");\\nb();] is:\n${header}")
endif()
