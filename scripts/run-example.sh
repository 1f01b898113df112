#!/usr/bin/env bash
# Builds the converter when needed and runs it on a shipped example:
#   scripts/run-example.sh [examples/<name>.kvxf]
# Only what the converter needs is installed and built, in build-example/
# (no editor, no tests). The .zqrf output is written beside the input, in
# examples/; the script ends with the converter's status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --converter
input="${1:-examples/benzene.kvxf}"
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-example -G Ninja -DKORVEX_EDITOR=OFF -DKORVEX_TESTS=OFF >/dev/null
cmake --build build-example -j "$jobs" --target mol_zqrf
exec build-example/converter/mol_zqrf "$input"
