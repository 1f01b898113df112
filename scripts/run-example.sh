#!/usr/bin/env bash
# Builds the converter when needed and runs it on the shipped example:
#   scripts/run-example.sh [examples/<name>.kvxf]
# The .zqrf output is written beside the input, in examples/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
input="${1:-examples/benzene.kvxf}"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$jobs" --target mol_zqrf
build/converter/mol_zqrf "$input"
