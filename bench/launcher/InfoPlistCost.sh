#!/usr/bin/env bash
# What a launch pays for the Info.plist: the launcher of a bundle with a large
# editor's Info.plist (LargeInfoPlist.sh, 76 document types) against the same
# bundle with mkbundle's plain one, which declare the same keys the launcher
# reads. Both are run alternately in one run, so that the machine's load falls
# on both alike, and counted under callgrind for their instructions.
# appbundle check, which reads all keys, is counted on the large bundle too.
#   InfoPlistCost.sh <build folder> [<runs>] [<other build folder>]
# With another build (an earlier one), its launcher's bundles are run too, in
# the same alternation, and its appbundle counted, for a before and after.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-200}
other=${3:+$(cd "$3" && pwd)}
here=$(cd "$(dirname "$0")" && pwd)

command -v valgrind >/dev/null || { echo "InfoPlistCost.sh: needs valgrind (./run bench installs it)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$(type -P true)" "$work/item"
"$here/LargeInfoPlist.sh" >"$work/Large.plist"
"$build/bin/mkbundle" -o "$work/Plain.app" "$work/item" >/dev/null
"$build/bin/mkbundle" --info-plist "$work/Large.plist" -o "$work/Large.app" "$work/item" >/dev/null
names=(Plain Large)
if [ -n "$other" ]; then
    for name in Plain Large; do
        cp -r "$work/$name.app" "$work/${name}Before.app"
        cp "$other/bin/launcher" "$work/${name}Before.app/Contents/MacOS/$name"
    done
    names+=(PlainBefore LargeBefore)
fi
executable() { echo "$work/$1.app/Contents/MacOS/${1%Before}"; }
printf 'Info.plist: plain %d bytes, large %d bytes\n' \
    "$(stat -c %s "$work/Plain.app/Contents/Info.plist")" \
    "$(stat -c %s "$work/Large.app/Contents/Info.plist")"

# Instructions: the launcher alone (the item it starts is not followed).
declare -A instructions
for name in "${names[@]}"; do
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.callgrind" \
        "$(executable "$name")" 2>/dev/null
    instructions[$name]=$(awk '/^(summary|totals):/ { print $2; exit }' "$work/$name.callgrind")
done

# Wall time, from bash's microsecond clock around each start; the bundles take
# turns, run after run.
for name in "${names[@]}"; do "$(executable "$name")"; done
for ((run = 0; run < runs; ++run)); do
    for name in "${names[@]}"; do
        program=$(executable "$name")
        start=$EPOCHREALTIME
        "$program"
        end=$EPOCHREALTIME
        echo "$name ${start/./} ${end/./}"
    done
done >"$work/times"

median() {
    awk -v name="$1" '$1 == name { print $3 - $2 }' "$work/times" | sort -n |
        awk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
}
# Each bundle against the plain one with the same launcher.
for name in "${names[@]}"; do
    base=Plain
    [[ $name != *Before ]] || base=PlainBefore
    awk -v name="$name" -v ir="${instructions[$name]}" -v baseIr="${instructions[$base]}" \
        -v time="$(median "$name")" -v baseTime="$(median "$base")" 'BEGIN {
            printf "%-12s %10d instructions %6.2fx   median %6.0f us %5.2fx\n",
                   name, ir, ir / baseIr, time, time / baseTime }'
done

# A reader of all keys: instructions of appbundle check on the large bundle.
appbundle_instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/appbundle.callgrind" \
        "$1/bin/appbundle" check "$work/Large.app" >/dev/null 2>&1
    awk '/^(summary|totals):/ { print $2; exit }' "$work/appbundle.callgrind"
}
after=$(appbundle_instructions "$build")
printf 'appbundle check Large %10d instructions\n' "$after"
if [ -n "$other" ]; then
    before=$(appbundle_instructions "$other")
    awk -v after="$after" -v before="$before" 'BEGIN {
        printf "appbundle check Large, before %10d instructions; after / before %5.2fx\n",
               before, after / before }'
fi
