#pragma once

#include <juce_graphics/juce_graphics.h>

// Drawing materials for the generated artwork. Everything is drawn in face coordinates (pixels at
// scale 1) through a Graphics context scaled by s; textures are made at the target pixel size
// so grain and fibres stay crisp at both scales. Noise comes from a hash of position and seed,
// so every run paints the same bytes.
namespace art
{
using juce::Colour;
using juce::Graphics;
using juce::Image;
using juce::Path;
using juce::Point;
using juce::Rectangle;
using juce::uint32;

// An ARGB image of w x h at scale s (pixel size w*s x h*s), transparent, with a context
// scaled by s.
struct Canvas
{
    Canvas (int w, int h, float s);
    Image image;
    float scale;
    std::unique_ptr<Graphics> g;
};

uint32 hash (uint32 x, uint32 y, uint32 seed) noexcept;
float hash01 (uint32 x, uint32 y, uint32 seed) noexcept;

enum class Tolex { levant, smooth, tweed, check };
enum class Metal { aluminium, gold, blackAnodised, chrome, copper, cream, whiteEnamel };
enum class Cloth { saltPepper, silver, wheat, oxblood, blackMesh, basket, steel, brownDiamond, silverBlue };

// Seamless texture tiles at scale s (fills repeat them); safe to call from several threads.
Image makeTolex (float s, Colour base, Tolex kind, uint32 seed);
Image makeMetal (float s, Metal kind, uint32 seed);
Image makeCloth (float s, Cloth kind, uint32 seed);
// Enamel with a faint orange-peel for pedals.
Image makeEnamel (float s, Colour base, uint32 seed);

// Fills a path with a texture tile repeated from origin (face coordinates).
void fillTextured (Graphics& g, const Path& path, const Image& texture, float s, Point<float> origin);
void fillTextured (Graphics& g, Rectangle<float> area, const Image& texture, float s);

Colour metalBase (Metal kind);
// A soft specular band across a metal plate and a bevelled edge.
void shadeMetalPlate (Graphics& g, Rectangle<float> r, float corner, Metal kind);
// A soft shadow around a shape, drawn below it.
void dropShadow (Graphics& g, const Path& p, Colour c, float radius, Point<float> offset);
// Vignette on a rectangle (darker edges).
void vignette (Graphics& g, Rectangle<float> r, float strength);

// The hard shadow a round part casts on the surface it sits on.
void shadowDisc (Graphics& g, Point<float> c, float r, Point<float> offset, float alpha);

void screw (Graphics& g, Point<float> c, float r, float angle);
// Jewel pilot lamp; lit draws the glow.
void jewel (Graphics& g, Point<float> c, float r, Colour colour, bool lit);
void led (Graphics& g, Point<float> c, float r, Colour colour, bool lit);
void glow (Graphics& g, Point<float> c, float r, Colour colour, float alpha);

// Text in the embedded faces. The faces load each glyph on first use, which is not safe on
// several threads at once: prepareFonts loads every printable ASCII glyph of the four faces
// before painting goes parallel, and text then keeps to that range.
void prepareFonts();
juce::Font font (float height, bool bold, bool italic = false);
void text (Graphics& g, const juce::String& t, Rectangle<float> r, float height, bool bold, Colour c,
           juce::Justification j = juce::Justification::centred, bool italic = false);
// Printed label with a faint emboss (light below on dark faces, dark above on light ones).
void engraved (Graphics& g, const juce::String& t, Rectangle<float> r, float height, Colour c,
               juce::Justification j = juce::Justification::centred);
// Width of a text line in the embedded face.
float textWidth (const juce::String& t, float height, bool bold, bool italic = false);
// Gradient text for chrome or gold script, with a dark outline.
void badgeText (Graphics& g, const juce::String& t, Rectangle<float> r, float height, bool italic,
                Colour top, Colour bottom, Colour outline, juce::Justification j = juce::Justification::centred);

// Area-averaging reduction (thumbnails): sharp, no aliasing.
Image reduce (const Image& source, int w, int h);
}
