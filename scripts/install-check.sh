#!/usr/bin/env bash
# The library as another project uses it (README, "Using the library"), in
# a few seconds:
#  - installs the given build tree into a temporary prefix and checks that
#    no installed file names the source or build tree;
#  - compiles every installed header alone against the prefix;
#  - configures, builds and runs the consumer program examples/consumer/
#    (the README's, checked to be shown there as it stands), copied outside
#    the source tree, against the installed package and compares its output
#    with examples/consumer/expected.txt;
#  - configures (only) a tree without the editor and its tests, with Motif,
#    X11 and Freetype made unfindable, and checks that its log names none
#    of them (nor zlib, which only the window kit uses).
#   scripts/install-check.sh [build-dir]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$(cd "${1:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install-check: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" > "$work/install.log" \
  || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
if grep -rlF -e "$src" -e "$build" "$prefix" >&2; then
  fail "the installed files above name the source or build tree"
fi

# Each header must compile alone: what it includes is installed too.
find "$prefix/include" -name '*.h' -printf '%P\n' | sort > "$work/headers"
[ -s "$work/headers" ] || fail "no header installed"
xargs -P 3 -n 1 sh -c 'echo "#include \"$2\"" | c++ -std=c++20 -fsyntax-only -I"$1/include" -x c++ - \
  || { echo "install-check: $2 does not compile alone" >&2; exit 255; }' sh "$prefix" < "$work/headers"

# The README shows the program and its output as they stand in the folder.
readme=$(< README.md)
for f in main.cpp expected.txt; do
  block=$(sed 's/^./    &/' "examples/consumer/$f")
  [[ "$readme" == *"$block"* ]] || fail "README does not show examples/consumer/$f as it stands"
done

cp -r examples/consumer "$work/consumer"
cmake -S "$work/consumer" -B "$work/consumer-build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  > "$work/consumer.log" 2>&1 && cmake --build "$work/consumer-build" >> "$work/consumer.log" 2>&1 \
  || { cat "$work/consumer.log" >&2; fail "the consumer program does not build against $prefix"; }
"$work/consumer-build/space_group" > "$work/consumer.out" || fail "the consumer program failed"
diff -u examples/consumer/expected.txt "$work/consumer.out" >&2 \
  || fail "the consumer program's output differs from examples/consumer/expected.txt"

cmake -S . -B "$work/no-editor" -G Ninja --no-warn-unused-cli -DKORVEX_EDITOR=OFF -DKORVEX_TESTS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Motif=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON > "$work/no-editor.log" 2>&1 \
  || { cat "$work/no-editor.log" >&2; fail "the tree without the editor does not configure"; }
if grep -iE 'motif|x11|freetype|zlib' "$work/no-editor.log" >&2; then
  fail "the configure log of the tree without the editor names a window package (above)"
fi
echo "install-check: installed package, consumer program and build without the editor: OK"
