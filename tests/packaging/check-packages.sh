#!/usr/bin/env bash
# check-packages.sh <cpack> <cmake> <build folder> <examples/hello folder> <tests/support>
# The Debian packages that cpack makes from the install:
#   - together they hold exactly what the install writes, each file once;
#   - lintian finds no error in either;
#   - the runtime package asks for no C library above 2.28 and no C++ runtime;
#   - installed with apt into a throwaway root (ThrowawayRoot.sh) that lacks
#     patchelf, they bring what they depend on and recommend; they build
#     examples/hello against /usr with find_package, make, register and open
#     its bundle; mkbundle --bundle-libraries bundles a program with a library
#     of its own, and the bundle opens; purged, nothing of them is left.
# Needs root (mounts, dpkg); status 77 (skipped) without it.
set -euo pipefail
cpack=$1 cmake=$2 build=$3 hello_source=$4 support=$5
if [ "$(id -u)" -ne 0 ] || ! command -v lintian >/dev/null; then
    echo "needs root and lintian" >&2
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "$*" >&2
    status=1
}

(cd "$work" && "$cpack" --config "$build/CPackConfig.cmake" -B "$work/debs" >/dev/null)
runtime=$(echo "$work"/debs/appinterface_*.deb)
development=$(echo "$work"/debs/appinterface-dev_*.deb)
[ -f "$runtime" ] && [ -f "$development" ] || { echo "no packages in $work/debs" >&2; exit 1; }

# The files and links of a package (its folders aside), as absolute paths.
contents() {
    dpkg-deb --contents "$1" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\.||; s| -> .*||' | sort
}
contents "$runtime" >"$work/runtime.files"
contents "$development" >"$work/development.files"
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /usr >/dev/null
sed "s|^$work/stage||" "$build/install_manifest.txt" | sort >"$work/installed.files"
sort "$work/runtime.files" "$work/development.files" >"$work/packaged.files"
if ! diff -u "$work/installed.files" "$work/packaged.files" >"$work/contents.diff"; then
    fail "the packages do not hold what the install writes (- installed only, + packaged only):"
    cat "$work/contents.diff" >&2
fi
echo "contents: $(wc -l <"$work/runtime.files") files in appinterface," \
    "$(wc -l <"$work/development.files") in appinterface-dev"

for deb in "$runtime" "$development"; do
    if ! lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
        fail "lintian finds errors in $(basename "$deb"):"
        cat "$work/lintian.txt" >&2
    fi
done

# What the runtime package asks of a system: at most the C library of Debian 10
# and Ubuntu 20.04 (2.28), and no C++ runtime, which the tools carry linked in.
depends=$(dpkg-deb --field "$runtime" Depends)
libc=$(echo "$depends" | tr ',' '\n' | sed -n 's/^ *libc6 (>= \([0-9.]*\)).*/\1/p')
if [ "$(printf '%s\n%s\n' "${libc:-0}" 2.28 | sort -V | tail -n 1)" != 2.28 ]; then
    fail "appinterface needs libc6 ${libc}, above 2.28: Depends: $depends"
fi
if echo "$depends" | grep -Eq 'libstdc\+\+|libgcc'; then
    fail "appinterface needs the C++ runtime of the system: Depends: $depends"
fi
echo "appinterface depends on: $depends"

# The round in the throwaway root, whose script runs there, as root: patchelf
# is removed first, so that apt must install it for the package.
round=$work/round
mkdir -p "$round"
cp "$runtime" "$development" "$round/"
cp -r "$hello_source" "$round/hello"
recommends=$(dpkg-deb --field "$runtime" Recommends)
cat >"$round/inside.sh" <<INSIDE
set -euo pipefail
cd /round
export HOME=/round/home DEBIAN_FRONTEND=noninteractive
mkdir -p "\$HOME"
dpkg --purge patchelf >/dev/null
apt-get install -y -qq ./appinterface_*.deb ./appinterface-dev_*.deb >/dev/null
command -v patchelf >/dev/null || { echo "apt installed no patchelf for the package" >&2; exit 1; }
# apt passes over a recommended package that the release lacks: each must be installed.
for alternatives in $(echo "$recommends" | tr -d ' ' | tr ',' ' '); do
    installed=0
    for name in \$(echo "\$alternatives" | tr '|' ' '); do
        dpkg-query -W -f='\${Status}' "\$name" 2>/dev/null | grep -q "ok installed" && installed=1
    done
    [ "\$installed" = 1 ] || { echo "apt installed none of \$alternatives" >&2; exit 1; }
done
INSIDE
cat >>"$round/inside.sh" <<'INSIDE'
cmake -S hello -B hello-build -G Ninja >/dev/null
cmake --build hello-build >/dev/null
appbundle register hello-build/Hello.app
said=$(cd hello-build && appbundle open Hello)
[ "$said" = "Hello from Hello.app" ] || { echo "the bundle said '$said'" >&2; exit 1; }
echo "opened: $said"
appbundle unregister org.example.hello

# A program with a library of its own travels with it.
printf '#include <png.h>\n#include <stdio.h>\nint main(void) { printf("libpng %%s\\n", png_get_libpng_ver(NULL)); return 0; }\n' >png.c
cc -o png-version png.c $(pkg-config --cflags --libs libpng)
mkbundle --bundle-libraries -o PngVersion.app png-version >/dev/null
[ -f PngVersion.app/Contents/Frameworks/libpng16.so.16 ] ||
    { echo "mkbundle --bundle-libraries copied no libpng16.so.16" >&2; exit 1; }
said=$(appbundle open PngVersion.app)
[ "$said" = "libpng $(pkg-config --modversion libpng)" ] ||
    { echo "PngVersion.app said '$said'" >&2; exit 1; }
echo "opened with its libraries: $said"

dpkg --purge appinterface-dev appinterface >/dev/null
if dpkg-query -W appinterface appinterface-dev 2>/dev/null | grep -q .; then
    echo "dpkg still knows the packages" >&2
    exit 1
fi
INSIDE
cat "$work/runtime.files" "$work/development.files" >"$round/packaged.files"

# Nothing of the packages is left in the root after the purge.
# shellcheck disable=SC2016 # the check's own script
"$support/ThrowawayRoot.sh" / "$round" /round/inside.sh bash -c '
    left=0
    while IFS= read -r path; do
        if [ -e "$2$path" ] || [ -L "$2$path" ]; then
            echo "left after the purge: $path" >&2
            left=1
        fi
    done <"$1"
    exit "$left"' check "$round/packaged.files" || status=1
exit "$status"
