#!/usr/bin/env bash
# Draws the program's pictures (button faces, the logging-in animation, the icon) with
# ImageMagick into resource/. Run from anywhere; the output is committed with the script.
set -euo pipefail
cd "$(dirname "$0")/../resource"
mkdir -p images
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

FONT=DejaVu-Sans
BOLD=DejaVu-Sans-Bold
# Palette.
INK='#1f2a37'      # text on light faces
MUTED='#6b7785'    # secondary text
LINE='#d3dae3'     # border of light faces
BLUE='#1e6fd9'; BLUE_HOVER='#3a84e3'; BLUE_DOWN='#1757ad'; BLUE_OFF='#a9c4ea'
GREEN='#22a45a'; GREEN_DOWN='#1b8649'; GREEN_OFF='#a7d8ba'
RED='#d93b3b'; RED_DOWN='#b32f2f'

# face W H FILL BORDER RADIUS OUT: a rounded face with a one-pixel border on transparency.
face() {
  local w=$1 h=$2 fill=$3 border=$4 r=$5 out=$6
  convert -size "${w}x${h}" xc:none -fill "$fill" -stroke "$border" -strokewidth 1 \
    -draw "roundrectangle 0.5,0.5 $((w - 1)).5,$((h - 1)).5 $r,$r" "$out"
}

# The handset, drawn large once (white on transparency) and scaled down where used.
convert -size 400x400 xc:none -fill none -stroke white -strokewidth 52 \
  -draw "stroke-linecap round; arc 100,-60 460,300 100,170" -stroke none -fill white \
  -draw "translate 280,120 rotate 172 roundrectangle 104,-44 208,44 24,24" \
  -draw "translate 280,120 rotate 98 roundrectangle 104,-44 208,44 24,24" \
  -trim +repage -background none -gravity center -extent 360x360 "$tmp/handset.png"
# Hung up: lying on its back.
convert "$tmp/handset.png" -background none -rotate 135 -trim +repage -gravity center \
  -extent 380x380 "$tmp/hangup.png"

# icon SRC SIZE: the white glyph SRC scaled to SIZE pixels.
icon() { convert "$1" -filter Lanczos -resize "$2x$2" "$tmp/glyph.png" && echo "$tmp/glyph.png"; }

# call_face W H FILL GLYPH TEXT OUT: a coloured call button with a glyph and a word.
call_face() {
  local w=$1 h=$2 fill=$3 glyph=$4 text=$5 out=$6 g=$(( $2 * 3 / 5 ))
  face "$w" "$h" "$fill" "$fill" 8 "$out"
  local gw=$(( g + 6 )) tw
  tw=$(convert -font $BOLD -pointsize 14 label:"$text" -format %w info:)
  local x0=$(( (w - gw - tw) / 2 ))
  convert "$out" "$(icon "$glyph" "$g")" -geometry "+$x0+$(( (h - g) / 2 ))" -composite \
    -font $BOLD -pointsize 14 -fill white -gravity West \
    -annotate "+$(( x0 + gw ))+0" "$text" "$out"
}

# text_face W H FILL BORDER TEXTCOLOUR TEXT OUT [RING]: a labelled button; RING draws a
# focus ring inside the border.
text_face() {
  local w=$1 h=$2 fill=$3 border=$4 ink=$5 text=$6 out=$7 ring=${8:-}
  face "$w" "$h" "$fill" "$border" 6 "$out"
  if [ -n "$ring" ]; then
    convert "$out" -fill none -stroke "$ring" -strokewidth 2 \
      -draw "roundrectangle 2,2 $((w - 3)),$((h - 3)) 5,5" "$out"
  fi
  convert "$out" -font $BOLD -pointsize 11 -fill "$ink" -gravity center -annotate +0+0 "$text" "$out"
}

# primary NAME TEXT W H [STATES] / neutral NAME TEXT W H [STATES]: the faces of a labelled
# button, by default up, focus, down and disabled.
primary() {
  local n=$1 t=$2 w=$3 h=$4 s
  for s in ${5:-up focus down disabled}; do
    case $s in
      up) text_face "$w" "$h" $BLUE $BLUE white "$t" "$out/${n}_up.png" ;;
      focus) text_face "$w" "$h" $BLUE_HOVER $BLUE_HOVER white "$t" "$out/${n}_focus.png" '#ffffff' ;;
      down) text_face "$w" "$h" $BLUE_DOWN $BLUE_DOWN white "$t" "$out/${n}_down.png" ;;
      disabled) text_face "$w" "$h" $BLUE_OFF $BLUE_OFF white "$t" "$out/${n}_disabled.png" ;;
    esac
  done
}
neutral() {
  local n=$1 t=$2 w=$3 h=$4 s
  for s in ${5:-up focus down disabled}; do
    case $s in
      up) text_face "$w" "$h" white $LINE $INK "$t" "$out/${n}_up.png" ;;
      focus) text_face "$w" "$h" '#f2f7fd' $BLUE $INK "$t" "$out/${n}_focus.png" $BLUE_HOVER ;;
      down) text_face "$w" "$h" '#dce8f7' $BLUE $INK "$t" "$out/${n}_down.png" ;;
      disabled) text_face "$w" "$h" '#f5f6f8' '#e1e5ea' '#a9b2bd' "$t" "$out/${n}_disabled.png" ;;
    esac
  done
}

# key NAME DIGIT LETTERS W H SMALL: the faces of one dial-pad key. SMALL puts the letters
# beside the digit (the compact pad), else under it.
key() {
  local n=$1 d=$2 l=$3 w=$4 h=$5 small=$6 state fill border ink sub out
  for state in up hover down disabled; do
    case $state in
      up) fill=white; border=$LINE; ink=$INK; sub=$MUTED ;;
      hover) fill='#f2f7fd'; border='#7fa9e0'; ink=$INK; sub=$MUTED ;;
      down) fill='#dce8f7'; border=$BLUE; ink=$BLUE_DOWN; sub=$BLUE_DOWN ;;
      disabled) fill='#f5f6f8'; border='#e1e5ea'; ink='#a9b2bd'; sub='#c3cad2' ;;
    esac
    out="images/${n}_${state}.png"
    radius=8
    [ "$small" = 1 ] && radius=4
    face "$w" "$h" "$fill" "$border" "$radius" "$out"
    if [ "$small" = 1 ]; then
      if [ -n "$l" ]; then
        convert "$out" -font $BOLD -pointsize 12 -fill "$ink" -gravity center -annotate -9+0 "$d" \
          -font $FONT -pointsize 7 -fill "$sub" -gravity West -annotate "+$(( w / 2 + 1 ))+1" "$l" "$out"
      else
        convert "$out" -font $BOLD -pointsize 12 -fill "$ink" -gravity center -annotate +0+0 "$d" "$out"
      fi
    elif [ -n "$l" ]; then
      convert "$out" -font $BOLD -pointsize 18 -fill "$ink" -gravity center -annotate +0-6 "$d" \
        -font $FONT -pointsize 8 -fill "$sub" -gravity center -annotate +0+13 "$l" "$out"
    else
      convert "$out" -font $BOLD -pointsize 18 -fill "$ink" -gravity center -annotate +0+0 "$d" "$out"
    fi
  done
}

pad() {
  local prefix=$1 w=$2 h=$3 small=$4
  key "${prefix}1" 1 "" "$w" "$h" "$small"
  key "${prefix}2" 2 ABC "$w" "$h" "$small"
  key "${prefix}3" 3 DEF "$w" "$h" "$small"
  key "${prefix}4" 4 GHI "$w" "$h" "$small"
  key "${prefix}5" 5 JKL "$w" "$h" "$small"
  key "${prefix}6" 6 MNO "$w" "$h" "$small"
  key "${prefix}7" 7 PQRS "$w" "$h" "$small"
  key "${prefix}8" 8 TUV "$w" "$h" "$small"
  key "${prefix}9" 9 WXYZ "$w" "$h" "$small"
  key "${prefix}0" 0 "+" "$w" "$h" "$small"
  key "${prefix}star" "∗" "" "$w" "$h" "$small"
  key "${prefix}pound" "#" "" "$w" "$h" "$small"
}

# A list (account history) and a clock (local calls), grey on transparency.
convert -size 200x200 xc:none -fill $MUTED \
  -draw "circle 40,50 40,64" -draw "circle 40,100 40,114" -draw "circle 40,150 40,164" \
  -draw "roundrectangle 70,40 170,60 10,10" -draw "roundrectangle 70,90 170,110 10,10" \
  -draw "roundrectangle 70,140 150,160 10,10" "$tmp/list.png"
convert -size 200x200 xc:none -fill none -stroke $MUTED -strokewidth 18 \
  -draw "circle 100,100 100,20" -draw "stroke-linecap round; line 100,100 100,52" \
  -draw "stroke-linecap round; line 100,100 134,118" "$tmp/clock.png"

# glyph_face W H GLYPH SIZE OUT STATE: a light square button carrying a grey glyph.
glyph_face() {
  local w=$1 h=$2 g=$3 s=$4 out=$5 state=$6 fill border
  case $state in
    up) fill=white; border=$LINE ;;
    hover) fill='#f2f7fd'; border='#7fa9e0' ;;
    down) fill='#dce8f7'; border=$BLUE ;;
    disabled) fill='#f5f6f8'; border='#e1e5ea' ;;
  esac
  face "$w" "$h" "$fill" "$border" 8 "$out"
  convert "$out" \( "$g" -filter Lanczos -resize "${s}x${s}" \) -gravity center -composite "$out"
  if [ "$state" = disabled ]; then
    convert "$out" -channel A -evaluate multiply 0.6 +channel "$out"
  fi
}

# ---- The full dialer -----------------------------------------------------------------
pad key_ 72 46 0
for s in up hover down disabled; do
  glyph_face 48 44 "$tmp/list.png" 22 "images/history_$s.png" $s
  glyph_face 48 44 "$tmp/clock.png" 22 "images/local_history_$s.png" $s
done

# ---- Volume sliders: a groove on transparency and a round thumb -------------------------
# track W H OUT FILL BORDER: a horizontal groove 5 pixels high across the middle row, its
# ends under the thumb's centre at either end (6 pixels in: the slider's track offsets).
track() {
  local w=$1 h=$2 out=$3 fill=$4 border=$5 m=$(( $2 / 2 ))
  convert -size "${w}x${h}" xc:none -fill "$fill" -stroke "$border" -strokewidth 1 \
    -draw "roundrectangle 3.5,$((m - 2)).5 $((w - 4)).5,$((m + 2)).5 2,2" "$out"
}
# thumb D OUT FILL RING DOT: a disc D pixels across with a ring and a dot in the middle,
# drawn four times larger and scaled down for smooth edges.
thumb() {
  local d=$1 out=$2 fill=$3 ring=$4 dot=$5 s=$(( $1 * 4 )) c
  c=$(( s / 2 ))
  convert -size "${s}x${s}" xc:none -fill "$fill" -stroke "$ring" -strokewidth 6 \
    -draw "circle $c,$c $c,4" -stroke none -fill "$dot" -draw "circle $c,$c $c,$(( c - 8 ))" \
    -filter Lanczos -resize "${d}x${d}" "$out"
}
track 110 15 images/volume_track.png '#e3e9f1' '#b9c4d2'
track 110 15 images/volume_track_disabled.png '#f5f6f8' '#e1e5ea'
# The main window's pair, side by side under the dial pad.
track 88 15 images/volume_track_short.png '#e3e9f1' '#b9c4d2'
track 88 15 images/volume_track_short_disabled.png '#f5f6f8' '#e1e5ea'
for s in "" _disabled; do
  convert "images/volume_track$s.png" -rotate 90 "images/volume_vtrack$s.png"
done
thumb 13 images/volume_thumb.png white $BLUE $BLUE
thumb 13 images/volume_thumb_disabled.png '#f5f6f8' '#c3cad2' '#c3cad2'

# arc CX CY R FROM TO: a circle's arc as an open polyline (angles in degrees, clockwise
# from three o'clock): ImageMagick 6 strokes a "path" arc as a closed shape.
arc() {
  awk -v cx="$1" -v cy="$2" -v r="$3" -v a0="$4" -v a1="$5" 'BEGIN { printf "polyline";
    for (i = a0; i <= a1; i += 5)
      printf " %.1f,%.1f", cx + r * cos(i * 3.14159265 / 180), cy + r * sin(i * 3.14159265 / 180) }'
}
# The sliders' marks under them: a speaker and a microphone, grey on transparency, drawn
# large and scaled down.
convert -size 200x200 xc:none -fill $MUTED \
  -draw "polygon 14,76 42,76 80,40 80,160 42,124 14,124" -fill none -stroke $MUTED \
  -strokewidth 16 -draw "stroke-linecap round stroke-linejoin round $(arc 70 100 40 -48 48)" \
  -draw "stroke-linecap round stroke-linejoin round $(arc 70 100 76 -48 48)" \
  -trim +repage -background none -gravity center -extent 200x200 "$tmp/speaker.png"
convert -size 200x200 xc:none -fill $MUTED -draw "roundrectangle 74,12 126,112 26,26" \
  -fill none -stroke $MUTED -strokewidth 14 \
  -draw "stroke-linecap round stroke-linejoin round $(arc 100 84 46 0 180)" \
  -draw "stroke-linecap round line 100,132 100,168" -draw "stroke-linecap round line 74,174 126,174" \
  -trim +repage -background none -gravity center -extent 200x200 "$tmp/microphone.png"
for g in speaker microphone; do
  convert "$tmp/$g.png" -filter Lanczos -resize 16x16 "images/$g.png"
done

# ---- The compact dialer --------------------------------------------------------------
pad mkey_ 57 20 1

# ---- Faces that carry a word, once per language --------------------------------------
# worded OUT CALL END HISTORY CALLS LOGIN SETTINGS EXIT OK CANCEL RETRY: the faces that show
# these words, into OUT: images/ for the words as written, <language>/images/ for a language's
# own copies, which the layouts reach through "locale:" locations.
worded() {
  out=$1
  local call=$2 end=$3 history=$4 calls=$5 login=$6 settings=$7 exit=$8 ok=$9 cancel=${10}
  local retry=${11} s g r
  mkdir -p "$out"
  # The full dialer's call button.
  call_face 128 44 $GREEN "$tmp/handset.png" "$call" "$out/dial_up.png"
  call_face 128 44 $GREEN_DOWN "$tmp/handset.png" "$call" "$out/dial_down.png"
  call_face 128 44 $GREEN_OFF "$tmp/handset.png" "$call" "$out/dial_disabled.png"
  call_face 128 44 $RED "$tmp/hangup.png" "$end" "$out/end_up.png"
  call_face 128 44 $RED_DOWN "$tmp/hangup.png" "$end" "$out/end_down.png"
  # The compact dialer's buttons.
  for s in up down disabled; do
    case $s in up) g=$GREEN ;; down) g=$GREEN_DOWN ;; disabled) g=$GREEN_OFF ;; esac
    face 104 24 "$g" "$g" 5 "$out/mdial_$s.png"
    convert "$out/mdial_$s.png" "$(icon "$tmp/handset.png" 16)" -geometry +27+4 -composite \
      -font $BOLD -pointsize 11 -fill white -gravity West -annotate +47+0 "$call" "$out/mdial_$s.png"
  done
  for s in up down; do
    case $s in up) r=$RED ;; down) r=$RED_DOWN ;; esac
    face 104 24 "$r" "$r" 5 "$out/mend_$s.png"
    convert "$out/mend_$s.png" "$(icon "$tmp/hangup.png" 18)" -geometry +28+3 -composite \
      -font $BOLD -pointsize 11 -fill white -gravity West -annotate +49+0 "$end" "$out/mend_$s.png"
  done
  neutral mhistory "$history" 73 24 "up down disabled"
  neutral mlocal_history "$calls" 73 24 "up down disabled"
  # The login dialog, and the one button of its logging-in and error panels.
  primary login "$login" 84 28
  neutral settings "$settings" 84 28
  neutral exit "$exit" 84 28
  primary ok "$ok" 84 28 "up down"
  neutral cancel "$cancel" 84 28 "up down"
  primary retry "$retry" 84 28 "up down"
}
worded images Call End History Calls "Log In" Settings Exit OK Cancel Retry
worded es/images Llamar Colgar Historial Llamadas Entrar Ajustes Salir Aceptar Cancelar Reintentar
out=images

# ---- The settings dialog's page list: a blue glyph on a pale tile, 32 pixels ------------
# page NAME DRAW...: the glyph drawn at 256 pixels with the given ImageMagick arguments.
page() {
  local n=$1; shift
  convert -size 256x256 xc:none -fill '#e3edfb' -draw "roundrectangle 4,4 251,251 48,48" \
    "$@" -filter Lanczos -resize 32x32 -depth 8 "images/page_$n.png"
}
page mode -fill $BLUE -draw "circle 128,92 128,50" -draw "ellipse 128,214 78,66 180,360"
page audio -fill $BLUE -draw "polygon 36,100 70,100 116,60 116,196 70,156 36,156" \
  -fill none -stroke $BLUE -strokewidth 14 \
  -draw "stroke-linecap round; path 'M 136,77 A 62,62 0 0,1 136,179'" \
  -draw "stroke-linecap round; path 'M 157,46 A 100,100 0 0,1 157,210'"
page network -fill none -stroke $BLUE -strokewidth 14 -draw "circle 128,128 128,44" \
  -draw "ellipse 128,128 36,84 0,360" -draw "line 44,128 212,128" \
  -draw "line 60,88 196,88" -draw "line 60,168 196,168"
page log -fill white -stroke $BLUE -strokewidth 12 -draw "roundrectangle 64,36 192,220 14,14" \
  -stroke $BLUE -strokewidth 12 -draw "line 92,84 164,84" -draw "line 92,120 164,120" \
  -draw "line 92,156 140,156"

# ---- The popup, the call history and the about screen ---------------------------------
# popup_info: a blue disc with a white "i".
convert -size 128x128 xc:none -fill $BLUE -draw "circle 64,64 64,4" -fill white \
  -draw "circle 64,36 64,46" -draw "roundrectangle 55,56 73,102 6,6" \
  -filter Lanczos -resize 32x32 images/popup_info.png
# history_title: the recent-calls clock in blue.
convert "$tmp/clock.png" -fill $BLUE -colorize 100 -filter Lanczos -resize 28x28 \
  images/history_title.png
# about_banner: the handset on a white tile and the product's name, on the blue of the buttons.
convert -size 512x512 xc:none -fill white -draw "roundrectangle 16,16 495,495 110,110" \
  \( "$tmp/handset.png" -resize 320x320 -fill $BLUE -colorize 100 \) -gravity center \
  -composite -filter Lanczos -resize 60x60 "$tmp/tile_white.png"
# banner OUT LINE: the banner with its second line in a language.
banner() {
  convert -size 360x96 -define gradient:direction=east gradient:"$BLUE-$BLUE_DOWN" \
    "$tmp/tile_white.png" -gravity West -geometry +22+0 -composite \
    -font $BOLD -pointsize 22 -fill white -annotate +100-8 "SIP SoftPhone" \
    -font $FONT -pointsize 11 -fill '#dce8f7' -annotate +101+18 "$2" "$1"
}
banner images/about_banner.png "Internet calls to any phone"
banner es/images/about_banner.png "Llamadas por Internet a cualquier teléfono"

# ---- The logging-in animation: twelve dots chasing round, on the dialog's white --------
frames=()
for i in $(seq 0 11); do
  args=()
  for j in $(seq 0 11); do
    a=$(( j * 30 ))
    age=$(( (i - j + 12) % 12 ))
    shade=$(awk -v age=$age 'BEGIN { t = age / 11; if (t > 1) t = 1;
      r = 30 + t * (220 - 30); g = 111 + t * (228 - 111); b = 217 + t * (240 - 217);
      printf "#%02x%02x%02x", r, g, b }')
    x=$(awk -v a=$a 'BEGIN { printf "%.2f", 96 + 66 * sin(a * 3.14159265 / 180) }')
    y=$(awk -v a=$a 'BEGIN { printf "%.2f", 96 - 66 * cos(a * 3.14159265 / 180) }')
    args+=(-fill "$shade" -draw "circle $x,$y $x,$(awk -v y="$y" 'BEGIN { printf "%.2f", y + 15 }')")
  done
  convert -size 192x192 xc:white "${args[@]}" -filter Lanczos -resize 48x48 "$tmp/frame$(printf %02d "$i").png"
  frames+=("$tmp/frame$(printf %02d "$i").png")
done
convert -delay 8 -loop 0 "${frames[@]}" -layers Optimize logging_in.gif

# ---- The program's icon: the handset on a blue tile, in the usual sizes --------------
convert -size 512x512 xc:none -fill $BLUE -draw "roundrectangle 16,16 495,495 110,110" \
  \( "$tmp/handset.png" -resize 320x320 \) -gravity center -composite "$tmp/tile.png"
sizes=()
for s in 16 24 32 48 64; do
  convert "$tmp/tile.png" -filter Lanczos -resize ${s}x${s} -depth 8 "$tmp/icon$s.png"
  sizes+=("$tmp/icon$s.png")
done
convert "${sizes[@]}" softphone.ico
convert "$tmp/tile.png" -filter Lanczos -resize 48x48 images/logo48.png

# Keep the files small: no timestamps or text chunks.
for f in images/*.png */images/*.png; do
  convert "$f" -strip -define png:exclude-chunks=date,time "$f"
done
