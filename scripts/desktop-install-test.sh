#!/usr/bin/env bash
# Installs the desktop component of a build into a temporary prefix and checks that the
# system would hand zquibo3 URLs to quibo: the entry and icon are where launchers look,
# the entry is valid, the MIME cache names it for x-scheme-handler/zquibo3, and xdg-open
# runs `quibo URL` (a stand-in quibo on PATH records its arguments).
# Usage: desktop-install-test.sh BUILD_DIR. Tools that are not installed are skipped.
set -euo pipefail

build_dir=${1:?usage: desktop-install-test.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

fail() {
  echo "desktop-install-test: $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" --component desktop >/dev/null
entry="$prefix/share/applications/quibo.desktop"
icon="$prefix/share/icons/hicolor/scalable/apps/quibo.svg"
[ -f "$entry" ] || fail "no $entry"
[ -f "$icon" ] || fail "no $icon"
grep -qx 'Exec=quibo %u' "$entry" || fail "Exec is not 'quibo %u'"
grep -qx 'MimeType=x-scheme-handler/zquibo3;' "$entry" || fail "the entry does not claim zquibo3"

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
else
  echo "desktop-install-test: desktop-file-validate not installed, not validated"
fi

if ! command -v update-desktop-database >/dev/null; then
  echo "desktop-install-test: update-desktop-database not installed, MIME cache not checked"
  exit 0
fi
update-desktop-database "$prefix/share/applications"
grep -q '^x-scheme-handler/zquibo3=.*quibo\.desktop' "$prefix/share/applications/mimeinfo.cache" ||
  fail "the MIME cache does not send zquibo3 to quibo.desktop"

if ! command -v xdg-open >/dev/null; then
  echo "desktop-install-test: xdg-open not installed, not opened"
  exit 0
fi
mkdir -p "$work/bin" "$work/home" "$work/config"
cat >"$work/bin/quibo" <<STUB
#!/bin/sh
printf '%s\n' "\$@" > "$work/opened"
STUB
chmod +x "$work/bin/quibo"
url='zquibo3://call?schedule=10'
# A bare GNOME-like session that sees only the prefix's data and our stand-in. (Without a
# desktop, xdg-utils 1.1 takes a scheme with a digit, like zquibo3:, for a file name; its
# desktop paths hand the URL to gio, which reads the MIME cache as desktops do.)
desktop=()
if command -v gio >/dev/null; then desktop=(XDG_CURRENT_DESKTOP=GNOME); fi
env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_DATA_HOME="$work/home/.local/share" XDG_DATA_DIRS="$prefix/share" "${desktop[@]}" \
  xdg-open "$url" || fail "xdg-open failed"
for _ in $(seq 50); do
  [ -s "$work/opened" ] && break
  sleep 0.1
done
[ "$(cat "$work/opened" 2>/dev/null)" = "$url" ] ||
  fail "xdg-open did not run 'quibo $url' (got: $(cat "$work/opened" 2>/dev/null))"
echo "desktop-install-test: xdg-open ran quibo $url"
