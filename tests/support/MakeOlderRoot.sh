#!/usr/bin/env bash
# MakeOlderRoot.sh <root>: a Debian 11 root (the C library 2.31), made with
# debootstrap from the Debian registry when missing and kept, for the tests
# that open bundles and install the packages on an older system. Needs root;
# status 77 (skipped) without it.
set -euo pipefail
root=$1
if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap >/dev/null; then
    echo "needs root and debootstrap" >&2
    exit 77
fi
if [ ! -x "$root/bin/sh" ]; then
    rm -rf "$root.partial"
    debootstrap --variant=minbase bullseye "$root.partial" http://deb.debian.org/debian >/dev/null
    mv "$root.partial" "$root"
fi
