#!/bin/sh
# check-symbols.sh <nm> <readelf> <module> <imports: none|any>
# The module's dynamic symbol table defines exactly the two functions
# (SumShortArray indirect: the loader asks the module which path to bind); with
# "none", it also needs no shared library and imports no function at all (the
# weak references that the C runtime's start files leave are no calls of ours).
set -eu
nm=$1 readelf=$2 module=$3 imports=$4

defined=$("$nm" -D --defined-only "$module" | awk '{ print $2, $3 }')
expected="T OnePlus
i SumShortArray"
if [ "$defined" != "$expected" ]; then
    printf 'exports of %s:\n%s\nexpected:\n%s\n' "$module" "$defined" "$expected"
    exit 1
fi

if [ "$imports" = none ]; then
    needed=$("$readelf" -d "$module" | grep NEEDED || true)
    if [ -n "$needed" ]; then
        printf 'libraries that %s needs:\n%s\n' "$module" "$needed"
        exit 1
    fi
    strong=$("$nm" -D --undefined-only "$module" | awk '$1 == "U" { print $2 }')
    if [ -n "$strong" ]; then
        printf 'imports of %s:\n%s\n' "$module" "$strong"
        exit 1
    fi
fi
