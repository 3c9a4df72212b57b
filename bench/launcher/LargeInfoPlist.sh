#!/usr/bin/env bash
# Prints the Info.plist of a large editor, as such applications ship: 76
# document types, each with its extensions, content types, MIME types and icon,
# the same types exported, and the usual keys; about 66 KB. A bundle made from
# it (mkbundle --info-plist) shows what a launch pays for keys it never reads.
#   LargeInfoPlist.sh > Info.plist
set -euo pipefail

types=76
cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleDevelopmentRegion</key>
	<string>en</string>
	<key>CFBundleDisplayName</key>
	<string>Large Editor</string>
	<key>CFBundleIdentifier</key>
	<string>org.example.large-editor</string>
	<key>CFBundleShortVersionString</key>
	<string>4.2.1</string>
	<key>CFBundleVersion</key>
	<string>4217</string>
	<key>LSMinimumSystemVersion</key>
	<string>10.13</string>
	<key>NSHumanReadableCopyright</key>
	<string>Copyright &#169; 2010-2026 Example &amp; Co.</string>
	<key>NSHighResolutionCapable</key>
	<true/>
	<key>CFBundleDocumentTypes</key>
	<array>
HEAD
for ((i = 1; i <= types; ++i)); do
    cat <<TYPE
		<dict>
			<key>CFBundleTypeName</key>
			<string>Source document kind $i</string>
			<key>CFBundleTypeRole</key>
			<string>Editor</string>
			<key>CFBundleTypeIconFile</key>
			<string>document-$i.icns</string>
			<key>CFBundleTypeExtensions</key>
			<array>
				<string>ext$i</string>
				<string>ext${i}x</string>
			</array>
			<key>CFBundleTypeMIMETypes</key>
			<array>
				<string>text/x-kind-$i</string>
				<string>application/x-kind-$i</string>
			</array>
			<key>LSItemContentTypes</key>
			<array>
				<string>org.example.large-editor.kind-$i</string>
				<string>public.plain-text</string>
			</array>
		</dict>
TYPE
done
cat <<'MIDDLE'
	</array>
	<key>UTExportedTypeDeclarations</key>
	<array>
MIDDLE
for ((i = 1; i <= types; ++i)); do
    cat <<TYPE
		<dict>
			<key>UTTypeIdentifier</key>
			<string>org.example.large-editor.kind-$i</string>
			<key>UTTypeConformsTo</key>
			<array>
				<string>public.data</string>
			</array>
			<key>UTTypeIconFile</key>
			<string>kind$i.icns</string>
		</dict>
TYPE
done
cat <<'TAIL'
	</array>
	<key>NSAppTransportSecurity</key>
	<dict>
		<key>NSAllowsArbitraryLoads</key>
		<false/>
	</dict>
</dict>
</plist>
TAIL
