#!/usr/bin/env bash
# check-glibc-floor.sh <mkbundle> <launcher> <highest GLIBC_ version> [<tool>...]
# The launcher, and every file that mkbundle writes into a plain bundle, need
# no GLIBC_ version above the floor and no library but the C library's: so the
# bundle carries no Frameworks, and the launcher no RUNPATH. The tools need no
# GLIBC_ version above the floor either, no search path, and beside the C
# library only libraries that every release from the floor on has at the same
# soname: no C++ runtime, no libplist.
set -euo pipefail
mkbundle=$1 launcher=$2 floor=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '#!/bin/sh\necho started\n' >"$work/item"
chmod +x "$work/item"
"$mkbundle" -o "$work/Plain.app" "$work/item" >/dev/null

status=0
fail() {
    echo "$*" >&2
    status=1
}
# The C library, its parts and its loader: what every machine has.
c_library='^(libc|libm|libdl|libpthread|librt|ld-linux[-a-z0-9_]*)\.so\.[0-9]+$'
shared_by_every_release='^(libelf\.so\.1|libpng16\.so\.16|libexpat\.so\.1)$'

# Every ELF file as written, the launcher as installed beside it.
files=("$launcher")
while IFS= read -r -d '' file; do
    if [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ]; then
        files+=("$file")
    fi
done < <(find "$work/Plain.app" -type f -print0)
[ "${#files[@]}" -ge 2 ] || fail "no launcher in the bundle"

# check <file> <pattern of the libraries it may need>
check() {
    local file=$1 allowed=$2 highest beyond
    highest=$(readelf --version-info --wide "$file" |
        grep -o 'Name: GLIBC_[0-9.]*' | sed 's/.*GLIBC_//' | sort -V | tail -n 1)
    if [ "$(printf '%s\n%s\n' "$highest" "$floor" | sort -V | tail -n 1)" != "$floor" ]; then
        fail "$file needs GLIBC_$highest, above GLIBC_$floor:"
        readelf --dyn-syms --wide "$file" | grep -o "[^ ]*@GLIBC_$highest" | sort -u >&2
    fi
    beyond=$(readelf --dynamic --wide "$file" | grep -o 'Shared library: \[[^]]*\]' |
        sed 's/.*\[\(.*\)\]/\1/' | grep -Ev "$allowed" || true)
    [ -z "$beyond" ] || fail "$file needs a library that not every system from the floor on has: $beyond"
    if readelf --dynamic --wide "$file" | grep -Eq '\((RUNPATH|RPATH)\)'; then
        fail "$file has a search path: $(readelf --dynamic "$file" | grep -E 'R(UN)?PATH')"
    fi
}
for file in "${files[@]}"; do
    check "$file" "$c_library"
done
for tool in "$@"; do
    check "$tool" "$c_library|$shared_by_every_release"
done
if [ -e "$work/Plain.app/Contents/Frameworks" ]; then
    fail "the plain bundle carries Contents/Frameworks: $(ls "$work/Plain.app/Contents/Frameworks")"
fi
exit "$status"
