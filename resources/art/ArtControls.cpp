/*
 * Paints the control artwork in code: knob filmstrips in several styles, a dial with a separate
 * pointer, switch and lamp faces chosen by name, and the level-meter strip. Each public function
 * draws in logical units, scaled by s into the pixel image. The filmstrip and meter functions
 * repeat one drawing per frame, stacked downward, with the angle or the lit count set by the frame
 * index. The private helpers build shapes from a centre and a radius, with polar giving points on
 * a circle.
 */
#include "ArtControls.h"

#include <cmath>

namespace art
{
namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Angle 0 points straight up, and positive angles turn clockwise on screen because y grows
// downward: polar (c, r, pi / 2) lies r to the right of c.
Point<float> polar (Point<float> c, float r, float angle)
{
    return { c.x + r * std::sin (angle), c.y - r * std::cos (angle) };
}

void knobShadow (Graphics& g, Point<float> c, float r)
{
    // Soft shadow toward the bottom right, as from a lamp above the player's left shoulder. It
    // stays inside the filmstrip frame (r is at most 0.42 of the frame): a shadow cut at the
    // frame's edge shows as a dark square around the knob on the face.
    for (int i = 6; i >= 1; --i)
    {
        // Six translucent discs, from radius 1.12r down to 1.02r, overlap so the shade darkens
        // toward the middle. With r at 0.42 of the frame, 1.12r plus the 0.06r offset reaches
        // about 0.496, just inside the half-frame.
        const float rr = r + r * 0.02f * static_cast<float> (i);
        g.setColour (juce::Colours::black.withAlpha (0.08f));
        g.fillEllipse (c.x - rr + r * 0.04f, c.y - rr + r * 0.06f, rr * 2.0f, rr * 2.0f);
    }
}

void ring (Graphics& g, Point<float> c, float r, Colour light, Colour dark)
{
    // A linear gradient runs from light at the top left to dark at the bottom right across the
    // disc.
    juce::ColourGradient grad (light, c.x - r * 0.7f, c.y - r * 0.8f, dark, c.x + r * 0.7f, c.y + r * 0.9f, false);
    g.setGradientFill (grad);
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
}

// Knurled edge: fine radial ridges around the body (fixed: ridges blur into a pattern that does
// not need to turn with the pointer).
void knurl (Graphics& g, Point<float> c, float r0, float r1, int count, Colour colour)
{
    Path ridges;
    for (int i = 0; i < count; ++i)
    {
        const float a = 2.0f * pi * static_cast<float> (i) / static_cast<float> (count);
        ridges.startNewSubPath (polar (c, r0, a));
        ridges.lineTo (polar (c, r1, a));
    }
    g.setColour (colour);
    // Stroke width grows with ridge length: a quarter of r1 - r0, plus 0.3 so that short ridges
    // stay visible.
    g.strokePath (ridges, juce::PathStrokeType ((r1 - r0) * 0.25f + 0.3f));
}

void pointerLine (Graphics& g, Point<float> c, float r0, float r1, float angle, float width, Colour colour)
{
    Path p;
    p.startNewSubPath (polar (c, r0, angle));
    p.lineTo (polar (c, r1, angle));
    g.setColour (colour);
    // Rounded caps keep the line ends soft at any angle.
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Cap with a conical sheen (chrome and gold tops): lighting stays fixed while the pointer turns.
void metalCap (Graphics& g, Point<float> c, float r, Colour base)
{
    ring (g, c, r, base.brighter (0.6f), base.darker (0.7f));
    // A radial sheen (last argument true) centred up and left of the cap's centre, fading out
    // toward the lower right.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.75f), c.x - r * 0.35f, c.y - r * 0.45f,
                                juce::Colours::white.withAlpha (0.0f), c.x + r * 0.2f, c.y + r * 0.2f, true);
    g.setGradientFill (sheen);
    g.fillEllipse (c.x - r * 0.86f, c.y - r * 0.86f, r * 1.72f, r * 1.72f);
    // Concentric machining
    for (float k = 0.25f; k < 0.95f; k += 0.14f)
    {
        g.setColour (juce::Colours::black.withAlpha (0.07f));
        g.drawEllipse (c.x - r * k, c.y - r * k, r * 2.0f * k, r * 2.0f * k, 0.35f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.5f);
}

// Chicken-head: a round hub and a long tapered head that is the pointer itself.
void chickenHead (Graphics& g, Point<float> c, float R, float angle, Colour body, Colour line)
{
    Path head;
    // The head is drawn around the origin pointing up, tip at -0.98R and tail at 0.82R,
    // mirror-symmetric about the y axis. It is then rotated by the pointer angle and moved to the
    // centre, so one outline serves every frame.
    head.startNewSubPath (0.0f, -R * 0.98f);
    head.cubicTo (R * 0.16f, -R * 0.9f, R * 0.36f, -R * 0.2f, R * 0.44f, R * 0.15f);
    head.cubicTo (R * 0.5f, R * 0.55f, R * 0.2f, R * 0.8f, 0.0f, R * 0.82f);
    head.cubicTo (-R * 0.2f, R * 0.8f, -R * 0.5f, R * 0.55f, -R * 0.44f, R * 0.15f);
    head.cubicTo (-R * 0.36f, -R * 0.2f, -R * 0.16f, -R * 0.9f, 0.0f, -R * 0.98f);
    head.closeSubPath();
    head.applyTransform (juce::AffineTransform::rotation (angle).translated (c));

    // Skirt disc below the head
    ring (g, c, R * 0.74f, body.darker (0.15f), body.darker (0.9f));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (c.x - R * 0.74f, c.y - R * 0.74f, R * 1.48f, R * 1.48f, 0.6f);

    Path shadow (head);
    // The shadow is the already rotated head shifted down and right by a fixed amount, so it falls
    // the same way at every angle.
    shadow.applyTransform (juce::AffineTransform::translation (R * 0.06f, R * 0.1f));
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillPath (shadow);

    juce::ColourGradient grad (body.brighter (0.45f), c.x - R * 0.5f, c.y - R * 0.6f, body.darker (0.6f), c.x + R * 0.6f, c.y + R * 0.7f, false);
    g.setGradientFill (grad);
    g.fillPath (head);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.strokePath (head, juce::PathStrokeType (0.5f));
    // Ridge highlight along the head
    Path ridge;
    ridge.startNewSubPath (polar (c, R * 0.88f, angle));
    ridge.lineTo (polar (c, R * 0.15f, angle));
    g.setColour (line);
    g.strokePath (ridge, juce::PathStrokeType (R * 0.075f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // Hub top
    juce::ColourGradient hub (body.brighter (0.6f), c.x - R * 0.2f, c.y - R * 0.25f, body.darker (0.3f), c.x + R * 0.25f, c.y + R * 0.3f, true);
    g.setGradientFill (hub);
    g.fillEllipse (c.x - R * 0.28f, c.y - R * 0.28f, R * 0.56f, R * 0.56f);
}

void paintKnob (Graphics& g, const juce::String& style, float size, float angle)
{
    // R is 0.42 of the frame so that bodies and their shadows fit inside it.
    const Point<float> c (size * 0.5f, size * 0.5f);
    const float R = size * 0.42f;

    // The three chicken-head styles share one shape and differ only in body and ridge colour; only
    // "chicken" gets the dark ridge line.
    if (style == "chicken" || style == "chickenblack" || style == "tweed")
    {
        knobShadow (g, c, R * 0.8f);
        const Colour body = style == "chicken" ? Colour (0xffe8dcc0) : style == "tweed" ? Colour (0xff4a2a18) : Colour (0xff1c1c1e);
        const Colour line = style == "chicken" ? Colour (0xff202020) : Colour (0xfff0ead8);
        // R * 1.08 puts the head tip at 0.98 * 1.08 * 0.42, about 0.445 of the frame from the
        // centre, inside the frame.
        chickenHead (g, c, R * 1.08f, angle, body, line);
        return;
    }

    if (style == "skirted")
    {
        // Silver skirt with numbers turning with the cap; black cap on top.
        knobShadow (g, c, R);
        ring (g, c, R, Colour (0xffe9ebee), Colour (0xff6c6f75));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (c.x - R, c.y - R, R * 2.0f, R * 2.0f, 0.6f);
        for (int i = 0; i <= 10; ++i)
        {
            // The two 150-degree terms cancel, so dot i sits at angle + 30i degrees: eleven dots
            // 30 degrees apart, starting at the pointer and turning with it.
            const float a = angle + (-150.0f + 30.0f * static_cast<float> (i)) * pi / 180.0f + 150.0f * pi / 180.0f;
            const auto p = polar (c, R * 0.84f, a);
            g.setColour (Colour (0xff1a1a1a));
            g.fillEllipse (p.x - R * 0.035f, p.y - R * 0.035f, R * 0.07f, R * 0.07f);
        }
        const float cap = R * 0.66f;
        ring (g, c, cap, Colour (0xff4a4b4f), Colour (0xff0c0c0d));
        knurl (g, c, cap * 0.9f, cap, 36, juce::Colours::black.withAlpha (0.5f));
        juce::ColourGradient top (Colour (0xff3a3b3e), c.x, c.y - cap, Colour (0xff121213), c.x, c.y + cap, false);
        g.setGradientFill (top);
        g.fillEllipse (c.x - cap * 0.82f, c.y - cap * 0.82f, cap * 1.64f, cap * 1.64f);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.drawEllipse (c.x - cap * 0.82f, c.y - cap * 0.82f, cap * 1.64f, cap * 1.64f, 0.5f);
        // Two pointer lines: a dark one at the skirt edge and a light one across the cap.
        pointerLine (g, c, R * 0.7f, R * 0.98f, angle, R * 0.09f, Colour (0xff111111));
        pointerLine (g, c, cap * 0.25f, cap * 0.78f, angle, R * 0.07f, Colour (0xffe8e8e8));
        return;
    }

    if (style == "pointer")
    {
        // Big bass knob: black skirted body and a white pointer line across cap and skirt.
        knobShadow (g, c, R);
        ring (g, c, R, Colour (0xff3c3d40), Colour (0xff0a0a0b));
        knurl (g, c, R * 0.74f, R * 0.98f, 48, juce::Colours::black.withAlpha (0.55f));
        knurl (g, c, R * 0.75f, R * 0.97f, 48, juce::Colours::white.withAlpha (0.06f));
        const float cap = R * 0.72f;
        juce::ColourGradient top (Colour (0xff36373a), c.x - cap * 0.5f, c.y - cap, Colour (0xff0f0f10), c.x + cap * 0.5f, c.y + cap, false);
        g.setGradientFill (top);
        g.fillEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f);
        metalCap (g, c, cap * 0.42f, Colour (0xffb9bcc2));
        pointerLine (g, c, cap * 0.5f, R * 0.96f, angle, R * 0.1f, Colour (0xfff2f2f2));
        return;
    }

    if (style == "flat")
    {
        knobShadow (g, c, R);
        ring (g, c, R, Colour (0xffd8dadd), Colour (0xff5b5e63));
        const float cap = R * 0.86f;
        juce::ColourGradient top (Colour (0xff2d2e31), c.x, c.y - cap, Colour (0xff0d0d0e), c.x, c.y + cap, false);
        g.setGradientFill (top);
        g.fillEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawEllipse (c.x - cap * 0.7f, c.y - cap * 0.7f, cap * 1.4f, cap * 1.4f, 0.5f);
        pointerLine (g, c, cap * 0.2f, cap * 0.9f, angle, R * 0.1f, Colour (0xffeeeeee));
        return;
    }

    if (style == "bottom" || style == "pedal")
    {
        // Charcoal knob of the bar (amber pointer) and black pedal knob (white pointer).
        const bool bar = style == "bottom";
        knobShadow (g, c, R);
        ring (g, c, R, Colour (bar ? 0xff4a4b50 : 0xff3d3e42), Colour (0xff0b0b0c));
        knurl (g, c, R * 0.8f, R * 0.99f, 40, juce::Colours::black.withAlpha (0.5f));
        const float cap = R * 0.8f;
        juce::ColourGradient top (Colour (bar ? 0xff34353a : 0xff2e2f33), c.x - cap * 0.4f, c.y - cap, Colour (0xff121214), c.x + cap * 0.4f, c.y + cap, false);
        g.setGradientFill (top);
        g.fillEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.10f));
        g.drawEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f, 0.6f);
        pointerLine (g, c, cap * 0.3f, cap * 0.92f, angle, R * 0.11f, bar ? Colour (0xffe19f11) : Colour (0xfff4f4f4));
        return;
    }

    // "goldcap" and "chrome": knurled black body with a metal top.
    const bool gold = style == "goldcap";
    knobShadow (g, c, R);
    ring (g, c, R, Colour (0xff3a3b3e), Colour (0xff09090a));
    // Two knurl passes with slightly inset radii: dark ridges, then a faint light edge beside
    // them.
    knurl (g, c, R * 0.82f, R * 0.99f, 44, juce::Colours::black.withAlpha (0.6f));
    knurl (g, c, R * 0.83f, R * 0.98f, 44, juce::Colours::white.withAlpha (0.07f));
    const float cap = R * 0.78f;
    metalCap (g, c, cap, gold ? Colour (0xffd2aa55) : Colour (0xffc8ccd2));
    pointerLine (g, c, cap * 0.12f, cap * 0.95f, angle, R * 0.085f, Colour (0xff161616));
}
}

// Frames spread the pointer evenly over 300 degrees, from -150 at frame 0 to +150 at the last
// frame. With 101 frames, frame 50 gives t = 0.5 and angle 0, straight up; a single frame sits at
// -150.
float frameAngle (int frame, int frames)
{
    const float t = frames > 1 ? static_cast<float> (frame) / static_cast<float> (frames - 1) : 0.0f;
    return (-150.0f + 300.0f * t) * pi / 180.0f;
}

Image knobFilmstrip (const juce::String& style, int size, float s, int frames)
{
    // Each frame is px = round (size * s) pixels square and frames stack downward, matching
    // ZVKnob's count of height / width. Example: size 40 and s 2 give px 80, and frame 3 fills
    // rows 240 to 319.
    const int px = juce::roundToInt (size * s);
    Image strip (Image::ARGB, px, px * frames, true, juce::SoftwareImageType());
    Graphics g (strip);
    for (int f = 0; f < frames; ++f)
    {
        // The saved state restores clip and transform after each frame, so frame f draws in
        // logical units inside its own square and cannot spill into its neighbours.
        Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, f * px, px, px);
        g.addTransform (juce::AffineTransform::scale (s).translated (0.0f, static_cast<float> (f * px)));
        paintKnob (g, style, static_cast<float> (size), frameAngle (f, frames));
    }
    return strip;
}

Image dialImage (int size, float s)
{
    Canvas cv (size, size, s);
    auto& g = *cv.g;
    const float sz = static_cast<float> (size);
    const Point<float> c (sz * 0.5f, sz * 0.5f);
    // R at 0.36 of the size matches dialPointerImage, so body and pointer share one centre and
    // scale when ZVKnob lays the pointer over this image.
    const float R = sz * 0.36f;
    // Scale ticks around the dial (start and end brighter)
    for (int i = 0; i <= 20; ++i)
    {
        // 21 ticks over 288 degrees, 14.4 degrees apart; every fifth (i = 0, 5, 10, 15, 20) is a
        // longer, brighter major tick. Ticks start at 0.43 of the size, outside the body at 0.36.
        const float a = (-144.0f + 288.0f * static_cast<float> (i) / 20.0f) * pi / 180.0f;
        const bool major = i % 5 == 0;
        pointerLine (g, c, sz * 0.43f, sz * (major ? 0.49f : 0.465f), a, major ? 1.2f : 0.7f,
                     major ? Colour (0xffd3d3d3) : Colour (0xff8a8a8a));
    }
    knobShadow (g, c, R);
    ring (g, c, R, Colour (0xff4a4b50), Colour (0xff0b0b0c));
    knurl (g, c, R * 0.82f, R * 0.99f, 48, juce::Colours::black.withAlpha (0.5f));
    const float cap = R * 0.8f;
    juce::ColourGradient top (Colour (0xff37383d), c.x - cap * 0.4f, c.y - cap, Colour (0xff121214), c.x + cap * 0.4f, c.y + cap, false);
    g.setGradientFill (top);
    g.fillEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f, 0.6f);
    return cv.image;
}

Image dialPointerImage (int size, float s)
{
    // Pointing straight up; the knob turns it about the image centre.
    Canvas cv (size, size, s);
    const float sz = static_cast<float> (size);
    const Point<float> c (sz * 0.5f, sz * 0.5f);
    const float R = sz * 0.36f;
    // At angle 0 the line and tip dot point straight up; pointerAngle supplies the rotation at
    // paint time.
    pointerLine (*cv.g, c, R * 0.3f, R * 0.74f, 0.0f, R * 0.12f, Colour (0xffe19f11));
    cv.g->setColour (Colour (0xffe19f11).withAlpha (0.9f));
    const auto tip = polar (c, R * 0.9f, 0.0f);
    cv.g->fillEllipse (tip.x - R * 0.05f, tip.y - R * 0.05f, R * 0.1f, R * 0.1f);
    return cv.image;
}

namespace
{
void batToggle (Graphics& g, float w, float h, bool up, float scale)
{
    // Hex nut with washer, chrome bat lever with a ball end.
    const Point<float> c (w * 0.5f, h * 0.5f);
    // The nut scales with the width and the lever runs 0.42 of the height from the centre, upward
    // when on. For the 24 by 40 toggle: nut 8.64, tip at y 3.2 when up and ball radius about 3.1,
    // so the ball stays inside the image.
    const float nut = w * 0.36f * scale;
    shadowDisc (g, c, nut * 1.25f, { 0.8f, 1.2f }, 0.45f);
    ring (g, c, nut * 1.25f, Colour (0xffd9dcdf), Colour (0xff4c4e52));
    Path hex;
    hex.addPolygon (c, 6, nut, 0.0f);
    juce::ColourGradient hexGrad (Colour (0xfff2f3f5), c.x - nut, c.y - nut, Colour (0xff5f6166), c.x + nut, c.y + nut, false);
    g.setGradientFill (hexGrad);
    g.fillPath (hex);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.strokePath (hex, juce::PathStrokeType (0.5f));
    g.setColour (Colour (0xff1a1a1a));
    g.fillEllipse (c.x - nut * 0.45f, c.y - nut * 0.45f, nut * 0.9f, nut * 0.9f);

    const float dir = up ? -1.0f : 1.0f;
    const float len = h * 0.42f;
    const Point<float> tip (c.x, c.y + dir * len);
    Path lever;
    lever.startNewSubPath (c.x - nut * 0.32f, c.y);
    lever.lineTo (tip.x - nut * 0.2f, tip.y);
    lever.lineTo (tip.x + nut * 0.2f, tip.y);
    lever.lineTo (c.x + nut * 0.32f, c.y);
    lever.closeSubPath();
    Path shadow (lever);
    shadow.applyTransform (juce::AffineTransform::translation (1.2f, 1.6f));
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillPath (shadow);
    // The same grey at both ends with a bright stop at 0.35 across the lever's width gives it a
    // rounded look, lit from the left.
    juce::ColourGradient lg (Colour (0xff6c6f74), c.x - nut * 0.3f, 0.0f, Colour (0xff6c6f74), c.x + nut * 0.3f, 0.0f, false);
    lg.addColour (0.35, Colour (0xfff7f8fa));
    g.setGradientFill (lg);
    g.fillPath (lever);
    const float ball = nut * 0.36f;
    ring (g, tip, ball, Colour (0xffffffff), Colour (0xff55575c));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawEllipse (tip.x - ball, tip.y - ball, ball * 2.0f, ball * 2.0f, 0.4f);
}
}

Image switchImage (const juce::String& name, float s, int& w, int& h)
{
    // Names are a base plus a state suffix: "-on" means on and anything else means off, and the
    // base is everything before the last '-'. "toggle-on" gives base "toggle", "led-blue-off"
    // gives "led-blue" and "switch-ir-on" gives "switch-ir".
    const bool on = name.endsWith ("-on");
    const auto base = name.upToLastOccurrenceOf ("-", false, false);

    if (base == "toggle" || base == "mini")
    {
        // w and h hand the image's logical size back to the caller, and each branch sets them
        // before drawing.
        w = base == "toggle" ? 24 : 20;
        h = base == "toggle" ? 40 : 34;
        Canvas cv (w, h, s);
        batToggle (*cv.g, static_cast<float> (w), static_cast<float> (h), on, 1.0f);
        return cv.image;
    }
    if (base.startsWith ("led"))
    {
        w = h = 14;
        Canvas cv (w, h, s);
        const auto colourName = base.fromFirstOccurrenceOf ("-", false, false);
        // The colour is the part of the base after its first '-': "blue" gives blue, while "red"
        // or nothing (as in "led-on") gives red; any other word gives amber.
        const Colour c = colourName == "blue" ? Colour (0xff3aa0ff) : colourName == "red" || colourName.isEmpty() ? Colour (0xffff3a2a)
                                                                                                                   : Colour (0xffffb020);
        // The glow is painted first so the lamp sits on top of its halo.
        if (on)
            glow (*cv.g, { 7.0f, 7.0f }, 7.0f, c, 0.55f);
        led (*cv.g, { 7.0f, 7.0f }, 3.6f, c, on);
        return cv.image;
    }
    if (base == "button")
    {
        // Square chrome bezel with a translucent push cap that lights amber.
        w = h = 30;
        Canvas cv (w, h, s);
        auto& g = *cv.g;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // The shadow comes first, offset one unit right and two down from the bezel.
        g.fillRoundedRectangle (2.0f, 3.0f, 27.0f, 27.0f, 4.0f);
        juce::ColourGradient bezel (Colour (0xfff0f1f3), 1.0f, 1.0f, Colour (0xff505257), 28.0f, 28.0f, false);
        g.setGradientFill (bezel);
        g.fillRoundedRectangle (1.0f, 1.0f, 27.0f, 27.0f, 4.0f);
        g.setColour (Colour (0xff141414));
        g.fillRoundedRectangle (4.5f, 4.5f, 20.0f, 20.0f, 3.0f);
        const Colour capColour = on ? Colour (0xffe19f11) : Colour (0xff3a3b3f);
        juce::ColourGradient cap (on ? Colour (0xffffe2a0) : Colour (0xff5a5b60), 8.0f, 7.0f, capColour.darker (on ? 0.3f : 0.6f), 22.0f, 23.0f, true);
        g.setGradientFill (cap);
        g.fillRoundedRectangle (6.0f, 6.0f, 17.0f, 17.0f, 2.5f);
        g.setColour (juce::Colours::white.withAlpha (on ? 0.55f : 0.18f));
        g.drawRoundedRectangle (6.5f, 6.5f, 16.0f, 16.0f, 2.5f, 0.6f);
        if (on)
            glow (g, { 14.5f, 14.5f }, 14.0f, Colour (0xffe19f11), 0.35f);
        return cv.image;
    }
    if (base == "footswitch")
    {
        // Chrome stomp switch seen from above: hex nut, threaded collar and the round cap;
        // pressed (on) the cap sits lower and its highlight is smaller.
        w = h = 56;
        Canvas cv (w, h, s);
        auto& g = *cv.g;
        const Point<float> c (28.0f, 28.0f);
        shadowDisc (g, c, 24.0f, { 1.5f, 2.5f }, 0.5f);
        Path hex;
        hex.addPolygon (c, 6, 24.0f, 0.0f);
        juce::ColourGradient hg (Colour (0xffeeeff1), 6.0f, 6.0f, Colour (0xff4a4c50), 50.0f, 50.0f, false);
        g.setGradientFill (hg);
        g.fillPath (hex);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.strokePath (hex, juce::PathStrokeType (0.6f));
        ring (g, c, 17.0f, Colour (0xff8f9297), Colour (0xff2d2f33));
        for (float r = 13.5f; r < 17.0f; r += 1.1f)
        {
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.4f);
        }
        // The pressed (on) cap is one unit smaller, and its sheen covers 0.6 rather than 0.8 of
        // its radius.
        const float cap = on ? 11.5f : 12.5f;
        ring (g, c, cap, Colour (0xffffffff), Colour (0xff5d6065));
        juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.9f), c.x - cap * 0.35f, c.y - cap * 0.4f,
                                    juce::Colours::white.withAlpha (0.0f), c.x, c.y, true);
        g.setGradientFill (sheen);
        g.fillEllipse (c.x - cap * (on ? 0.6f : 0.8f), c.y - cap * (on ? 0.6f : 0.8f), cap * (on ? 1.2f : 1.6f), cap * (on ? 1.2f : 1.6f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f, 0.6f);
        return cv.image;
    }
    if (base == "switch-ir")
    {
        // Round power key: the symbol lights amber when on.
        w = h = 22;
        Canvas cv (w, h, s);
        auto& g = *cv.g;
        const Point<float> c (11.0f, 11.0f);
        shadowDisc (g, c, 9.75f, { 0.25f, 0.95f }, 0.5f);
        ring (g, c, 10.0f, Colour (0xff5a5b60), Colour (0xff151517));
        juce::ColourGradient face (Colour (0xff2f3034), 11.0f, 2.0f, Colour (0xff121214), 11.0f, 20.0f, false);
        g.setGradientFill (face);
        g.fillEllipse (2.5f, 2.5f, 17.0f, 17.0f);
        const Colour sym = on ? Colour (0xffe19f11) : Colour (0xff7a7a7a);
        if (on)
            glow (g, c, 10.0f, sym, 0.35f);
        Path arc;
        // JUCE arc angles start at 12 o'clock and run clockwise, so 0.7 to 2pi - 0.7 leaves a
        // 1.4-radian gap at the top. The vertical bar below passes through that gap, forming the
        // power symbol.
        arc.addCentredArc (c.x, c.y + 0.5f, 5.0f, 5.0f, 0.0f, 0.7f, 2.0f * pi - 0.7f, true);
        g.setColour (sym);
        g.strokePath (arc, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        Path bar;
        bar.startNewSubPath (c.x, c.y - 6.0f);
        bar.lineTo (c.x, c.y + 0.5f);
        g.strokePath (bar, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return cv.image;
    }
    if (base == "switch-h")
    {
        // Horizontal slide switch: the slider sits right and glows amber when on.
        w = 39;
        h = 24;
        Canvas cv (w, h, s);
        auto& g = *cv.g;
        const Rectangle<float> slot (2.0f, 5.0f, 35.0f, 14.0f);
        g.setColour (juce::Colours::white.withAlpha (0.15f));
        g.fillRoundedRectangle (slot.translated (0.0f, 0.8f), 7.0f);
        g.setColour (on ? Colour (0xff3a2a08) : Colour (0xff0e0e10));
        g.fillRoundedRectangle (slot, 7.0f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (slot, 7.0f, 0.8f);
        if (on)
        {
            g.setColour (Colour (0xffe19f11).withAlpha (0.55f));
            g.fillRoundedRectangle (slot.reduced (2.0f), 5.0f);
        }
        // The slider knob sits at x 29 when on and at x 10 when off, both inside the slot from x 2
        // to 37.
        const Point<float> k (on ? 29.0f : 10.0f, 12.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (k.x - 8.0f + 0.6f, k.y - 8.0f + 1.2f, 16.0f, 16.0f);
        ring (g, k, 8.0f, Colour (0xffeeeeee), Colour (0xff6a6c70));
        g.setColour (on ? Colour (0xffe19f11) : Colour (0xff8a8a8a));
        g.fillEllipse (k.x - 2.0f, k.y - 2.0f, 4.0f, 4.0f);
        return cv.image;
    }
    // "bottom-switch": status LED above a small bat toggle.
    w = 39;
    h = 67;
    Canvas cv (w, h, s);
    auto& g = *cv.g;
    if (on)
        glow (g, { 19.5f, 11.0f }, 10.0f, Colour (0xffe19f11), 0.5f);
    led (g, { 19.5f, 11.0f }, 3.8f, Colour (0xffe19f11), on);
    Graphics::ScopedSaveState st (g);
    // The offset of 7.5 puts the 24-wide toggle's centre at x 19.5, under the LED, and 22 + 42 =
    // 64 fits the 67-unit height. The save state undoes the offset when the function returns.
    g.addTransform (juce::AffineTransform::translation (7.5f, 22.0f));
    batToggle (g, 24.0f, 42.0f, on, 1.0f);
    return cv.image;
}

Image meterImage (int width, int frameHeight, int frames, float s)
{
    // A row of LED segments: green, then amber, then red; frame k lights the first part of the row.
    const int segments = 22;
    Canvas cv (width, frameHeight * frames, s);
    auto& g = *cv.g;
    const float w = static_cast<float> (width), fh = static_cast<float> (frameHeight);
    const float pad = 2.0f, gap = 1.0f;
    // Segment width shares what is left after 2 units of padding on each side and 21 one-unit
    // gaps: width 100 gives (100 - 4 - 21) / 22, about 3.41.
    const float segW = (w - 2.0f * pad - gap * (segments - 1)) / segments;
    for (int f = 0; f < frames; ++f)
    {
        const float y0 = f * fh;
        g.setColour (Colour (0xff0b0b0c));
        g.fillRoundedRectangle (0.0f, y0, w, fh, 2.5f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (0.5f, y0 + 0.5f, w - 1.0f, fh - 1.0f, 2.5f, 0.6f);
        // Frame f lights round (f * 22 / (frames - 1)) segments; with 23 frames that is exactly f,
        // so frame 0 is dark and frame 22 is full, as ZVLevelMeter expects.
        const int lit = juce::roundToInt (static_cast<float> (f) * segments / static_cast<float> (frames - 1));
        for (int i = 0; i < segments; ++i)
        {
            // Segments 0 to 13 are green, 14 to 18 amber and 19 to 21 red; unlit ones keep a
            // darkened, half-saturated version of their colour.
            const Colour hue = i < 14 ? Colour (0xff46d26a) : i < 19 ? Colour (0xffe19f11) : Colour (0xffff4030);
            const bool on = i < lit;
            const Rectangle<float> seg (pad + i * (segW + gap), y0 + 3.0f, segW, fh - 6.0f);
            g.setColour (on ? hue : hue.darker (2.6f).withMultipliedSaturation (0.5f));
            g.fillRoundedRectangle (seg, 1.0f);
            if (on)
            {
                g.setColour (juce::Colours::white.withAlpha (0.35f));
                // A strip over the top 35 percent of each lit segment adds a highlight.
                g.fillRect (seg.withHeight (seg.getHeight() * 0.35f).reduced (0.4f, 0.0f));
            }
        }
    }
    return cv.image;
}
}
