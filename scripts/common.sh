# Shared by scripts/run and scripts/test (sourced, not run).

ZORV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages the build, the tests and the demo need.
# cups brings the socket backend and the PCL filter rastertohp, cups-common the sample PCL driver
# (sample.drv), cups-filters-core-drivers the PDF-to-raster filters; fonts-liberation2 the faces
# with the metrics of Arial and Courier New that windows and pages are drawn with (core/faces.h).
ZORV_PACKAGES=(build-essential cmake ninja-build qt6-base-dev libcups2-dev cups cups-daemon cups-client
    cups-common cups-filters-core-drivers
    libgtest-dev googletest libchm-dev libxcb1-dev fp-utils poppler-utils clang libclang-rt-14-dev xvfb xauth
    imagemagick fonts-dejavu-core fonts-liberation2)

zorv_log() { printf '== %s\n' "$*" >&2; }

# Installs whichever of the given packages are missing; apt-get update runs only then.
zorv_ensure_packages() {
    local missing=() p status
    for p in "$@"; do
        status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
        [[ "$status" == installed ]] || missing+=("$p")
    done
    (( ${#missing[@]} )) || return 0
    zorv_log "installing: ${missing[*]}"
    local sudo=()
    if (( EUID != 0 )); then
        command -v sudo >/dev/null || { echo "need root (or sudo) to install: ${missing[*]}" >&2; return 1; }
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -qq || return 1
    "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

# The packages scripts/run and scripts/fake-card need: the build's and the demo's (the fuzzing
# and test-only tools are left to scripts/test). ZORV_SKIP_INSTALL=1 skips the check.
zorv_ensure_demo_packages() {
    [[ "${ZORV_SKIP_INSTALL:-}" == 1 ]] && return 0
    local need=() p
    for p in "${ZORV_PACKAGES[@]}"; do
        case "$p" in clang|libclang-rt-*|poppler-utils|imagemagick) ;; *) need+=("$p") ;; esac
    done
    zorv_ensure_packages "${need[@]}"
}

# Before a build: a tree without the program yet compiles all of it, which takes minutes.
zorv_note_first_build() {
    [[ -x "$1/bin/zorv-printer-utility" ]] && return 0
    zorv_log "first build in $1: compiling the program takes minutes (6 min 24 s at 8 jobs," \
        "12 min 26 s at 4, on a busy machine);" \
        "later runs build only what changed"
}

# Configures a tree (idempotent): zorv_configure <build-dir> [cmake args...]
zorv_configure() {
    local dir=$1; shift
    mkdir -p "$dir"
    # A tree configured for another generator cannot be reused as it is.
    if [[ -f "$dir/CMakeCache.txt" ]] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
    cmake -S "$ZORV_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >"$dir/configure.log" 2>&1 \
        || { cat "$dir/configure.log" >&2; return 1; }
}
