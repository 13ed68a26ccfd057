# wt_library(name DEPS ...): a static library made of every source file in
# the current folder and its subfolders, so that new files need no edit here.
function(wt_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# wt_test(folder DEPS ... [IDIOMA] [ISOLADOS]): one GoogleTest executable made
# of every test file in tests/<folder>. The test main makes the platform
# offscreen; the tests find their data files under WT_SOURCE_DIR.
#
# Each case is a test of its own (label "caso": `ctest -R Suite.Caso`), and the
# program is also cut into a few shards, each running its part of the cases in
# one process (label "lote", through support/lote.sh, which runs the cases of a
# failed shard once more one by one), which is how scripts/test.sh runs them: a
# process of its own for every case costs more than most cases. ISOLADOS keeps
# a process for every case (the program's whole road, say). IDIOMA marks the
# programs whose cases read or write numbers, dates or texts; they run once
# more under the Portuguese locale (label "idioma").
function(wt_test folder)
  cmake_parse_arguments(ARG "IDIOMA;ISOLADOS" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  if(NOT srcs)
    return()
  endif()
  set(exe test_${folder})
  add_executable(${exe} ${srcs})
  target_include_directories(${exe} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} testsupport GTest::gtest GTest::gmock)
  set(labels lote)
  if(ARG_IDIOMA)
    list(APPEND labels idioma)
  endif()
  if(ARG_ISOLADOS)
    # One label naming them all ("caso-lote-idioma"): the discovered tests'
    # properties take no lists, and `ctest -L` matches part of a label.
    string(JOIN - etiqueta caso ${labels})
    gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "WT_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS ${etiqueta})
    return()
  endif()
  gtest_discover_tests(${exe} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "WT_SOURCE_DIR=${CMAKE_SOURCE_DIR}" LABELS caso)
  # About one shard for every two test files, so that the two cores of a
  # small machine finish together.
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  list(LENGTH srcs n)
  math(EXPR lotes "(${n} + 1) / 2")
  if(lotes GREATER 8)
    set(lotes 8)
  endif()
  math(EXPR ultimo "${lotes} - 1")
  foreach(i RANGE ${ultimo})
    add_test(NAME ${exe}/lote${i} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/support/lote.sh $<TARGET_FILE:${exe}>)
    set_tests_properties(${exe}/lote${i} PROPERTIES LABELS "${labels}" TIMEOUT 3600
      ENVIRONMENT "WT_SOURCE_DIR=${CMAKE_SOURCE_DIR};GTEST_TOTAL_SHARDS=${lotes};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
