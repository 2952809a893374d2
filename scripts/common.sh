# Shared by scripts/run and scripts/test: installs what a fresh Debian 12 machine lacks, then builds.
# shellcheck shell=bash

STOREVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# What building and running the program need, as Debian 12 packages: the compiler and Qt, lupdate and
# lrelease for the window's translations, Boost's header-only Asio and Beast for the web server, zlib
# for the static files it sends gzip'ed, Liberation Sans (the window's font) and xdg-utils for opening
# files and mail.
STOREVANE_RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev qt6-tools-dev qt6-l10n-tools
    libboost1.81-dev zlib1g-dev
    fonts-liberation2 xdg-utils
)

# What the tests, the benchmarks and the fuzz targets need besides: GoogleTest and Google Benchmark,
# fonts for the offscreen print-outs and poppler-utils for reading their text back, time for the
# start-up benchmark, dpkg-dev for the .deb's shlibdeps, lintian for checking the .deb, appstream for
# validating the metainfo, mandoc for checking the manual page, Xvfb and x11-utils for reading the
# class of the package's window, D-Bus and the AT-SPI bus for reading the window as a screen reader
# does, chromium for the browser test, clang 16 and its runtime for the libFuzzer targets.
STOREVANE_TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core time poppler-utils
    dpkg-dev lintian appstream mandoc xvfb x11-utils dbus at-spi2-core libglib2.0-bin
    chromium
    clang-16 libclang-rt-16-dev
)

# storevane_install_packages PACKAGE…: installs those of the packages that are missing.
storevane_install_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# What scripts/run needs: building and running, nothing for the tests.
storevane_install() {
    storevane_install_packages "${STOREVANE_RUN_PACKAGES[@]}"
}

# What scripts/test and scripts/fuzz need: everything above, the test tools and the browser test's
# Node.js packages.
storevane_install_tests() {
    local packages=("${STOREVANE_RUN_PACKAGES[@]}" "${STOREVANE_TEST_PACKAGES[@]}")
    # Node.js drives the browser test; a node from elsewhere (with its own npm) serves as well as Debian's.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm)
    storevane_install_packages "${packages[@]}"
    storevane_install_e2e
}

# playwright-core for the browser test, exactly as the lock file pins it; only when node_modules is
# missing or the lock changed. It drives Debian's chromium, so no browser is downloaded.
storevane_install_e2e() {
    local e2e="$STOREVANE_ROOT/tests/e2e"
    local stamp="$e2e/node_modules/.storevane-lock"
    if [ -d "$e2e/node_modules" ] && cmp -s "$e2e/package-lock.json" "$stamp"; then
        return 0
    fi
    echo "Installing the browser test's packages (npm ci in tests/e2e)"
    (cd "$e2e" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp "$e2e/package-lock.json" "$stamp"
}

# storevane_build DIR [cmake options…]
storevane_build() {
    local dir=$1
    shift
    cmake -S "$STOREVANE_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

# A private runtime folder keeps Qt quiet where no session provides one.
storevane_runtime_dir() {
    if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
        XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/storevane-runtime.XXXXXX")
        chmod 700 "$XDG_RUNTIME_DIR"
        export XDG_RUNTIME_DIR
    fi
}
