# SPDX-License-Identifier: GPL-3.0-or-later
# Real window managers on the test's Xvfb, and what a desktop's task bar and pager read from them.
# Source it after lib.sh; `start_desktop NAME` runs openbox, xfwm4, mutter or weston.

wm_pid=
wm_name=
wm_bus_pid=
wm_home=
wm_log=

# Starts desktop $1 on $DISPLAY with a private session bus and home, and waits until it manages
# the screen: an X11 window manager (openbox, xfwm4, mutter, kwin_x11) or a Wayland compositor run
# as a window on the Xvfb (weston, mutter-wayland, kwin_wayland, sway), for which the game is then
# told to use Wayland, its screen `desktop_screen` (1024x768 when unset); "bare" runs none. Exits 77 (a skip) when the desktop is not installed, and
# also when it cannot start here if `desktop_unavailable` is "skip".
start_desktop() {
  local name=$1 bin=$1 bus cmd ready size=${desktop_screen:-1024x768}
  wm_name=$1
  [ "$name" = bare ] && { echo "desktop: none (a bare X server)"; return 0; }
  case $name in mutter-wayland) bin=mutter ;; esac
  if ! command -v "$bin" >/dev/null; then
    echo "SKIP: $name is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
  # The window managers and the services they start on the bus write settings and caches under
  # the home: a scratch one keeps the player's (or CI's) home untouched.
  wm_home=$(mktemp -d "${TMPDIR:-/tmp}/tobi-desktop.XXXXXX")
  wm_log=${out:-$wm_home}/$name.log
  : >"$wm_log"
  export HOME=$wm_home XDG_CONFIG_HOME=$wm_home/config XDG_CACHE_HOME=$wm_home/cache \
    XDG_DATA_HOME=$wm_home/data XDG_STATE_HOME=$wm_home/state
  # A desktop's own session bus, for the window manager and the game alike; without one, xfwm4
  # would start a bus through dbus-launch that outlives the test.
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>>"$wm_log") \
    || { cat "$wm_log"; echo "FAIL: no session bus for $name"; exit 1; }
  export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
  wm_bus_pid=${bus##*$'\n'}
  ready=wm_check_window
  case $name in
    openbox) cmd=(openbox --sm-disable) ;;
    xfwm4) cmd=(xfwm4 --sm-client-disable) ;;
    mutter) cmd=(mutter --x11 --replace --sm-disable) ;;
    # No compositing: Xvfb has no GPU, and KWin's OpenGL compositing would only fall back slowly.
    kwin_x11) cmd=(env KWIN_COMPOSE=N kwin_x11 --replace) ;;
    weston)
      # No idle time: weston's own timer would blank its screen after a while.
      use_wayland "tobi-weston-$$"
      cmd=(weston -B x11-backend.so --use-pixman --width=${size%x*} --height=${size#*x} --idle-time=0 --no-config
           -S "$WAYLAND_DISPLAY")
      ;;
    mutter-wayland)
      use_wayland "tobi-mutter-$$"
      cmd=(env MUTTER_DEBUG_DUMMY_MODE_SPECS=$size mutter --nested --wayland --no-x11
           --wayland-display="$WAYLAND_DISPLAY")
      ;;
    kwin_wayland)
      use_wayland "tobi-kwin-$$"
      # The binary carries a file capability, which a sandbox that forbids new privileges refuses
      # to run; a copy without it runs. KWin's own platform plugin only loads under its own name.
      bin=kwin_wayland
      if ! kwin_wayland --version >/dev/null 2>>"$wm_log"; then
        mkdir -p "$wm_home/bin"
        cp "$(command -v kwin_wayland)" "$wm_home/bin/kwin_wayland"
        bin=$wm_home/bin/kwin_wayland
      fi
      cmd=("$bin" --x11-display "$DISPLAY" --width ${size%x*} --height ${size#*x} --no-lockscreen --socket "$WAYLAND_DISPLAY")
      ;;
    sway)
      # Sway refuses to run as root: it runs as nobody, with a runtime folder of nobody's, whose
      # socket the game (root in CI) reaches by its whole path.
      local as=()
      if [ "$(id -u)" = 0 ]; then
        chown nobody "$wm_home"
        as=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
      fi
      chmod 700 "$wm_home"
      printf 'xwayland disable\ndefault_border none\noutput * mode %s\n' "$size" >"$wm_home/sway.conf"
      use_wayland "$wm_home/wayland-1"
      cmd=("${as[@]}" env HOME="$wm_home" XDG_RUNTIME_DIR="$wm_home" WLR_BACKENDS=x11 WLR_X11_OUTPUTS=1
           WLR_RENDERER=pixman sway -c "$wm_home/sway.conf")
      ;;
    *) echo "FAIL: no desktop named $name"; exit 1 ;;
  esac
  # Xvfb starts over when its last client leaves, as xdpyinfo did in start_xvfb: a window
  # manager that connects meanwhile is refused, and is started again.
  local tries=0 started=
  while [ -z "$started" ]; do
    "${cmd[@]}" >>"$wm_log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 300); do
      started=$($ready) && break
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.05
    done
    [ -n "$started" ] && break
    if kill -0 "$wm_pid" 2>/dev/null; then
      desktop_failed "$name did not take over the screen in 15 s"
    fi
    tries=$((tries + 1))
    if [ $tries -ge 10 ] || ! grep -qi "display" "$wm_log"; then
      desktop_failed "$name ended as it started: ${cmd[*]}"
    fi
    sleep 0.1
  done
  echo "desktop: $started (${cmd[*]})"
}

# The game is to use Wayland, on the compositor's socket $1; the desktop is ready once it is there.
use_wayland() {
  export WAYLAND_DISPLAY=$1 QT_QPA_PLATFORM=wayland XDG_SESSION_TYPE=wayland
  ready=wayland_socket
}

# A desktop that could not start: its log, then a skip where the test allows it, else a failure.
desktop_failed() {
  grep -v '^ALSA lib' "$wm_log" | tail -n 20
  if [ "${desktop_unavailable:-}" = skip ]; then echo "SKIP: $1"; exit 77; fi
  echo "FAIL: $1"
  exit 1
}

wayland_socket() {
  local socket=$WAYLAND_DISPLAY
  [ "${socket#/}" != "$socket" ] || socket=$XDG_RUNTIME_DIR/$socket
  [ -S "$socket" ] && echo "$wm_name"
}

# The window manager's name, once it has put up its check window and named itself there.
wm_check_window() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
  [ -n "$id" ] && xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "$id" || return 1
  xprop -id "$id" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p' | grep .
}

# The window manager, then the bus: the services it started on the bus (xfconfd, dconf) end
# with it, and may still write their settings into the scratch home as they go.
stop_desktop() {
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true; fi
  if [ -n "$wm_bus_pid" ]; then
    kill "$wm_bus_pid" 2>/dev/null || true
    for _ in $(seq 40); do kill -0 "$wm_bus_pid" 2>/dev/null || break; sleep 0.05; done
  fi
  if [ -n "$wm_home" ]; then rm -rf "$wm_home" 2>/dev/null || { sleep 0.5; rm -rf "$wm_home"; }; fi
  wm_pid='' wm_bus_pid='' wm_home=''
}

# The game first, then the desktop, then the server.
desktop_cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null || true; fi
  game_pid=
  stop_desktop
  cleanup
}
trap desktop_cleanup EXIT

# Each of the game's windows as the desktop sees it: id, role, name, frame, state, owner.
show_windows() {
  local id
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    import -window root "${out:-$wm_home}/weston-screen.png" 2>/dev/null && echo "  the screen: ${out:-$wm_home}/weston-screen.png"
    return 0
  fi
  local ids
  ids=$(client_list 2>/dev/null)
  [ -n "$ids" ] || return 0
  for id in $ids; do
    echo "  $id $(role_of "$id") \"$(title_of "$id")\" $(frame_geometry "$id") $(xprop -id "$id" _NET_WM_STATE \
      WM_TRANSIENT_FOR 2>/dev/null | sed 's/.*= //; s/.*# /for /; s/.*not found.*//' | tr '\n' ' ')"
  done
  echo "  active: $(active_window 2>/dev/null); stacking: $(stacking 2>/dev/null | tr '\n' ' ')"
}

# The failure, the game's windows and the window manager's log.
fail() {
  echo "FAIL: $*"
  show_windows
  if [ -n "$wm_log" ] && [ -s "$wm_log" ]; then
    echo "--- $wm_log"
    grep -v '^ALSA lib' "$wm_log" | tail -n 30
  fi
  exit 1
}

# Window ids from a root property, one a line, as xwininfo writes them.
root_windows() {
  local id
  for id in $(xprop -root "$1" 2>/dev/null | sed -n 's/^[^#]*# //p' | tr ',' ' '); do printf '0x%x\n' "$id"; done
}

is_game_window() { xprop -id "$1" WM_CLASS 2>/dev/null | grep -q '"tobi-game"'; }

# The game's windows that the desktop manages, oldest first.
client_list() {
  local id
  for id in $(root_windows _NET_CLIENT_LIST); do is_game_window "$id" && echo "$id"; done
  return 0
}

# The game's windows that a task bar shows: those not asking to be left off it.
taskbar_entries() {
  local id
  for id in $(client_list); do
    xprop -id "$id" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_SKIP_TASKBAR || echo "$id"
  done
}

active_window() { root_windows _NET_ACTIVE_WINDOW | grep -v '^0x0$' || true; }

# The desktop's windows from the bottom up.
stacking() { root_windows _NET_CLIENT_LIST_STACKING; }

role_of() { xprop -id "$1" WM_WINDOW_ROLE 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p'; }

# The managed window for which $1 (a function of a window id) prints $2, waiting up to $3 s.
client_where() {
  local deadline=$((SECONDS + $3)) id
  while [ $SECONDS -le "$deadline" ]; do
    for id in $(client_list); do
      [ "$("$1" "$id")" = "$2" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && echo "$id" && return 0
    done
    sleep 0.05
  done
  return 1
}
# The managed window whose role is $1 (the scene's name), waiting up to $2 s.
client_of() { client_where role_of "$1" "${2:-5}"; }
# The managed window named $1 (a box's title as the desktop shows it), waiting up to $2 s.
client_named() { client_where title_of "$1" "${2:-5}"; }

# True once window $1 is no longer on the screen, waiting up to $2 s.
closed() {
  local deadline=$((SECONDS + ${2:-3}))
  while [ $SECONDS -le "$deadline" ]; do
    xwininfo -id "$1" 2>/dev/null | grep -q IsViewable || return 0
    sleep 0.05
  done
  return 1
}

# "WxH+X+Y" of a window's client area on the screen.
client_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /Width:/{w=$NF} /Height:/{h=$NF} END{print w "x" h "+" x "+" y}'
}

# "left right top bottom" of the frame the window manager drew around a window; 0 0 0 0 for none.
frame_extents() {
  local e
  e=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ',')
  echo "${e:-0 0 0 0}"
}

# "WxH+X+Y" of a window with its frame.
frame_geometry() {
  local l r t b w h x y
  read -r l r t b <<<"$(frame_extents "$1")"
  IFS='x+' read -r w h x y <<<"$(client_geometry "$1")"
  echo "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))"
}

# The mean brightness, 0 to 1, of screen rectangle $1 ("WxH+X+Y").
brightness() {
  import -window root -crop "$1" +repage -colorspace Gray -format '%[fx:mean]' info:
}

# --- Wayland, where windows have no ids to ask about: the game's protocol log (has_keyboard, in
# lib.sh) and the screen. ---

# A second start, pid $1, that the caller has given 5 s: it must have ended, with status 0. A
# failure is noted with the test's `miss`.
second_start_ended() {
  if kill -0 "$1" 2>/dev/null; then
    miss "a second start still runs after 5 s"
    kill "$1"
    wait "$1" 2>/dev/null || true
  elif wait "$1"; then
    echo "ok: a second start ends with status 0 within 5 s"
  else
    miss "a second start ended with status $?"
  fi
}

# "WxH+X+Y" of all that is not black below weston's 32 px panel: the game's scenes and boxes on
# its backdrop; "none" when all is black there. The pointer should be parked on the panel.
lit_area() {
  import -window root png:- | convert png:- -crop 1024x728+0+40 +repage -trim -format '%wx%h%X%Y' info: 2>/dev/null \
    | awk -F'[x+]' '/-/{print "none"; next} {print $1 "x" $2 "+" $3 "+" $4 + 40}'
}
