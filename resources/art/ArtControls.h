#pragma once

#include "ArtPaint.h"

// Knob filmstrips, dials and switch faces.
namespace art
{
// The pointer angle of a filmstrip frame: 300 degrees from 7 o'clock (frame 0) to 5 o'clock
// (the last frame), clockwise, in radians from 12 o'clock.
float frameAngle (int frame, int frames);

// A filmstrip of square frames stacked from the top, for a style at size x size (scale 1).
Image knobFilmstrip (const juce::String& style, int size, float s, int frames);
// The dial-and-pointer pair of the cabinet and impulse-response panels.
Image dialImage (int size, float s);
Image dialPointerImage (int size, float s);

// Switch faces by name (without folder and ".png"), e.g. "toggle-on"; size at scale 1.
struct SwitchFace
{
    juce::String name;
    int w, h;
};
Image switchImage (const juce::String& name, float s, int& w, int& h);

// The stacked level-meter frames.
Image meterImage (int width, int frameHeight, int frames, float s);
}
