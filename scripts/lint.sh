#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Static analysis of the project's own sources: clang-tidy (.clang-tidy) on every file of BUILD's
# compile commands that belongs to the tree, then cppcheck (tests/cppcheck.supp); any report fails.
#   scripts/lint.sh BUILD [JOBS]
set -euo pipefail
build=$(cd "$1" && pwd) jobs=${2:-$(nproc)}
cd "$(dirname "$0")/.."
src=$(pwd)
folders=(app assets bench lang runtime scenes shell sound story tests tools)
status=0
echo "clang-tidy on $build/compile_commands.json"
own="^$src/($(IFS='|'; echo "${folders[*]}"))/"
run-clang-tidy -p "$build" -j "$jobs" -quiet "$own" >"$build/clang-tidy.log" 2>&1 || status=1
# Only the findings, each once (a header's finding shows in every file that includes it).
sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E '(warning|error): ' | sort -u || true
echo "cppcheck"
existing=()
for folder in "${folders[@]}"; do [ -d "$folder" ] && existing+=("$folder"); done
cppcheck -q -j "$jobs" --std=c++20 --language=c++ --enable=warning,performance,portability \
  --library=qt --library=googletest --inline-suppr --suppressions-list=tests/cppcheck.supp \
  --error-exitcode=1 -I . "${existing[@]}" || status=1
[ "$status" = 0 ] && echo "lint: clean"
exit "$status"
