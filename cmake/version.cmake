# The one version of the project: project(VERSION) in the top CMakeLists.txt.
# Programs print it as MAJOR.MM ("5.00"); the package and the manual pages use the same text.

if(PROJECT_VERSION_MINOR LESS 10)
  set(TIVLAN_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(TIVLAN_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
# The licence: LICENSE at the top is its one text. Every program names it in --version with the
# copyright line found there; the package's copyright file and the Windows read-me hold the text.
set(TIVLAN_LICENSE "MIT")
set(TIVLAN_LICENSE_FILE ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TIVLAN_LICENSE_FILE})
file(READ ${TIVLAN_LICENSE_FILE} TIVLAN_LICENSE_TEXT)
if(NOT TIVLAN_LICENSE_TEXT MATCHES "Copyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER'")
endif()
set(TIVLAN_COPYRIGHT "${CMAKE_MATCH_1}")  # "2026 The Tivlan developers"
# scripts/run.sh is a Linux script: a Windows build never points at it.
if(TIVLAN_PACKAGED OR WIN32)
  set(TIVLAN_FROM_SOURCE_TREE false)
else()
  set(TIVLAN_FROM_SOURCE_TREE true)
endif()
if(WIN32)
  set(TIVLAN_FOR_WINDOWS true)
else()
  set(TIVLAN_FOR_WINDOWS false)
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in ${PROJECT_BINARY_DIR}/generated/version/tivlan_version.h @ONLY)
add_library(tivlan_version INTERFACE)
target_include_directories(tivlan_version INTERFACE ${PROJECT_BINARY_DIR}/generated/version)

# The date of this version: the package's changelog, the AppStream release and the manual pages show it.
set(TIVLAN_RELEASE_DATE "2026-12-18")
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" tivlan_date_parts "${TIVLAN_RELEASE_DATE}")
set(tivlan_month_names January February March April May June July August September October November December)
math(EXPR tivlan_month_index "${CMAKE_MATCH_2} - 1")
list(GET tivlan_month_names ${tivlan_month_index} tivlan_month_name)
set(TIVLAN_RELEASE_MONTH "${tivlan_month_name} ${CMAKE_MATCH_1}")  # "December 2026"
# The day of the week (Zeller's congruence), for the changelog's "Fri, 18 Dec 2026 12:00:00 +0000".
math(EXPR tivlan_y "${CMAKE_MATCH_1}")
math(EXPR tivlan_m "${CMAKE_MATCH_2}")
math(EXPR tivlan_d "${CMAKE_MATCH_3}")
if(tivlan_m LESS 3)
  math(EXPR tivlan_m "${tivlan_m} + 12")
  math(EXPR tivlan_y "${tivlan_y} - 1")
endif()
math(EXPR tivlan_weekday
     "(${tivlan_d} + (13 * (${tivlan_m} + 1)) / 5 + ${tivlan_y} + ${tivlan_y} / 4 - ${tivlan_y} / 100 + ${tivlan_y} / 400) % 7")
list(GET tivlan_month_names ${tivlan_month_index} tivlan_month_name)
string(SUBSTRING "${tivlan_month_name}" 0 3 tivlan_month_short)
set(tivlan_day_names Sat Sun Mon Tue Wed Thu Fri)
list(GET tivlan_day_names ${tivlan_weekday} tivlan_day_name)
set(TIVLAN_RELEASE_TIME "${tivlan_day_name}, ${tivlan_d} ${tivlan_month_short} ${CMAKE_MATCH_1} 12:00:00 +0000")
