#!/usr/bin/env bash
# Unpacks the Debian source package of an installed -dev package, the release
# the machine has, into a folder: the launcher links libplist statically and
# Debian ships no static libplist.
#   FetchDebianSource.sh <installed binary package> <destination folder>
# The machine's apt configuration is left alone: the source index is kept in a
# private state folder beside the destination, checked against Debian's
# archive keyring, and fetched as the user who runs this.
set -euo pipefail
package=$1
destination=$2

if [ -f "$destination/.unpacked" ]; then
    exit 0
fi
source_name=$(dpkg-query -W -f='${source:Package}' "$package")
version=$(dpkg-query -W -f='${source:Version}' "$package")
# shellcheck disable=SC1091
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")

state="$destination.apt"
rm -rf "$destination" "$state"
mkdir -p "$state/lists/partial" "$state/cache/archives/partial" "$state/download"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
    "http://deb.debian.org/debian $codename main" >"$state/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$state/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
             -o Debug::NoLocking=1 -o "APT::Sandbox::User=$(id -un)" -qq)
apt-get "${apt_options[@]}" update
(cd "$state/download" && apt-get "${apt_options[@]}" source --download-only "$source_name=$version")
dpkg-source --no-check --no-copy -x "$state/download/${source_name}_${version#*:}.dsc" "$destination" >/dev/null
rm -rf "$state"
touch "$destination/.unpacked"
