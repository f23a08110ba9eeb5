#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real game under a real window manager (openbox, xfwm4 or mutter) on Xvfb, with real input,
# held to what a player on a Linux desktop expects: a click on the black stage around the scenes
# never hides a scene nor takes the keyboard from it, the game has one task bar entry (the stage),
# the quit question is a proper dialog of the stage, centred on the scene, a second start brings
# the running game to the front and ends, and Shift+Tab goes backwards. Which scene has the
# keyboard is seen by what a key does there, in the game's trace.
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
record=$out/desktop-$wm
trace=$record/real.trace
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

# True once the game's trace has $2 (1 by default) lines holding $1, waiting up to 3 s.
traced() {
  for _ in $(seq 60); do
    [ "$(grep -cF -- "$1" "$trace" 2>/dev/null)" -ge "${2:-1}" ] && return 0
    sleep 0.05
  done
  return 1
}

# A task bar shows the game once, for the stage, and the window with the keyboard ($1) is the
# active one.
one_entry() {
  local entries role
  entries=$(taskbar_entries)
  if [ "$(wc -w <<<"$entries")" -ne 1 ]; then
    echo "  task bar entries:$(for id in $entries; do printf ' %s (%s)' "$id" "$(role_of "$id")"; done)"
    return 1
  fi
  role=$(role_of "$entries")
  [ "$role" = Inizio ] || { echo "  the task bar shows '$(title_of "$entries")' ($role)"; return 1; }
  becomes_active "$1" 2 || { echo "  active: $(active_window) $(role_of "$(active_window)"), expected $1"; return 1; }
}

# Child window $2 of the stage is above child window $1: later among the stage's children.
above_inside() {
  local order
  order=$(xwininfo -children -id "$stage" | awk '/^ +0x/{print $1}' | tac | tr '\n' ' ')
  [[ $order == *"$1 "*"$2 "* ]] || { echo "  the stage's children, bottom up: $order"; return 1; }
}

# The scene in window $1 shows on the screen: its area is not the backdrop's pure black.
shows() {
  local mean
  mean=$(brightness "$(client_geometry "$1")")
  awk -v m="$mean" 'BEGIN{exit !(m > 0.1)}' || { echo "  mean brightness $mean over $(role_of "$1")"; return 1; }
}

# A click at ($1, $2) on the black stage, far from the scene: the scenes in windows $3..., children
# of the stage, stay in their order and on the screen, the stage stays the active window, and the
# click reaches no scene (the trace gains nothing).
click_backdrop() {
  local x=$1 y=$2 below= id lines
  shift 2
  lines=$(wc -l <"$trace")
  xdotool mousemove "$x" "$y" click 1
  sleep 0.5
  for id in "$@"; do
    [ -z "$below" ] || check "$(role_of "$id") above $(role_of "$below") after a click at $x,$y" above_inside "$below" "$id"
    check "$(role_of "$id") on the screen after a click at $x,$y" shows "$id"
    below=$id
  done
  check "the stage keeps the keyboard after a click at $x,$y" becomes_active "$stage" 1
  [ "$(wc -l <"$trace")" -eq "$lines" ] && echo "ok: a click at $x,$y reaches no scene" \
    || miss "a click at $x,$y on the black reached the game: $(tail -n +$((lines + 1)) "$trace" | head -3 | tr '\n' ' ')"
}

# --- One game from the picker to the house, played as a player would. ----------------------
start_game
picker=$(client_of Lingua 15) || fail "no picker"
becomes_active "$picker" 3 || fail "the picker did not get the keyboard"
enter
stage=$(client_of Inizio 5) || fail "no stage"
house=$(window_of Maison 5) || fail "no house"
box=$(window_of MyMsgBox 5) || fail "no opening line"
check "one task bar entry with the dialogue box open" one_entry "$stage"
click_backdrop 20 20 "$house" "$box"
# A click on the house under the box does not take the keyboard from the box either.
read -r w h x y <<<"$(client_geometry "$house" | tr 'x+' '  ')"
xdotool mousemove $((x + 60)) $((y + 60)) click 1 mousemove 20 20
enter
closed "$box" 3 && traced ' answer Niente' \
  && echo "ok: the opening box kept the keyboard through clicks on the black and on the house" \
  || fail "the opening line stayed after Enter, after clicks on the black and on the house"

check "one task bar entry in the house" one_entry "$stage"
click_backdrop 20 20 "$house"
click_backdrop 1000 740 "$house"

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
check "the quit question belongs to the stage" owned_by "$quit" "$stage"
check "the quit question is centred on the house" centred_on "$quit" "$house"
check "the quit question offers no minimise or maximise" no_min_max "$quit"
check "the quit question is wide enough for its title" wide_for_title "$quit"
check "one task bar entry with the quit question open" one_entry "$quit"
xdotool key Escape
closed "$quit" 2 || fail "Escape did not answer the quit question"
check "the stage is the active window again after No" becomes_active "$stage" 2
xdotool key Escape
quit=$(client_named "$quit_title" 3) || fail "Esc did not ask again after No: the house lost the keyboard"
# The desktop's close control answers No as Escape does.
"$x_close" "$quit"
closed "$quit" 2 || fail "the desktop's close did not answer the quit question"
alive || fail "the game ended on the desktop's close of its question"
becomes_active "$stage" 2 || fail "the stage did not get the keyboard back after the close"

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
check "a second start brings the stage to the front" becomes_active "$stage" 2
kill "$other" 2>/dev/null || true

# Esc then Enter, Yes: the game ends with status 0.
becomes_active "$stage" 0 || fail "the stage does not have the keyboard to quit"
xdotool key Escape
quit=$(client_named "$quit_title" 3) || fail "Esc did not ask: the house does not have the keyboard"
xdotool key Return
ends_game 5 "Yes to the quit question"

# --- Shift+Tab on the picker: from the list back to Cancel, which ends the game. -------------
record=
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
