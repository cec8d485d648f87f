# Drawing helpers shared by the media scripts (sourced, not run): ImageMagick drawing arguments
# for people. The scripts that use it set `font` and `bold`.

# Appends to the array `kids` a child drawn as a head with hair and a body: $1 x, $2 y of the
# feet, $3 the shirt's colour, $4 the head's height above the feet (120 unless given).
child() {
  local x=$1 y=$2 shirt=$3 head=${4:-120}
  kids+=(-fill '#f3c9a0' -draw "circle $x,$((y - head)) $((x + 22)),$((y - head))"
         -fill '#3e2723' -draw "ellipse $x,$((y - head - 10)) 23,14 180,360"
         -fill "$shirt" -draw "roundrectangle $((x - 24)),$((y - head + 24)) $((x + 24)),$((y - 30)) 10,10"
         -fill '#37474f' -draw "rectangle $((x - 20)),$((y - 32)) $((x - 6)),$y"
         -draw "rectangle $((x + 6)),$((y - 32)) $((x + 20)),$y")
}

# A round avatar of a smiling face, drawn large and scaled to 96 pixels: $1 file, $2 the
# background, $3 the skin, $4 the hair's colour, $5 its style (long, bob or short), $6 the
# shirt, $7 glasses (yes or no).
face() {
  local file=$1 bg=$2 skin=$3 hair=$4 style=$5 shirt=$6 glasses=$7
  local back=() front=() specs=()
  case $style in
    long) back=(-fill "$hair" -draw 'roundrectangle 88,100 296,330 90,90')
          front=(-fill "$hair" -draw 'ellipse 192,136 112,70 180,360' -draw 'polygon 112,140 150,118 122,230') ;;
    bob) back=(-fill "$hair" -draw 'roundrectangle 92,96 292,262 80,80')
         front=(-fill "$hair" -draw 'ellipse 192,134 110,66 180,360' -draw 'rectangle 96,134 126,246'
                -draw 'rectangle 258,134 288,246') ;;
    short) front=(-fill "$hair" -draw 'ellipse 192,140 104,62 180,360' -draw 'ellipse 128,150 24,34 0,360'
                  -draw 'ellipse 256,150 24,34 0,360') ;;
  esac
  if [ "$glasses" = yes ]; then
    specs=(-fill none -stroke '#263238' -strokewidth 7 -draw 'roundrectangle 124,172 186,218 14,14'
           -draw 'roundrectangle 198,172 260,218 14,14' -draw 'line 186,192 198,192' -stroke none)
  fi
  convert -size 384x384 xc:none -fill "$bg" -draw 'circle 192,192 192,0' "${back[@]}" \
    -fill "$shirt" -draw 'ellipse 192,400 150,110 180,360' \
    -fill "$skin" -draw 'rectangle 168,250 216,300' -draw 'ellipse 192,200 86,98 0,360' \
    -draw 'ellipse 106,206 14,20 0,360' -draw 'ellipse 278,206 14,20 0,360' "${front[@]}" \
    -fill '#3e2723' -draw 'circle 156,196 156,184' -draw 'circle 228,196 228,184' \
    -fill white -draw 'circle 160,192 160,188' -draw 'circle 232,192 232,188' "${specs[@]}" \
    -fill '#f48fb180' -draw 'ellipse 136,236 18,10 0,360' -draw 'ellipse 248,236 18,10 0,360' \
    -fill none -stroke '#8d4a3a' -strokewidth 7 -draw 'arc 164,222 220,262 20,160' -stroke none \
    \( -size 384x384 xc:none -fill white -draw 'circle 192,192 192,0' \) -compose DstIn -composite \
    -resize 96x96 -strip "$file"
}
