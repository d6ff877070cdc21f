# vq_add_test_suites(TARGET program [LABELS ...] [ENVIRONMENT ...] [FIXTURES_REQUIRED ...])
# Registers one CTest test per GoogleTest suite of the program ("program/Suite"), its cases run in
# one process: a test program pays its start (the sanitizers, Qt, GDAL and their libraries) once
# a suite rather than once a case. The suites are listed from the built program, as gtest_discover_tests does;
# a failing suite's output names the failing cases.
set(VQ_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VqTestSuitesList.cmake)

function(vq_add_test_suites)
  cmake_parse_arguments(S "" "TARGET" "LABELS;ENVIRONMENT;FIXTURES_REQUIRED" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${S_TARGET}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${S_TARGET}_suites_include.cmake")
  set(props "WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]")
  if(S_LABELS)
    string(APPEND props " LABELS [==[${S_LABELS}]==]")
  endif()
  if(S_ENVIRONMENT)
    string(APPEND props " ENVIRONMENT [==[${S_ENVIRONMENT}]==]")
  endif()
  if(S_FIXTURES_REQUIRED)
    string(APPEND props " FIXTURES_REQUIRED [==[${S_FIXTURES_REQUIRED}]==]")
  endif()
  add_custom_command(TARGET ${S_TARGET} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "PROGRAM=$<TARGET_FILE:${S_TARGET}>" -D "OUT=${list_file}" -P ${VQ_TEST_SUITES_SCRIPT}
    BYPRODUCTS ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "set(_vq_suite_props ${props})\n"
    "if(EXISTS [==[${list_file}]==])\n"
    "  include([==[${list_file}]==])\n"
    "else()\n"
    "  add_test([==[${S_TARGET}_NOT_BUILT]==] [==[${S_TARGET}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  vq_add_whole_runs(TARGET ${S_TARGET} LABELS ${S_LABELS} ENVIRONMENT ${S_ENVIRONMENT}
                    FIXTURES_REQUIRED ${S_FIXTURES_REQUIRED})
endfunction()

# vq_add_whole_runs(TARGET program [LABELS ...] [ENVIRONMENT ...] [FIXTURES_REQUIRED ...])
# The program whole in one process, in a shuffled order ("program:shuffled", label "whole"; a
# failure prints the seed that reproduces it): a fixture that leaves state behind fails a later test
# there, which the runs a suite or a case a process never show. Window programs run it alone.
function(vq_add_whole_runs)
  cmake_parse_arguments(W "" "TARGET" "LABELS;ENVIRONMENT;FIXTURES_REQUIRED" ${ARGN})
  foreach(run shuffled)
    set(name ${W_TARGET}:${run})
    add_test(NAME ${name} COMMAND ${W_TARGET} --gtest_shuffle)
    set_tests_properties(${name} PROPERTIES LABELS "${W_LABELS};whole" WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    if(W_ENVIRONMENT)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${W_ENVIRONMENT}")
    endif()
    if(W_FIXTURES_REQUIRED)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${W_FIXTURES_REQUIRED}")
    endif()
    if("xvfb" IN_LIST W_LABELS)
      set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
    endif()
  endforeach()
endfunction()
