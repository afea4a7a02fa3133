// The built VST3 in a real third-party host: Debian's Ardour 7, headless. Ardour's own scanner
// reads the bundle, then its Lua session tool (TrackRender.lua) makes a session on the "None
// (Dummy)" backend, plays noise through the plug-in and renders the track after the plug-in: on
// mono and stereo tracks, around Ardour's own preset save and load, and around a MIDI control
// change on the track. Ardour only ever sees a private folder: its configuration, plug-in cache
// and data live in the test's temporary home.
#include "core/MidiInputHandler.h"
#include "support/BuiltVst3.h"
#include "support/MidiBlocks.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
constexpr const char* kPluginName = "Quarvo Amp";
constexpr int kRate = 48000;
constexpr int kFrames = 2 * kRate;

// Debian starts Ardour's programs through small scripts that set a few variables and then exec
// the program; the same variables are passed here, with the data folder replaced.
struct Ardour
{
    juce::File luaSession, scanner, dataFolder;
    juce::StringPairArray environment;
};

bool findArdour (Ardour& ardour, juce::String& error)
{
    const juce::File wrapper ("/usr/bin/ardour7-lua");
    if (! wrapper.existsAsFile())
    {
        error = "Ardour is not installed (scripts/setup.sh installs it)";
        return false;
    }
    juce::StringArray lines;
    wrapper.readLines (lines);
    for (auto line : lines)
    {
        line = line.trim();
        if (line.startsWith ("export "))
        {
            const auto assignment = line.fromFirstOccurrenceOf ("export ", false, false);
            // "A=/x${A:+:$A}" keeps /x: the inherited part is of no use to a private run.
            ardour.environment.set (assignment.upToFirstOccurrenceOf ("=", false, false),
                                    assignment.fromFirstOccurrenceOf ("=", false, false).upToFirstOccurrenceOf ("$", false, false));
        }
        else if (line.startsWith ("exec "))
        {
            ardour.luaSession = juce::File (line.fromFirstOccurrenceOf ("exec ", false, false).upToFirstOccurrenceOf (" ", false, false));
        }
    }
    ardour.scanner = ardour.luaSession.getSiblingFile ("ardour-vst3-scanner");
    ardour.dataFolder = juce::File (ardour.environment["ARDOUR_DATA_PATH"]);
    if (! ardour.luaSession.existsAsFile() || ! ardour.scanner.existsAsFile() || ! ardour.dataFolder.isDirectory())
    {
        error = "cannot find Ardour's luasession, VST3 scanner or data folder from " + wrapper.getFullPathName();
        return false;
    }
    return true;
}

// Runs a program with extra environment variables and a time limit; its output and exit code.
struct Run
{
    juce::String output;
    juce::uint32 exitCode = 1;
};

Run runWithTimeLimit (const juce::StringPairArray& environment, const juce::StringArray& command, int seconds)
{
    // Line-buffered output: what a killed program printed last says where it hung.
    juce::StringArray args { "timeout", "-k", "10", juce::String (seconds), "stdbuf", "-oL", "env" };
    for (const auto& key : environment.getAllKeys())
        args.add (key + "=" + environment[key]);
    args.addArray (command);
    juce::ChildProcess process;
    Run run;
    if (! process.start (args))
    {
        run.output = "cannot start " + args.joinIntoString (" ");
        return run;
    }
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    run.exitCode = process.getExitCode();
    return run;
}

struct RenderedTrack
{
    int pluginInputs = 0;
    std::vector<std::vector<float>> channels;
};

// What one run of TrackRender.lua left: each rendering by name, and every line it printed.
struct SessionRun
{
    std::map<juce::String, RenderedTrack> tracks;
    juce::StringArray lines;
};

std::vector<float> readMonoFile (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->numChannels != 1)
        return {};
    juce::AudioBuffer<float> buffer (1, static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, false);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
}

// Makes the private Ardour folder, scans the bundle and runs TrackRender.lua with the given
// arguments after the common ones, within a time limit.
SessionRun renderInArdour (juce::String& error, const juce::StringArray& modeArguments = {}, int seconds = 300)
{
    Ardour ardour;
    if (! findArdour (ardour, error))
        return {};

    const auto work = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("ardour-run");
    work.deleteRecursively();
    for (const char* sub : { "config", "cache", "data", "vst3", "lv2", "ardour-data/patchfiles" })
        work.getChildFile (sub).createDirectory();
    auto environment = ardour.environment;
    environment.set ("XDG_CONFIG_HOME", work.getChildFile ("config").getFullPathName());
    environment.set ("XDG_CACHE_HOME", work.getChildFile ("cache").getFullPathName());
    environment.set ("XDG_DATA_HOME", work.getChildFile ("data").getFullPathName());
    // Ardour indexes every installed LV2 and LADSPA plug-in when its engine starts: none here.
    environment.set ("LV2_PATH", work.getChildFile ("lv2").getFullPathName());
    environment.set ("LADSPA_PATH", work.getChildFile ("lv2").getFullPathName());
    // Ardour's data without its hundreds of MIDI patch-name files, which a background thread parses
    // in every Ardour process: a short-lived one can crash quitting while that thread still runs.
    for (const auto& entry : ardour.dataFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (entry.getFileName() != "patchfiles")
            entry.createSymbolicLink (work.getChildFile ("ardour-data").getChildFile (entry.getFileName()), true);
    environment.set ("ARDOUR_DATA_PATH", work.getChildFile ("ardour-data").getFullPathName());
    // Searched besides the standard VST3 folders.
    const juce::File bundle (QUARVO_VST3_PATH);
    const auto link = work.getChildFile ("vst3").getChildFile (bundle.getFileName());
    bundle.createSymbolicLink (link, true);
    environment.set ("VST3_PATH", work.getChildFile ("vst3").getFullPathName());

    // The headless programs only read Ardour's plug-in cache; its scanner writes it, as the GUI's
    // plug-in scan does. It exits 0 even for a bundle it cannot load: the cache file tells.
    const auto scan = runWithTimeLimit (environment, { ardour.scanner.getFullPathName(), "-f", "-v", link.getFullPathName() }, 120);
    if (work.getChildFile ("cache").findChildFiles (juce::File::findFiles, true, "*.v3i").isEmpty())
    {
        error = "Ardour's scanner made nothing of the bundle:\n" + scan.output;
        return {};
    }

    const auto session = work.getChildFile ("session");
    juce::StringArray command { ardour.luaSession.getFullPathName(), QUARVO_ARDOUR_SCRIPT, session.getFullPathName(),
                                juce::String (kRate), juce::String (kFrames), kPluginName };
    command.addArray (modeArguments);
    const auto run = runWithTimeLimit (environment, command, seconds);
    SessionRun result;
    result.lines = juce::StringArray::fromLines (run.output);
    const auto& lines = result.lines;
    auto& tracks = result.tracks;
    for (const auto& line : lines)
    {
        // QUARVO: track NAME strict-io BOOL plugin-in N plugin-out N files PATH|PATH
        const auto words = juce::StringArray::fromTokens (line, " ", "");
        if (! line.startsWith ("QUARVO: track ") || words.size() < 11)
            continue;
        RenderedTrack& track = tracks[words[2]];
        track.pluginInputs = words[6].getIntValue();
        for (const auto& path : juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (" files ", false, false), "|", ""))
            track.channels.push_back (readMonoFile (juce::File (path)));
    }
    if (run.exitCode == 124)
        error = "Ardour did not finish within " + juce::String (seconds) + " s (it hung), last lines:\n";
    else if (run.exitCode != 0 || tracks.empty())
        error = "Ardour's session run failed (exit " + juce::String (run.exitCode) + "), last lines:\n";
    if (error.isNotEmpty())
        error += lines.joinIntoString ("\n", juce::jmax (0, lines.size() - 30));
    return result;
}

// The left channel of the stereo rendering of that name, the whole length (a fatal failure when
// the run left no such rendering).
void leftChannelOf (const SessionRun& run, const char* name, std::vector<float>& left)
{
    ASSERT_EQ (run.tracks.count (name), 1u) << name;
    const auto& channels = run.tracks.at (name).channels;
    ASSERT_EQ (channels.size(), 2u) << name;
    ASSERT_EQ (channels[0].size(), static_cast<std::size_t> (kFrames)) << name;
    left = channels[0];
}

// RMS in dB over the second half of the render (the chain has settled by then); -inf
// for digital silence, NaN when a sample is not finite.
double levelDb (const std::vector<float>& samples)
{
    double sum = 0.0;
    const auto from = samples.size() / 2;
    for (auto i = from; i < samples.size(); ++i)
    {
        if (! std::isfinite (samples[i]))
            return std::nan ("");
        sum += static_cast<double> (samples[i]) * samples[i];
    }
    return 10.0 * std::log10 (sum / static_cast<double> (samples.size() - from));
}
}

// Ardour 7.3 asks a stereo-input VST3 on a mono track for a mono input but still passes it two
// channels, left the track's signal and right silence; the plug-in refuses the mono input and
// plays the left side as a mono guitar to both outputs.
TEST (Ardour, TheProcessedGuitarIsHeardOnMonoAndStereoTracks)
{
    juce::String error;
    const auto tracks = renderInArdour (error).tracks;
    ASSERT_TRUE (error.isEmpty()) << error;

    struct Expected
    {
        const char* track;
        int pluginInputs, renderedChannels;
    };
    // Strict I/O keeps a mono track mono after the plug-in; without it the track takes both of the
    // plug-in's outputs.
    const Expected cases[] = { { "mono", 1, 1 }, { "mono-wide", 1, 2 }, { "stereo", 2, 2 } };

    ASSERT_EQ (tracks.count ("stereo"), 1u);
    const auto& stereo = tracks.at ("stereo");
    ASSERT_EQ (stereo.channels.size(), 2u);
    const double reference = levelDb (stereo.channels[0]);
    ASSERT_GT (reference, -40.0) << "the stereo track is silent";

    for (const auto& expected : cases)
    {
        SCOPED_TRACE (expected.track);
        ASSERT_EQ (tracks.count (expected.track), 1u);
        const auto& track = tracks.at (expected.track);
        EXPECT_EQ (track.pluginInputs, expected.pluginInputs);
        ASSERT_EQ (static_cast<int> (track.channels.size()), expected.renderedChannels);
        for (std::size_t c = 0; c < track.channels.size(); ++c)
        {
            ASSERT_EQ (track.channels[c].size(), static_cast<std::size_t> (kFrames)) << "channel " << c;
            // The processed signal on every channel, about as loud as on the stereo track.
            const double level = levelDb (track.channels[c]);
            EXPECT_NEAR (level, reference, 1.5) << "channel " << c << " (digital silence is -inf)";
        }
    }
}

namespace
{
// A host preset of the plug-in holding factory preset `presetId`, in the VST3 preset format that
// Ardour's preset controls write: made in this process through the framework's own VST3 hosting,
// the preset recalled by a MIDI program change.
juce::MemoryBlock hostPresetOfFactoryPreset (int presetId, juce::String& error)
{
    constexpr int program = 5;
    MidiMapForATest midiMap;
    if (! midiMap.mapProgramToPreset (program, presetId))
    {
        error = "the MIDI map could not be saved";
        return {};
    }

    juce::ScopedJuceInitialiser_GUI framework;
    juce::VST3PluginFormat format;
    auto plugin = createBuiltVst3 (format, kRate, 256, error);
    if (plugin == nullptr)
        return {};
    prepareLikeAHost (*plugin, kRate, 256);

    struct PresetReader : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    };
    const auto presetNow = [&plugin]
    {
        PresetReader reader;
        plugin->getExtensions (reader);
        return reader.preset;
    };
    const auto before = presetNow();
    playMidi (*plugin, { juce::MidiMessage::programChange (1, program) });
    // The recall is built on the plug-in's own message thread.
    for (int waited = 0; waited < 10000 && presetNow() == before; waited += 20)
        juce::Thread::sleep (20);
    const auto after = presetNow();
    if (after.isEmpty() || after == before)
        error = "the plug-in did not recall factory preset " + juce::String (presetId) + " on a program change";
    plugin->releaseResources();
    return after;
}

// How bright a rendering is: the level of its first difference against its own level, in dB
// (higher for more treble).
double brightnessDb (const std::vector<float>& samples)
{
    std::vector<float> difference (samples.size());
    for (std::size_t i = 1; i < samples.size(); ++i)
        difference[i] = samples[i] - samples[i - 1];
    return levelDb (difference) - levelDb (samples);
}
}

// Ardour's own preset controls (the "+" in a plug-in window's bar, then its preset list) save the
// plug-in's state as a host preset and load it back. Ardour 7.3 loads a preset holding a lock that
// its answer to "parameter values changed" takes again on the same thread: the plug-in must not
// ask for that answer from inside the load, or Ardour waits on itself for good. After each load
// the preset's sound is what plays.
TEST (Ardour, HostPresetsLoadWithoutHangingAndPlayTheirState)
{
    // A dark, dirty bass amplifier against the bright clean guitar of the initial factory preset.
    juce::String error;
    const auto other = hostPresetOfFactoryPreset (25, error);
    ASSERT_TRUE (error.isEmpty()) << error;
    // Where Ardour keeps a user's VST3 presets: ~/.vst3/presets/<maker>/<plug-in>/.
    const auto presets = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                             .getChildFile (".vst3/presets/Zorvek").getChildFile (kPluginName);
    ASSERT_TRUE (presets.createDirectory());
    ASSERT_TRUE (presets.getChildFile ("Other.vstpreset").replaceWithData (other.getData(), other.getSize()));

    // A few seconds when the loads return; a hang meets the time limit.
    const auto run = renderInArdour (error, { "presets", "Other" }, 120);
    ASSERT_TRUE (error.isEmpty()) << error;
    EXPECT_TRUE (presets.getChildFile ("Saved.vstpreset").existsAsFile()) << "Ardour saved its preset elsewhere";
    int loads = 0;
    for (const auto& line : run.lines)
        loads += line.startsWith ("QUARVO: preset ") ? 1 : 0;
    EXPECT_EQ (loads, 2) << run.lines.joinIntoString ("\n");

    struct Sound
    {
        double level, brightness;
    };
    std::map<juce::String, Sound> sounds;
    for (const char* name : { "saved", "other", "reloaded" })
    {
        std::vector<float> left;
        ASSERT_NO_FATAL_FAILURE (leftChannelOf (run, name, left));
        sounds[name] = { levelDb (left), brightnessDb (left) };
        ASSERT_GT (sounds[name].level, -60.0) << name << " is silent";
    }
    // The other preset sounds clearly different; loading the saved one brings its sound back.
    const auto& saved = sounds["saved"];
    const auto& changed = sounds["other"];
    const auto& reloaded = sounds["reloaded"];
    EXPECT_GT (std::abs (changed.brightness - saved.brightness), 6.0)
        << "saved " << saved.brightness << " dB, other " << changed.brightness << " dB";
    EXPECT_NEAR (reloaded.level, saved.level, 1.0);
    EXPECT_NEAR (reloaded.brightness, saved.brightness, 1.0);
}

// VST3 has no MIDI control-change event: Ardour 7.3 asks the plug-in which parameter a controller
// drives (IMidiMapping) and hands it that parameter's change, which the framework's wrapper turns
// back into a control change for the processor. So the MIDI map's controllers act on a track whose
// MIDI reaches the plug-in: here the output-volume controller sets the gain it sets anywhere else.
TEST (Ardour, AControlChangeInTheTracksMidiActsThroughTheMidiMap)
{
    constexpr int controller = 7, value = 32;
    MidiMapForATest midiMap;
    ASSERT_TRUE (midiMap.mapControllerToAction (controller, MIDIConfig::outputVolume));

    juce::String error;
    const auto run = renderInArdour (error, { "control-change", juce::String (controller), juce::String (value) }, 120);
    ASSERT_TRUE (error.isEmpty()) << error;
    std::map<juce::String, double> levels;
    for (const char* name : { "before", "after" })
    {
        std::vector<float> left;
        ASSERT_NO_FATAL_FAILURE (leftChannelOf (run, name, left));
        levels[name] = levelDb (left);
    }
    ASSERT_GT (levels["before"], -60.0) << "the track is silent before the control change";
    // The initial factory preset plays at an output gain of 0 dB; the controller's value sets it
    // to about -12.9 dB.
    EXPECT_NEAR (levels["after"] - levels["before"], MidiInputHandler::ccValueToOutputGain (value / 127.0f), 1.0)
        << "before " << levels["before"] << " dB, after " << levels["after"] << " dB";
}
