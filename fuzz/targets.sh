# shellcheck shell=bash
# Sourced by fuzz/run and fuzz/check: the fuzz targets and their seeds.

# shellcheck disable=SC2034 # used by the scripts that source this file
taskgrid_fuzz_targets=(compound mspdi mpx rows rtf)

# The committed seed folders of TARGET, one a line. BINARY is the folder that
# fuzz_seeds wrote its small binary Project files into.
taskgrid_fuzz_seeds() {
    local target=$1 binary=$2
    case "$target" in
        compound) printf '%s\n' "$binary" ;;
        mspdi | mpx) printf '%s\n' "fuzz/seeds/$target" data/program/Samples ;;
        rtf) printf '%s\n' fuzz/seeds/rtf ;;
        rows) printf '%s\n' "$binary" fuzz/seeds/mspdi fuzz/seeds/mpx data/program/Samples ;;
        *) echo "unknown fuzz target: $target" >&2; return 2 ;;
    esac
}

# The corpus files that seed TARGET, as a pattern for find -iname.
taskgrid_fuzz_corpus_pattern() {
    case "$1" in
        compound) printf '%s\n' '*.mp[pt]' ;;
        mspdi) printf '%s\n' '*.xml' ;;
        mpx) printf '%s\n' '*.mpx' ;;
        rtf) ;;
        rows) printf '%s\n' '*' ;;
    esac
}
