#!/usr/bin/env bash
# Opens a session kept by the shared ardour-host tool (run.sh --keep DIR) in Ardour's GUI on a
# private X display (Xvfb + openbox), so that the plug-in's editor can be checked in Ardour by
# hand, as a user meets it: drive it with xdotool, look at it with `import -window root`.
# Everything Ardour and the plug-in write stays in DIR (its home, configuration and cache).
#
#   scripts/ardour-window.sh DIR [DISPLAY_NUMBER]   (default display :77)
#
# Prints DISPLAY, Ardour's process and its log, then waits until Ardour quits (or Ctrl-C) and
# stops the display.
set -euo pipefail

DIR=${1:?usage: $0 DIR [DISPLAY_NUMBER]}
NUM=${2:-77}
W=$(cd "$DIR" && pwd)
[ -f "$W/session/session.ardour" ] || { echo "no ardour-host session in $W (run.sh --keep $W ...)" >&2; exit 2; }
[ ! -e "/tmp/.X$NUM-lock" ] || { echo "display :$NUM is taken; give another number" >&2; exit 2; }

# What a person needs to drive and see the window, installed only when missing.
need=()
for t in Xvfb:xvfb openbox:openbox xdotool:xdotool xwininfo:x11-utils import:imagemagick ardour:ardour; do
  command -v "${t%%:*}" >/dev/null 2>&1 || need+=("${t#*:}")
done
if [ ${#need[@]} -gt 0 ]; then
  [ "$(id -u)" = 0 ] || { echo "missing: ${need[*]} (run as root to install them)" >&2; exit 1; }
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# ardour-host's private folders: its plug-in cache and VST3 path are there, and what the plug-in
# writes into the user's folders (factory files, presets) stays there too.
export HOME=$W/home XDG_CONFIG_HOME=$W/config XDG_CACHE_HOME=$W/cache XDG_DATA_HOME=$W/data
export VST3_PATH=$W/vst3 DISPLAY=:$NUM
unset XAUTHORITY DBUS_SESSION_BUS_ADDRESS
mkdir -p "$W/logs"
LOG=$W/logs/ardour-gui.log

# Without these Ardour's GUI starts with its first-run wizard, a locked-memory warning and the
# audio set-up dialog, which does not even offer the "None (Dummy)" backend: start on that one.
C=$XDG_CONFIG_HOME/ardour7
mkdir -p "$C"
touch "$C/.a7"
[ -f "$C/instant.xml" ] || echo '<instant><no-memory-warning/></instant>' >"$C/instant.xml"
[ -f "$C/config" ] || cat >"$C/config" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="Silence"
               output-device="Silence" sample-rate="48000" buffer-size="1024" n-periods="0"
               input-latency="0" output-latency="0" active="1" use-buffered-io="0"
               midi-option="No MIDI I/O"/>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
XML

PIDS=()
cleanup() { for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
trap 'exit 130' INT TERM

Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >"$W/logs/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
xwininfo -root >/dev/null 2>&1 || { echo "Xvfb did not start (see $W/logs/xvfb.log)" >&2; exit 1; }
# A window manager, so that windows get title bars and close buttons as on a desktop.
openbox >"$W/logs/openbox.log" 2>&1 &
PIDS+=($!)

ardour --no-splash --no-announcements "$W/session" >"$LOG" 2>&1 &
APID=$!
PIDS=("$APID" "${PIDS[@]}")
echo "DISPLAY=$DISPLAY"
echo "Ardour: pid $APID, stdout and stderr in $LOG"
RC=0
wait "$APID" || RC=$?
echo "Ardour exited with status $RC"
