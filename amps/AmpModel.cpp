/*
 * Designs the amplifier models' filter coefficients and runs chains of second-order sections in
 * vector lanes. passiveToneStackAnalog gives the tone stack's analog polynomials, which
 * designPassiveToneStack discretises with bilinear<3> and scales. designHighShelf and
 * designFeedbackPresence produce second-order sets, the latter writing straight into a Section.
 * runSectionsInLanes copies up to eight sections' coefficients and histories into vector lanes,
 * pipelines a stretch through them and writes the histories back, so calls for one chain must come
 * in stream order.
 */
#include "AmpModel.h"

#include "../dsp/Multiversion.h"

namespace amp
{
void passiveToneStackAnalog (const ToneStackComponents& c, double l, double m, double t,
                             double beta[4], double alpha[4]) noexcept
{
    l = potPosition (l);
    m = potPosition (m);
    t = potPosition (t);
    const double C1 = c.C1, C2 = c.C2, C3 = c.C3, R1 = c.R1, R2 = c.R2, R3 = c.R3, R4 = c.R4;

    const double b1 = t * C1 * R1 + m * C3 * R3 + l * (C1 + C2) * R2 + (C1 + C2) * R3;
    const double b2 = t * C1 * R1 * R4 * (C2 + C3) - m * m * (C1 + C2) * C3 * R3 * R3
                    + m * C3 * R3 * (C1 * R1 + (C1 + C2) * R3) + l * C1 * C2 * R2 * (R1 + R4)
                    + l * C1 * C3 * R2 * R4 + l * m * (C1 + C2) * C3 * R2 * R3 + C1 * C2 * R1 * R3
                    + C1 * R3 * R4 * (C2 + C3);
    const double b3 = C1 * C2 * C3 * (l * m * R2 * R3 * (R1 + R4) - m * m * R3 * R3 * (R1 + R4)
                    + m * R3 * R3 * (R1 + R4) + t * R1 * R3 * R4 - t * m * R1 * R3 * R4
                    + t * l * R1 * R2 * R4);
    const double a1 = C1 * R1 + (C1 + C2) * R3 + (C2 + C3) * R4 + m * C3 * R3 + l * (C1 + C2) * R2;
    const double a2 = m * C3 * R3 * (C1 * R1 - C2 * R4 + (C1 + C2) * R3) + l * m * (C1 + C2) * C3 * R2 * R3
                    - m * m * (C1 + C2) * C3 * R3 * R3
                    + l * R2 * (C1 * C2 * (R1 + R4) + (C1 + C2) * C3 * R4) + C1 * C2 * R1 * (R3 + R4)
                    + C1 * C3 * R4 * (R1 + R3) + C1 * C2 * R3 * R4 + C2 * C3 * R3 * R4;
    const double a3 = C1 * C2 * C3 * (l * m * R2 * R3 * (R1 + R4) - m * m * R3 * R3 * (R1 + R4)
                    + m * R3 * (R3 * (R1 + R4) - R1 * R4) + l * R1 * R2 * R4 + R1 * R3 * R4);

    // The numerator has no constant term, so the stack passes nothing at DC; alpha[0] is 1 as the
    // header's H(s) form states.
    beta[0] = 0.0; beta[1] = b1; beta[2] = b2; beta[3] = b3;
    alpha[0] = 1.0; alpha[1] = a1; alpha[2] = a2; alpha[3] = a3;
}

void designPassiveToneStack (const ToneStackComponents& c, double l, double m, double t, double fs,
                             double factor, double B[4], double A[4]) noexcept
{
    double beta[4], alpha[4];
    passiveToneStackAnalog (c, l, m, t, beta, alpha);
    // The bilinear constant c is 2 fs, with no prewarping.
    bilinear<3> (beta, alpha, 2.0 * fs, B, A);
    // Scaling numerator and denominator alike leaves the transfer function unchanged; only the
    // stored magnitudes, and so the rounding in the division by A[0], change.
    for (int k = 0; k < 4; ++k)
    {
        B[k] *= factor;
        A[k] *= factor;
    }
}

void designHighShelf (double K, double gainDb, double b[3], double a[3]) noexcept
{
    const double V = std::pow (10.0, gainDb / 20.0);
    const double sqrt2 = std::sqrt (2.0);
    const double K2 = K * K;
    // Both forms give gain 1 at DC and V at Nyquist: at z = 1 the b and a sums are both 4 K^2 / D,
    // and at z = -1 they are 4V / D and 4 / D.
    if (gainDb >= 0.0)
    {
        const double D = 1.0 + sqrt2 * K + K2;
        const double s2V = std::sqrt (2.0 * V);
        b[0] = (V + s2V * K + K2) / D;
        b[1] = 2.0 * (K2 - V) / D;
        b[2] = (V - s2V * K + K2) / D;
        a[1] = 2.0 * (K2 - 1.0) / D;
        a[2] = (1.0 - sqrt2 * K + K2) / D;
    }
    else
    {
        const double s2V = std::sqrt (2.0 * V);
        const double D = 1.0 + s2V * K + V * K2;
        b[0] = V * (1.0 + sqrt2 * K + K2) / D;
        b[1] = 2.0 * V * (K2 - 1.0) / D;
        b[2] = V * (1.0 - sqrt2 * K + K2) / D;
        a[1] = 2.0 * (V * K2 - 1.0) / D;
        a[2] = (1.0 - s2V * K + V * K2) / D;
    }
    // Set after both branches, since each divides every other coefficient by its own D.
    a[0] = 1.0;
}
void designFeedbackPresence (const FeedbackPresence& k, float P, float fs, PresenceB0 order,
                             Section<float, 2>& s) noexcept
{
    // fs squared is rounded in single precision before widening, and so are the P products below,
    // so the sums match the header's stated precision.
    const float fs2f = fs * fs;
    const double f = fs;
    const double fs2 = fs2f;
    const double fs2P = static_cast<double> (fs2f * P);
    const double fsP = static_cast<double> (fs * P);

    double b[3], a[3];
    // Both orders give the same value in exact arithmetic; only the double rounding differs.
    b[0] = order == PresenceB0::fsSquaredFirst ? f + k.n2 * fs2 - k.np * fs2P
                                               : f - k.np * fs2P + k.n2 * fs2;
    b[1] = k.npx2 * fs2P - k.n2x2 * fs2;
    b[2] = k.n2 * fs2 - k.np * fs2P - f;
    a[0] = k.np * fs2P - k.d1 * f - k.d2 * fs2 + k.dp * fsP - k.d0;
    a[1] = k.d2x2 * fs2 - k.npx2 * fs2P - k.d0x2;
    a[2] = k.d1 * f + k.np * fs2P - k.d2 * fs2 - k.dp * fsP - k.d0;
    // a[0] is not normalised to 1 here, because Section::process divides by a[0] on every sample.
    s.setCoefficients (b, a);
}
} // namespace amp

namespace amp
{
// The lanes' arithmetic is plain vector arithmetic (no contraction), so the x86-64-v3 build and
// the baseline give the same bits.
QUARVO_MULTIVERSION
void runSectionsInLanes (Section<float, 2>* const* sections, int count, const float* in, float* out, int m) noexcept
{
    using Eight = float __attribute__ ((vector_size (32)));
    using EightMask = int __attribute__ ((vector_size (32)));
    if (m <= 0 || count <= 0)
        return;
    // Sections past the eighth are ignored.
    count = count > 8 ? 8 : count;
    // Lanes past count run an identity section that nothing reads.
    Eight b0 {}, b1 {}, b2 {}, a0 {}, a1 {}, a2 {}, x1 {}, x2 {}, y1 {}, y2 {};
    for (int k = 0; k < 8; ++k)
    {
        if (k < count)
        {
            const auto& s = *sections[k];
            b0[k] = s.b[0]; b1[k] = s.b[1]; b2[k] = s.b[2];
            a0[k] = s.a[0]; a1[k] = s.a[1]; a2[k] = s.a[2];
            x1[k] = s.x[1]; x2[k] = s.x[2]; y1[k] = s.y[1]; y2[k] = s.y[2];
        }
        else
        {
            // b0 = a0 = 1 keeps these unused lanes from dividing by zero.
            b0[k] = 1.0f;
            a0[k] = 1.0f;
        }
    }
    const EightMask lane { 0, 1, 2, 3, 4, 5, 6, 7 };
    Eight previous {};
    const int last = count - 1;
    // The last lane finishes m + count - 1 steps in. With count 3 and m 4, there are 6 steps, and
    // lane 2 writes out[0..3] at steps 2 to 5.
    for (int t = 0; t < m + last; ++t)
    {
        // Zero padding never reaches an active lane: lane 0 goes inactive at step m, and lane k is
        // inactive by step m + k.
        const float input = t < m ? in[t] : 0.0f;
        const Eight fresh { input, input, input, input, input, input, input, input };
        // Lane 0 takes the new sample, lane k the output of lane k - 1 from the step before.
        const Eight x0 = __builtin_shufflevector (previous, fresh, 8, 0, 1, 2, 3, 4, 5, 6);
        Eight acc = b0 * x0;
        acc += b1 * x1;
        acc += b2 * x2;
        acc -= a1 * y1;
        acc -= a2 * y2;
        const Eight y0 = acc / a0;
        // A lane runs from step k (its first sample) to step k + m - 1 (its last).
        const EightMask active = (lane <= t) & (t - lane < m);
        // Inactive lanes keep their saved history, so the fill before a lane's first sample and
        // after its last leave its state untouched.
        x2 = active ? x1 : x2;
        x1 = active ? x0 : x1;
        y2 = active ? y1 : y2;
        y1 = active ? y0 : y1;
        previous = y0;
        if (t >= last)
            out[t - last] = y0[last];
    }
    // Only the first count lanes hold real sections to store back into.
    for (int k = 0; k < count; ++k)
    {
        auto& s = *sections[k];
        s.x[1] = x1[k]; s.x[2] = x2[k]; s.y[1] = y1[k]; s.y[2] = y2[k];
        // process() leaves x[0] and y[0] equal to x[1] and y[1].
        s.x[0] = x1[k]; s.y[0] = y1[k];
    }
}
} // namespace amp
