# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the real-window tests: a private Xvfb, the game's windows found by their role (the
# scene's name), and a clean end. Source it after setting `game`.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-/tmp/tobi-runtime-$(id -u)}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
unset QT_QPA_PLATFORM

start_xvfb() {
  local n
  for _ in $(seq 20); do
    n=$((200 + RANDOM % 500))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  export DISPLAY=:$n
  Xvfb "$DISPLAY" -screen 0 "${1:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "FAIL: Xvfb did not start"; exit 1
}

game_pid=
# A game that has already ended must not stop the rest: under set -e a failed kill would.
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
  if [ -n "${weston:-}" ]; then kill "$weston" 2>/dev/null && wait "$weston" 2>/dev/null || true; fi
  if [ -n "${xvfb:-}" ]; then kill "$xvfb" 2>/dev/null || true; fi
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for id in $(xwininfo -root -tree 2>/dev/null | awk '/^ +0x/{print $1}'); do
    xprop -id "$id" WM_WINDOW_ROLE WM_NAME 2>/dev/null | grep -v "not found" | tr '\n' ' ' && echo
  done
  exit 1
}

# With `record` naming a folder, the game traces itself and records its session there (real.trace
# and session.replay), for replay_agrees.
start_game() {
  if [ -n "${record:-}" ]; then
    mkdir -p "$record"
    "$game" --trace "$record/real.trace" --record "$record/session.replay" "$@" &
  else
    "$game" "$@" &
  fi
  game_pid=$!
}

# The recording replayed by tobi-replay gives the real game's trace again: the same lines in the
# same order, each within TRACE_TOLERANCE_MS (default 100) of the real time, the recorder's promise.
# The real trace is stamped with the real clock and a replay with the game's, which a pass up to
# 100 ms late keeps. Away from the first frames, lines stay within 6 ms. The house's first frame
# is the one late pass: it touches the stage's pixels for the first time, in the game and in the X
# server, and where a page's first touch costs about 10 us (a virtual machine) the house's first
# box came 24 to 46 ms late.
trace_tolerance_ms=${TRACE_TOLERANCE_MS:-100}
# Call it once the game has ended, or been killed.
replay_agrees() {
  local replay status=0
  replay=$(dirname "$game")/tobi-replay
  QT_QPA_PLATFORM=offscreen "$replay" "$record/session.replay" > "$record/replayed.trace" 2> "$record/replay.err" || status=$?
  [ "$status" -eq 0 ] || fail "the replay of the recording ended with status $status: $(head -3 "$record/replayed.trace" "$record/replay.err")"
  python3 "$(dirname "${BASH_SOURCE[0]}")/compare_traces.py" "$record/real.trace" "$record/replayed.trace" \
    "$trace_tolerance_ms" || fail "the replay of the recording differs from the real game (in $record)"
}

# The id of the mapped top-level window of scene $1, waiting up to $2 s.
window_of() {
  local deadline=$((SECONDS + ${2:-5})) id
  while [ $SECONDS -le "$deadline" ]; do
    for id in $(xwininfo -root -tree | awk '/^ +0x/{print $1}'); do
      if xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q "= \"$1\"$" \
        && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  return 1
}

# The picker's window once it has the keyboard, waiting up to $1 s. Without a window manager
# the picker is mapped a moment before Qt gives it the focus, and a key typed in between goes
# to the splash: a slow build (the sanitizer's) lost a first Enter that way.
picker_with_keyboard() {
  local deadline=$((SECONDS + ${1:-10})) id
  id=$(window_of Lingua "${1:-10}") || return 1
  while [ $SECONDS -le "$deadline" ]; do
    if [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((id))" ]; then echo "$id"; return 0; fi
    sleep 0.02
  done
  return 1
}

# "WxH+X+Y" of scene $1's window, waiting up to $2 s.
geometry_of() {
  local id
  id=$(window_of "$1" "${2:-5}") || return 1
  xwininfo -id "$id" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF} /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}

# The window's name as the desktop shows it.
title_of() { xprop -id "$1" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'; }

# True once scene $1's window is gone, waiting up to $2 s.
gone() {
  local deadline=$((SECONDS + ${2:-5}))
  while [ $SECONDS -le "$deadline" ]; do
    window_of "$1" 0 >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

alive() { kill -0 "$game_pid" 2>/dev/null; }

# Esc in a play scene brings the quit question within a second; Esc again answers No.
answers_esc() {
  xdotool key Escape
  for _ in $(seq 20); do
    if xwininfo -root -tree | grep -q '"Are you Sure?'; then
      xdotool key Escape
      for _ in $(seq 40); do xwininfo -root -tree | grep -q '"Are you Sure?' || return 0; sleep 0.05; done
      return 1
    fi
    sleep 0.05
  done
  return 1
}

# Waits up to $1 s for the game to end after $2 (what should end it), and fails unless it ends
# with status 0; with $3 = miss, a failure is noted with the test's `miss` instead and returns 1.
ends_game() {
  local note=${3:-fail} status=0
  for _ in $(seq $(($1 * 20))); do alive || break; sleep 0.05; done
  if alive; then "$note" "$2 did not end the game"; return 1; fi
  wait "$game_pid" || status=$?
  game_pid=
  # A crash's stack, which the game writes on its stderr (game_log, where the test keeps it).
  if [ "$status" -ge 128 ] && [ -n "${game_log:-}" ]; then sed -n '/^tobi-game: crashed/,$p' "$game_log" | head -60; fi
  [ "$status" -eq 0 ] || { "$note" "$2 ended the game with status $status"; return 1; }
}

# Esc then Yes: the game ends at once with status 0.
quit_with_esc() {
  xdotool key Escape
  for _ in $(seq 40); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
  xwininfo -root -tree | grep -q '"Are you Sure?' || fail "Esc did not ask"
  xdotool key Return
  ends_game 5 "Yes to the quit question"
}

# --- Wayland, where windows have no ids to ask about ----------------------------------------

# True once the game's window named $1 (a box's title) has the keyboard, waiting up to $2 s. The
# client's protocol log, $wayland_log, ties the title to its toplevel, that to its surface, and
# the keyboard's last enter to that surface.
has_keyboard() {
  local deadline=$((SECONDS + $2))
  while [ $SECONDS -le "$deadline" ]; do
    awk -v title="set_title(\"$(desktop_name "$1")\")" '
      /get_xdg_surface\(new id xdg_surface@/ { match($0, /xdg_surface@[0-9]+/); x = substr($0, RSTART, RLENGTH)
                                                match($0, /wl_surface@[0-9]+\)/); surfaceOf[x] = substr($0, RSTART, RLENGTH - 1) }
      /get_toplevel\(new id xdg_toplevel@/ { match($0, /xdg_surface@[0-9]+/); x = substr($0, RSTART, RLENGTH)
                                             match($0, /xdg_toplevel@[0-9]+/); surfaceOf[substr($0, RSTART, RLENGTH)] = surfaceOf[x] }
      index($0, title) { match($0, /xdg_toplevel@[0-9]+/); wanted = surfaceOf[substr($0, RSTART, RLENGTH)] }
      /wl_keyboard@[0-9]+\.enter\(/ { match($0, /wl_surface@[0-9]+/); focus = substr($0, RSTART, RLENGTH) }
      /wl_keyboard@[0-9]+\.leave\(/ { focus = "" }
      END { exit !(wanted != "" && focus == wanted) }' "$wayland_log" && return 0
    if ! alive; then
      grep -q "Could not find the Qt platform plugin" "$wayland_log" \
        && echo "SKIP: Qt has no Wayland platform (scripts/setup.sh installs qt6-wayland)" && exit 77
      fail "the game ended while waiting for \"$1\" to have the keyboard"
    fi
    sleep 0.05
  done
  return 1
}

# The same quit on Wayland, where the question is found by the keyboard it takes.
quit_with_esc_on_wayland() {
  xdotool key Escape
  has_keyboard "Are you Sure?" 5 || fail "Esc did not ask"
  xdotool key Return
  ends_game 5 "Yes to the quit question"
}

# --- Driving the story with real keys and clocked steps -------------------------------------

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Sleeps until $1 on the now_ms clock. A step more than 120 ms late (a loaded machine) could
# steer wrong, and fails the run unless $2 says lateness is harmless.
at() {
  local wait=$(($1 - $(now_ms)))
  [ "$wait" -ge -120 ] || [ -n "${2:-}" ] || fail "the test ran ${wait#-} ms late for a step"
  [ "$wait" -gt 0 ] && sleep "$(printf '%d.%03d' $((wait / 1000)) $((wait % 1000)))"
  return 0
}
# The name the desktop shows for a box titled $1: Qt adds the game's name unless it is the title.
desktop_name() { if [ "$1" = "Tobi Game" ]; then echo "$1"; else echo "$1 — Tobi Game"; fi; }
# True while a window named $1 (a box's title) exists; quicker than window_of for timing. A box
# inside the stage is a child window named by its caption alone.
box_named() { grep -qF "\"$1\"" <<<"$(xwininfo -root -tree)"; }
# Enter, a second after the last one: the release of an Enter that closed its window is lost,
# and the game takes a press of a key still down within a second as its repeat.
last_return=0
enter() {
  at $((last_return + 1100)) late-ok
  xdotool key Return
  last_return=$(now_ms)
}
# Waits up to $2 s for the box titled $1; $3, when given, is the number of Tabs taken to its
# button before Enter (0, the first button, by default). Fails unless the box then closes.
answer_box() {
  local box
  box=$(window_of MyMsgBox "$2") || fail "no box '$1'"
  [ "$(title_of "$box")" = "$1" ] || fail "box named '$(title_of "$box")', expected '$1'"
  for _ in $(seq "${3:-0}"); do xdotool key Tab; done
  enter
  for _ in $(seq 100); do xwininfo -id "$box" 2>/dev/null | grep -q IsViewable || return 0; sleep 0.02; done
  fail "the box '$1' stayed after Enter"
}
# Saves scene $1's window, cropped to it, as $out/$2.
shot() { import -window root -crop "$(geometry_of "$1" 1)" +repage "$out/$2"; }

# Fails unless the server's auto-repeat is on and starts within $1 ms; sets delay and rate.
repeat_starts_within() {
  read -r delay rate < <(xset q | awk '/auto repeat delay/{print $4, $7}')
  [ "$(xset q | awk '/auto repeat:/{print $3}')" = on ] || fail "auto-repeat is off"
  [ "$delay" -lt "$1" ] || fail "an auto-repeat delay of $delay ms does not start within $1 ms"
}

# From the splash to the slalom's first rules box: English, the house's jeep, the road's question
# answered Yes, the stadium arrival and the coach's box. With $1, the stadium is saved as $out/$1
# once Tobi stands at the centre spot, about 6.3 s after it shows. With $2 = police, Esc in the
# house is answered No, and the road's question No, then Yes: the police stop Tobi on the way.
play_to_slalom() {
  start_game
  picker_with_keyboard 10 >/dev/null || fail "no picker"
  enter
  answer_box "Tobi Lanzetti" 5
  window_of Maison 5 >/dev/null || fail "no house"
  if [ "${2:-}" = police ]; then
    answers_esc || fail "Esc in the house, answered No, did not leave the house as it was"
  fi
  xdotool mousemove $((315 + 1 + 91)) $((227 + 1 + 264)) click 1
  local road
  road=$(geometry_of Chemin 10) || fail "no road after clicking the jeep"
  [ "$road" = "584x294+220+237" ] || fail "road at $road"
  # A click down the road, at (600, 3700) twips, drives the jeep left to the fork and its question.
  xdotool mousemove $((220 + 1 + 40)) $((237 + 1 + 247)) click 1
  if [ "${2:-}" = police ]; then
    # No, the line after it, Yes to "Are you sure?": the siren, then the police's box.
    answer_box "Tobi Lanzetti" 5 1
    answer_box "Tobi Lanzetti" 3
    answer_box "Tobi Lanzetti" 3
    answer_box "Carabiniere del Brescia" 8
  else
    answer_box "Tobi Lanzetti" 5
  fi
  window_of Stadio 5 >/dev/null || fail "no stadium after the road"
  if [ -n "${1:-}" ]; then
    local arrived
    arrived=$(now_ms)
    at $((arrived + 8000))
    shot Stadio "$1"
  fi
  answer_box "Amilcare Pellacani (Coach of Brescia)" 20
  # Late after the police, Tobi answers the coach.
  if [ "${2:-}" = police ]; then answer_box "Tobi Lanzetti" 5; fi
}

# Each slalom attempt: the rules box, answered late on purpose so that the countdown counts from
# the answer: 3, 2, 1 and "Go!" a second apart, the run on the fifth second, the first step 100 ms
# on. Sets answer and go.
start_attempt() {
  window_of MezzoStadio 5 >/dev/null || fail "no slalom"
  window_of MyMsgBox 5 >/dev/null || fail "no rules box"
  sleep 1.3
  answer_box "Amilcare Pellacani" 1
  answer=$last_return
  go=$((answer + 5100))
}

steer() {
  at $((go + $2))
  xdotool keydown "$1"
  at $((go + $3))
  xdotool keyup "$1"
}

# A clean slalom run from start_attempt to the penalty. Tobi's centre meets the cones 2.0, 3.0,
# 4.4, 5.6 and 6.8 s after the first step, and each hold falls between two cones with 200 ms to
# spare: 11 moves down, 14 up, 14 down, 14 up keep Top at 3480, 4360, 3240, 4360, 3240, at least
# 4 moves from every cone's and the lane's limits. With $1, the run past the third cone is saved
# as $out/$1. The finish comes 8 s after the first step and hands over to the penalty.
win_slalom() {
  local slalom
  slalom=$(geometry_of MezzoStadio 1)
  steer Down 2200 2750
  steer Up 3200 3900
  # Taken aside so that the steering keeps its time.
  [ -n "${1:-}" ] && import -window root -crop "$slalom" +repage "$out/$1" &
  steer Down 4600 5300
  steer Up 5800 6500
  while [ "$(now_ms)" -lt $((go + 7900)) ]; do
    box_named "Tobi Lanzetti" && fail "Tobi lost the clean run"
    sleep 0.02
  done
  window_of But 3 >/dev/null || fail "the slalom did not hand over to the penalty after the finish"
  penalty_after=$(($(now_ms) - go))
  [ "$penalty_after" -ge 7950 ] || fail "the penalty came $penalty_after ms after the first step, before the finish"
}
