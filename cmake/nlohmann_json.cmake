# nlohmann-json, header-only: Debian's package. A cross build's find root
# does not reach the host's packages; the headers are the same for every
# target, so they are reached there through a folder of their own in the
# build tree (a link to the host's nlohmann/ alone), and no other host
# header comes with them.
find_package(nlohmann_json 3 QUIET)
if(NOT TARGET nlohmann_json::nlohmann_json)
  find_path(VANTO_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VANTO_NLOHMANN_INCLUDE)
    message(FATAL_ERROR "nlohmann/json.hpp not found: install Debian's nlohmann-json3-dev")
  endif()
  set(link_dir ${CMAKE_BINARY_DIR}/third_party)
  file(MAKE_DIRECTORY ${link_dir})
  if(NOT EXISTS ${link_dir}/nlohmann)
    file(CREATE_LINK ${VANTO_NLOHMANN_INCLUDE}/nlohmann ${link_dir}/nlohmann SYMBOLIC)
  endif()
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${link_dir})
endif()
