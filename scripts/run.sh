#!/usr/bin/env bash
# Builds the program and starts it on the embedded default server, which is
# created (with a demo company) on first run.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/install-deps.sh"
BUILD="$ROOT/build"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWT_TESTS=OFF -DWT_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target WTarvoTmn -j"$(nproc)"
exec "$BUILD/app/WTarvoTmn" --demo "${WT_DEMO_DIR:-$HOME/.local/share/WTarvoTmn/demo}" "$@"
