#pragma once

// A direct-form section of order N in precision T whose sum starts from the first past input:
// y0 = (b1 x1 + b0 x0 + b2 x2 + ... + bN xN - a1 y1 - ... - aN yN) / a0, summed left to right,
// then both histories shift. The effect modules and pedals all sum in this order.
template <typename T, int N>
struct DirectForm
{
    T b[N + 1] {};
    T a[N + 1] {};
    T x[N + 1] {};
    T y[N + 1] {};

    T process (T in) noexcept
    {
        x[0] = in;
        T acc = b[1] * x[1] + b[0] * x[0];
        for (int k = 2; k <= N; ++k) acc += b[k] * x[k];
        for (int k = 1; k <= N; ++k) acc -= a[k] * y[k];
        y[0] = acc / a[0];
        for (int k = N; k > 0; --k) { x[k] = x[k - 1]; y[k] = y[k - 1]; }
        return y[0];
    }
};
