/*
 * Builds the layout of every model face (amplifiers, cabinets and pedals) from the fixed design
 * tables below and from the live processors. buildModelLayouts walks each identifier range, finds
 * the matching design row and hands it to ampLayout, cabinetLayout or pedalLayout. The amp and
 * pedal builders create a processor only to read its parameter count, names and channels, then
 * place knobs, switches and lamps at fixed pixel positions. Shared helpers (modelBase,
 * switchControl, placeRow) fill in image paths and control bounds, and a missing design row makes
 * the build throw.
 */
#include "ArtLayout.h"

#include "ArtFaces.h"

#include "core/ModuleFactories.h"
#include "dsp/CabProcessor.h"
#include "dsp/MultiChannelProcessor.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

namespace art
{
namespace
{
// The design of each amplifier: its name (character and era, no maker), menu category, family
// and, for multi-channel models, the channel names. Every identifier createAmpModel builds a
// model of its own for, plus the default amplifier, must have a row (the generator stops
// otherwise).
struct AmpDesign
{
    int id;
    const char* name;
    const char* subType;
    Family family;
    std::vector<const char*> channelNames;
    std::vector<int> switchParams;   // parameters that are two-way switches, not knobs
};

// A function-local static, so the table is built once on first use and every caller gets the same
// vector by reference.
const std::vector<AmpDesign>& ampDesigns()
{
    static const std::vector<AmpDesign> designs = {
        { 901, "Brit 800 Lead '81",       "Crunch",  Family::brit800,    {}, {} },
        { 902, "Chime Thirty '63",        "Clean",   Family::chime,      {}, {} },
        { 903, "Tweed Club '57",          "Crunch",  Family::tweed,      {}, {} },
        { 904, "Brit Forty-Five '65",     "Crunch",  Family::plexi,      {}, {} },
        { 905, "Tweed Four-Ten '59",      "Clean",   Family::tweed,      {}, {} },
        { 906, "Boutique Class-A '93",    "Clean",   Family::boutique,   {}, {} },
        { 907, "Hot-Rod Lead 100 '87",    "Hi-Gain", Family::usHighGain, {}, {} },
        { 908, "Blackface Reverb '65",    "Clean",   Family::blackface,  {}, {} },
        { 910, "Citrus Thirty '72",       "Crunch",  Family::citrus,     {}, {} },
        { 911, "Brit Custom 100 '71",     "Clean",   Family::custom,     {}, {} },
        { 912, "Plexi Super Lead '69",    "Crunch",  Family::plexi,      {}, {} },
        { 913, "Inferno 51 '92",          "Hi-Gain", Family::usHighGain, {}, {} },
        { 914, "Virtuoso Dual 100 '99",   "Hi-Gain", Family::usHighGain, { "CLEAN", "LEAD" }, { 0 } },
        { 916, "Brit Hot-Mod 100 '09",    "Hi-Gain", Family::brit800,    {}, {} },
        { 917, "Silver Dual '68",         "Clean",   Family::silverface, {}, {} },
        { 918, "Brit 900 Dual '90",       "Hi-Gain", Family::brit800,    {}, {} },
        { 919, "Cali Dual Lead 100 '95",  "Hi-Gain", Family::usHighGain, { "RHYTHM", "LEAD" }, {} },
        { 920, "Teuton Brute 120 '97",    "Hi-Gain", Family::deHighGain, {}, {} },
        { 922, "Teuton Triple 100 '99",   "Hi-Gain", Family::deHighGain, { "CLEAN", "CRUNCH", "LEAD" }, {} },
        { 923, "Solid-State Jazz 120 '75","Clean",   Family::solidState, {}, { 0 } },
        { 924, "Boutique Deity 100 '05",  "Crunch",  Family::boutique,   {}, {} },
        { 925, "Teuton Quad 100 '94",     "Hi-Gain", Family::deHighGain, {}, {} },
        { 926, "Heavy Bass 300 '72",      "Bass",    Family::bassHead,   {}, {} },
        { 931, "Cali Rectified 150 '92",  "Hi-Gain", Family::usHighGain, {}, {} },
        { 932, "Flip-Top Bass '64",       "Bass",    Family::flipTop,    {}, {} },
        { 935, "Brit Bass Sixty '67",     "Bass",    Family::bassHead,   {}, {} },
    };
    return designs;
}

// grille is a look index: cabinetLayout stores it on the layout and passes it to
// darkCabinetCaptions to pick the caption colour.
struct CabinetDesign
{
    int id;
    const char* name;
    int grille;
};

// Cabinets in identifier order; the speaker layout comes from each one's impulse response.
const CabinetDesign cabinetDesigns[] = {
    { 801, "Dark Lux Combo",     3 }, { 802, "Teuton V30",        5 }, { 803, "Chime Top-Boost",   7 },
    { 804, "Brit Traditional",   0 }, { 805, "Workman Ten",      13 }, { 806, "Jazz Twin",         1 },
    { 807, "Cali Rect Stack",   14 }, { 808, "Bass Tens",         6 }, { 809, "Free Open-Back",    9 },
    { 810, "Tweed Bass Twin",    2 }, { 811, "Area Sixty-Five",   0 }, { 812, "Big Fridge Bass",  15 },
    { 813, "Highway Vintage",   10 }, { 814, "Adam Top Tens",     4 }, { 815, "Deity V30",         3 },
    { 816, "Silver Twin Open",   1 }, { 817, "Dizzy V30",        11 }, { 818, "Alloy Bass Tens",  12 },
    { 819, "Adam Bottom Fifteen",4 }, { 820, "Brit Jubilee",      8 }, { 821, "Teuton Triple",     5 },
};

struct PedalDesign
{
    int id;
    const char* name;
};

// Each identifier here must match one in the list that buildModelLayouts walks, or that pedal's
// build throws.
const PedalDesign pedalDesigns[] = {
    { 3,    "Verdant Drive" },
    { 29,   "Studio Boost" },
    { 1002, "Clarity Enhancer" },
};

juce::String nameOf (const IAudioProcessor& p, int index)
{
    // Zero-filled, so the result is an empty string if getParameterName writes nothing into it.
    char buffer[kMaxParameterNameLength] = {};
    p.getParameterName (index, buffer);
    return juce::String (buffer);
}

// Left-to-right order of the controls on a plate, by the kind of knob.
int panelOrder (const juce::String& name)
{
    // Lower-cased first, so "Mid Boost" becomes "mid boost" and ranks 3. Unlisted names rank 7,
    // and because ampLayout sorts stably they keep their parameter order after all the known
    // knobs.
    const auto n = name.toLowerCase();
    if (n.contains ("preamp") || n == "gain" || n == "volume" || n == "drive") return 0;
    if (n.startsWith ("tone")) return 1;
    if (n == "bass") return 2;
    if (n.startsWith ("mid")) return 3;
    if (n == "treble") return 4;
    if (n == "presence") return 5;
    if (n.contains ("master")) return 6;
    return 7;
}

KnobStyle ampKnob (Family family, int size)
{
    // Any family not named in the switch keeps the gold-cap face.
    const char* style = "goldcap";
    switch (family)
    {
        case Family::tweed:      style = "tweed"; break;
        case Family::blackface:
        case Family::silverface: style = "skirted"; break;
        case Family::chime:
        case Family::boutique:   style = "chicken"; break;
        case Family::citrus:     style = "chickenblack"; break;
        case Family::plexi:
        case Family::brit800:
        case Family::custom:     style = "goldcap"; break;
        case Family::usHighGain:
        case Family::deHighGain: style = "chrome"; break;
        case Family::bassHead:
        case Family::flipTop:    style = "pointer"; break;
        case Family::solidState: style = "flat"; break;
    }
    // The image name carries the pixel size, for example a deHighGain knob of 44 gives
    // "Knob/Amp/chrome-44.png".
    return { juce::String ("Knob/Amp/") + style + "-" + juce::String (size) + ".png", size };
}

juce::String lampColourName (Family family)
{
    // The colour becomes part of the channel LED face name, for example "Switch/Amp/led-blue".
    switch (family)
    {
        case Family::deHighGain: return "blue";
        case Family::usHighGain: return "red";
        default:                 return "amber";
    }
}

// A control shown by two faces, "<faces>-on.png" and "<faces>-off.png".
Control switchControl (ControlKind kind, juce::Rectangle<int> bounds, const juce::String& faces, const juce::String& label = {},
                       int param = -1, int channel = -1)
{
    // Only the two face names are set; the single image field used by knobs stays empty.
    Control c;
    c.kind = kind;
    c.bounds = bounds;
    c.label = label;
    c.param = param;
    c.channel = channel;
    c.onImage = faces + "-on.png";
    c.offImage = faces + "-off.png";
    return c;
}

// A control waiting to be placed: placeRow turns it into a knob or a bat toggle.
struct Item
{
    ControlKind kind;
    int param;
    juce::String label;
};

// Places a row of knobs and parameter switches evenly between x0 and x1 with knob tops at y.
void placeRow (ModelLayout& m, const std::vector<Item>& items, int x0, int x1, int y, const KnobStyle& knob)
{
    // An empty row adds nothing, and this return also keeps the division by n below from running
    // with n of zero.
    if (items.empty())
        return;
    const int n = static_cast<int> (items.size());
    // Each control gets an equal slot capped at 96 pixels, and the spare width is split evenly on
    // both sides. Example: x0 44, x1 628, six items: 584 / 6 = 97, capped to 96; start = 44 + (584
    // - 576) / 2 = 48, so the first centre is at 96.
    const int slot = std::min (96, (x1 - x0) / n);
    const int start = x0 + ((x1 - x0) - slot * n) / 2;
    for (int i = 0; i < n; ++i)
    {
        const int cx = start + slot * i + slot / 2;
        const auto& item = items[(size_t) i];
        if (item.kind == ControlKind::knob)
        {
            Control c;
            c.kind = item.kind;
            c.param = item.param;
            c.label = item.label;
            c.bounds = { cx - knob.size / 2, y, knob.size, knob.size };
            c.image = knob.image;
            m.controls.push_back (c);
        }
        else
        {
            // A bat toggle, vertically centred on the knobs
            m.controls.push_back (switchControl (item.kind, { cx - 12, y + (knob.size - 40) / 2, 24, 40 }, "Switch/Amp/toggle",
                                                 item.label, item.param));
        }
    }
}

// The identity, size and image names of a model; its images live in folder/ and folder-Thumb/.
ModelLayout modelBase (int id, int type, const char* name, const juce::String& folder, int width, int height)
{
    // Images follow the folder and identifier, for example id 901 in "Amp" gives "Amp/901.png" and
    // "Amp-Thumb/901.png". The type passed in is 1 for amps, 2 for cabinets and 3 for pedals.
    ModelLayout m;
    m.id = id;
    m.type = type;
    m.name = name;
    m.width = width;
    m.height = height;
    m.background = folder + "/" + juce::String (id) + ".png";
    m.thumbnail = folder + "-Thumb/" + juce::String (id) + ".png";
    return m;
}

ModelLayout ampLayout (const AmpDesign& d)
{
    // The model exists only to read its parameters and channels; unique_ptr frees it when the
    // layout returns.
    std::unique_ptr<IAudioProcessor> model (createAmpModel (d.id));
    auto m = modelBase (d.id, 1, d.name, "Amp", ampWidth, ampHeight);
    m.subType = d.subType;
    m.family = d.family;
    // Only amplifiers get a separate power-on face name.
    m.backgroundOn = "Amp/" + juce::String (d.id) + "-on.png";

    // Knob groups: one for a single knob set; one per channel when channels keep their own knobs
    // (their indices follow each other in channel order).
    const int numParams = model->getNumParameters();
    // The default is a single group covering every parameter, used whenever the per-channel split
    // below doesn't apply.
    std::vector<std::pair<int, int>> groups { { 0, numParams } };
    const int numChannels = model->isMultiChannel() ? model->getNumChannels() : 1;
    // A processor that is not a MultiChannelProcessor keeps the single group.
    if (auto* multi = dynamic_cast<MultiChannelProcessor*> (model.get()))
    {
        int sum = 0;
        std::vector<std::pair<int, int>> split;
        for (int c = 0; c < numChannels; ++c)
        {
            const int count = multi->getChannel (c)->getNumParameters();
            split.push_back ({ sum, sum + count });
            sum += count;
        }
        // The split is used only if the channel counts add up exactly to the model's total and
        // there is more than one channel. Example: three channels of 5 parameters with 15 in all
        // give groups 0 to 5, 5 to 10 and 10 to 15. Otherwise the channels share one knob row.
        if (sum == numParams && numChannels > 1)
            groups = split;
    }

    std::vector<std::vector<Item>> rows;
    for (const auto& g : groups)
    {
        std::vector<Item> row;
        for (int p = g.first; p < g.second; ++p)
        {
            // switchParams holds absolute parameter indices, so entry 0 marks the first parameter
            // of the first group.
            const bool isSwitch = std::find (d.switchParams.begin(), d.switchParams.end(), p) != d.switchParams.end();
            const auto name = nameOf (*model, p);
            row.push_back ({ isSwitch ? ControlKind::paramSwitch : ControlKind::knob, p,
                             isSwitch ? juce::String ("BRIGHT") : knobLabel (name, d.family) });
        }
        // Sorts the row by panelOrder; the stable sort keeps index order among knobs of the same
        // rank.
        std::stable_sort (row.begin(), row.end(), [&] (const Item& a, const Item& b) {
            return panelOrder (nameOf (*model, a.param)) < panelOrder (nameOf (*model, b.param));
        });
        rows.push_back (row);
    }

    // The control plate spans the lower face; channel buttons take its left end, the pilot lamp
    // and the power switch its right end.
    const bool twoRows = rows.size() > 1;
    // Two rows need a taller plate, so the plate top moves up from 192 to 150; the bottom stays at
    // 328.
    const int plateTop = twoRows ? 150 : 192;
    const int plateBottom = 328;
    // 44 pixels: a frame of the doubled filmstrip then fits the PNG encoder's window, which finds
    // each frame's unchanged body in the frame before it (a tenth of the file size).
    const KnobStyle knob = ampKnob (d.family, 44);
    // Knobs start at 44 unless channel buttons take the left end, which moves x0 right.
    int x0 = 44;
    const int x1 = 628;

    if (numChannels > 1)
    {
        const auto lamp = lampColourName (d.family);
        // Buttons sit near the plate's vertical middle: (150 + 328) / 2 - 10 = 229 with two rows,
        // 250 with one.
        const int buttonY = (plateTop + plateBottom) / 2 - 10;
        for (int c = 0; c < numChannels; ++c)
        {
            // Buttons are 58 pixels apart from x 62 (62, 120, 178), and x0 then becomes 62 +
            // channels * 58, for example 178 for two channels.
            const int cx = 62 + c * 58;
            // Channels without a design name are labelled by number, for example "CH 3".
            const auto label = c < (int) d.channelNames.size() ? juce::String (d.channelNames[(size_t) c]) : "CH " + juce::String (c + 1);
            m.controls.push_back (switchControl (ControlKind::channelButton, { cx - 15, buttonY, 30, 30 }, "Switch/Amp/button", label, -1, c));
            // Each channel's LED sits 22 pixels above its button and shares its channel index.
            m.controls.push_back (switchControl (ControlKind::channelLamp, { cx - 7, buttonY - 22, 14, 14 }, "Switch/Amp/led-" + lamp, {}, -1, c));
        }
        x0 = 62 + numChannels * 58;
    }

    if (twoRows)
    {
        // Caption 12, gap 9 (clear of the scale's ticks), knob, gap 3, label 12 per row; 8
        // between rows.
        const int captionGap = 12 + 9;
        // rowHeight = 21 + 44 + 3 + 12 = 80 with the 44-pixel knob.
        const int rowHeight = captionGap + knob.size + 3 + 12;
        // Centres both rows and the gap in the plate: 150 + (178 - 168) / 2 = 155, so the captions
        // are at 155 and 243 and the knob tops at 176 and 264.
        const int top = plateTop + ((plateBottom - plateTop) - (rowHeight * 2 + 8)) / 2;
        for (size_t r = 0; r < rows.size() && r < 2; ++r)
        {
            const int y = top + static_cast<int> (r) * (rowHeight + 8);
            // Named channels get a caption such as "CLEAN CHANNEL"; a row without a name gets an
            // empty caption at the same height.
            const auto caption = r < d.channelNames.size() ? juce::String (d.channelNames[r]) + " CHANNEL" : juce::String();
            m.rowCaptions.push_back ({ caption, y });
            placeRow (m, rows[r], x0, x1, y + captionGap, knob);
        }
    }
    else
    {
        // Centres knob, gap and label in the plate: 192 + (136 - 60) / 2 = 230 for the knob tops.
        const int top = plateTop + ((plateBottom - plateTop) - (knob.size + 4 + 12)) / 2;
        placeRow (m, rows[0], x0, x1, top, knob);
    }

    // The power switch lines up with the knobs: 233 with two rows, 192 + (136 - 16) / 2 = 252 with
    // one. Its x of 716 lies past x1 (628), at the right end of the plate.
    const int knobMid = twoRows ? (plateTop + plateBottom) / 2 - 6 : plateTop + ((plateBottom - plateTop) - 16) / 2;
    m.controls.push_back (switchControl (ControlKind::powerSwitch, { 716, knobMid - 20, 24, 40 }, "Switch/Amp/toggle", "POWER"));
    return m;
}

ModelLayout cabinetLayout (const CabinetDesign& d)
{
    auto m = modelBase (d.id, 2, d.name, "Cab", cabWidth, cabHeight);
    m.grille = d.grille;
    // "WORK MAN 4x10.wav" -> "4x10"
    const auto ir = CabProcessor::getCabinetIRName (d.id).upToLastOccurrenceOf (".", false, false);
    // The speaker text is whatever follows the last space in the file name, lower-cased.
    m.speakers = ir.fromLastOccurrenceOf (" ", false, false).toLowerCase();
    // Caption darkness follows the grille look, the same index stored in m.grille.
    m.darkCaptions = darkCabinetCaptions (d.grille);
    return m;
}

ModelLayout pedalLayout (const PedalDesign& d)
{
    // As with amps, the model is made only to read its parameter names and count.
    std::unique_ptr<IAudioProcessor> model (createStompModel (d.id));
    auto m = modelBase (d.id, 3, d.name, "Booster", pedalWidth, pedalHeight);

    // Bounds are centred on (cx, cy); the face name carries the size, for example
    // "Knob/Pedal/knob-44.png".
    auto knob = [&] (int param, int cx, int cy, int size) {
        Control c;
        c.kind = ControlKind::knob;
        c.param = param;
        c.label = nameOf (*model, param).toUpperCase();
        c.bounds = { cx - size / 2, cy - size / 2, size, size };
        c.image = "Knob/Pedal/knob-" + juce::String (size) + ".png";
        m.controls.push_back (c);
    };
    // A 20 x 34 mini toggle centred on (cx, cy), labelled with the parameter's upper-cased name.
    auto toggle = [&] (int param, int cx, int cy) {
        m.controls.push_back (switchControl (ControlKind::paramSwitch, { cx - 10, cy - 17, 20, 34 }, "Switch/Pedal/mini",
                                             nameOf (*model, param).toUpperCase(), param));
    };

    // The status lamp sits between the knobs and the printed name; with two rows of knobs it
    // moves up between them and the name below them.
    juce::Rectangle<int> lamp { 108, 215, 14, 14 };
    // 124 holds for the one-row layouts; the two-row branch moves it down to 178.
    m.nameTop = 124;
    const int n = model->getNumParameters();
    // The enhancer has its own layout: one central knob with a toggle on each side for parameters
    // 1 and 2.
    if (d.id == EffectID::enhancer)
    {
        knob (0, 115, 66, 44);
        toggle (1, 40, 70);
        toggle (2, 190, 70);
    }
    else if (n == 3)
    {
        // Drive and level at the corners, tone small between them
        knob (0, 56, 56, 44);
        knob (1, 115, 82, 34);
        knob (2, 174, 56, 44);
    }
    else
    {
        // Two rows of two
        const int cols[] = { 66, 164 };
        // Any other count goes here, capped at four knobs: p % 2 picks the column and p / 2 the
        // row, so p 3 lands at (164, 124).
        for (int p = 0; p < n && p < 4; ++p)
            knob (p, cols[p % 2], 48 + (p / 2) * 76, 40);
        // Between the rows at 48 and 124, clear of both.
        lamp.setY (79);
        m.nameTop = 178;
    }

    // The lamp and footswitch are added for every pedal, after its knobs.
    m.controls.push_back (switchControl (ControlKind::powerLamp, lamp, "Switch/Pedal/led"));
    m.controls.push_back (switchControl (ControlKind::powerSwitch, { 87, 262, 56, 56 }, "Switch/Pedal/footswitch"));
    return m;
}
}

juce::String knobLabel (const juce::String& parameterName, Family family)
{
    // A trailing 1 or 2 becomes a Roman suffix and is dropped from the name, for example "Master2"
    // gives "MASTER II".
    auto n = parameterName.toLowerCase();
    juce::String suffix;
    if (n.endsWithChar ('1')) { suffix = " I"; n = n.dropLastCharacters (1); }
    else if (n.endsWithChar ('2')) { suffix = " II"; n = n.dropLastCharacters (1); }

    juce::String label;
    if (n.contains ("master")) label = "MASTER";
    else if (n.contains ("preamp"))
    {
        // These families label the preamp knob VOLUME; every other family labels it GAIN.
        const bool vintage = family == Family::tweed || family == Family::blackface || family == Family::silverface
                          || family == Family::chime || family == Family::bassHead || family == Family::flipTop
                          || family == Family::solidState || family == Family::custom;
        label = vintage ? "VOLUME" : "GAIN";
    }
    else if (n == "mid") label = "MIDDLE";
    else label = n.toUpperCase();
    return label + suffix;
}

std::vector<ModelLayout> buildModelLayouts()
{
    // Amps come first, then cabinets, then pedals, each in the order of its loop.
    std::vector<ModelLayout> all;
    for (int id = EffectID::firstAmp; id <= EffectID::lastAmp; ++id)
    {
        // Identifiers without a model of their own are skipped, except the default amplifier,
        // which always gets a layout.
        if (id != EffectID::defaultAmp && ! ampHasOwnModel (id))
            continue;
        const auto& designs = ampDesigns();
        const auto it = std::find_if (designs.begin(), designs.end(), [id] (const AmpDesign& d) { return d.id == id; });
        // A design row missing for a needed identifier stops the whole build instead of producing
        // a face without one.
        if (it == designs.end())
            throw std::runtime_error ("amplifier " + std::to_string (id) + " has no design");
        all.push_back (ampLayout (*it));
    }
    for (int id = EffectID::firstCabinet; id <= EffectID::lastCabinet; ++id)
    {
        const auto it = std::find_if (std::begin (cabinetDesigns), std::end (cabinetDesigns),
                                      [id] (const CabinetDesign& d) { return d.id == id; });
        if (it == std::end (cabinetDesigns))
            throw std::runtime_error ("cabinet " + std::to_string (id) + " has no design");
        all.push_back (cabinetLayout (*it));
    }
    for (int id : { EffectID::green9, EffectID::affinityBoost, EffectID::enhancer })
    {
        const auto it = std::find_if (std::begin (pedalDesigns), std::end (pedalDesigns),
                                      [id] (const PedalDesign& d) { return d.id == id; });
        // A pedal needs both a design row and isKnownPedal to accept its identifier.
        if (it == std::end (pedalDesigns) || ! isKnownPedal (id))
            throw std::runtime_error ("pedal " + std::to_string (id) + " has no design");
        all.push_back (pedalLayout (*it));
    }
    return all;
}
}
