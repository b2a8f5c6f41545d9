#!/usr/bin/env bash
# Draws possible-error-messages/error.jpg: the kinds of message that stop a
# schedule file from opening cleanly, each as a small message box. Run by hand;
# the result is committed. Needs ImageMagick 6 and the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")/.."
out=program/possible-error-messages/error.jpg
[ -e "$out" ] && { echo "exists: $out"; exit 1; }
mkdir -p "$(dirname "$out")"
font=DejaVu-Sans
bold=DejaVu-Sans-Bold

# box X Y TITLE LINE1 LINE2 BUTTONS
box() {
    local x=$1 y=$2 title=$3 l1=$4 l2=$5 buttons=$6
    local x2=$((x + 540)) y2=$((y + 170))
    draws+=(-fill '#f3f3f3' -stroke '#8a8a8a' -strokewidth 1 -draw "rectangle $x,$y $x2,$y2")
    draws+=(-fill '#2b5797' -stroke none -draw "rectangle $x,$y $x2,$((y + 30))")
    draws+=(-font "$bold" -pointsize 15 -fill white -annotate "+$((x + 12))+$((y + 21))" "$title")
    draws+=(-fill '#f0b400' -stroke '#8a6a00' -draw "polygon $((x + 40)),$((y + 48)) $((x + 20)),$((y + 84)) $((x + 60)),$((y + 84))")
    draws+=(-font "$bold" -pointsize 22 -fill black -stroke none -annotate "+$((x + 35))+$((y + 80))" "!")
    draws+=(-font "$font" -pointsize 15 -fill black -annotate "+$((x + 80))+$((y + 62))" "$l1")
    draws+=(-annotate "+$((x + 80))+$((y + 84))" "$l2")
    local bx=$((x2 - 20))
    local b
    for b in $buttons; do
        draws+=(-fill '#e1e1e1' -stroke '#4a4a4a' -draw "rectangle $((bx - 90)),$((y2 - 45)) $bx,$((y2 - 17))")
        draws+=(-stroke none -fill black -annotate "+$((bx - 70))+$((y2 - 25))" "$b")
        bx=$((bx - 105))
    done
}

draws=()
box 30 90 "Project" "This file is protected by a password." "Enter the password to open it:" "Cancel OK"
box 610 90 "Project" "The file was saved in an older format that" "this version can open only after a question." "No Yes"
box 30 300 "Project" "The file cannot be opened: it may be damaged" "or it is not a project schedule." "OK"
box 610 300 "Project" "This project links to other project files" "that cannot be found. Open it anyway?" "No Yes"
box 30 510 "Project" "The file is in use or locked by someone else." "Open a read-only copy or wait?" "Cancel OK"
box 610 510 "Project" "This file holds macros or links to update." "Enable them before opening?" "No Yes"

convert-im6.q16 -size 1180x720 xc:white \
    -font "$bold" -pointsize 24 -fill '#1b1b1b' \
    -annotate +30+45 "Messages like these stop a file from converting" \
    -font "$font" -pointsize 16 -fill '#444444' \
    -annotate +30+72 "Open the file in Project first, answer the message, save it, and add it again." \
    "${draws[@]}" -quality 88 "$out"
