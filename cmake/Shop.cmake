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

# shop_test(NAME DEPS lib...): one test program of every .cpp under the current folder.
function(shop_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE shop_test_support ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Test databases are copied from template databases made once (tests/support/TemplateSets.h).
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SHOP_TEST_CACHE=${CMAKE_BINARY_DIR}/test-cache"
    DISCOVERY_TIMEOUT 60)
endfunction()
