# Runs the art generator into OUT_DIR and compares every file it writes, byte
# for byte, with the committed one under SOURCE_DIR; a committed sheet or icon
# the generator no longer makes is an error too.
#   cmake -DPYTHON=python3 -DSOURCE_DIR=<repo> -DOUT_DIR=<scratch> -P check_generated.cmake
foreach(var PYTHON SOURCE_DIR OUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_generated.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${OUT_DIR}")
execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/assets/art/generate.py" --out "${OUT_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the art generator failed (${status}):\n${out}${err}")
endif()

file(GLOB_RECURSE generated RELATIVE "${OUT_DIR}" "${OUT_DIR}/*")
file(GLOB committed RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/data/bmp/*.bmp" "${SOURCE_DIR}/packaging/icons/charles-*.png"
     "${SOURCE_DIR}/src/frame/window_icon.h")
list(SORT generated)
list(SORT committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "the generator writes\n  ${generated}\nbut the repository holds\n  ${committed}")
endif()
if(NOT generated)
  message(FATAL_ERROR "the generator wrote nothing")
endif()

set(stale "")
foreach(file IN LISTS generated)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT_DIR}/${file}" "${SOURCE_DIR}/${file}"
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    list(APPEND stale "${file}")
  endif()
endforeach()
if(stale)
  string(REPLACE ";" "\n  " stale "${stale}")
  message(FATAL_ERROR "committed files differ from the art sources; run python3 assets/art/generate.py:\n  ${stale}")
endif()
list(LENGTH generated count)
message(STATUS "${count} generated files match the committed ones")
