#!/usr/bin/env bash
# Installs every Debian package that building, testing, packaging and running QVKControl needs
# (the Debian package: CPack's generator wants file and dpkg-shlibdeps, the test of the package
# desktop-file-validate and lintian; libsodium for the password hashes, OpenSSL only for a
# benchmark's anchor, zlib for a benchmark's crafted pictures; the MQTT bridge its client library
# and the secret store, its tests the broker and openssl for their certificates).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qttools5-dev qttools5-dev-tools libqt5sql5-sqlite qttranslations5-l10n
    libsodium-dev libssl-dev zlib1g-dev
    fonts-noto-cjk fonts-liberation2
    clang libclang-rt-14-dev
    iproute2 util-linux procps nftables
    xvfb xauth imagemagick
    dpkg-dev file desktop-file-utils lintian
    libmosquitto-dev qtkeychain-qt5-dev mosquitto openssl
    libqt5x11extras5-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; exit 1; }
    sudo=sudo
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
