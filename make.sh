#!/usr/bin/env bash
# Set-up, build, run and test on Debian 12. Installs the Debian packages it needs when missing.
#   ./make.sh run        build and start MORVA
#   ./make.sh test       build and run every test
#   ./make.sh sanitize   build and run every test under AddressSanitizer and UBSan
#   ./make.sh bench [ARGS]  build and run the benchmarks (Release); ARGS go to each, e.g. a filter
#   ./make.sh format     check that every C++ file is as clang-format lays it out, and every CMake
#                        file as cmake-format does (.cmake-format.yaml)
#   ./make.sh package    build the Debian package morva_VERSION_amd64.deb in build/package and check it
#   ./make.sh fuzz [SECONDS]  build the fuzz targets with clang 16 and run each for SECONDS (60)
set -euo pipefail
cd "$(dirname "$0")"

# xvfb (with xauth for xvfb-run) and xdotool run the end-to-end test: the real program on an X
# server of its own. libcsv-dev is the CSV reader that morva-sheet's own is tested against;
# libxlsxwriter-dev, libzip-dev and libexpat1-dev make and read its workbooks.
# qt6-translations-l10n gives Qt's own texts (the file dialog's) in Japanese.
# acl and attr (setfacl, setfattr) give the test files an ACL and attributes for Save to keep.
packages=(build-essential cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-translations-l10n fonts-noto-cjk xvfb xauth xdotool libcsv-dev
    libxlsxwriter-dev libzip-dev libexpat1-dev acl attr)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q "${missing[@]}"
}

build() { # build DIR CMAKE-ARGS... [--target TARGETS...]
    local dir=$1 args=()
    shift
    while [ $# -gt 0 ] && [ "$1" != --target ]; do
        args+=("$1")
        shift
    done
    cmake -S . -B "$dir" -G Ninja -DMORVA_WERROR=ON "${args[@]}"
    cmake --build "$dir" "$@"
}

jobs=$(nproc)
# --timeout: a test that hangs (a window waiting for input that never comes) fails instead of
# holding the whole run.
case "${1:-}" in
run)
    install_missing "${packages[@]}"
    build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec build/release/app/morva
    ;;
test)
    install_missing "${packages[@]}"
    build build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
    ctest --test-dir build/release --output-on-failure --timeout 300 -j "$jobs"
    ;;
sanitize)
    install_missing "${packages[@]}"
    build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMORVA_SANITIZE=ON -DMORVA_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build/sanitize --output-on-failure --timeout 300 -j "$jobs"
    ;;
format)
    install_missing clang-format cmake-format
    # Lists every file that differs from its formatted self, with the lines, and fails then.
    git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
    # Names every CMake file that differs; `cmake-format -i FILE` lays it out.
    git ls-files -z '*CMakeLists.txt' '*.cmake' | xargs -0 cmake-format --check
    ;;
package)
    # dpkg-shlibdeps (dpkg-dev) and file find the dependencies; lintian, appstreamcli and
    # desktop-file-validate check the package, ImageMagick's identify the icons' sizes.
    install_missing "${packages[@]}" dpkg-dev file lintian appstream desktop-file-utils imagemagick
    # Debian's hardening flags, all of them (stack protector, fortified calls, relocations read-only
    # and bound at start-up), as Debian's own tools give a package.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    build build/package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMORVA_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    rm -f build/package/morva_*.deb
    (cd build/package && cpack -G DEB)
    deb=$(ls build/package/morva_*_amd64.deb)
    lintian --fail-on error "$deb"
    appstreamcli validate --no-net build/package/package/*.metainfo.xml
    desktop-file-validate res/morva.desktop
    package/check-package.sh "$deb"
    echo "Built $deb"
    ;;
bench)
    install_missing "${packages[@]}"
    install_missing time # the start-up measurement takes peak memory from GNU time
    build build/bench -DCMAKE_BUILD_TYPE=Release
    build/bench/tests/bench/morva-bench "${@:2}"
    build/bench/tests/bench/practice-bench "${@:2}"
    build/bench/tests/bench/open-bench # fresh processes of the real program: takes no filter
    build/bench/tests/bench/show-memory-bench # peak memory of showing long texts, fresh processes
    build/bench/tests/bench/floor-bench # each figure beside its floor, in turns: takes no filter
    ;;
fuzz)
    # Debian 12's default clang (14) cannot compile the tools; clang 16 and its runtime can.
    install_missing "${packages[@]}" clang-16 libclang-rt-16-dev
    seconds=${2:-60}
    targets=(bank sheet csv check markup readback workbook)
    CXX=clang++-16 build build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVA_FUZZ=ON \
        -DMORVA_BENCH=OFF --target "${targets[@]/%/_fuzz}"
    # All side by side, each with a corpus of its own that grows from its seeds (libFuzzer writes
    # what it finds into the first folder, so the seeds stay as they are). A failure leaves the
    # input as build/fuzz/crash-NAME-*.
    pids=()
    for t in "${targets[@]}"; do
        mkdir -p "build/fuzz/corpus/$t"
        build/fuzz/tests/fuzz/${t}_fuzz -max_total_time="$seconds" -print_final_stats=1 \
            -artifact_prefix="build/fuzz/crash-$t-" "build/fuzz/corpus/$t" "tests/fuzz/seeds/$t" \
            >"build/fuzz/$t.log" 2>&1 &
        pids+=($!)
    done
    failed=0
    for i in "${!targets[@]}"; do
        t=${targets[$i]}
        if wait "${pids[$i]}"; then
            echo "fuzz $t: $(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz/$t.log" | grep -o '[0-9]*$') executions, no failure"
        else
            echo "fuzz $t: FAILED, see build/fuzz/$t.log"
            tail -n 30 "build/fuzz/$t.log"
            failed=1
        fi
    done
    exit $failed
    ;;
*)
    echo "usage: $0 run|test|sanitize|bench|format|package|fuzz" >&2
    exit 2
    ;;
esac
