#!/usr/bin/env bash
# Draws the program's PNG artwork under resources/images/ and its desktop icons under
# resources/icons/ with ImageMagick; run it again after changing a picture and commit the PNGs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/resources/images
mkdir -p "$out/window" "$out/login"

# Everything is drawn four times larger and scaled down, which gives clean edges at 16 pixels.
S=4
green='#338c56'
grey='#9a9a9a'

# glyph W H COLOUR FILE DRAW...: a one-colour picture; the draw commands paint its shape in white
# on black at S times the size, black parts with "fill black" become holes.
glyph() {
    local w=$1 h=$2 colour=$3 file=$4
    shift 4
    local mask
    mask=$(mktemp --suffix=.png)
    convert -size $((w * S))x$((h * S)) xc:black -fill white -stroke none "$@" \
        -resize "${w}x${h}!" "$mask"
    convert -size "${w}x${h}" "xc:$colour" "$mask" -alpha off -compose CopyOpacity -composite \
        -define png:color-type=6 "$file"
    rm -f "$mask"
}

# picture W H FILE DRAW...: a coloured picture on transparent ground, drawn at S times the size.
picture() {
    local w=$1 h=$2 file=$3
    shift 3
    convert -size $((w * S))x$((h * S)) xc:none "$@" -resize "${w}x${h}!" \
        -depth 8 -define png:color-type=6 "$file"
}

# Title-bar glyphs, white for the dark and green title bars.
glyph 16 16 white "$out/window/minimize.png" -draw "rectangle 12,42 52,48"
glyph 16 16 white "$out/window/fullscreen.png" \
    -fill none -stroke white -strokewidth 6 -draw "rectangle 14,14 50,50"
glyph 16 16 white "$out/window/restore.png" \
    -fill none -stroke white -strokewidth 5 -draw "polyline 22,18 22,10 54,10 54,42 46,42" \
    -draw "rectangle 10,22 42,54"
glyph 16 16 white "$out/window/close.png" \
    -fill none -stroke white -strokewidth 6 -draw "line 14,14 50,50" -draw "line 50,14 14,50"

# Gear of the connection settings button (24 by 21): eight teeth round a ring.
gear=(-draw "translate 48,42 circle 0,0 0,26")
for angle in 0 45 90 135; do
    gear+=(-draw "translate 48,42 rotate $angle roundrectangle -6,-36 6,36 2,2")
done
gear+=(-fill black -draw "translate 48,42 circle 0,0 0,11")
glyph 24 21 white "$out/window/login_setting.png" "${gear[@]}"

# Eyes of the password visibility button: open (shown) and struck through (hidden).
eye=(-fill none -stroke white -strokewidth 7
     -draw "path 'M 10,46 Q 46,8 82,46 Q 46,84 10,46 Z'"
     -fill white -stroke none -draw "circle 46,46 46,34")
glyph 23 23 "$grey" "$out/login/Show_Pass.png" "${eye[@]}"
glyph 23 23 "$grey" "$out/login/Hide_pass.png" "${eye[@]}" \
    -stroke black -strokewidth 16 -draw "line 18,78 78,14" \
    -stroke white -strokewidth 7 -draw "line 18,78 78,14"

# Emblem before the product line (17 by 14): a two by two matrix.
glyph 17 14 white "$out/debugandroidQtViewconfig.png" \
    -draw "roundrectangle 6,2 31,25 4,4" -draw "roundrectangle 37,2 62,25 4,4" \
    -draw "roundrectangle 6,31 31,54 4,4" -draw "roundrectangle 37,31 62,54 4,4"

# The switching mark: three inputs on the left, three outputs on the right, crossed links.
# mark X Y SIZE: fills the array MARK with the draw commands of the mark in white inside a square
# of SIZE at X, Y (scaled units).
mark() {
    local x=$1 y=$2 s=$3
    local l=$((x + s * 28 / 100)) r=$((x + s * 72 / 100))
    local y1=$((y + s * 28 / 100)) y2=$((y + s / 2)) y3=$((y + s * 72 / 100))
    local d=$((s * 6 / 100)) w=$((s * 4 / 100))
    MARK=(-fill none -stroke white -strokewidth "$w" \
        -draw "line $l,$y1 $r,$y3" -draw "line $l,$y2 $r,$y1" -draw "line $l,$y3 $r,$y2" \
        -fill white -stroke none \
        -draw "circle $l,$y1 $((l + d)),$y1" -draw "circle $l,$y2 $((l + d)),$y2" \
        -draw "circle $l,$y3 $((l + d)),$y3" -draw "circle $r,$y1 $((r + d)),$y1" \
        -draw "circle $r,$y2 $((r + d)),$y2" -draw "circle $r,$y3 $((r + d)),$y3")
}

# app_icon SIZE FILE: the program's icon, a green rounded square with the mark, drawn for SIZE.
app_icon() {
    local size=$1 file=$2
    local c=$((size * S))
    local m=$((c * 8 / 256)) e=$((c * 247 / 256)) r=$((c * 44 / 256))
    mark "$m" "$m" $((c * 240 / 256))
    picture "$size" "$size" "$file" -fill "$green" -draw "roundrectangle $m,$m $e,$e $r,$r" "${MARK[@]}"
}

# app_icon_svg FILE: the same icon as a scalable picture, with the numbers of the 256-pixel one.
app_icon_svg() {
    local file=$1 c=$((256 * S))
    local m=$((c * 8 / 256)) e=$((c * 247 / 256)) r=$((c * 44 / 256)) s=$((c * 240 / 256))
    local l=$((m + s * 28 / 100)) right=$((m + s * 72 / 100))
    local y1=$((m + s * 28 / 100)) y2=$((m + s / 2)) y3=$((m + s * 72 / 100))
    local d=$((s * 6 / 100)) w=$((s * 4 / 100))
    # unit N: N in pixels of the 256-pixel icon.
    unit() { awk -v v="$1" -v s="$S" 'BEGIN { printf "%g", v / s }'; }
    dot() { printf '    <circle cx="%s" cy="%s" r="%s"/>\n' "$(unit "$1")" "$(unit "$2")" "$(unit "$d")"; }
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n'
        printf '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">\n'
        printf '  <rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>\n' "$(unit "$m")" "$(unit "$m")" \
            "$(unit $((e - m)))" "$(unit $((e - m)))" "$(unit "$r")" "$green"
        printf '  <g fill="none" stroke="#ffffff" stroke-width="%s">\n' "$(unit "$w")"
        printf '    <line x1="%s" y1="%s" x2="%s" y2="%s"/>\n' "$(unit "$l")" "$(unit "$y1")" "$(unit "$right")" "$(unit "$y3")"
        printf '    <line x1="%s" y1="%s" x2="%s" y2="%s"/>\n' "$(unit "$l")" "$(unit "$y2")" "$(unit "$right")" "$(unit "$y1")"
        printf '    <line x1="%s" y1="%s" x2="%s" y2="%s"/>\n' "$(unit "$l")" "$(unit "$y3")" "$(unit "$right")" "$(unit "$y2")"
        printf '  </g>\n  <g fill="#ffffff">\n'
        for x in "$l" "$right"; do
            for y in "$y1" "$y2" "$y3"; do
                dot "$x" "$y"
            done
        done
        printf '  </g>\n</svg>\n'
    } > "$file"
}

# Window icon (64 by 64), and the desktop's icon in the sizes of the hicolor theme and scalable.
app_icon 64 "$out/applogo.png"
mkdir -p "$root/resources/icons"
for size in 16 22 24 32 48 64 128 256; do
    app_icon "$size" "$root/resources/icons/qvkcontrol-$size.png"
done
app_icon_svg "$root/resources/icons/qvkcontrol.svg"

# Wordmark of the left column (180 by 40), on the black window body.
mark 16 16 128
picture 180 40 "$out/logo.png" -fill "$green" -draw "roundrectangle 16,16 143,143 24,24" \
    "${MARK[@]}" \
    -fill white -font DejaVu-Sans-Bold -pointsize 104 -gravity west -annotate +170+4 "QVK" \
    -gravity northwest -fill "$green" -draw "rectangle 172,132 420,140"

# About picture (64 by 72): the mark above the name.
mark 28 8 200
picture 64 72 "$out/ver.png" -fill "$green" -draw "roundrectangle 28,8 227,207 36,36" \
    "${MARK[@]}" \
    -fill '#5F5D5D' -font DejaVu-Sans-Bold -pointsize 56 -gravity south -annotate +0+10 "QVK"

# Illustration on the green login header (104 by 92): a screen fed by three sources.
picture 104 92 "$out/Loginbackgound.png" \
    -fill '#ffffff30' -stroke white -strokewidth 8 -draw "roundrectangle 120,60 396,252 16,16" \
    -stroke none -fill '#ffffffb0' \
    -draw "rectangle 148,88 252,160" -draw "rectangle 264,88 368,160" \
    -draw "rectangle 148,172 252,224" -draw "rectangle 264,172 368,224" \
    -fill white -draw "rectangle 240,252 276,300" -draw "roundrectangle 196,296 320,312 6,6" \
    -fill none -stroke '#ffffffc0' -strokewidth 6 \
    -draw "line 40,100 120,124" -draw "line 40,160 120,160" -draw "line 40,220 120,196" \
    -stroke none -fill white \
    -draw "circle 36,100 36,84" -draw "circle 36,160 36,144" -draw "circle 36,220 36,204"
