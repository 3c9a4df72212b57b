#!/usr/bin/env bash
# check-notices.sh <mkbundle> <launcher|-> <libplist source folder> <bundle made by CMake>
# Every bundle holds libplist's notice and licence text in Contents/Notices:
# the notice names the bundle's own launcher file, which is the launcher built
# here (unless "-": a checking build's copy gets a RUNPATH), and the source
# package and version (as its changelog says) that this launcher's libplist
# was compiled from; the licence is libplist's own text.
set -euo pipefail
mkbundle=$1 launcher=$2 source=$3 made_by_cmake=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
package=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Source)
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)

printf '#!/bin/sh\necho started\n' >"$work/item"
chmod +x "$work/item"
"$mkbundle" -o "$work/Plain.app" "$work/item" >/dev/null
"$mkbundle" --bundle-libraries -o "$work/Other Name.app" "$work/item" >/dev/null

status=0
fail() {
    echo "$*" >&2
    status=1
}
for bundle in "$work/Plain.app" "$work/Other Name.app" "$made_by_cmake"; do
    name=$(basename "$bundle" .app)
    notice=$bundle/Contents/Notices/libplist.txt
    if [ ! -f "$notice" ]; then
        fail "$bundle holds no notice: $(ls "$bundle/Contents")"
        continue
    fi
    [ "$launcher" = - ] || cmp -s "$bundle/Contents/MacOS/$name" "$launcher" ||
        fail "$bundle: Contents/MacOS/$name is not the launcher built here"
    for line in "Contents/MacOS/$name, the launcher of this bundle, contains libplist" \
        "Debian's source package $package, version $version," \
        "apt-get source $package=$version" \
        "https://snapshot.debian.org/package/$package/$version/" \
        "(LGPL-2.1-or-later)"; do
        grep -qF -- "$line" "$notice" || fail "$notice does not say '$line':
$(cat "$notice")"
    done
    cmp -s "$bundle/Contents/Notices/LGPL-2.1.txt" "$source/COPYING.LESSER" ||
        fail "$bundle/Contents/Notices/LGPL-2.1.txt is not libplist's licence text"
done
exit "$status"
