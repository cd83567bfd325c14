#!/usr/bin/env bash
# Builds the Debian package from a build folder, unpacks it into a throw-away root and
# checks it as a user's system would see it: the files are where the system looks, the
# entry and metadata validate, the installed program runs (its version, a call staged
# headless from its own resources), and a zquibo3 URL opened with `gio open` (and
# `xdg-open` as GNOME runs it) reaches the running installed Quibo through the entry.
# Usage: package-test.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(realpath "${1:?usage: package-test.sh BUILD_DIR}")
work=$(mktemp -d)
waiter=
trap '[ -n "$waiter" ] && kill "$waiter" 2>/dev/null; rm -rf "$work"' EXIT
id=io.github.quibo.Quibo

fail() {
  echo "package-test: $*" >&2
  exit 1
}

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/quibo_*.deb)
dpkg-deb -x "$deb" "$work/root"
usr="$work/root/usr"
for file in bin/quibo share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png; do
  [ -f "$usr/$file" ] || fail "the package has no /usr/$file"
done
diff -rq resources "$usr/share/quibo/resources" >/dev/null ||
  fail "the packaged resources differ from resources/"
dpkg-deb -f "$deb" Depends | grep -q libavcodec || fail "FFmpeg is not among the dependencies"

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "the desktop entry is invalid"
appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
  { cat "$work/appstream.log" >&2; fail "the metainfo is invalid"; }

# The installed program, with nothing pointing it at its resources.
unset QUIBO_RESOURCES
version=$("$usr/bin/quibo" --version)
[[ $version == "quibo 3."* ]] || fail "quibo --version said: $version"
cat >"$work/call.quibo" <<SCRIPT
url zquibo3://call?schedule=0
wait-for labelCaller 20
screenshot $work/ringing.png
SCRIPT
QUIBO_DATA_DIR="$work/data" "$usr/bin/quibo" --headless --script "$work/call.quibo" \
  >"$work/call.log" 2>&1 || { cat "$work/call.log" >&2; fail "the installed quibo could not stage a call"; }
[ -s "$work/ringing.png" ] || fail "no screenshot of the ringing call"

# The URL from outside: the system reads the entry's MIME type, runs `quibo URL`, and that
# hands the URL to the Quibo already running (here a headless one waiting for the call).
update-desktop-database "$usr/share/applications"
grep -q "^x-scheme-handler/zquibo3=$id.desktop" "$usr/share/applications/mimeinfo.cache" ||
  fail "the MIME cache does not send zquibo3 to $id.desktop"
waiter_script=$PWD/tests/e2e/scripts/url-call-waiter.quibo
open_url() {  # open_url NAME COMMAND...: the URL must make the waiting quibo ring
  local name=$1 folder="$work/$1"
  shift
  mkdir -p "$folder/home"
  export QUIBO_DATA_DIR="$folder/data"
  (cd "$folder" && exec "$usr/bin/quibo" --headless --script "$waiter_script") \
    >"$folder/waiter.log" 2>&1 &
  waiter=$!
  for _ in $(seq 300); do [ -s "$folder/out/listening.json" ] && break; sleep 0.1; done
  [ -s "$folder/out/listening.json" ] || fail "$name: the waiting quibo did not start"
  env -i PATH="$usr/bin:/usr/bin:/bin" HOME="$folder/home" XDG_DATA_DIRS="$usr/share" \
    XDG_DATA_HOME="$folder/home/.local/share" XDG_CONFIG_HOME="$folder/home/.config" \
    QUIBO_DATA_DIR="$QUIBO_DATA_DIR" "$@" 'zquibo3://call?schedule=1' >"$folder/open.log" 2>&1 ||
    { cat "$folder/open.log" >&2; fail "$name failed"; }
  wait "$waiter" || { cat "$folder/waiter.log" >&2; fail "$name: the call did not ring"; }
  waiter=
  grep -q labelCaller "$folder/out/url-ringing.json" || fail "$name: the call did not ring"
  echo "package-test: $name opened the URL in the running quibo"
}
open_url "gio open" gio open
open_url "xdg-open under GNOME" env XDG_CURRENT_DESKTOP=GNOME xdg-open
echo "package-test: $(basename "$deb") installs, validates and runs"
