#!/usr/bin/env bash
# Installs the Debian packages that the build, the program and the tests need,
# only those that are missing.
set -euo pipefail
PKGS=(build-essential cmake pkg-config ccache
      qt6-base-dev libgl-dev
      libsqlite3-dev sqlite3
      unixodbc unixodbc-dev odbcinst tdsodbc libsqliteodbc
      libsodium-dev libzip-dev libcurl4-openssl-dev libgcrypt20-dev
      googletest libgtest-dev libgmock-dev libbenchmark-dev
      poppler-utils iso-codes python3 python3-pyftpdlib python3-aiosmtpd)
PKGS+=(ninja-build lld)  # the test build: Ninja keeps the cores busy, lld links the test programs fast
PKGS+=(zlib1g-dev)  # backup: the archive's deflate on every core
PKGS+=(locales)  # the pt-PT locale the tests run under a second time
PKGS+=(fonts-liberation libxlsxwriter-dev libssl-dev openssl unzip)  # printing: Times New Roman/Arial metrics, spreadsheet export, PDF signing, tests reading .xlsx
PKGS+=(openssl)  # certificates made by the tax-authority tests
PKGS+=(libxml2-dev)  # the tax-authority tests parse the requests their HTTPS server gets
PKGS+=(libxml2-utils)  # xmllint: the exchange tests read the XML table files with an outside parser
PKGS+=(libfreexl-dev)  # spreadsheet import into lists (.xls files)
PKGS+=(qt6-translations-l10n)  # Qt's own dialogs and context menus in Portuguese
PKGS+=(libzint-dev zbar-tools)  # document barcodes (Code 128) and the tests that decode them back
PKGS+=(libxrandr-dev libx11-dev xvfb xserver-xorg-core xserver-xorg-video-dummy)  # the screen resolution over RandR; the tests switch modes on an Xvfb and on Xorg's dummy driver
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "A instalar: ${missing[*]}"
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The tests run once more under the Portuguese locale (decimal comma).
if ! locale -a 2>/dev/null | grep -qi '^pt_PT\.utf-\?8$'; then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO=sudo
  $SUDO sed -i 's/^# *\(pt_PT.UTF-8 UTF-8\)/\1/' /etc/locale.gen 2>/dev/null || true
  grep -q '^pt_PT.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'pt_PT.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen pt_PT.UTF-8 >/dev/null
fi
