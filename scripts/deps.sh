#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsqlite3-dev libgtk-3-dev libwebkit2gtk-4.1-dev libfontconfig-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    librsvg2-bin fonts-droid-fallback fonts-noto-cjk fonts-wqy-microhei
    xvfb xauth xdotool x11-utils openbox libxtst-dev sqlite3 bc scrot python3
    xfwm4 wmctrl dbus-daemon python3-gi procps time desktop-file-utils
    clang libclang-rt-14-dev
    libical-dev khal python3-icalendar python3-tz
    libcurl4-openssl-dev libxml2-dev libsecret-1-dev radicale gnome-keyring vdirsyncer
    desktop-file-utils appstream dpkg-dev
    locales fcitx5 fcitx5-chinese-addons fcitx5-frontend-gtk3 ibus ibus-libpinyin ibus-gtk3
    libgtk-layer-shell-dev libwayland-dev sway grim wtype
)
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The end-to-end tests run a second time as a Chinese desktop does, in zh_CN.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
    sudo=""
    if [ "$(id -u)" != 0 ]; then sudo=sudo; fi
    $sudo localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi
