# Runs the music generator into OUT and compares what it made with the
# committed files under DATA, byte for byte.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${PYTHON} -B ${GENERATOR} --out ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "generate.py failed")
endif()
foreach(file xm/a.xm xm/b.xm wav/blip.wav)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${file} ${DATA}/${file}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "data/${file} is not what assets/music makes: run python3 assets/music/generate.py")
  endif()
  message(STATUS "data/${file} matches its sources")
endforeach()
