#!/usr/bin/env bash
# ThrowawayRoot.sh <lower root> <folder> <script> [<check> [arguments...]]
# Runs bash <script> (a path inside <folder>) chrooted in a throwaway copy of
# <lower root>: an overlay whose upper layer is a tmpfs of a mount namespace of
# its own, so that whatever is written there ends with it. <folder> is copied
# in as /round; /proc and /dev are mounted. <check>, when given, runs after the
# script, outside the chroot but in the namespace, with the copy's path after
# its arguments. Needs root. Ends with the script's status, or else the check's.
set -euo pipefail
lower=$1 folder=$2 script=$3
shift 3
layer=$(mktemp -d)
trap 'rmdir "$layer"' EXIT
unshare -m --propagation private bash -s "$lower" "$folder" "$script" "$layer" "$@" <<'NAMESPACE'
set -euo pipefail
lower=$1 folder=$2 script=$3 layer=$4
shift 4
mount -t tmpfs tmpfs "$layer"
mkdir "$layer/upper" "$layer/work" "$layer/root"
mount -t overlay overlay -o "lowerdir=$lower,upperdir=$layer/upper,workdir=$layer/work" \
    "$layer/root"
root=$layer/root
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
rm -rf "$root/round"
cp -r "$folder" "$root/round"
chroot "$root" bash "$script"
if (($#)); then
    "$@" "$root"
fi
NAMESPACE
