#!/usr/bin/env bash
# Ardour 7 (Debian's "ardour" package), headless: a session on the dummy backend with a MIDI
# track holding the built plug-in; parameters 0, 1 and 14 are set to 0.3, 0.8 and 0.9, the
# session is saved and closed, then loaded again and the three values read back. Prints
# what each run saw and fails when the reopened session lost a value.
#   scripts/ardour-reopen.sh [path/to/Glockwave.vst3]
set -euo pipefail
cd "$(dirname "$0")/.."

bundle="$(realpath "${1:-build/Glockwave_artefacts/Release/VST3/Glockwave.vst3}")"
[ -d "$bundle" ] || { echo "no VST3 bundle at $bundle (build first)" >&2; exit 2; }
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found: apt-get install ardour" >&2; exit 2; }

work="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config"
mkdir -p "$XDG_CONFIG_HOME/ardour7" "$work/vst3"
ln -s "$bundle" "$work/vst3/Glockwave.vst3"

cat > "$XDG_CONFIG_HOME/ardour7/config" <<CONFIG
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-vst3" value="$work/vst3"/>
  </Config>
</Ardour>
CONFIG

# Ardour reads the scanner's cache; it does not scan by itself in a headless run.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$work/vst3/Glockwave.vst3" >/dev/null 2>&1

# Both runs start the dummy backend and print the three values as they see them.
cat > "$work/common.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)

function show (when, proc)
  local seen = {}
  for _, i in ipairs ({ 0, 1, 14 }) do
    seen[#seen + 1] = string.format ("%d=%.3f", i, ARDOUR.LuaAPI.get_processor_param (proc, i))
  end
  print (when .. ": " .. table.concat (seen, " "))
end
LUA

cat > "$work/create.lua" <<LUA
dofile ("$work/common.lua")
local s = create_session ("$work/session", "reopen", 48000)
assert (s, "no session")

function setUp ()
  local info = ARDOUR.LuaAPI.new_plugin_info ("Glockwave", ARDOUR.PluginType.VST3)
  assert (not info:isnil (), "Glockwave not found by Ardour")
  local tracks = Session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
      ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true, info, nil, nil, 1, "Glockwave",
      ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  local proc = tracks:front ():nth_plugin (0)
  assert (not proc:isnil (), "no plug-in on the track")
  ARDOUR.LuaAPI.wait_for_process_callback (10, 1)
  for _, pv in ipairs ({ { 0, 0.3 }, { 1, 0.8 }, { 14, 0.9 } }) do
    ARDOUR.LuaAPI.set_processor_param (proc, pv[1], pv[2])
  end
  ARDOUR.LuaAPI.wait_for_process_callback (10, 1)
  show ("created", proc)
end
setUp ()
collectgarbage ()
Session:save_state ("", false, false, false, false, false)
close_session ()
LUA

cat > "$work/reopen.lua" <<LUA
dofile ("$work/common.lua")
local s = load_session ("$work/session", "reopen")
assert (s, "session did not load")

function readBack ()
  ARDOUR.LuaAPI.wait_for_process_callback (10, 1)
  local proc = nil
  for track in Session:get_tracks ():iter () do
    proc = track:nth_plugin (0)
  end
  assert (proc and not proc:isnil (), "no plug-in in the session")
  show ("reopened", proc)
end
readBack ()
collectgarbage ()
close_session ()
LUA

ardour7-lua "$work/create.lua" > "$work/create.log" 2>&1 || true
created="$(grep "^created:" "$work/create.log" || true)"
ardour7-lua "$work/reopen.lua" > "$work/reopen.log" 2>&1 || true
reopened="$(grep "^reopened:" "$work/reopen.log" || true)"
echo "${created:-created: (no output)}"
echo "${reopened:-reopened: (no output)}"

[ "$reopened" = "reopened: 0=0.300 1=0.800 14=0.900" ]
