# One concern per folder ("room"), and the rooms a room may use, declared
# once. vanto_room makes a folder's static library and links it to the
# libraries of the rooms it uses; the include rule test (tools/include_check)
# reads the same declarations from include_rules.txt in the build tree and
# fails on any include of a room not among them (used directly or through
# another), and on any circle of includes anywhere.

# vanto_room(<folder> [TARGET <name>] [SOURCES a.cpp ...] [USES <folder> ...] [LIBS <other> ...])
# The library is vanto_<folder> unless TARGET names another; a room without
# sources is an interface library. USES names rooms declared before.
function(vanto_room folder)
  cmake_parse_arguments(R "" "TARGET" "SOURCES;USES;LIBS" ${ARGN})
  set(target vanto_${folder})
  if(R_TARGET)
    set(target ${R_TARGET})
  endif()
  set(scope PUBLIC)
  if(R_SOURCES)
    add_library(${target} STATIC ${R_SOURCES})
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR})
  foreach(use ${R_USES})
    get_property(used GLOBAL PROPERTY VANTO_ROOM_TARGET_${use})
    if(NOT used)
      message(FATAL_ERROR "room ${folder} uses ${use}, which is not declared before it")
    endif()
    target_link_libraries(${target} ${scope} ${used})
  endforeach()
  if(R_LIBS)
    target_link_libraries(${target} ${scope} ${R_LIBS})
  endif()
  set_property(GLOBAL PROPERTY VANTO_ROOM_TARGET_${folder} ${target})
  vanto_room_rule(${folder} USES ${R_USES})
endfunction()

# vanto_room_rule(<folder> USES <folder> ... | USES *)
# Only the rule, for a folder whose targets are made otherwise (programs,
# tools, tests): "*" lets it include any room.
function(vanto_room_rule folder)
  cmake_parse_arguments(R "" "" "USES" ${ARGN})
  string(REPLACE ";" " " uses "${R_USES}")
  set_property(GLOBAL APPEND PROPERTY VANTO_ROOM_RULES "${folder}: ${uses}")
endfunction()

# Writes the rules for the include rule test.
function(vanto_write_room_rules file)
  get_property(rules GLOBAL PROPERTY VANTO_ROOM_RULES)
  string(REPLACE ";" "\n" text "${rules}")
  file(WRITE ${file} "# folder: the rooms it may include (made by cmake/rooms.cmake)\n${text}\n")
endfunction()
