#!/bin/sh
# Builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer,
# libFuzzer) into build-fuzz/ and runs one of them on one core for the given
# number of seconds (default 60), from seeds and with a dictionary of the
# format's words; prints libFuzzer's closing figures (executions, executions
# per second, coverage). A finding stops the run and leaves crash-* files in
# build-fuzz/.
#   sh scripts/fuzz.sh project [SECONDS]  the project file reader, with every
#       module type of the build; seeds written by the project tests and at
#       the format's limits (63 modules, 1023 segments, 64 labels)
#   sh scripts/fuzz.sh wave [SECONDS]     the plug-ins' wave-file routines;
#       seeds of every sample format written by sox
set -e
target=$1
seconds=${2:-60}
case $target in
project | wave) ;;
*)
  echo "usage: sh scripts/fuzz.sh project|wave [SECONDS]" >&2
  exit 64
  ;;
esac
cd "$(dirname "$0")/.."
sh scripts/setup.sh
root=$(pwd)
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DKMR_FUZZ=ON -DKMR_BUILD_GUI=OFF -DKMR_BUILD_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
seeds=$build/fuzz-$target-seeds
corpus=$build/fuzz-$target-corpus
mkdir -p "$seeds" "$corpus"
if [ "$target" = project ]; then
  cmake --build "$build" -j"$(nproc)" --target fuzz_project fuzz_project_seeds engine_project_tests
  KMR_SEED_DIR=$seeds "$build/tests/engine_project_tests" >/dev/null
  "$build/tests/fuzz_project_seeds" "$seeds"
  max_len=262144
else
  cmake --build "$build" -j"$(nproc)" --target fuzz_wave
  for format in "-b 8 -c 1" "-b 8 -c 2" "-b 16 -c 1" "-b 16 -c 2"; do
    for rate in 11025 22050 44100 8000; do
      # shellcheck disable=SC2086 # the format is two options
      sox -n -r $rate $format "$seeds/$(echo "$format-$rate" | tr -d ' -').wav" synth 0.02 sine 440
    done
  done
  max_len=65536
fi
cd "$build"
nice -n 10 "$build/tests/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -detect_leaks=1 \
  -max_len=$max_len -dict="$root/tests/tools/fuzz/$target.dict" "$corpus" "$seeds" 2>&1 | tail -n 25
