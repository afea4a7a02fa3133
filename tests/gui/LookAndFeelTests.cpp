// The shared look and feel: one instance while any holder lives, the desktop default reset
// before it goes; text drawn with the embedded faces whatever family is asked for; the sizes
// and drawing that other parts of the editor rely on; the category editor's character filter
// under real key presses; message boxes on this platform.
#include "GuiHarness.h"

#include "EmbeddedFonts.h"
#include "core/Constants.h"

#include <gtest/gtest.h>

using namespace guitest;
using namespace QuarvoConstants;

namespace
{
using Holder = juce::SharedResourcePointer<SharedLookAndFeel>;

// Returns the desktop default if it is this editor's look and feel, else nullptr; the tests read
// nullptr as meaning that another default, such as the framework's own, is in place.
ZorvekLookAndFeel* currentDefault()
{
    return dynamic_cast<ZorvekLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel());
}

// The MIDI dialog's two tabs with these labels, the first in front, at bounds.
juce::TabbedButtonBar* midiTabs (const juce::String& programChange, const juce::String& controlChange, juce::Rectangle<int> bounds)
{
    // The caller adds the returned bar to a window. The component IDs on the two tab buttons mark
    // them as the MIDI tabs, which the look and feel draws narrower, and index 0 is brought to the
    // front.
    auto* tabs = new juce::TabbedButtonBar (juce::TabbedButtonBar::TabsAtTop);
    tabs->addTab (programChange, juce::Colours::black, -1);
    tabs->addTab (controlChange, juce::Colours::black, -1);
    tabs->getTabButton (0)->setComponentID (ID_BAR_BTN_MIDI_PC);
    tabs->getTabButton (1)->setComponentID (ID_BAR_BTN_MIDI_CC);
    tabs->setCurrentTabIndex (0);
    tabs->setBounds (bounds);
    return tabs;
}
}

// Holder is a SharedResourcePointer, so every holder shares one SharedLookAndFeel by reference
// count. The first holder makes it the desktop default, and the parentless desktop label picks it
// up. A second holder sees the same object with count 2, and dropping it leaves count 1 with the
// default still in place.
TEST (LookAndFeel, OneSharedInstanceIsTheDesktopDefaultWhileHeld)
{
    // Precondition: no holder from an earlier test may still be alive, or this default would not
    // be null.
    ASSERT_EQ (currentDefault(), nullptr);

    juce::Label label ({}, "Gain");
    label.setBounds (0, 0, 120, 30);
    label.addToDesktop (0);
    label.setVisible (true);
    {
        Holder first;
        EXPECT_EQ (currentDefault(), &first->lookAndFeel);
        EXPECT_EQ (&label.getLookAndFeel(), &first->lookAndFeel);
        {
            Holder second;
            EXPECT_EQ (&second->lookAndFeel, &first->lookAndFeel);
            EXPECT_EQ (first.getReferenceCount(), 2);
        }
        EXPECT_EQ (currentDefault(), &first->lookAndFeel);
        EXPECT_EQ (first.getReferenceCount(), 1);
    }
    // The last holder reset the default before deleting: the label draws with the framework's.
    EXPECT_EQ (currentDefault(), nullptr);
    // Painting the label now goes through whatever look and feel it holds after the last holder
    // went.
    label.createComponentSnapshot (label.getLocalBounds());
    label.removeFromDesktop();

    // A later holder builds it afresh.
    Holder again;
    EXPECT_EQ (currentDefault(), &again->lookAndFeel);
}

// getTypefaceForFont returns the embedded sans face for any family, whether named, missing or
// monospaced, and picks only the bold or italic variant from the style flags. Comparing raw
// pointers checks that it is the very same typeface object; for example, bold plus italic
// monospaced gives sans(true, true).
TEST (LookAndFeel, EveryFamilyLandsOnTheEmbeddedFacesAndTextIsDrawn)
{
    Holder holder;
    auto& laf = holder->lookAndFeel;
    struct Case { juce::Font font; bool bold; bool italic; };
    const Case cases[] = {
        { juce::Font (14.0f), false, false },
        { juce::Font ("Arial", 14.0f, juce::Font::plain), false, false },
        { juce::Font ("Arial Unicode MS", 20.0f, juce::Font::bold), true, false },
        { juce::Font ("No Such Family", 12.0f, juce::Font::italic), false, true },
        { juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::bold | juce::Font::italic), true, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (laf.getTypefaceForFont (c.font).get(), EmbeddedFonts::sans (c.bold, c.italic).get())
            << c.font.getTypefaceName();

    // Each label's row must have over 100 pixels that differ from the background 0xff16181c, so
    // text really renders whether or not the family exists.
    TestWindow window (300, 120);
    int row = 0;
    for (const char* family : { "Arial", "Arial Unicode MS", "DejaVu Nothing" })
    {
        auto* label = new juce::Label ({}, juce::String ("Quarvo ") + family);
        label->setFont (juce::Font (family, 18.0f, juce::Font::plain));
        label->setBounds (10, 10 + 30 * row++, 280, 26);
        window.addAndMakeVisible (label);
    }
    const auto shot = window.snapshot (1.0f, "laf-text");
    for (int i = 0; i < row; ++i)
        EXPECT_GT (pixelsUnlike (shot, { 10, 10 + 30 * i, 280, 26 }, juce::Colour (0xff16181c)), 100) << i;
}

// Menu items measure 130 × 20 for short and very long text alike. A separator measures 200 × 12 at
// standard height 25 and is 10 high at standard height 0. A tab marked as the MIDI program-change
// tab is 110 wide, against 138 for an unmarked tab at depth 30.
TEST (LookAndFeel, SizesAndLayoutsOtherPartsRelyOn)
{
    Holder holder;
    auto& laf = holder->lookAndFeel;

    // Popup menu items: the same size for any text; separators from the standard height.
    for (const char* text : { "A", "A very long menu entry that would not fit anywhere" })
    {
        int w = 0, h = 0;
        laf.getIdealPopupMenuItemSize (text, false, 24, w, h);
        EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (130, 20)) << text;
    }
    int w = 0, h = 0;
    laf.getIdealPopupMenuItemSize ({}, true, 25, w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (200, 12));
    laf.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (h, 10);

    // Tabs: the two MIDI tabs are narrower.
    juce::TabbedButtonBar bar (juce::TabbedButtonBar::TabsAtTop);
    bar.addTab ("Program Change", juce::Colours::black, -1);
    bar.addTab ("Other", juce::Colours::black, -1);
    bar.getTabButton (0)->setComponentID (ID_BAR_BTN_MIDI_PC);
    EXPECT_EQ (laf.getTabButtonBestWidth (*bar.getTabButton (0), 30), 110);
    EXPECT_EQ (laf.getTabButtonBestWidth (*bar.getTabButton (1), 30), 138);

    // A control-change slider: buttons 10 pixels right of the standard place, one column of
    // height - 1, a text box 10 wider and without outline.
    juce::Slider midi (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    midi.setComponentID (SLIDER_ID_MIDI_SETTINGS);
    midi.setBounds (0, 0, 120, 30);
    // The framework's LookAndFeel_V4 layout for the same slider is the baseline the custom layout
    // is measured against.
    const auto standard = juce::LookAndFeel_V4().getSliderLayout (midi);
    const auto layout = laf.getSliderLayout (midi);
    // At 30 pixels high the button column is 29 wide, sits 10 pixels right of the standard x, and
    // keeps the standard y and the full 30-pixel height.
    EXPECT_EQ (layout.sliderBounds, juce::Rectangle<int> (standard.sliderBounds.getX() + 10, standard.sliderBounds.getY(), 29, 30));
    EXPECT_EQ (layout.textBoxBounds.withWidth (standard.textBoxBounds.getWidth()), standard.textBoxBounds);
    EXPECT_EQ (layout.textBoxBounds.getWidth(), standard.textBoxBounds.getWidth() + 10);
    std::unique_ptr<juce::Label> midiText (laf.createSliderTextBox (midi));
    EXPECT_EQ (midiText->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);

    // Any other slider with its text box at the left: the box sits at y 20 whatever the height.
    for (int height : { 30, 60, 200 })
    {
        juce::Slider s (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
        s.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 50, 20);
        s.setBounds (0, 0, 200, height);
        const auto l = laf.getSliderLayout (s);
        EXPECT_EQ (l.textBoxBounds, juce::Rectangle<int> (0, 20, 50, 20)) << height;
        // The slider bounds start after the 50-pixel box plus r = min(12, height / 2). For all
        // three heights r is 12, so the track starts at x 62 with width 126 inside the 200-pixel
        // slider.
        const int r = juce::jmin (12, height / 2);
        EXPECT_EQ (l.sliderBounds, juce::Rectangle<int> (50 + r, 0, 150 - 2 * r, height)) << height;
    }
    // A slider without the MIDI ID gets the outline colour 0xaa636363 and a text box of the custom
    // SliderLabelComp type.
    juce::Slider other;
    std::unique_ptr<juce::Label> plainText (laf.createSliderTextBox (other));
    EXPECT_EQ (plainText->findColour (juce::Label::outlineColourId), juce::Colour (0xaa636363));
    EXPECT_NE (dynamic_cast<ZorvekLookAndFeel::SliderLabelComp*> (plainText.get()), nullptr);
}

// The combo's text label fills the box except for 22 pixels at the right, so 58 of 80. At
// mid-height, 12 pixels from the right edge the arrow is blended over the box, while 24 pixels
// from the right the plain fill 0xff0b0b0b shows.
TEST (LookAndFeel, ComboBoxArrowAndTextAndThinButtonsAsDrawn)
{
    TestWindow window (300, 120);
    const juce::Colour background (0xff16181c);

    for (int width : { 80, 200 })
    {
        auto* box = new juce::ComboBox ("box");
        box->setBounds (10, 10, width, 30);
        box->addItem ("Clean", 1);
        window.addAndMakeVisible (box);
        ASSERT_EQ (box->getNumChildComponents(), 1);
        EXPECT_EQ (box->getChildComponent (0)->getBounds(), juce::Rectangle<int> (1, 1, width - 22, 28));

        const auto shot = window.snapshot (1.0f, "laf-combo-" + juce::String (width));
        const auto arrow = probe (shot, 1.0f, { 10 + width - 12, 10 + 14 });
        EXPECT_GT (arrow.getRed(), 100) << width;              // white at half alpha over the dark box
        EXPECT_LT (arrow.getRed(), 160) << width;
        EXPECT_EQ (probe (shot, 1.0f, { 10 + width - 24, 10 + 14 }), juce::Colour (0xff0b0b0b)) << width;
        // Each box is deleted so the next width is drawn alone at the same place rather than
        // together with the previous box.
        delete box;
    }

    // A button one pixel wide draws no background, unless it is one of the flat-drawn three.
    auto* thin = new juce::TextButton ();
    thin->setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    thin->setBounds (20, 60, 1, 30);
    window.addAndMakeVisible (thin);
    auto* loadIr = new juce::TextButton ();
    loadIr->setComponentID (ID_BTN_LOAD_IR);
    loadIr->setBounds (40, 60, 1, 30);
    window.addAndMakeVisible (loadIr);
    auto* wide = new juce::TextButton ();
    wide->setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    wide->setBounds (60, 60, 40, 30);
    window.addAndMakeVisible (wide);

    const auto shot = window.snapshot (1.0f, "laf-buttons");
    // At x 20 the red one-pixel button leaves the background showing. At x 40 the load-IR button
    // shows the outline colour 0xff7f6a27 despite its width, and at x 80 the wide button shows its
    // red fill.
    EXPECT_EQ (probe (shot, 1.0f, { 20, 75 }), background);
    EXPECT_EQ (probe (shot, 1.0f, { 40, 75 }), juce::Colour (0xff7f6a27));
    EXPECT_EQ (probe (shot, 1.0f, { 80, 75 }), juce::Colours::red);
}

// A combo named SAVE_PRESET_COMBOBOX_NAME gets a CatalogEditLabel as its child. Its editor drops
// each character outside the accepted set as it is typed and stops at MAX_NAME_LENGTH.
TEST (LookAndFeel, CategoryEditorKeepsOnlyAllowedCharactersUpToTheNameLength)
{
    TestWindow window (300, 80);
    auto* box = new juce::ComboBox (SAVE_PRESET_COMBOBOX_NAME);
    box->setEditableText (true);
    box->setBounds (10, 10, 200, 30);
    window.addAndMakeVisible (box);
    auto* label = dynamic_cast<CatalogEditLabel*> (box->getChildComponent (0));
    ASSERT_NE (label, nullptr);

    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Key presses go through the peer to the focused component, so typing waits until the editor
    // holds the focus.
    ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));

    auto type = [&window] (const juce::String& text)
    {
        for (auto c : text)
            window.peer().handleKeyPress (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    };
    type (juce::String::fromUTF8 ("My 'Clean'/sounds_2-\xc3\xa9x"));
    // The quotes, the slash and the two-byte UTF-8 letter are dropped, while letters, digits,
    // spaces, underscores and hyphens stay.
    EXPECT_EQ (editor->getText(), "My Cleansounds_2-x");

    editor->setText ({}, false);
    type (juce::String::repeatedString ("a", 130));
    // 130 typed characters stop at exactly MAX_NAME_LENGTH rather than being rejected as a whole.
    EXPECT_EQ (editor->getText().length(), MAX_NAME_LENGTH);
}

// The message box is the framework's asynchronous AlertWindow, found by scanning the desktop's
// top-level components until it appears. It must use the same look and feel object as the desktop
// default.
TEST (LookAndFeel, MessageBoxesAreTheFrameworksAlertWindowsDrawnByIt)
{
    TestWindow window (100, 60);
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Preset save failed",
                                            "Please enter a preset name and choose a category.");

    juce::AlertWindow* alert = nullptr;
    ASSERT_TRUE (pumpUntil ([&alert]
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if ((alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i))) != nullptr)
                return true;
        return false;
    }));
    EXPECT_EQ (&alert->getLookAndFeel(), currentDefault());

    const auto shot = alert->createComponentSnapshot (alert->getLocalBounds());
    saveSnapshot (shot, "laf-alert");
    // The title strip, right of any text.
    EXPECT_EQ (shot.getPixelAt (shot.getWidth() - 4, 20), juce::Colour (0xff1b1b1f));

    // Closing the box and waiting until no AlertWindow remains on the desktop keeps it from
    // carrying over into later tests.
    alert->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([]
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr)
                return false;
        return true;
    }));
}

// Lays out controls that the look and feel styles by component ID, then probes one pixel or one
// area per control. The 2x snapshot is only saved for inspection.
TEST (LookAndFeel, DialogControlsAsDrawn)
{
    TestWindow window (420, 200);
    const juce::Colour background (0xff16181c);

    auto* ok = new juce::TextButton ("OK");
    ok->setComponentID (ID_BTN_PRESET_SAVE_AS_OK);
    ok->setBounds (10, 10, 80, 26);
    auto* load = new juce::TextButton ("Load...");
    load->setComponentID (ID_BTN_LOAD_IR);
    load->setBounds (100, 10, 80, 26);

    auto* tabs = midiTabs ("Program Change", "Control Change", { 10, 50, 240, 30 });

    auto* header = new juce::TableHeaderComponent();
    header->addColumn ("Program", 1, 120);
    header->addColumn ("Preset", 2, 160);
    header->setSortColumnId (2, true);
    header->setBounds (10, 90, 280, 24);

    auto* editor = new juce::TextEditor();
    editor->setText ("Crunch");
    editor->setBounds (10, 130, 160, 26);

    auto* number = new juce::Slider (juce::Slider::IncDecButtons, juce::Slider::TextBoxLeft);
    number->setComponentID (SLIDER_ID_MIDI_SETTINGS);
    number->setRange (0, 127, 1);
    number->setBounds (200, 130, 120, 30);

    for (auto* c : std::initializer_list<juce::Component*> { ok, load, tabs, header, editor, number })
        window.addAndMakeVisible (c);
    // The test waits for focus so that the editor's focused outline appears in the snapshot.
    editor->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([editor] { return editor->hasKeyboardFocus (true); }));

    const auto shot = window.snapshot (1.0f, "laf-dialog-controls");
    window.snapshot (2.0f, "laf-dialog-controls@2x");

    // The flat dialog button: its fill inside a one-pixel grey frame.
    EXPECT_EQ (probe (shot, 1.0f, { 14, 14 }), juce::Colour (0xff2e2e31));
    EXPECT_EQ (probe (shot, 1.0f, { 10, 20 }), juce::Colour (0xff808080));
    // The load button: only its outline.
    EXPECT_EQ (probe (shot, 1.0f, { 100, 20 }), juce::Colour (0xff7f6a27));
    EXPECT_EQ (probe (shot, 1.0f, { 104, 14 }), background);
    // The tabs: 110 wide each; the front tab dark with amber text, the other grey.
    EXPECT_EQ (tabs->getTabButton (0)->getWidth(), 110);
    EXPECT_EQ (probe (shot, 1.0f, { 10 + tabs->getTabButton (1)->getX() + 3, 50 + 3 }), backTabFill);
    bool amber = false;
    // Searches the front tab's 110 × 30 area for any pixel of exactly 0xffe19f11, because the
    // text's place inside the tab is not fixed here.
    for (int x = 10; x < 120 && ! amber; ++x)
        for (int y = 50; y < 80 && ! amber; ++y)
            amber = probe (shot, 1.0f, { x, y }) == juce::Colour (0xffe19f11);
    EXPECT_TRUE (amber);
    // The focused editor's outline: amber at alpha 0xaa.
    const auto outline = probe (shot, 1.0f, { 80, 130 });
    // y 130 is the editor's top edge, and red well above blue tells the amber outline apart from a
    // grey one.
    EXPECT_GT (outline.getRed(), outline.getBlue() + 60);
    // The number slider's buttons, made before it had a size, show their light triangles.
    bool light = false;
    // Scans the right end of the 120-wide slider at x 200 for any bright pixel, which only the
    // drawn triangles give.
    for (int x = 290; x < 320 && ! light; ++x)
        for (int y = 130; y < 160 && ! light; ++y)
            light = probe (shot, 1.0f, { x, y }).getBrightness() > 0.7f;
    EXPECT_TRUE (light);
}

// Both tab texts are too long for their tabs. At both scales, with a margin of 4 no pixel may be
// marked, while with a margin of half the tab's width over 100 must be. So the text is still
// drawn, but it shrinks away from the tab ends.
TEST (LookAndFeel, TabTextTooLongForItsTabGetsSmallerRatherThanReachItsEnds)
{
    TestWindow window (260, 50);
    auto* tabs = midiTabs ("Program Change Assignments", "Control Change Assignments", { 10, 10, 240, 30 });
    window.addAndMakeVisible (tabs);

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto shot = window.snapshot (scale);
        for (int index = 0; index < 2; ++index)
        {
            auto& tab = *tabs->getTabButton (index);
            EXPECT_EQ (pixelsMarkedAtTabEnds (shot, scale, window, tab, 4), 0) << "scale " << scale << ", tab " << index;
            // Still drawn, between the ends.
            EXPECT_GT (pixelsMarkedAtTabEnds (shot, scale, window, tab, tab.getWidth() / 2), 100);
        }
    }
}
