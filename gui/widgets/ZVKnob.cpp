/*
 * Builds and draws the image-based rotary control. Each constructor fixes one drawing mode in
 * usesDial: a filmstrip, where paint picks a frame through frameForValue, or a dial with a pointer
 * turned by pointerAngle. Both modes go through proportion, which maps the slider value to 0..1.
 * Dragging and wheeling pass to the slider and then, once enablePopupDisplay has been called, show
 * a value bubble whose text comes from getTextFromValue. The knob owns that bubble, and the
 * bubble's timer deletes it through hidePopup once no mouse button is held.
 */
#include "ZVKnob.h"

#include "WidgetGeometry.h"
#include "core/Constants.h"
#include "core/ResLoader.h"

#include <cmath>

namespace
{
    // Frequencies at or above 20 kHz and at or below 20 Hz read as OFF. Between them, 1000 and up
    // use kHz with one decimal (2500 gives "2.5kHz") and lower values use Hz ("440.0Hz" for 440).
    juce::String frequencyText (double v)
    {
        if (v >= 20000.0)
            return "OFF";
        if (v >= 1000.0)
            return juce::String (v / 1000.0, 1) + "kHz";
        if (v <= 20.0)
            return "OFF";
        return juce::String (v, 1) + "Hz";
    }

    juce::String decibelText (double v) { return juce::String (v, 1) + "dB"; }
}

//==============================================================================
ZVKnob::ZVKnob (const juce::XmlElement& element)
{
    usesDial = 0;
    setBounds (widgetBounds (element));
    imageName = element.getStringAttribute ("Image");
    // Frames counts the strip's frames, so maxFrame is the last index (101 gives 100). An absent
    // Frames leaves -1, which frameForValue reads as "use the image's own count".
    maxFrame = element.getIntAttribute ("Frames", 0) - 1;

    const double minimum = element.getDoubleAttribute ("Min", 0.0);
    const double maximum = element.getDoubleAttribute ("Max", 0.0);
    const double step = element.getDoubleAttribute ("Step", 0.01);
    // Non-finite bounds count as unusable, like an empty range. A missing, zero, negative or
    // non-finite Step gives interval 0, so the value does not snap.
    rangeUsable = std::isfinite (minimum) && std::isfinite (maximum) && maximum > minimum;
    if (rangeUsable)
        setRange (minimum, maximum, std::isfinite (step) && step > 0.0 ? step : 0.0);
    else
        // A range without length would divide by zero in every value-to-position step: keep a
        // stand-in and leave the knob at rest, out of the user's reach.
        setRange (0.0, 1.0, 0.0);

    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // Set after setRange so it is clamped into whichever range was chosen; no listener hears this
    // initial value.
    setValue (0.5, juce::dontSendNotification);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setScrollWheelEnabled (true);
    // An absent ID stores 0, so catalogue knobs always carry an index. Knobs from the other
    // constructors have none unless their owner sets the property.
    getProperties().set (QuarvoConstants::PARAM_ID, element.getIntAttribute ("ID", 0));
    // MinPos and MaxPos set the part of the strip the travel covers. MinDisplay and MaxDisplay are
    // what mappedRange text shows at the two ends of the travel.
    setPositionRange (element.getDoubleAttribute ("MinPos", 0.0), element.getDoubleAttribute ("MaxPos", 1.0));
    setDisplayRange (element.getDoubleAttribute ("MinDisplay", 0.0), element.getDoubleAttribute ("MaxDisplay", 1.0));

    if (! rangeUsable)
        setEnabled (false);
}

// Plain filmstrip knob: keeps the slider's default range, assumes frames 0..100 and has no
// parameter index.
ZVKnob::ZVKnob (const juce::String& filmstripImageName)
{
    usesDial = 0;
    imageName = filmstripImageName;
    maxFrame = 100;
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setValue (0.5, juce::dontSendNotification);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setScrollWheelEnabled (true);
}

ZVKnob::ZVKnob (const juce::String& dialImage, const juce::String& pointerImage)
{
    usesDial = 1;
    dialImageName = dialImage;
    pointerImageName = pointerImage;
    startAngle = 3.7699112f;
    endAngle = 8.7964592f;
}

ZVKnob::~ZVKnob()
{
    // Deletes the bubble if it still exists; when a parent has already deleted it, the safe
    // pointer is null and nothing happens.
    hidePopup();
}

//==============================================================================
void ZVKnob::setPositionRange (double start, double end)
{
    // Non-finite ends fall back to the 0..1 defaults.
    positionRange.setStart (std::isfinite (start) ? start : 0.0);
    positionRange.setEnd (std::isfinite (end) ? end : 1.0);
}

void ZVKnob::setDisplayRange (double start, double end)
{
    displayRange.setStart (std::isfinite (start) ? start : 0.0);
    displayRange.setEnd (std::isfinite (end) ? end : 1.0);
}

int ZVKnob::getParameterId() const
{
    return parameterIdOf (*this);
}

void ZVKnob::enablePopupDisplay (juce::Component* parent)
{
    popupParent = parent;
    popupEnabled = true;
}

float ZVKnob::proportion()
{
    // A disabled catalogue knob reads as its first position whatever its value.
    if (! rangeUsable)
        return 0.0f;
    const auto p = (float) valueToProportionOfLength (getValue());
    // Guards against a NaN from the slider's value-to-proportion mapping reaching the frame or
    // angle arithmetic.
    return std::isfinite (p) ? p : 0.0f;
}

int ZVKnob::frameForValue (int framesInImage)
{
    // Without a frame count from the catalogue the strip's own count stands in.
    const int last = juce::jmin (maxFrame >= 0 ? maxFrame : framesInImage - 1, framesInImage - 1);
    // An image shorter than it is wide gives zero frames and last -1, so nothing is drawn.
    if (last < 0)
        return -1;

    // e is the strip position: proportion mapped onto positionRange. With MinPos 0.1, MaxPos 0.9
    // and the knob at its middle, e = 0.1 + 0.5 * 0.8 = 0.5, so a 101-frame strip with maxFrame
    // 100 shows frame 50. At the bottom of the travel it shows frame 10.
    const float e = (float) positionRange.getStart()
                    + proportion() * (float) (positionRange.getEnd() - positionRange.getStart());
    const float frame = (float) (maxFrame >= 0 ? maxFrame : last) * e;
    // Positions outside the strip show its nearest end rather than an empty or partial frame.
    return std::isfinite (frame) ? (int) juce::jlimit (0.0f, (float) last, frame) : 0;
}

float ZVKnob::pointerAngle()
{
    return startAngle + proportion() * (endAngle - startAngle);
}

//==============================================================================
void ZVKnob::resized()
{
    juce::Slider::resized();
    // Drawing always goes into the square at the top-left corner, its side being the smaller
    // dimension.
    knobSize = juce::jmin (getWidth(), getHeight());
}

void ZVKnob::paint (juce::Graphics& g)
{
    auto* loader = ResLoader::getInstance();

    if (usesDial == 0)
    {
        const auto image = loader->getImage (imageName);
        const int w = image.getWidth();
        if (w <= 0)
            return;
        // Frames are w-by-w squares stacked downward. The count is height / width (integer
        // division drops a partial frame) and frame k starts at y = k * w.
        const int frame = frameForValue (image.getHeight() / w);
        if (frame >= 0)
            g.drawImage (image, 0, 0, knobSize, knobSize, 0, frame * w, w, w);
        return;
    }

    const auto dial = loader->getImage (dialImageName);
    const auto pointer = loader->getImage (pointerImageName);

    // The two images share one size; the dial keeps its own when the pointer is missing.
    const auto source = pointer.isValid() ? pointer.getBounds() : dial.getBounds();
    if (dial.isValid() && ! source.isEmpty())
        g.drawImage (dial, 0, 0, knobSize, knobSize, 0, 0, source.getWidth(), source.getHeight());

    if (pointer.isValid() && pointer.getWidth() > 0)
    {
        // The pointer is first scaled to knobSize and then rotated about the centre of that scaled
        // square, so the pivot sits at (c, c) in component pixels.
        const float s = (float) knobSize / (float) pointer.getWidth();
        const float c = (float) (knobSize / 2);
        g.drawImageTransformed (pointer, juce::AffineTransform::scale (s).rotated (pointerAngle(), c, c), false);
    }
}

//==============================================================================
void ZVKnob::mouseDrag (const juce::MouseEvent& e)
{
    // Only an enabled knob changes value while dragged; the bubble update runs either way.
    if (isEnabled())
        juce::Slider::mouseDrag (e);
    if (popupEnabled)
        showPopup();
}

void ZVKnob::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    juce::Slider::mouseWheelMove (e, wheel);
    if (popupEnabled)
        showPopup();
}

// The bubble is created once and reused: later calls only refresh its text and position and
// restart its hide timer. Without a parent it becomes a desktop window of its own.
void ZVKnob::showPopup()
{
    if (popup == nullptr)
    {
        popup = new PopupDisplayComponent (*this);
        if (popupParent != nullptr)
            popupParent->addChildComponent (*popup);
        else
            popup->addToDesktop (0);
        popup->setVisible (true);
    }
    popup->updateFor (*this);
}

void ZVKnob::hidePopup()
{
    delete popup.getComponent();
    popup = nullptr;
}

//==============================================================================
juce::String ZVKnob::getTextFromValue (double v)
{
    // In the three-band modes the parameter index picks the format, so knobs sharing one textMode
    // can show frequency and gain differently.
    const int index = getParameterId();

    switch (textMode)
    {
        case mappedRange:
        {
            // Example: range 0..1, display 0..10 and value 0.35 give p 0.35 and d 3.5, printed
            // with no decimals because the display span exceeds 1. A span of 1 or less keeps two
            // decimals.
            const double length = getMaximum() - getMinimum();
            const double p = length > 0.0 ? (v - getMinimum()) / length : 0.0;
            const float d = (float) (displayRange.getStart() + p * displayRange.getLength());
            return juce::String ((double) d, displayRange.getLength() <= 1.0 ? 2 : 0);
        }
        case gainDecibels:
            // Parameter 0 never reads Mute; it shows plain decibels however low it goes.
            if (index != 0 && v <= -100.0)
                return "Mute";
            return juce::String (v, 2) + "dB";
        case hzHzDb:
            if (index == 0 || index == 1)
                return frequencyText (v);
            if (index == 2)
                return decibelText (v);
            // Other parameters in the three-band modes fall through to the slider's own text.
            break;
        case dbHzHz:
            if (index == 1 || index == 2)
                return frequencyText (v);
            if (index == 0)
                return decibelText (v);
            break;
        default:
            break;
    }
    return juce::Slider::getTextFromValue (v);
}

//==============================================================================
ZVKnob::PopupDisplayComponent::PopupDisplayComponent (ZVKnob& knob)
    : owner (knob), font (knob.getLookAndFeel().getSliderPopupFont (knob))
{
    setAlwaysOnTop (true);
    // Font and placement come from the knob's look-and-feel, and the bubble borrows that
    // look-and-feel to draw. The destructor drops it before the bubble goes.
    setAllowedPlacement (knob.getLookAndFeel().getSliderPopupPlacement (knob));
    setLookAndFeel (&knob.getLookAndFeel());
}

ZVKnob::PopupDisplayComponent::~PopupDisplayComponent()
{
    setLookAndFeel (nullptr);
}

void ZVKnob::PopupDisplayComponent::updateFor (ZVKnob& knob)
{
    text = knob.getTextFromValue (knob.getValue());
    setPosition (&knob);
    repaint();
    // Each update restarts the 250 ms timer, so the bubble stays at least that long after the last
    // movement.
    startTimer (250);
}

void ZVKnob::PopupDisplayComponent::getContentSize (int& width, int& height)
{
    // Sized to the text plus 18 pixels of margin, and 1.6 times the font height.
    width = font.getStringWidth (text) + 18;
    height = (int) (font.getHeight() * 1.6f);
}

void ZVKnob::PopupDisplayComponent::paintContent (juce::Graphics& g, int width, int height)
{
    g.setFont (font);
    g.setColour (owner.findColour (juce::TooltipWindow::textColourId, true));
    g.drawFittedText (text, 0, 0, width, height, juce::Justification::centred, 1);
}

void ZVKnob::PopupDisplayComponent::timerCallback()
{
    // The timer keeps running while a button is held, so release is checked every 250 ms. The
    // first tick with no button down removes the bubble.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;
    owner.hidePopup();   // deletes this bubble; nothing of it is touched afterwards
}
