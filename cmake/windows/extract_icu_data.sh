#!/usr/bin/env bash
# extract_icu_data.sh LIBICUDATA SYMBOL OUTPUT
# Copies the bytes of the data symbol SYMBOL (ICU's common data, such as icudt72_dat) out of
# the host's ELF libicudata into OUTPUT. The data format is the same on both targets (little
# endian, ASCII), so the Windows build links these bytes under the same symbol.
set -euo pipefail
library=$1
symbol=$2
output=$3

# The symbol's section-relative address and size, and its section's address and file offset.
read -r value size section < <(readelf -sW "$library" |
  awk -v s="$symbol" '$8 == s { print $2, $3, $7; exit }')
if [ -z "${value:-}" ]; then
  echo "$library has no symbol $symbol" >&2
  exit 1
fi
read -r section_address section_offset < <(readelf -SW "$library" |
  sed 's/^ *\[ *\([0-9]*\)\]/\1/' | awk -v n="$section" '$1 == n { print $4, $5; exit }')

offset=$(( 0x$value - 0x$section_address + 0x$section_offset ))
case $size in 0x*) bytes=$(( size )) ;; *) bytes=$size ;; esac
dd if="$library" of="$output.tmp" bs=4096 iflag=skip_bytes,count_bytes \
  skip="$offset" count="$bytes" status=none
mv "$output.tmp" "$output"
