#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, sanitizers on) in build-fuzz/ and runs
# each one for a while on a copy of its seed corpus.
#   scripts/fuzz.sh [seconds] [jobs]      defaults: 30 seconds, 4 targets at once
#   FUZZ_TARGETS="a b" scripts/fuzz.sh    only the named targets
# Each target runs with -timeout=10 -rss_limit_mb=2048 and the options of
# fuzz/<target>.options (one per line, # starts a comment; -max_len=4096
# unless given). The repository is never written: corpora are copied to a
# temporary folder. A finding makes the script exit non-zero; its reproducer
# is kept under build-fuzz/findings/<target>/ and the command that replays it
# is printed. Logs are kept under build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
secs=${1:-30}
jobs=${2:-4}
build=$root/build-fuzz
bash scripts/install-deps.sh

cxx=${FUZZ_CXX:-clang++}
command -v "$cxx" >/dev/null || { echo "fuzz.sh: $cxx not found (scripts/install-deps.sh installs clang)" >&2; exit 1; }
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DKORVEX_FUZZ=ON -DKORVEX_TESTS=OFF -DKORVEX_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target fuzz_targets

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/korvex-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/findings" "$build/logs"

# Runs one target; exit status 0 when it ran clean.
run_one() {
  local t=$1
  local exe=$build/fuzz/$t
  local corpus=$work/corpus/$t
  local found=$build/findings/$t
  rm -rf "$found"
  mkdir -p "$corpus" "$found"
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$corpus/"
  local opts=(-timeout=10 -rss_limit_mb=2048 -max_total_time="$secs" -print_final_stats=1
              -artifact_prefix="$found/")
  local have_max_len=0
  if [ -f "fuzz/$t.options" ]; then
    while read -r o; do
      o=${o%%#*}
      o=$(echo "$o" | tr -d '[:space:]')
      [ -z "$o" ] && continue
      [[ $o == -max_len=* ]] && have_max_len=1
      opts+=("$o")
    done <"fuzz/$t.options"
  fi
  [ $have_max_len = 1 ] || opts+=(-max_len=4096)
  local log=$build/logs/$t.log
  if "$exe" "${opts[@]}" "$corpus" >"$log" 2>&1; then
    return 0
  fi
  echo "=== FINDING in $t (log: $log)"
  grep -E "^==[0-9]+==ERROR|SUMMARY|runtime error|Test unit written|ALARM|out-of-memory|leak" "$log" | head -20 || true
  for a in "$found"/*; do
    [ -e "$a" ] || continue
    echo "    reproducer: $a"
    echo "    replay:     $exe $a"
  done
  return 1
}

# Up to `jobs` targets at once.
status=0
failed=0
running=0
for t in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/$t" ]; then
    echo "fuzz.sh: no target $t" >&2
    status=1
    failed=$((failed + 1))
    continue
  fi
  run_one "$t" &
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || { status=1; failed=$((failed + 1)); }
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || { status=1; failed=$((failed + 1)); }
  running=$((running - 1))
done

# One line per target: executions, speed, corpus, coverage.
printf '%-22s %12s %8s %8s %8s %8s\n' target runs exec/s corpus cov ft
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  [ -f "$log" ] || continue
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1 || true)
  speed=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1 || true)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  corp=$(echo "$last" | grep -oE 'corp: [0-9]+' | grep -oE '[0-9]+' || true)
  cov=$(echo "$last" | grep -oE 'cov: [0-9]+' | grep -oE '[0-9]+' || true)
  ft=$(echo "$last" | grep -oE 'ft: [0-9]+' | grep -oE '[0-9]+' || true)
  printf '%-22s %12s %8s %8s %8s %8s\n' "$t" "${runs:-?}" "${speed:-?}" "${corp:-?}" "${cov:-?}" "${ft:-?}"
done
if [ $status -ne 0 ]; then
  echo "fuzz.sh: findings above (reproducers under $build/findings/)"
else
  echo "fuzz.sh: every target ran clean for ${secs} s"
fi
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
exit $status
