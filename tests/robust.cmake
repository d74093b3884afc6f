# Robustness: helpers of the end-to-end fault tests, and the tools' runs
# (sanitizers, valgrind, fuzzing, the real-time tick count).

# Holds the X keyboard and pointer grabs, so that full screen is refused.
find_package(X11 REQUIRED)
add_executable(charles_grabber ${CMAKE_CURRENT_SOURCE_DIR}/e2e/grabber.cpp)
target_link_libraries(charles_grabber PRIVATE X11::X11)
target_compile_options(charles_grabber PRIVATE ${CHARLES_WARNINGS})
target_compile_definitions(charles_e2e_tests PRIVATE CHARLES_GRABBER="$<TARGET_FILE:charles_grabber>")
add_dependencies(charles_e2e_tests charles_grabber)
