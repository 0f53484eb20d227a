#!/usr/bin/env bash
# The look-up table of bench_Lookup (median of ten per term and mode, with the prepared data's
# cost), then what `rg -c -i` takes to count the lines holding each term in the same file, for
# scale. Run on a Release build:
#     bench/lookup_vs_rg.sh FILE [BUILD_DIR]
set -euo pipefail
file=$1
build=${2:-build}
terms=(file Rechnung "please try")

QT_QPA_PLATFORM=offscreen "$build/bench/bench_Lookup" "$file" --terms "$(IFS=,; echo "${terms[*]}")" --runs 10
echo
printf '%-4s' rg
for term in "${terms[@]}"; do
  best=
  for _ in 1 2 3; do
    start=$(date +%s%N)
    lines=$(rg -c -i -- "$term" "$file" || echo 0)
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  printf ' %12s / %8s' "$best" "$lines"
done
echo "   (best of 3, ms / lines)"
