/*
 * Shows a polled level as one frame of the meter strip. The timer only asks for a repaint while
 * the meter is showing. Paint reads the atomic level, maps it through positionForLevel and updates
 * the held display level that picks the frame.
 */
#include "ZVLevelMeter.h"

#include "core/ResLoader.h"

#include <cmath>

ZVLevelMeter::ZVLevelMeter (const std::atomic<float>* source) : levelSource (source)
{
    startTimer (50);
}

ZVLevelMeter::~ZVLevelMeter()
{
    stopTimer();
}

void ZVLevelMeter::timerCallback()
{
    if (isShowing())
        repaint();
}

float ZVLevelMeter::positionForLevel (float level)
{
    // Not-a-number, silence and negative values read as -100 dB; infinity as full scale.
    float dB = -100.0f;
    // Example: level 0.1 is -20 dB, giving (80 / 100) squared = 0.64. Levels above 1 clamp to 0 dB
    // and position 1.
    if (level > 0.0f)
        dB = juce::jmax (20.0f * std::log10 (level), -100.0f);
    const float d = juce::jmin (dB, 0.0f);
    const float n = (d + 100.0f) / 100.0f;
    return n * n;
}

void ZVLevelMeter::paint (juce::Graphics& g)
{
    const float level = levelSource != nullptr ? levelSource->load (std::memory_order_relaxed) : 0.0f;
    const float n = positionForLevel (level);

    // Silence drops the display at once and a louder reading jumps straight up. Otherwise the
    // display decays by 5 percent each paint, that is about every 50 ms while showing.
    if (n <= 0.0f)
        shownLevel = 0.0f;
    else if (n > shownLevel)
        shownLevel = n;
    else
        shownLevel *= 0.95f;
    shownLevel = juce::jmin (shownLevel, 1.0f);

    // Position 0.64 picks frame round(0.64 * 22) = 14.
    const int frame = getShownFrame();
    const auto image = ResLoader::getInstance()->getImage ("Meter/level.png");
    const int w = image.getWidth();
    const int h = w / 6;
    if (w <= 0 || h <= 0)
        return;
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, frame * h, w, h);
}
