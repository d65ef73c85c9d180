# One GoogleTest executable per layer: tests/<layer>/**/*.cpp -> <layer>_tests.
find_package(GTest REQUIRED)
include(GoogleTest)

function(curbside_layer_tests name folder)
  cmake_parse_arguments(T "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  foreach(ex ${T_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE curbside_${name} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  curbside_warnings(${name}_tests)
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=offscreen")
endfunction()

foreach(layer foundation engine sdk persistence analytics ads host config level game)
  curbside_layer_tests(${layer} tests/${layer})
endforeach()
curbside_layer_tests(meta tests/meta EXCLUDE tests/meta/review)
curbside_layer_tests(review tests/meta/review)

# The layer rule: a lower layer never includes a higher one.
add_test(NAME layering COMMAND ${CMAKE_SOURCE_DIR}/tools/check-layers ${CMAKE_SOURCE_DIR})

# The game's own tests play levels through the real program.
if(TARGET game_tests)
  add_dependencies(game_tests curbside)
  target_compile_definitions(game_tests PRIVATE CURBSIDE_BINARY="$<TARGET_FILE:curbside>")
endif()
