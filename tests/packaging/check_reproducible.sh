#!/bin/sh
# Builds the shipped gauges a second time, in a scratch folder elsewhere,
# and compares them byte for byte with the build under test: a packager
# expects one commit to give one set of bytes, wherever it is built.
#   check_reproducible.sh SOURCE_DIR ART_DIR BUILT_GAU...
set -eu
source_dir=$1 art_dir=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake -S "$source_dir" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/i686-w64-mingw32.cmake" \
      -DGAUGE_ART_DIR="$art_dir" >/dev/null
cmake --build "$scratch/build" -j "$(nproc)" >/dev/null
status=0
for built in "$@"; do
    again="$scratch/build/bin/$(basename "$built")"
    if ! cmp "$built" "$again"; then
        echo "$(basename "$built") differs between two builds" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "$# files the same in two builds"
exit $status
