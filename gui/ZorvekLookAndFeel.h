#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's only look and feel: a dark palette with an amber accent. While at least one
// editor is open it is the desktop default, so the framework's own windows (menus, choosers,
// tooltips, alert boxes) draw through it as well. A few controls are recognised by their
// component ID or name and drawn their own way.
class ZorvekLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Colour ids of our own, outside the framework's ranges.
    enum ColourIds
    {
        popupMenuBorderColourId = 2,
        presetDropdownColourId = 5,
    };

    ZorvekLookAndFeel();
    ~ZorvekLookAndFeel() override = default;

    // The text box of every slider.
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp() : juce::Label ({}, {}) {}
        juce::TextEditor* createEditorComponent() override;
    };

    // Text: every request, whatever family it names, is drawn with the embedded sans-serif
    // faces (the framework on Linux draws nothing for a family it cannot find).
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Font getSliderPopupFont (juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    int getTabButtonBestWidth (juce::TabBarButton&, int tabDepth) override;
    void drawTabButton (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void drawTabbedButtonBarBackground (juce::TabbedButtonBar&, juce::Graphics&) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int w, int h) override;

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;
};

// The editable category text of the preset save dialog: only the characters a preset name may
// hold, at most as many as a name may have.
class CatalogEditLabel : public juce::Label
{
public:
    CatalogEditLabel() : juce::Label ({}, {}) {}
    juce::TextEditor* createEditorComponent() override;
};

// The one look and feel every editor of the process shares. Held through
// juce::SharedResourcePointer<SharedLookAndFeel> (a spin-locked, reference-counted holder): the
// first holder creates it and makes it the desktop default; the last one resets the default
// before deleting it, so no component is left pointing at a deleted look and feel.
struct SharedLookAndFeel
{
    SharedLookAndFeel();
    ~SharedLookAndFeel();

    ZorvekLookAndFeel lookAndFeel;
};
