# Shared by the two entry scripts: installs what is missing and builds.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${LUMERIO_BUILD_DIR:-$ROOT/build}"

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-translations-l10n libgl-dev libgl1-mesa-dev libqt6opengl6-dev
  firebird3.0-server-core firebird3.0-server firebird-dev firebird3.0-utils
  libsodium-dev
  libxlsxwriter-dev unzip
  xvfb xauth
  poppler-utils
  desktop-file-utils appstream dpkg-dev lintian librsvg2-bin
  libqrencode-dev zbar-tools
  zlib1g-dev
  locales
)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo ">> Instalando pacotes: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

build_all() {
  echo ">> Compilando em $BUILD"
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${LUMERIO_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$BUILD" -j "$(nproc)"
}

# The users' locale, in which the tests run: generated once from locale.gen.
TEST_LOCALE="pt_BR.UTF-8"
install_test_locale() {
  if locale -a 2>/dev/null | grep -qix 'pt_BR\.utf-\?8'; then
    return
  fi
  echo ">> Gerando o idioma $TEST_LOCALE"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! grep -qx 'pt_BR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    if grep -q '^# *pt_BR.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
      $sudo sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    else
      echo 'pt_BR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
  fi
  $sudo locale-gen
}
