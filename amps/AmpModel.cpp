#include "AmpModel.h"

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

    beta[0] = 0.0; beta[1] = b1; beta[2] = b2; beta[3] = b3;
    alpha[0] = 1.0; alpha[1] = a1; alpha[2] = a2; alpha[3] = a3;
}

void designPassiveToneStack (const ToneStackComponents& c, double l, double m, double t, double fs,
                             double factor, double B[4], double A[4]) noexcept
{
    double beta[4], alpha[4];
    passiveToneStackAnalog (c, l, m, t, beta, alpha);
    bilinear<3> (beta, alpha, 2.0 * fs, B, A);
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
    a[0] = 1.0;
}
void designFeedbackPresence (const FeedbackPresence& k, float P, float fs, PresenceB0 order,
                             Section<float, 2>& s) noexcept
{
    const float fs2f = fs * fs;
    const double f = fs;
    const double fs2 = fs2f;
    const double fs2P = static_cast<double> (fs2f * P);
    const double fsP = static_cast<double> (fs * P);

    double b[3], a[3];
    b[0] = order == PresenceB0::fsSquaredFirst ? f + k.n2 * fs2 - k.np * fs2P
                                               : f - k.np * fs2P + k.n2 * fs2;
    b[1] = k.npx2 * fs2P - k.n2x2 * fs2;
    b[2] = k.n2 * fs2 - k.np * fs2P - f;
    a[0] = k.np * fs2P - k.d1 * f - k.d2 * fs2 + k.dp * fsP - k.d0;
    a[1] = k.d2x2 * fs2 - k.npx2 * fs2P - k.d0x2;
    a[2] = k.d1 * f + k.np * fs2P - k.d2 * fs2 - k.dp * fsP - k.d0;
    s.setCoefficients (b, a);
}
} // namespace amp
