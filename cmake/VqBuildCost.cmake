# Build cost: the headers nearly every file includes are parsed once per target family instead of
# once per file, and programs link with lld where it is installed. VQ_PCH=OFF builds without
# precompiled headers and batches (to check that every file includes what it uses).
option(VQ_PCH "Precompile the standard library, GoogleTest and Qt headers" ON)
option(VQ_UNITY_TESTS "Compile each test program's files in batches" ON)
option(VQ_UNITY_LIBS "Compile the largest libraries' files in batches" ON)

set(VQ_PCH_STD <algorithm> <cmath> <cstdint> <cstring> <filesystem> <fstream> <functional> <map>
    <memory> <optional> <set> <sstream> <string> <unordered_map> <vector>)
# The widgets most files use, not Qt's umbrella headers: a precompiled header costs its size to
# load in every file.
set(VQ_PCH_QT <QString> <QStringList> <QWidget> <QDialog> <QLabel> <QCheckBox> <QComboBox> <QLineEdit>
    <QPushButton> <QToolButton> <QVBoxLayout> <QHBoxLayout> <QAction> <QMenu>)

# ccache caches files built with a precompiled header only when told to trust its defines and
# timestamps. Paths are hashed relative to the checkout, so a fresh clone in another folder (CI)
# finds what an earlier build of the same sources left.
if(CCACHE_PROGRAM AND VQ_PCH)
  set(_vq_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_vq_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_vq_launcher})
endif()

find_program(VQ_LLD ld.lld)
if(VQ_LLD AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_link_options(-fuse-ld=lld)
endif()

# vq_precompile(target): the standard and Qt headers precompiled for a library's own files.
function(vq_precompile target)
  if(VQ_PCH)
    target_precompile_headers(${target} PRIVATE ${VQ_PCH_STD} ${VQ_PCH_QT})
  endif()
endfunction()

function(_vq_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _vq_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every test program shares the test main's precompiled header (GoogleTest, the standard library,
# Qt) and is compiled in batches of eight files a unit: a test file's own code is small beside the
# headers and templates it instantiates, which a batch parses and emits once. A file that defines a
# name another file of its program also defines is kept out of the batches
# (SKIP_UNITY_BUILD_INCLUSION beside it). Called once, after all targets are declared.
function(vq_precompile_tests)
  if(NOT VQ_PCH)
    return()
  endif()
  target_precompile_headers(vq_test_main PRIVATE <gtest/gtest.h> ${VQ_PCH_STD} ${VQ_PCH_QT})
  _vq_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(t ${targets})
    if(t STREQUAL "vq_test_main")
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    if(NOT libs OR own)
      continue()
    endif()
    if(type MATCHES "EXECUTABLE|OBJECT_LIBRARY|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY"
       AND "vq_test_main" IN_LIST libs)
      target_precompile_headers(${t} REUSE_FROM vq_test_main)
      if(type STREQUAL "EXECUTABLE" AND VQ_UNITY_TESTS)
        set_target_properties(${t} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
      endif()
    endif()
  endforeach()
endfunction()

# vq_unity_library(target [SKIP file...]): the library's files compiled eight to a unit, as the test
# programs' are: most of a file's cost is the headers and templates it shares with its neighbours.
# The files named after SKIP define a name another file of the library defines too and are compiled
# alone (paths relative to the target's folder).
function(vq_unity_library target)
  cmake_parse_arguments(U "" "" "SKIP" ${ARGN})
  if(NOT VQ_PCH OR NOT VQ_UNITY_LIBS)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(f ${U_SKIP})
    set_source_files_properties(${dir}/${f} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
