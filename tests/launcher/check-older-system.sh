#!/usr/bin/env bash
# check-older-system.sh <root> <cmake> <build folder> <examples/hello folder>
# Bundles made here start their item on Debian 11 (the C library 2.31), with
# and without /proc: a plain bundle made by the build, and the examples/hello
# bundle made against the installed package. <root> is the Debian 11 root that
# tests/support/MakeOlderRoot.sh makes. Needs root (chroot, mount namespaces);
# status 77 (skipped) without it.
set -euo pipefail
root=$1 cmake=$2 build=$3 hello_source=$4
if [ "$(id -u)" -ne 0 ] || [ ! -x "$root/bin/sh" ]; then
    echo "needs root and the Debian 11 root" >&2
    exit 77
fi

# The bundles, and what they leave behind, live in one folder inside the root.
inside=$(mktemp -d -p "$root/tmp")
trap 'rm -rf "$inside"' EXIT
seen=/${inside#"$root"/}
prefix=$inside/prefix

# The item says whether it was handed descriptor 9, which the launcher is
# started with: there, the launcher closes descriptors one by one.
cat >"$inside/item" <<ITEM
#!/bin/sh
if { true >&9; } 2>/dev/null; then echo "\$0 got descriptor 9"; else echo "\$0"; fi >>"$seen/started"
ITEM
chmod +x "$inside/item"
"$build/bin/mkbundle" -o "$inside/Plain.app" "$inside/item" >/dev/null
# A Resources that cannot be listed: the launcher's exception travels through
# the unwinder, which the C library 2.31 answers differently.
"$build/bin/mkbundle" -o "$inside/Broken.app" "$inside/item" >/dev/null
rm -r "$inside/Broken.app/Contents/Resources"
: >"$inside/Broken.app/Contents/Resources"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
"$cmake" -S "$hello_source" -B "$inside/hello-build" -G Ninja \
    -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
"$cmake" --build "$inside/hello-build" >/dev/null

status=0
# in_root <how> <path inside the root>: runs it there, chrooted, "with /proc"
# mounted in a mount namespace of its own (nothing shows on the host) or without.
in_root() {
    local how=$1 program=$2
    if [ "$how" = "with /proc" ]; then
        unshare -m sh -c 'mount -t proc proc "$1/proc" && exec chroot "$1" "$2"' sh "$root" \
            "$program" 9>/dev/null
    else
        chroot "$root" "$program" 9>/dev/null
    fi
}

# opens <how> <bundle> <item's mark>: the launcher ends with 0 and nothing to
# say, and its item leaves its mark within five seconds.
opens() {
    local how=$1 bundle=$2 mark=$3 name ended=0
    name=$(basename "$bundle" .app)
    rm -f "$inside/started"
    in_root "$how" "$seen/${bundle#"$inside"/}/Contents/MacOS/$name" >"$inside/said" 2>&1 || ended=$?
    for _ in $(seq 50); do
        grep -q "$mark" "$inside/said" "$inside/started" 2>/dev/null && break
        sleep 0.1
    done
    if [ "$ended" -ne 0 ] || ! grep -q "$mark" "$inside/said" "$inside/started" 2>/dev/null ||
        grep -q 'launcher\|/MacOS/' "$inside/said" || grep -qs 'descriptor' "$inside/started"; then
        echo "$name $how: the launcher ended with $ended; the item left no mark '$mark':" >&2
        cat "$inside/said" "$inside/started" >&2 2>/dev/null || true
        status=1
    else
        echo "$name $how: started its item"
    fi
}
for how in "without /proc" "with /proc"; do
    opens "$how" "$inside/Plain.app" "Resources/item"
    # hello is built here, for the C library 2.36, so it cannot run there: the
    # loader's refusal, naming hello, shows that the launcher started it.
    opens "$how" "$inside/hello-build/Hello.app" "Resources/hello: "
    said=$(in_root "$how" "$seen/Broken.app/Contents/MacOS/Broken" 2>&1) && ended=0 || ended=$?
    expected="launcher: aFolderItem.getChildCount(): Creating a file iterator failed."
    if [ "$ended" -ne 70 ] || [ "$said" != "$expected" ]; then
        echo "Broken $how: the launcher ended with $ended, saying: $said" >&2
        status=1
    fi
done
if [ -e "$root/proc/self" ]; then
    echo "$root/proc is mounted on the host" >&2
    status=1
fi
exit "$status"
