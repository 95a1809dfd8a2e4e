#!/usr/bin/env bash
# Builds the DVD the disc tests read:  make-dvd.sh FOLDER  (FOLDER/disc/VIDEO_TS, its sources in
# FOLDER/work). ffmpeg encodes the program streams, spumux adds subtitles from PNG pictures, and
# dvdauthor makes the IFO files:
#   title set 1 (NTSC 4:3): title 1 plays a.mpg (chapters at 0, 1 and 2 s) then b.mpg; title 2
#     plays b.mpg (chapters at 0 and 1 s). Audio: English, German director's comments.
#     Subtitles: French (yellow with a blue outline), English forced.
#   title set 2 (PAL 16:9): title 3 plays c.mpg, French subtitles in a wide and a letterbox stream.
# Every title's palette comes from palette.rgb.
set -euo pipefail
out=$1
work=$out/work
rm -rf "$out/disc" "$work"
mkdir -p "$work"
cd "$work"
ffmpeg=(ffmpeg -v error -nostdin -y)

# A picture on a clear background: a blue box with a yellow one inside (the text's outline and fill).
# geq sets the alpha too (drawbox keeps the clear background's, which left spumux one colour).
box="between(X,10,189)*between(Y,10,29)" fill="between(X,14,185)*between(Y,14,25)"
"${ffmpeg[@]}" -f lavfi -i "color=c=black:s=200x40,format=rgba,geq=r='255*$fill':g='255*$fill':b='255*$box*(1-$fill)':a='255*$box'" \
  -frames:v 1 subtitle.png
printf '%s\n' 000000 FFFF00 0000FF FFFFFF FF0000 00FF00 808080 101010 \
  202020 303030 404040 505050 606060 707070 909090 A0A0A0 > palette.rgb

# ntsc-dvd or pal-dvd, SECONDS, TONE, FILE: colour bars and two AC-3 tracks.
encode() {
  local target=$1 seconds=$2 tone=$3 file=$4 size=720x480 rate=30000/1001 aspect=4:3
  if [ "$target" = pal-dvd ]; then size=720x576 rate=25 aspect=16:9; fi
  "${ffmpeg[@]}" -f lavfi -i "testsrc=size=$size:rate=$rate:duration=$seconds" \
    -f lavfi -i "sine=frequency=$tone:duration=$seconds:sample_rate=48000" \
    -f lavfi -i "sine=frequency=$((tone * 3 / 2)):duration=$seconds:sample_rate=48000" \
    -map 0 -map 1 -map 2 -target "$target" -aspect "$aspect" -b:v 1200k -ac 2 "$file"
}
encode ntsc-dvd 3 440 a-plain.mpg
encode ntsc-dvd 2 330 b.mpg
encode pal-dvd 2 550 c-plain.mpg

# STREAM, FORCED, IN, OUT: one subtitle from 0.5 s to 2 s.
subtitle() {
  cat > spu-$1.xml <<XML
<subpictures format="$5"><stream>
 <spu start="00:00:00.50" end="00:00:02.00" image="subtitle.png" xoffset="100" yoffset="300" force="$2"/>
</stream></subpictures>
XML
  spumux -s "$1" -m dvd spu-$1.xml < "$3" > "$4" 2>> spumux.log
}
subtitle 0 no a-plain.mpg a-fr.mpg NTSC
subtitle 1 yes a-fr.mpg a.mpg NTSC
subtitle 0 no c-plain.mpg c-wide.mpg PAL
subtitle 1 no c-wide.mpg c.mpg PAL

cat > dvd.xml <<XML
<dvdauthor dest="$out/disc">
 <vmgm/>
 <titleset>
  <titles>
   <video format="ntsc" aspect="4:3"/>
   <audio lang="en"/>
   <audio lang="de" content="comments1"/>
   <subpicture lang="fr"/>
   <subpicture lang="en" content="forced"/>
   <pgc palette="palette.rgb">
    <vob file="a.mpg" chapters="0,0:01,0:02"/>
    <vob file="b.mpg"/>
   </pgc>
   <pgc palette="palette.rgb">
    <vob file="b.mpg" chapters="0,0:01"/>
   </pgc>
  </titles>
 </titleset>
 <titleset>
  <titles>
   <video format="pal" aspect="16:9" widescreen="nopanscan"/>
   <audio lang="fr"/>
   <audio lang="en"/>
   <subpicture lang="fr">
    <stream id="0" mode="widescreen"/>
    <stream id="1" mode="letterbox"/>
   </subpicture>
   <pgc palette="palette.rgb">
    <vob file="c.mpg" chapters="0,0:01"/>
   </pgc>
  </titles>
 </titleset>
</dvdauthor>
XML
VIDEO_FORMAT=NTSC dvdauthor -x dvd.xml > dvdauthor.log 2>&1
