# Sourced by the scripts that start a private Xvfb: sets `display` to the first display
# number between :90 and :160 without a server (a lock file or socket means taken), or
# says so and exits.
display=
for n in $(seq 90 160); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=$n
    break
  fi
done
if [ -z "$display" ]; then
  echo "no free X display number between :90 and :160" >&2
  exit 1
fi
