/*
 * Builds two-state image switches and paints the face that matches the toggle state. Catalogue
 * switches copy their values, channels and parameter index from the element's attributes. What
 * those mean on a panel is decided by whoever sets kind and reads them.
 */
#include "ZVSwitch.h"

#include "WidgetGeometry.h"
#include "core/Constants.h"
#include "core/ResLoader.h"

ZVSwitch::ZVSwitch (const juce::XmlElement& element)
    : juce::ToggleButton(),
      onImageName (element.getStringAttribute ("On")),
      offImageName (element.getStringAttribute ("Off"))
{
    setBounds (widgetBounds (element));
    // An absent OnValue or OffValue gives -1, and an absent OffChannel gives -1 too.
    onValue = (float) element.getDoubleAttribute ("OnValue", -1.0);
    offValue = (float) element.getDoubleAttribute ("OffValue", -1.0);
    onChannel = element.getIntAttribute ("OnChannel", 0);
    offChannel = element.getIntAttribute ("OffChannel", -1);
    channel = element.getIntAttribute ("Channel", 0);
    getProperties().set (QuarvoConstants::PARAM_ID, element.getIntAttribute ("ID", 0));
    setToggleState (true, juce::dontSendNotification);
}

ZVSwitch::ZVSwitch (const juce::String& onName, const juce::String& offName)
    : juce::ToggleButton(), onImageName (onName), offImageName (offName)
{
}

int ZVSwitch::getParameterId() const
{
    return parameterIdOf (*this);
}

void ZVSwitch::paint (juce::Graphics& g)
{
    // Both faces are held between paints; a different on image from the cache (first paint,
    // another display scale, a reloaded file) reloads the pair.
    auto* loader = ResLoader::getInstance();
    // Only the on image is compared with the loader's current one; the off image is reloaded
    // together with it.
    if (loader->getImage (onImageName) != onImage)
    {
        onImage = loader->getImage (onImageName);
        offImage = loader->getImage (offImageName);
    }

    // The reference points into the cached members, so no image is copied per paint.
    const auto& image = getToggleState() ? onImage : offImage;
    if (image.isNull() || image.getBounds().isEmpty())
        return;

    // Scales the face to fit the bounds while keeping its proportions, and pins it to the left
    // edge.
    g.drawImageTransformed (image, juce::RectanglePlacement (juce::RectanglePlacement::xLeft)
                                       .getTransformToFit (image.getBounds().toFloat(), getLocalBounds().toFloat()));
}
