#!/usr/bin/env bash
# What `rg -c -i` takes to count the lines holding each term in the file (best of 3), then the
# look-up table of bench_Lookup (median of ten per term and mode, with the prepared data's cost
# and how many times faster than rg each look-up is), on one search thread and on all of them.
# Run on a Release build:
#     bench/lookup_vs_rg.sh FILE [BUILD_DIR]
set -euo pipefail
file=$1
build=${2:-build}
terms=(file Rechnung "please try")

echo "nproc: $(nproc); $(uptime)"
printf '%-4s' rg
rg_ms=()
for term in "${terms[@]}"; do
  best=
  for _ in 1 2 3; do
    start=$(date +%s%N)
    lines=$(rg -c -i -- "$term" "$file" || echo 0)
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  rg_ms+=("$best")
  printf ' %12s / %8s' "$best" "$lines"
done
echo "   (best of 3, ms / lines)"
for threads in 1 "$(nproc)"; do
  echo
  QT_QPA_PLATFORM=offscreen "$build/bench/bench_Lookup" "$file" --terms "$(IFS=,; echo "${terms[*]}")" --runs 10 \
    --threads "$threads" --rg-ms "$(IFS=,; echo "${rg_ms[*]}")"
done
