#!/bin/sh
# Builds the product header fuzz target with clang in a build directory of its own and runs it for
# a bounded time, seeded with sample product files and broken files.
# Usage: tests/fuzz/run-fuzz.sh [seconds (default 30)] [build directory (default build-fuzz)]
set -eu
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
DURATION=${1:-30}
BUILD=${2:-$SOURCE/build-fuzz}
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)

cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZEVA_BUILD_FUZZ=ON -DZEVA_BUILD_BENCH=OFF >"$BUILD/configure.log" 2>&1 || {
  cat "$BUILD/configure.log"
  exit 1
}
cmake --build "$BUILD" --target zevafile_fuzz zevasampledata-gen

SEEDS="$BUILD/fuzz-seeds"
CORPUS="$BUILD/fuzz-corpus"
rm -rf "$SEEDS"
mkdir -p "$CORPUS"
"$BUILD/tools/sampledata/zevasampledata-gen" "$SEEDS" --grid 4x4x2 --spacing 500 --count 2 \
  --end 2024-06-15T14:00:00 --broken "$SEEDS/broken" >/dev/null

# Every input is written to a file: keep that file in memory when possible.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
cd "$BUILD"
exec "$BUILD/tests/fuzz/zevafile_fuzz" -max_total_time="$DURATION" -max_len=4096 -timeout=10 \
  -print_final_stats=1 "$CORPUS" "$SEEDS/3d" "$SEEDS/2d" "$SEEDS/broken"
