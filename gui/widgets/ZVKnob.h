#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's rotary control, drawn from images: either a filmstrip of square frames stacked
// from the top (one frame a position) or a dial with a pointer image turned over it. Its
// parameter index is the component property PARAM_ID; its value text follows textMode.
class ZVKnob : public juce::Slider
{
public:
    // How getTextFromValue formats a value (creators store the number; any other number gives
    // the slider's own text).
    enum TextMode
    {
        mappedRange = 0,   // the travel mapped onto displayRange
        gainDecibels = 1,  // "x.xxdB", "Mute" at -100 and below except for parameter 0
        hzHzDb = 3,        // parameters 0, 1 frequency, 2 decibels
        dbHzHz = 4,        // parameter 0 decibels, 1, 2 frequency
        defaultText = 2,
    };

    // The value bubble shown while the knob is dragged or wheeled; it removes itself once no
    // mouse button is held at a tick of its timer.
    class PopupDisplayComponent : public juce::BubbleComponent, private juce::Timer
    {
    public:
        explicit PopupDisplayComponent (ZVKnob& owner);
        ~PopupDisplayComponent() override;

        void updateFor (ZVKnob& knob);
        const juce::String& getText() const { return text; }

    private:
        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics&, int width, int height) override;
        void timerCallback() override;

        ZVKnob& owner;
        juce::Font font;
        juce::String text;
    };

    // From a catalogue element "Knob" (attributes Image, PosX, PosY, SizeW, SizeH, Frames, Min,
    // Max, Step, ID, MinPos, MaxPos, MinDisplay, MaxDisplay).
    explicit ZVKnob (const juce::XmlElement& element);
    // From one 101-frame filmstrip.
    explicit ZVKnob (const juce::String& filmstripImageName);
    // From a dial image and a pointer image of the same size.
    ZVKnob (const juce::String& dialImageName, const juce::String& pointerImageName);
    ~ZVKnob() override;

    void enablePopupDisplay (juce::Component* parent);
    void showPopup();
    // PARAM_ID as an int; -1 when the property is absent.
    int getParameterId() const;

    // The filmstrip frame that paint draws for the current value, given the number of frames the
    // image holds; -1 when there is nothing to draw.
    int frameForValue (int framesInImage);
    // The pointer's angle in radians for the current value (dial-and-pointer knob).
    float pointerAngle();

    PopupDisplayComponent* getPopup() const noexcept { return popup.getComponent(); }
    bool isDialKnob() const noexcept { return usesDial != 0; }

    juce::String getTextFromValue (double value) override;

    int textMode = defaultText;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void hidePopup();
    float proportion();
    void setPositionRange (double start, double end);
    void setDisplayRange (double start, double end);

    int usesDial = 0;
    juce::String imageName, dialImageName, pointerImageName;
    float startAngle = 3.7699112f, endAngle = 8.7964592f;
    int maxFrame = 100;
    // Owned; held through a safe pointer so that a parent deleting its children first leaves
    // nothing to delete twice.
    juce::Component::SafePointer<PopupDisplayComponent> popup;
    juce::Component* popupParent = nullptr;
    bool popupEnabled = false;
    int knobSize = 0;
    juce::Range<double> positionRange { 0.0, 1.0 }, displayRange { 0.0, 1.0 };
    // False when the catalogue gave no usable range (Max not above Min): the knob then rests at
    // its first position and takes no input.
    bool rangeUsable = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZVKnob)
};
