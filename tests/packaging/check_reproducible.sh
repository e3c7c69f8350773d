#!/bin/sh
# Builds the shipped gauges a second time, in a build folder of their own
# elsewhere, and compares them byte for byte with the build under test: a
# packager expects one commit to give one set of bytes, wherever it is
# built. The second folder is kept and built again incrementally, so a run
# after no change costs little; remove it to check from scratch.
#   check_reproducible.sh SOURCE_DIR ART_DIR SECOND_BUILD_DIR BUILT_GAU...
set -eu
source_dir=$1 art_dir=$2 again_dir=$3
shift 3
if ! grep -qsx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$again_dir/CMakeCache.txt"; then
    rm -rf "$again_dir"
    cmake -S "$source_dir" -B "$again_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/i686-w64-mingw32.cmake" \
          -DGAUGE_ART_DIR="$art_dir" >/dev/null
fi
cmake --build "$again_dir" -j "$(nproc)" >/dev/null
status=0
for built in "$@"; do
    again="$again_dir/bin/$(basename "$built")"
    if ! cmp "$built" "$again"; then
        echo "$(basename "$built") differs between two builds" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "$# files the same in two builds"
exit $status
