#!/usr/bin/env bash
# Checks the Debian package that scripts/package built: dependencies computed
# from the linked libraries, the files a desktop needs in their places, an
# executable that runs from the unpacked package, and dependencies that apt
# can resolve on this Debian release.
# Usage: tests/package/check_deb.sh PATH_TO_DEB
set -euo pipefail
deb=${1:?usage: check_deb.sh PATH_TO_DEB}
fail() { echo "FAIL: $*" >&2; exit 1; }

info=$(dpkg-deb --info "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "package: Depends: $depends"
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libwayland-client0 libxkbcommon0 libx11-6 libxtst6 libxres1; do
  grep -Eq "(^|, )${lib//+/\\+}( |,|$)" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
# Qt's Japanese texts are loaded at start, not linked.
grep -Eq '(^|, )qt6-translations-l10n( |,|$)' <<<"$depends" || fail "Depends lacks qt6-translations-l10n: $depends"
grep -q '^ Recommends: .*xterm' <<<"$info" || fail "xterm not recommended"

contents=$(dpkg-deb --contents "$deb" | awk '{ print $6 }')
for f in ./usr/bin/vimble ./usr/share/vimble/key.txt ./usr/share/vimble/sample.vmb \
  ./usr/share/applications/io.github.vimble.Vimble.desktop \
  ./usr/share/metainfo/io.github.vimble.Vimble.metainfo.xml ./usr/share/mime/packages/vimble.xml \
  ./usr/share/icons/hicolor/scalable/apps/vimble.svg ./usr/share/icons/hicolor/48x48/apps/vimble.png \
  ./usr/share/man/man1/vimble.1.gz; do
  grep -qx "$f" <<<"$contents" || fail "package lacks $f"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work"
[ "$(env -u DISPLAY "$work/usr/bin/vimble" --version)" = "Vimble Version 1.21" ] || fail "--version of the packaged vimble"
# Every dependency is to be had from the configured Debian archive.
apt-get install --simulate --no-install-recommends "$(realpath "$deb")" >"$work/apt.log" 2>&1 ||
  fail "apt cannot install the package: $(tail -n 5 "$work/apt.log")"
echo "package: PASS $deb"
