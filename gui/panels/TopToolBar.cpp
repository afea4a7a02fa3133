/*
 * Lays out the editor's top strip of preset and utility buttons. The constructor gives each button
 * its caption and component ID and hooks up the optional listeners, building the two arrows
 * through createArrowButton. resized then places the buttons at fixed offsets, each chained from
 * the one before, and paint stretches one background image over the bar.
 */
#include "TopToolBar.h"

#include "core/Constants.h"
#include "core/ResLoader.h"

using namespace QuarvoConstants;

TopToolBar::TopToolBar (DropdownButton::Listener* dropdownListener, juce::Button::Listener* buttonListener,
                        const juce::String& presetName)
{
    // Every plain button gets its ID and the optional listener the same way; a null listener
    // leaves the button without a listener.
    auto setUp = [this, buttonListener] (juce::Button& button, const juce::String& id)
    {
        button.setComponentID (id);
        if (buttonListener != nullptr)
            button.addListener (buttonListener);
        addAndMakeVisible (button);
    };
    auto setUpText = [&setUp] (juce::TextButton& button, const char* caption, const juce::String& id)
    {
        button.setButtonText (caption);
        setUp (button, id);
    };

    setUpText (saveButton, "SAVE", ID_BTN_PRESET_SAVE);
    setUpText (saveAsButton, "SAVE AS", ID_BTN_PRESET_SAVE_AS);
    setUpText (deleteButton, "DELETE", ID_BTN_PRESET_DELETE);

    presetButton.listType = DropdownButton::presetList;
    // No null check is needed here: DropdownButton::addListener itself skips a null listener.
    presetButton.addListener (dropdownListener);
    presetButton.setName (presetName);
    addAndMakeVisible (presetButton);

    // The unique pointers own the heap-made arrows; the apex-up arrow is "previous".
    previousButton.reset (createArrowButton (true));
    nextButton.reset (createArrowButton (false));
    previousButton->setComponentID (ID_BTN_PRESET_PREVIOUS);
    nextButton->setComponentID (ID_BTN_PRESET_NEXT);
    if (buttonListener != nullptr)
    {
        previousButton->addListener (buttonListener);
        nextButton->addListener (buttonListener);
    }
    addAndMakeVisible (*nextButton);
    addAndMakeVisible (*previousButton);

    setUpText (infoButton, "INFO", ID_BTN_INFO);
    setUpText (midiButton, "MIDI", ID_BTN_MIDI_SETTINGS);
}

TopToolBar::~TopToolBar()
{
    nextButton.reset();
    previousButton.reset();
}

juce::DrawableButton* TopToolBar::createArrowButton (bool up)
{
    auto* button = new juce::DrawableButton ({}, juce::DrawableButton::ImageFitted);

    juce::Path triangle;
    // The triangle lies in a box about 20 units square; ImageFitted scales it to the button, so
    // only its proportions matter.
    triangle.setUsingNonZeroWinding (true);
    if (up)
        triangle.addTriangle (3.8f, 16.0f, 16.2f, 16.0f, 10.0f, 4.0f);
    else
        triangle.addTriangle (3.8f, 4.0f, 16.2f, 4.0f, 10.0f, 16.0f);

    // Each state image is the same triangle with a different fill; setImages makes its own copies,
    // so these locals may go out of scope.
    auto image = [&triangle] (juce::Colour colour)
    {
        juce::DrawablePath d;
        d.setPath (triangle);
        d.setFill (colour);
        return d;
    };
    const auto normal = image (juce::Colours::lightgrey);
    const auto over = image (juce::Colours::lightgrey.brighter (0.4f));
    const auto pressed = image (juce::Colour (0xffe19f11));
    const auto disabled = image (juce::Colours::darkgrey);
    // The same four images serve the toggled-on states, so a toggled arrow looks like an untoggled
    // one.
    button->setImages (&normal, &over, &pressed, &disabled, &normal, &over, &pressed, &disabled);
    button->setEdgeIndent (0);
    return button;
}

void TopToolBar::paint (juce::Graphics& g)
{
    const auto image = ResLoader::getInstance()->getImage ("Panel/top.png");
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

void TopToolBar::resized()
{
    const int w = getWidth(), h = getHeight();

    // Worked example at height 40: the dropdown is 180 by 20 at x 72, and a is 10. Each arrow is
    // therefore 13 by 6, the first at (257, 12) and the second at (257, 22), and SAVE starts at x
    // 275.
    presetButton.setBounds (72, 10, 180, h - 20);
    const int a = presetButton.getHeight() / 2;
    previousButton->setBounds (presetButton.getRight() + 5, 12, a + 3, a - 4);
    nextButton->setBounds (previousButton->getX(), previousButton->getBottom() + 4,
                           previousButton->getWidth(), previousButton->getHeight());

    saveButton.setBounds (previousButton->getRight() + 5, 10, 80, h - 20);
    saveAsButton.setBounds (saveButton.getRight(), 10, 80, h - 20);
    deleteButton.setBounds (saveAsButton.getRight(), 10, 80, h - 20);

    // INFO ends 20 pixels short of the right edge and MIDI sits directly left of it; both are
    // vertically centred.
    infoButton.setBounds (w - 80, (h - 25) / 2, 60, 25);
    midiButton.setBounds (infoButton.getX() - 60, infoButton.getY(), 60, 25);
}
