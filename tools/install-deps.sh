#!/usr/bin/env bash
# Installs the Debian 12 packages the console needs to build, run and test. Run as root.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config git ccache
          juce-modules-source libgtest-dev libgmock-dev libbenchmark-dev
          fonts-dejavu-core fontconfig-config xvfb xauth xdotool x11-utils socat iproute2 libserialport-dev libssl-dev
          libasound2-dev libflac-dev libvorbis-dev libogg-dev)

# Fonts: JUCE finds its font folders through /etc/fonts/fonts.conf (fontconfig-config) and, lacking the
# application font, draws with DejaVu Sans. Window and end-to-end tests: xvfb, xauth, xdotool, x11-utils.
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
