# Sourced before building and running the sanitized and fuzz builds: every sanitizer stops the
# program at its first report, with a stack trace. Leaks inside libraries that are not ours
# (Qt, fontconfig, ...) go into lsan.supp, one "leak:FUNCTION_OR_LIBRARY" line each.
sanitizer_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$sanitizer_folder/lsan.supp:print_suppressions=0
unset sanitizer_folder
