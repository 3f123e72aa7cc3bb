#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a number of seconds:
#   scripts/fuzz.sh prefab|stroke|store SECONDS [more libFuzzer options]
# Builds build-fuzz/ with clang (ASan + UBSan + coverage), seeds a working corpus from
# tests/fuzz/corpus/TARGET, tests/fuzz/crashes/TARGET and the shipped assets, and writes what
# it finds to build-fuzz/findings/TARGET/. Keep a crash input by copying it into
# tests/fuzz/crashes/TARGET/ once it is mended: the test suite replays that folder.
# QM_FUZZ_JOBS sets the build jobs (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-}"
seconds="${2:-}"
case "$target" in prefab | stroke | store) ;; *)
  echo "usage: scripts/fuzz.sh prefab|stroke|store SECONDS [libFuzzer options]" >&2
  exit 2
  ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "scripts/fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }
shift 2

scripts/install-deps.sh
if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang
fi

BUILD=build-fuzz
if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQM_FUZZ=ON -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >"$BUILD.configure.log" 2>&1 ||
    { cat "$BUILD.configure.log"; exit 1; }
fi
cmake --build "$BUILD" -j "${QM_FUZZ_JOBS:-4}" --target "qm_fuzz_$target"

work="$BUILD/corpus/$target"
findings="$BUILD/findings/$target"
mkdir -p "$work" "$findings"
seeds=("tests/fuzz/corpus/$target")
[ -d "tests/fuzz/crashes/$target" ] && seeds+=("tests/fuzz/crashes/$target")
case "$target" in
  prefab) seeds+=(assets/Models/Maps_New assets/Models/TestMaps assets/Prefabs) ;;
  stroke) seeds+=(assets/solutions) ;;
esac
for dir in "${seeds[@]}"; do
  find "$dir" -maxdepth 1 -type f -exec cp -n {} "$work/" \;
done

dict=()
[ -f "tests/fuzz/$target.dict" ] && dict=("-dict=tests/fuzz/$target.dict")
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1}" \
  "$BUILD/tests/fuzz/qm_fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" "${dict[@]}" "$@" "$work"
