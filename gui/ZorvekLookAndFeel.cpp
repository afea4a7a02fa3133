/*
 * Gives the plug-in its own look: colours, fonts and drawing for buttons, text editors, alert
 * boxes, popup menus, combo boxes, sliders, tabs, table headers and call-out boxes.
 * ZorvekLookAndFeel overrides the framework's drawing and layout hooks, and several of them pick a
 * special case by a component's ID or name from the constants header. The helpers in the anonymous
 * namespace work out a tab font shared by every tab of a bar and build the triangle drawables for
 * slider buttons. SharedLookAndFeel puts its ZorvekLookAndFeel member in place as the desktop
 * default while it lives, and clears the typeface cache both when it does so and when it takes it
 * away.
 */
#include "ZorvekLookAndFeel.h"

#include "core/Constants.h"
#include "EmbeddedFonts.h"

using namespace QuarvoConstants;

namespace
{
    // Used for highlighted popup-menu text and for the front tab's text.
    const juce::Colour accent { 0xffe19f11 };
    // The least room a tab's text leaves at each end of its tab.
    constexpr float tabTextMargin = 8.0f;

    // The font of every tab of a bar: half the depth, as the framework lays tab text out, made
    // smaller when a tab's text would leave too little room at the ends of its tab, so that
    // neighbouring texts never meet and all of them read alike.
    juce::Font tabFont (juce::TabbedButtonBar& bar, float depth)
    {
        // The scale begins at 1 and can only fall, so the font never grows past half the depth.
        // For example, a depth of 30 gives 15; a tab whose text area is 100 wide has 84 of room,
        // and text 120 wide gives a scale of 0.7 and a height of 10.5.
        juce::Font font (depth * 0.5f);
        float scale = 1.0f;
        for (int i = 0; i < bar.getNumTabs(); ++i)
        {
            auto* tab = bar.getTabButton (i);
            // Tab slots without a button are skipped.
            if (tab == nullptr)
                continue;
            const auto area = tab->getTextArea();
            // Room is measured along the tab: its height on a vertical bar, where the text is
            // turned, and its width otherwise, less the margin at both ends.
            const auto room = (float) (bar.isVertical() ? area.getHeight() : area.getWidth()) - 2.0f * tabTextMargin;
            const auto width = font.getStringWidthFloat (tab->getButtonText().trim());
            // A tab too small to hold both margins has room of zero or less and is ignored, so it
            // cannot shrink every tab's font to nothing.
            if (width > room && room > 0.0f)
                scale = juce::jmin (scale, room / width);
        }
        font.setHeight (font.getHeight() * scale);
        return font;
    }

    // Bar styles draw the value text across the whole slider; both the text box colours and the
    // layout below depend on this.
    bool isBarStyle (const juce::Slider& slider)
    {
        const auto style = slider.getSliderStyle();
        return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
    }

    // The colour is copied only when the label or its look-and-feel sets it, so an unset colour
    // leaves the editor's own.
    void copyColourIfSpecified (juce::Label& label, juce::TextEditor& editor, int sourceId, int targetId)
    {
        if (label.isColourSpecified (sourceId) || label.getLookAndFeel().isColourSpecified (sourceId))
            editor.setColour (targetId, label.findColour (sourceId));
    }

    // The caller owns the returned drawable.
    std::unique_ptr<juce::Drawable> triangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c,
                                              juce::Colour colour)
    {
        juce::Path p;
        p.addTriangle (a, b, c);
        auto d = std::make_unique<juce::DrawablePath>();
        d->setPath (p);
        d->setFill (colour);
        return d;
    }
}

//==============================================================================
ZorvekLookAndFeel::ZorvekLookAndFeel()
{
    // Colour IDs declared by this class; the border colour is read back in
    // drawPopupMenuBackground.
    setColour (popupMenuBorderColourId, juce::Colour (0xff515152));
    setColour (presetDropdownColourId, juce::Colour (0xff956d18));

    // Framework colour IDs follow, so every component using this look-and-feel starts from these.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x000b0b0b));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff999999));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff333333));
    setColour (juce::PopupMenu::highlightedTextColourId, accent);
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xff777777));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xff777777));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::AlertWindow::backgroundColourId, juce::Colour (0xff0b0b0b));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0b0b0b));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff0b0b0b));
    setColour (juce::AlertWindow::outlineColourId, juce::Colour (0xff000000));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff323233));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff808080));
    setColour (juce::TabbedButtonBar::frontTextColourId, accent);
    setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0x00000000));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff0b0b0b));

    // The name stays as the product has always asked for it; getTypefaceForFont maps it (and
    // every other family) onto the embedded faces. There is no system message font to ask for
    // on Linux, so this is the final choice, as when that query fails.
    setDefaultSansSerifTypefaceName ("Arial Unicode MS");

    // The framework's Linux "native" message box is its own alert window, which asks for the
    // native box again while this flag is set: it would recurse without end. There the boxes
    // stay the framework's alert windows, drawn by drawAlertBox below.
   #if JUCE_WINDOWS || JUCE_MAC
    setUsingNativeAlertWindows (true);
   #endif
}

// Every font request is answered from EmbeddedFonts, whatever family it names.
juce::Typeface::Ptr ZorvekLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return EmbeddedFonts::forFont (font);
}

//==============================================================================
void ZorvekLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                              const juce::Colour& backgroundColour,
                                              bool isMouseOver, bool isButtonDown)
{
    // The component ID picks the drawing: the load-IR button gets only an outline, the save-as OK
    // and Cancel buttons a filled box with a border, and every other button a rounded fill.
    const auto id = button.getComponentID();
    const int w = button.getWidth(), h = button.getHeight();

    // Outline only, with no fill; hovering or pressing switches to a second colour.
    if (id == ID_BTN_LOAD_IR)
    {
        g.setColour (juce::Colour (isMouseOver || isButtonDown ? 0xff6f5a17 : 0xff7f6a27));
        g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) w, (float) h), 1.0f);
        return;
    }

    // Fills the clip area rather than the button bounds, then draws a one-pixel border around the
    // whole button.
    if (id == ID_BTN_PRESET_SAVE_AS_OK || id == ID_BTN_PRESET_SAVE_AS_CANCEL)
    {
        g.setColour (juce::Colour (isButtonDown ? 0xff212123 : 0xff2e2e31));
        g.fillRect (g.getClipBounds());
        g.setColour (juce::Colour (0xff808080));
        g.drawRect (0, 0, w, h, 1);
        return;
    }

    // A button one pixel wide or high would give an empty or negative rounded rectangle, so
    // nothing is drawn.
    if (w - 1 <= 0 || h - 1 <= 0)
        return;

    auto colour = backgroundColour;
    // Pressing moves the colour further from the background than hovering does (0.2 against 0.1).
    if (isButtonDown)
        colour = colour.contrasting (0.2f);
    else if (isMouseOver)
        colour = colour.contrasting (0.1f);

    // A corner is rounded only when neither of its two edges joins a neighbour: a button connected
    // on the left alone keeps square left corners and round right ones.
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();

    juce::Path p;
    p.addRoundedRectangle (0.5f, 0.5f, (float) (w - 1), (float) (h - 1), 4.0f, 4.0f,
                           ! (left || top), ! (right || top), ! (left || bottom), ! (right || bottom));
    g.setColour (colour);
    g.fillPath (p);
}

// Text is 80% of the button height, capped at 16: a 15-pixel button gets 12, a 30-pixel one 16.
juce::Font ZorvekLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (16.0f, (float) buttonHeight * 0.8f));
}

void ZorvekLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Editors inside an alert window and disabled editors get no outline at all.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr || ! editor.isEnabled())
        return;

    // Only a focused editor that can be typed into gets the highlight outline; a focused read-only
    // one keeps its normal outline colour.
    if (editor.hasKeyboardFocus (true) && ! editor.isReadOnly())
        g.setColour (juce::Colour (0xaae19f11));
    else
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));

    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

// The tip position is not used: the bubble is a plain black rectangle over its body, with no
// arrow.
void ZorvekLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                                    const juce::Rectangle<float>& body)
{
    g.setColour (juce::Colours::black);
    g.fillRect (body);
}

//==============================================================================
void ZorvekLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // The outline is drawn first, then the background is filled inside a clip one pixel in from
    // every edge.
    const int w = alert.getWidth(), h = alert.getHeight();

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 5.0f, 2.0f);

    // jmax keeps the inner area from going negative on windows smaller than 2 pixels.
    const juce::Rectangle<int> bounds (1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2));
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), 5.0f);

    // The icon is the body height plus 20, capped at 130; with extra components or more than two
    // buttons it is also capped at the text height plus 50. A 200-high body gives 130; with three
    // buttons and 40-high text it gives 90.
    int iconSize = juce::jmin (bounds.getHeight() + 20, 130);
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);
    // The icon square is moved up and left by a tenth of its size, so part of it falls outside the
    // clip and is cut off.
    const juce::Rectangle<int> iconRect (-iconSize / 10, -iconSize / 10, iconSize, iconSize);

    int iconSpace = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::juce_wchar character;
        juce::uint32 colour;

        // Warnings get a rounded triangle with '!'; info gets a circle with 'i', and any other
        // type a circle with '?'.
        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            icon.addTriangle ((float) iconRect.getCentreX(), (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = 0x66ff2a00;
        }
        else
        {
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
            colour = 0x6600b0b9;
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString (character),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, 1);
        // The character's outline is added to the icon path, and even-odd filling makes the
        // character a hole in the shape.
        glyphs.createPath (icon);
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);
        // Set only when an icon was drawn; the text is moved right by this amount.
        iconSpace = iconSize;
    }

    // A 24-pixel strip across the top, drawn after the icon, so it covers the icon's upper part.
    g.setColour (juce::Colour (0xff1b1b1f));
    g.fillRect (1, 0, juce::jmax (0, w - 2), 24);

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts just right of the icon and 2 pixels down, and its height leaves 60 pixels at
    // the bottom of the body.
    textLayout.draw (g, juce::Rectangle<int> (iconSpace + 1, 2, bounds.getWidth(), bounds.getHeight() - 60).toFloat());
}

//==============================================================================
void ZorvekLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The border colour fills the whole menu, and the inner fill, one pixel in, leaves it as a
    // one-pixel rim.
    g.setColour (findColour (popupMenuBorderColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 2.0f);
    g.setColour (juce::Colour (0xff0e0e0e));
    g.fillRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2), 2.0f);
}

// Sizes are fixed whatever the item text: items 130 by 20, separators 200 wide and half the
// standard height, or 10 when no standard height is given.
void ZorvekLookAndFeel::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int standardItemHeight,
                                                   int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 200;
        idealHeight = standardItemHeight > 0 ? standardItemHeight / 2 : 10;
    }
    else
    {
        idealWidth = 130;
        idealHeight = 20;
    }
}

//==============================================================================
void ZorvekLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    // The button-down state and the button area passed in are ignored; only the box, its outline
    // and a fixed arrow are drawn.
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);

    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1)), 1.0f);

    // The arrow is centred 12 pixels in from the right. For a 20-high box, half is 4.6, so the top
    // edge runs across 9.2 pixels at y 7.2 and the tip sits at y 12.6.
    const float x = (float) width - 12.0f, half = 0.23f * (float) height;
    juce::Path arrow;
    arrow.addTriangle (x - half, 0.36f * (float) height, x + half, 0.36f * (float) height, x, 0.63f * (float) height);
    g.setColour (juce::Colour (0x7fffffff));
    g.fillPath (arrow);
}

juce::Label* ZorvekLookAndFeel::createComboBoxTextBox (juce::ComboBox& box)
{
    // The save-preset box gets a CatalogEditLabel, whose editor limits what can be typed; every
    // other box gets a plain left-aligned label.
    if (box.getName() == SAVE_PRESET_COMBOBOX_NAME)
        return new CatalogEditLabel();

    auto* label = new juce::Label ({}, {});
    label->setJustificationType (juce::Justification::centredLeft);
    return label;
}

void ZorvekLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label leaves 22 pixels at the right for the arrow; its font is 85% of the box height,
    // capped at 16.
    label.setBounds (1, 1, box.getWidth() - 22, box.getHeight() - 2);
    label.setFont (juce::Font (juce::jmin (16.0f, (float) box.getHeight() * 0.85f)));
}

//==============================================================================
juce::Button* ZorvekLookAndFeel::createSliderButton (juce::Slider& slider, bool isIncrement)
{
    // The slider asks for its buttons when its style is set, usually before it has a size; the
    // triangle is fitted into the button anyway, so a slider without height yet gets the shape
    // of a 20-pixel one instead of a degenerate, invisible one.
    const int H = slider.getHeight() >= 2 ? slider.getHeight() : 20;
    // For a 20-pixel slider: cx is 9 (integer division of 19 by 2), e is 2.85, y0 is 7.2 and y1 is
    // 12.6. The increment triangle points up to y0, the decrement one down to y1.
    const float cx = (float) ((H - 1) / 2), e = 0.15f * (float) (H - 1);
    const float y0 = 0.36f * (float) H, y1 = 0.63f * (float) H;

    auto shape = [&] (juce::Colour colour)
    {
        return isIncrement ? triangle ({ cx, y0 }, { cx - e, y1 }, { cx + e, y1 }, colour)
                           : triangle ({ cx, y1 }, { cx - e, y0 }, { cx + e, y0 }, colour);
    };

    const juce::Colour dim (0xff555555), light (0xffd3d3d3);
    // The normal image follows the slider's enabled state at the moment the buttons are made; the
    // disabled image is always dim.
    auto normal = shape (slider.isEnabled() ? light : dim);
    auto over = shape (light.brighter (0.4f));
    auto down = shape (juce::Colours::white);
    auto disabled = shape (dim);

    // ImageFitted scales each drawable into the button, inside a 3-pixel edge.
    auto* button = new juce::DrawableButton ({}, juce::DrawableButton::ImageFitted);
    button->setEdgeIndent (3);
    // The same four images serve as the toggled-on images, so the button looks the same in both
    // states.
    button->setImages (normal.get(), over.get(), down.get(), disabled.get(),
                       normal.get(), over.get(), down.get(), disabled.get());
    return button;
}

juce::Label* ZorvekLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // Text boxes accept decimal input; the colours below depend on whether the slider is a bar.
    auto* label = new SliderLabelComp();
    label->setJustificationType (juce::Justification::centred);
    label->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    const bool bar = isBarStyle (slider);
    label->setColour (juce::Label::textColourId, juce::Colour (0xff939393));
    // A bar slider's label has a clear background so the bar shows through, and its editor
    // background is 70% opaque.
    label->setColour (juce::Label::backgroundColourId,
                      bar ? juce::Colours::transparentBlack : slider.findColour (juce::Slider::textBoxBackgroundColourId));
    // The MIDI settings slider's text box has no visible outline; all others get the grey one.
    label->setColour (juce::Label::outlineColourId,
                      slider.getComponentID() == SLIDER_ID_MIDI_SETTINGS ? juce::Colours::transparentBlack
                                                                         : juce::Colour (0xaa636363));
    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (bar ? 0.7f : 1.0f));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));
    label->setColour (juce::TextEditor::highlightColourId, slider.findColour (juce::Slider::textBoxHighlightColourId));
    return label;
}

juce::Font ZorvekLookAndFeel::getSliderPopupFont (juce::Slider&)
{
    return juce::Font (20.0f, juce::Font::bold);
}

int ZorvekLookAndFeel::getSliderPopupPlacement (juce::Slider&)
{
    // The value bubble may appear above or below the slider.
    return juce::BubbleComponent::above | juce::BubbleComponent::below;
}

juce::Slider::SliderLayout ZorvekLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // The MIDI settings slider keeps the V2 layout. With IncDecButtons, the button area becomes
    // one pixel narrower than its height and moves 10 right, and the text box grows 10 wider: a
    // 22-high area at x 50 becomes 21 by 22 at x 60.
    if (slider.getComponentID() == SLIDER_ID_MIDI_SETTINGS)
    {
        auto layout = juce::LookAndFeel_V2::getSliderLayout (slider);
        if (slider.getSliderStyle() == juce::Slider::IncDecButtons)
        {
            const auto s = layout.sliderBounds;
            layout.sliderBounds = { s.getX() + 10, s.getY(), s.getHeight() - 1, s.getHeight() };
            layout.textBoxBounds.setWidth (juce::jmax (0, layout.textBoxBounds.getWidth() + 10));
            layout.textBoxBounds.setHeight (juce::jmax (0, layout.textBoxBounds.getHeight()));
        }
        return layout;
    }

    const int W = slider.getWidth(), H = slider.getHeight();
    const auto position = slider.getTextBoxPosition();
    const bool sideways = position == juce::Slider::TextBoxLeft || position == juce::Slider::TextBoxRight;
    // A text box beside the slider leaves at least 30 pixels of width; one above or below leaves
    // 15 of height. Negative results clamp to 0.
    const int tw = juce::jmax (0, juce::jmin (slider.getTextBoxWidth(), sideways ? W - 30 : W));
    const int th = juce::jmax (0, juce::jmin (slider.getTextBoxHeight(), sideways ? H : H - 15));
    const bool bar = isBarStyle (slider);

    juce::Slider::SliderLayout layout;
    if (position != juce::Slider::NoTextBox)
    {
        if (bar)
            layout.textBoxBounds = { 0, 0, W, H };
        else
        {
            // Example: an 80 by 100 slider with a 60 by 20 box below gives x = 10 and y = 100 - 20
            // - 18 = 62.
            const int x = position == juce::Slider::TextBoxLeft ? 0
                        : position == juce::Slider::TextBoxRight ? W - tw
                                                                 : (W - tw) / 2;
            // Side boxes sit 20 pixels down; boxes below sit 18 pixels above the bottom edge.
            const int y = sideways ? 20 : position == juce::Slider::TextBoxAbove ? 0 : H - th - 18;
            layout.textBoxBounds = { x, y, tw, th };
        }
    }

    // A bar slider's text covers the whole slider and the bar fills all but a one-pixel rim.
    if (bar)
    {
        layout.sliderBounds = { 1, 1, juce::jmax (0, W - 2), juce::jmax (0, H - 2) };
        return layout;
    }

    // The text box's strip is taken off the side it sits on; what is left holds the slider.
    auto bounds = slider.getLocalBounds();
    switch (position)
    {
        case juce::Slider::TextBoxLeft:  bounds.removeFromLeft (juce::jmin (W, tw)); break;
        case juce::Slider::TextBoxRight: bounds.removeFromRight (juce::jmin (W, tw)); break;
        case juce::Slider::TextBoxAbove: bounds.removeFromTop (juce::jmin (H, th)); break;
        case juce::Slider::TextBoxBelow: bounds.removeFromBottom (juce::jmin (H, th)); break;
        case juce::Slider::NoTextBox:
        default: break;
    }

    const auto style = slider.getSliderStyle();
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::TwoValueHorizontal
                            || style == juce::Slider::ThreeValueHorizontal;
    const bool vertical = style == juce::Slider::LinearVertical || style == juce::Slider::TwoValueVertical
                          || style == juce::Slider::ThreeValueVertical;
    // Linear tracks are inset at both ends by half the cross size, at most 12, so the thumb stays
    // inside. A 30-high horizontal slider loses 24 of width, a 10-high one loses 10; rotary and
    // other styles are not inset.
    const int radius = juce::jmin (12, (int) (0.5 * (horizontal ? H : W)));
    if (horizontal)
        bounds = { bounds.getX() + radius, bounds.getY(), juce::jmax (0, bounds.getWidth() - 2 * radius), bounds.getHeight() };
    else if (vertical)
        bounds = { bounds.getX(), bounds.getY() + radius, bounds.getWidth(), juce::jmax (0, bounds.getHeight() - 2 * radius) };

    layout.sliderBounds = bounds;
    return layout;
}

//==============================================================================
int ZorvekLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    // MIDI PC and CC tabs are 110 wide; every other tab is 138.
    const auto id = button.getComponentID();
    return id == ID_BAR_BTN_MIDI_PC || id == ID_BAR_BTN_MIDI_CC ? 110 : 138;
}

void ZorvekLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto active = button.getActiveArea();
    // The front tab gets one fill, the others another; the fill starts one pixel in from the left
    // edge.
    const juce::Colour fill (button.isFrontTab() ? 0xff0b0b0c : 0xff222222);
    g.setColour (fill);
    g.fillRect (active.getX() + 1, active.getY(), active.getWidth() - 1, active.getHeight());

    auto& bar = button.getTabbedButtonBar();
    // Text alpha is 0.3 when disabled, 1 when hovered or pressed, and 0.8 otherwise. A tab text
    // colour set on the bar or here replaces this colour outright, alpha included.
    const float alpha = ! button.isEnabled() ? 0.3f : (isMouseOver || isMouseDown) ? 1.0f : 0.8f;
    auto colour = fill.contrasting (1.0f).withMultipliedAlpha (alpha);
    const int textId = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId
                                           : juce::TabbedButtonBar::tabTextColourId;
    if (bar.isColourSpecified (textId) || isColourSpecified (textId))
        colour = bar.findColour (textId);

    const auto area = button.getTextArea().toFloat();
    // Length runs along the text and depth across it; on a vertical bar they are swapped, because
    // the text is drawn turned.
    float length = area.getWidth(), depth = area.getHeight();
    if (bar.isVertical())
        std::swap (length, depth);

    const auto text = button.getButtonText().trim();
    // All tabs share one font from tabFont, so they read alike; an underline shows keyboard focus.
    auto font = tabFont (bar, depth);
    font.setUnderline (button.hasKeyboardFocus (false));

    juce::AffineTransform t;
    // Left tabs turn a quarter turn back and start at the area's bottom-left, so the text reads
    // upward; right tabs turn forward from the top-right; top and bottom tabs are only moved.
    switch (bar.getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            t = t.rotated (juce::MathConstants<float>::pi * -0.5f).translated (area.getX(), area.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            t = t.rotated (juce::MathConstants<float>::pi * 0.5f).translated (area.getRight(), area.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            t = t.translated (area.getX(), area.getY());
            break;
    }

    g.setColour (colour);
    g.setFont (font);
    g.addTransform (t);
    // Lines allowed are depth over 12, at least 1: a depth of 30 allows 2.
    g.drawFittedText (text, 0, 0, (int) length, (int) depth,
                      juce::Justification::centred, juce::jmax (1, (int) depth / 12));
}

void ZorvekLookAndFeel::drawTabbedButtonBarBackground (juce::TabbedButtonBar& bar, juce::Graphics& g)
{
    // The background is only a one-pixel line down the bar's left edge.
    g.setColour (juce::Colour (0xff666667));
    g.drawLine (0.0f, 0.0f, 0.0f, (float) bar.getHeight(), 1.0f);
}

// Nothing is drawn behind the front tab.
void ZorvekLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}

//==============================================================================
void ZorvekLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                               const juce::String& columnName, int, int width, int height,
                                               bool isMouseOver, bool isMouseDown, int columnFlags)
{
    // Pressing fills the header cell with the highlight colour, and hovering with the same colour
    // at 62.5% alpha.
    const auto highlight = header.findColour (juce::TableHeaderComponent::highlightColourId);
    if (isMouseDown)
        g.fillAll (highlight);
    else if (isMouseOver)
        g.fillAll (highlight.withMultipliedAlpha (0.625f));

    // The text area keeps 4 pixels at each side; a cell narrower than 9 pixels leaves it empty.
    juce::Rectangle<int> area (4, 0, width - 8 < 1 ? 0 : width - 8, height);

    const int sorted = juce::TableHeaderComponent::sortedForwards | juce::TableHeaderComponent::sortedBackwards;
    if ((columnFlags & sorted) != 0)
    {
        juce::Path arrow;
        // A unit triangle whose tip points up (negative y) when sorted forwards and down
        // otherwise; it is scaled, keeping its proportions, into a square of half the header
        // height at the right.
        arrow.addTriangle (0.0f, 0.0f,
                           0.5f, (columnFlags & juce::TableHeaderComponent::sortedForwards) != 0 ? -0.8f : 0.8f,
                           1.0f, 0.0f);
        const auto piece = area.removeFromRight (juce::jmin (area.getWidth(), height / 2)).reduced (2).toFloat();
        g.setColour (juce::Colour (0x99000000));
        g.fillPath (arrow, arrow.getTransformToScaleToFit (piece, true));
    }

    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));
    g.setFont (juce::Font ((float) height * 0.6f, juce::Font::bold));
    g.drawFittedText (columnName, area, juce::Justification::centred, 1);
}

void ZorvekLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                  juce::Image& cachedImage)
{
    // The shadow is drawn once into the image passed in and reused for as long as that image stays
    // non-null.
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, juce::jmax (1, box.getWidth()), juce::jmax (1, box.getHeight()), true);
        juce::Graphics shadowGraphics (cachedImage);
        juce::DropShadow (juce::Colour (0x7f000000), 8, { 0, 2 }).drawForPath (shadowGraphics, path);
    }

    // The cached shadow goes first, then a faint fill of the box shape, then a 2-pixel stroke
    // around it.
    g.setColour (juce::Colours::black);
    g.drawImageAt (cachedImage, 0, 0);
    g.setColour (juce::Colour (0x22000000));
    g.fillPath (path);
    g.setColour (juce::Colour (0xcc808080));
    g.strokePath (path, juce::PathStrokeType (2.0f));
}

//==============================================================================
juce::TextEditor* ZorvekLookAndFeel::SliderLabelComp::createEditorComponent()
{
    // The editor gets the label's font and its explicitly set colours, then the label's editing
    // colours where set, so typing looks like the label; the text is centred.
    auto* editor = new juce::TextEditor (getName());
    editor->applyFontToAllText (getLookAndFeel().getLabelFont (*this));
    copyAllExplicitColoursTo (*editor);
    copyColourIfSpecified (*this, *editor, textWhenEditingColourId, juce::TextEditor::textColourId);
    copyColourIfSpecified (*this, *editor, backgroundWhenEditingColourId, juce::TextEditor::backgroundColourId);
    copyColourIfSpecified (*this, *editor, outlineWhenEditingColourId, juce::TextEditor::focusedOutlineColourId);
    editor->setJustification (juce::Justification::centred);
    return editor;
}

juce::TextEditor* CatalogEditLabel::createEditorComponent()
{
    // Starts from the framework's editor, then adds a filter allowing at most MAX_NAME_LENGTH
    // characters, all from ALLOWED_NAME_CHARACTERS; the true argument hands the filter's ownership
    // to the editor.
    auto* editor = juce::Label::createEditorComponent();
    editor->setInputFilter (new juce::TextEditor::LengthAndCharacterRestriction (MAX_NAME_LENGTH,
                                                                                 ALLOWED_NAME_CHARACTERS),
                            true);
    return editor;
}

//==============================================================================
SharedLookAndFeel::SharedLookAndFeel()
{
    // Every component without a look-and-feel of its own now draws with this one. The editor holds
    // this class through a SharedResourcePointer, so editors that are open together share a single
    // instance.
    juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
    // Faces looked up under the previous default would otherwise stay cached.
    juce::Typeface::clearTypefaceCache();
}

SharedLookAndFeel::~SharedLookAndFeel()
{
    // Setting null hands the default back to the framework; this runs in the destructor body,
    // while the lookAndFeel member still exists. Clearing the cache drops faces found through the
    // embedded fonts.
    juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
