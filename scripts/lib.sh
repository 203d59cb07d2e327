# Shared by the scripts: the Debian packages the project needs (the one list), and the build.

SENTRANE_PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
    libxml2-dev libcurl4-openssl-dev libcpp-httplib-dev
    libgtest-dev libbenchmark-dev
    libcairo2-dev libpango1.0-dev fonts-horai-umefont fonts-ipafont-gothic fonts-dejavu-core
    libx11-dev libxtst-dev xvfb xdotool x11-apps imagemagick
    nlohmann-json3-dev
)

# Installs the packages that are missing; needs root (or sudo) only when something is missing.
install_packages() {
    local missing=()
    for package in "${SENTRANE_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

jobs() { nproc 2>/dev/null || echo 2; }

# configure_and_build PRESET [TARGET...]
configure_and_build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    local targets=()
    for target in "$@"; do targets+=(--target "$target"); done
    cmake --build --preset "$preset" -j "$(jobs)" "${targets[@]}"
}
