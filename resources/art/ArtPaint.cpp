#include "ArtPaint.h"

#include "EmbeddedFonts.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace art
{
Canvas::Canvas (int w, int h, float s)
    : image (juce::Image::ARGB, juce::roundToInt (w * s), juce::roundToInt (h * s), true, juce::SoftwareImageType()),
      scale (s),
      g (std::make_unique<Graphics> (image))
{
    g->addTransform (juce::AffineTransform::scale (s));
    g->setImageResamplingQuality (Graphics::highResamplingQuality);
}

uint32 hash (uint32 x, uint32 y, uint32 seed) noexcept
{
    uint32 h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    h *= 0x27d4eb2du;
    h ^= h >> 16;
    return h;
}

float hash01 (uint32 x, uint32 y, uint32 seed) noexcept
{
    return static_cast<float> (hash (x, y, seed) & 0xffffffu) / 16777215.0f;
}

float valueNoise (float x, float y, float cw, float ch, uint32 seed) noexcept
{
    const float fx = x / cw, fy = y / ch;
    const float ix = std::floor (fx), iy = std::floor (fy);
    float tx = fx - ix, ty = fy - iy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const auto X = static_cast<uint32> (static_cast<int> (ix) + 100000);
    const auto Y = static_cast<uint32> (static_cast<int> (iy) + 100000);
    const float a = hash01 (X, Y, seed), b = hash01 (X + 1, Y, seed);
    const float c = hash01 (X, Y + 1, seed), d = hash01 (X + 1, Y + 1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

namespace
{
template <typename Fn>
Image makeTextureUncached (int w, int h, float s, Fn&& shade)
{
    const int pw = std::max (1, juce::roundToInt (w * s)), ph = std::max (1, juce::roundToInt (h * s));
    Image img (Image::ARGB, pw, ph, false, juce::SoftwareImageType());
    Image::BitmapData data (img, Image::BitmapData::writeOnly);
    for (int y = 0; y < ph; ++y)
    {
        auto* row = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < pw; ++x)
        {
            const Colour c = shade (x, y);
            row[x].setARGB (255, c.getRed(), c.getGreen(), c.getBlue());
        }
    }
    return img;
}

// Textures are painted once per material, size and scale and shared by every face using them.
std::map<juce::String, Image>& textureCache()
{
    static std::map<juce::String, Image> cache;
    return cache;
}

template <typename Fn>
Image makeTexture (const juce::String& key, int w, int h, float s, Fn&& shade)
{
    const auto fullKey = key + "/" + juce::String (w) + "x" + juce::String (h) + "@" + juce::String (s);
    auto& cache = textureCache();
    if (auto it = cache.find (fullKey); it != cache.end())
        return it->second;
    auto img = makeTextureUncached (w, h, s, std::forward<Fn> (shade));
    cache[fullKey] = img;
    return img;
}

Colour scaled (Colour c, float k)
{
    auto ch = [k] (juce::uint8 v) { return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, v * k)); };
    return Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()));
}
}

Image makeTolex (int w, int h, float s, Colour base, Tolex kind, uint32 seed)
{
    const auto key = "tolex" + base.toString() + juce::String ((int) kind) + "/" + juce::String (seed);
    return makeTexture (key, w, h, s, [=] (int x, int y) {
        const float fx = static_cast<float> (x), fy = static_cast<float> (y);
        if (kind == Tolex::tweed)
        {
            // Lacquered twill: diagonal bands of light and dark thread under a warm varnish.
            const float period = 5.0f * s;
            const float d = std::fmod ((fx + fy * 0.85f) + 1000.0f * period, period) / period;
            const float band = 0.5f + 0.5f * std::sin (d * juce::MathConstants<float>::twoPi);
            const float streak = valueNoise (fx, fy, 40.0f * s, 3.0f * s, seed);
            const float fibre = hash01 (static_cast<uint32> (x), static_cast<uint32> (y), seed + 7);
            const float k = 0.80f + 0.22f * band + 0.10f * (streak - 0.5f) + 0.07f * (fibre - 0.5f);
            const float wide = valueNoise (fx, fy, 90.0f * s, 90.0f * s, seed + 3);
            return scaled (base, k * (0.94f + 0.1f * wide));
        }
        if (kind == Tolex::check)
        {
            // Small woven check (early bass and flip-top vinyl)
            const float p = 3.0f * s;
            const int cx = static_cast<int> (fx / p), cy = static_cast<int> (fy / p);
            const float k = ((cx + cy) & 1) ? 1.05f : 0.88f;
            const float fibre = hash01 (static_cast<uint32> (x), static_cast<uint32> (y), seed);
            return scaled (base, k + 0.08f * (fibre - 0.5f));
        }
        // Pebbled vinyl: a bumpy height field lit from the top left, fine grain and a faint
        // diagonal direction.
        const float cell = (kind == Tolex::levant ? 2.6f : 1.6f) * s;
        auto height = [&] (float px, float py) {
            return valueNoise (px, py, cell, cell, seed) + 0.5f * valueNoise (px, py, cell * 2.3f, cell * 2.3f, seed + 1);
        };
        const float hc = height (fx, fy);
        const float slope = (hc - height (fx + 1.0f, fy + 1.0f)) * (kind == Tolex::levant ? 0.9f : 0.45f);
        const float grain = hash01 (static_cast<uint32> (x), static_cast<uint32> (y), seed + 5) - 0.5f;
        const float diag = 0.5f + 0.5f * std::sin ((fx - fy) * 0.9f / s);
        const float wide = valueNoise (fx, fy, 120.0f * s, 120.0f * s, seed + 9);
        const float k = 1.0f + slope * 0.9f + grain * 0.10f + (diag - 0.5f) * 0.025f + (wide - 0.5f) * 0.08f;
        // Lift black vinyl a little so its texture shows.
        const Colour lifted = base.getBrightness() < 0.12f ? base.interpolatedWith (Colour (0xff303034), 0.35f) : base;
        return scaled (lifted, k);
    });
}

Colour metalBase (Metal kind)
{
    switch (kind)
    {
        case Metal::aluminium:     return Colour (0xffc4c7cb);
        case Metal::gold:          return Colour (0xffc9a24e);
        case Metal::blackAnodised: return Colour (0xff232427);
        case Metal::chrome:        return Colour (0xffd8dbe0);
        case Metal::copper:        return Colour (0xffa86a3c);
        case Metal::cream:         return Colour (0xffe9e0c6);
        case Metal::whiteEnamel:   return Colour (0xffeceae4);
    }
    return Colour (0xffc4c7cb);
}

Image makeMetal (int w, int h, float s, Metal kind, uint32 seed)
{
    const Colour base = metalBase (kind);
    const bool painted = kind == Metal::cream || kind == Metal::whiteEnamel;
    const float depth = kind == Metal::blackAnodised ? 0.22f : (painted ? 0.035f : 0.09f);
    return makeTexture ("metal" + juce::String ((int) kind) + "/" + juce::String (seed), w, h, s, [=] (int x, int y) {
        const float fx = static_cast<float> (x), fy = static_cast<float> (y);
        // Long horizontal streaks of varying depth plus fine hairlines.
        const float streak = valueNoise (fx, fy, 70.0f * s, 0.9f * s, seed);
        const float hair = valueNoise (fx, fy, 14.0f * s, 0.5f * s, seed + 2);
        const float fine = hash01 (static_cast<uint32> (x), static_cast<uint32> (y), seed + 4);
        const float k = 1.0f + depth * ((streak - 0.5f) * 1.2f + (hair - 0.5f) * 0.6f + (fine - 0.5f) * 0.35f);
        if (kind == Metal::blackAnodised)
            return base.interpolatedWith (Colour (0xff4a4c52), juce::jlimit (0.0f, 1.0f, (k - 0.85f) * 1.4f));
        return scaled (base, k);
    });
}

Image makeEnamel (int w, int h, float s, Colour base, uint32 seed)
{
    return makeTexture ("enamel" + base.toString() + "/" + juce::String (seed), w, h, s, [=] (int x, int y) {
        const float fx = static_cast<float> (x), fy = static_cast<float> (y);
        const float peel = valueNoise (fx, fy, 3.0f * s, 3.0f * s, seed);
        const float wide = valueNoise (fx, fy, 60.0f * s, 60.0f * s, seed + 1);
        const float fine = hash01 (static_cast<uint32> (x), static_cast<uint32> (y), seed + 2);
        return scaled (base, 1.0f + (peel - 0.5f) * 0.05f + (wide - 0.5f) * 0.06f + (fine - 0.5f) * 0.03f);
    });
}

Image makeCloth (int w, int h, float s, Cloth kind, uint32 seed)
{
    return makeTexture ("cloth" + juce::String ((int) kind) + "/" + juce::String (seed), w, h, s, [=] (int x, int y) {
        const float fx = static_cast<float> (x), fy = static_cast<float> (y);
        const float fine = hash01 (static_cast<uint32> (x), static_cast<uint32> (y), seed + 11) - 0.5f;
        if (kind == Cloth::steel || kind == Cloth::blackMesh)
        {
            // Perforated steel or fine black mesh: round holes on a staggered grid.
            const float p = (kind == Cloth::steel ? 6.0f : 3.0f) * s;
            const int row = static_cast<int> (std::floor (fy / p));
            const float ox = (row & 1) ? p * 0.5f : 0.0f;
            const float cx = std::fmod (fx + ox, p) - p * 0.5f, cy = std::fmod (fy, p) - p * 0.5f;
            const float r = std::sqrt (cx * cx + cy * cy) / (p * 0.5f);
            const float hole = juce::jlimit (0.0f, 1.0f, (0.72f - r) * 4.0f * s);
            const Colour metal = kind == Cloth::steel ? Colour (0xff2c2e33) : Colour (0xff1a1a1c);
            const Colour lit = scaled (metal, 1.0f + 0.3f * (0.5f - cy / p) + fine * 0.1f);
            return lit.interpolatedWith (Colour (0xff060606), hole * 0.92f);
        }

        // Woven cloth: threads over and under on a grid; each thread has its own shade.
        const float p = (kind == Cloth::basket ? 4.0f : kind == Cloth::brownDiamond ? 3.0f : 2.5f) * s;
        const int tx = static_cast<int> (std::floor (fx / p)), ty = static_cast<int> (std::floor (fy / p));
        const float u = fx / p - tx, v = fy / p - ty;
        const bool basket = kind == Cloth::basket;
        const bool over = basket ? (((tx / 2) + (ty / 2)) & 1) != 0 : ((tx + ty) & 1) != 0;
        // Shape across the thread: round, darker at the sides.
        const float across = over ? v : u;
        const float round = std::sin (across * juce::MathConstants<float>::pi);
        const float threadShade = hash01 (static_cast<uint32> (over ? ty : tx), over ? 1u : 2u, seed);

        Colour a, b;   // the two yarns
        switch (kind)
        {
            case Cloth::saltPepper:   a = Colour (0xff1b1b1b); b = Colour (0xffb8b6ae); break;
            case Cloth::silver:       a = Colour (0xff8e9196); b = Colour (0xff2a2b2e); break;
            case Cloth::silverBlue:   a = Colour (0xff9aa3ad); b = Colour (0xff30384a); break;
            case Cloth::wheat:        a = Colour (0xffc9b07a); b = Colour (0xff8a6a3a); break;
            case Cloth::oxblood:      a = Colour (0xff5a1616); b = Colour (0xff2a0a0a); break;
            case Cloth::basket:       a = Colour (0xff2b2b2c); b = Colour (0xff4b4a48); break;
            case Cloth::brownDiamond: a = Colour (0xff5b3a22); b = Colour (0xffb49a6a); break;
            default:                  a = Colour (0xff333333); b = Colour (0xff777777); break;
        }
        float mix;
        if (kind == Cloth::saltPepper)
            mix = threadShade > 0.62f ? 0.85f : 0.1f;        // light flecks in dark yarn
        else if (kind == Cloth::oxblood)
            mix = ((over ? ty : tx) % 9 == 0) ? 0.0f : 0.35f + 0.2f * threadShade; // gold stripe every ninth
        else if (kind == Cloth::brownDiamond)
        {
            const int d = std::abs (((tx + ty) % 12) - 6) + std::abs (((tx - ty + 1200) % 12) - 6);
            mix = d < 3 ? 0.85f : 0.15f;
        }
        else
            mix = over ? 0.25f + 0.3f * threadShade : 0.65f + 0.2f * threadShade;

        Colour c = a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, mix));
        if (kind == Cloth::oxblood && ((over ? ty : tx) % 9 == 0))
            c = Colour (0xffb08d3c);
        const float light = 0.55f + 0.5f * round + fine * 0.12f;
        return scaled (c, light);
    });
}

void fillTextured (Graphics& g, const Path& path, const Image& texture, float s, Point<float> origin)
{
    g.setFillType (juce::FillType (texture, juce::AffineTransform::scale (1.0f / s).translated (origin)));
    g.fillPath (path);
}

void fillTextured (Graphics& g, Rectangle<float> area, const Image& texture, float s)
{
    Path p;
    p.addRectangle (area);
    fillTextured (g, p, texture, s, area.getTopLeft());
}

void shadeMetalPlate (Graphics& g, Rectangle<float> r, float corner, Metal kind)
{
    const bool dark = kind == Metal::blackAnodised;
    // Specular band across the upper third and a darker lower edge.
    juce::ColourGradient band (Colour (0x00ffffff), r.getX(), r.getY(), Colour (0x00ffffff), r.getX(), r.getBottom(), false);
    band.addColour (0.12, juce::Colours::white.withAlpha (dark ? 0.06f : 0.20f));
    band.addColour (0.30, juce::Colours::white.withAlpha (0.0f));
    band.addColour (0.85, juce::Colours::black.withAlpha (0.0f));
    band.addColour (1.0, juce::Colours::black.withAlpha (dark ? 0.25f : 0.18f));
    g.setGradientFill (band);
    g.fillRoundedRectangle (r, corner);
    // Bevel: light top-left, dark bottom-right.
    g.setColour (juce::Colours::white.withAlpha (dark ? 0.18f : 0.55f));
    g.drawRoundedRectangle (r.reduced (0.75f).translated (0.0f, 0.25f), corner, 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (r, corner, 0.8f);
}

void dropShadow (Graphics& g, const Path& p, Colour c, float radius, Point<float> offset)
{
    // Layers of widening, fading strokes: a soft shadow without a blur pass, crisp at any scale.
    const int steps = 8;
    for (int i = steps; i >= 1; --i)
    {
        const float w = radius * static_cast<float> (i) / steps;
        g.setColour (c.withMultipliedAlpha (1.0f / steps * 1.2f));
        Path shifted (p);
        shifted.applyTransform (juce::AffineTransform::translation (offset));
        g.strokePath (shifted, juce::PathStrokeType (w * 2.0f, juce::PathStrokeType::curved));
    }
    g.setColour (c);
    Path shifted (p);
    shifted.applyTransform (juce::AffineTransform::translation (offset));
    g.fillPath (shifted);
}

void vignette (Graphics& g, Rectangle<float> r, float strength)
{
    juce::ColourGradient v (Colour (0x00000000), r.getCentreX(), r.getCentreY(),
                            juce::Colours::black.withAlpha (strength), r.getX(), r.getY(), true);
    v.addColour (0.6, Colour (0x00000000));
    g.setGradientFill (v);
    g.fillRect (r);
}

void screw (Graphics& g, Point<float> c, float r, float angle)
{
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillEllipse (c.x - r + 0.6f, c.y - r + 0.9f, r * 2.0f, r * 2.0f);
    juce::ColourGradient head (Colour (0xffeeeeee), c.x - r * 0.6f, c.y - r * 0.7f, Colour (0xff5d5f63), c.x + r * 0.7f, c.y + r, true);
    g.setGradientFill (head);
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour (Colour (0xff2a2b2e));
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.5f);
    Path slot;
    slot.addRectangle (-r * 0.85f, -r * 0.14f, r * 1.7f, r * 0.28f);
    slot.addRectangle (-r * 0.14f, -r * 0.85f, r * 0.28f, r * 1.7f);
    slot.applyTransform (juce::AffineTransform::rotation (angle).translated (c));
    g.setColour (Colour (0xff303236));
    g.fillPath (slot);
}

void glow (Graphics& g, Point<float> c, float r, Colour colour, float alpha)
{
    juce::ColourGradient gl (colour.withAlpha (alpha), c.x, c.y, colour.withAlpha (0.0f), c.x + r, c.y, true);
    gl.addColour (0.35, colour.withAlpha (alpha * 0.45f));
    g.setGradientFill (gl);
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
}

void jewel (Graphics& g, Point<float> c, float r, Colour colour, bool lit)
{
    // Chrome bezel
    const float b = r * 1.35f;
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (c.x - b + 1.0f, c.y - b + 1.5f, b * 2.0f, b * 2.0f);
    juce::ColourGradient bezel (Colour (0xfff4f4f4), c.x - b, c.y - b, Colour (0xff45474b), c.x + b, c.y + b, false);
    g.setGradientFill (bezel);
    g.fillEllipse (c.x - b, c.y - b, b * 2.0f, b * 2.0f);
    g.setColour (Colour (0xff1a1a1a));
    g.fillEllipse (c.x - r - 0.6f, c.y - r - 0.6f, r * 2.0f + 1.2f, r * 2.0f + 1.2f);

    // Faceted glass
    const Colour glass = lit ? colour.brighter (0.35f) : colour.darker (1.9f).withSaturation (colour.getSaturation() * 0.6f);
    juce::ColourGradient dome (lit ? Colour (0xfffff6d8) : glass.brighter (0.6f), c.x - r * 0.3f, c.y - r * 0.4f,
                               lit ? colour.darker (0.3f) : glass.darker (0.8f), c.x + r, c.y + r, true);
    dome.addColour (0.4, glass);
    g.setGradientFill (dome);
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    Path facets;
    for (int i = 0; i < 6; ++i)
    {
        const float a = juce::MathConstants<float>::twoPi * static_cast<float> (i) / 6.0f;
        facets.startNewSubPath (c);
        facets.lineTo (c.x + std::cos (a) * r, c.y + std::sin (a) * r);
    }
    g.setColour ((lit ? juce::Colours::white : juce::Colours::black).withAlpha (lit ? 0.25f : 0.35f));
    g.strokePath (facets, juce::PathStrokeType (0.5f));
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.85f : 0.35f));
    g.fillEllipse (c.x - r * 0.45f, c.y - r * 0.55f, r * 0.4f, r * 0.3f);
    if (lit)
        glow (g, c, r * 4.0f, colour, 0.45f);
}

void led (Graphics& g, Point<float> c, float r, Colour colour, bool lit)
{
    g.setColour (Colour (0xff0d0d0d));
    g.fillEllipse (c.x - r - 1.2f, c.y - r - 1.2f, (r + 1.2f) * 2.0f, (r + 1.2f) * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawEllipse (c.x - r - 1.2f, c.y - r - 1.2f, (r + 1.2f) * 2.0f, (r + 1.2f) * 2.0f, 0.5f);
    const Colour body = lit ? colour : colour.darker (2.2f).withMultipliedSaturation (0.5f);
    juce::ColourGradient dome (lit ? Colour (0xffffffff).interpolatedWith (colour, 0.35f) : body.brighter (0.5f),
                               c.x - r * 0.3f, c.y - r * 0.4f, lit ? colour.darker (0.2f) : body.darker (0.6f), c.x + r, c.y + r, true);
    g.setGradientFill (dome);
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.8f : 0.3f));
    g.fillEllipse (c.x - r * 0.5f, c.y - r * 0.6f, r * 0.55f, r * 0.4f);
}

juce::Font font (float height, bool bold, bool italic)
{
    return juce::Font (EmbeddedFonts::sans (bold, italic)).withHeight (height);
}

void text (Graphics& g, const juce::String& t, Rectangle<float> r, float height, bool bold, Colour c, juce::Justification j, bool italic)
{
    g.setFont (font (height, bold, italic));
    g.setColour (c);
    g.drawText (t, r, j, false);
}

void engraved (Graphics& g, const juce::String& t, Rectangle<float> r, float height, Colour c, juce::Justification j)
{
    const bool lightText = c.getPerceivedBrightness() > 0.5f;
    text (g, t, r.translated (0.0f, lightText ? -0.6f : 0.7f), height, true,
          lightText ? juce::Colours::black.withAlpha (0.7f) : juce::Colours::white.withAlpha (0.45f), j);
    text (g, t, r, height, true, c, j);
}

float textWidth (const juce::String& t, float height, bool bold, bool italic)
{
    return font (height, bold, italic).getStringWidthFloat (t);
}

void badgeText (Graphics& g, const juce::String& t, Rectangle<float> r, float height, bool italic,
                Colour top, Colour bottom, Colour outline, juce::Justification j)
{
    juce::GlyphArrangement ga;
    ga.addFittedText (font (height, true, italic), t, r.getX(), r.getY(), r.getWidth(), r.getHeight(), j, 1, 1.0f);
    Path p;
    ga.createPath (p);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    Path shadow (p);
    shadow.applyTransform (juce::AffineTransform::translation (0.8f, 1.4f));
    g.fillPath (shadow);
    g.setColour (outline);
    g.strokePath (p, juce::PathStrokeType (height * 0.09f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    const auto b = p.getBounds();
    juce::ColourGradient grad (top, 0.0f, b.getY(), bottom, 0.0f, b.getBottom(), false);
    grad.addColour (0.5, top.interpolatedWith (bottom, 0.8f));
    grad.addColour (0.55, bottom.brighter (0.3f));
    g.setGradientFill (grad);
    g.fillPath (p);
}

Image reduce (const Image& source, int w, int h)
{
    Image out (Image::ARGB, w, h, true, juce::SoftwareImageType());
    const Image::BitmapData src (source, Image::BitmapData::readOnly);
    Image::BitmapData dst (out, Image::BitmapData::writeOnly);
    const double sx = static_cast<double> (source.getWidth()) / w, sy = static_cast<double> (source.getHeight()) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Exact area coverage of each source pixel under the target pixel (premultiplied).
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            double acc[4] = {}, area = 0.0;
            for (int py = static_cast<int> (y0); py < static_cast<int> (std::ceil (y1)) && py < source.getHeight(); ++py)
            {
                const double wy = std::min (y1, py + 1.0) - std::max (y0, static_cast<double> (py));
                for (int px = static_cast<int> (x0); px < static_cast<int> (std::ceil (x1)) && px < source.getWidth(); ++px)
                {
                    const double wgt = wy * (std::min (x1, px + 1.0) - std::max (x0, static_cast<double> (px)));
                    const auto* p = reinterpret_cast<const juce::PixelARGB*> (src.getPixelPointer (px, py));
                    acc[0] += p->getAlpha() * wgt;
                    acc[1] += p->getRed() * wgt;
                    acc[2] += p->getGreen() * wgt;
                    acc[3] += p->getBlue() * wgt;
                    area += wgt;
                }
            }
            auto* d = reinterpret_cast<juce::PixelARGB*> (dst.getPixelPointer (x, y));
            auto v = [&] (int i) { return static_cast<juce::uint8> (juce::jlimit (0.0, 255.0, std::round (acc[i] / area))); };
            d->setARGB (v (0), v (1), v (2), v (3));
        }
    return out;
}
}
