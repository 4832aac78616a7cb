#!/bin/sh
# Builds the whole program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer (gcc) into build-san/ and runs the whole suite
# there: any report of either fails the test that met it. The shared records
# are packed to 4 bytes by design, so alignment checks are left out; leak
# checks too, as the Qt and system libraries of the window tests keep memory
# to the end on purpose. Takes a while: the build is a full one.
set -e
cd "$(dirname "$0")/.."
sh scripts/setup.sh
build=$(pwd)/build-san
jobs=${JOBS:-$(nproc)}
flags="-fsanitize=address,undefined -fno-sanitize=alignment -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# The same options for the programs the build runs (the example maker).
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:print_summary=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
nice -n 10 cmake --build "$build" -j"$jobs"
cd "$build"
nice -n 10 ctest --output-on-failure -j"$jobs"
