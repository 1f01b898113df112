#!/usr/bin/env bash
# Builds and runs kvx_bench: Korvex timed beside the peer library gemmi on the
# same inputs (Release, -O2), the repetitions of all rows interleaved. Prints
# per pair the minimum and the median of each side, the ratios Korvex / peer,
# the core count, the CPU model and the compiler.
#   scripts/bench.sh [Google Benchmark options]   e.g. --benchmark_filter=niggli
#   scripts/bench.sh --identity REV               compares every result of the
#       builder, the operator texts and the Niggli reduction (record_dump) of
#       the working tree with those of commit REV, byte for byte
# Run it on an otherwise quiet core, e.g. under `taskset -c 2`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The benchmark library and the peer (a measuring stick only).
missing=()
for p in libbenchmark-dev gemmi-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

dir=build-bench
jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BENCH=ON -DKORVEX_TESTS=OFF >/dev/null

if [ "${1:-}" = "--identity" ]; then
  rev="${2:?a commit to compare with}"
  base="$(mktemp -d)"
  trap 'rm -rf "$base"' EXIT
  # The other commit's sources with this tree's dump tool and inputs.
  git archive "$rev" | tar -x -C "$base"
  rm -rf "$base/bench"
  cp -r bench "$base/bench"
  cmake -S "$base" -B "$base/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BENCH=ON -DKORVEX_TESTS=OFF >/dev/null
  cmake --build "$base/build" --target record_dump -j "$jobs" >/dev/null
  cmake --build "$dir" --target record_dump -j "$jobs" >/dev/null
  "$base/build/bench/record_dump" >"$base/before.txt"
  "$dir/bench/record_dump" >"$base/after.txt"
  echo "record_dump of $rev: $(wc -l <"$base/before.txt") lines; of the working tree: $(wc -l <"$base/after.txt") lines"
  if cmp -s "$base/before.txt" "$base/after.txt"; then
    echo "identical"
    exit 0
  fi
  echo "DIFFERENT; first differences:"
  diff "$base/before.txt" "$base/after.txt" | head -20
  exit 1
fi

cmake --build "$dir" --target kvx_bench -j "$jobs"
echo "cores: $(nproc)"
echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "compiler: $(${CXX:-g++} --version | head -1)"
"$dir/bench/kvx_bench" "$@"
