/*
 * Runs the about dialog. The constructor styles the labels, text, close icon and the three accent
 * buttons, and adds a code-drawn logo plus a hidden busy cover. resized places everything from one
 * fixed 70 x 70 logo area. Clicking Check Update shows the cover, starts a 16 ms repaint timer and
 * starts the update thread. The thread calls checkUpdateFinished, which stores the data and posts
 * the result code, and handleCommandMessage then runs on the message thread to hide the cover,
 * stop the timer and show the matching message.
 */
#include "AppInfoComponent.h"

#include "MaskView.h"
#include "core/Constants.h"
#include "gui/WebLinks.h"

using namespace QuarvoConstants;

namespace
{
// The accent colours the logo ring and letter, the version text, the buttons and the busy ring;
// the busy cover in the header fills panel's RGB at alpha 0xb3.
const juce::Colour accent { 0xffe19f11 };
const juce::Colour panel { 0xff2e3238 };
// Fills the top 34 px strip, the same height the title label is given in resized.
const juce::Colour titleBand { 0xff16161b };

// The maker's emblem, drawn in code: an amber ring on a dark disc around a bold Z, on a
// 100 x 100 canvas that the dialog stretches onto the logo's bounds.
std::unique_ptr<juce::Drawable> createLogo()
{
    // Children paint in the order they are added, so the disc lies at the back, then the bezel,
    // with the letter on top.
    auto emblem = std::make_unique<juce::DrawableComposite>();

    auto disc = std::make_unique<juce::DrawablePath>();
    juce::Path circle;
    // The 4-unit margin leaves room for the 5-unit stroke: half of it, 2.5, falls outside the
    // ellipse, so the outer edge sits at 1.5 and stays inside the 100 x 100 canvas.
    circle.addEllipse (4.0f, 4.0f, 92.0f, 92.0f);
    disc->setPath (circle);
    // Vertical gradient from a lighter grey at y 10 down to near black at y 95.
    disc->setFill (juce::FillType (juce::ColourGradient (juce::Colour (0xff3a3d42), 50.0f, 10.0f,
                                                         juce::Colour (0xff101114), 50.0f, 95.0f, false)));
    disc->setStrokeFill (accent);
    disc->setStrokeType (juce::PathStrokeType (5.0f));
    emblem->addAndMakeVisible (disc.release());

    // The inner hairline that makes the ring read as a bezel.
    auto bezel = std::make_unique<juce::DrawablePath>();
    juce::Path inner;
    inner.addEllipse (13.0f, 13.0f, 74.0f, 74.0f);
    bezel->setPath (inner);
    bezel->setFill (juce::Colours::transparentBlack);
    bezel->setStrokeFill (accent.withAlpha (0.45f));
    bezel->setStrokeType (juce::PathStrokeType (1.2f));
    emblem->addAndMakeVisible (bezel.release());

    auto letter = std::make_unique<juce::DrawablePath>();
    juce::Path z;
    // Traces the Z as a single closed outline: top bar from x 30 to 70 at y 29 to 39, a diagonal
    // down to (44, 61), and a bottom bar at y 61 to 71.
    z.startNewSubPath (30.0f, 29.0f);
    z.lineTo (70.0f, 29.0f);
    z.lineTo (70.0f, 39.0f);
    z.lineTo (44.0f, 61.0f);
    z.lineTo (70.0f, 61.0f);
    z.lineTo (70.0f, 71.0f);
    z.lineTo (30.0f, 71.0f);
    z.lineTo (30.0f, 61.0f);
    z.lineTo (56.0f, 39.0f);
    z.lineTo (30.0f, 39.0f);
    z.closeSubPath();
    letter->setPath (z);
    letter->setFill (juce::FillType (juce::ColourGradient (juce::Colour (0xfff2c15a), 50.0f, 29.0f,
                                                           accent.darker (0.25f), 50.0f, 71.0f, false)));
    emblem->addAndMakeVisible (letter.release());

    return emblem;
}

juce::String descriptionOfTheMaker()
{
    // Starting with a juce::String makes every following + a String concatenation rather than
    // pointer arithmetic on the constants.
    return juce::String (QUARVO_COMPANY_NAME) + " builds amplifier simulations for guitarists and bassists. "
           + QUARVO_PRODUCT_NAME + " puts twenty-six amplifiers, three pedals and twenty-one cabinets, "
           "a tape delay and a reverb on one screen, in the studio and on stage.";
}

juce::String makersNotice()
{
    // CharPointer_UTF8 makes the escaped bytes read as one UTF-8 character instead of separate
    // 8-bit characters.
    return juce::String (juce::CharPointer_UTF8 ("Copyright \xc2\xa9 ")) + QUARVO_COMPANY_NAME + ". All rights reserved.";
}
}

AppInfoComponent::AppInfoComponent()
{
    titleLabel.setText ("INFO", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (titleLabel);

    versionLabel.setText (juce::String ("Version :") + QUARVO_VERSION_STRING, juce::dontSendNotification);
    versionLabel.setColour (juce::Label::textColourId, accent);
    versionLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (versionLabel);

    footerLabel.setText (makersNotice(), juce::dontSendNotification);
    footerLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (footerLabel);

    // Multi-line with word wrap, read-only, no popup menu and transparent outline and background,
    // so the text wraps like a label but sits directly on the panel.
    descriptionText.setMultiLine (true, true);
    descriptionText.setReadOnly (true);
    descriptionText.setPopupMenuEnabled (false);
    descriptionText.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    descriptionText.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    descriptionText.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    descriptionText.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    descriptionText.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff606874));
    descriptionText.setFont (juce::Font (16.0f));
    descriptionText.setText (descriptionOfTheMaker(), false);
    addAndMakeVisible (descriptionText);

    // Two 17-unit diagonals stroked at width 2 into a filled outline, because DrawablePath only
    // fills its path; 17 matches the close button's size in resized.
    juce::Path cross;
    cross.startNewSubPath (0.0f, 0.0f);
    cross.lineTo (17.0f, 17.0f);
    cross.startNewSubPath (17.0f, 0.0f);
    cross.lineTo (0.0f, 17.0f);
    juce::Path stroked;
    juce::PathStrokeType (2.0f).createStrokedPath (stroked, cross);
    closeIcon.setPath (stroked);
    closeIcon.setFill (juce::Colours::white);
    closeButton = std::make_unique<juce::DrawableButton> ("Close", juce::DrawableButton::ImageOnButtonBackground);
    closeButton->setImages (&closeIcon);
    closeButton->addListener (this);
    addAndMakeVisible (*closeButton);

    // One table lets a single loop give all three buttons the same colours and listener.
    const std::pair<juce::TextButton*, const char*> textButtons[] = {
        { &checkUpdateButton, "Check Update" }, { &helpCenterButton, "Help Center" }, { &learnMoreButton, "Learn More" }
    };
    for (const auto& [button, text] : textButtons)
    {
        button->setButtonText (text);
        button->setColour (juce::TextButton::buttonColourId, accent);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // The logo is a Drawable, so resized places it with a transform rather than setBounds.
    logo = createLogo();
    addAndMakeVisible (*logo);

    // The indicator is a child of the cover, so it shows and hides with it.
    busyIndicator.setPercentageDisplay (false);
    busyIndicator.setColour (juce::ProgressBar::backgroundColourId, juce::Colours::transparentBlack);
    busyIndicator.setColour (juce::ProgressBar::foregroundColourId, accent);
    busyOverlay.addAndMakeVisible (busyIndicator);
    // Last, so that while a check runs it lies above everything and takes every click.
    addChildComponent (busyOverlay);

    // Comes after closeButton and logo are created, because setSize runs resized, which
    // dereferences both.
    setSize (dialogWidth, dialogHeight);
    // The update thread posts the result here, which takes a weak reference to this dialog on
    // that thread; the framework makes a component's first one without a lock.
    const juce::Component::SafePointer<juce::Component> firstWeakReference { this };
}

AppInfoComponent::~AppInfoComponent()
{
    updateThread.stopCheck();
    // Stopped after the check so that no repaint ticks outlive the dialog.
    stopTimer();
}

void AppInfoComponent::paint (juce::Graphics& g)
{
    g.fillAll (panel);
    g.setColour (titleBand);
    g.fillRect (0, 0, getWidth(), 34);
}

void AppInfoComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    titleLabel.setBounds (0, 0, w, 34);
    closeButton->setBounds (w - 26, 9, 17, 17);
    // Every position derives from this area. For a 525 x 300 dialog: version label at (34, 153)
    // and 80 wide, Check Update at (24, 208), description from x 148 to 478, Learn More at x 428
    // and Help Center at x 343.
    const juce::Rectangle<int> logoArea (39, 73, 70, 70);
    logo->setTransformToFit (logoArea.toFloat(), juce::RectanglePlacement::stretchToFit);
    versionLabel.setBounds (logoArea.getX() - 5, logoArea.getBottom() + 10, logoArea.getWidth() + 10, 25);
    checkUpdateButton.setBounds (logoArea.getX() - 15, versionLabel.getBottom() + 30, 100, 25);
    descriptionText.setBounds (logoArea.getRight() + 39, logoArea.getY(), 330, 120);
    learnMoreButton.setBounds (descriptionText.getRight() - 50, checkUpdateButton.getY(), 80, 25);
    helpCenterButton.setBounds (learnMoreButton.getX() - 85, checkUpdateButton.getY(), 80, 25);
    footerLabel.setBounds (0, h - 26, w, 20);
    // The cover spans the whole dialog; the 50 x 50 ring is centred at (262, 150).
    busyOverlay.setBounds (0, 0, w, h);
    busyIndicator.setSize (50, 50);
    busyIndicator.setCentrePosition (w / 2, h / 2);
}

void AppInfoComponent::buttonClicked (juce::Button* button)
{
    // Nothing after dismissHolderOf may touch members, since the dialog no longer exists.
    if (button == closeButton.get())
        MaskView::dismissHolderOf (*this); // deletes this dialog
    else if (button == &helpCenterButton)
        WebLinks::openInBrowser (HELP_CENTER_URL);
    else if (button == &learnMoreButton)
        WebLinks::openInBrowser (WEB_SITE_URL);
    else if (button == &checkUpdateButton)
    {
        busyOverlay.setVisible (true);
        // Raises the cover above every sibling without taking keyboard focus.
        busyOverlay.toFront (false);
        // A 16 ms period gives about 60 repaints a second to animate the ring.
        startTimer (16);
        updateThread.startThread(); // a check already running is not started twice
    }
}

void AppInfoComponent::timerCallback()
{
    busyIndicator.repaint();
}

void AppInfoComponent::checkUpdateFinished (int result, juce::var data)
{
    // Runs on the update thread; only the int travels in the posted message, and
    // handleCommandMessage later reads the data from this member on the message thread.
    updateData = data;
    postCommandMessage (result);
}

void AppInfoComponent::handleCommandMessage (int commandId)
{
    // Every outcome first returns the dialog to idle.
    busyOverlay.setVisible (false);
    stopTimer();
    if (commandId == CheckUpdateResult::updateAvailable)
    {
        // The question waits in a modal loop, during which the dialog may be closed: it asks from
        // a copy and nothing of the dialog is touched afterwards.
        const auto data = updateData;
        askToDownloadUpdate (data);
    }
    else if (commandId == CheckUpdateResult::upToDate)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "Info", "Your application is up to date.");
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Error",
                                                "Network error. Please check the network connection and try again.");
}
