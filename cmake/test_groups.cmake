# The groups of tests and the tools each needs. A plain configure builds the programs and every group
# whose tools are on the machine; a group whose tools are missing is left out, with one line that names
# it, what it lacks and scripts/install-deps.sh. With TIVLAN_REQUIRE_ALL_TESTS (scripts/test.sh, and so
# CI) every group is required: a missing tool stops the configure, named, so that nothing is ever left
# out there unnoticed.

# tivlan_find_test_programs(MISSING_VAR PROGRAM...): appends to MISSING_VAR each program not on PATH.
function(tivlan_find_test_programs missing_var)
  set(missing ${${missing_var}})
  foreach(program ${ARGN})
    string(MAKE_C_IDENTIFIER "TIVLAN_TOOL_${program}" variable)
    find_program(${variable} ${program})
    if(NOT ${variable})
      list(APPEND missing ${program})
    endif()
  endforeach()
  set(${missing_var} ${missing} PARENT_SCOPE)
endfunction()

# tivlan_test_group(GROUP RESULT_VAR [MISSING...]): RESULT_VAR is TRUE when nothing is missing;
# otherwise the group is left out (FALSE) or, with TIVLAN_REQUIRE_ALL_TESTS, the configure fails.
function(tivlan_test_group group result_var)
  set(missing ${ARGN})
  if(NOT missing)
    set(${result_var} TRUE PARENT_SCOPE)
    return()
  endif()
  list(REMOVE_DUPLICATES missing)
  list(JOIN missing ", " missing_text)
  if(TIVLAN_REQUIRE_ALL_TESTS)
    # Every group's lack is named at the end of the configure (tivlan_require_all_test_groups).
    set_property(GLOBAL APPEND PROPERTY TIVLAN_GROUPS_MISSING "  ${group}: ${missing_text}")
  else()
    message(NOTICE "-- Tests left out: ${group} (missing ${missing_text}; scripts/install-deps.sh installs it)")
  endif()
  set(${result_var} FALSE PARENT_SCOPE)
endfunction()

# With TIVLAN_REQUIRE_ALL_TESTS: fails the configure when any group lacked something, naming each.
function(tivlan_require_all_test_groups)
  get_property(missing GLOBAL PROPERTY TIVLAN_GROUPS_MISSING)
  if(missing)
    list(JOIN missing "\n" missing_text)
    message(FATAL_ERROR "TIVLAN_REQUIRE_ALL_TESTS is on, and these groups of tests lack what they need "
                        "(scripts/install-deps.sh installs it):\n${missing_text}")
  endif()
endfunction()
