# PCRE2's 8-bit library, UTF and Unicode properties, no JIT, compiled straight from its sources.
velmora_fetch_debian_source(pcre2)
set(pcre2_src "${VELMORA_THIRD_PARTY_DIR}/pcre2/src")
set(pcre2_generated "${VELMORA_THIRD_PARTY_DIR}/pcre2-generated")
configure_file("${pcre2_src}/pcre2.h.generic" "${pcre2_generated}/pcre2.h" COPYONLY)
configure_file("${pcre2_src}/config.h.generic" "${pcre2_generated}/config.h" COPYONLY)
configure_file("${pcre2_src}/pcre2_chartables.c.dist" "${pcre2_generated}/pcre2_chartables.c"
               COPYONLY)

set(pcre2_units
  auto_possess compile config context convert dfa_match error extuni find_bracket
  jit_compile maketables match match_data newline ord2utf pattern_info script_run serialize
  string_utils study substitute substring tables ucd valid_utf xclass)
list(TRANSFORM pcre2_units PREPEND "${pcre2_src}/pcre2_")
list(TRANSFORM pcre2_units APPEND ".c")
add_library(velmora_pcre2 STATIC ${pcre2_units} "${pcre2_generated}/pcre2_chartables.c")
target_include_directories(velmora_pcre2 PRIVATE "${pcre2_src}")
target_include_directories(velmora_pcre2 SYSTEM PUBLIC "${pcre2_generated}")
target_compile_definitions(velmora_pcre2
  PUBLIC PCRE2_STATIC
  PRIVATE HAVE_CONFIG_H PCRE2_CODE_UNIT_WIDTH=8 SUPPORT_UNICODE HAVE_STDINT_H HAVE_MEMMOVE)
velmora_third_party_options(velmora_pcre2)
add_library(PkgConfig::PCRE2 ALIAS velmora_pcre2)
