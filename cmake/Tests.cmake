# One GoogleTest executable per layer: tests/<layer>/**/*.cpp -> <layer>_tests.
find_package(GTest REQUIRED)
include(GoogleTest)

function(curbside_layer_tests name folder)
  cmake_parse_arguments(T "" "" "EXCLUDE;LIBRARY" ${ARGN})
  if(NOT T_LIBRARY)
    set(T_LIBRARY curbside_${name})
  endif()
  set(sources "")
  foreach(dir ${folder})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(ex ${T_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_link_libraries(${name}_tests PRIVATE ${T_LIBRARY} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  curbside_warnings(${name}_tests)
  # Silent sound for every test (the window tests choose their video driver).
  gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

foreach(layer foundation persistence analytics ads host config level)
  curbside_layer_tests(${layer} tests/${layer})
endforeach()
curbside_layer_tests(game tests/game EXCLUDE tests/game/render)
# The drivers' faces and flags draw through OpenGL: no leak check there (see engine_gl).
curbside_layer_tests(game_gl tests/game/render LIBRARY curbside_game)
target_sources(game_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/LeakCheckOff.cpp)
# The engine's window and renderer tests run in their own executable: the
# OpenGL driver (Mesa, loaded and unloaded at run time) leaves allocations
# behind at exit that are not ours, so that executable turns leak checking
# off (src/LeakCheckOff.cpp, shared with the game) while the address and
# undefined-behaviour checks stay on.
curbside_layer_tests(engine tests/engine EXCLUDE tests/engine/render tests/engine/backend)
curbside_layer_tests(engine_gl "tests/engine/render;tests/engine/backend" LIBRARY curbside_engine)
target_sources(engine_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/LeakCheckOff.cpp)
curbside_layer_tests(meta tests/meta EXCLUDE tests/meta/review)
curbside_layer_tests(review tests/meta/review EXCLUDE tests/meta/review/render)
# The review prompt's pictures draw through OpenGL: no leak check there (see engine_gl).
curbside_layer_tests(review_gl tests/meta/review/render LIBRARY curbside_review)
target_sources(review_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/LeakCheckOff.cpp)

curbside_layer_tests(sdk tests/sdk EXCLUDE tests/sdk/ads/render)
# The test ads' pictures draw through OpenGL: no leak check there (see engine_gl).
curbside_layer_tests(sdk_gl tests/sdk/ads/render LIBRARY curbside_sdk)
target_sources(sdk_gl_tests PRIVATE ${CMAKE_SOURCE_DIR}/src/LeakCheckOff.cpp)

# The layer rule: a lower layer never includes a higher one.
add_test(NAME layering COMMAND ${CMAKE_SOURCE_DIR}/tools/check-layers ${CMAKE_SOURCE_DIR})
# The check itself fails on made trees that break the layers or the engine order.
add_test(NAME layering-check-cases COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check-layers-test
         ${CMAKE_SOURCE_DIR})
# The level designs keep their checks, and content/ is what they write.
add_test(NAME level-designs COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/generate-levels --check)

# The game's own tests play levels through the real program.
if(TARGET game_tests)
  add_dependencies(game_tests curbside)
  target_compile_definitions(game_tests PRIVATE CURBSIDE_BINARY="$<TARGET_FILE:curbside>")
endif()
