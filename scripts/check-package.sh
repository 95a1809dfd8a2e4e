#!/usr/bin/env bash
# The Debian package: made by CPack from a build folder (default build/), unpacked into a
# scratch root, korvath-cli run from there, and its dependencies resolved by apt without
# installing anything.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rm -f "$build"/korvath_*.deb
if ! made=$(cd "$build" && cpack -G DEB 2>&1); then echo "$made" >&2; exit 1; fi
deb=$(realpath "$build"/korvath_*.deb)

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
for file in bin/korvath bin/korvath-cli share/applications/korvath.desktop \
            share/mime/packages/korvath-evo.xml share/icons/hicolor/64x64/apps/korvath.png; do
  [[ -f $root/usr/$file ]] || { echo "$deb lacks /usr/$file" >&2; exit 1; }
done
"$root/usr/bin/korvath-cli" -V

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libstdc++6 libc6; do
  [[ $depends == *"$library"* ]] || { echo "$deb does not depend on $library: $depends" >&2; exit 1; }
done
apt-get install --simulate --quiet --quiet "$deb" > /dev/null
echo "$(basename "$deb"): installs /usr/bin/korvath and /usr/bin/korvath-cli; Depends: $depends"
