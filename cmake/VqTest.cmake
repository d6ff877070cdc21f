# vq_add_test(NAME name SOURCES ... LIBS ... [LABELS ...])
# Builds one GoogleTest program with the shared Qt-aware main and registers its suites with CTest.
function(vq_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vq_test_main GTest::gtest GTest::gmock)
  # Plug-ins under test bind the host's libraries by name and never load them: the program keeps
  # every library it links in the process, also where the linker drops unreferenced ones.
  target_link_options(${T_NAME} PRIVATE "LINKER:--no-as-needed")
  # The shared main sets the offscreen platform; fixtures are found through VQ_TEST_DATA_DIR.
  target_compile_definitions(${T_NAME} PRIVATE VQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  vq_add_test_suites(TARGET ${T_NAME} LABELS ${T_LABELS})
endfunction()
