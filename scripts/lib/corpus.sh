# shellcheck shell=bash
# Sourced by scripts that use the reference corpus. CMakeLists.txt defines
# where it is (TASKGRID_CORPUS_DIR, beside the project by default); a script
# asks the build it has configured, so a folder chosen with
# -DTASKGRID_CORPUS_DIR=... holds for the scripts too.

# The corpus folder of the configured build in BUILD.
taskgrid_corpus_dir() {
    local value
    value=$(sed -n 's/^TASKGRID_CORPUS_DIR:PATH=//p' "$1/CMakeCache.txt")
    [ -n "$value" ] || { echo "$1 is not configured: no TASKGRID_CORPUS_DIR" >&2; return 1; }
    printf '%s\n' "$value"
}
