#!/usr/bin/env bash
# Sets up a Debian machine for Zelvane, builds it, and then either starts the
# program (run) or runs every test (test).
#
#   bash scripts/zelvane.sh run    install what is missing, build, start Zelvane
#   bash scripts/zelvane.sh test   install what is missing, build, run all tests
set -euo pipefail

mode=${1:-run}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZLV_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  clang libclang-rt-dev python3
)

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

build_main() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" -j "$jobs"
}

run_tests() {
  # The core once more under AddressSanitizer and UndefinedBehaviorSanitizer.
  local asan="$build-sanitize"
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZLV_SANITIZE=ON \
        -DZLV_BUILD_GUI=OFF -DZLV_BUILD_BENCH=OFF
  cmake --build "$asan" -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$asan" --output-on-failure -j "$jobs"

  # A short run of every fuzzer over what it finds in a few seconds.
  local fuzz="$build-fuzz"
  CC=clang CXX=clang++ cmake -S "$root" -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZLV_BUILD_FUZZ=ON -DZLV_BUILD_GUI=OFF -DZLV_BUILD_TESTS=OFF -DZLV_BUILD_BENCH=OFF
  cmake --build "$fuzz" -j "$jobs"
  for fuzzer in "$fuzz"/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    echo "Fuzzing $(basename "$fuzzer") for 20 s"
    "$fuzzer" -max_total_time=20 -rss_limit_mb=2048 -print_final_stats=1 2>&1 | tail -3
  done

  # Everything: core (GoogleTest), command-line tool, windows (QtTest, offscreen).
  ctest --test-dir "$build" --output-on-failure -j "$jobs"
}

install_missing
build_main
case "$mode" in
  run) exec "$build/src/app/zelvane" ;;
  test) run_tests ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
