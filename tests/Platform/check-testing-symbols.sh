#!/bin/sh
# check-testing-symbols.sh <nm> <testing objects...> -- <installed libraries...>
# The installed libraries carry the File Manager's test seam, a null hook
# table, but nothing that sets it or records alerts: no symbol that the testing
# library defines may be defined in them. Only strong symbols count; inline code
# that both happen to use is emitted weak in each.
set -eu
nm=$1
shift
strong() { "$nm" --defined-only --extern-only "$@" | awk '$2 ~ /^[TDBR]$/ { print $3 }'; }

testing=$(mktemp)
trap 'rm -f "$testing"' EXIT
while [ "$1" != "--" ]; do
    strong "$1" >>"$testing"
    shift
done
shift
if [ ! -s "$testing" ]; then
    echo "the testing library defines no symbol: nothing to look for" >&2
    exit 1
fi

status=0
for library in "$@"; do
    found=$(strong "$library" | sort -u | grep -Fxf "$testing" || true)
    if [ -n "$found" ]; then
        echo "$library defines symbols of the testing library:" >&2
        echo "$found" >&2
        status=1
    fi
done
exit $status
