#pragma once

#include <cmath>
#include <complex>
#include <cstddef>

// Frequency response of a direct-form filter section (arrays b[] and a[] of equal length).
namespace testsig
{
template <typename T, std::size_t N>
std::complex<double> responseAt (const T (&b)[N], const T (&a)[N], double freq, double rate)
{
    const std::complex<double> zInv = std::polar (1.0, -2.0 * 3.141592653589793 * freq / rate);
    std::complex<double> num = 0.0, den = 0.0, p = 1.0;
    for (std::size_t k = 0; k < N; ++k, p *= zInv)
    {
        num += static_cast<double> (b[k]) * p;
        den += static_cast<double> (a[k]) * p;
    }
    return num / den;
}

template <class Section>
std::complex<double> responseAt (const Section& s, double freq, double rate)
{
    return responseAt (s.b, s.a, freq, rate);
}

// |H| of a section at freq Hz.
template <class Section>
double gainAt (const Section& s, double freq, double rate)
{
    return std::abs (responseAt (s, freq, rate));
}

// The response at 0 Hz and at the Nyquist frequency, where it is real.
template <class Section>
double dcGain (const Section& s)
{
    return responseAt (s, 0.0, 1.0).real();
}

template <class Section>
double nyquistGain (const Section& s)
{
    return responseAt (s, 0.5, 1.0).real();
}
}
