# Today's desktops: a stand-in for a window manager's close button, used by the
# end-to-end tests of the screen and the window.
find_package(X11 REQUIRED)
add_executable(charles_closer ${CMAKE_CURRENT_SOURCE_DIR}/e2e/closer.cpp)
target_link_libraries(charles_closer PRIVATE X11::X11)
target_compile_options(charles_closer PRIVATE ${CHARLES_WARNINGS})
target_compile_definitions(charles_e2e_tests PRIVATE CHARLES_CLOSER="$<TARGET_FILE:charles_closer>")
add_dependencies(charles_e2e_tests charles_closer)
