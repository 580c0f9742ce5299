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
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        self="$(realpath "$0")"
        echo "Install them once as root: sudo bash $self (where there is no sudo: su -c 'bash $self')" >&2
        exit 1
    fi
    # apt's output (a few thousand lines on a fresh machine) goes to a log, shown only when something fails.
    echo "Installing ${#missing[@]} Debian packages and what they need (on a fresh Debian 12 about 440 packages in all, under a minute on an idle machine):"
    echo "    ${missing[*]}"
    log="$(mktemp "${TMPDIR:-/tmp}/tavlo-install-deps.XXXXXX")"
    export DEBIAN_FRONTEND=noninteractive
    if ! { apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"; } > "$log" 2>&1; then
        cat "$log" >&2
        echo "Installing the packages failed (the output above is kept in $log)." >&2
        exit 1
    fi
    rm -f "$log"
    echo "Packages installed."
fi
