#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test; then builds the
# tests of threaded code under ThreadSanitizer and runs them again there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${ZAVREK_TEST_BUILD_DIR:-$root/build-test}
tsan=${ZAVREK_TSAN_BUILD_DIR:-$root/build-tsan}
source "$root/scripts/build-jobs.sh"
TIMEFORMAT='%R s wall, %U s user, %S s system'
# The sanitizer builds use clang where it is installed: it compiles the instrumented template code in about
# half of gcc's time, and its UndefinedBehaviorSanitizer checks more (enum values, for one).
compiler=()
if command -v clang++ >/dev/null; then
    compiler=(-DCMAKE_CXX_COMPILER=clang++)
fi

echo "== build (ASan, UBSan)"
# Line tables are all the sanitizers' reports need; full debug information would double the compile time.
time "$root/scripts/build.sh" "$build" "${compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DZAVREK_SANITIZE=ON

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export QT_QPA_PLATFORM=offscreen
# clang's AddressSanitizer frames are larger than gcc's: a tree as deep as the file reader takes (the writer
# walks it recursively) needs more than the usual 8 MiB of stack then.
if [ "$(ulimit -s)" != unlimited ] && [ "$(ulimit -s)" -lt 32768 ]; then
    ulimit -s 32768 2>/dev/null || true
fi

echo "== tests (ASan, UBSan)"
time (cd "$build" && ctest --output-on-failure --parallel "$cores" --timeout 600)

# Only the tests labelled "threads" run here; the rest of the tree is configured but not built.
cmake -S "$root" -B "$tsan" -G Ninja "${compiler[@]}" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DZAVREK_SANITIZE_THREAD=ON -DZAVREK_BUILD_BENCH=OFF >/dev/null
# The target list is read whole first: grep -q would end the pipe early and pipefail would count it a failure.
tsan_targets=$(ninja -C "$tsan" -t targets all)
if grep -q '^zavrek-thread-tests:' <<<"$tsan_targets"; then
    echo "== build (TSan)"
    thread_targets=(zavrek-thread-tests)
    # The threaded tests of the widget library (the file dialog's preview reader) and of the plug-ins
    # (painting workers, the canvas renderer, the print commands' page workers), when the tree has them.
    for target in zavrek-ui-thread-tests zavrek-imgpaint-thread-tests zavrek-imgcore-ui-thread-tests \
        zavrek-imgpaint-print-tests; do
        if grep -q "^$target:" <<<"$tsan_targets"; then
            thread_targets+=("$target")
        fi
    done
    time cmake --build "$tsan" --target "${thread_targets[@]}" "${build_jobs[@]}"
    echo "== tests (TSan)"
    time (cd "$tsan" && ctest --output-on-failure --parallel "$cores" --timeout 600 -L threads)
fi
