# Shared by scripts/run and scripts/test (sourced, not run).

ZORV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The Debian packages the build, the tests and the demo need.
# cups brings the socket backend and the PCL filter rastertohp, cups-common the sample PCL driver
# (sample.drv), cups-filters-core-drivers the PDF-to-raster filters; fonts-liberation2 the faces
# with the metrics of Arial and Courier New that windows and pages are drawn with (core/faces.h).
ZORV_PACKAGES=(build-essential cmake ninja-build qt6-base-dev libcups2-dev cups cups-daemon cups-client
    cups-common cups-filters-core-drivers
    libgtest-dev googletest libchm-dev fp-utils poppler-utils clang libclang-rt-14-dev xvfb xauth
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
