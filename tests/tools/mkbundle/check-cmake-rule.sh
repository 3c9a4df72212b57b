#!/usr/bin/env bash
# check-cmake-rule.sh <cmake> <AppInterfaceBundle.cmake> <mkbundle> <launcher>
# The CMake bundle rule makes the bundle again when a document type's icon
# changes, as it does for the program and the application's icon: a project of
# its own is built, the type's icon replaced, and built again.
set -euo pipefail
cmake=$1 rule=$2 mkbundle=$3 launcher=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/source"
printf 'int main(void) { return 0; }\n' >"$work/source/viewer.c"
convert -size 16x16 xc:red "$work/source/note.png"
cat >"$work/source/CMakeLists.txt" <<PROJECT
cmake_minimum_required(VERSION 3.25)
project(RuleCheck C)
add_executable(AppInterface::mkbundle IMPORTED)
set_target_properties(AppInterface::mkbundle PROPERTIES IMPORTED_LOCATION "$mkbundle")
add_executable(AppInterface::launcher IMPORTED)
set_target_properties(AppInterface::launcher PROPERTIES IMPORTED_LOCATION "$launcher")
include("$rule")
add_executable(viewer viewer.c)
appinterface_add_bundle(TARGET viewer NAME Viewer PASS_ARGUMENTS
                        DOCUMENT_TYPES "Note:note:application/x-rule-note:note.png")
PROJECT
"$cmake" -S "$work/source" -B "$work/build" -G Ninja >/dev/null
"$cmake" --build "$work/build" >/dev/null
bundled() {
    find "$work/build/Viewer.app/Contents/Resources" -name 'note*.png' -print -quit
}
icon=$(bundled)
if [ -z "$icon" ] || ! cmp -s "$icon" "$work/source/note.png"; then
    echo "the first build did not put the type's icon in the bundle" >&2
    exit 1
fi
# Ninja compares times: the new icon must be seen as newer than the bundle.
sleep 1
convert -size 16x16 xc:blue "$work/source/note.png"
"$cmake" --build "$work/build" >/dev/null
icon=$(bundled)
if ! cmp -s "$icon" "$work/source/note.png"; then
    echo "the bundle kept the old icon of its document type after the icon changed" >&2
    exit 1
fi
