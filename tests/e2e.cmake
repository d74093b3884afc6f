# End-to-end tests: the real game under Xvfb, driven by xdotool, its sound
# recorded through a paced ALSA file sink.
add_executable(charles_pacer ${CMAKE_CURRENT_SOURCE_DIR}/e2e/pacer.cpp)
target_compile_options(charles_pacer PRIVATE ${CHARLES_WARNINGS})

file(GLOB CHARLES_E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/e2e/test_*.cpp)
add_executable(charles_e2e_tests ${CMAKE_CURRENT_SOURCE_DIR}/e2e/session.cpp ${CHARLES_E2E_SOURCES})
target_include_directories(charles_e2e_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/e2e)
target_link_libraries(charles_e2e_tests PRIVATE GTest::gtest_main)
target_compile_options(charles_e2e_tests PRIVATE ${CHARLES_WARNINGS})
target_compile_definitions(charles_e2e_tests PRIVATE
  CHARLES_EXE="$<TARGET_FILE:charles>"
  CHARLES_PACER="$<TARGET_FILE:charles_pacer>"
  CHARLES_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
  CHARLES_VERSION="${PROJECT_VERSION}"
  CHARLES_E2E_ARTIFACTS="${CMAKE_BINARY_DIR}/e2e-artifacts")
add_dependencies(charles_e2e_tests charles charles_pacer)
gtest_discover_tests(charles_e2e_tests
  PROPERTIES LABELS e2e TIMEOUT 600
  DISCOVERY_TIMEOUT 60)

# Reading the picture and the sound: the game's own sheets, words and modules,
# through a headless Allegro and DUMB in the test process.
target_sources(charles_e2e_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/look.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/listen.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/e2e/drive.cpp)
target_link_libraries(charles_e2e_tests PRIVATE charles_test_support)
