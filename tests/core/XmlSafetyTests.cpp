// Untrusted XML and state blocks: what the framework's reader and writer cannot take is refused
// or cleaned before it reaches them; everything the chain writes passes unchanged.
#include "core/XmlSafety.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace
{
juce::MemoryBlock block (const std::string& text, juce::uint32 length)
{
    juce::MemoryBlock b;
    b.append ("VC2!", 4);
    const auto le = juce::ByteOrder::swapIfBigEndian (length);
    b.append (&le, 4);
    b.append (text.data(), text.size());
    b.append ("", 1);
    return b;
}

std::unique_ptr<juce::XmlElement> parse (const std::string& s) { return parseXmlUtf8 (s.data(), s.size()); }
}

TEST (XmlSafety, Utf8Validation)
{
    struct Case { std::string bytes; bool valid; };
    const Case cases[] = {
        { "plain <a/>", true },
        { "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8", true },
        { "\xff", false },                 // never a lead byte
        { "ab\xc3", false },               // truncated at the end
        { "\xe2\x82<", false },            // truncated before an ASCII byte
        { "\x80", false },                 // stray continuation
        { "\xc0\xaf", false },             // overlong
        { "\xed\xa0\x80", false },         // surrogate
        { "\xf4\x90\x80\x80", false },     // above U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ (isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid) << c.bytes;
}

TEST (XmlSafety, ParsingRefusesWhatTheFrameworkCannotTake)
{
    EXPECT_NE (parse ("<Preset Version=\"1\"><AmpEffectID Value=\"905\"/><!-- <x> --><![CDATA[</a></a>]]></Preset>"), nullptr);
    EXPECT_EQ (parse ("<Preset a=\"\xff\"/>"), nullptr);
    EXPECT_EQ (parse ("<!DOCTYPE a [<!ENTITY x \"<a/>\">]><a>&x;</a>"), nullptr);
    EXPECT_EQ (parse ("not xml"), nullptr);
    EXPECT_EQ (parse ("<a><?x?>text</a>"), nullptr);   // the framework's parser never returns
    EXPECT_NE (parse ("<?xml version=\"1.0\"?><a/>"), nullptr);
    EXPECT_NE (parse ("<a v=\"&#10;&#x1F3B8;&amp;&quot;\">&#65;&lt;&gt;&apos;</a>"), nullptr);
    for (const char* broken : { "<a>&#x", "<a>&", "<r N=\"\">&<r N=\"\">&#xA;", "<a>&nbsp;</a>", "<a>&#xZ;</a>", "<a>&#;</a>", "<a>&#0;</a>", "<a>&#x110000;</a>", "<a>&#12345678;</a>" })
        EXPECT_EQ (parse (broken), nullptr) << broken;

    // Nesting is bounded however a document hides it (here behind a broken attribute).
    std::string deep = "<r><a Val\"";
    for (int i = 0; i < 5000; ++i)
        deep += "<b>";
    EXPECT_EQ (parse (deep), nullptr);
    std::string knobs = "<Preset>";
    for (int i = 0; i < 200; ++i)
        knobs += "<Knob Index=\"" + std::to_string (i) + "\" Value=\"0.5\"/>";
    EXPECT_NE (parse (knobs + "</Preset>"), nullptr);
}

TEST (XmlSafety, StateBlockHeaderRules)
{
    const std::string xml = "<Preset Version=\"1\"><ReverbMix Value=\"0.20\"/></Preset>";
    const auto good = block (xml, static_cast<juce::uint32> (xml.size()));
    auto e = xmlFromStateBlock (good.getData(), static_cast<int> (good.getSize()));
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getChildByName ("ReverbMix")->getStringAttribute ("Value"), "0.20");

    // A length past the data reads the data present; zero, the top bit, 8 bytes or a wrong
    // magic give nothing.
    const auto longer = block (xml, 100000);
    EXPECT_NE (xmlFromStateBlock (longer.getData(), static_cast<int> (longer.getSize())), nullptr);
    for (juce::uint32 bad : { 0u, 0x80000010u })
    {
        const auto b = block (xml, bad);
        EXPECT_EQ (xmlFromStateBlock (b.getData(), static_cast<int> (b.getSize())), nullptr) << bad;
    }
    EXPECT_EQ (xmlFromStateBlock (good.getData(), 8), nullptr);
    auto wrong = good;
    wrong[0] = 'X';
    EXPECT_EQ (xmlFromStateBlock (wrong.getData(), static_cast<int> (wrong.getSize())), nullptr);
}

TEST (XmlSafety, WritingIsReadByTheFrameworkAndSurvivesTextNodes)
{
    auto preset = parse ("<Preset Version=\"1\"><AmpKnobValues><Knob Index=\"0\" Value=\"0.50\"/></AmpKnobValues></Preset>");
    ASSERT_NE (preset, nullptr);
    juce::MemoryBlock ours;
    xmlToStateBlock (*preset, ours);
    auto viaFramework = juce::AudioProcessor::getXmlFromBinary (ours.getData(), static_cast<int> (ours.getSize()));
    ASSERT_NE (viaFramework, nullptr);
    EXPECT_TRUE (viaFramework->isEquivalentTo (preset.get(), false));
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (ours.getData()) + 8, static_cast<int> (ours.getSize()) - 9),
               preset->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));

    // A text node before an element with children crashes the framework's one-line writer.
    auto mixed = parse ("<Preset>text<AmpKnobValues><Knob Index=\"1\" Value=\"0.25\"/></AmpKnobValues></Preset>");
    ASSERT_NE (mixed, nullptr);
    xmlToStateBlock (*mixed, ours);
    auto back = xmlFromStateBlock (ours.getData(), static_cast<int> (ours.getSize()));
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getChildByName ("AmpKnobValues")->getChildElement (0)->getStringAttribute ("Value"), "0.25");
}
