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

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
