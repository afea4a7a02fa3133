-- Run by Ardour's headless Lua session tool (luasession, the program behind ardour7-lua):
--
--   luasession TrackRender.lua SESSION_FOLDER RATE FRAMES PLUGIN_NAME
--              [presets OTHER_PRESET | control-change CONTROLLER VALUE]
--
-- Makes a session at RATE on the "None (Dummy)" backend. Without a mode it has three audio
-- tracks: "mono" (one input, strict I/O: a new track as Ardour's "Add Track" dialog makes it by
-- default), "mono-wide" (one input, strict I/O off, so the plug-in's two outputs both go on) and
-- "stereo" (two inputs, strict I/O). Each plays pink noise from Ardour's own generator into the
-- VST3 called PLUGIN_NAME; FRAMES samples of each track are rendered after the plug-in with
-- Ardour's "bounce with processing" (the track's own channels, no panner, no master bus).
--
-- With "presets" one stereo track goes through Ardour's own preset controls, as the "+" and the
-- preset list in a plug-in window's bar do: rendered as the plug-in starts ("saved"), its state
-- saved as a host preset, the host preset OTHER_PRESET (a file the caller put in place) loaded
-- and rendered ("other"), the saved preset loaded back and rendered ("reloaded").
--
-- With "control-change" one stereo track also carries MIDI (a MIDI port on its input, as the
-- track's routing grid adds one), which reaches the plug-in's MIDI input: rendered as the plug-in
-- starts ("before"), then with the control change CONTROLLER = VALUE on channel 1 played into
-- that input ("after").
--
-- Each rendering prints
--
--   QUARVO: track NAME strict-io BOOL plugin-in N plugin-out N files PATH[|PATH...]
--
-- and each preset load "QUARVO: preset LABEL loaded in MS ms". Every failure raises a Lua
-- error, which makes luasession exit non-zero.

local function fail (msg) error ("QUARVO: " .. msg, 0) end

local folder, rate, frames, pluginName, mode = arg[1], tonumber (arg[2]), tonumber (arg[3]), arg[4], arg[5]
local otherPreset, controller, controlValue = arg[6], tonumber (arg[6]), tonumber (arg[7])
if not (folder and rate and frames and pluginName)
   or (mode and not ((mode == "presets" and otherPreset) or (mode == "control-change" and controller and controlValue))) then
	fail ("usage: TrackRender.lua SESSION_FOLDER RATE FRAMES PLUGIN_NAME [presets OTHER_PRESET | control-change CONTROLLER VALUE]")
end

if not AudioEngine:set_backend ("None (Dummy)", "", "") then fail ("no None (Dummy) backend") end
if not create_session (folder, "render", rate) then fail ("cannot create a session in " .. folder) end

-- The scanner wrote Ardour's plug-in cache beforehand; this process only reads it.
local uid
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	if info.type == ARDOUR.PluginType.VST3 and info.name == pluginName then uid = info.unique_id end
end
if not uid then fail ("Ardour knows no VST3 named " .. pluginName) end

-- A track playing pink noise into the plug-in; the track and the plug-in's insert. With
-- midiInput the track's input has a MIDI port too, which makes the stream through the track (and
-- into the plug-in) carry MIDI.
local function addTrack (name, inputs, strictIO, midiInput)
	local tracks = Session:new_audio_track (inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
	                                        ARDOUR.TrackMode.Normal, false)
	if tracks:size () ~= 1 then fail ("cannot add the " .. name .. " track") end
	local track = tracks:front ()
	track:set_strict_io (strictIO)
	if midiInput and track:input ():add_port ("", nil, ARDOUR.DataType ("midi")) ~= 0 then
		fail ("cannot add a MIDI input to the " .. name .. " track")
	end

	-- Pink noise in place of a recorded guitar (a steady level through delays and reverbs, where
	-- a tone would come and go with their combing); the track's playlist stays empty.
	local source = ARDOUR.LuaAPI.new_luaproc (Session, "ACE Noise")
	if source:isnil () then fail ("no noise generator") end
	ARDOUR.LuaAPI.set_processor_param (source, 0, -24) -- dBFS
	ARDOUR.LuaAPI.set_processor_param (source, 1, ARDOUR.DSP.NoiseType.PinkNoise)
	if track:add_processor_by_index (source, 0, nil, true) ~= 0 then fail ("cannot insert the noise generator") end

	local plugin = ARDOUR.LuaAPI.new_plugin (Session, uid, ARDOUR.PluginType.VST3, "")
	if plugin:isnil () then fail ("cannot instantiate " .. pluginName) end
	if track:add_processor_by_index (plugin, 1, nil, true) ~= 0 then
		fail ("Ardour refused " .. pluginName .. " on the " .. name .. " track")
	end
	if not plugin:active () then fail (pluginName .. " is not active on the " .. name .. " track") end
	return track, plugin:to_insert ()
end

-- Renders FRAMES samples of the track after the plug-in, as NAME.
local function render (track, insert, name)
	local region = track:bounce_range (0, frames, ARDOUR.InterThreadInfo (), track:main_outs (), false, name)
	if region:isnil () then fail ("bouncing " .. name .. " failed") end
	local files = {}
	for c = 0, region:to_audioregion ():n_channels () - 1 do
		files[#files + 1] = region:source (c):to_filesource ():path ()
	end
	print (string.format ("QUARVO: track %s strict-io %s plugin-in %d plugin-out %d files %s", name,
		tostring (track:strict_io ()), insert:input_streams ():n_audio (), insert:output_streams ():n_audio (),
		table.concat (files, "|")))
end

-- Loads a host preset as the plug-in window's preset list does; a hang here is what the
-- caller's time limit catches.
local function loadPreset (plugin, preset)
	local start = ARDOUR.LuaAPI.monotonic_time ()
	if not plugin:load_preset (preset) then fail ("Ardour could not load the preset " .. preset.label) end
	print (string.format ("QUARVO: preset %s loaded in %.0f ms", preset.label, (ARDOUR.LuaAPI.monotonic_time () - start) / 1000))
end

-- Plays one MIDI message into the plug-in's MIDI input with the next block it processes, as an
-- event in the track's MIDI stream reaches it.
local function sendMidi (insert, bytes)
	local parser = ARDOUR.RawMidiParser ()
	for _, byte in ipairs (bytes) do
		if parser:process_byte (byte) then
			if not insert:write_immediate_event (Evoral.EventType.MIDI_EVENT, parser:buffer_size (), parser:midi_buffer ()) then
				fail ("Ardour took no MIDI event for " .. pluginName)
			end
			return
		end
	end
	fail ("not a MIDI message: " .. table.concat (bytes, " "))
end

if mode == "presets" then
	local track, insert = addTrack ("presets", 2, true)
	local plugin = insert:plugin (0)
	render (track, insert, "saved")
	local saved = plugin:save_preset ("Saved")
	if not saved.valid then fail ("Ardour could not save a preset of " .. pluginName) end
	local other = plugin:preset_by_label (otherPreset)
	if not other or not other.valid then fail ("Ardour found no preset " .. otherPreset .. " of " .. pluginName) end
	loadPreset (plugin, other)
	render (track, insert, "other")
	loadPreset (plugin, saved)
	render (track, insert, "reloaded")
elseif mode == "control-change" then
	local track, insert = addTrack ("midi", 2, true, true)
	if insert:input_streams ():n_midi () ~= 1 then fail (pluginName .. " gets no MIDI on the track") end
	render (track, insert, "before")
	sendMidi (insert, { 0xB0, controller, controlValue })
	render (track, insert, "after")
else
	for _, t in ipairs ({ { "mono", 1, true }, { "mono-wide", 1, false }, { "stereo", 2, true } }) do
		local track, insert = addTrack (t[1], t[2], t[3])
		render (track, insert, t[1])
	end
end

-- Every reference to session objects goes before the session does (luasession would free them
-- after it otherwise).
collectgarbage ()
collectgarbage ()
close_session ()
