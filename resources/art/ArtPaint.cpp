/*
 * Provides the painting primitives of the art generator: a canvas drawn in face units at a chosen
 * scale, a seeded integer hash and seamless value noise, cached texture tiles for tolex, metal,
 * enamel and cloth, fills that repeat those tiles, small ornaments (shadows, screws, jewels, LEDs,
 * engraved and badge lettering) and an area-averaging image reducer. Every texture goes through
 * makeTile, which keys a tile by its parameters and scale in one process-wide cache; the first
 * thread to ask paints it and any other thread asking for the same key waits for that result.
 * Output depends only on the arguments and seeds, so repeated runs give the same pixels. Text
 * drawing expects prepareFonts to have run once, on one thread, before any painting thread starts.
 */
#include "ArtPaint.h"

#include "EmbeddedFonts.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <mutex>

namespace art
{
// The image is created cleared (transparent) at w * s by h * s pixels, e.g. 800 x 345 at scale 2
// gives 1600 x 690; the scale transform then lets callers draw in face units. g is built on image,
// so image must already be constructed when g is initialised.
Canvas::Canvas (int w, int h, float s)
    : image (juce::Image::ARGB, juce::roundToInt (w * s), juce::roundToInt (h * s), true, juce::SoftwareImageType()),
      scale (s),
      g (std::make_unique<Graphics> (image))
{
    g->addTransform (juce::AffineTransform::scale (s));
    // Images drawn into the canvas (tiles, filmstrips) are usually resampled by the scale, so
    // smoothing is asked for here once for every drawing.
    g->setImageResamplingQuality (Graphics::highResamplingQuality);
}

// Multiply and xor-shift steps spread every input bit over the result; unsigned arithmetic wraps,
// so the value is the same on every run and every thread.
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
    // The low 24 bits fit a float exactly; dividing by 2^24 - 1 gives a value in 0 to 1 with both
    // ends reachable.
    return static_cast<float> (hash (x, y, seed) & 0xffffffu) / 16777215.0f;
}

namespace
{
// Smooth value noise repeating every periodW x periodH pixels, with cellsX x cellsY lattice cells
// per period, so a texture tile made from it joins its neighbours without a seam.
float tiledNoise (int x, int y, int periodW, int periodH, int cellsX, int cellsY, uint32 seed) noexcept
{
    // Pixel centres (the + 0.5) are mapped to lattice coordinates, e.g. x = 0 with 4 cells over
    // 128 pixels gives fx = 0.015625, inside cell 0.
    const float fx = (static_cast<float> (x) + 0.5f) * static_cast<float> (cellsX) / static_cast<float> (periodW);
    const float fy = (static_cast<float> (y) + 0.5f) * static_cast<float> (cellsY) / static_cast<float> (periodH);
    const float ix = std::floor (fx), iy = std::floor (fy);
    float tx = fx - ix, ty = fy - iy;
    // Smoothstep fade (3t² - 2t³): the slope is zero at every cell edge, so the bilinear blend
    // shows no creases.
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    // The double modulo maps negative indices into range (-1 with n = 4 gives 3), and index n maps
    // to 0, so the last cell of a period blends toward the first lattice value: this is what makes
    // opposite tile edges meet.
    auto wrap = [] (float i, int n) { return static_cast<uint32> (((static_cast<int> (i) % n) + n) % n); };
    const uint32 X0 = wrap (ix, cellsX), X1 = wrap (ix + 1.0f, cellsX), Y0 = wrap (iy, cellsY), Y1 = wrap (iy + 1.0f, cellsY);
    const float a = hash01 (X0, Y0, seed), b = hash01 (X1, Y0, seed);
    const float c = hash01 (X0, Y1, seed), d = hash01 (X1, Y1, seed);
    // Bilinear blend of the four corner values, first along x, then between the two rows along y.
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

// Textures are seamless tiles, painted once per material and scale and shared by every face (and
// every painting thread) using them. A fill repeats them; the repeats along a row are what lets
// the PNG encoder store a textured face in a fraction of its raw size.
struct TileCache
{
    // Guards only the map; tiles are painted outside the lock so different materials paint in
    // parallel.
    std::mutex lock;
    // A shared_future lets any number of threads wait for, and read, the same painted tile.
    std::map<juce::String, std::shared_future<Image>> tiles;
};

TileCache& tileCache()
{
    // A function-local static is initialised once even when several threads reach it first at the
    // same time.
    static TileCache cache;
    return cache;
}

// A tile of w x h (face pixels) at scale s; shade (x, y, pw, ph) gives the colour of each pixel.
template <typename Fn>
Image makeTile (const juce::String& key, int w, int h, float s, Fn&& shade)
{
    // Size and scale join the key so the 1x and 2x tiles of a material never collide; callers must
    // put into key every other value their shade function reads.
    const auto fullKey = key + "/" + juce::String (w) + "x" + juce::String (h) + "@" + juce::String (s);
    std::promise<Image> promise;
    std::shared_future<Image> result;
    bool paintHere = false;
    {
        auto& cache = tileCache();
        const std::lock_guard<std::mutex> guard (cache.lock);
        auto it = cache.tiles.find (fullKey);
        if (it == cache.tiles.end())
        {
            // The unfulfilled future is stored under the lock before painting, so a second thread
            // asking for this key finds it and blocks in result.get() instead of painting the tile
            // again.
            it = cache.tiles.emplace (fullKey, promise.get_future().share()).first;
            paintHere = true;
        }
        result = it->second;
    }
    if (paintHere)
    {
        // At least one pixel each way; a 128-unit tile at scale 2 is 256 pixels.
        const int pw = std::max (1, juce::roundToInt (w * s)), ph = std::max (1, juce::roundToInt (h * s));
        // Not cleared: the loop below writes every pixel.
        Image img (Image::ARGB, pw, ph, false, juce::SoftwareImageType());
        {
            // The bitmap access ends with this scope, before the image is handed to waiting
            // threads.
            Image::BitmapData data (img, Image::BitmapData::writeOnly);
            for (int y = 0; y < ph; ++y)
            {
                auto* row = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
                for (int x = 0; x < pw; ++x)
                {
                    const Colour c = shade (x, y, pw, ph);
                    // Alpha is forced to 255, so tiles are always opaque whatever alpha shade
                    // returns.
                    row[x].setARGB (255, c.getRed(), c.getGreen(), c.getBlue());
                }
            }
        }
        promise.set_value (img);
    }
    // The painting thread and every waiter return the same image; get blocks until set_value has
    // run.
    return result.get();
}

// Multiplies each channel by k with rounding and clamps to 0..255, e.g. 200 with k = 1.3 gives
// 255; the result is opaque.
Colour scaled (Colour c, float k)
{
    auto ch = [k] (juce::uint8 v) { return static_cast<juce::uint8> (juce::jlimit (0.0f, 255.0f, v * k + 0.5f)); };
    return Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()));
}

// Unfiltered per-pixel noise centred on zero, in -0.5 to 0.5.
float grain (int x, int y, uint32 seed)
{
    return hash01 (static_cast<uint32> (x), static_cast<uint32> (y), seed) - 0.5f;
}
}

Image makeTolex (float s, Colour base, Tolex kind, uint32 seed)
{
    // Colour, kind and seed make the key; makeTile adds the size and scale.
    const auto key = "tolex" + base.toString() + juce::String ((int) kind) + "/" + juce::String (seed);
    return makeTile (key, 128, 128, s, [=] (int x, int y, int pw, int ph) {
        const float fx = static_cast<float> (x), fy = static_cast<float> (y);
        if (kind == Tolex::tweed)
        {
            // Lacquered twill: diagonal bands of light and dark thread under a warm varnish.
            const float period = 4.0f * s;
            // Bands run along x + y with a period of 4 face units; a 128-unit tile holds exactly
            // 32 of them at any scale, e.g. 256 pixels with an 8-pixel period at scale 2, so they
            // continue across tile edges.
            const float d = std::fmod (fx + fy, period) / period;
            const float band = 0.5f + 0.5f * std::sin (d * juce::MathConstants<float>::twoPi);
            // Four cells across and 42 down make cells 32 units wide and about three high:
            // horizontal streaks.
            const float streak = tiledNoise (x, y, pw, ph, 4, 42, seed);
            const float k = 0.84f + 0.16f * band + 0.10f * (streak - 0.5f) + 0.04f * grain (x, y, seed + 7);
            return scaled (base, k);
        }
        if (kind == Tolex::check)
        {
            // Small woven check (early bass and flip-top vinyl)
            const float p = 4.0f * s;
            // Squares of 4 face units; 128 is a multiple of 8, so the alternation continues across
            // tile edges.
            const int cx = static_cast<int> (fx / p), cy = static_cast<int> (fy / p);
            const float k = ((cx + cy) & 1) ? 1.05f : 0.9f;
            return scaled (base, k + 0.05f * grain (x, y, seed));
        }
        // Pebbled vinyl: a bumpy height field lit from the top left, fine grain and a faint
        // diagonal direction.
        const int cells = kind == Tolex::levant ? 36 : 64;
        // Two octaves of noise; the coarse one has 16 cells for levant (36 * 4 / 9) and 28
        // otherwise (256 / 9 rounded down), whole numbers, so both repeat with the tile.
        auto height = [&] (int px, int py) {
            return tiledNoise (px, py, pw, ph, cells, cells, seed) + 0.5f * tiledNoise (px, py, pw, ph, cells * 4 / 9, cells * 4 / 9, seed + 1);
        };
        // Light vinyl shows its pebbles by shade alone: less relief, or it looks crumpled.
        const float relief = (kind == Tolex::levant ? 0.9f : 0.45f) * (base.getBrightness() > 0.6f ? 0.3f : 1.0f);
        // Height minus its lower-right neighbour is positive where the surface falls away from the
        // top left, so those slopes brighten. At the last column and row the neighbour wraps to
        // the tile's first, keeping the edge seamless.
        const float slope = (height (x, y) - height (x + 1, y + 1)) * relief;
        // A period of 8 face units along x - y fits 16 times into the tile, so the faint diagonal
        // also repeats cleanly.
        const float diag = std::sin ((fx - fy) * juce::MathConstants<float>::twoPi / (8.0f * s));
        const float k = 1.0f + slope * 0.9f + diag * 0.012f;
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
    // Reached only for a value outside the enum's listed cases; falls back to the aluminium
    // colour.
    return Colour (0xffc4c7cb);
}

Image makeMetal (float s, Metal kind, uint32 seed)
{
    const Colour base = metalBase (kind);
    const bool painted = kind == Metal::cream || kind == Metal::whiteEnamel;
    // Depth of the streak shading: strongest on black anodised, faintest on the painted finishes
    // (cream, white enamel).
    const float depth = kind == Metal::blackAnodised ? 0.22f : (painted ? 0.035f : 0.09f);
    return makeTile ("metal" + juce::String ((int) kind) + "/" + juce::String (seed), 256, 128, s, [=] (int x, int y, int pw, int ph) {
        // Long horizontal streaks of varying depth plus fine hairlines.
        const float streak = tiledNoise (x, y, pw, ph, 4, 128, seed);
        const float hair = tiledNoise (x, y, pw, ph, 1, 256, seed + 2);     // lines along the whole row
        const float k = 1.0f + depth * ((streak - 0.5f) * 1.2f + (hair - 0.5f) * 0.6f);
        // Black anodised is blended toward a grey by how far k exceeds 0.85 instead of being
        // scaled, since scaling a near-black base barely shows; k = 1.0 gives a 21% blend.
        if (kind == Metal::blackAnodised)
            return base.interpolatedWith (Colour (0xff4a4c52), juce::jlimit (0.0f, 1.0f, (k - 0.85f) * 1.4f));
        return scaled (base, k);
    });
}

Image makeEnamel (float s, Colour base, uint32 seed)
{
    return makeTile ("enamel" + base.toString() + "/" + juce::String (seed), 128, 128, s, [=] (int x, int y, int pw, int ph) {
        // A fine 40-cell mottle plus a broad 3-cell swell and grain keep the enamel within a few
        // percent of its base colour.
        const float peel = tiledNoise (x, y, pw, ph, 40, 40, seed);
        const float wide = tiledNoise (x, y, pw, ph, 3, 3, seed + 1);
        return scaled (base, 1.0f + (peel - 0.5f) * 0.05f + (wide - 0.5f) * 0.03f + grain (x, y, seed + 2) * 0.02f);
    });
}

Image makeCloth (float s, Cloth kind, uint32 seed)
{
    if (kind == Cloth::steel || kind == Cloth::blackMesh)
    {
        // Perforated steel or fine black mesh: round holes on a staggered grid.
        return makeTile ("cloth" + juce::String ((int) kind) + "/" + juce::String (seed), 72, 72, s, [=] (int x, int y, int, int) {
            const float fx = static_cast<float> (x) + 0.5f, fy = static_cast<float> (y) + 0.5f;
            const float p = (kind == Cloth::steel ? 6.0f : 3.0f) * s;
            const int row = static_cast<int> (std::floor (fy / p));
            const float ox = (row & 1) ? p * 0.5f : 0.0f;
            // Offset of this pixel from the centre of its hole cell.
            const float cx = std::fmod (fx + ox, p) - p * 0.5f, cy = std::fmod (fy, p) - p * 0.5f;
            // Distance from the hole centre, 0 at the centre and 1 at the cell's edge midpoints.
            const float r = std::sqrt (cx * cx + cy * cy) / (p * 0.5f);
            // The hole edge ramps over 1 / (4s) in r, which is p / 8s pixels: 0.75 pixel for steel
            // and 0.375 for mesh at every scale.
            const float hole = juce::jlimit (0.0f, 1.0f, (0.72f - r) * 4.0f * s);
            const Colour metal = kind == Cloth::steel ? Colour (0xff4a4e55) : Colour (0xff36383c);
            // The upper part of each cell is lit more than the lower.
            const Colour lit = scaled (metal, 1.0f + 0.35f * (0.5f - cy / p) + grain (x, y, seed) * 0.06f);
            // Hole pixels go up to 92% toward near-black.
            return lit.interpolatedWith (Colour (0xff060606), hole * 0.92f);
        });
    }

    // Woven cloth: threads over and under, the tile a multiple of every repeat below (the gold
    // thread of every ninth, the diamond of twelve). Shade varies per crossing, not per thread:
    // per-thread shades read as plaid. Small tiles keep the files small.
    const float p = kind == Cloth::basket ? 4.0f : kind == Cloth::brownDiamond ? 3.0f : 2.5f;
    // Tile side is pitch times thread count: basket 48 units, brown diamond 36, oxblood and salt
    // and pepper 90, the others 30.
    const int threads = kind == Cloth::oxblood || kind == Cloth::saltPepper ? 36 : 12;
    const int tile = juce::roundToInt (p * static_cast<float> (threads));
    return makeTile ("cloth" + juce::String ((int) kind) + "/" + juce::String (seed), tile, tile, s, [=] (int x, int y, int, int) {
        const float pp = p * s;
        const float fx = static_cast<float> (x) + 0.5f, fy = static_cast<float> (y) + 0.5f;
        // tx and ty number the threads; u and v place the pixel within its crossing, each from 0
        // to 1.
        const int tx = static_cast<int> (std::floor (fx / pp)), ty = static_cast<int> (std::floor (fy / pp));
        const float u = fx / pp - static_cast<float> (tx), v = fy / pp - static_cast<float> (ty);
        const bool basket = kind == Cloth::basket;
        // Basket weave: pairs of threads pass over pairs.
        const bool over = basket ? (((tx / 2) + (ty / 2)) & 1) != 0 : ((tx + ty) & 1) != 0;
        // across measures position across whichever thread lies on top at this crossing.
        float across = over ? v : u;
        if (basket)
            across = ((over ? ty : tx) & 1) != 0 ? 0.5f + across * 0.5f : across * 0.5f;
        // 0 at the thread edges, 1 at its middle.
        const float round = std::sin (across * juce::MathConstants<float>::pi);
        // crossing varies per crossing; yarn varies per thread in -0.5 to 0.5, with 1 and 2
        // keeping the two thread directions independent.
        const float crossing = hash01 (static_cast<uint32> (tx), static_cast<uint32> (ty), seed);
        const float yarn = hash01 (static_cast<uint32> (over ? ty : tx), over ? 1u : 2u, seed + 3) - 0.5f;

        Colour a, b;   // the two yarns
        switch (kind)
        {
            case Cloth::saltPepper:   a = Colour (0xff2a2a2a); b = Colour (0xffa8a49a); break;
            case Cloth::silver:       a = Colour (0xffa4a8ae); b = Colour (0xff3a3c40); break;
            case Cloth::silverBlue:   a = Colour (0xffa8b2bd); b = Colour (0xff3a4458); break;
            case Cloth::wheat:        a = Colour (0xffd6bd86); b = Colour (0xff9a7a46); break;
            case Cloth::oxblood:      a = Colour (0xff7a2420); b = Colour (0xff3e1210); break;
            case Cloth::basket:       a = Colour (0xff3c3b3a); b = Colour (0xff5e5c58); break;
            case Cloth::brownDiamond: a = Colour (0xff5b3a22); b = Colour (0xffb49a6a); break;
            default:                  a = Colour (0xff333333); b = Colour (0xff777777); break;
        }
        float mix;
        bool stripe = false;
        if (kind == Cloth::saltPepper)
            // Dark warp, weft twisted from light and dark fibres: light flecks where the weft is on top
            // and its light fibre shows, at random crossings (a per-thread choice reads as stripes).
            mix = over && crossing + 0.2f * (yarn + 0.5f) > 0.68f ? 0.32f + 0.4f * crossing : 0.1f * crossing;
        else if (kind == Cloth::oxblood)
        {
            // Only where the warp is on top does the gold thread show.
            stripe = ! over && tx % 9 == 0;                                       // a gold warp thread every ninth
            mix = 0.3f + 0.25f * crossing;
        }
        else if (kind == Cloth::brownDiamond)
        {
            // Sum of the offsets from the middle of a 12-crossing repeat in both diagonal
            // directions; + 1200 keeps the left operand of the modulo non-negative. Values below 3
            // form the light diamonds.
            const int d = std::abs (((tx + ty) % 12) - 6) + std::abs (((tx - ty + 1200) % 12) - 6);
            mix = d < 3 ? 0.85f : 0.15f;
        }
        else if (basket)
            mix = over ? 0.2f : 0.75f;
        else
            mix = (over ? 0.3f : 0.7f) + 0.2f * (crossing - 0.5f);

        // Clamped because the random terms can push mix past 0 or 1.
        Colour c = a.interpolatedWith (b, juce::jlimit (0.0f, 1.0f, mix));
        if (stripe)
            c = c.interpolatedWith (Colour (0xffb08d3c), 0.5f);
        // Brightness from 0.6 at thread edges to 1.05 at their middles, varied slightly per
        // thread.
        const float light = 0.6f + 0.45f * round + yarn * 0.06f;
        return scaled (c, light);
    });
}

void fillTextured (Graphics& g, const Path& path, const Image& texture, float s, Point<float> origin)
{
    // Tiles sit on whole pixels: a fractional offset would resample (and blur) them.
    const Point<float> snapped (std::round (origin.x * s) / s, std::round (origin.y * s) / s);
    // Tile pixels are at scale s, so scaling by 1 / s makes one tile pixel one device pixel after
    // the canvas transform. The snap rounds to device pixels: origin x 10.3 at scale 2 becomes 21
    // / 2 = 10.5.
    g.setFillType (juce::FillType (texture, juce::AffineTransform::scale (1.0f / s).translated (snapped)));
    g.fillPath (path);
}

void fillTextured (Graphics& g, Rectangle<float> area, const Image& texture, float s)
{
    Path p;
    p.addRectangle (area);
    // The repeat is anchored at the rectangle's top-left corner.
    fillTextured (g, p, texture, s, area.getTopLeft());
}

void shadeMetalPlate (Graphics& g, Rectangle<float> r, float corner, Metal kind)
{
    // Only adds light and shade over what is already drawn, so it goes on after the plate's
    // texture fill.
    const bool dark = kind == Metal::blackAnodised;
    // Specular band across the upper third and a darker lower edge.
    juce::ColourGradient band (Colour (0x00ffffff), r.getX(), r.getY(), Colour (0x00ffffff), r.getX(), r.getBottom(), false);
    // Transparent ends with a highlight near 12% of the height, clear by 30%, and shade rising
    // from 85% to the bottom edge.
    band.addColour (0.12, juce::Colours::white.withAlpha (dark ? 0.06f : 0.20f));
    band.addColour (0.30, juce::Colours::white.withAlpha (0.0f));
    band.addColour (0.85, juce::Colours::black.withAlpha (0.0f));
    band.addColour (1.0, juce::Colours::black.withAlpha (dark ? 0.25f : 0.18f));
    g.setGradientFill (band);
    g.fillRoundedRectangle (r, corner);
    // Bevel: light top-left, dark bottom-right.
    g.setColour (juce::Colours::white.withAlpha (dark ? 0.18f : 0.55f));
    // The inner light line is inset and nudged down; the outer dark line frames the plate.
    g.drawRoundedRectangle (r.reduced (0.75f).translated (0.0f, 0.25f), corner, 0.8f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (r, corner, 0.8f);
}

void dropShadow (Graphics& g, const Path& p, Colour c, float radius, Point<float> offset)
{
    // Layers of widening, fading strokes: a soft shadow without a blur pass, crisp at any scale.
    const int steps = 8;
    // Strokes go from widest to narrowest at 15% alpha each, so alpha builds up toward the shape:
    // the edge itself lies under all eight layers. Width is doubled because a stroke spreads half
    // to each side of the path.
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
    // The shape itself ends filled in the shadow colour at full alpha, so the object must be drawn
    // over it.
    g.fillPath (shifted);
}

void vignette (Graphics& g, Rectangle<float> r, float strength)
{
    // Darker toward the edges: bands along each side rather than one radial gradient, so the rows
    // of the middle keep their texture's repeat (and the file stays small).
    const auto black = juce::Colours::black;
    // Top and bottom bands are 35% of the shorter side, the side bands at most 28 units: an 800 x
    // 345 face gets 120.75 and 28. Corners darken under two overlapping bands.
    const float band = std::min (r.getWidth(), r.getHeight()) * 0.35f, side = std::min (band, 28.0f);
    auto edge = [&] (Rectangle<float> area, Point<float> from, Point<float> to) {
        // Each band fades from 0.6 times strength at its edge to nothing.
        g.setGradientFill (juce::ColourGradient (black.withAlpha (strength * 0.6f), from, black.withAlpha (0.0f), to, false));
        g.fillRect (area);
    };
    edge (r.withHeight (band), r.getTopLeft(), { r.getX(), r.getY() + band });
    edge (r.withTrimmedTop (r.getHeight() - band), r.getBottomLeft(), { r.getX(), r.getBottom() - band });
    edge (r.withWidth (side), r.getTopLeft(), { r.getX() + side, r.getY() });
    edge (r.withTrimmedLeft (r.getWidth() - side), r.getTopRight(), { r.getRight() - side, r.getY() });
}

void shadowDisc (Graphics& g, Point<float> c, float r, Point<float> offset, float alpha)
{
    g.setColour (juce::Colours::black.withAlpha (alpha));
    g.fillEllipse (c.x - r + offset.x, c.y - r + offset.y, r * 2.0f, r * 2.0f);
}

void screw (Graphics& g, Point<float> c, float r, float angle)
{
    // Shadow offset down and to the right, matching top-left light.
    shadowDisc (g, c, r, { 0.6f, 0.9f }, 0.45f);
    juce::ColourGradient head (Colour (0xffeeeeee), c.x - r * 0.6f, c.y - r * 0.7f, Colour (0xff5d5f63), c.x + r * 0.7f, c.y + r, true);
    g.setGradientFill (head);
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour (Colour (0xff2a2b2e));
    g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.5f);
    Path slot;
    slot.addRectangle (-r * 0.85f, -r * 0.14f, r * 1.7f, r * 0.28f);
    slot.addRectangle (-r * 0.14f, -r * 0.85f, r * 0.28f, r * 1.7f);
    // The cross slot is built around the origin, then rotated by angle in radians and moved to the
    // screw's centre.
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
    // The bezel is 1.35 times the glass radius; a dark ring separates it from the glass.
    shadowDisc (g, c, b, { 1.0f, 1.5f }, 0.5f);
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
    // Six spokes from the centre suggest facets.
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
    // Unlit LEDs are darkened and half desaturated; lit ones use the colour itself with a
    // near-white top.
    const Colour body = lit ? colour : colour.darker (2.2f).withMultipliedSaturation (0.5f);
    juce::ColourGradient dome (lit ? Colour (0xffffffff).interpolatedWith (colour, 0.35f) : body.brighter (0.5f),
                               c.x - r * 0.3f, c.y - r * 0.4f, lit ? colour.darker (0.2f) : body.darker (0.6f), c.x + r, c.y + r, true);
    g.setGradientFill (dome);
    g.fillEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.8f : 0.3f));
    g.fillEllipse (c.x - r * 0.5f, c.y - r * 0.6f, r * 0.55f, r * 0.4f);
}

void prepareFonts()
{
    juce::String ascii;
    // The 95 printable ASCII characters, 32 to 126.
    for (juce::juce_wchar c = 32; c < 127; ++c)
        ascii += juce::String::charToString (c);
    // Measuring the string in all four bold and italic combinations loads each glyph before any
    // painting thread runs, so no two threads load a glyph at once; text printed later must stay
    // within these characters.
    for (const bool bold : { false, true })
        for (const bool italic : { false, true })
            font (12.0f, bold, italic).getStringWidthFloat (ascii);
    // The renderer's glyph cache is created on first use; make that happen here.
    Canvas cv (8, 8, 1.0f);
    // One glyph drawn on a small canvas brings the cache into being.
    text (*cv.g, "A", { 0.0f, 0.0f, 8.0f, 8.0f }, 6.0f, false, juce::Colours::white);
}

juce::Font font (float height, bool bold, bool italic)
{
    // The embedded typeface chosen by bold and italic, at the given height.
    return juce::Font (EmbeddedFonts::sans (bold, italic)).withHeight (height);
}

void text (Graphics& g, const juce::String& t, Rectangle<float> r, float height, bool bold, Colour c, juce::Justification j, bool italic)
{
    g.setFont (font (height, bold, italic));
    g.setColour (c);
    // Text too wide for r is not shortened with an ellipsis.
    g.drawText (t, r, j, false);
}

void engraved (Graphics& g, const juce::String& t, Rectangle<float> r, float height, Colour c, juce::Justification j)
{
    // Light text gets a dark copy 0.6 units above it, dark text a light copy 0.7 units below; the
    // text is then drawn over it, always bold.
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
    // A name too long for its place gets smaller letters, never an ellipsis.
    const float width = textWidth (t, height, true, italic) * 1.04f;
    if (width > r.getWidth())
        height *= r.getWidth() / width;
    juce::GlyphArrangement ga;
    // One line at full horizontal scale, so the letters are never squeezed sideways.
    ga.addFittedText (font (height, true, italic), t, r.getX(), r.getY(), r.getWidth(), r.getHeight(), j, 1, 1.0f);
    Path p;
    ga.createPath (p);
    // Shadow and a firm outline: the letters must read on busy cloth and in the thumbnails.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    Path shadow (p);
    shadow.applyTransform (juce::AffineTransform::translation (height * 0.03f, height * 0.05f));
    // The shadow is offset in proportion to the letter height, stroked as wide as the outline and
    // filled, so it sits behind the whole outlined letter.
    g.strokePath (shadow, juce::PathStrokeType (height * 0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (shadow);
    g.setColour (outline);
    g.strokePath (p, juce::PathStrokeType (height * 0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    const auto b = p.getBounds();
    // Vertical gradient over the letters' own bounds; the stops at 0.5 and 0.55 give a sharp
    // change of shade across the middle.
    juce::ColourGradient grad (top, 0.0f, b.getY(), bottom, 0.0f, b.getBottom(), false);
    grad.addColour (0.5, top.interpolatedWith (bottom, 0.8f));
    grad.addColour (0.55, bottom.brighter (0.3f));
    g.setGradientFill (grad);
    g.fillPath (p);
}

Image reduce (const Image& source, int w, int h)
{
    // Each target pixel averages the exact area of the source pixels under it: a 1600-pixel-wide
    // face reduced to 246 pixels covers about 6.5 source columns per target pixel, with partial
    // weights at both ends.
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
            // The checks against the source size stop a rounded-up last boundary from reading past
            // the image.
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
            // PixelARGB values are premultiplied, so averaging the channels directly weights
            // colour by coverage; the results are rounded and clamped to bytes.
            auto v = [&] (int i) { return static_cast<juce::uint8> (juce::jlimit (0.0, 255.0, std::round (acc[i] / area))); };
            d->setARGB (v (0), v (1), v (2), v (3));
        }
    return out;
}
}
