#!/usr/bin/env bash
# Builds the Debian package from the build tree and inspects it without
# installing it: name, control fields, file list, and the desktop entry, MIME
# types, metainfo and programs as unpacked from it.
# Usage: check_package.sh BUILD_DIR VERSION WORK_DIR
set -euo pipefail
build=$1 version=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$work/taskgrid_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no $(basename "$deb") in: $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = taskgrid ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
# Computed from the binaries: every library they link, with a least version.
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libgsf-1-114 libpugixml1v5 \
    libxlsxwriter; do
    sed 's/, /\n/g' <<<"$depends" | grep -q "^${lib}[^ ]* (>= " ||
        fail "Depends lacks a versioned $lib: $depends"
done
# Not a library: the font of Arial's metrics that the window's captions fit.
sed 's/, /\n/g' <<<"$depends" | grep -qx 'fonts-liberation2 | fonts-liberation' ||
    fail "Depends lacks the font: $depends"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | sort >"$work/files"
grep -v -e '^/usr/' -e '^/$' "$work/files" && fail "files outside /usr"
grep -E '\.(a|h|cmake)$' "$work/files" && fail "build files in the package"
expected=(
    /usr/bin/taskgrid /usr/bin/taskgrid-convert
    /usr/share/taskgrid/HAND-M.CUR /usr/share/taskgrid/drag.ico
    /usr/share/taskgrid/possible-error-messages/error.jpg
    /usr/share/applications/app.taskgrid.Taskgrid.desktop
    /usr/share/metainfo/app.taskgrid.Taskgrid.metainfo.xml
    /usr/share/mime/packages/app.taskgrid.Taskgrid.xml
    /usr/share/icons/hicolor/scalable/apps/app.taskgrid.Taskgrid.svg
    /usr/share/man/man1/taskgrid.1.gz /usr/share/man/man1/taskgrid-convert.1.gz
    /usr/share/doc/taskgrid/copyright /usr/share/doc/taskgrid/changelog.gz
)
for size in 32 48 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/app.taskgrid.Taskgrid.png")
done
for f in "${expected[@]}"; do
    grep -qxF "$f" "$work/files" || fail "not packaged: $f"
done
grep -q '^/usr/share/taskgrid/Samples/.' "$work/files" || fail "no sample files packaged"

root="$work/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"

desktop="$share/applications/app.taskgrid.Taskgrid.desktop"
desktop-file-validate "$desktop" || fail "desktop entry"
grep -qx 'Exec=taskgrid %F' "$desktop" || fail "Exec does not take %F"
appstreamcli validate --no-net "$share/metainfo/app.taskgrid.Taskgrid.metainfo.xml" >/dev/null ||
    fail "metainfo"

# Every type the entry offers to open is one the MIME file defines, and back.
mime="$share/mime/packages/app.taskgrid.Taskgrid.xml"
listed=$(sed -n 's/^MimeType=//p' "$desktop" | tr ';' '\n' | sed '/^$/d' | sort)
defined=$(grep -o '<mime-type type="[^"]*"' "$mime" | cut -d'"' -f2 | sort)
[ "$listed" = "$defined" ] || fail "MimeType= lists '$listed', the MIME file defines '$defined'"
XDG_DATA_DIRS="$share:/usr/share" PKGSYSTEM_ENABLE_FSYNC=0 update-mime-database "$share/mime" >"$work/mime.log" 2>&1 ||
    { cat "$work/mime.log" >&2; fail "update-mime-database"; }
[ -s "$work/mime.log" ] && { cat "$work/mime.log" >&2; fail "update-mime-database complained"; }
for line in '50:application/vnd.ms-project:*.mpp' '50:application/vnd.ms-project:*.mpt' \
    '50:application/x-mpx:*.mpx' '10:application/x-ms-project+xml:*.xml'; do
    grep -qxF "$line" "$share/mime/globs2" || fail "no glob $line"
done
grep -qxF 'http://schemas.microsoft.com/project Project application/x-ms-project+xml' \
    "$share/mime/XMLnamespaces" || fail "no root element rule for Project XML"
grep -qa 'MSProject\.' "$share/mime/magic" || fail "no magic for renamed Project files"

# The unpacked programs find their files beside them, as the installed ones will.
[ "$("$root/usr/bin/taskgrid" --version)" = "taskgrid $version" ] || fail "taskgrid --version"
[ "$("$root/usr/bin/taskgrid-convert" --version)" = "taskgrid-convert $version" ] ||
    fail "taskgrid-convert --version"
status=0
QT_QPA_PLATFORM=offscreen "$root/usr/bin/taskgrid" --no-such-option 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "taskgrid with an unknown option exits with $status"
"$root/usr/bin/taskgrid-convert" --tsv "$share/taskgrid/Samples" >"$work/rows.tsv" ||
    fail "converting the packaged samples"
[ -s "$work/rows.tsv" ] || fail "no rows from the packaged samples"
echo "package $(basename "$deb") checked"
