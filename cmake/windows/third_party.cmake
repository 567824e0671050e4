# The libraries the portable core needs, built for Windows from Debian's own sources, since
# Debian packages ICU and PCRE2 for Linux only. Each defines the target name the Linux build
# gets from pkg-config or find_package, so the rest of the build is the same for both:
#   PkgConfig::ICU, PkgConfig::PCRE2, nlohmann_json::nlohmann_json, GTest::gtest/gmock/gtest_main
# The source packages are fetched once into the build folder and reused from there.
set(VELMORA_THIRD_PARTY_DIR "${CMAKE_BINARY_DIR}/third_party")
set(VELMORA_FETCH_SOURCE "${CMAKE_CURRENT_LIST_DIR}/fetch_debian_source.sh")

function(velmora_fetch_debian_source package)
  execute_process(
    COMMAND bash "${VELMORA_FETCH_SOURCE}" ${package} "${VELMORA_THIRD_PARTY_DIR}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Could not get the Debian source package '${package}'")
  endif()
endfunction()

# Third-party code is built as it is, without our warning flags turning its warnings into
# errors, and without debug information.
function(velmora_third_party_options target)
  target_compile_options(${target} PRIVATE -w -g0)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/pcre2.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/icu.cmake)

# nlohmann_json is header-only: the host's headers, seen through a folder that holds nothing
# else, so no other Linux header can reach the Windows build.
set(nlohmann_view "${VELMORA_THIRD_PARTY_DIR}/nlohmann-include")
if(NOT EXISTS "/usr/include/nlohmann/json.hpp")
  message(FATAL_ERROR "nlohmann_json's headers are missing: run scripts/setup.sh")
endif()
file(MAKE_DIRECTORY "${nlohmann_view}")
file(CREATE_LINK /usr/include/nlohmann "${nlohmann_view}/nlohmann" SYMBOLIC)
add_library(velmora_nlohmann_json INTERFACE)
target_include_directories(velmora_nlohmann_json SYSTEM INTERFACE "${nlohmann_view}")
add_library(nlohmann_json::nlohmann_json ALIAS velmora_nlohmann_json)

# GoogleTest from the source Debian installs, compiled with the cross compiler.
if(VELMORA_TESTS)
  if(NOT EXISTS /usr/src/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are missing: run scripts/setup.sh")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest "${VELMORA_THIRD_PARTY_DIR}/googletest-build"
                   EXCLUDE_FROM_ALL SYSTEM)
  foreach(target gtest gtest_main gmock gmock_main)
    velmora_third_party_options(${target})
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
endif()
