/*
 * Holds the factory presets as a constant table of Row records, one per preset, in array order.
 * Each row names the amplifier, cabinet and pedal models by id, sets the bypass switches and
 * reverb mix, and carries knob settings for amp, pedal, cab and delay. fillState in
 * FactoryPresetMapping.h copies the identity columns into a ChainState and routes amp voicing
 * values to the amp model's knobs by knob name. It writes the pedal, cab and delay numbers
 * straight into knob slots by position. Ids have gaps, with 32 to 34 following 25, so an id is not
 * an array index.
 */
#pragma once

// The twenty-eight factory presets. Identity columns (ids, names, categories, models, channels,
// cabinets, pedals, switches, reverb mix) are fixed; the knob settings are voiced per preset by
// what each control does, and mapped onto every model's own knob names by the generator.
namespace factorypresets
{
// How an amplifier is dialled: each value lands on every knob of the model that plays that role
// (a negative value leaves the knob at its default, 0.5).
struct AmpVoicing
{
    // Values in the table lie in 0..1, and -1 marks a role the row leaves alone. voicingFor
    // chooses the field by knob name, so one value can land on several knobs of a model. A
    // negative chosen field yields 0.5; only knobs that no role covers keep the model's
    // getDefaultParameter value.
    float gain, master, bass, middle, treble, presence, tone;
};

// Applied by position to the pedal's parameters, not by name.
struct PedalVoicing
{
    // A negative entry, or any parameter past the fourth, takes the pedal's default. When no pedal
    // model is created, no pedal knob is set.
    float a, b, c, d; // in the pedal's own knob order
};

// Rows are aggregate initialisers, so adding or reordering fields shifts the meaning of every
// value in rows.
struct Row
{
    // The preset id, unique per row but with gaps.
    int id;
    const char* name;
    // The category string; this table uses "Clean", "Crunch", "HiGain" and "Bass".
    const char* catalog;
    // ampId and pedalId go to createAmpModel and createStompModel. All four values are also copied
    // into the state unchanged.
    int ampId, ampChannel, cabId, pedalId;
    // Switches stored as 0 or 1; fillState treats any non-zero value as bypassed. A row never
    // bypasses the amp or the cab.
    int pedalBypass, delayBypass, reverbBypass;
    // Copied unchanged to ChainState::reverbMix.
    float reverbMix;
    AmpVoicing amp;
    PedalVoicing pedal;
    // Written to cab knob slots 0, 1 and 2 in this order: presence in dB (-2 to 2 in this table),
    // then the low-pass and high-pass corners in Hz.
    float cabPresenceDb, cabLowPassHz, cabHighPassHz;
    // Written to delay knob slots 0, 1 and 2. Every row sets them, even rows that bypass the
    // delay.
    float delayTime, delayFeedback, delayMix;
};

//   id  name                 catalog   amp  ch  cab  pedal pB dB rB  mix
//        amp: gain master bass  mid  treb  pres tone     pedal knobs            cab: pres  LP     HP     delay: time fb  mix
inline const Row rows[] = {
    { 1, "Country Clean", "Clean", 905, 0, 810, 1002, 0, 1, 0, 0.20f,
          { 0.30f, 0.48f, 0.45f, 0.50f, 0.65f, 0.60f, -1 },  { 0.40f, 0.00f, 1.00f, -1 },  1.5f, 12000, 70,   0.30f, 0.25f, 0.20f },
    { 2, "Blackface Clean", "Clean", 908, 0, 816, 1002, 0, 1, 1, 0.50f,
          { 0.28f, 0.68f, 0.50f, 0.45f, 0.60f, -1, -1 },     { 0.35f, 0.00f, 0.00f, -1 },  1.0f, 14000, 60,   0.35f, 0.25f, 0.20f },
    { 3, "Chief Clean", "Clean", 906, 0, 813, 1002, 1, 0, 1, 0.50f,
          { 0.32f, 0.65f, 0.50f, 0.55f, 0.55f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  0.0f, 12000, 70,   0.40f, 0.30f, 0.22f },
    { 4, "Glacial Clean", "Clean", 924, 1, 815, 29, 0, 1, 1, 0.50f,
          { 0.25f, 0.80f, 0.50f, 0.50f, 0.60f, 0.55f, -1 },  { 0.30f, 0.60f, 0.55f, 0.50f },  2.0f, 15000, 60,   0.45f, 0.30f, 0.20f },
    { 5, "Highway Clean", "Clean", 911, 1, 813, 1002, 1, 0, 0, 0.80f,
          { 0.30f, 0.50f, 0.50f, 0.50f, 0.55f, 0.50f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  0.0f, 13000, 70,   0.50f, 0.35f, 0.25f },
    { 6, "Jazz Clean", "Clean", 923, 1, 806, 1002, 1, 1, 0, 0.24f,
          { 0.30f, 0.60f, 0.60f, 0.45f, 0.35f, 0.00f, -1 },  { 0.30f, 0.00f, 0.00f, -1 }, -2.0f, 8000,  60,   0.30f, 0.20f, 0.15f },
    { 7, "Dual Clean", "Clean", 917, 2, 806, 3, 0, 1, 1, 0.50f,
          { 0.35f, 0.55f, 0.50f, 0.50f, 0.55f, -1, 0.55f },   { 0.20f, 0.55f, 0.60f, -1 },  1.0f, 14000, 60,   0.35f, 0.25f, 0.20f },
    { 8, "Gentle Clean", "Clean", 903, 2, 810, 1002, 0, 1, 1, 0.50f,
          { 0.25f, 0.55f, 0.50f, 0.50f, 0.50f, -1, 0.45f },   { 0.35f, 0.00f, 0.00f, -1 }, -1.0f, 11000, 70,   0.35f, 0.25f, 0.18f },
    { 9, "Brit Clean", "Clean", 902, 2, 803, 29, 1, 1, 0, 0.22f,
          { 0.30f, 0.80f, 0.45f, 0.50f, 0.60f, 0.55f, -1 },  { 0.30f, 0.55f, 0.55f, 0.50f },  1.0f, 13000, 70,   0.30f, 0.25f, 0.18f },
    { 10, "Brit 45", "Crunch", 904, 1, 804, 1002, 1, 1, 1, 0.50f,
          { 0.60f, 0.50f, 0.50f, 0.60f, 0.60f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  1.0f, 11000, 80,   0.35f, 0.25f, 0.18f },
    { 11, "Brit 800", "Crunch", 901, 1, 804, 1002, 1, 0, 1, 0.50f,
          { 0.65f, 0.35f, 0.50f, 0.65f, 0.60f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  1.0f, 10000, 80,   0.38f, 0.28f, 0.16f },
    { 12, "Brit SLP", "Crunch", 912, 1, 804, 1002, 1, 1, 1, 0.50f,
          { 0.55f, 0.30f, 0.50f, 0.60f, 0.62f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  1.0f, 10500, 80,   0.35f, 0.25f, 0.18f },
    { 13, "Juicy Drive", "Crunch", 910, 2, 807, 1002, 1, 1, 0, 0.31f,
          { 0.65f, 0.35f, 0.55f, 0.55f, 0.55f, -1, -1 },     { 0.40f, 0.00f, 0.00f, -1 },  0.0f, 10000, 80,   0.35f, 0.25f, 0.18f },
    { 14, "Dizzy Dist", "HiGain", 925, 0, 817, 1002, 1, 0, 1, 0.50f,
          { 0.78f, 0.55f, 0.55f, 0.45f, 0.60f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  0.5f, 9000,  90,   0.42f, 0.30f, 0.14f },
    { 15, "Torrid Dist", "HiGain", 913, 0, 817, 1002, 1, 1, 1, 0.50f,
          { 0.80f, 0.55f, 0.55f, 0.40f, 0.60f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  0.5f, 9000,  90,   0.40f, 0.30f, 0.15f },
    { 16, "Engle Rock", "HiGain", 920, 1, 802, 1002, 0, 1, 1, 0.50f,
          { 0.72f, 0.55f, 0.55f, 0.50f, 0.60f, 0.55f, -1 },  { 0.45f, 0.00f, 0.00f, -1 },  0.5f, 9500,  90,   0.40f, 0.30f, 0.15f },
    { 17, "Smooth Drive", "HiGain", 919, 1, 811, 3, 0, 1, 0, 0.22f,
          { 0.70f, 0.70f, 0.50f, 0.60f, 0.50f, -1, -1 },     { 0.35f, 0.45f, 0.60f, -1 },  0.0f, 8500,  80,   0.45f, 0.35f, 0.18f },
    { 18, "Fryman Dist", "HiGain", 916, 1, 807, 1002, 0, 1, 0, 0.18f,
          { 0.75f, 0.30f, 0.55f, 0.55f, 0.60f, 0.55f, -1 },  { 0.45f, 0.00f, 0.00f, -1 },  0.5f, 9500,  90,   0.40f, 0.30f, 0.15f },
    { 19, "Legendary Solo", "HiGain", 914, 1, 807, 1002, 1, 0, 0, 0.34f,
          { 0.80f, 0.52f, 0.50f, 0.65f, 0.55f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  0.0f, 9000,  90,   0.45f, 0.35f, 0.22f },
    { 20, "Brit 900", "HiGain", 918, 1, 804, 1002, 0, 1, 0, 0.28f,
          { 0.72f, 0.45f, 0.50f, 0.60f, 0.60f, 0.55f, -1 },  { 0.45f, 0.00f, 0.00f, -1 },  0.5f, 9500,  90,   0.40f, 0.30f, 0.15f },
    { 21, "Power Dist", "HiGain", 922, 2, 802, 29, 0, 1, 0, 0.29f,
          { 0.78f, 0.45f, 0.55f, 0.45f, 0.60f, 0.55f, -1 },  { 0.35f, 0.50f, 0.50f, 0.50f },  0.5f, 9000,  90,   0.40f, 0.30f, 0.14f },
    { 22, "Sunset Rock", "HiGain", 907, 2, 821, 1002, 1, 1, 0, 0.22f,
          { 0.70f, 0.45f, 0.50f, 0.55f, 0.60f, 0.55f, -1 },  { 0.40f, 0.00f, 0.00f, -1 },  0.5f, 9500,  85,   0.40f, 0.30f, 0.15f },
    { 23, "Classic Rock Bass", "Bass", 926, 0, 808, 29, 0, 1, 1, 0.50f,
          { 0.30f, 0.30f, 0.60f, 0.50f, 0.50f, 0.50f, -1 },  { 0.30f, 0.45f, 0.55f, 0.60f },  0.0f, 7000,  30,   0.30f, 0.20f, 0.10f },
    { 24, "Rock Fusion Bass", "Bass", 926, 0, 812, 1002, 0, 1, 1, 0.50f,
          { 0.28f, 0.25f, 0.55f, 0.55f, 0.60f, 0.55f, -1 },  { 0.35f, 0.00f, 1.00f, -1 },  1.0f, 8000,  30,   0.30f, 0.20f, 0.10f },
    { 25, "Dirty Rock Bass", "Bass", 926, 0, 812, 29, 0, 1, 1, 0.50f,
          { 0.45f, 0.25f, 0.60f, 0.55f, 0.55f, 0.50f, -1 },  { 0.55f, 0.50f, 0.55f, 0.60f },  0.0f, 7000,  35,   0.30f, 0.20f, 0.10f },
    { 32, "60s Bass", "Bass", 932, 0, 810, 1002, 0, 1, 1, 0.50f,
          { 0.40f, 0.20f, 0.60f, 0.50f, 0.40f, -1, -1 },     { 0.30f, 0.00f, 0.00f, -1 }, -1.0f, 6000,  30,   0.30f, 0.20f, 0.10f },
    { 33, "UK Retro Bass", "Bass", 935, 0, 808, 1002, 0, 1, 1, 0.50f,
          { 0.20f, 0.10f, 0.60f, 0.50f, 0.50f, -1, -1 },     { 0.30f, 0.00f, 0.00f, -1 },  0.0f, 7000,  30,   0.30f, 0.20f, 0.10f },
    { 34, "Rector Power", "HiGain", 931, 0, 807, 3, 0, 1, 0, 0.20f,
          { 0.80f, 0.45f, 0.55f, 0.40f, 0.60f, 0.55f, -1 },  { 0.10f, 0.50f, 0.65f, -1 },  0.5f, 9000,  90,   0.40f, 0.30f, 0.14f },
};

// The sequence of preset ids stands here after the factory rows (ids 26 to 31, 35, 36 are gone).
constexpr int kSequence = 36;
}
