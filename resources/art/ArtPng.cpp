#include "ArtPng.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <vector>

namespace art
{
bool writePng (const juce::Image& image, const juce::File& file, int level)
{
    FILE* fp = std::fopen (file.getFullPathName().toRawUTF8(), "wb");
    if (fp == nullptr)
        return false;
    png_structp png = png_create_write_struct (PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct (png) : nullptr;
    if (info == nullptr || setjmp (png_jmpbuf (png)))
    {
        png_destroy_write_struct (&png, &info);
        std::fclose (fp);
        return false;
    }
    const int w = image.getWidth(), h = image.getHeight();
    png_init_io (png, fp);
    // Textures repeat along each row, so the encoder's matches do most of the work; the Paeth
    // filter takes care of gradients (trying every filter on each row costs time, not bytes).
    png_set_compression_level (png, level);
    // Plain deflate with the largest hash table: the repeats are long exact runs, which the
    // filtered-data strategy (libpng's default) passes over, and fewer hash collisions save time.
    png_set_compression_strategy (png, Z_DEFAULT_STRATEGY);
    png_set_compression_mem_level (png, 9);
    png_set_filter (png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_IHDR (png, info, (png_uint_32) w, (png_uint_32) h, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info (png, info);

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    std::vector<png_byte> row (static_cast<size_t> (w) * 4);
    for (int y = 0; y < h; ++y)
    {
        const auto* src = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < w; ++x)
        {
            juce::PixelARGB c = src[x];
            c.unpremultiply();
            auto* p = &row[static_cast<size_t> (x) * 4];
            p[0] = c.getRed(); p[1] = c.getGreen(); p[2] = c.getBlue(); p[3] = c.getAlpha();
        }
        png_write_row (png, row.data());
    }
    png_write_end (png, nullptr);
    png_destroy_write_struct (&png, &info);
    return std::fclose (fp) == 0;
}
}
