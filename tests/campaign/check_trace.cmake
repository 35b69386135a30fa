# Plays one solution with catch-up off (the world stepped once per frame) and
# compares the SHA-256 of the simulator's whole trace with the stored one: a
# change that is not meant to alter the physics keeps every trace byte for
# byte. Run with -P and [-DEMULATOR=program] -DSIM=vanto_sim -DGAME=dir -DLEVEL=index
# -DSCRIPT=file -DHASHES=traces.sha256 [-DENTRY=id].
set(args --game ${GAME} --level ${LEVEL} --every 1 --catch-up 1)
if(ENTRY)
  list(APPEND args --entry ${ENTRY})
endif()
execute_process(COMMAND ${EMULATOR} ${SIM} ${args} ${SCRIPT}
  OUTPUT_VARIABLE trace ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "vanto_sim failed (${result}): ${errors}")
endif()
string(SHA256 actual "${trace}")
get_filename_component(name ${SCRIPT} NAME)
file(STRINGS ${HASHES} lines REGEX "^[0-9a-f]+  ${name}$")
if(NOT lines)
  message(FATAL_ERROR "${HASHES} holds no trace for ${name}; its trace hashes to ${actual}")
endif()
string(REGEX REPLACE "  .*$" "" expected "${lines}")
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "The trace of ${name} changed: ${actual}, stored ${expected}. "
                      "If the physics or the level changed on purpose, store the new hash.")
endif()
