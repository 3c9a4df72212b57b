#!/usr/bin/env bash
# check-older-system-package.sh <cpack> <build folder> <Debian 11 root> <tests/support>
# The runtime package on Debian 11 (the C library 2.31): apt installs it, with
# the patchelf and libraries it depends on and without a network (a network
# namespace of its own), in a throwaway copy of the root that
# tests/support/MakeOlderRoot.sh makes; there
#   - appbundle check says in one line which C library a bundle of a program
#     built on this machine needs;
#   - a script bundle is registered, opened and unregistered;
#   - mkbundle --bundle-libraries bundles a program of that system with its
#     library, and the bundle opens;
#   - plugin-host loads the installed plug-in.
# The root keeps Debian 11's package lists and the packages it depends on,
# fetched the first time. Needs root; status 77 (skipped) without it.
set -euo pipefail
cpack=$1 build=$2 root=$3 support=$4
if [ "$(id -u)" -ne 0 ] || [ ! -x "$root/bin/sh" ]; then
    echo "needs root and the Debian 11 root" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

round=$work/round
mkdir -p "$round"
(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/debs" >/dev/null)
cp "$work"/debs/appinterface_*.deb "$round/"

# What the package depends on, fetched into the root's own cache once; the
# network is needed only the first time, or when the dependencies change.
if ! compgen -G "$root/var/lib/apt/lists/*_Packages*" >/dev/null; then
    [ -s "$root/etc/resolv.conf" ] || cp /etc/resolv.conf "$root/etc/resolv.conf"
    chroot "$root" apt-get update -qq
fi
fetching=$root/tmp/appinterface-fetch
rm -rf "$fetching"
mkdir "$fetching"
cp "$round"/appinterface_*.deb "$fetching/"
chroot "$root" sh -c 'apt-get install -y -qq --download-only --no-install-recommends \
    /tmp/appinterface-fetch/appinterface_*.deb' >/dev/null
rm -r "$fetching"

# A program built here needs this machine's C library, above Debian 11's.
printf 'int main(void) { return 0; }\n' >"$work/newer.c"
cc -o "$work/newer" "$work/newer.c"
"$build/bin/mkbundle" -o "$round/Newer.app" "$work/newer" >/dev/null
needed=$(readelf --version-info --wide "$work/newer" | grep -o 'Name: GLIBC_[0-9.]*' |
    sed 's/.*GLIBC_//' | sort -V | tail -n 1)
printf '#!/bin/sh\necho "script bundle opened"\n' >"$work/greet"
chmod +x "$work/greet"
"$build/bin/mkbundle" --identifier org.example.greet -o "$round/Greet.app" "$work/greet" >/dev/null

cat >"$round/inside.sh" <<INSIDE
set -euo pipefail
cd /round
export HOME=/round/home DEBIAN_FRONTEND=noninteractive
mkdir -p "\$HOME"
# Without a network: everything comes from the root's cache.
unshare -n apt-get install -y -qq --no-install-recommends ./appinterface_*.deb >/dev/null

said=\$(appbundle check Newer.app 2>&1) && ended=0 || ended=\$?
expected="appbundle: the bundle needs the C library (glibc) $needed or later, and this machine has 2.31: open it on a newer system, or bundle a build of its program made on an older one"
if [ "\$ended" -eq 0 ] || [ "\$said" != "\$expected" ]; then
    echo "appbundle check of a bundle that needs glibc $needed ended with \$ended, saying: \$said" >&2
    exit 1
fi
echo "check: \$said"
INSIDE
cat >>"$round/inside.sh" <<'INSIDE'
appbundle register Greet.app
[ -f "$HOME/.local/share/applications/org.example.greet.desktop" ] ||
    { echo "register wrote no desktop entry" >&2; exit 1; }
said=$(appbundle open Greet.app)
[ "$said" = "script bundle opened" ] || { echo "Greet.app said '$said'" >&2; exit 1; }
appbundle unregister org.example.greet
[ ! -e "$HOME/.local/share/applications/org.example.greet.desktop" ] ||
    { echo "unregister left the desktop entry" >&2; exit 1; }
echo "register, open, unregister: $said"

# apt's library, which minbase has, is no part of the base system.
mkbundle --bundle-libraries -o Apt.app /usr/bin/apt-config >/dev/null
[ -f Apt.app/Contents/Frameworks/libapt-pkg.so.6.0 ] ||
    { echo "mkbundle --bundle-libraries copied no libapt-pkg.so.6.0" >&2; exit 1; }
appbundle check Apt.app
said=$(appbundle open Apt.app 2>&1)
case "$said" in *"Usage: apt-config"*) ;; *) echo "Apt.app said '$said'" >&2; exit 1 ;; esac
echo "mkbundle --bundle-libraries: $(ls Apt.app/Contents/Frameworks | tr '\n' ' ')"

plugin=$(dpkg -L appinterface | grep '/mathplugin.bundle$')
said=$(plugin-host "$plugin" OnePlus 41)
[ "$said" = 42 ] || { echo "plugin-host said '$said'" >&2; exit 1; }
echo "plugin-host: OnePlus 41 = $said"
INSIDE
"$support/ThrowawayRoot.sh" "$root" "$round" /round/inside.sh
