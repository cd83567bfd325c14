# Sourced by the test scripts: `stage NAME COMMAND...` runs a command and remembers its
# wall time and the CPU time of everything it started; `print_stage_times` prints them as
# a table. CPU time is what a busy machine does not distort: on two idle cores a
# compile-bound stage takes about half its CPU time.

stage_lines=()

read_cpu_seconds() {
  # User and system time of this shell's waited-for children, in whole seconds, into
  # `cpu_now` (fields 16 and 17 of /proc/PID/stat, in clock ticks).
  local -a fields
  read -r -a fields <"/proc/$$/stat"
  cpu_now=$(((fields[15] + fields[16]) / $(getconf CLK_TCK)))
}

stage() {
  local name=$1
  shift
  local wall0 cpu0 status=0
  wall0=$(date +%s)
  read_cpu_seconds
  cpu0=$cpu_now
  "$@" || status=$?
  read_cpu_seconds
  stage_lines+=("$(printf '%-18s %6d s wall %6d s CPU' "$name" \
    $(($(date +%s) - wall0)) $((cpu_now - cpu0)))")
  if [ "$status" -ne 0 ]; then
    print_stage_times
    echo "stage '$name' failed with status $status" >&2
    exit "$status"
  fi
}

print_stage_times() {
  echo "stage times:"
  local line
  for line in "${stage_lines[@]}"; do
    echo "  $line"
  done
}
