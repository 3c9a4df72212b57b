#!/usr/bin/env bash
# Reads a systemd user unit as systemd does: any complaint fails the test.
#   VerifyUserUnit.sh UNIT
# Without systemd-analyze the test is skipped (77). No user manager needs to run:
# a scratch runtime folder is all the offline check wants.
set -euo pipefail
if ! command -v systemd-analyze >/dev/null; then
    echo "systemd-analyze is not installed (Debian package systemd)"
    exit 77
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
complaints=$(XDG_RUNTIME_DIR=$runtime systemd-analyze --user verify "$1" 2>&1) || status=$?
if [ -n "$complaints" ] || [ "${status:-0}" -ne 0 ]; then
    echo "systemd-analyze verify ${1##*/} (status ${status:-0}):"
    echo "$complaints"
    exit 1
fi
