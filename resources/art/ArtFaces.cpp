/*
 * Paints the bitmap faces of amplifiers, cabinets and pedals, plus the editor's background, top
 * and bottom bars and the impulse-response panel. paintFace picks the painter from
 * ModelLayout::type (1 amp, 2 cabinet, anything else pedal) and draws in layout units on a Canvas
 * of the model's width and height at scale s. Shapes are filled with textures from makeTolex,
 * makeCloth, makeMetal and makeEnamel, seeded through seedOf. Amps take their materials from
 * lookFor, cabinets from a row of cabLook chosen by m.grille, pedals from pedalLook, and labels
 * and knob scales are placed from the bounds in m.controls. paintLit needs the face paintFace made
 * for the same model, because it only paints lit lamps over a copy of it.
 */
#include "ArtFaces.h"

#include "ArtControls.h"

#include <cmath>

namespace art
{
namespace
{
// Shared inks: light text for dark plates, near-black text for light plates, and two warm accents
// used by the bars, the panel and a few gold labels.
const Colour textOnDark (0xffd3d3d3);
const Colour textOnLight (0xff0b0b0b);
const Colour amber (0xffe19f11);
const Colour gold (0xffe0a638);

// Upper is what fills the zone above the control plate; BadgeStyle is how badge draws the model
// name there (and which logo a cabinet gets).
enum class Upper { grille, metal, vents };
enum class BadgeStyle { script, plate, block };

// The materials of one amplifier face.
struct Look
{
    Colour tolex;
    // The weave or grain handed to makeTolex; tolex above is only its colour.
    Tolex tolexKind;
    Upper upper;
    Cloth cloth;
    Metal plate;
    Colour label;        // control labels on the plate
    BadgeStyle badge;
    // Gradient top, gradient bottom and outline passed to badgeText; with the plate style they
    // reach the text only when the plate comes out black anodised.
    Colour badgeTop, badgeBottom, badgeOutline;
    Colour lamp;
    Colour piping;
    // Every preset in lookFor assigns twelve values and leaves this one out, so each `k = { ... }`
    // resets it to black anodised; only bass heads and model 920 change it.
    Metal upperMetal = Metal::blackAnodised;   // the upper zone when it is metal
};

// Starts from a black preset, replaces it with the preset of the model's family, then patches
// single fields for particular model ids. A family the switch does not name keeps the initial
// black preset.
Look lookFor (const ModelLayout& m)
{
    // Shared by several presets: the near-black tolex and the top and bottom of the chrome badge
    // gradient.
    const Colour black (0xff141416), chromeTop (0xfffdfdfd), chromeBottom (0xff8d939c);
    Look k { black, Tolex::levant, Upper::grille, Cloth::saltPepper, Metal::gold, textOnLight, BadgeStyle::plate,
             chromeTop, chromeBottom, Colour (0xff101010), Colour (0xffff3a2a), Colour (0xffd8d2c0) };
    switch (m.family)
    {
        case Family::tweed:
            k = { Colour (0xffd9bf8a), Tolex::tweed, Upper::grille, Cloth::brownDiamond, Metal::chrome, textOnLight, BadgeStyle::script,
                  Colour (0xfffff8e8), Colour (0xffb08850), Colour (0xff3a2412), Colour (0xffff3a2a), Colour (0xff5a3a1e) };
            // Overrides keyed by id run after the family preset, so they only change the fields
            // they name and keep the rest.
            if (m.id == 905)
            {
                // Dark script on the light wheat cloth
                k.cloth = Cloth::wheat;
                k.badgeTop = Colour (0xff6a4020); k.badgeBottom = Colour (0xff2a1408); k.badgeOutline = Colour (0xa0fff4dc);
            }
            break;
        case Family::blackface:
            k = { black, Tolex::levant, Upper::grille, Cloth::silver, Metal::blackAnodised, textOnDark, BadgeStyle::script,
                  chromeTop, chromeBottom, Colour (0xff0a0a0a), Colour (0xffff3a2a), Colour (0xffc8c8c8) };
            break;
        case Family::silverface:
            k = { black, Tolex::levant, Upper::grille, Cloth::silverBlue, Metal::aluminium, Colour (0xff17233a), BadgeStyle::script,
                  chromeTop, chromeBottom, Colour (0xff0a0a0a), Colour (0xff3aa0ff), Colour (0xffc8c8c8) };
            break;
        case Family::chime:
            k = { Colour (0xff1d1a18), Tolex::levant, Upper::grille, Cloth::oxblood, Metal::copper, textOnLight, BadgeStyle::plate,
                  Colour (0xfff7e3b0), Colour (0xffa27a2e), Colour (0xff2a1808), Colour (0xffff3a2a), Colour (0xffc9b68a) };
            break;
        case Family::plexi:
            k = { black, Tolex::levant, Upper::grille, Cloth::basket, Metal::gold, textOnLight, BadgeStyle::script,
                  Colour (0xffffffff), Colour (0xffd0d0d0), Colour (0xff101010), Colour (0xffff3a2a), Colour (0xffe8e4da) };
            // The same preset with a different cloth; nothing else in the face changes.
            if (m.id == 904) k.cloth = Cloth::saltPepper;
            break;
        case Family::brit800:
            k = { black, Tolex::levant, Upper::grille, Cloth::basket, Metal::gold, textOnLight, BadgeStyle::plate,
                  Colour (0xfffff1c4), Colour (0xffc9a24e), Colour (0xff0a0a0a), Colour (0xffff3a2a), Colour (0xffe8e4da) };
            // A black plate needs light labels, so the label ink switches to gold together with
            // the plate.
            if (m.id == 916) { k.plate = Metal::blackAnodised; k.label = gold; }
            if (m.id == 918) k.cloth = Cloth::saltPepper;
            break;
        case Family::custom:
            k = { black, Tolex::smooth, Upper::grille, Cloth::saltPepper, Metal::blackAnodised, textOnDark, BadgeStyle::plate,
                  Colour (0xffffffff), Colour (0xffbdbdbd), Colour (0xff000000), Colour (0xffffb020), Colour (0xff9a9a9a) };
            break;
        case Family::citrus:
            k = { Colour (0xffe8731c), Tolex::levant, Upper::grille, Cloth::wheat, Metal::whiteEnamel, textOnLight, BadgeStyle::block,
                  Colour (0xff1a1a1a), Colour (0xff1a1a1a), Colour (0xfff0e8d8), Colour (0xffffb020), Colour (0xff1a1a1a) };
            break;
        case Family::boutique:
            k = { Colour (0xffe9dfc4), Tolex::smooth, Upper::grille, Cloth::oxblood, Metal::chrome, textOnLight, BadgeStyle::plate,
                  Colour (0xfffff2d8), Colour (0xffd9c39a), Colour (0xff4a0f18), Colour (0xff3ad060), Colour (0xff6e1020) };
            // Swaps the roles of the two preset colours: the cream used as tolex becomes the
            // piping and the dark red piping becomes the tolex.
            if (m.id == 924) { k.tolex = Colour (0xff4a0f18); k.cloth = Cloth::silver; k.piping = Colour (0xffe9dfc4); }
            break;
        case Family::usHighGain:
            k = { black, Tolex::levant, Upper::metal, Cloth::blackMesh, Metal::chrome, textOnLight, BadgeStyle::block,
                  chromeTop, chromeBottom, Colour (0xff050505), Colour (0xffff2a1a), Colour (0xff6a6a6a) };
            // Only the piping and badge outline change; the chrome badge gradient and metal upper
            // zone stay.
            if (m.id == 907) { k.piping = Colour (0xffc42a22); k.badgeOutline = Colour (0xff4a0806); }
            if (m.id == 913)
            {
                // Flame-coloured letters on black
                k.badgeTop = Colour (0xffffe27a); k.badgeBottom = Colour (0xffd2301a); k.badgeOutline = Colour (0xff1a0402);
                k.plate = Metal::blackAnodised; k.label = Colour (0xffff9a4a); k.lamp = Colour (0xffff7a1a); k.piping = Colour (0xff8a2a10);
            }
            if (m.id == 914) { k.tolex = Colour (0xff241a34); k.piping = Colour (0xff9a86c8); }
            // This model goes back to a cloth upper zone although its family preset uses metal.
            if (m.id == 919) { k.upper = Upper::grille; k.plate = Metal::blackAnodised; k.label = gold; k.piping = gold; }
            // Vents: the upper zone stays metal and paintAmp adds two rows of slots.
            if (m.id == 931) { k.upper = Upper::vents; k.badgeOutline = Colour (0xff5a0a06); k.piping = Colour (0xffb8bcc2); }
            break;
        case Family::deHighGain:
            k = { black, Tolex::smooth, Upper::vents, Cloth::steel, Metal::blackAnodised, textOnDark, BadgeStyle::block,
                  Colour (0xffe8f2ff), Colour (0xff7d93b0), Colour (0xff02060c), Colour (0xff3aa0ff), Colour (0xff3a4a60) };
            // The only deHighGain model with a plain metal upper; upperMetal must be set too, or
            // the upper would paint black anodised.
            if (m.id == 920)
            {
                // Brushed aluminium front with dark blue letters over a black control plate
                k.upper = Upper::metal; k.upperMetal = Metal::aluminium; k.label = Colour (0xff9cc8ff);
                k.badgeTop = Colour (0xff2a4a7a); k.badgeBottom = Colour (0xff0a1a30); k.badgeOutline = Colour (0x60ffffff);
            }
            if (m.id == 925)
            {
                k.upper = Upper::grille; k.plate = Metal::chrome; k.label = textOnLight;
                k.badgeTop = Colour (0xffd8ecff); k.badgeBottom = Colour (0xff2d6fd0);
            }
            break;
        case Family::bassHead:
            k = { black, Tolex::levant, Upper::metal, Cloth::steel, Metal::aluminium, textOnLight, BadgeStyle::block,
                  Colour (0xff1d2f4a), Colour (0xff0b1626), Colour (0xffd8e2ee), Colour (0xffff3a2a), Colour (0xff9aa8ba) };
            // Set after the aggregate because the aggregate cannot reach this field; without it
            // bass heads would get a black upper.
            k.upperMetal = Metal::aluminium;
            if (m.id == 935)
            {
                // Reverses the bass preset: black plate and upper, light labels and a chrome badge
                // in place of the dark blue one.
                k.plate = Metal::blackAnodised; k.label = textOnDark; k.upperMetal = Metal::blackAnodised;
                k.badgeTop = chromeTop; k.badgeBottom = chromeBottom; k.badgeOutline = Colour (0xff000000);
            }
            break;
        case Family::flipTop:
            k = { Colour (0xff2a3e5c), Tolex::check, Upper::grille, Cloth::silver, Metal::aluminium, Colour (0xff14213a), BadgeStyle::script,
                  chromeTop, chromeBottom, Colour (0xff0a1220), Colour (0xffff3a2a), Colour (0xffd0d6de) };
            break;
        case Family::solidState:
            k = { Colour (0xff111113), Tolex::smooth, Upper::grille, Cloth::blackMesh, Metal::chrome, textOnLight, BadgeStyle::block,
                  chromeTop, chromeBottom, Colour (0xff000000), Colour (0xff3ad060), Colour (0xffb8bcc2) };
            break;
    }
    return k;
}

// Seeds depend on the material's role only, so faces of one material share their textures.
uint32 seedOf (int, uint32 salt) { return 7919u + salt; }

// The outer case: tolex with rounded corners, piping and corner protectors.
void paintCase (Graphics& g, const ModelLayout& m, const Look& k, float s)
{
    // The case covers the whole face; everything else in paintAmp and paintCab paints over it.
    const float w = static_cast<float> (m.width), h = static_cast<float> (m.height);
    Path body;
    body.addRoundedRectangle (0.0f, 0.0f, w, h, 14.0f);
    // Salt 1 is the case's texture role; the other roles are 3 cloth, 5 upper metal, 7 control
    // plate, 9 cabinet logo plate and 17 amp badge plate. The origin {0, 0} anchors the pattern at
    // the face's corner.
    fillTextured (g, body, makeTolex (s, k.tolex, k.tolexKind, seedOf (m.id, 1)), s, { 0.0f, 0.0f });
    // Edge roll: light along the top, dark along the bottom.
    juce::ColourGradient roll (juce::Colours::white.withAlpha (0.16f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.35f), 0.0f, h, false);
    // The transparent stops keep the roll to the edges: on a face 400 units high the highlight
    // fades out within the top 24 units and the shadow starts 32 units above the bottom, leaving
    // the middle untouched.
    roll.addColour (0.06, juce::Colours::white.withAlpha (0.0f));
    roll.addColour (0.92, juce::Colours::black.withAlpha (0.0f));
    g.setGradientFill (roll);
    g.fillPath (body);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    // A dark outline drawn last so the tolex edge reads against the background.
    g.strokePath (body, juce::PathStrokeType (1.2f));
}

// Three strokes in order: a wider dark stroke one unit lower as the shadow, the cord in its own
// colour over it, then a hairline highlight half a unit higher. Reordering them would hide the
// cord or the highlight.
void piping (Graphics& g, Rectangle<float> r, float corner, Colour c)
{
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (r.translated (0.0f, 1.0f), corner, 2.4f);
    g.setColour (c);
    g.drawRoundedRectangle (r, corner, 1.8f);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawRoundedRectangle (r.translated (0.0f, -0.5f), corner, 0.5f);
}

void speakerHints (Graphics& g, Rectangle<float> area, const juce::String& layout)
{
    // Cones showing through the cloth: flat shadows (a gradient would break the cloth's repeat),
    // the surround, the cone's edge and the dust cap.
    const int count = layout.upToFirstOccurrenceOf ("x", false, false).getIntValue();
    // The layout string is count, "x", then cone size, such as "4x12". A size that does not parse
    // reads as 0 and takes the smallest radius factor.
    const float inches = layout.fromFirstOccurrenceOf ("x", false, false).getFloatValue();
    int cols = count, rows = 1;
    // Four cones sit in a 2 x 2 grid and eight in 4 x 2; any other count is one row. A count of 0
    // or below is lifted to one column so the cell width never divides by zero.
    if (count == 4) { cols = 2; rows = 2; }
    if (count == 8) { cols = 4; rows = 2; }
    cols = std::max (1, cols);
    const float cellW = area.getWidth() / cols, cellH = area.getHeight() / rows;
    // Larger cones fill more of their cell. With a 700 x 300 area and "2x12", the cells are 350 x
    // 300 and r = 300 * 0.45 = 135.
    const float r = std::min (cellW, cellH) * (inches >= 15.0f ? 0.47f : inches >= 12.0f ? 0.45f : 0.42f);
    auto disc = [&] (Point<float> c, float radius, Colour colour) {
        g.setColour (colour);
        g.fillEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f);
    };
    auto circle = [&] (Point<float> c, float radius, Colour colour, float width) {
        g.setColour (colour);
        g.drawEllipse (c.x - radius, c.y - radius, radius * 2.0f, radius * 2.0f, width);
    };
    const auto black = juce::Colours::black, white = juce::Colours::white;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
        {
            // Each cone is centred in its cell, half a cell in from the cell's edges.
            const Point<float> c (area.getX() + cellW * (x + 0.5f), area.getY() + cellH * (y + 0.5f));
            // The translucent discs overlap and their alphas add up, so the shadow deepens toward
            // the centre in steps without using a gradient.
            disc (c, r, black.withAlpha (0.16f));
            disc (c, r * 0.84f, black.withAlpha (0.10f));
            disc (c, r * 0.5f, black.withAlpha (0.08f));
            circle (c, r, black.withAlpha (0.35f), 1.6f);
            // The white rings are offset up and to the left, so they read as edges catching light
            // from above.
            circle (c.translated (-0.6f, -0.8f), r * 0.985f, white.withAlpha (0.06f), 1.0f);
            circle (c, r * 0.84f, black.withAlpha (0.22f), 1.2f);
            disc (c, r * 0.2f, black.withAlpha (0.18f));
            circle (c.translated (-0.5f, -0.6f), r * 0.2f, white.withAlpha (0.10f), 1.0f);
        }
}

void badge (Graphics& g, const ModelLayout& m, const Look& k, Rectangle<float> zone, float s)
{
    const auto name = m.name;
    // Script letters go straight across the zone, capped at 44 units high or 42% of the zone's
    // height.
    if (k.badge == BadgeStyle::script)
    {
        // Chrome script across the upper zone.
        const float ht = std::min (zone.getHeight() * 0.42f, 44.0f);
        badgeText (g, name, zone, ht, true, k.badgeTop, k.badgeBottom, k.badgeOutline);
        return;
    }
    if (k.badge == BadgeStyle::plate)
    {
        // A metal nameplate with screws.
        const float ht = 24.0f;
        const float tw = textWidth (name, ht, true, true);
        // The plate is the text width plus 26 units on each side and is always 44 high, centred in
        // the zone; a name 100 units wide gets a 152 x 44 plate.
        const Rectangle<float> plate (zone.getCentreX() - tw * 0.5f - 26.0f, zone.getCentreY() - 22.0f, tw + 52.0f, 44.0f);
        Path p;
        p.addRoundedRectangle (plate, 6.0f);
        dropShadow (g, p, juce::Colours::black.withAlpha (0.35f), 4.0f, { 1.5f, 2.5f });
        // A bright top over a dimmer bottom gives gold. The default chrome pair qualifies:
        // 0xfffdfdfd is about 0.99 bright and 0xff8d939c about 0.57. Every other badge pair gets a
        // black anodised plate.
        const Metal plateMetal = k.badgeTop.getPerceivedBrightness() > 0.8f && k.badgeBottom.getPerceivedBrightness() < 0.75f ? Metal::gold : Metal::blackAnodised;
        fillTextured (g, p, makeMetal (s, plateMetal, seedOf (m.id, 17)), s, plate.getTopLeft());
        shadeMetalPlate (g, plate, 6.0f, plateMetal);
        // On gold the name is printed dark with a faint light outline, whatever badge colours the
        // look holds.
        const bool onGold = plateMetal == Metal::gold;
        // The 18-unit side inset leaves the screws, which sit 9 units in from each end, clear of
        // the letters.
        badgeText (g, name, plate.reduced (18.0f, 4.0f), ht, true,
                   onGold ? Colour (0xff2a1a08) : k.badgeTop, onGold ? Colour (0xff000000) : k.badgeBottom,
                   onGold ? Colour (0x40ffffff) : Colour (0xff000000));
        screw (g, { plate.getX() + 9.0f, plate.getCentreY() }, 3.2f, 0.4f);
        screw (g, { plate.getRight() - 9.0f, plate.getCentreY() }, 3.2f, 1.1f);
        return;
    }
    // Block letters with an accent rule.
    const float ht = std::min (zone.getHeight() * 0.36f, 40.0f);
    // Block letters are always upper case and use the look's badge colours on the bare zone.
    badgeText (g, name.toUpperCase(), zone, ht, false, k.badgeTop, k.badgeBottom, k.badgeOutline);
}

// The scale around a knob, printed on the plate: eleven ticks, 0, 5 and 10 longer, with the
// emboss of the labels so they read on light and dark plates alike.
void knobScale (Graphics& g, Rectangle<int> b, Colour c)
{
    const auto centre = b.toFloat().getCentre();
    // The ring starts 2.5 units outside the knob's radius, so ticks never run under the knob.
    const float r = b.getWidth() * 0.5f + 2.5f;
    const bool lightInk = c.getPerceivedBrightness() > 0.5f;
    Path major, minor;
    for (int i = 0; i <= 10; ++i)
    {
        // Angles run clockwise from 12 o'clock, because x uses sin and y uses minus cos. Tick 0 is
        // at -150 degrees (lower left), tick 5 straight up, tick 10 at +150 degrees (lower right):
        // 300 degrees in all.
        const float a = (-150.0f + 30.0f * i) * juce::MathConstants<float>::pi / 180.0f;
        // Ticks 0, 5 and 10 are longer and, below, drawn wider.
        const float len = i % 5 == 0 ? 5.0f : 3.5f;
        auto& p = i % 5 == 0 ? major : minor;
        p.startNewSubPath (centre.x + r * std::sin (a), centre.y - r * std::cos (a));
        p.lineTo (centre.x + (r + len) * std::sin (a), centre.y - (r + len) * std::cos (a));
    }
    // Light ink gets a dark shadow 0.6 units above it, dark ink a light highlight 0.7 units below.
    // The shade is stroked first so the ink sits over it.
    const auto emboss = juce::AffineTransform::translation (0.0f, lightInk ? -0.6f : 0.7f);
    const auto shade = lightInk ? juce::Colours::black.withAlpha (0.6f) : juce::Colours::white.withAlpha (0.4f);
    for (const auto* p : { &major, &minor })
    {
        const float width = p == &major ? 1.5f : 1.0f;
        g.setColour (shade);
        g.strokePath (*p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), emboss);
        g.setColour (c);
        g.strokePath (*p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

// The pilot lamp left of the power switch.
void ampLamp (Graphics& g, const ModelLayout& m, bool lit)
{
    // Every power switch in the table gets a lamp 38 units left of its left edge; a model with no
    // power switch gets none.
    for (const auto& c : m.controls)
        if (c.kind == ControlKind::powerSwitch)
        {
            const Point<float> centre (static_cast<float> (c.bounds.getX()) - 38.0f, static_cast<float> (c.bounds.getCentreY()));
            // lookFor is called again here because paintLit has only the layout, not the Look that
            // paintAmp built.
            const auto colour = lookFor (m).lamp;
            jewel (g, centre, 8.0f, colour, lit);
            if (lit)
                glow (g, centre, 46.0f, colour, 0.22f);
        }
}

void paintAmp (Graphics& g, const ModelLayout& m, float s)
{
    const Look k = lookFor (m);
    paintCase (g, m, k, s);
    const float w = static_cast<float> (m.width);

    // Row captions mean two rows of controls, so the plate starts higher, at 150 instead of 192;
    // it always ends at 328.
    const bool twoRows = ! m.rowCaptions.empty();
    const float plateTop = twoRows ? 150.0f : 192.0f;
    // The upper zone ends 10 units above the plate: with plateTop 192 it spans y 18 to 182 and the
    // plate y 192 to 328.
    const Rectangle<float> upper (20.0f, 18.0f, w - 40.0f, plateTop - 28.0f);
    const Rectangle<float> plate (20.0f, plateTop, w - 40.0f, 328.0f - plateTop);

    // Upper zone: grille cloth, black metal or vented metal.
    Path up;
    up.addRoundedRectangle (upper, 6.0f);
    // Cloth uses the look's cloth; both metal kinds use upperMetal, not the plate metal.
    if (k.upper == Upper::grille)
    {
        fillTextured (g, up, makeCloth (s, k.cloth,
                                        seedOf (m.id, 3)), s, upper.getTopLeft());
        vignette (g, upper, 0.55f);
    }
    else
    {
        const Metal metal = k.upperMetal;
        fillTextured (g, up, makeMetal (s, metal,
                                        seedOf (m.id, 5)), s, upper.getTopLeft());
        shadeMetalPlate (g, upper, 6.0f, metal);
        if (k.upper == Upper::vents)
        {
            // Rows of vent slots at both ends.
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < 9; ++i)
                {
                    // Nine 5-unit slots 11 units apart, starting 24 units in from each end. The
                    // right side subtracts the slot width so its outermost slot also ends 24 units
                    // from the edge, mirroring the left.
                    const float x = side == 0 ? upper.getX() + 24.0f + i * 11.0f : upper.getRight() - 24.0f - 5.0f - i * 11.0f;
                    const Rectangle<float> slot (x, upper.getY() + 18.0f, 5.0f, upper.getHeight() - 36.0f);
                    g.setColour (Colour (0xff050505));
                    g.fillRoundedRectangle (slot, 2.5f);
                    g.setColour (juce::Colours::white.withAlpha (0.12f));
                    // A faint light line under each slot gives it a lower lip.
                    g.drawLine (slot.getX() + 0.5f, slot.getBottom() + 0.6f, slot.getRight() - 0.5f, slot.getBottom() + 0.6f, 0.6f);
                }
        }
        // Corner screws only for metal uppers; cloth has none.
        for (auto p : { upper.getTopLeft() + Point<float> (12.0f, 12.0f), upper.getTopRight() + Point<float> (-12.0f, 12.0f),
                        upper.getBottomLeft() + Point<float> (12.0f, -12.0f), upper.getBottomRight() + Point<float> (-12.0f, -12.0f) })
            screw (g, p, 4.0f, p.x * 0.1f);
    }
    // Drawn after the fill so the cord covers the zone's edge, then the badge goes inside a 40 x
    // 10 inset.
    piping (g, upper.expanded (1.5f), 7.0f, k.piping);
    badge (g, m, k, upper.reduced (40.0f, 10.0f), s);

    // Control plate
    Path pl;
    pl.addRoundedRectangle (plate, 5.0f);
    // The shadow goes down before the plate so the plate covers all of it but its lower edge.
    dropShadow (g, pl, juce::Colours::black.withAlpha (0.3f), 3.0f, { 0.0f, 2.0f });
    fillTextured (g, pl, makeMetal (s, k.plate,
                                    seedOf (m.id, 7)), s, plate.getTopLeft());
    shadeMetalPlate (g, plate, 5.0f, k.plate);
    for (auto p : { plate.getTopLeft() + Point<float> (10.0f, 10.0f), plate.getTopRight() + Point<float> (-10.0f, 10.0f),
                    plate.getBottomLeft() + Point<float> (10.0f, -10.0f), plate.getBottomRight() + Point<float> (-10.0f, -10.0f) })
        screw (g, p, 3.4f, p.y * 0.07f);

    // Row captions between rules spanning the row's knobs.
    for (const auto& cap : m.rowCaptions)
    {
        // x0 and x1 start inverted so the first matching control sets both. A control counts when
        // its top lies strictly within the 40 units below the caption's y; buttons, lamps and the
        // power switch are left out.
        float x0 = 1.0e6f, x1 = 0.0f;
        for (const auto& c : m.controls)
            if (c.kind != ControlKind::channelButton && c.kind != ControlKind::channelLamp && c.kind != ControlKind::powerSwitch
                && c.bounds.getY() > cap.second && c.bounds.getY() < cap.second + 40)
            {
                x0 = std::min (x0, static_cast<float> (c.bounds.getX()));
                x1 = std::max (x1, static_cast<float> (c.bounds.getRight()));
            }
        // An empty caption, or no control under it, draws nothing.
        if (cap.first.isEmpty() || x1 <= x0)
            continue;
        const float y = static_cast<float> (cap.second);
        // The gap is the text width plus 8 units each side. With x0 = 100, x1 = 500 and a gap of
        // 96, mid is 300 and the rules run 100 to 252 and 348 to 500.
        const float tw = textWidth (cap.first, 10.0f, true) + 16.0f, mid = (x0 + x1) * 0.5f;
        const auto ink = k.label.withAlpha (0.8f);
        engraved (g, cap.first, { mid - tw * 0.5f, y, tw, 12.0f }, 10.0f, ink);
        g.setColour (ink.withMultipliedAlpha (0.7f));
        g.fillRect (x0, y + 5.5f, mid - tw * 0.5f - x0, 1.0f);
        g.fillRect (mid + tw * 0.5f, y + 5.5f, x1 - mid - tw * 0.5f, 1.0f);
    }

    // Labels and scales from the same table the catalogue places the controls by.
    Rectangle<int> powerBounds;
    for (const auto& c : m.controls)
    {
        if (c.kind == ControlKind::knob)
            knobScale (g, c.bounds, k.label);
        if (c.kind == ControlKind::powerSwitch)
            powerBounds = c.bounds;
        if (c.label.isEmpty())
            continue;
        const auto b = c.bounds.toFloat();
        // Labels are 90 units wide centred under the control, 5 units below knobs and 3 below
        // anything else.
        const Rectangle<float> r (b.getCentreX() - 45.0f, b.getBottom() + (c.kind == ControlKind::knob ? 5.0f : 3.0f), 90.0f, 12.0f);
        // Channel buttons get a smaller label than the other controls.
        engraved (g, c.label, r, c.kind == ControlKind::channelButton ? 9.0f : 10.0f, k.label);
    }

    // The face is painted with the lamp off; paintLit paints the lit lamp over a copy.
    ampLamp (g, m, false);
}

// The looks of the cabinets: tolex, grille cloth, control plate, piping and logo.
struct CabLook
{
    // Each row is one cabinet look: tolex colour and kind, cloth, control-plate metal, piping
    // colour and logo style.
    Colour tolex;
    Tolex kind;
    Cloth cloth;
    Metal plate;
    Colour piping;
    BadgeStyle logo;
};

// The look number is clamped to the table, so -3 gives the first row and 99 the last.
const CabLook& cabLook (int look)
{
    static const CabLook looks[] = {
        { Colour (0xff141416), Tolex::levant, Cloth::saltPepper,   Metal::gold,          Colour (0xffe8e4da), BadgeStyle::plate },  // British black
        { Colour (0xff141416), Tolex::levant, Cloth::silver,       Metal::aluminium,     Colour (0xffc8c8c8), BadgeStyle::script }, // black-panel
        { Colour (0xffd9bf8a), Tolex::tweed,  Cloth::wheat,        Metal::cream,         Colour (0xff5a3a1e), BadgeStyle::script }, // tweed
        { Colour (0xff2a1d16), Tolex::levant, Cloth::oxblood,      Metal::copper,        Colour (0xffc9b68a), BadgeStyle::plate },  // brown and oxblood
        { Colour (0xff141416), Tolex::smooth, Cloth::basket,       Metal::blackAnodised, Colour (0xff9a9a9a), BadgeStyle::block },  // modern black
        { Colour (0xff111113), Tolex::smooth, Cloth::blackMesh,    Metal::blackAnodised, Colour (0xff5a6a80), BadgeStyle::block },  // high gain
        { Colour (0xff141416), Tolex::levant, Cloth::steel,        Metal::blackAnodised, Colour (0xff8a8f96), BadgeStyle::block },  // bass
        { Colour (0xff1a1716), Tolex::levant, Cloth::brownDiamond, Metal::copper,        Colour (0xffc9b68a), BadgeStyle::plate },  // chime
        { Colour (0xffe6e2d8), Tolex::levant, Cloth::basket,       Metal::chrome,        Colour (0xff202020), BadgeStyle::plate },  // white
        { Colour (0xff24395a), Tolex::levant, Cloth::silverBlue,   Metal::aluminium,     Colour (0xffd0d6de), BadgeStyle::script }, // blue
        { Colour (0xff5e1620), Tolex::levant, Cloth::wheat,        Metal::gold,          Colour (0xffe9dfc4), BadgeStyle::script }, // wine
        { Colour (0xff2a2036), Tolex::smooth, Cloth::blackMesh,    Metal::chrome,        Colour (0xff9a86c8), BadgeStyle::block },  // violet
        { Colour (0xff3a3b3e), Tolex::levant, Cloth::steel,        Metal::aluminium,     Colour (0xffd8dde4), BadgeStyle::block },  // grey bass
        { Colour (0xff161618), Tolex::smooth, Cloth::saltPepper,   Metal::chrome,        Colour (0xffe8e4da), BadgeStyle::block },  // black, chrome plate
        { Colour (0xff121214), Tolex::levant, Cloth::blackMesh,    Metal::gold,          Colour (0xffb3262b), BadgeStyle::plate },  // black, red piping
        { Colour (0xff2b211c), Tolex::levant, Cloth::steel,        Metal::copper,        Colour (0xffc9b68a), BadgeStyle::block },  // brown bass
    };
    return looks[juce::jlimit (0, (int) std::size (looks) - 1, look)];
}

void paintCab (Graphics& g, const ModelLayout& m, float s)
{
    // Only the tolex fields of the Look reach paintCase; the rest stay value-initialised.
    const auto& k = cabLook (m.grille);
    Look caseLook {};
    caseLook.tolex = k.tolex;
    caseLook.tolexKind = k.kind;
    paintCase (g, m, caseLook, s);

    const float w = static_cast<float> (m.width), h = static_cast<float> (m.height);
    // Top rail: logo at the left, control plate where the cabinet panel puts its knobs.
    const Rectangle<float> controls (262.0f, 14.0f, 514.0f, 92.0f);
    // The grille fills the face under the top rail with 20-unit margins at the sides and 18 at the
    // bottom.
    const Rectangle<float> grille (20.0f, 118.0f, w - 40.0f, h - 136.0f);

    Path cp;
    cp.addRoundedRectangle (controls, 5.0f);
    dropShadow (g, cp, juce::Colours::black.withAlpha (0.3f), 3.0f, { 0.0f, 2.0f });
    fillTextured (g, cp, makeMetal (s, k.plate, seedOf (m.id, 7)), s, controls.getTopLeft());
    shadeMetalPlate (g, controls, 5.0f, k.plate);
    // Screws 9 units in from each corner of the control plate.
    for (auto p : { controls.getTopLeft() + Point<float> (9.0f, 9.0f), controls.getBottomLeft() + Point<float> (9.0f, -9.0f),
                    controls.getTopRight() + Point<float> (-9.0f, 9.0f), controls.getBottomRight() + Point<float> (-9.0f, -9.0f) })
        screw (g, p, 3.2f, p.x * 0.05f);

    // Logo: a plate, chrome script on the tolex, or block letters; the speaker layout below it.
    const Rectangle<float> logo (28.0f, 24.0f, 222.0f, 72.0f);
    // The caption ink under the logo follows the tolex: dark brown on light tolex, light grey on
    // dark.
    const bool lightTolex = k.tolex.getPerceivedBrightness() > 0.5f;
    const Colour small = lightTolex ? Colour (0xff2a2118) : Colour (0xffd3d3d3);
    if (k.logo == BadgeStyle::plate)
    {
        const Rectangle<float> plate = logo.withTrimmedBottom (14.0f);
        Path lp;
        lp.addRoundedRectangle (plate, 6.0f);
        dropShadow (g, lp, juce::Colours::black.withAlpha (0.35f), 4.0f, { 1.5f, 2.5f });
        // A black anodised plate metal would be lost on dark tolex, so logo plates of that metal
        // become chrome.
        const Metal metal = k.plate == Metal::blackAnodised ? Metal::chrome : k.plate;
        fillTextured (g, lp, makeMetal (s, metal, seedOf (m.id, 9)), s, plate.getTopLeft());
        shadeMetalPlate (g, plate, 6.0f, metal);
        // The logo plate's text is fixed dark grey to black, whatever the metal.
        badgeText (g, m.name, plate.reduced (16.0f, 8.0f), 21.0f, true, Colour (0xff2a2a2a), Colour (0xff000000), Colour (0x30ffffff));
        screw (g, { plate.getX() + 8.0f, plate.getCentreY() }, 2.6f, 0.4f);
        screw (g, { plate.getRight() - 8.0f, plate.getCentreY() }, 2.6f, 1.2f);
    }
    else if (k.logo == BadgeStyle::script)
        badgeText (g, m.name, logo.withTrimmedBottom (16.0f), 26.0f, true, lightTolex ? Colour (0xff5a3a1e) : Colour (0xffffffff),
                   lightTolex ? Colour (0xff2a1a0a) : Colour (0xff9aa0a8), lightTolex ? Colour (0x40ffffff) : Colour (0xff000000));
    else
    {
        badgeText (g, m.name.toUpperCase(), logo.withTrimmedBottom (18.0f), 22.0f, false, Colour (0xfff0f0f0), Colour (0xff8a9099),
                   Colour (0xff000000));
        // Block logos get a rule in the piping colour just under the letters.
        g.setColour (k.piping);
        g.fillRect (logo.getX() + 30.0f, logo.getBottom() - 19.0f, logo.getWidth() - 60.0f, 1.5f);
    }
    // The bottom 14 units of the logo box carry the speaker layout, such as "4X12 CABINET".
    engraved (g, m.speakers.toUpperCase() + " CABINET", logo.withTrimmedTop (logo.getHeight() - 14.0f), 10.0f, small);

    // Grille cloth with the speakers hinted through it, lit from above.
    Path gp;
    gp.addRoundedRectangle (grille, 8.0f);
    fillTextured (g, gp, makeCloth (s, k.cloth, seedOf (m.id, 3)), s, grille.getTopLeft());
    {
        // The clip keeps the cones, light and vignette inside the rounded grille; the saved state
        // ends with the block, so the piping below is not clipped.
        Graphics::ScopedSaveState st (g);
        g.reduceClipRegion (gp);
        speakerHints (g, grille.reduced (24.0f, 10.0f), m.speakers);
        juce::ColourGradient light (juce::Colours::white.withAlpha (0.10f), 0.0f, grille.getY(), juce::Colours::black.withAlpha (0.25f),
                                    0.0f, grille.getBottom(), false);
        // The white highlight fades out by 35% of the grille's height; below that the gradient
        // only darkens toward the bottom.
        light.addColour (0.35, juce::Colours::white.withAlpha (0.0f));
        g.setGradientFill (light);
        g.fillRect (grille);
        vignette (g, grille, 0.45f);
    }
    piping (g, grille.expanded (1.5f), 9.0f, k.piping);

    // Corner protectors
    for (int i = 0; i < 4; ++i)
    {
        // Bit 0 picks the right side and bit 1 the bottom: i = 0 top left, 1 top right, 2 bottom
        // left, 3 bottom right.
        const bool right = i & 1, bottom = i & 2;
        Path corner;
        // Only the corner of each protector that meets the case corner is rounded; the other three
        // stay square.
        corner.addRoundedRectangle (0.0f, 0.0f, 30.0f, 30.0f, 8.0f, 8.0f, ! right && ! bottom, right && ! bottom, ! right && bottom, right && bottom);
        corner.applyTransform (juce::AffineTransform::translation (right ? w - 30.0f : 0.0f, bottom ? h - 30.0f : 0.0f));
        // The gradient runs across each 30-unit protector from its left top to its right bottom,
        // so every protector is lit from the same direction.
        juce::ColourGradient cg (Colour (0xfff2f3f5), right ? w - 30.0f : 0.0f, bottom ? h - 30.0f : 0.0f, Colour (0xff55585d),
                                 right ? w : 30.0f, bottom ? h : 30.0f, false);
        g.setGradientFill (cg);
        g.fillPath (corner);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (corner, juce::PathStrokeType (0.6f));
        screw (g, { right ? w - 12.0f : 12.0f, bottom ? h - 12.0f : 12.0f }, 2.6f, 0.3f * i);
    }
}

// A pedal's enamel, ink and the word printed under its name.
struct PedalLook
{
    // Enamel is the box colour, ink the printed text and scales, accent the rule under the name,
    // kind the word printed below it.
    Colour enamel, ink, accent;
    const char* kind;
};

PedalLook pedalLook (int id)
{
    // Ids 29 and 3 have their own looks; any other id gets the blue "ENHANCER" look.
    if (id == 29) return { Colour (0xffe0a92a), textOnLight, Colour (0xff7a1e12), "BOOST / EQ" };
    if (id == 3)  return { Colour (0xff2c8a4c), Colour (0xfff4f1e8), Colour (0xff0f3a20), "OVERDRIVE" };
    return { Colour (0xff2a5ca8), Colour (0xfff4f1e8), Colour (0xffe8c35a), "ENHANCER" };
}

void paintPedal (Graphics& g, const ModelLayout& m, float s)
{
    const float w = static_cast<float> (m.width), h = static_cast<float> (m.height);
    const auto k = pedalLook (m.id);
    const auto white = juce::Colours::white, black = juce::Colours::black;

    // Die-cast box: enamel with orange-peel, a rolled edge lit from above and a soft shadow.
    const Rectangle<float> body (4.0f, 4.0f, w - 8.0f, h - 8.0f);
    Path box;
    box.addRoundedRectangle (body, 16.0f);
    // The box is inset 4 units from the face so the shadow has room inside the image.
    dropShadow (g, box, black.withAlpha (0.5f), 4.0f, { 1.5f, 3.0f });
    fillTextured (g, box, makeEnamel (s, k.enamel, seedOf (m.id, 1)), s, { 0.0f, 0.0f });
    juce::ColourGradient sheen (white.withAlpha (0.30f), 0.0f, body.getY(), black.withAlpha (0.28f), 0.0f, body.getBottom(), false);
    // The top highlight drops fast to a faint sheen, is clear from the middle, and darkens only in
    // the last tenth.
    sheen.addColour (0.08, white.withAlpha (0.06f));
    sheen.addColour (0.5, white.withAlpha (0.0f));
    sheen.addColour (0.9, black.withAlpha (0.05f));
    g.setGradientFill (sheen);
    g.fillPath (box);
    // Rolled edge: a bright rim inside the outline, a darker band within it.
    g.setColour (white.withAlpha (0.35f));
    // The bright rim lies 1.2 units inside the outline and the dark band 4.5 units in; the outline
    // is stroked last over both.
    g.drawRoundedRectangle (body.reduced (1.2f), 15.0f, 1.4f);
    g.setColour (black.withAlpha (0.18f));
    g.drawRoundedRectangle (body.reduced (4.5f), 12.0f, 3.0f);
    g.setColour (black.withAlpha (0.7f));
    g.strokePath (box, juce::PathStrokeType (1.0f));

    // Printed graphics: an inset border, jack and power legends along the top edge.
    const Rectangle<float> border = body.reduced (12.0f);
    g.setColour (k.ink.withAlpha (0.55f));
    g.drawRoundedRectangle (border, 8.0f, 0.9f);
    // Jack legends sit at the top corners and the power legend in the middle, all on the same
    // baseline strip at y 19.
    engraved (g, "< OUT", { 22.0f, 19.0f, 50.0f, 10.0f }, 8.5f, k.ink.withAlpha (0.85f), juce::Justification::centredLeft);
    engraved (g, "IN <", { w - 72.0f, 19.0f, 50.0f, 10.0f }, 8.5f, k.ink.withAlpha (0.85f), juce::Justification::centredRight);
    engraved (g, "DC 9V", { w * 0.5f - 25.0f, 19.0f, 50.0f, 10.0f }, 8.5f, k.ink.withAlpha (0.85f));

    // Knob scales and labels from the layout table; the status lamp's bezel.
    for (const auto& c : m.controls)
    {
        const auto b = c.bounds.toFloat();
        if (c.kind == ControlKind::knob)
        {
            // The same ring radius and eleven angles as knobScale, drawn as dots; positions 0, 5
            // and 10 get larger dots.
            const float r = b.getWidth() * 0.5f + 2.5f;
            for (int i = 0; i <= 10; ++i)
            {
                const float a = (-150.0f + 30.0f * static_cast<float> (i)) * juce::MathConstants<float>::pi / 180.0f;
                const Point<float> p (b.getCentreX() + r * std::sin (a), b.getCentreY() - r * std::cos (a));
                const float dot = i % 5 == 0 ? 1.3f : 0.8f;
                g.setColour (k.ink.withAlpha (0.9f));
                g.fillEllipse (p.x - dot, p.y - dot, dot * 2.0f, dot * 2.0f);
            }
        }
        if (c.kind == ControlKind::powerLamp)
        {
            const auto centre = b.getCentre();
            g.setColour (black.withAlpha (0.45f));
            // The shadow disc is one unit larger and sits half a unit right and 1.5 units lower
            // than the bezel, showing mostly below it.
            g.fillEllipse (centre.x - 9.5f, centre.y - 8.5f, 20.0f, 20.0f);
            juce::ColourGradient bezel (Colour (0xfff4f4f4), centre.x - 9.0f, centre.y - 9.0f, Colour (0xff45474b), centre.x + 9.0f,
                                        centre.y + 9.0f, false);
            g.setGradientFill (bezel);
            // An 18-unit bezel lit from the upper left around a 13-unit dark well.
            g.fillEllipse (centre.x - 9.0f, centre.y - 9.0f, 18.0f, 18.0f);
            g.setColour (Colour (0xff101010));
            g.fillEllipse (centre.x - 6.5f, centre.y - 6.5f, 13.0f, 13.0f);
        }
        if (c.label.isNotEmpty())
            engraved (g, c.label, { b.getCentreX() - 40.0f, b.getBottom() + (c.kind == ControlKind::knob ? 6.0f : 3.0f), 80.0f, 12.0f },
                      10.0f, k.ink);
    }

    // The name: large italic letters over an accent rule, the kind of effect below.
    const Rectangle<float> band (18.0f, static_cast<float> (m.nameTop), w - 36.0f, 56.0f);
    // The name band starts at the layout's nameTop: letters in its top 32 units, the accent rule
    // at 33 to 36, the kind at 39 to 51.
    g.setColour (k.accent);
    g.fillRoundedRectangle (band.getX() + 8.0f, band.getY() + 33.0f, band.getWidth() - 16.0f, 3.0f, 1.5f);
    badgeText (g, m.name.toUpperCase(), band.withHeight (32.0f).reduced (4.0f, 0.0f), 21.0f, true, k.ink, k.ink.darker (0.25f),
               black.withAlpha (0.35f));
    engraved (g, k.kind, { band.getX(), band.getY() + 39.0f, band.getWidth(), 12.0f }, 9.5f, k.ink.withAlpha (0.85f));

    // A ring printed round the footswitch.
    for (const auto& c : m.controls)
        if (c.kind == ControlKind::powerSwitch)
        {
            // A 66-unit ring centred on each footswitch.
            const auto centre = c.bounds.toFloat().getCentre();
            g.setColour (k.ink.withAlpha (0.35f));
            g.drawEllipse (centre.x - 33.0f, centre.y - 33.0f, 66.0f, 66.0f, 1.0f);
        }
}
}

bool darkCabinetCaptions (int look)
{
    // True when the cabinet's plate metal is light, so captions printed on it need dark ink. Uses
    // the same clamped table as paintCab.
    return metalBase (cabLook (look).plate).getPerceivedBrightness() > 0.5f;
}

Image paintFace (const ModelLayout& m, float s)
{
    // The canvas is the layout's size at scale s; the painters draw in layout units.
    Canvas cv (m.width, m.height, s);
    if (m.type == 1) paintAmp (*cv.g, m, s);
    else if (m.type == 2) paintCab (*cv.g, m, s);
    else paintPedal (*cv.g, m, s);
    return cv.image;
}

Image paintLit (const ModelLayout& m, float s, const Image& face)
{
    // Only the lamps differ: the lit face is the plain one with its lamps painted over.
    Image lit = face.createCopy();
    // The scale puts layout units onto the face's pixels, so the lamps fall where paintAmp put the
    // unlit ones.
    Graphics g (lit);
    g.addTransform (juce::AffineTransform::scale (s));
    // Only amps have lamps here; for cabinets and pedals the lit image is an identical copy of the
    // face.
    if (m.type == 1)
        ampLamp (g, m, true);
    return lit;
}

Image paintBackground (float s)
{
    // A fixed seed gives the desk texture the same pattern on every call.
    const int w = 924, h = 505;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    fillTextured (g, Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), makeTolex (s, Colour (0xff1b1b1f), Tolex::smooth, 4242), s);
    // Light falling on the desk from above the model area, dark toward the edges.
    juce::ColourGradient pool (juce::Colours::black.withAlpha (0.3f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.45f), 0.0f, (float) h, false);
    // The faint white stop at 55% of the height keeps the middle lighter than the top and bottom.
    pool.addColour (0.55, juce::Colours::white.withAlpha (0.04f));
    g.setGradientFill (pool);
    g.fillRect (0, 0, w, h);
    vignette (g, { 0.0f, 0.0f, (float) w, (float) h }, 0.5f);
    // Signal-chain strip behind the tiles
    const Rectangle<float> strip (30.0f, 12.0f, 864.0f, 94.0f);
    g.setColour (Colour (0xff16181c).withAlpha (0.85f));
    g.fillRoundedRectangle (strip, 8.0f);
    g.setColour (Colour (0xff555555).withAlpha (0.5f));
    g.drawRoundedRectangle (strip, 8.0f, 0.8f);
    // Chain arrows between the tiles (editor y 84 is 40 here)
    for (const float x : { 226.0f, 446.0f, 666.0f })
        for (const float dx : { 0.0f, 10.0f, 20.0f })
        {
            // Each arrow is three triangles 8 wide and 8 high, 10 units apart around y 44; the
            // middle one is dimmer.
            Path a;
            a.addTriangle (x + dx, 40.0f, x + dx, 48.0f, x + dx + 8.0f, 44.0f);
            g.setColour (amber.withAlpha (dx == 10.0f ? 0.55f : 0.9f));
            g.fillPath (a);
        }
    g.setColour (Colour (0xff555555).withAlpha (0.6f));
    // A hairline along the top edge, half a unit down so the 1-unit line stays inside the image.
    g.drawLine (0.0f, 0.5f, (float) w, 0.5f, 1.0f);
    return cv.image;
}

namespace
{
// The bars' black anodised metal, lit from above, with a hairline at the edge toward the models.
void paintBar (Graphics& g, int w, int h, float s, uint32 seed, float light, float dark, float hairlineY)
{
    // The seed passed in keeps the two bars' textures apart; the gradient then darkens the metal
    // toward the bottom.
    fillTextured (g, Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), makeMetal (s, Metal::blackAnodised, seed), s);
    juce::ColourGradient shade (juce::Colours::white.withAlpha (light), 0.0f, 0.0f, juce::Colours::black.withAlpha (dark), 0.0f, (float) h, false);
    g.setGradientFill (shade);
    g.fillRect (0, 0, w, h);
    g.setColour (Colour (0xff555555));
    // The caller picks the hairline's y: the bottom edge for the top bar, the top edge for the
    // bottom bar.
    g.drawLine (0.0f, hairlineY, (float) w, hairlineY, 1.0f);
}
}

Image paintTopBar (float s)
{
    const int w = 1200, h = 44;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    // The hairline sits half a unit above the bottom, on the edge that meets the model area.
    paintBar (g, w, h, s, 77, 0.06f, 0.35f, h - 0.5f);
    // Emblem at the left, word mark in the free middle.
    const Point<float> c (36.0f, 22.0f);
    g.setColour (amber);
    g.drawEllipse (c.x - 13.0f, c.y - 13.0f, 26.0f, 26.0f, 2.0f);
    // The letter has a fully transparent outline, so only its gradient shows inside the ring.
    badgeText (g, "Q", { c.x - 12.0f, c.y - 12.5f, 24.0f, 24.0f }, 18.0f, false, Colour (0xffffd27a), amber.darker (0.4f), Colour (0x00000000));
    // The first word is right-aligned to end at x 760 and the second left-aligned from x 766, so
    // the two meet with a 6-unit gap.
    badgeText (g, "QUARVO", { 560.0f, 6.0f, 200.0f, 32.0f }, 20.0f, false, Colour (0xffe8e8e8), Colour (0xff9a9ea6), Colour (0xff000000),
               juce::Justification::centredRight);
    badgeText (g, "AMP", { 766.0f, 6.0f, 80.0f, 32.0f }, 20.0f, false, Colour (0xffffd27a), amber.darker (0.3f), Colour (0xff000000),
               juce::Justification::centredLeft);
    return cv.image;
}

Image paintBottomBar (float s)
{
    const int w = 924, h = 115;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    paintBar (g, w, h, s, 91, 0.05f, 0.4f, 0.5f);

    // Section captions over the controls the bar places, hairlines between the sections.
    struct Section { float x0, x1; const char* title; };
    // Each caption is centred over its x range; the delay and reverb ranges touch at 596.
    const Section sections[] = { { 50.0f, 162.0f, "INPUT" }, { 170.0f, 304.0f, "NOISE GATE" }, { 314.0f, 596.0f, "TAPE DELAY" },
                                 { 596.0f, 730.0f, "REVERB" }, { 762.0f, 874.0f, "OUTPUT" } };
    for (const auto& sec : sections)
        engraved (g, sec.title, { sec.x0, 5.0f, sec.x1 - sec.x0, 14.0f }, 10.5f, gold);
    for (const float x : { 166.0f, 309.0f, 596.0f, 736.0f })
    {
        // Each divider is a groove: a dark line with a faint light line one unit to its right.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine (x, 10.0f, x, h - 10.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawLine (x + 1.0f, 10.0f, x + 1.0f, h - 10.0f, 1.0f);
    }
    const char* delayNames[] = { "TIME", "FEEDBACK", "MIX" };
    // Delay labels step 81 units from x 360: 360, 441 and 522, each 80 wide.
    for (int i = 0; i < 3; ++i)
        engraved (g, delayNames[i], { 368.0f + 81.0f * i - 8.0f, 33.0f, 80.0f, 12.0f }, 9.0f, textOnDark);
    engraved (g, "THRESHOLD", { 224.0f, 33.0f, 80.0f, 12.0f }, 9.0f, textOnDark);
    engraved (g, "MIX", { 652.0f, 33.0f, 80.0f, 12.0f }, 9.0f, textOnDark);
    // Small gain labels at both ends of the bar.
    engraved (g, "GAIN", { 48.0f, 82.0f, 26.0f, 12.0f }, 8.0f, textOnDark.withAlpha (0.7f));
    engraved (g, "GAIN", { 850.0f, 82.0f, 26.0f, 12.0f }, 8.0f, textOnDark.withAlpha (0.7f));
    return cv.image;
}

Image paintIRLoader (float s)
{
    // The panel is 800 x 345; screws sit 14 units in from each corner.
    const int w = 800, h = 345;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    Path body;
    body.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 12.0f);
    fillTextured (g, body, makeMetal (s, Metal::blackAnodised, 313), s, { 0.0f, 0.0f });
    shadeMetalPlate (g, { 0.0f, 0.0f, (float) w, (float) h }, 12.0f, Metal::blackAnodised);
    for (auto p : { Point<float> (14.0f, 14.0f), Point<float> (w - 14.0f, 14.0f), Point<float> (14.0f, h - 14.0f), Point<float> (w - 14.0f, h - 14.0f) })
        screw (g, p, 4.0f, p.x * 0.01f);

    // Screen behind the waveform (347, 40, 398 x 140). It stops short of the waveform's lower
    // edge (nothing is drawn in its last 10 pixels) so the dials' tick rings below stay clear of
    // its frame.
    const Rectangle<float> screen (339.0f, 32.0f, 414.0f, 144.0f);
    // Four layers: a dark fill, a glass gradient 3 units inside it, faint grid lines, then the
    // frame.
    g.setColour (Colour (0xff060607));
    g.fillRoundedRectangle (screen, 6.0f);
    juce::ColourGradient glass (Colour (0xff15191d), screen.getX(), screen.getY(), Colour (0xff08090a), screen.getX(), screen.getBottom(), false);
    g.setGradientFill (glass);
    g.fillRoundedRectangle (screen.reduced (3.0f), 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.04f));
    for (int i = 1; i < 8; ++i)
        g.drawLine (screen.getX() + 10.0f, screen.getY() + i * 18.0f, screen.getRight() - 10.0f, screen.getY() + i * 18.0f, 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (screen, 6.0f, 0.8f);

    // Knob well along the bottom and the device's name at the left.
    const Rectangle<float> well (347.0f, 196.0f, 406.0f, 136.0f);
    // A translucent dark well behind the knobs, under the screen.
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    g.fillRoundedRectangle (well, 6.0f);

    badgeText (g, "IMPULSE", { 40.0f, 70.0f, 260.0f, 44.0f }, 38.0f, false, Colour (0xffeeeeee), Colour (0xff8a8e96), Colour (0xff000000),
               juce::Justification::centredLeft);
    badgeText (g, "LOADER", { 40.0f, 112.0f, 260.0f, 44.0f }, 38.0f, false, Colour (0xffffd27a), amber.darker (0.35f), Colour (0xff000000),
               juce::Justification::centredLeft);
    engraved (g, "USER CABINET RESPONSE", { 42.0f, 160.0f, 260.0f, 14.0f }, 10.0f, textOnDark.withAlpha (0.75f), juce::Justification::centredLeft);
    // A stylised response curve under the name
    Path curve;
    for (int i = 0; i <= 120; ++i)
    {
        const float x = 42.0f + i * 2.1f;
        const float t = i / 120.0f;
        // A decaying cosine about y 250: t runs 0 to 1 over 121 points, x from 42 to 294. The
        // swing starts at 40 units and shrinks to about 0.7, with cos(38 t) giving about six
        // cycles.
        const float y = 250.0f - 40.0f * std::exp (-t * 4.0f) * std::cos (t * 38.0f);
        if (i == 0) curve.startNewSubPath (x, y); else curve.lineTo (x, y);
    }
    g.setColour (amber.withAlpha (0.85f));
    g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (Colour (0xff555555));
    // The baseline the curve swings around, from x 42 to 296.
    g.drawLine (42.0f, 250.0f, 296.0f, 250.0f, 0.6f);
    return cv.image;
}
}
