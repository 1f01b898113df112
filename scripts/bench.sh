#!/usr/bin/env bash
# Builds and runs kvx_bench: Korvex timed beside the peer library gemmi on the
# same inputs (Release, -O2). Prints the medians of 5 repetitions, the ratio
# Korvex / peer per pair, the core count, the CPU model and the compiler.
#   scripts/bench.sh [Google Benchmark options]   e.g. --benchmark_filter=niggli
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
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX_BENCH=ON -DKORVEX_TESTS=OFF
cmake --build "$dir" --target kvx_bench -j "$(nproc 2>/dev/null || echo 2)"

echo "cores: $(nproc)"
echo "CPU: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //')"
echo "compiler: $(${CXX:-g++} --version | head -1)"
"$dir/bench/kvx_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
