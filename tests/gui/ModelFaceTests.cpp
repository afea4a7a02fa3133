// Every amplifier, cabinet and pedal face of the catalogue, built as the editor builds it and
// snapshotted once (a few also at scale 2): the panel's size and controls match the layout table
// that the face images were painted from, every control lies inside its face, and every printed
// label sits under its own control, clear of the others, with ink on it in the snapshot.
#include "PanelSupport.h"

#include "ArtLayout.h"
#include "core/Constants.h"
#include "core/ResLoader.h"
#include "gui/panels/PedalComponent.h"
#include "gui/panels/ZVAmplifier.h"
#include "gui/panels/ZVCabinet.h"

#include <gtest/gtest.h>

#include <set>

using namespace guitest;
using art::ControlKind;

namespace
{
// Where the face painter prints a control's label: centred under it, as wide as the painter's box.
juce::Rectangle<int> labelArea (const art::ModelLayout& m, const art::Control& c)
{
    const int width = m.type == 3 ? 80 : 90;
    const int gap = m.type == 1 && c.kind == ControlKind::knob ? 5 : 3;
    return { c.bounds.getCentreX() - width / 2, c.bounds.getBottom() + gap, width, 12 };
}

// The panel control the table entry describes: same bounds and the same role.
juce::Component* controlFor (juce::Component& panel, const art::ModelLayout& m, const art::Control& c)
{
    for (auto* child : panel.getChildren())
    {
        if (child->getBounds() != c.bounds)
            continue;
        auto* s = dynamic_cast<ZVSwitch*> (child);
        switch (c.kind)
        {
            case ControlKind::knob:
                if (auto* k = dynamic_cast<ZVKnob*> (child); k != nullptr && k->getParameterId() == c.param)
                    return child;
                break;
            case ControlKind::paramSwitch:
                if (s != nullptr && s->getParameterId() == c.param
                    && s->kind == (m.type == 1 ? ZVSwitch::Kind::ampParam : ZVSwitch::Kind::pedalParam))
                    return child;
                break;
            case ControlKind::powerSwitch:
                if (s != nullptr && s->kind == ZVSwitch::Kind::power
                    && s->getComponentID() == (m.type == 1 ? QuarvoConstants::ID_BTN_AMP_POWER : QuarvoConstants::ID_BTN_STOMP_POWER))
                    return child;
                break;
            case ControlKind::channelButton:
                if (s != nullptr && s->kind == ZVSwitch::Kind::channel && s->onChannel == c.channel)
                    return child;
                break;
            case ControlKind::channelLamp:
                if (s != nullptr && s->kind == ZVSwitch::Kind::channelIndicator && s->channel == c.channel)
                    return child;
                break;
            case ControlKind::powerLamp:
                if (s != nullptr && s->kind == ZVSwitch::Kind::powerIndicator)
                    return child;
                break;
        }
    }
    return nullptr;
}

// The brightness spread of a snapshot area given in window coordinates: printed text leaves
// light and dark pixels side by side.
float inkSpread (const juce::Image& shot, float scale, juce::Rectangle<int> area)
{
    float lowest = 1.0f, highest = 0.0f;
    const auto pixels = (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection (shot.getBounds());
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x)
        {
            const float b = shot.getPixelAt (x, y).getPerceivedBrightness();
            lowest = juce::jmin (lowest, b);
            highest = juce::jmax (highest, b);
        }
    return highest - lowest;
}

// The mean brightness of an image area given in face coordinates at scale 1.
float meanBrightness (const juce::Image& image, float scale, juce::Rectangle<int> area)
{
    double sum = 0.0;
    int n = 0;
    const auto pixels = (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
    for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        for (int x = pixels.getX(); x < pixels.getRight(); ++x, ++n)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();
    return n > 0 ? (float) (sum / n) : 0.0f;
}

std::unique_ptr<juce::Component> buildPanel (const art::ModelLayout& m, StandInEditor& editor)
{
    const auto& element = modelElement (m.id);
    if (m.type == 1)
    {
        auto amp = std::make_unique<ZVAmplifier> (element, &editor, &editor);
        // Powered, the face fully faded in, channel 0: as the editor shows a fresh state.
        amp->setPowerOn (true);
        while (amp->isFading())
            amp->fadeStep();
        amp->selectChannel (0);
        return amp;
    }
    if (m.type == 2)
    {
        auto cabinet = std::make_unique<ZVCabinet> (&editor, &editor);
        cabinet->setCabinet (element);
        KnobMap values;
        values.set (0, 0.0f);
        values.set (1, 20000.0f);
        values.set (2, 20.0f);
        cabinet->setKnobValues (values);
        cabinet->getPowerSwitch().setToggleState (true, juce::dontSendNotification);
        return cabinet;
    }
    auto pedal = std::make_unique<PedalComponent> (element, &editor, &editor);
    pedal->setPowerOn (true);
    return pedal;
}

void checkControlsAgainstTheTable (juce::Component& panel, const art::ModelLayout& m, const juce::Image& shot, float scale,
                                   juce::Point<int> origin)
{
    const auto face = panel.getLocalBounds();
    std::set<juce::Component*> matched;
    for (const auto& c : m.controls)
    {
        SCOPED_TRACE ("control at " + c.bounds.toString() + " \"" + c.label + "\"");
        auto* control = controlFor (panel, m, c);
        ASSERT_NE (control, nullptr);
        matched.insert (control);
        EXPECT_TRUE (face.contains (control->getBounds()));
        if (c.label.isEmpty())
            continue;

        const auto label = labelArea (m, c);
        EXPECT_TRUE (face.contains (label)) << label.toString();
        // The control sits where the label was printed for it (controlFor matched its bounds);
        // the label is clear of every other control.
        for (auto* other : panel.getChildren())
            EXPECT_FALSE (other->getBounds().intersects (label)) << "label " << label.toString() << " under "
                                                                << other->getBounds().toString();
        // The snapshot shows printed text there (bare plate spreads about 0.1, engraved text 0.5).
        const auto textCore = label.withSizeKeepingCentre (juce::jmin (label.getWidth(), 6 * c.label.length()), 8);
        EXPECT_GT (inkSpread (shot, scale, textCore + origin), 0.3f) << label.toString();
    }
    // Every control of the panel is one the face was painted for.
    EXPECT_EQ ((int) matched.size(), panel.getNumChildComponents());
}

void checkCabinet (ZVCabinet& panel, const art::ModelLayout& m, const juce::Image& shot, float scale, juce::Point<int> origin)
{
    const auto face = panel.getLocalBounds();
    for (auto* child : panel.getChildren())
    {
        SCOPED_TRACE (child->getBounds().toString());
        EXPECT_TRUE (face.contains (child->getBounds()));
        // Captions readable against the face under them: dark on light, light on dark. (White on
        // the light aluminium rails sits near 0.22: legible, if faint.)
        if (auto* caption = dynamic_cast<juce::Label*> (child))
        {
            // The face under the caption, without the caption's own text.
            const float ground = meanBrightness (ResLoader::getInstance()->getImage (m.background), scale, caption->getBounds());
            const float ink = caption->findColour (juce::Label::textColourId).getPerceivedBrightness();
            EXPECT_GT (std::abs (ink - ground), 0.2f) << caption->getText() << " on cabinet " << m.id
                                                       << (m.darkCaptions ? " (dark captions)" : " (light captions)");
        }
    }
}
}

// One kind of face a test (1 amplifiers, 2 cabinets, 3 pedals), so that they run side by side.
class ModelFaces : public ::testing::TestWithParam<int> {};

TEST_P (ModelFaces, EveryFaceHasItsControlsOverItsPrintedLabels)
{
    const int type = GetParam();
    std::vector<art::ModelLayout> layouts;
    for (auto& m : art::buildModelLayouts())
        if (m.type == type)
            layouts.push_back (std::move (m));
    const size_t expected[] = { 0, 26, 21, 3 };
    EXPECT_EQ (layouts.size(), expected[type]);

    // Also at scale 2 (each costs about half a second): a plain amplifier, a multi-channel one with
    // a parameter switch, the three-channel one, a cabinet with dark and one with light captions,
    // a pedal.
    const std::set<int> twice { 901, 914, 922, 810, 802, 1002 };

    StandInEditor editor;
    for (float scale : { 1.0f, 2.0f })
    {
        useRealArt (scale);
        TestWindow window (840, 385);
        const juce::Point<int> origin (20, 20);
        for (const auto& m : layouts)
        {
            if (scale > 1.0f && twice.count (m.id) == 0)
                continue;
            const auto name = juce::String (m.type == 1 ? "amp" : m.type == 2 ? "cab" : "pedal") + "-" + juce::String (m.id) + "@"
                              + juce::String ((int) scale) + "x";
            SCOPED_TRACE (name.toStdString());

            auto panel = buildPanel (m, editor);
            EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, m.width, m.height));
            const auto background = ResLoader::getInstance()->getImage (m.background);
            ASSERT_TRUE (background.isValid());
            EXPECT_EQ (background.getWidth(), juce::roundToInt (m.width * scale));

            panel->setTopLeftPosition (origin);
            window.addAndMakeVisible (*panel);
            const auto shot = window.snapshot (scale, "face-" + name);
            if (auto* cabinet = dynamic_cast<ZVCabinet*> (panel.get()))
                checkCabinet (*cabinet, m, shot, scale, origin);
            else
                checkControlsAgainstTheTable (*panel, m, shot, scale, origin);
            window.removeChildComponent (panel.get());
        }
    }
    EXPECT_TRUE (editor.quiet());
}

INSTANTIATE_TEST_SUITE_P (Catalogue, ModelFaces, ::testing::Values (1, 2, 3),
                          [] (const ::testing::TestParamInfo<int>& info)
                          { return std::string (info.param == 1 ? "Amplifiers" : info.param == 2 ? "Cabinets" : "Pedals"); });
