# Sourced by the scripts that run programs built with -DQUIBO_ASAN=ON (the CI build, the
# sanitizer pass, the monkey run): stop at the first report with its stack, check for
# leaks when each program ends, and leave out what third-party libraries keep for the
# life of the process (lsan-suppressions.txt).
quibo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$quibo_root/scripts/lsan-suppressions.txt:print_suppressions=0"
unset quibo_root
