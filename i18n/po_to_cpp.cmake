# Compiles a gettext PO file into C++ tables, at build time:
#   cmake -DPO=po/uk.po -DOUT=uk_catalogue.inc -DNAME=Uk -P po_to_cpp.cmake
# writes k<NAME>Header, k<NAME>Entries and k<NAME>Plurals (i18n/catalogue_table.h's
# rows) in the PO file's order; catalogue.cpp sorts them at compile time.
#
# A PO string is a C string literal, so each is copied as it is into the
# C++ source, and a #line names its place in the PO file: a broken string is
# a compile error at the PO's line. Taken: every translated entry; left out:
# the header's own row, entries marked fuzzy, untranslated ones and obsolete
# ones (#~). A counted word carries its Russian many form in the comment
#   #. ru-many: "строк"
# (msgid the one form, msgid_plural the few form). msgctxt is not used here.
cmake_minimum_required(VERSION 3.25)
foreach(var PO OUT NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "po_to_cpp.cmake: -D${var}=... is missing")
  endif()
endforeach()

file(READ "${PO}" po)
string(REPLACE "\r" "" po "${po}")
# CMake's lists split at ";" and treat "[" "]" specially: inside the C literals
# the three are octal escapes, so the text the compiler sees is unchanged.
string(REPLACE ";" "\\073" po "${po}")
string(REPLACE "[" "\\133" po "${po}")
string(REPLACE "]" "\\135" po "${po}")
string(REPLACE "\n" ";" lines "${po}")

set(entries "")
set(plurals "")
set(entry_count 0)
set(plural_count 0)
set(header "\"\"")

# Empties the entry being read.
macro(po_start)
  set(field "")
  set(start 0)
  set(fuzzy OFF)
  set(many "")
  foreach(f msgid msgid_plural msgstr msgstr0 msgstr1 msgstr2)
    set(${f} "")
    set(${f}_seen OFF)
    set(${f}_full OFF)
  endforeach()
endmacro()

# Adds the entry read so far to its table.
macro(po_finish)
  if(msgid_seen)
    set(where "#line ${start} \"${PO}\"\n")
    if(NOT msgid_full)
      if(msgstr_seen)
        set(header "${msgstr}")
      endif()
    elseif(fuzzy)
      # a translator's guess, not yet checked: the Russian is shown
    elseif(msgid_plural_seen)
      if(many STREQUAL "")
        message(FATAL_ERROR "${PO}:${start}: a counted word needs its Russian many form: #. ru-many: \"...\"")
      endif()
      if(msgstr0_full AND msgstr1_full AND msgstr2_full)
        string(APPEND plurals "${where}    {${msgid}, ${msgid_plural}, ${many},\n     {${msgstr0}, ${msgstr1}, ${msgstr2}}, ${start}},\n")
        math(EXPR plural_count "${plural_count} + 1")
      endif()
    elseif(msgstr_full)
      string(APPEND entries "${where}    {${msgid},\n     ${msgstr}, ${start}},\n")
      math(EXPR entry_count "${entry_count} + 1")
    endif()
  endif()
  po_start()
endmacro()

# Appends the quoted string in piece to the field being read (a variable, not a
# macro argument: the string's backslashes must reach the C++ source as they are).
macro(po_append)
  if(field STREQUAL "")
    message(FATAL_ERROR "${PO}:${lineno}: a string outside msgid or msgstr")
  endif()
  string(APPEND ${field} " ${piece}")
  set(${field}_seen ON)
  if(NOT piece STREQUAL "\"\"")
    set(${field}_full ON)
  endif()
endmacro()

po_start()
set(lineno 0)
foreach(line IN LISTS lines)
  math(EXPR lineno "${lineno} + 1")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    po_finish()
  elseif(line MATCHES "^#~")
    # obsolete
  elseif(line MATCHES "^#,")
    if(line MATCHES "fuzzy")
      set(fuzzy ON)
    endif()
  elseif(line MATCHES "^#\\. ru-many: (\".*\")$")
    set(many "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#")
    # a comment
  elseif(line MATCHES "^msgctxt")
    message(FATAL_ERROR "${PO}:${lineno}: msgctxt is not used by this catalogue")
  elseif(line MATCHES "^msgid (\".*\")$")
    if(msgid_seen)
      po_finish()
    endif()
    set(start ${lineno})
    set(field msgid)
    set(piece "${CMAKE_MATCH_1}")
    po_append()
  elseif(line MATCHES "^msgid_plural (\".*\")$")
    set(field msgid_plural)
    set(piece "${CMAKE_MATCH_1}")
    po_append()
  elseif(line MATCHES "^msgstr (\".*\")$")
    set(field msgstr)
    set(piece "${CMAKE_MATCH_1}")
    po_append()
  elseif(line MATCHES "^msgstr\\\\133([0-2])\\\\135 (\".*\")$")
    set(field msgstr${CMAKE_MATCH_1})
    set(piece "${CMAKE_MATCH_2}")
    po_append()
  elseif(line MATCHES "^msgstr\\\\133")
    message(FATAL_ERROR "${PO}:${lineno}: Ukrainian and Russian have three plural forms, msgstr[0] to msgstr[2]")
  elseif(line MATCHES "^(\".*\")$")
    set(piece "${CMAKE_MATCH_1}")
    po_append()
  else()
    message(FATAL_ERROR "${PO}:${lineno}: not a PO line: ${line}")
  endif()
endforeach()
po_finish()

set(cpp "// Generated at build time from ${PO} by po_to_cpp.cmake; edit the PO file.\n")
string(APPEND cpp "constexpr std::string_view k${NAME}Header =${header};\n")
string(APPEND cpp "constexpr std::array<CatalogueEntry, ${entry_count}> k${NAME}Entries = {{\n${entries}}};\n")
string(APPEND cpp "constexpr std::array<CataloguePlural, ${plural_count}> k${NAME}Plurals = {{\n${plurals}}};\n")
file(WRITE "${OUT}" "${cpp}")
