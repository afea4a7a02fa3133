#pragma once

#include "ModuleBase.h"

#include <memory>

// The plate reverb: one parameter, index 0 "Mix".
class ReziriZuzezed : public ModuleBase
{
public:
    ReziriZuzezed();
    ~ReziriZuzezed() override;
    void prepare (float rate, const float* init, std::uint8_t mode, int word, std::uint8_t flags) override;
    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override;
    void setSampleRate (float rate) override;
    void setParameter (int index, float value) override;
    float getParameter (int index) const override;
    int getNumParameters() const override { return 1; }
    void getParameterName (int index, char* out) const override;
    void getParameterShortName (int index, char* out) const override;
    void clearState() noexcept override;

    // Seconds until the reverb of a sound has decayed 90 dB below it (0 when the mix is silent).
    static double tailSeconds (float mix) noexcept;

    // The line lengths and output tap distances in use, for tests: tank lines in the order
    // left 1, left 2, right 1, right 2; the taps in the order the outputs sum them.
    struct Layout
    {
        int predelay;
        int inputAllpass[4];
        int tankAllpass[4];
        int tankDelay[4];
        int early[2];
        int leftTaps[7];
        int rightTaps[7];
    };
    Layout getLayout() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
