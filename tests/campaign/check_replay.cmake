# Records one solution through the game's own recording path and proves the
# replay with vanto_sim --replay: once with the shipped settings at 30 frames
# a second (catch-up on), once stepping frame by frame (catch-up off). The
# time the replay proves must be the one the recording reported.
# Run with -P and [-DEMULATOR=program] -DSIM=vanto_sim -DGAME=dir -DLEVEL=index -DNEXT=index
# -DSCRIPT=file -DOUT=folder [-DENTRY=id].
set(common --game ${GAME} --level ${LEVEL} --until-level ${NEXT})
if(ENTRY)
  list(APPEND common --entry ${ENTRY})
endif()
get_filename_component(name ${SCRIPT} NAME)
string(REGEX REPLACE "\\.txt$" "" name "${name}")
file(MAKE_DIRECTORY ${OUT})
foreach(config "fps30;--fps;30" "frames;--catch-up;1")
  list(GET config 0 label)
  list(SUBLIST config 1 -1 options)
  set(replay ${OUT}/${name}.${label}.replay)
  file(REMOVE ${replay})
  execute_process(COMMAND ${EMULATOR} ${SIM} ${common} ${options} --record ${replay} ${SCRIPT}
    OUTPUT_VARIABLE played ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${label}: the solution failed (${result}): ${played}${errors}")
  endif()
  if(NOT played MATCHES "record: [^\n]*: (time [^\n]*)\n")
    message(FATAL_ERROR "${label}: no replay was recorded: ${played}")
  endif()
  set(recorded "${CMAKE_MATCH_1}")
  execute_process(COMMAND ${EMULATOR} ${SIM} --game ${GAME} --replay ${replay}
    OUTPUT_VARIABLE proved ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR NOT proved MATCHES "result: proved")
    message(FATAL_ERROR "${label}: the replay is not proved (${result}): ${proved}${errors}")
  endif()
  if(NOT proved MATCHES "reached the end: yes, ([^\n]*)\n" OR NOT CMAKE_MATCH_1 STREQUAL recorded)
    message(FATAL_ERROR "${label}: the replay proves another run than was recorded: ${proved} / ${recorded}")
  endif()
endforeach()
