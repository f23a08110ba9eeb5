#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game under a real window manager (openbox, xfwm4 or mutter) on Xvfb, with real input,
# held to what a player on a Linux desktop expects: a click on the black backdrop never hides the
# scene, the game has one task bar entry, the quit question is a proper dialog of the scene, a
# second start brings the running game to the front and ends, and Shift+Tab goes backwards.
# A failed check is noted and the run goes on, so that one run shows every fault; it fails at once
# only when the story cannot go on.
set -euo pipefail
game=$1
x_close=$2
out=$3
wm=$4
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/desktops.sh"
mkdir -p "$out"
start_xvfb
start_desktop "$wm"

missed=()
miss() { echo "missed: $*"; show_windows; missed+=("$*"); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else miss "$what"; fi; }

quit_title=$(desktop_name "Are you Sure?")
# The title font of each window manager as Debian sets it up: openbox's "sans 8 bold", xfwm4's
# "Sans Bold 9", GNOME's "Cantarell Bold 11" (DejaVu Sans Bold where Cantarell is missing).
case $wm in
  openbox) title_points=8 ;;
  xfwm4) title_points=9 ;;
  mutter) title_points=11 ;;
esac

# True once window $1 is the active one, waiting up to $2 s.
becomes_active() {
  local deadline=$((SECONDS + ${2:-2}))
  while [ $SECONDS -le "$deadline" ]; do
    [ "$(active_window)" = "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# A task bar shows the game once, for the scene being played, and the window with the keyboard
# ($1) is the active one.
one_entry() {
  local entries role
  entries=$(taskbar_entries)
  if [ "$(wc -w <<<"$entries")" -ne 1 ]; then
    echo "  task bar entries:$(for id in $entries; do printf ' %s (%s)' "$id" "$(role_of "$id")"; done)"
    return 1
  fi
  role=$(role_of "$entries")
  case $role in
    "" | Inizio | MyMsgBox) echo "  the task bar shows '$(title_of "$entries")' ($role)"; return 1 ;;
  esac
  becomes_active "$1" 2 || { echo "  active: $(active_window) $(role_of "$(active_window)"), expected $1"; return 1; }
}

# Window $2 comes after window $1 (above it) in the desktop's stacking order.
above() {
  local order
  order=$(stacking | tr '\n' ' ')
  [[ $order == *"$1 "*"$2 "* ]] || { echo "  stacking: $order"; return 1; }
}

# The scene in window $1 shows on the screen: its area is not the backdrop's pure black.
shows() {
  local mean
  mean=$(brightness "$(client_geometry "$1")")
  awk -v m="$mean" 'BEGIN{exit !(m > 0.1)}' || { echo "  mean brightness $mean over $(role_of "$1")"; return 1; }
}

# A click at ($1, $2) on the backdrop, far from the scene: the scenes in windows $3... stay above
# it and on the screen, and the top one keeps the keyboard.
click_backdrop() {
  local x=$1 y=$2 below=$backdrop id
  shift 2
  xdotool mousemove "$x" "$y" click 1
  sleep 0.5
  for id in "$@"; do
    check "$(role_of "$id") above the backdrop after a click at $x,$y" above "$below" "$id"
    check "$(role_of "$id") on the screen after a click at $x,$y" shows "$id"
    below=$id
  done
  check "$(role_of "$below") keeps the keyboard after a click at $x,$y" becomes_active "$below" 1
}

# --- One game from the picker to the house, played as a player would. ----------------------
start_game
picker=$(client_of Lingua 15) || fail "no picker"
becomes_active "$picker" 3 || fail "the picker did not get the keyboard"
enter
backdrop=$(client_of Inizio 5) || fail "no backdrop"
house=$(client_of Maison 5) || fail "no house"
box=$(client_of MyMsgBox 5) || fail "no opening line"
check "one task bar entry with the dialogue box open" one_entry "$box"
click_backdrop 20 20 "$house" "$box"
# The box may have lost the keyboard to the click: a click on it gives it back before Enter.
if ! becomes_active "$box" 0; then
  read -r w h x y <<<"$(client_geometry "$box" | tr 'x+' '  ')"
  xdotool mousemove $((x + w / 2)) $((y + 20)) click 1
fi
enter
closed "$box" 3 || fail "the opening line stayed after Enter"

check "one task bar entry in the house" one_entry "$house"
click_backdrop 20 20 "$house"
click_backdrop 1000 740 "$house"
# A click on the grass gives the house the keyboard back, should the backdrop have taken it.
if ! becomes_active "$house" 0; then
  read -r w h x y <<<"$(client_geometry "$house" | tr 'x+' '  ')"
  xdotool mousemove $((x + 300)) $((y + 220)) click 1
fi

# --- The quit question. ----------------------------------------------------------------------
decorated() {
  local l r t b
  read -r l r t b <<<"$(frame_extents "$1")"
  [ $((l + r + t + b)) -gt 0 ] || { echo "  no frame"; return 1; }
}
owned_by() {
  local owner
  owner=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '/window id/{print $NF}')
  [ "$owner" = "$2" ] || { echo "  transient for ${owner:-nothing}, expected $2"; return 1; }
}
# Either the box's contents or the whole box with its frame centred on the scene, within 3 px:
# Qt places the contents, while a window manager that centres dialogs itself places the frame.
centred_on() {
  local inner frame w h x y cx cy g
  read -r w h x y <<<"$(client_geometry "$2" | tr 'x+' '  ')"
  cx=$((2 * x + w)) cy=$((2 * y + h))
  inner=$(client_geometry "$1") frame=$(frame_geometry "$1")
  for g in "$inner" "$frame"; do
    read -r w h x y <<<"$(tr 'x+' '  ' <<<"$g")"
    [ $(((2 * x + w - cx) ** 2)) -le 36 ] && [ $(((2 * y + h - cy) ** 2)) -le 36 ] && return 0
  done
  echo "  box at $inner (framed $frame), scene at $(client_geometry "$2")"
  return 1
}
# No minimise or maximise among the actions the desktop offers for the window. Openbox keeps
# minimise for every window it decorates, whatever the window asks: not held against the game there.
no_min_max() {
  local actions
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null)
  [ "$wm" = openbox ] && actions=${actions//_NET_WM_ACTION_MINIMIZE/}
  ! grep -qE '_NET_WM_ACTION_(MINIMIZE|MAXIMIZE)' <<<"$actions" || { echo "  $actions"; return 1; }
}
# The window is as wide as its title in the desktop's title font, with 120 px for the icon and
# buttons beside it: narrower, the window manager cuts the title short.
wide_for_title() {
  local needed width
  needed=$(convert -font DejaVu-Sans-Bold -density 96 -pointsize "$title_points" label:"$quit_title" -format '%w' info:)
  width=$(client_geometry "$1" | cut -dx -f1)
  [ "$width" -ge $((needed + 120)) ] || { echo "  $width px wide, the title needs $needed + 120"; return 1; }
}

xdotool key Escape
quit=$(client_named "$quit_title" 3) || fail "Esc in the house did not ask"
sleep 0.3
check "the quit question has the desktop's frame" decorated "$quit"
check "the quit question belongs to the house" owned_by "$quit" "$house"
check "the quit question is centred on the house" centred_on "$quit" "$house"
check "the quit question offers no minimise or maximise" no_min_max "$quit"
check "the quit question is wide enough for its title" wide_for_title "$quit"
check "one task bar entry with the quit question open" one_entry "$quit"
xdotool key Escape
closed "$quit" 2 || fail "Escape did not answer the quit question"
check "the house has the keyboard back after No" becomes_active "$house" 2
xdotool key Escape
quit=$(client_named "$quit_title" 3) || fail "Esc did not ask again after No"
# The desktop's close control answers No as Escape does.
"$x_close" "$quit"
closed "$quit" 2 || fail "the desktop's close did not answer the quit question"
alive || fail "the game ended on the desktop's close of its question"
becomes_active "$house" 2 || fail "the house did not get the keyboard back after the close"

# --- A second start while another program has the keyboard. --------------------------------
xmessage -geometry +40+40 "another program" 2>/dev/null &
other=$!
for _ in $(seq 60); do
  xprop -id "$(active_window)" WM_CLASS 2>/dev/null | grep -q xmessage && break
  sleep 0.05
done
xprop -id "$(active_window)" WM_CLASS 2>/dev/null | grep -q xmessage || fail "another program did not get the keyboard"
"$game" >"$out/second-start-$wm.log" 2>&1 &
second=$!
# The windows the second start put up, if any, by role (the backdrop's is Inizio).
opened=
for _ in $(seq 100); do
  kill -0 "$second" 2>/dev/null || break
  for id in $(client_list); do
    if xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $second$" && [[ " $opened " != *" $id:"* ]]; then
      opened+=" $id:$(role_of "$id")"
    fi
  done
  sleep 0.05
done
second_start_ended "$second"
[ -z "$opened" ] && echo "ok: a second start opens no window" || miss "a second start opened windows:$opened"
check "a second start brings the house to the front" becomes_active "$house" 2
kill "$other" 2>/dev/null || true

# Esc then Enter, Yes: the game ends with status 0.
becomes_active "$house" 0 || fail "the house does not have the keyboard to quit"
xdotool key Escape
quit=$(client_named "$quit_title" 3) || fail "Esc did not ask"
xdotool key Return
ends_game 5 "Yes to the quit question"

# --- Shift+Tab on the picker: from the list back to Cancel, which ends the game. -------------
start_game
picker=$(client_of Lingua 15) || fail "no picker in the second game"
becomes_active "$picker" 3 || fail "the picker did not get the keyboard"
xdotool key shift+Tab
sleep 0.2
xdotool key Return
ends_game 3 "Shift+Tab then Enter on the picker (Cancel)" miss \
  && echo "ok: Shift+Tab then Enter on the picker pressed Cancel"

if [ ${#missed[@]} -gt 0 ]; then
  fail "under $wm: $(printf '%s; ' "${missed[@]}")"
fi
echo "PASS"
