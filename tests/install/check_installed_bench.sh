#!/bin/sh
# Installs the build under a scratch prefix, moves the prefix elsewhere, and
# runs a bench script with the moved bench: it must find its library and the
# gauge modules beside itself and print what the build's own bench prints.
#   check_installed_bench.sh BUILD_DIR BUILT_BENCH SCRIPT
set -eu
build_dir=$1 built_bench=$2 script=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build_dir" --prefix "$scratch/prefix" >/dev/null
for expected in bin/gauge-bench bin/libwinshim.so; do
    [ -e "$scratch/prefix/$expected" ] || { echo "the install lacks $expected" >&2; exit 1; }
done
# A search path that names the build folder would still work here, so it is
# looked for as well.
for file in "$scratch/prefix"/bin/*; do
    if readelf -d "$file" 2>/dev/null | grep -E "R(UN)?PATH" | grep -q "$build_dir"; then
        echo "$(basename "$file") searches the build folder for libraries" >&2
        exit 1
    fi
done
mv "$scratch/prefix" "$scratch/moved"
"$built_bench" "$script" > "$scratch/built.txt"
(cd / && env -u GAUGE_MODULE_DIR "$scratch/moved/bin/gauge-bench" "$script") > "$scratch/moved.txt"
if ! cmp -s "$scratch/built.txt" "$scratch/moved.txt"; then
    echo "the moved install prints otherwise:" >&2
    diff "$scratch/built.txt" "$scratch/moved.txt" | head -5 >&2
    exit 1
fi
echo "the moved install prints the same $(wc -l < "$scratch/moved.txt") lines"
