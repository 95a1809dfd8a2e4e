#!/usr/bin/env bash
# Runs a window test on a real X desktop: a fresh Xvfb server (the first free display, as Xvfb
# picks it) with the openbox window manager, the test on Qt's xcb platform. Exits 77 (a skip for
# ctest) only when Xvfb cannot start; a missing openbox is a failure.
set -u
test_program=$1
shift
work=$(mktemp -d)
xvfb=
wm=
finish() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
if ! [ -s "$work/display" ]; then
  echo "Xvfb cannot start: $(tail -n 3 "$work/xvfb.log")"
  exit 77
fi
export DISPLAY=:$(head -n 1 "$work/display")
# libxkbcommon-x11 copies X atom names with strndup from buffers that are not NUL-terminated;
# AddressSanitizer's strndup check reads one byte past the length it was given and reports
# that inside the library. Our own code is still checked by every other interceptor.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="$ASAN_OPTIONS:intercept_strndup=0"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "openbox did not start: $(cat "$work/openbox.log")"
    exit 1
  fi
  sleep 0.05
done

QT_QPA_PLATFORM=xcb "$test_program" "$@"
