#!/usr/bin/env bash
# check-packages.sh <cpack> <cmake> <build folder> <examples/hello folder>
# The Debian packages that cpack makes from the install:
#   - together they hold exactly what the install writes, each file once;
#   - lintian finds no error in either;
#   - installed into a throwaway root (an overlay over / in a mount namespace
#     of its own, then chroot), they build examples/hello against /usr with
#     find_package, make, register and open its bundle; purged, nothing of
#     them is left.
# Needs root (mounts, dpkg); status 77 (skipped) without it.
set -euo pipefail
cpack=$1 cmake=$2 build=$3 hello_source=$4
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

# The round in the throwaway root. Its script runs there, as root.
round=$work/round
mkdir -p "$round"
cp "$runtime" "$development" "$round/"
cp -r "$hello_source" "$round/hello"
cat >"$round/inside.sh" <<'INSIDE'
set -euo pipefail
cd /round
export HOME=/round/home
mkdir -p "$HOME"
dpkg -i appinterface_*.deb appinterface-dev_*.deb >/dev/null
cmake -S hello -B hello-build -G Ninja >/dev/null
cmake --build hello-build >/dev/null
appbundle register hello-build/Hello.app
said=$(cd hello-build && appbundle open Hello)
[ "$said" = "Hello from Hello.app" ] || { echo "the bundle said '$said'" >&2; exit 1; }
echo "opened: $said"
appbundle unregister org.example.hello
dpkg --purge appinterface-dev appinterface >/dev/null
if dpkg-query -W appinterface appinterface-dev 2>/dev/null | grep -q .; then
    echo "dpkg still knows the packages" >&2
    exit 1
fi
INSIDE
cat "$work/runtime.files" "$work/development.files" >"$round/packaged.files"

# The overlay's upper layer is a tmpfs of the namespace: when it ends, so does
# everything written in the root.
unshare -m --propagation private bash -s "$round" <<'NAMESPACE' || status=1
set -euo pipefail
round=$1
layer=$round/layer
mkdir -p "$layer"
mount -t tmpfs tmpfs "$layer"
mkdir "$layer/upper" "$layer/work" "$layer/root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$layer/upper,workdir=$layer/work" "$layer/root"
root=$layer/root
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mkdir -p "$root/round"
cp "$round"/*.deb "$round/inside.sh" "$root/round/"
cp -r "$round/hello" "$root/round/hello"
chroot "$root" bash /round/inside.sh
left=0
while IFS= read -r path; do
    if [ -e "$root$path" ] || [ -L "$root$path" ]; then
        echo "left after the purge: $path" >&2
        left=1
    fi
done <"$round/packaged.files"
exit "$left"
NAMESPACE
exit "$status"
