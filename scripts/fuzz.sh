#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) into build-fuzz/ and runs each for a bounded
# time: scripts/fuzz.sh [seconds per target, default 60]. Runs start from the seed corpus in
# tests/fuzz/corpus/<target>/ (new interesting inputs go to build-fuzz/corpus/<target>/, not into
# the repository); an input that crashes, leaks, times out or runs out of memory is copied to
# tests/fuzz/crashers/<target>/, where the ordinary test suite replays it from then on.
# JOBS sets the build parallelism (default: the number of processors); TARGETS="irfile state"
# runs only the named targets.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
jobs="${JOBS:-$(nproc)}"
read -r -a targets <<< "${TARGETS:-state preset audiobuffer irfile}"

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUARVO_SANITIZE=fuzzer -DQUARVO_FUZZ=ON -DQUARVO_BUILD_PLUGIN=OFF -DQUARVO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
status=0
for t in "${targets[@]}"; do
  work="build-fuzz/corpus/$t"; found="build-fuzz/found/$t"; kept="tests/fuzz/crashers/$t"
  rm -rf "$found"
  mkdir -p "$work" "$found" "$kept"
  echo "== fuzz_$t for ${seconds}s"
  if ! (cd "$found" && "../../tests/fuzz_$t" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 "../../../$work" "../../../tests/fuzz/corpus/$t"); then
    status=1
  fi
  # libFuzzer writes crash-*, leak-*, timeout-*, oom-* into its working folder.
  for f in "$found"/crash-* "$found"/leak-* "$found"/timeout-* "$found"/oom-*; do
    [ -e "$f" ] || continue
    cp -n "$f" "$kept/"
    echo "   kept $kept/$(basename "$f")"
  done
done
exit $status
