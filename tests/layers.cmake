# The layers of the game include only downwards (docs/ARCHITECTURE.md), and
# the day's rules and the conversations include nothing of the platform.
add_test(NAME include_layers
         COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P
                 ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_layers.cmake)
set_tests_properties(include_layers PROPERTIES LABELS unit)
