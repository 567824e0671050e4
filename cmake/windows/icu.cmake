# The parts of ICU's common library the programs use (character properties, sets, IDNA,
# normalisation, converters) compiled from Debian's source, with the host's ICU data linked
# in: the data is the same file on both targets, so the source version must equal the host's
# ICU version exactly.
velmora_fetch_debian_source(icu)
set(icu_common "${VELMORA_THIRD_PARTY_DIR}/icu/source/common")

file(STRINGS "${icu_common}/unicode/uvernum.h" icu_version_line
     REGEX "^#define U_ICU_VERSION \"[0-9.]+\"")
string(REGEX MATCH "[0-9.]+" icu_source_version "${icu_version_line}")
string(REGEX MATCH "^[0-9]+" icu_major "${icu_source_version}")

find_program(VELMORA_HOST_PKG_CONFIG pkg-config REQUIRED)
execute_process(COMMAND ${VELMORA_HOST_PKG_CONFIG} --modversion icu-uc
                OUTPUT_VARIABLE icu_host_version OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE icu_host_result)
if(NOT icu_host_result EQUAL 0 OR NOT icu_host_version STREQUAL icu_source_version)
  message(FATAL_ERROR "The host's ICU data (version '${icu_host_version}') does not match the "
                      "ICU source (version ${icu_source_version}); the Windows build links "
                      "the host's data, so both must be the same version")
endif()
execute_process(COMMAND ${VELMORA_HOST_PKG_CONFIG} --variable=libdir icu-uc
                OUTPUT_VARIABLE icu_host_libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
set(icu_data_library "${icu_host_libdir}/libicudata.so.${icu_major}")
set(icu_data_symbol "icudt${icu_major}_dat")

# Only the sources whose objects the programs link are compiled (icu_sources.txt): the rest of
# the common library is minutes of compiling for objects no link pulls in. With
# VELMORA_ICU_ALL_SOURCES every source is compiled and each program's link prints the objects
# it takes, which cmake/windows/icu_used_sources.sh turns into that list.
option(VELMORA_ICU_ALL_SOURCES
       "Compile all of ICU's common library, tracing which objects each program links" OFF)
file(STRINGS "${icu_common}/sources.txt" icu_all_sources)
if(VELMORA_ICU_ALL_SOURCES)
  set(icu_sources ${icu_all_sources})
  add_link_options(LINKER:--trace,--trace)
else()
  file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/icu_sources.txt" icu_sources REGEX "^[^#]")
  set(icu_unknown_sources ${icu_sources})
  list(REMOVE_ITEM icu_unknown_sources ${icu_all_sources})
  if(icu_unknown_sources)
    message(FATAL_ERROR "cmake/windows/icu_sources.txt names sources that ICU "
                        "${icu_source_version} does not have: ${icu_unknown_sources}")
  endif()
endif()
list(TRANSFORM icu_sources PREPEND "${icu_common}/")
add_library(velmora_icu_common STATIC ${icu_sources})
target_include_directories(velmora_icu_common SYSTEM PUBLIC "${icu_common}")
target_compile_definitions(velmora_icu_common
  PUBLIC U_STATIC_IMPLEMENTATION
  PRIVATE U_COMMON_IMPLEMENTATION U_ATTRIBUTE_DEPRECATED=)
velmora_third_party_options(velmora_icu_common)
# ICU's own language level. With GNU extensions, since its platform layer undoes strict ANSI
# mode for mingw, which the C++20 library headers do not accept.
set_target_properties(velmora_icu_common PROPERTIES CXX_STANDARD 17 CXX_EXTENSIONS ON)

# The data: the bytes of the host's data symbol, linked under the same symbol.
set(icu_data_bin "${VELMORA_THIRD_PARTY_DIR}/icu-data/${icu_data_symbol}.bin")
set(icu_data_asm "${VELMORA_THIRD_PARTY_DIR}/icu-data/${icu_data_symbol}.S")
add_custom_command(
  OUTPUT "${icu_data_bin}"
  COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/extract_icu_data.sh" "${icu_data_library}"
          ${icu_data_symbol} "${icu_data_bin}"
  DEPENDS "${icu_data_library}" "${CMAKE_CURRENT_LIST_DIR}/extract_icu_data.sh"
  COMMENT "Extracting ${icu_data_symbol} from the host's ICU data"
  VERBATIM)
file(WRITE "${icu_data_asm}.in"
  "\t.section .rdata,\"dr\"\n"
  "\t.globl ${icu_data_symbol}\n"
  "\t.balign 16\n"
  "${icu_data_symbol}:\n"
  "\t.incbin \"${icu_data_bin}\"\n")
configure_file("${icu_data_asm}.in" "${icu_data_asm}" COPYONLY)
set_source_files_properties("${icu_data_asm}" PROPERTIES OBJECT_DEPENDS "${icu_data_bin}")
add_library(velmora_icu_data STATIC "${icu_data_asm}")

target_link_libraries(velmora_icu_common PUBLIC velmora_icu_data)
add_library(PkgConfig::ICU ALIAS velmora_icu_common)
