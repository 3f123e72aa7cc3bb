#!/usr/bin/env bash
# Installs what is missing, builds, checks the code style and runs the whole test suite.
# Exits non-zero on any failure. QM_SANITIZE=1 also runs the suite under ASan + UBSan;
# QM_TSAN=1 runs the tests that use threads (impression notices, the services' records)
# under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

echo "== style (clang-format)"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files -co --exclude-standard -- 'src/*.h' 'src/*.cpp' 'tests/*.h' \
    'tests/*.cpp' 'bench/*.cpp' 'tools/*.cpp' | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
else
  mapfile -t sources < <(find src tests bench tools -name '*.h' -o -name '*.cpp' | sort)
fi
clang-format --dry-run --Werror "${sources[@]}"

echo "== build"
scripts/build.sh
# The window tests need a display: without one, a virtual one (Xvfb) is started for the run.
XVFB_PID=""
stop_xvfb() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true; }
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; break; fi
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
  done
  [ -n "${DISPLAY:-}" ] || { echo "cannot start Xvfb for the window tests"; exit 1; }
  echo "== virtual display $DISPLAY (Xvfb) for the window tests"
fi
# No sound card on build machines: SDL's silent driver, without ALSA's complaints.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

echo "== tests"
ctest --test-dir build --output-on-failure -j "$(nproc)"
echo "== maps (quillmarsh check --all)"
build/quillmarsh check --all --jobs "${QM_JOBS:-$(nproc)}"

if [ "${QM_SANITIZE:-0}" = "1" ]; then
  echo "== tests under AddressSanitizer + UndefinedBehaviorSanitizer"
  QM_BUILD_DIR=build-asan scripts/build.sh -DQM_SANITIZE=ON -DQM_BUILD_BENCH=OFF
  # Beyond the defaults: stack memory used after its function returned, and statics read
  # before their initialisation in another file.
  ASAN_CHECKS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
  # The window tests run with the OpenGL driver and the X libraries, which keep allocations
  # for the life of the process (reported from unloaded modules, so no suppression can name
  # them): they run with every check but the leak check. The system's message bus, which SDL's
  # audio start-up opens, keeps one buffer for good as well (scripts/lsan-system.supp).
  WINDOW_TESTS='^(GameWindowTest|AdvertWindowTest|Inputs/WindowPlay)\.'
  ASAN_OPTIONS=detect_leaks=1:$ASAN_CHECKS \
    LSAN_OPTIONS=suppressions="$PWD/scripts/lsan-system.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -E "$WINDOW_TESTS"
  ASAN_OPTIONS=detect_leaks=0:$ASAN_CHECKS \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -R "$WINDOW_TESTS"
fi

if [ "${QM_TSAN:-0}" = "1" ]; then
  echo "== threaded tests under ThreadSanitizer"
  mkdir -p build-tsan
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQM_TSAN=ON \
    -DQM_BUILD_BENCH=OFF > build-tsan.configure.log 2>&1 || { cat build-tsan.configure.log; exit 1; }
  cmake --build build-tsan -j "${QM_JOBS:-$(nproc)}" --target quillmarsh_tests_ads \
    quillmarsh_tests_services
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    build-tsan/tests/quillmarsh_tests_ads --gtest_filter='ImpressionsTest.*'
  TSAN_OPTIONS=halt_on_error=1 \
    build-tsan/tests/quillmarsh_tests_services --gtest_filter='DesktopServicesTest.LinesFromSeveralThreadsStayWhole:DesktopMediationTest.*Thread*:DesktopMediationTest.AReplacedImpressionListener*'
  # Remote-config fetches on their worker threads, answered on the main thread.
  TSAN_OPTIONS=halt_on_error=1 \
    build-tsan/tests/quillmarsh_tests_services --gtest_filter='HttpRemoteConfigTest.*:Answers/HttpFailures.*'
fi
