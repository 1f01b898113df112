#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, sanitizers on) in build-fuzz/ and runs
# them. Two modes:
#   scripts/fuzz.sh [seconds] [jobs]   random search for developers: each
#       target for the given time (defaults: 30 s, 4 targets at once) from a
#       random seed on a copy of its seed corpus, -timeout=10 per input;
#       what it reaches depends on the machine and its load.
#   scripts/fuzz.sh --ci [jobs]        the same answer on every run (CI):
#       each target replays every file of fuzz/corpus/<target>/ (the seeds
#       and the inputs of past findings), then mutates them for a fixed
#       number of executions from a fixed seed (-seed=1, -runs from
#       fuzz_ci_runs below), each target alone in a fixed setting (see
#       "norandom" below); no time bound, and an input only counts as
#       hanging after 100 s, so a slow or loaded machine takes longer but
#       finds the same. Default jobs: the cores.
#   FUZZ_TARGETS="a b" scripts/fuzz.sh ...   only the named targets
# Each target runs with -rss_limit_mb=2048 and the options of
# fuzz/<target>.options (one per line, # starts a comment; -max_len=4096
# unless given). The repository is never written: corpora are copied to a
# temporary folder. A finding makes the script exit non-zero; its reproducer
# is kept under build-fuzz/findings/<target>/ and the command that replays it
# is printed. Logs are kept under build-fuzz/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
ci=0
if [ "${1:-}" = "--ci" ]; then
  ci=1
  shift
  secs=0
  jobs=${1:-$(nproc 2>/dev/null || echo 2)}
else
  secs=${1:-30}
  jobs=${2:-4}
fi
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

# Executions per target in --ci mode (the seeds' included): about 30 s of
# one core each at the build's speed, so the stage costs what 30 s of random
# search per target did. A target not named here runs FUZZ_CI_RUNS (default
# 100000).
fuzz_ci_runs() {
  case $1 in
    base_list_input) echo 170000 ;;
    base_records) echo 3200000 ;;
    cdr_file) echo 6200 ;;
    cell_numbers) echo 210000 ;;
    converter) echo 10000 ;;
    element_lookups) echo 890000 ;;
    free_atoms) echo 75000 ;;
    free_format) echo 970000 ;;
    keyword_lookups) echo 300000 ;;
    molecule_blocks) echo 14000 ;;
    msymm) echo 1800000 ;;
    operator_lists) echo 11000 ;;
    operator_texts) echo 250000 ;;
    save_files) echo 180000 ;;
    settings_file) echo 140000 ;;
    spacegroup_save) echo 65000 ;;
    spacegroup_symbols) echo 5200 ;;
    symtrans_code) echo 3100000 ;;
    text_replace) echo 660000 ;;
    words_numbers) echo 440000 ;;
    *) echo "${FUZZ_CI_RUNS:-100000}" ;;
  esac
}

# What a run of --ci must not depend on: the fuzzer hashes program counters
# (comparison tables), so address-space randomisation changes its path; the
# targets name their scratch folder after their process id, which enters the
# comparisons they make, so each runs as process 2 of a process namespace of
# its own (where the system allows one), its scratch folder in
# build-fuzz/ci-tmp/<target>; and no report of slow inputs (timed) is made.
norandom=()
if [ $ci = 1 ]; then
  if setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom=(setarch "$(uname -m)" -R)
  else
    echo "fuzz.sh: no setarch -R here: runs may differ" >&2
  fi
  if unshare -fp sh -c 'true; exit $?' 2>/dev/null; then
    norandom+=(unshare -fp sh -c '"$@"; exit $?' sh)
  elif unshare -U -r -fp sh -c 'true; exit $?' 2>/dev/null; then
    norandom+=(unshare -U -r -fp sh -c '"$@"; exit $?' sh)
  else
    echo "fuzz.sh: no process namespace here: runs may differ" >&2
  fi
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
  rm -f "$build/logs/$t.log" "$build/logs/$t.replay.log"
  mkdir -p "$corpus" "$found"
  [ -d "fuzz/corpus/$t" ] && cp -r "fuzz/corpus/$t/." "$corpus/"
  local opts=(-rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$found/")
  if [ $ci = 1 ]; then
    opts+=(-timeout=100 -report_slow_units=1000000)
  else
    opts+=(-timeout=10 -max_total_time="$secs")
  fi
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
  if [ $ci = 1 ]; then
    # The seeds in a fixed order (a folder lists its files in an order of
    # its own): replayed one by one, then the seeds of a search from seed 1
    # that keeps what it finds in memory only.
    local seeds=()
    local f
    while IFS= read -r f; do seeds+=("$f"); done < <(find "$corpus" -type f | LC_ALL=C sort)
    local ok=1
    local scratch=$build/ci-tmp/$t
    rm -rf "$scratch"
    mkdir -p "$scratch"
    # A fixed environment as well: its size moves the stack, and with it
    # the order of addresses some library code compares.
    local fixed_env=(env -i PATH=/usr/bin:/bin LC_ALL=C TMPDIR="$scratch" HOME="$scratch")
    if [ ${#seeds[@]} -gt 0 ]; then
      "${fixed_env[@]}" "${norandom[@]}" "$exe" "${opts[@]}" -seed=1 "${seeds[@]}" >"$build/logs/$t.replay.log" 2>&1 || {
        ok=0
        log=$build/logs/$t.replay.log
      }
      printf '%s\n' "${seeds[@]}" | paste -sd, - >"$work/$t.seeds"
      opts+=(-seed_inputs=@"$work/$t.seeds")
    fi
    if [ $ok = 1 ] && "${fixed_env[@]}" "${norandom[@]}" "$exe" "${opts[@]}" -seed=1 -runs="$(fuzz_ci_runs "$t")" -reload=0 \
                        >"$log" 2>&1; then
      return 0
    fi
  elif "$exe" "${opts[@]}" "$corpus" >"$log" 2>&1; then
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
  if [ $ci = 1 ]; then
    echo "fuzz.sh: every target replayed its corpus and ran its fixed search clean"
  else
    echo "fuzz.sh: every target ran clean for ${secs} s"
  fi
fi
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
exit $status
