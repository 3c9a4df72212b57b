#!/usr/bin/env bash
# appbundle watch, timed as a user meets it, whole processes only:
#   a. wake-ups of an idle watcher over 60 s without events (voluntary and
#      involuntary context switches, from /proc/PID/status);
#   b. time from the end of a drop (cp -r into the folder returns) to the
#      bundle's entry in the menu, median and maximum over 100 drops, with the
#      default quiet period of 500 ms;
#   c. 1,000 bundles moved in at once, until every one is registered, against
#      1,000 runs of appbundle register one after another (the ratio);
#   d. the watcher's maximum resident size with those 1,000 bundles watched.
#   Watch.sh <build folder> [idle seconds, default 60]
set -euo pipefail
build=$(cd "$1" && pwd)
idle=${2:-60}
appbundle=$build/bin/appbundle

work=$(mktemp -d)
watcher=
trap '[ -z "$watcher" ] || kill "$watcher" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
mkdir -p "$work/stage" "$work/Applications"
"$build/bin/mkbundle" --identifier org.example.model -o "$work/stage/Model.app" \
    "$(type -P true)" >/dev/null

now() { date +%s%N; }
milliseconds() { echo $((($2 - $1) / 1000000)); }
switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }

# copy <n> <folder>: Bundle<n>.app in <folder>, identifier org.example.bundle<n>.
copy() {
    cp -r "$work/stage/Model.app" "$2/Bundle$1.app"
    sed -i "s/org\.example\.model/org.example.bundle$1/" "$2/Bundle$1.app/Contents/Info.plist"
}

# start_watcher: a watcher over $work/Applications, its output in $work/watch.log.
start_watcher() {
    "$appbundle" watch "$work/Applications" >"$work/watch.log" 2>&1 &
    watcher=$!
    until grep -q '^watching' "$work/watch.log"; do sleep 0.01; done
}
stop_watcher() {
    kill "$watcher"
    wait "$watcher" || true
    watcher=
}
entries() { find "$XDG_DATA_HOME/applications" -name '*.appbundle' 2>/dev/null | wc -l; }

echo "== a. idle wake-ups over $idle s"
start_watcher
sleep 1
before=$(switches "$watcher")
sleep "$idle"
echo "context switches of the idle watcher in $idle s: $(($(switches "$watcher") - before))"

echo "== b. drop to menu, 100 drops"
for n in $(seq 1 100); do
    copy "$n" "$work/stage"
    mv "$work/stage/Bundle$n.app" "$work/Bundle$n.app"
done
latencies=()
for n in $(seq 1 100); do
    cp -r "$work/Bundle$n.app" "$work/Applications/"
    ended=$(now)
    until [ -e "$XDG_DATA_HOME/applications/org.example.bundle$n.desktop" ]; do sleep 0.002; done
    latencies+=("$(milliseconds "$ended" "$(now)")")
done
printf '%s\n' "${latencies[@]}" | sort -n | awk '{ v[NR] = $1 }
    END { printf "drop to menu: median %d ms, maximum %d ms\n", v[int((NR + 1) / 2)], v[NR] }'
stop_watcher
rm -rf "$work/Applications"/* "$XDG_DATA_HOME" "$work"/Bundle*.app

echo "== c. 1,000 at once against 1,000 single registrations"
mkdir -p "$work/single"
for n in $(seq 1 1000); do
    copy "$n" "$work/single"
done
started=$(now)
for n in $(seq 1 1000); do
    "$appbundle" register "$work/single/Bundle$n.app"
done
single=$(milliseconds "$started" "$(now)")
rm -rf "$XDG_DATA_HOME"
start_watcher
started=$(now)
mv "$work/single"/*.app "$work/Applications/"
# The line comes once a registration has ended.
until [ "$(grep -c '^registered' "$work/watch.log")" -ge 1000 ]; do sleep 0.05; done
once=$(milliseconds "$started" "$(now)")
sleep 1
echo "1,000 single registrations: $single ms; 1,000 at once: $once ms" \
    "(ratio $(awk -v a="$once" -v b="$single" 'BEGIN { printf "%.2f", a / b }')," \
    "$(grep -c '^registered' "$work/watch.log") registrations, $(entries) manifests)"

echo "== d. resident size with 1,000 bundles watched"
echo "maximum resident size: $(awk '/VmHWM/ { print $2, $3 }' "/proc/$watcher/status")"
echo "inotify watches: $(grep -c '^inotify' "/proc/$watcher/fdinfo/"* 2>/dev/null | awk -F: '{ n += $2 } END { print n }')"
stop_watcher
