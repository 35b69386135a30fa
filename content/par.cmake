# Writes Levels/par.ini: each campaign level's par, the play time of its
# solution (content/solutions/<level>.txt) played with the shipped settings.
# Run with -P and -DSIM=vanto_sim -DGAME=dir -DSOLUTIONS=dir
# -DLEVELS=name;name;... (the campaign in order) -DOUTPUT=file.
set(text "; The par of each campaign level: the play time of its solution run.\r\n[Par]\r\n")
list(LENGTH LEVELS count)
set(index 0)
foreach(name ${LEVELS})
  math(EXPR next "(${index} + 1) % ${count}")
  set(solution ${SOLUTIONS}/${name}.txt)
  if(EXISTS ${solution} AND count GREATER 1)
    execute_process(COMMAND ${SIM} --game ${GAME} --level ${index} --until-level ${next} ${solution}
      OUTPUT_VARIABLE run RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT run MATCHES "reached at frame [0-9]+, time ([0-9]+):([0-9]+)\\.([0-9][0-9][0-9])")
      message(FATAL_ERROR "the solution of ${name} does not finish its level:\n${run}")
    endif()
    math(EXPR milliseconds "${CMAKE_MATCH_1} * 60000 + ${CMAKE_MATCH_2} * 1000 + ${CMAKE_MATCH_3}")
    math(EXPR whole "${milliseconds} / 1000")
    math(EXPR fraction "${milliseconds} % 1000 + 1000")
    string(SUBSTRING "${fraction}" 1 3 fraction)
    string(APPEND text "${name}.DME=${whole}.${fraction}\r\n")
  endif()
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "${text}")
