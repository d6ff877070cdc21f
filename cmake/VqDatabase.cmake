# The private PostgreSQL cluster of the database tests: one CTest fixture "pg" for every test
# program that uses the database. Tests find the socket folder in ${VQ_PG_STATE}/socketdir.
set(VQ_PG_STATE ${CMAKE_BINARY_DIR}/pgfixture)
set(VQ_SCHEMA_DIR ${PROJECT_SOURCE_DIR}/platform/zqsm/sql)
if(BUILD_TESTING)
  add_test(NAME pg_cluster_start COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-fixture.sh start ${VQ_PG_STATE}
    ${VQ_SCHEMA_DIR}/postgresql/schema.sql ${VQ_SCHEMA_DIR}/postgresql/seed.sql)
  add_test(NAME pg_cluster_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/pg-fixture.sh stop ${VQ_PG_STATE})
  set_tests_properties(pg_cluster_start PROPERTIES FIXTURES_SETUP pg)
  set_tests_properties(pg_cluster_stop PROPERTIES FIXTURES_CLEANUP pg)
endif()

# vq_add_db_test(NAME name SOURCES ... LIBS ... [LABELS ...]): a test program on both back ends.
function(vq_add_db_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} vq_dbtest vq_test_main GTest::gtest GTest::gmock)
  target_compile_definitions(${T_NAME} PRIVATE VQ_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  vq_add_test_suites(TARGET ${T_NAME} LABELS ${T_LABELS} FIXTURES_REQUIRED pg ENVIRONMENT "VQ_PG_STATE=${VQ_PG_STATE}")
endfunction()
