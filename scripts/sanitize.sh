#!/usr/bin/env bash
# Builds with sanitizers (gcc, as the ordinary build) and runs the tests they watch.
#   scripts/sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer into build-asan/,
#                              runs every test (the allocation test, which replaces the
#                              allocators the sanitizer needs, is not built there)
#   scripts/sanitize.sh tsan   ThreadSanitizer into build-tsan/, runs the concurrency test
# JOBS sets the parallelism (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-}"
jobs="${JOBS:-$(nproc)}"

case "$kind" in
  asan)
    dir=build-asan; sanitize="address,undefined"; targets=(all); label="" ;;
  tsan)
    dir=build-tsan; sanitize="thread"; targets=(concurrency_tests); label="concurrency" ;;
  *)
    echo "usage: $0 asan|tsan" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
  -DQUARVO_SANITIZE="$sanitize" -DQUARVO_BUILD_BENCH=OFF \
  -DQUARVO_BUILD_PLUGIN="$([ "$kind" = asan ] && echo ON || echo OFF)" >/dev/null
cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"

supp="$PWD/tests/sanitizers"
# intercept_tls_get_addr=0: gcc 12's runtime takes a thread-local block of a loaded library that
# malloc happened to place 16 bytes into a page for a pre-2.25 glibc header, reads a made-up range
# from before it, and the leak check crashes scanning that range at exit ("Tracer caught signal
# 11"), after tests that passed. Those blocks are heap blocks the leak check reaches anyway.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

cd "$dir"
if [ -n "$label" ]; then
  ctest --output-on-failure --parallel "$jobs" --timeout 1200 -L "$label"
else
  ctest --output-on-failure --parallel "$jobs" --timeout 1200
fi
