# Every library links the same Qt modules.
add_library(shop_common INTERFACE)
target_link_libraries(shop_common INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Sql Qt6::PrintSupport Qt6::Network)
target_compile_options(shop_common INTERFACE -Wall -Wextra -Wno-unused-parameter)
target_include_directories(shop_common INTERFACE ${PROJECT_SOURCE_DIR})

# shop_library(NAME [DEPS lib...]): a library of every .cpp under the current folder.
function(shop_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC shop_common ${ARG_DEPS})
endfunction()

# shop_test(NAME SECONDS s DEPS lib...): one test program of every .cpp under
# the current folder. CTest runs it as shards of about 20 s each (s is the time
# the whole program takes on one core); each shard is one process running every
# n-th test by GoogleTest's sharding, so the tests of a program share a process
# and must leave no state behind. A failing shard's output names the test.
set(SHOP_TEST_SHARD_SECONDS 20)
# The tests' files (file databases and their journals, program folders) are
# kept in memory where the system has a memory file system: on a disk every
# commit of a file database waits for the disk, which a shared machine keeps
# busy. SHOP_TEST_TMPDIR= (empty) keeps them in the system's temporary folder.
if(NOT DEFINED SHOP_TEST_TMPDIR AND IS_DIRECTORY /dev/shm)
  set(SHOP_TEST_TMPDIR /dev/shm)
endif()
# Whether `target` links `wanted`, itself or through the libraries it links.
function(shop_links target wanted out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t STREQUAL wanted)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    if(libs)
      list(APPEND todo ${libs})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

function(shop_test name)
  cmake_parse_arguments(ARG "" "SECONDS" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE shop_test_support ${ARG_DEPS})
  # A program that reaches the shell puts back its registrations after each test.
  shop_links(${name} shell reaches_shell)
  if(reaches_shell)
    set(kept ${PROJECT_SOURCE_DIR}/tests/support/shell/KeptRegistrations.cpp)
    target_sources(${name} PRIVATE ${kept})
    set_source_files_properties(${kept} TARGET_DIRECTORY ${name} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The tests' own code is not optimised: it compiles a quarter faster and runs
  # as fast, since the time goes to the program's libraries.
  target_compile_options(${name} PRIVATE -O0)
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 1)
  endif()
  # An odd count: the tests of a database suite alternate between the back ends,
  # and an even count would put every server test into every other shard.
  math(EXPR shards "(${ARG_SECONDS} + ${SHOP_TEST_SHARD_SECONDS} - 1) / ${SHOP_TEST_SHARD_SECONDS} / 2 * 2 + 1")
  math(EXPR cost "${ARG_SECONDS} / ${shards}")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}.${number}/${shards})
    add_test(NAME ${test} COMMAND ${name})
    # Test databases are copied from template databases made once (tests/support/TemplateSets.h).
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SHOP_TEST_CACHE=${CMAKE_BINARY_DIR}/test-cache;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}$<$<BOOL:${SHOP_TEST_TMPDIR}>:;TMPDIR=${SHOP_TEST_TMPDIR}>"
      COST ${cost}
      LABELS ${name})
  endforeach()
endfunction()
