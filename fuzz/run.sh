#!/usr/bin/env bash
# Builds the camera parser fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a bounded time.
# Usage: fuzz/run.sh [seconds per target, default 30]. Exits 77 (skipped) when clang or libFuzzer is missing.
# With VELMO_FUZZ_BUILD_ONLY=1 it only builds: ctest builds first, without the run's time limit.
set -euo pipefail
seconds=${1:-30}
here=$(cd "$(dirname "$0")" && pwd)
build=${VELMO_FUZZ_BUILD_DIR:-$here/../build-fuzz}

if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: fuzzing skipped"
  exit 77
fi
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long){return 0;}' |
     clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "libFuzzer runtime not found (libclang-rt-14-dev): fuzzing skipped"
  exit 77
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" >/dev/null
if [[ "${VELMO_FUZZ_BUILD_ONLY:-0}" == 1 ]]; then
  exit 0
fi

export QT_QPA_PLATFORM=offscreen
# Qt itself is not instrumented: leaks inside it are not ours to report.
export ASAN_OPTIONS=detect_leaks=0:${ASAN_OPTIONS:-}
status=0
for target in fuzzParseResponse fuzzDeviceDescription; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  cp -n "$here/seeds/$target"/* "$corpus"/ 2>/dev/null || true
  echo "fuzzing $target for ${seconds}s"
  if ! "$build/$target" -max_total_time="$seconds" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$build/$target-" "$corpus" 2>"$build/$target.log"; then
    echo "$target failed; see $build/$target.log"
    tail -40 "$build/$target.log"
    status=1
  fi
done
exit $status
