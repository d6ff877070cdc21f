# Writes OUT: an add_test a GoogleTest suite of PROGRAM, named "program/Suite" (suite names repeat
# between programs), with the properties the including file keeps in _vq_suite_props. Run after
# PROGRAM is built.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${rc}):\n${listing}\n${errors}")
endif()
get_filename_component(program_name "${PROGRAM}" NAME)
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ...");
  # its cases follow indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${program_name}/${suite}")
    string(APPEND content
      "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES \${_vq_suite_props})\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
