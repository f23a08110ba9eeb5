#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The stage on one desktop ($3: bare, openbox, xfwm4, mutter, kwin_x11, mutter-wayland,
# kwin_wayland, weston or sway), played with real input from the picker to the penalty. With
# "window" as $4 the stage is a window (--window) on a larger screen, the stadium is taken after F11
# has filled the screen and the penalty after Alt+Enter has made it a window again. At four
# still moments (the house with its opening box, the road, the stadium with the coach's box, the
# penalty with its box) the screen must show what the replay of the game's own recording draws at
# the same game time, pixel for pixel but for the pointer. On the way: one task-bar entry where the
# desktop lists them, a click on the black around the scenes changes nothing, Esc shows the quit
# question over the stage, and No gives the keyboard back to the scene. A desktop that cannot run
# on this machine skips with its error.
# A failed check is noted and the run goes on, so that one run shows every fault; it fails at once
# only when the story cannot go on.
set -euo pipefail
game=$1
desktop=$3
mode=${4:-full}
out=$2/stage-$desktop
game_args=()
if [ "$mode" = window ]; then
  out=$2/stage-window-$desktop
  game_args=(--window)
  # Room around the window, for the desktop to place it where it likes.
  export desktop_screen=1280x1024
fi
replay=$(dirname "$game")/tobi-replay
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktops.sh"
rm -rf "$out"
mkdir -p "$out"
desktop_unavailable=skip
start_xvfb "${desktop_screen:-1024x768}x24"
start_desktop "$desktop"
# The slalom's holds are timed for the X server's own auto-repeat; a window manager may set its
# desktop's (mutter sets GNOME's), which steers Tobi otherwise.
[ -n "${WAYLAND_DISPLAY:-}" ] || xset r rate 660 25

missed=()
miss() { echo "missed: $*"; missed+=("$*"); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else miss "$what"; fi; }

# --- The screen: the X server's root, or the nested compositor's output window on it. --------
# The output window: the mapped child of the root the size of the compositor's screen.
output_window() {
  local id
  for id in $(xwininfo -root -children | awk -v size=" ${desktop_screen:-1024x768}+" '/^ +0x/ && index($0, size) {print $1}'); do
    xwininfo -id "$id" | grep -q IsViewable && echo "$id" && return 0
  done
  return 1
}
screen_box=${desktop_screen:-1024x768}+0+0
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  for _ in $(seq 100); do output=$(output_window) && break; sleep 0.05; done
  [ -n "${output:-}" ] || fail "no output window of $desktop on the X server"
  screen_box=$(client_geometry "$output")
fi
IFS='x+' read -r screen_w screen_h ox oy <<<"$screen_box"
# The game's screen (1024 x 768) on the desktop's: where the stage's scenes are centred on the
# full screen; in a window, wherever the desktop put it, found at the house (locate_stage).
gx=$(((screen_w - 1024) / 2)) gy=$(((screen_h - 768) / 2))
# A pointer at ($1, $2) of the game's screen, or of the desktop's screen.
point() { xdotool mousemove $((ox + gx + $1)) $((oy + gy + $2)); }
point_screen() { xdotool mousemove $((ox + $1)) $((oy + $2)); }
# The pointer rests in the screen's bottom-right corner, on the black, while the screen is taken.
park=($((screen_w - 1)) $((screen_h - 1)))
screenshot() { import -window root -crop "$screen_box" +repage "$1"; }

# --- The game's own trace tells where the story is, on every desktop. -----------------------
trace=$out/real.trace
wayland_log=$out/game-wayland.log
: >"$trace"
# The game's clock on now_ms's: the smallest lag seen between a trace line's time and the moment
# the test saw it. A line is written at once, so this is the offset within a poll.
clock_offset=
# True once the trace has at least $3 (1 by default) lines holding $1, waiting up to $2 s.
trace_has() {
  local deadline=$((SECONDS + $2)) n=${3:-1} line seen
  while [ $SECONDS -le "$deadline" ]; do
    if [ "$(grep -cF -- "$1" "$trace")" -ge "$n" ]; then
      seen=$(now_ms)
      line=$(grep -F -- "$1" "$trace" | sed -n "${n}p")
      local lag=$((seen - ${line%% *}))
      [ -z "$clock_offset" ] || [ "$lag" -lt "$clock_offset" ] && clock_offset=$lag
      return 0
    fi
    alive || { wait "$game_pid" && status=0 || status=$?; game_pid=; fail "the game ended (status $status) while waiting for '$1' in its trace"; }
    sleep 0.02
  done
  return 1
}
lines_in_trace() { wc -l <"$trace"; }

# The still moments: each is taken from the screen as $out/screen-NAME.png, and its game time
# noted, for the replay to draw the same moment as $out/replay-NAME.png. The screen is taken a
# second after the moment began, and the next input comes half a second after it, so the replay's
# picture, 150 ms after the screen's, is of the same still moment.
# Each is noted as "NAME TIME WHERE": WHERE is "full" when the stage filled the screen, else
# "window"; the desktop's whole screen is kept as $out/desktop-NAME.png.
stills=()
still() {
  point_screen "${park[@]}"
  sleep 1
  screenshot "$out/desktop-$1.png"
  stills+=("$1 $(($(now_ms) - clock_offset + 150)) $2")
  sleep 0.5
}

# The replay of the recording so far, drawing the screen at game time $1 into $2.
replay_so_far() {
  { cat "$out/session.replay"; echo "at $1 snap $2"; echo "end $(($1 + 10))"; } >"$out/so-far.replay"
  QT_QPA_PLATFORM=offscreen "$replay" "$out/so-far.replay" >"$out/so-far.trace" 2>&1
}
# Where the game's screen of still $1 is on the desktop's, as "X Y": found by the replay's picture.
found_at() {
  local x y misses
  read -r x y misses <<<"$(python3 "$(dirname "$0")/locate.py" "$out/desktop-$1.png" "$out/replay-$1.png")"
  [ "${misses:-99}" -le 4 ] || { echo "  the $1 is nowhere on the desktop's screen (best at $x,$y, $misses samples off)" >&2; return 1; }
  echo "$x $y"
}
# In a window, the desktop chose the stage's place: the house's still, replayed from the recording
# written so far, tells where it is.
locate_stage() {
  local s=${stills[-1]}
  replay_so_far "$(cut -d' ' -f2 <<<"$s")" "$out/replay-house.png" || fail "the recording so far did not replay: $(tail -3 "$out/so-far.trace")"
  read -r gx gy <<<"$(found_at house)" || fail "the stage cannot be found on the screen"
  echo "the stage's scenes are at $gx,$gy of the desktop's screen"
}

# The number of pixels that differ between two pictures of the screen, leaving out 48 x 48 around
# the pointer's places ($3..., "X,Y"), where a compositor may draw its cursor.
pixels_apart() {
  local a=$1 b=$2 draw=() p
  shift 2
  for p in "$@"; do draw+=(-draw "rectangle $((${p%,*} - 16)),$((${p#*,} - 16)) $((${p%,*} + 31)),$((${p#*,} + 31))"); done
  convert "$a" -fill black "${draw[@]}" "$out/masked-a.png"
  convert "$b" -fill black "${draw[@]}" "$out/masked-b.png"
  { compare -metric AE "$out/masked-a.png" "$out/masked-b.png" null: 2>&1 || true; } | awk '{printf "%d\n", $1}'
  rm -f "$out/masked-a.png" "$out/masked-b.png"
}

# --- Checks that each desktop answers in its own way. ---------------------------------------
# A task bar shows the game once, for the stage.
one_entry() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    # The game's live toplevels in its protocol log: the stage alone.
    local live
    live=$(awk '/get_toplevel\(new id xdg_toplevel@/ { match($0, /xdg_toplevel@[0-9]+/); on[substr($0, RSTART, RLENGTH)] = 1 }
                / -> xdg_toplevel@[0-9]+\.destroy\(/ { match($0, /xdg_toplevel@[0-9]+/); delete on[substr($0, RSTART, RLENGTH)] }
                END { n = 0; for (t in on) n++; print n }' "$wayland_log")
    [ "$live" = 1 ] || { echo "  $live toplevels"; return 1; }
    return 0
  fi
  local entries
  entries=$(taskbar_entries)
  [ "$(wc -w <<<"$entries")" -eq 1 ] && [ "$(role_of "$entries")" = Inizio ] && return 0
  echo "  task bar entries:$(for id in $entries; do printf ' %s (%s)' "$id" "$(role_of "$id")"; done)"
  return 1
}
# A desktop that keeps a client list: the window managers; on Wayland, the game's own protocol log.
lists_windows() { [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "$(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep '#')" ]; }

# The quit question is up, waiting up to $1 s: its window on X11, the keyboard on Wayland.
question_up() {
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then has_keyboard "Are you Sure?" "$1"; return; fi
  local deadline=$((SECONDS + $1))
  while [ $SECONDS -le "$deadline" ]; do
    # The whole tree first: a grep -q that stops early would leave xwininfo to die of SIGPIPE,
    # which pipefail takes for a miss.
    # Shown is not enough: a key typed before the desktop has given it the keyboard goes to the
    # stage (mutter lost the final Yes that way).
    if grep -q '"Are you Sure?' <<<"$(xwininfo -root -tree 2>/dev/null)" \
      && [[ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" == "Are you Sure?"* ]]; then
      return 0
    fi
    sleep 0.05
  done
  return 1
}
# It shows over the stage: the screen changed where the stage was, and where the desktop stacks
# windows, the question is above the stage.
question_over_stage() {
  local apart stage quit
  screenshot "$out/screen-question.png"
  apart=$(pixels_apart "$out/screen-question.png" "$1" "${park[0]},${park[1]}")
  [ "$apart" -gt 1000 ] || { echo "  only $apart pixels changed with the question up"; return 1; }
  [ -z "${WAYLAND_DISPLAY:-}" ] && lists_windows || return 0
  stage=$(client_of Inizio 0) quit=$(client_named "$(desktop_name "Are you Sure?")" 1) || true
  [[ "$(stacking | tr '\n' ' ')" == *"$stage "*"$quit "* ]] || { echo "  stacking: $(stacking | tr '\n' ' ')"; return 1; }
}
# Esc in the scene, then Esc (No) on the question: the trace gains the question's No.
asks_and_no() {
  local noes
  noes=$(grep -c 'msgbox .*-> 7$' "$trace" || true)
  local over=0
  # A second from the Esc before, as `enter` keeps: the game takes a press of a key still down
  # within a second as its repeat.
  sleep 1.1
  # On Wayland the compositor gives the keyboard back to the stage after the question; weston
  # takes up to a second to.
  [ -z "${WAYLAND_DISPLAY:-}" ] || has_keyboard "Tobi Game" 3 || { echo "  the stage did not get the keyboard"; return 1; }
  xdotool key Escape
  if ! question_up 6; then
    # Sway shows the question over the full-screen stage without giving it the keyboard: it is
    # focused through sway's own command, as a player's click would, so that the story goes on.
    if [ "$desktop" = sway ] && SWAYSOCK=$(ls "$wm_home"/sway-ipc.*.sock) swaymsg '[title="^Are you Sure"] focus' >/dev/null 2>&1 \
      && question_up 2; then
      echo "  the question showed without the keyboard"
      xdotool key Escape
      trace_has '-> 7' 3 $((noes + 1)) || true
    else
      echo "  Esc brought no question"
    fi
    return 1
  fi
  sleep 0.3
  [ -z "${1:-}" ] || question_over_stage "$1" || over=1
  xdotool key Escape
  trace_has '-> 7' 3 $((noes + 1)) || { echo "  Esc on the question did not answer No"; return 1; }
  return $over
}

# --- The story, from the picker to the penalty. ----------------------------------------------
game_log=$out/game.log
[ -z "${WAYLAND_DISPLAY:-}" ] || game_log=$wayland_log
if [ -n "${WAYLAND_DISPLAY:-}" ]; then
  WAYLAND_DEBUG=client "$game" "${game_args[@]}" --trace "$trace" --record "$out/session.replay" 2>"$wayland_log" &
else
  "$game" "${game_args[@]}" --trace "$trace" --record "$out/session.replay" 2>"$out/game.log" &
fi
game_pid=$!
trace_has ' show Lingua' 20 || fail "no picker"
# Weston's pointer starts at its corner and then follows the X pointer's motion from wherever the
# first move found it: moved to the corner first, the two agree.
if [ "$desktop" = weston ]; then point_screen 0 0; sleep 0.2; fi
point_screen "${park[@]}"
sleep 0.5
enter
trace_has 'dialog title="Tobi Lanzetti"' 10 || fail "Enter on the picker did not lead to the house's opening line"
if [ "$mode" = window ]; then
  still house window
  locate_stage
else
  still house full
fi

if lists_windows; then check "one task-bar entry, the stage, with the opening box" one_entry; fi
lines=$(lines_in_trace)
point 20 20
xdotool click 1
sleep 0.7
point_screen "${park[@]}"
screenshot "$out/screen-after-click.png"
# The game's screen only: a desktop may draw a window's frame otherwise once it is clicked.
game_screen() { convert "$1" -crop "1024x768+$gx+$gy" +repage "$2"; }
game_screen "$out/screen-after-click.png" "$out/game-after-click.png"
game_screen "$out/desktop-house.png" "$out/game-house.png"
apart=$(pixels_apart "$out/game-after-click.png" "$out/game-house.png" 20,20 "$((park[0] - gx)),$((park[1] - gy))")
[ "$apart" -eq 0 ] && echo "ok: a click on the black changes nothing on the screen" \
  || miss "a click on the black at 20,20 changed $apart pixels (screen-after-click.png)"
[ "$(lines_in_trace)" -eq "$lines" ] && echo "ok: a click on the black reaches no scene" \
  || miss "a click on the black reached the game: $(tail -n +$((lines + 1)) "$trace" | head -3 | tr '\n' ' ')"
enter
trace_has ' answer Niente' 3 || fail "Return after the click on the black did not close the opening box"
echo "ok: the opening box keeps the keyboard after the click on the black"
trace_has ' unload MyMsgBox' 3 || true
sleep 0.8
screenshot "$out/screen-house-alone.png"

check "Esc in the house shows the quit question over the stage, Esc answers No" \
  asks_and_no "$out/screen-house-alone.png"
check "after No the house has the keyboard: Esc asks again" asks_and_no
if lists_windows; then check "one task-bar entry, the stage, in the house" one_entry; fi

# The jeep, then the road; a click down the road drives to the fork and its question, answered Yes.
point $((315 + 1 + 91)) $((227 + 1 + 264))
xdotool click 1
trace_has ' show Chemin' 10 || fail "no road after clicking the jeep"
still road "$mode"
point $((220 + 1 + 40)) $((237 + 1 + 247))
xdotool click 1
trace_has 'dialog title="Tobi Lanzetti"' 10 2 || fail "no question at the fork"
point_screen "${park[@]}"
enter
trace_has ' show Stadio' 10 || fail "no stadium after the road"
trace_has 'dialog title="Amilcare Pellacani (Coach of Brescia)"' 20 || fail "no coach's box in the stadium"
if [ "$mode" = window ]; then
  # F11 fills the screen, Alt+Enter gives the window back; neither reaches the coach's box.
  still stadium-window window
  xdotool key F11
  trace_has 'full screen on' 3 || miss "F11 did not fill the screen"
  still stadium full
  xdotool key alt+Return
  trace_has 'full screen off' 3 || miss "Alt+Enter did not give the window back"
  sleep 0.5
else
  still stadium full
fi
enter

# The slalom, won with timed keys as in win_slalom; a lost run starts over, up to three times, so
# a step late on a loaded machine costs a run, not the test.
steer_late() {
  at $((go + $2)) late-ok
  xdotool keydown "$1"
  at $((go + $3)) late-ok
  xdotool keyup "$1"
}
for attempt in 1 2 3; do
  trace_has 'dialog title="Amilcare Pellacani"' 15 "$attempt" || fail "no slalom rules box (attempt $attempt)"
  sleep 1.3
  enter
  go=$((last_return + 5100))
  lost=$(grep -c 'dialog title="Tobi Lanzetti"' "$trace" || true)
  steer_late Down 2200 2750
  steer_late Up 3200 3900
  steer_late Down 4600 5300
  steer_late Up 5800 6500
  trace_has ' show But' 4 && break
  trace_has 'dialog title="Tobi Lanzetti"' 3 $((lost + 1)) || fail "the slalom neither ended nor was lost"
  echo "the slalom was lost (attempt $attempt); again"
  sleep 0.5
  enter
done
if ! trace_has ' show But' 0; then
  # The stills so far are still compared; the recording ends where the game was stopped.
  miss "no penalty after three slalom runs"
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=
else
  trace_has 'dialog title="Information"' 5 || fail "no box in the penalty"
  still penalty "$mode"
  enter

  # Quit: Esc, then Return for Yes; the game ends with status 0.
  sleep 0.5
  xdotool key Escape
  if ! question_up 5; then
    [ "$desktop" = sway ] && SWAYSOCK=$(ls "$wm_home"/sway-ipc.*.sock) swaymsg '[title="^Are you Sure"] focus' >/dev/null 2>&1 \
      && question_up 2 || fail "Esc in the penalty did not ask"
  fi
  xdotool key Return
  ends_game 5 "Yes to the quit question"
fi

# --- The replay of the recording draws each still moment; the screen showed the same. --------
script=$out/session-snaps.replay
{
  for s in "${stills[@]}"; do read -r name at _ <<<"$s"; echo "$at snap $out/replay-$name.png"; done
} >"$out/snaps"
# Each snap goes before the first input after it, so the script stays in time order.
awk 'NR == FNR { t[++n] = $1; line[n] = "at " $1 " " $2 " " $3; next }
     /^at / { while (i < n && t[i + 1] <= $2) print line[++i] }
     /^end / { while (i < n) print line[++i] }
     { print }
     END { while (i < n) print line[++i] }' "$out/snaps" "$out/session.replay" >"$script"
QT_QPA_PLATFORM=offscreen "$replay" "$script" >"$out/replayed.trace" 2>"$out/replay.err" \
  || fail "the replay of the recording ended with status $?: $(grep -m3 'error\|stall' "$out/replayed.trace")"
# The replay tells the same story: the same scenes and boxes in the same order. A real game on a
# loaded machine can tick its timers late enough to steer the slalom otherwise than its replay.
story() { grep -E ' (show|dialog|quit)( |$)' "$1" | cut -d' ' -f2-; }
if ! diff <(story "$trace") <(story "$out/replayed.trace") >"$out/story.diff"; then
  miss "the replay's story parts from the real game's: $(grep -m2 '^[<>]' "$out/story.diff" | tr '\n' ' ')"
fi
for s in "${stills[@]}"; do
  read -r name _ where <<<"$s"
  [ -s "$out/replay-$name.png" ] || { miss "the replay drew no $name"; continue; }
  size=$(identify -format '%wx%h' "$out/replay-$name.png")
  [ "$size" = 1024x768 ] || { miss "the replay's $name is $size, the game's screen 1024x768"; continue; }
  # On the full screen the scenes are centred; in a window, the desktop chose its place.
  at="$(((screen_w - 1024) / 2)) $(((screen_h - 768) / 2))"
  if [ "$where" = window ]; then at=$(found_at "$name") || { miss "the $name is nowhere on the screen"; continue; }; fi
  read -r x y <<<"$at"
  # On the full screen, all around the game's screen is black.
  if [ "$where" = full ] && [ "$screen_w" -gt 1024 ]; then
    lit=$(convert "$out/desktop-$name.png" -fill black -draw "rectangle $x,$y $((x + 1023)),$((y + 767))" \
      -draw "rectangle $((screen_w - 48)),$((screen_h - 48)) $screen_w,$screen_h" -colorspace Gray -threshold 0 -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$lit" -eq 0 ] || miss "the full screen of the $name is lit around the game's screen"
  fi
  convert "$out/desktop-$name.png" -crop "1024x768+$x+$y" +repage "$out/screen-$name.png"
  apart=$(pixels_apart "$out/screen-$name.png" "$out/replay-$name.png" "$((park[0] - x)),$((park[1] - y))")
  # Equal to the pixel, on the full screen too: lines running off the game's screen step as they
  # do on it (STAGE_PIXELS_APART allows a few pixels when looking into something else).
  if [ "$apart" -le "${STAGE_PIXELS_APART:-0}" ]; then
    echo "ok: the $name on the screen is the replay's, $apart pixels apart"
  else
    compare "$out/screen-$name.png" "$out/replay-$name.png" "$out/diff-$name.png" 2>/dev/null || true
    miss "the $name on the screen differs from the replay's in $apart pixels (diff-$name.png)"
  fi
done

if [ ${#missed[@]} -gt 0 ]; then
  fail "under $desktop: $(printf '%s; ' "${missed[@]}")"
fi
echo "PASS"
