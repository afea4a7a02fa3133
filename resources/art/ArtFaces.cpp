#include "ArtFaces.h"

#include "ArtControls.h"

#include <cmath>

namespace art
{
namespace
{
const Colour textOnDark (0xffd3d3d3);
const Colour textOnLight (0xff0b0b0b);
const Colour amber (0xffe19f11);
const Colour gold (0xffe0a638);

enum class Upper { grille, metal, vents };
enum class BadgeStyle { script, plate, block };

// The materials of one amplifier face.
struct Look
{
    Colour tolex;
    Tolex tolexKind;
    Upper upper;
    Cloth cloth;
    Metal plate;
    Colour label;        // control labels on the plate
    BadgeStyle badge;
    Colour badgeTop, badgeBottom, badgeOutline;
    Colour lamp;
    Colour piping;
};

Look lookFor (const ModelLayout& m)
{
    const Colour black (0xff141416), chromeTop (0xfffdfdfd), chromeBottom (0xff8d939c);
    Look k { black, Tolex::levant, Upper::grille, Cloth::saltPepper, Metal::gold, textOnLight, BadgeStyle::plate,
             chromeTop, chromeBottom, Colour (0xff101010), Colour (0xffff3a2a), Colour (0xffd8d2c0) };
    switch (m.family)
    {
        case Family::tweed:
            k = { Colour (0xffd9bf8a), Tolex::tweed, Upper::grille, Cloth::brownDiamond, Metal::chrome, textOnLight, BadgeStyle::script,
                  Colour (0xfffff8e8), Colour (0xffb08850), Colour (0xff3a2412), Colour (0xffff3a2a), Colour (0xff5a3a1e) };
            if (m.id == 905) k.cloth = Cloth::wheat;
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
            if (m.id == 904) k.cloth = Cloth::saltPepper;
            break;
        case Family::brit800:
            k = { black, Tolex::levant, Upper::grille, Cloth::basket, Metal::gold, textOnLight, BadgeStyle::plate,
                  Colour (0xfffff1c4), Colour (0xffc9a24e), Colour (0xff0a0a0a), Colour (0xffff3a2a), Colour (0xffe8e4da) };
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
            if (m.id == 924) { k.tolex = Colour (0xff4a0f18); k.cloth = Cloth::silver; k.piping = Colour (0xffe9dfc4); }
            break;
        case Family::usHighGain:
            k = { black, Tolex::levant, Upper::metal, Cloth::blackMesh, Metal::chrome, textOnLight, BadgeStyle::block,
                  chromeTop, chromeBottom, Colour (0xff050505), Colour (0xffff2a1a), Colour (0xff6a6a6a) };
            if (m.id == 913) k.badgeOutline = Colour (0xff5a0a06);
            if (m.id == 914) { k.tolex = Colour (0xff241a34); k.piping = Colour (0xff9a86c8); }
            if (m.id == 919) { k.upper = Upper::grille; k.cloth = Cloth::blackMesh; }
            if (m.id == 931) k.upper = Upper::vents;
            break;
        case Family::deHighGain:
            k = { black, Tolex::smooth, Upper::vents, Cloth::steel, Metal::blackAnodised, textOnDark, BadgeStyle::block,
                  Colour (0xffe8f2ff), Colour (0xff7d93b0), Colour (0xff02060c), Colour (0xff3aa0ff), Colour (0xff3a4a60) };
            if (m.id == 920) { k.upper = Upper::metal; k.plate = Metal::aluminium; k.label = textOnLight; }
            if (m.id == 925) k.cloth = Cloth::silverBlue;
            break;
        case Family::bassHead:
            k = { black, Tolex::levant, Upper::metal, Cloth::steel, Metal::aluminium, textOnLight, BadgeStyle::block,
                  Colour (0xff1d2f4a), Colour (0xff0b1626), Colour (0xffd8e2ee), Colour (0xffff3a2a), Colour (0xff9aa8ba) };
            if (m.id == 935) { k.plate = Metal::blackAnodised; k.label = textOnDark; k.badgeTop = chromeTop; k.badgeBottom = chromeBottom; k.badgeOutline = Colour (0xff000000); }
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
    const float w = static_cast<float> (m.width), h = static_cast<float> (m.height);
    Path body;
    body.addRoundedRectangle (0.0f, 0.0f, w, h, 14.0f);
    fillTextured (g, body, makeTolex (s, k.tolex, k.tolexKind, seedOf (m.id, 1)), s, { 0.0f, 0.0f });
    // Edge roll: light along the top, dark along the bottom.
    juce::ColourGradient roll (juce::Colours::white.withAlpha (0.16f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.35f), 0.0f, h, false);
    roll.addColour (0.06, juce::Colours::white.withAlpha (0.0f));
    roll.addColour (0.92, juce::Colours::black.withAlpha (0.0f));
    g.setGradientFill (roll);
    g.fillPath (body);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (body, juce::PathStrokeType (1.2f));
}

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
    // Cones showing faintly through the cloth: a darker disc, a rim and a dust cap.
    const int count = layout.upToFirstOccurrenceOf ("x", false, false).getIntValue();
    const float inches = layout.fromFirstOccurrenceOf ("x", false, false).getFloatValue();
    int cols = count, rows = 1;
    if (count == 4) { cols = 2; rows = 2; }
    if (count == 8) { cols = 4; rows = 2; }
    cols = std::max (1, cols);
    const float cellW = area.getWidth() / cols, cellH = area.getHeight() / rows;
    const float r = std::min (cellW, cellH) * (inches >= 15.0f ? 0.46f : inches >= 12.0f ? 0.43f : 0.40f);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
        {
            const Point<float> c (area.getX() + cellW * (x + 0.5f), area.getY() + cellH * (y + 0.5f));
            juce::ColourGradient cone (juce::Colours::black.withAlpha (0.42f), c.x, c.y, juce::Colours::black.withAlpha (0.14f), c.x + r, c.y, true);
            cone.addColour (0.3, juce::Colours::black.withAlpha (0.2f));
            g.setGradientFill (cone);
            g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 2.0f);
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.drawEllipse (c.x - r * 0.93f, c.y - r * 0.93f, r * 1.86f, r * 1.86f, 1.5f);
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillEllipse (c.x - r * 0.22f, c.y - r * 0.24f, r * 0.44f, r * 0.44f);
        }
}

void badge (Graphics& g, const ModelLayout& m, const Look& k, Rectangle<float> zone, float s)
{
    const auto name = m.name;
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
        const Rectangle<float> plate (zone.getCentreX() - tw * 0.5f - 26.0f, zone.getCentreY() - 22.0f, tw + 52.0f, 44.0f);
        Path p;
        p.addRoundedRectangle (plate, 6.0f);
        dropShadow (g, p, juce::Colours::black.withAlpha (0.35f), 4.0f, { 1.5f, 2.5f });
        const Metal plateMetal = k.badgeTop.getPerceivedBrightness() > 0.8f && k.badgeBottom.getPerceivedBrightness() < 0.75f ? Metal::gold : Metal::blackAnodised;
        fillTextured (g, p, makeMetal (s, plateMetal, seedOf (m.id, 17)), s, plate.getTopLeft());
        shadeMetalPlate (g, plate, 6.0f, plateMetal);
        const bool onGold = plateMetal == Metal::gold;
        badgeText (g, name, plate.reduced (18.0f, 4.0f), ht, true,
                   onGold ? Colour (0xff2a1a08) : k.badgeTop, onGold ? Colour (0xff000000) : k.badgeBottom,
                   onGold ? Colour (0x40ffffff) : Colour (0xff000000));
        screw (g, { plate.getX() + 9.0f, plate.getCentreY() }, 3.2f, 0.4f);
        screw (g, { plate.getRight() - 9.0f, plate.getCentreY() }, 3.2f, 1.1f);
        return;
    }
    // Block letters with an accent rule.
    const float ht = std::min (zone.getHeight() * 0.36f, 40.0f);
    badgeText (g, name.toUpperCase(), zone, ht, false, k.badgeTop, k.badgeBottom, k.badgeOutline);
}

// Numbers 0..10 around a knob, printed on the plate.
void knobScale (Graphics& g, Rectangle<int> b, Colour c)
{
    const auto centre = b.toFloat().getCentre();
    const float r = b.getWidth() * 0.5f + 3.5f;
    for (int i = 0; i <= 10; ++i)
    {
        const float a = (-150.0f + 30.0f * i) * juce::MathConstants<float>::pi / 180.0f;
        const Point<float> p0 (centre.x + r * std::sin (a), centre.y - r * std::cos (a));
        const Point<float> p1 (centre.x + (r + 3.0f) * std::sin (a), centre.y - (r + 3.0f) * std::cos (a));
        g.setColour (c.withAlpha (0.75f));
        g.drawLine ({ p0, p1 }, i % 5 == 0 ? 1.1f : 0.7f);
    }
}

// The pilot lamp left of the power switch.
void ampLamp (Graphics& g, const ModelLayout& m, bool lit)
{
    for (const auto& c : m.controls)
        if (c.kind == ControlKind::powerSwitch)
        {
            const Point<float> centre (static_cast<float> (c.bounds.getX()) - 38.0f, static_cast<float> (c.bounds.getCentreY()));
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

    const bool twoRows = ! m.rowCaptions.empty();
    const float plateTop = twoRows ? 150.0f : 192.0f;
    const Rectangle<float> upper (20.0f, 18.0f, w - 40.0f, plateTop - 28.0f);
    const Rectangle<float> plate (20.0f, plateTop, w - 40.0f, 328.0f - plateTop);

    // Upper zone: grille cloth, black metal or vented metal.
    Path up;
    up.addRoundedRectangle (upper, 6.0f);
    if (k.upper == Upper::grille)
    {
        fillTextured (g, up, makeCloth (s, k.cloth,
                                        seedOf (m.id, 3)), s, upper.getTopLeft());
        vignette (g, upper, 0.55f);
    }
    else
    {
        const Metal metal = m.family == Family::bassHead && m.id != 935 ? Metal::aluminium : Metal::blackAnodised;
        fillTextured (g, up, makeMetal (s, metal,
                                        seedOf (m.id, 5)), s, upper.getTopLeft());
        shadeMetalPlate (g, upper, 6.0f, metal);
        if (k.upper == Upper::vents)
        {
            // Rows of vent slots at both ends.
            for (int side = 0; side < 2; ++side)
                for (int i = 0; i < 9; ++i)
                {
                    const float x = side == 0 ? upper.getX() + 24.0f + i * 11.0f : upper.getRight() - 24.0f - 5.0f - i * 11.0f;
                    const Rectangle<float> slot (x, upper.getY() + 18.0f, 5.0f, upper.getHeight() - 36.0f);
                    g.setColour (Colour (0xff050505));
                    g.fillRoundedRectangle (slot, 2.5f);
                    g.setColour (juce::Colours::white.withAlpha (0.12f));
                    g.drawLine (slot.getX() + 0.5f, slot.getBottom() + 0.6f, slot.getRight() - 0.5f, slot.getBottom() + 0.6f, 0.6f);
                }
        }
        for (auto p : { upper.getTopLeft() + Point<float> (12.0f, 12.0f), upper.getTopRight() + Point<float> (-12.0f, 12.0f),
                        upper.getBottomLeft() + Point<float> (12.0f, -12.0f), upper.getBottomRight() + Point<float> (-12.0f, -12.0f) })
            screw (g, p, 4.0f, p.x * 0.1f);
    }
    piping (g, upper.expanded (1.5f), 7.0f, k.piping);
    badge (g, m, k, upper.reduced (40.0f, 10.0f), s);

    // Control plate
    Path pl;
    pl.addRoundedRectangle (plate, 5.0f);
    dropShadow (g, pl, juce::Colours::black.withAlpha (0.3f), 3.0f, { 0.0f, 2.0f });
    fillTextured (g, pl, makeMetal (s, k.plate,
                                    seedOf (m.id, 7)), s, plate.getTopLeft());
    shadeMetalPlate (g, plate, 5.0f, k.plate);
    for (auto p : { plate.getTopLeft() + Point<float> (10.0f, 10.0f), plate.getTopRight() + Point<float> (-10.0f, 10.0f),
                    plate.getBottomLeft() + Point<float> (10.0f, -10.0f), plate.getBottomRight() + Point<float> (-10.0f, -10.0f) })
        screw (g, p, 3.4f, p.y * 0.07f);

    for (const auto& cap : m.rowCaptions)
        if (cap.first.isNotEmpty())
        {
            const Rectangle<float> r (160.0f, static_cast<float> (cap.second), 470.0f, 12.0f);
            engraved (g, cap.first, r, 10.0f, k.label.withAlpha (0.8f));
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
        const Rectangle<float> r (b.getCentreX() - 45.0f, b.getBottom() + (c.kind == ControlKind::knob ? 5.0f : 3.0f), 90.0f, 12.0f);
        engraved (g, c.label, r, c.kind == ControlKind::channelButton ? 9.0f : 10.0f, k.label);
    }

    ampLamp (g, m, false);
}

void paintCab (Graphics& g, const ModelLayout& m, float s)
{
    // Tolex and cloth by grille variant.
    struct CabLook { Colour tolex; Tolex kind; Cloth cloth; Metal plate; Colour piping; };
    static const CabLook looks[] = {
        { Colour (0xff141416), Tolex::levant, Cloth::saltPepper,   Metal::gold,          Colour (0xffe8e4da) },
        { Colour (0xff141416), Tolex::levant, Cloth::silver,       Metal::aluminium,     Colour (0xffc8c8c8) },
        { Colour (0xffd9bf8a), Tolex::tweed,  Cloth::brownDiamond, Metal::cream,         Colour (0xff5a3a1e) },
        { Colour (0xff1d1a18), Tolex::levant, Cloth::oxblood,      Metal::copper,        Colour (0xffc9b68a) },
        { Colour (0xff141416), Tolex::smooth, Cloth::basket,       Metal::blackAnodised, Colour (0xff9a9a9a) },
        { Colour (0xff111113), Tolex::smooth, Cloth::blackMesh,    Metal::blackAnodised, Colour (0xff5a6a80) },
        { Colour (0xff141416), Tolex::levant, Cloth::steel,        Metal::blackAnodised, Colour (0xff8a8f96) },
    };
    const auto& k = looks[juce::jlimit (0, 6, m.grille)];
    Look caseLook {};
    caseLook.tolex = k.tolex;
    caseLook.tolexKind = k.kind;
    paintCase (g, m, caseLook, s);

    const float w = static_cast<float> (m.width), h = static_cast<float> (m.height);
    // Top rail: logo plate at the left, control plate where the panel puts its knobs.
    const Rectangle<float> controls (262.0f, 14.0f, 514.0f, 92.0f);
    const Rectangle<float> grille (20.0f, 118.0f, w - 40.0f, h - 136.0f);

    Path cp;
    cp.addRoundedRectangle (controls, 5.0f);
    dropShadow (g, cp, juce::Colours::black.withAlpha (0.3f), 3.0f, { 0.0f, 2.0f });
    fillTextured (g, cp, makeMetal (s, k.plate,
                                    seedOf (m.id, 7)), s, controls.getTopLeft());
    shadeMetalPlate (g, controls, 5.0f, k.plate);
    for (auto p : { controls.getTopLeft() + Point<float> (9.0f, 9.0f), controls.getBottomLeft() + Point<float> (9.0f, -9.0f),
                    controls.getTopRight() + Point<float> (-9.0f, 9.0f), controls.getBottomRight() + Point<float> (-9.0f, -9.0f) })
        screw (g, p, 3.2f, p.x * 0.05f);

    // Name plate
    const Rectangle<float> logo (28.0f, 30.0f, 222.0f, 60.0f);
    Path lp;
    lp.addRoundedRectangle (logo, 6.0f);
    dropShadow (g, lp, juce::Colours::black.withAlpha (0.35f), 4.0f, { 1.5f, 2.5f });
    fillTextured (g, lp, makeMetal (s, Metal::chrome, seedOf (m.id, 9)), s, logo.getTopLeft());
    shadeMetalPlate (g, logo, 6.0f, Metal::chrome);
    badgeText (g, m.name, logo.reduced (14.0f, 8.0f).withTrimmedBottom (14.0f), 20.0f, true,
               Colour (0xff202020), Colour (0xff000000), Colour (0x30ffffff));
    engraved (g, m.speakers.toUpperCase() + " CABINET", logo.reduced (14.0f, 6.0f).withTrimmedTop (32.0f), 9.0f, Colour (0xff3a3a3a));

    // Grille cloth with the speakers hinted through it
    Path gp;
    gp.addRoundedRectangle (grille, 8.0f);
    fillTextured (g, gp, makeCloth (s, k.cloth,
                                    seedOf (m.id, 3)), s, grille.getTopLeft());
    {
        Graphics::ScopedSaveState st (g);
        g.reduceClipRegion (gp);
        speakerHints (g, grille.reduced (20.0f, 8.0f), m.speakers);
        vignette (g, grille, 0.6f);
    }
    piping (g, grille.expanded (1.5f), 9.0f, k.piping);

    // Corner protectors
    for (int i = 0; i < 4; ++i)
    {
        const bool right = i & 1, bottom = i & 2;
        Path corner;
        corner.addRoundedRectangle (0.0f, 0.0f, 30.0f, 30.0f, 8.0f, 8.0f, ! right && ! bottom, right && ! bottom, ! right && bottom, right && bottom);
        corner.applyTransform (juce::AffineTransform::translation (right ? w - 30.0f : 0.0f, bottom ? h - 30.0f : 0.0f));
        juce::ColourGradient cg (Colour (0xfff2f3f5), right ? w - 30.0f : 0.0f, bottom ? h - 30.0f : 0.0f, Colour (0xff55585d),
                                 right ? w : 30.0f, bottom ? h : 30.0f, false);
        g.setGradientFill (cg);
        g.fillPath (corner);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (corner, juce::PathStrokeType (0.6f));
        screw (g, { right ? w - 12.0f : 12.0f, bottom ? h - 12.0f : 12.0f }, 2.6f, 0.3f * i);
    }
}

void paintPedal (Graphics& g, const ModelLayout& m, float s)
{
    const float w = static_cast<float> (m.width), h = static_cast<float> (m.height);
    const Colour enamel = m.id == 3 ? Colour (0xff2f8a4a) : m.id == 29 ? Colour (0xffd9a52c) : Colour (0xff2a5ca8);
    const Colour ink = m.id == 29 ? textOnLight : Colour (0xfff4f1e8);
    Path box;
    box.addRoundedRectangle (4.0f, 4.0f, w - 8.0f, h - 8.0f, 14.0f);
    dropShadow (g, box, juce::Colours::black.withAlpha (0.45f), 4.0f, { 1.5f, 3.0f });
    fillTextured (g, box, makeEnamel (s, enamel, seedOf (m.id, 1)), s, { 0.0f, 0.0f });
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.25f), 0.0f, 4.0f, juce::Colours::black.withAlpha (0.3f), 0.0f, h, false);
    sheen.addColour (0.1, juce::Colours::white.withAlpha (0.0f));
    sheen.addColour (0.85, juce::Colours::black.withAlpha (0.0f));
    g.setGradientFill (sheen);
    g.fillPath (box);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawRoundedRectangle (5.0f, 5.0f, w - 10.0f, h - 10.0f, 13.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.strokePath (box, juce::PathStrokeType (1.0f));

    // Labels
    for (const auto& c : m.controls)
    {
        if (c.label.isEmpty())
            continue;
        const auto b = c.bounds.toFloat();
        engraved (g, c.label, { b.getCentreX() - 40.0f, b.getBottom() + 3.0f, 80.0f, 12.0f }, 10.0f, ink);
    }
    // Name band
    const Rectangle<float> band (18.0f, 196.0f, w - 36.0f, 50.0f);
    g.setColour (juce::Colours::black.withAlpha (0.22f));
    g.fillRoundedRectangle (band, 6.0f);
    g.setColour (ink.withAlpha (0.6f));
    g.drawRoundedRectangle (band.reduced (3.0f), 4.0f, 0.8f);
    badgeText (g, m.name.toUpperCase(), band.reduced (10.0f, 6.0f), 19.0f, false, ink, ink.darker (0.3f), juce::Colours::black.withAlpha (0.4f));
    // Footswitch plinth
    screw (g, { 20.0f, 20.0f }, 3.0f, 0.2f);
    screw (g, { w - 20.0f, 20.0f }, 3.0f, 0.9f);
    screw (g, { 20.0f, h - 20.0f }, 3.0f, 1.3f);
    screw (g, { w - 20.0f, h - 20.0f }, 3.0f, 0.5f);
}
}

Image paintFace (const ModelLayout& m, float s)
{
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
    Graphics g (lit);
    g.addTransform (juce::AffineTransform::scale (s));
    if (m.type == 1)
        ampLamp (g, m, true);
    return lit;
}

Image paintBackground (float s)
{
    const int w = 924, h = 505;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    fillTextured (g, Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), makeTolex (s, Colour (0xff1b1b1f), Tolex::smooth, 4242), s);
    // Light pooling on the desk around the model area, dark toward the edges.
    juce::ColourGradient pool (juce::Colours::white.withAlpha (0.05f), w * 0.5f, h * 0.55f, juce::Colours::black.withAlpha (0.45f), 0.0f, h * 0.55f, true);
    g.setGradientFill (pool);
    g.fillRect (0, 0, w, h);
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
            Path a;
            a.addTriangle (x + dx, 40.0f, x + dx, 48.0f, x + dx + 8.0f, 44.0f);
            g.setColour (amber.withAlpha (dx == 10.0f ? 0.55f : 0.9f));
            g.fillPath (a);
        }
    g.setColour (Colour (0xff555555).withAlpha (0.6f));
    g.drawLine (0.0f, 0.5f, (float) w, 0.5f, 1.0f);
    return cv.image;
}

Image paintTopBar (float s)
{
    const int w = 1200, h = 44;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    fillTextured (g, Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), makeMetal (s, Metal::blackAnodised, 77), s);
    juce::ColourGradient shade (juce::Colours::white.withAlpha (0.06f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.35f), 0.0f, (float) h, false);
    g.setGradientFill (shade);
    g.fillRect (0, 0, w, h);
    g.setColour (Colour (0xff555555));
    g.drawLine (0.0f, h - 0.5f, (float) w, h - 0.5f, 1.0f);
    // Emblem at the left, word mark in the free middle.
    const Point<float> c (36.0f, 22.0f);
    g.setColour (amber);
    g.drawEllipse (c.x - 13.0f, c.y - 13.0f, 26.0f, 26.0f, 2.0f);
    badgeText (g, "Q", { c.x - 12.0f, c.y - 12.5f, 24.0f, 24.0f }, 18.0f, false, Colour (0xffffd27a), amber.darker (0.4f), Colour (0x00000000));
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
    fillTextured (g, Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), makeMetal (s, Metal::blackAnodised, 91), s);
    juce::ColourGradient shade (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f, juce::Colours::black.withAlpha (0.4f), 0.0f, (float) h, false);
    g.setGradientFill (shade);
    g.fillRect (0, 0, w, h);
    g.setColour (Colour (0xff555555));
    g.drawLine (0.0f, 0.5f, (float) w, 0.5f, 1.0f);

    // Section captions over the controls the bar places, hairlines between the sections.
    struct Section { float x0, x1; const char* title; };
    const Section sections[] = { { 50.0f, 162.0f, "INPUT" }, { 170.0f, 304.0f, "NOISE GATE" }, { 314.0f, 596.0f, "TAPE DELAY" },
                                 { 596.0f, 730.0f, "REVERB" }, { 762.0f, 874.0f, "OUTPUT" } };
    for (const auto& sec : sections)
        engraved (g, sec.title, { sec.x0, 5.0f, sec.x1 - sec.x0, 14.0f }, 10.5f, gold);
    for (const float x : { 166.0f, 309.0f, 596.0f, 736.0f })
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawLine (x, 10.0f, x, h - 10.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawLine (x + 1.0f, 10.0f, x + 1.0f, h - 10.0f, 1.0f);
    }
    const char* delayNames[] = { "TIME", "FEEDBACK", "MIX" };
    for (int i = 0; i < 3; ++i)
        engraved (g, delayNames[i], { 368.0f + 81.0f * i - 8.0f, 33.0f, 80.0f, 12.0f }, 9.0f, textOnDark);
    engraved (g, "THRESHOLD", { 224.0f, 33.0f, 80.0f, 12.0f }, 9.0f, textOnDark);
    engraved (g, "MIX", { 652.0f, 33.0f, 80.0f, 12.0f }, 9.0f, textOnDark);
    engraved (g, "GAIN", { 48.0f, 82.0f, 26.0f, 12.0f }, 8.0f, textOnDark.withAlpha (0.7f));
    engraved (g, "GAIN", { 850.0f, 82.0f, 26.0f, 12.0f }, 8.0f, textOnDark.withAlpha (0.7f));
    return cv.image;
}

Image paintIRLoader (float s)
{
    const int w = 800, h = 345;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    Path body;
    body.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 12.0f);
    fillTextured (g, body, makeMetal (s, Metal::blackAnodised, 313), s, { 0.0f, 0.0f });
    shadeMetalPlate (g, { 0.0f, 0.0f, (float) w, (float) h }, 12.0f, Metal::blackAnodised);
    for (auto p : { Point<float> (14.0f, 14.0f), Point<float> (w - 14.0f, 14.0f), Point<float> (14.0f, h - 14.0f), Point<float> (w - 14.0f, h - 14.0f) })
        screw (g, p, 4.0f, p.x * 0.01f);

    // Screen behind the waveform (347, 40, 398 x 140), with the load key's recess.
    const Rectangle<float> screen (339.0f, 32.0f, 414.0f, 156.0f);
    g.setColour (Colour (0xff060607));
    g.fillRoundedRectangle (screen, 6.0f);
    juce::ColourGradient glass (Colour (0xff15191d), screen.getX(), screen.getY(), Colour (0xff08090a), screen.getX(), screen.getBottom(), false);
    g.setGradientFill (glass);
    g.fillRoundedRectangle (screen.reduced (3.0f), 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.04f));
    for (int i = 1; i < 8; ++i)
        g.drawLine (screen.getX() + 10.0f, screen.getY() + i * 19.5f, screen.getRight() - 10.0f, screen.getY() + i * 19.5f, 0.5f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawRoundedRectangle (screen, 6.0f, 0.8f);

    // Knob well along the bottom and the device's name at the left.
    const Rectangle<float> well (347.0f, 196.0f, 406.0f, 136.0f);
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
        const float y = 250.0f - 40.0f * std::exp (-t * 4.0f) * std::cos (t * 38.0f);
        if (i == 0) curve.startNewSubPath (x, y); else curve.lineTo (x, y);
    }
    g.setColour (amber.withAlpha (0.85f));
    g.strokePath (curve, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (Colour (0xff555555));
    g.drawLine (42.0f, 250.0f, 296.0f, 250.0f, 0.6f);
    return cv.image;
}
}
