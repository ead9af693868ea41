#!/usr/bin/env bash
# Sets up, builds and starts the program. Arguments are passed to velk.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target velk velk_res
exec ./build/bin/velk "$@"
