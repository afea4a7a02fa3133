#pragma once

#include "ModuleBase.h"

#include <memory>

// The modulated tape delay: Time, Feedback and Mix (indices 0, 1, 2).
class TapeDelay : public ModuleBase
{
public:
    TapeDelay();
    ~TapeDelay() override;
    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
    void setSampleRate (float rate) override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    int getNumParameters() const override { return 3; }
    void getParameterName (int index, char* out) const override;
    void getParameterShortName (int index, char* out) const override;
    void clearState() noexcept override;

    // Seconds until the echoes of a sound have fallen 90 dB below it, for these Time, Feedback
    // and Mix knob values (0 when the mix is silent).
    static double tailSeconds (float time, float feedback, float mix) noexcept;

    // Ring length of the lines in samples (both the same), for tests.
    int getRingLength() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
