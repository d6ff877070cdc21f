# vq_add_test_suites(TARGET program [LABELS ...] [ENVIRONMENT ...] [FIXTURES_REQUIRED ...])
# Registers one CTest test per GoogleTest suite of the program ("program/Suite"), its cases run in
# one process: a test program pays its start (the sanitizers, Qt, GDAL and their libraries) once
# a suite rather than once a case. The suites are listed from the built program, as gtest_discover_tests does;
# a failing suite's output names the failing cases.
set(VQ_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VqTestSuitesList.cmake)

# Window tests (label xvfb) share the X server the test command starts: one at a time (windows of
# parallel tests would take each other's focus), but beside the offscreen tests rather than in a
# phase of their own, on the xcb platform whatever the offscreen tests are given. Their high cost
# hands the next one the lock as soon as it is free, so their chain runs from the first minute to
# about the end instead of becoming the run's tail.
set(VQ_WINDOW_TEST_PROPERTIES RESOURCE_LOCK vq_display COST 1000)
set(VQ_WINDOW_TEST_ENVIRONMENT QT_QPA_PLATFORM=xcb)
# A program's whole run is its longest test: started early, it does not end the run alone.
set(VQ_WHOLE_RUN_COST 500)

function(vq_add_test_suites)
  cmake_parse_arguments(S "" "TARGET" "LABELS;ENVIRONMENT;FIXTURES_REQUIRED" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${S_TARGET}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${S_TARGET}_suites_include.cmake")
  set(props "WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]")
  if(S_LABELS)
    string(APPEND props " LABELS [==[${S_LABELS}]==]")
  endif()
  set(environment ${S_ENVIRONMENT})
  if("xvfb" IN_LIST S_LABELS)
    list(APPEND environment ${VQ_WINDOW_TEST_ENVIRONMENT})
    list(JOIN VQ_WINDOW_TEST_PROPERTIES " " window_props)
    string(APPEND props " ${window_props}")
  endif()
  if(environment)
    string(APPEND props " ENVIRONMENT [==[${environment}]==]")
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
# there, which the runs a suite or a case a process never show. A window program's run takes the X
# server as its other tests do (VQ_WINDOW_TEST_PROPERTIES).
function(vq_add_whole_runs)
  cmake_parse_arguments(W "" "TARGET" "LABELS;ENVIRONMENT;FIXTURES_REQUIRED" ${ARGN})
  foreach(run shuffled)
    set(name ${W_TARGET}:${run})
    add_test(NAME ${name} COMMAND ${W_TARGET} --gtest_shuffle)
    set_tests_properties(${name} PROPERTIES LABELS "${W_LABELS};whole" WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                         COST ${VQ_WHOLE_RUN_COST})
    if("xvfb" IN_LIST W_LABELS)
      list(APPEND W_ENVIRONMENT ${VQ_WINDOW_TEST_ENVIRONMENT})
      set_tests_properties(${name} PROPERTIES ${VQ_WINDOW_TEST_PROPERTIES})
    endif()
    if(W_ENVIRONMENT)
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${W_ENVIRONMENT}")
    endif()
    if(W_FIXTURES_REQUIRED)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${W_FIXTURES_REQUIRED}")
    endif()
  endforeach()
endfunction()
