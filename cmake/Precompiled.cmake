# Precompiled headers. Nearly every source includes the JSON library and much of the standard
# library, and every test includes GoogleTest: parsing them once per target instead of once per
# source takes about a third off the compile time of a build. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without them.
#
# Sources still include what they use: scripts/tidy.sh checks each source without the
# precompiled header, so a missing include is found there.

set(velmora_precompiled_headers
    <algorithm> <cstdint> <functional> <map> <memory> <mutex> <optional> <string>
    <string_view> <utility> <variant> <vector> <nlohmann/json.hpp>)
set(velmora_precompiled_test_headers <gmock/gmock.h> <gtest/gtest.h>)
# A target with fewer C++ sources than this compiles faster without a header of its own to
# precompile first.
set(velmora_precompile_min_sources 3)

# velmora_precompile(TARGET): precompiles the common headers for TARGET's C++ sources, and
# GoogleTest's too when TARGET links it.
function(velmora_precompile target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS velmora_precompile_min_sources)
    return()
  endif()
  set(headers ${velmora_precompiled_headers})
  get_target_property(linked ${target} LINK_LIBRARIES)
  if("GTest::gtest" IN_LIST linked)
    list(APPEND headers ${velmora_precompiled_test_headers})
  endif()
  list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# velmora_precompile_folder(DIR): velmora_precompile for every compiled target the project's
# folder DIR and the folders below it define.
function(velmora_precompile_folder dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      velmora_precompile(${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${folder}" NORMALIZE inside)
    if(inside)
      velmora_precompile_folder(${folder})
    endif()
  endforeach()
endfunction()

# velmora_precompile_project(): velmora_precompile for every target of the project's folders.
# The third-party builds (GoogleTest, and ICU and PCRE2 in the Windows build) are defined
# outside the project or by the top folder's own files, and keep their own settings.
function(velmora_precompile_project)
  get_property(folders DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${folder}" NORMALIZE inside)
    if(inside)
      velmora_precompile_folder(${folder})
    endif()
  endforeach()
endfunction()
