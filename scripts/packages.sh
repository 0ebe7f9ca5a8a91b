# The Debian packages the build, the tests, the fuzz targets and the programs need.
# Sourced by ./test and ./run; installs only what is missing (as root, or through sudo).
PELICART_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  libcurl4-openssl-dev libcpp-httplib-dev libicu-dev libasio-dev libcli11-dev nlohmann-json3-dev libncurses-dev
  libfreexl-dev
  # the closing-quote export: .xlsx files, and unzip to read them back in its tests
  libxlsxwriter-dev unzip
  # the GUI program, its font, and what its tests and screenshots run on
  qt6-base-dev fonts-wqy-microhei xvfb xauth xdotool imagemagick
  # Qt's own texts in Chinese (standard buttons, the file dialog)
  qt6-translations-l10n
  # spreadsheet automation: the office and the Python UNO bridge its helper script uses
  libreoffice-calc-nogui python3-uno
)

ensure_packages() {
  local missing=()
  local p
  for p in "${PELICART_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "missing packages: ${missing[*]} (run as root or install sudo)" >&2; return 1; }
    sudo=(sudo)
  fi
  echo "installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
