# Sourced by the scripts that need a private, invisible X server. Defines
# start_private_xvfb, which starts Xvfb on a display number of the server's own choosing
# and, once it accepts connections, sets `display` (the number) and `server` (its process).
#
# The server picks the number itself (-displayfd): two scripts that looked for a free
# number on their own at the same moment (CTest runs tests side by side) would both pick
# the same one, and their windows would then share one screen and steal each other's
# pointer.
start_private_xvfb() {
  number_file=$(mktemp /tmp/quibo-xvfb-XXXXXX)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" 3>"$number_file" \
    >/dev/null 2>&1 &
  server=$!
  # Wait (up to 10 s) for the number, which the server writes once it is ready.
  tries=0
  while ! grep -q '^[0-9][0-9]*$' "$number_file" 2>/dev/null; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
      rm -f "$number_file"
      echo "Xvfb did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  display=$(cat "$number_file")
  rm -f "$number_file"
}
