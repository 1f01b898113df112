#!/usr/bin/env bash
# The library as another project uses it (README, "Using the library"), in
# a few seconds:
#  - installs the given build tree into a temporary prefix and checks that
#    no installed file names the source or build tree;
#  - compiles every installed header alone against the prefix;
#  - configures, builds and runs the consumer programs examples/consumer/
#    (the README's space-group program and its cell, Niggli and distance
#    program, each checked to be shown there as it stands), copied outside
#    the source tree, against the installed package and compares their
#    output with examples/consumer/expected.txt and expected_cell.txt;
#  - configures (only) a tree without the editor and its tests, with Motif,
#    X11 and Freetype made unfindable, and checks that its log names none
#    of them (nor zlib, which only the window kit uses);
#  - builds a parent project that takes Korvex in with add_subdirectory and
#    links Korvex::korvex, twice: without a build type and asking for the
#    install (its install must hold a package the consumer program finds
#    and links), and in Debug with the defaults (its install must hold no
#    Korvex file). Neither compiles the editor's form of the library nor
#    the converter, and the parent's program runs in both. Korvex compiles
#    unoptimised there, and at -O2 in a parent's Release or RelWithDebInfo
#    tree (configured only).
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
for f in main.cpp expected.txt cell_distance.cpp expected_cell.txt; do
  block=$(sed 's/^./    &/' "examples/consumer/$f")
  [[ "$readme" == *"$block"* ]] || fail "README does not show examples/consumer/$f as it stands"
done

cp -r examples/consumer "$work/consumer"
# consumer <name> <prefix>: builds the consumer program against the package
# installed in <prefix>, in $work/<name>, runs it and compares its output.
consumer() {
  local tree=$work/$1 prefix=$2
  cmake -S "$work/consumer" -B "$tree" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" > "$tree.log" 2>&1 \
    && cmake --build "$tree" >> "$tree.log" 2>&1 \
    || { cat "$tree.log" >&2; fail "the consumer program does not build against $prefix"; }
  "$tree/space_group" > "$tree.out" || fail "the consumer program built against $prefix failed"
  diff -u examples/consumer/expected.txt "$tree.out" >&2 \
    || fail "the consumer program built against $prefix prints other than examples/consumer/expected.txt"
  "$tree/cell_distance" > "$tree-cell.out" || fail "the cell program built against $prefix failed"
  diff -u examples/consumer/expected_cell.txt "$tree-cell.out" >&2 \
    || fail "the cell program built against $prefix prints other than examples/consumer/expected_cell.txt"
}
consumer consumer-build "$prefix"

cmake -S . -B "$work/no-editor" -G Ninja --no-warn-unused-cli -DKORVEX_EDITOR=OFF -DKORVEX_TESTS=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_Motif=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_Freetype=ON > "$work/no-editor.log" 2>&1 \
  || { cat "$work/no-editor.log" >&2; fail "the tree without the editor does not configure"; }
if grep -iE 'motif|x11|freetype|zlib' "$work/no-editor.log" >&2; then
  fail "the configure log of the tree without the editor names a window package (above)"
fi

# The parent: the consumer program, with Korvex as a subproject.
parent=$work/parent
mkdir "$parent"
cp examples/consumer/main.cpp "$parent/"
cat > "$parent/CMakeLists.txt" <<'PARENT'
cmake_minimum_required(VERSION 3.20)
project(korvex_parent LANGUAGES CXX)
add_subdirectory(${KORVEX_SOURCE} korvex)
add_executable(space_group main.cpp)
target_link_libraries(space_group PRIVATE Korvex::korvex)
install(TARGETS space_group DESTINATION bin)
PARENT
jobs=$(nproc 2>/dev/null || echo 2)

# parent_build <name> [cmake options...]: configures, builds, runs and
# installs the parent into $work/<name>-prefix.
parent_build() {
  local name=$1 tree=$work/$1
  shift
  cmake -S "$parent" -B "$tree" -G Ninja -DKORVEX_SOURCE="$src" "$@" > "$tree.log" 2>&1 \
    && cmake --build "$tree" -j "$jobs" >> "$tree.log" 2>&1 \
    || { cat "$tree.log" >&2; fail "the parent project ($name) does not build"; }
  if ninja -C "$tree" -t targets all | grep -E '_editor|mol_zqrf' >&2; then
    fail "the parent project ($name) has the editor's form of the library or the converter (above)"
  fi
  "$tree/space_group" > "$tree.out" || fail "the parent's program ($name) failed"
  diff -u examples/consumer/expected.txt "$tree.out" >&2 \
    || fail "the parent's program ($name) prints other than examples/consumer/expected.txt"
  cmake --install "$tree" --prefix "$work/$name-prefix" > "$tree-install.log" 2>&1 \
    || { cat "$tree-install.log" >&2; fail "the parent project ($name) does not install"; }
}

# optimisation <tree> <level>: the level every Korvex source compiles at in
# the parent's tree (its last -O option; "none" without one).
optimisation() {
  local got
  got=$(ninja -C "$1" -t commands space_group | grep -F -- " -c $src/" \
    | awk '{ o = "none"; for (i = 1; i <= NF; i++) if ($i ~ /^-O/) o = $i; print o }' | sort -u)
  [ "$got" = "$2" ] || fail "Korvex compiles at '${got//$'\n'/ }' in the parent's $(basename "$1"), not $2"
}

parent_build parent-none -DKORVEX_INSTALL=ON
optimisation "$work/parent-none" none
if grep -rlF -e "$src" -e "$work/parent-none" "$work/parent-none-prefix" >&2; then
  fail "the parent's installed files above name the source or build tree"
fi
consumer consumer-parent "$work/parent-none-prefix"

parent_build parent-debug -DCMAKE_BUILD_TYPE=Debug
optimisation "$work/parent-debug" none
installed=$(cd "$work/parent-debug-prefix" && find . -type f | sort)
[ "$installed" = "./bin/space_group" ] \
  || fail "the parent's install (Korvex not asked to install) holds more than its program: $installed"
# The optimised build types, configured only.
for type in Release RelWithDebInfo; do
  cmake -S "$parent" -B "$work/parent-$type" -G Ninja -DKORVEX_SOURCE="$src" -DCMAKE_BUILD_TYPE=$type \
    > "$work/parent-$type.log" 2>&1 || { cat "$work/parent-$type.log" >&2; fail "the parent ($type) does not configure"; }
  optimisation "$work/parent-$type" -O2
done
echo "install-check: installed package, consumer program, build without the editor and parent project: OK"
