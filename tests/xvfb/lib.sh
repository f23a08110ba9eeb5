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
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/{print $1}'); do
    xprop -id "$id" WM_WINDOW_ROLE WM_NAME 2>/dev/null | grep -v "not found" | tr '\n' ' ' && echo
  done
  exit 1
}

start_game() {
  "$game" "$@" &
  game_pid=$!
}

# The id of the mapped top-level window of scene $1, waiting up to $2 s.
window_of() {
  local deadline=$((SECONDS + ${2:-5})) id
  while [ $SECONDS -le "$deadline" ]; do
    for id in $(xwininfo -root -children | awk '/^ +0x/{print $1}'); do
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

# Esc then Yes: the game ends at once with status 0.
quit_with_esc() {
  xdotool key Escape
  for _ in $(seq 40); do xwininfo -root -tree | grep -q '"Are you Sure?' && break; sleep 0.05; done
  xwininfo -root -tree | grep -q '"Are you Sure?' || fail "Esc did not ask"
  xdotool key Return
  for _ in $(seq 100); do alive || break; sleep 0.05; done
  alive && fail "the game did not end after Yes"
  wait "$game_pid" || fail "the game ended with status $?"
  game_pid=
}
