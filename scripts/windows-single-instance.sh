#!/usr/bin/env bash
# One window under Wine: starts the staged taskgrid.exe with one file, then a
# second start with another file and one with none; both must end at once
# (handing over to the first) while the first window stays up, alone.
#   scripts/windows-single-instance.sh STAGED_FOLDER   (after `scripts/windows package`)
# The instance tests (instance_tests) check the same with the window's queue
# under `scripts/windows test`; this runs the shipped program as a user would.
set -euo pipefail
folder=${1:?usage: windows-single-instance.sh STAGED_FOLDER}
cd "$(dirname "$0")/.."
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/taskgrid/windows-x64
export WINEPREFIX=${TASKGRID_WINEPREFIX:-$CACHE/wine}
files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
cp "$folder/Samples/"*.mpx "$files/" 2>/dev/null || : >"$files/one.mpx"
first=$(find "$files" -maxdepth 1 -type f -printf '%f\n' | sort | head -1)
wineserver -w
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    folder=$1 files=$2 first=$3
    scripts/wine-run "$folder/taskgrid.exe" "Z:$files/$first" &
    pid=$!
    for _ in $(seq 60); do
        sleep 1
        xdotool search --onlyvisible --name "^Taskgrid\$" >/dev/null 2>&1 && break
    done
    windows() { xdotool search --onlyvisible --name "^Taskgrid\$" 2>/dev/null | wc -l; }
    [ "$(windows)" = 1 ] || { echo "the first start showed no window" >&2; exit 1; }
    for args in "Z:$files" ""; do
        timeout 30 scripts/wine-run "$folder/taskgrid.exe" $args ||
            { echo "a second start ($args) did not end by itself" >&2; exit 1; }
    done
    sleep 2
    kill -0 "$pid" || { echo "the first window did not stay up" >&2; exit 1; }
    [ "$(windows)" = 1 ] || { echo "$(windows) windows after the second starts" >&2; exit 1; }
    kill "$pid"
    wineserver -k 2>/dev/null || true
' single "$folder" "$files" "$first"
echo "one window: later starts handed over and ended"
