#!/usr/bin/env bash
# Installs what the build needs (apt-get, as root), builds, and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec "build/plugin/QuarvoAmp_artefacts/Release/Standalone/Quarvo Amp" "$@"
