-- Run by Ardour's headless Lua session tool (luasession, the program behind ardour7-lua):
--
--   luasession TrackRender.lua SESSION_FOLDER RATE FRAMES PLUGIN_NAME
--
-- Makes a session at RATE on the "None (Dummy)" backend with three audio tracks: "mono" (one
-- input, strict I/O: a new track as Ardour's "Add Track" dialog makes it by default), "mono-wide"
-- (one input, strict I/O off, so the plug-in's two outputs both go on) and "stereo" (two inputs,
-- strict I/O). Each plays pink noise from Ardour's own generator into the VST3 called
-- PLUGIN_NAME; FRAMES samples of each track are rendered after the plug-in with Ardour's "bounce
-- with processing" (the track's own channels, no panner, no master bus). For each track it prints
--
--   QUARVO: track NAME strict-io BOOL plugin-in N plugin-out N files PATH[|PATH...]
--
-- Every failure raises a Lua error, which makes luasession exit non-zero.

local function fail (msg) error ("QUARVO: " .. msg, 0) end

local folder, rate, frames, pluginName = arg[1], tonumber (arg[2]), tonumber (arg[3]), arg[4]
if not (folder and rate and frames and pluginName) then
	fail ("usage: TrackRender.lua SESSION_FOLDER RATE FRAMES PLUGIN_NAME")
end

if not AudioEngine:set_backend ("None (Dummy)", "", "") then fail ("no None (Dummy) backend") end
if not create_session (folder, "render", rate) then fail ("cannot create a session in " .. folder) end

-- The scanner wrote Ardour's plug-in cache beforehand; this process only reads it.
local uid
for info in ARDOUR.LuaAPI.list_plugins ():iter () do
	if info.type == ARDOUR.PluginType.VST3 and info.name == pluginName then uid = info.unique_id end
end
if not uid then fail ("Ardour knows no VST3 named " .. pluginName) end

local function render (name, inputs, strictIO)
	local tracks = Session:new_audio_track (inputs, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order,
	                                        ARDOUR.TrackMode.Normal, false)
	if tracks:size () ~= 1 then fail ("cannot add the " .. name .. " track") end
	local track = tracks:front ()
	track:set_strict_io (strictIO)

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
	local insert = plugin:to_insert ()

	local region = track:bounce_range (0, frames, ARDOUR.InterThreadInfo (), track:main_outs (), false, name)
	if region:isnil () then fail ("bouncing the " .. name .. " track failed") end
	local files = {}
	for c = 0, region:to_audioregion ():n_channels () - 1 do
		files[#files + 1] = region:source (c):to_filesource ():path ()
	end
	print (string.format ("QUARVO: track %s strict-io %s plugin-in %d plugin-out %d files %s", name,
		tostring (track:strict_io ()), insert:input_streams ():n_audio (), insert:output_streams ():n_audio (),
		table.concat (files, "|")))
end

render ("mono", 1, true)
render ("mono-wide", 1, false)
render ("stereo", 2, true)

-- Every reference to session objects goes before the session does (luasession would free them
-- after it otherwise).
collectgarbage ()
collectgarbage ()
close_session ()
