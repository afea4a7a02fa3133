#!/usr/bin/env bash
# Installs what the build needs (apt-get, as root), builds, and runs every test through ctest:
# first the concurrency test under ThreadSanitizer (its own build in build-tsan/), then the
# whole suite of the ordinary build (unit, real-time, fuzz-corpus replay and VST3 host tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/sanitize.sh tsan
cd build
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
