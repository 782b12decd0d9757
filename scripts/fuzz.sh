#!/usr/bin/env bash
# Builds the libFuzzer targets (preset fuzz, clang) and runs each for a bounded time.
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default: 40 s each, every target)
# New inputs go to build-fuzz/corpus/<target> (the seeds in fuzz/corpus/<target> are only read);
# a crash, a hang (-timeout) or memory without end (-rss_limit_mb) leaves its input in
# build-fuzz/findings/<target>/ and makes the script fail. The figures go to build-fuzz/fuzz-summary.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-40}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(tuning_record level remote_settings services_settings save_values recording); fi
if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is not installed (bash scripts/setup.sh); skipped" >&2
  exit 0
fi
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}" CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${LC_JOBS:-$(nproc)}" --target $(printf 'fuzz_%s ' "${targets[@]}")

summary=build-fuzz/fuzz-summary.txt
: >"$summary"
failed=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$work" "$findings"
  dict=()
  if [ "$t" != save_values ]; then dict=(-dict=fuzz/json.dict); fi
  log=build-fuzz/fuzz-$t.log
  set +e
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-fuzz/bin/fuzz_$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$work" "fuzz/corpus/$t" >"$log" 2>&1
  code=$?
  set -e
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)
  found=$(find "$findings" -type f | wc -l)
  line="$t: ${runs:-0} cases in ${seconds} s, $found findings, exit $code"
  echo "$line" | tee -a "$summary"
  if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    grep -E 'FINDING|ERROR|SUMMARY|Test unit written' "$log" | head -5 >&2 || true
  fi
done
exit $failed
