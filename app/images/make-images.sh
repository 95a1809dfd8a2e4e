#!/usr/bin/env bash
# Remakes the window's pictures with ImageMagick: the logo, the two browse glyphs and the
# program's icon. The results are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")"
convert -size 125x31 gradient:'#1b2a6b'-'#3b5cc4' -gravity West -font DejaVu-Sans-Bold -pointsize 15 \
  -fill white -annotate +5+0 'HD DVD' -font DejaVu-Sans -pointsize 9 -fill '#ffd24a' -gravity East \
  -annotate +5+0 'Korvath' -quality 85 logo.jpg
# The source: an open folder with a film frame.
convert -size 16x16 xc:none -fill '#e8b838' -stroke '#8a6410' -draw 'polygon 1,4 6,4 7,5 14,5 14,13 1,13' \
  -fill '#f6d66a' -draw 'polygon 3,7 15,7 13,13 1,13' -stroke none -fill '#1b2a6b' -draw 'rectangle 6,9 10,11' \
  -strip -depth 8 browse-evo.png
# The playlist: a page of list lines.
convert -size 16x16 xc:none -fill white -stroke '#505050' -draw 'polygon 3,1 10,1 13,4 13,14 3,14' \
  -stroke '#3b5cc4' -draw 'line 5,5 11,5' -draw 'line 5,8 11,8' -draw 'line 5,11 11,11' \
  -strip -depth 8 browse-xpl.png
# The icon: a disc on a dark tile.
convert -size 64x64 xc:none -fill '#1b2a6b' -draw 'roundrectangle 2,2 61,61 10,10' -fill '#c8d4ff' \
  -draw 'circle 32,32 32,8' -fill '#ffd24a' -draw 'circle 32,32 32,20' -fill '#1b2a6b' -draw 'circle 32,32 32,27' \
  -strip korvath.png
