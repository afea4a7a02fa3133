#pragma once

// The amplifier model template and its shared helpers. A model is a class that derives from
// AmpModel<Model, NumKnobs> and supplies:
//
//   static constexpr const char* kKnobNames[NumKnobs];
//   static constexpr int kPresenceIndex;      // knob whose change redesigns the presence stage, or -1
//   void computeTargets (const float* knobs); // the laws, from knob values already limited to 0..1
//   bool smoothStep();                        // one smoothing step; true when a tone knob is still off target
//   void updateToneStack();                   // from the smoothed tone values
//   void updatePresenceFilter();              // from the presence target
//   void designAll();                         // every designer in the model's fixed order (not the FIR)
//   float processSample (float x);            // the per-sample chain
//
// and, for a class that is also run mono (the pedals), static constexpr bool kHasMono = true.
// A mono class whose sample is processed before the fade step (the gain applied is the one after
// that step either way) also declares static constexpr bool kProcessBeforeFade = true.
// The template runs targets, smoothing, redesign triggers, the fades and the output rule.
// Steady blocks (no glide, no fade-out) may run faster paths a stretch at a time, each with the
// same bits as processSample: see shapesInStretches and runsInStretches below.

#include "../dsp/InputGuard.h"
#include "../dsp/ModuleBase.h"
#include "../dsp/Waveshaper.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>

namespace amp
{
constexpr float kSmoothingStep = 0.0001f;
constexpr float kFirCutoffHz = 15000.0f;

// A knob value the chain uses, gliding toward its target by at most 0.0001 per sample.
struct Smoothed
{
    float target = 0.0f;
    float value = 0.0f;

    bool settled() const noexcept { return value == target; }

    // One step; returns true when the value is still off its target afterwards.
    bool step() noexcept
    {
        if (value != target)
            value = target > value ? std::min (target, value + kSmoothingStep)
                                   : std::max (target, value - kSmoothingStep);
        return value != target;
    }
};

// The glides most models share. Master and Preamp act as gains only; a Bass, Middle or Treble
// value still off its target asks for a tone-stack redesign. The five glide independently, so
// the order they step in does not matter.
struct GainAndToneGlides
{
    Smoothed master, preamp, bass, middle, treble;

    bool glidesSettled() const noexcept
    {
        return master.settled() && preamp.settled() && bass.settled() && middle.settled() && treble.settled();
    }
    // What the steady paths ask of a model: no glide left.
    bool settled() const noexcept { return glidesSettled(); }

    bool stepGlides() noexcept
    {
        master.step();
        preamp.step();
        const bool b = bass.step();
        const bool m = middle.step();
        const bool t = treble.step();
        return b || m || t;
    }
};

// One filter section in direct form, order N, precision T:
// y0 = (b0 x0 + b1 x1 + ... + bN xN - a1 y1 - ... - aN yN) / a0, summed in that order.
template <typename T, int N>
struct Section
{
    T b[N + 1] {};
    T a[N + 1] {};
    T x[N + 1] {};
    T y[N + 1] {};

    T process (T in) noexcept
    {
        x[0] = in;
        T acc = b[0] * x[0];
        for (int k = 1; k <= N; ++k) acc += b[k] * x[k];
        for (int k = 1; k <= N; ++k) acc -= a[k] * y[k];
        y[0] = acc / a[0];
        shiftHistory();
        return y[0];
    }

    // Each history one place older, written out: as a loop the compiler makes it a call to
    // memmove per sample.
    template <int K = N>
    void shiftHistory() noexcept
    {
        if constexpr (K > 0)
        {
            x[K] = x[K - 1];
            y[K] = y[K - 1];
            shiftHistory<K - 1>();
        }
    }

    // Copies coefficients designed in another precision.
    template <typename U>
    void setCoefficients (const U* bb, const U* aa) noexcept
    {
        for (int k = 0; k <= N; ++k) { b[k] = static_cast<T> (bb[k]); a[k] = static_cast<T> (aa[k]); }
    }
};

// Direct form whose sum starts with b1 x1, then b0 x0, b2 x2, ...: the order some sections were
// tuned with (iirStep3 / iirStep4 sum the same way), inline so that a stretch keeps it in registers.
template <typename T, int N>
struct LeadingB1Section : Section<T, N>
{
    T process (T in) noexcept
    {
        auto& s = *this;
        s.x[0] = in;
        T acc = s.b[1] * s.x[1] + s.b[0] * s.x[0];
        for (int k = 2; k <= N; ++k) acc += s.b[k] * s.x[k];
        for (int k = 1; k <= N; ++k) acc -= s.a[k] * s.y[k];
        s.y[0] = acc / s.a[0];
        s.shiftHistory();
        return s.y[0];
    }
};

// A fourth-order double-precision section in iirStep4's b1-first sum order.
using Step4Section = LeadingB1Section<double, 4>;

namespace detail
{
// A section's history goes back; a callable (a gain, say) has none.
template <typename S>
inline void writeBack (S& to, const S& from) noexcept
{
    if constexpr (std::is_copy_assignable_v<S>)
        to = from;
}

template <typename V>
inline V throughStages (V v) noexcept { return v; }

template <typename V, typename S, typename... Rest>
inline auto throughStages (V v, S& stage, Rest&... rest) noexcept
{
    if constexpr (std::is_invocable_v<S&, V>)
        return throughStages (stage (v), rest...);
    else
        return throughStages (stage.process (v), rest...);
}
}

// Runs every sample of in (m of them) through the given stages in turn into out (in place when
// in is out): a stage is a section (its process) or a callable. The stages work on copies held
// in locals, written back at the end, so that their histories stay in registers across the
// stretch instead of going through memory on every sample; each sample meets the same operations
// in the same order as calling the stages one after another, and the value passed from one stage
// to the next keeps the type the stage returns (a double section feeding a double section stays
// double).
template <typename In, typename Out, typename... Stages>
inline void cascade (const In* in, Out* out, int m, Stages&... stages) noexcept
{
    [in, out, m] (Stages&... originals, Stages... local) noexcept
    {
        for (int i = 0; i < m; ++i)
            out[i] = static_cast<Out> (detail::throughStages (in[i], local...));
        (detail::writeBack (originals, local), ...);
    } (stages..., stages...);
}

namespace detail
{
template <typename S, typename = void>
struct IsSection : std::false_type {};
template <typename S>
struct IsSection<S, std::void_t<decltype (&S::process)>> : std::true_type {};

// A section is held by reference (its history is the model's), anything else by value.
template <typename S>
using StageHolder = std::conditional_t<IsSection<std::decay_t<S>>::value, std::decay_t<S>&, std::decay_t<S>>;
}

// Up to eight single-precision second-order sections in a row over a stretch, one section per
// vector lane: at step t lane k runs section k on sample t - k, its input the output lane k - 1
// gave a step before. Each lane does process()'s operations in process()'s order, so every sample
// leaves with the bits that calling the sections in turn gives; the histories go back afterwards.
void runSectionsInLanes (Section<float, 2>* const* sections, int count, const float* in, float* out, int m) noexcept;

// The same for sections that follow one another in an array.
inline void runSectionsInLanes (Section<float, 2>* first, int count, const float* in, float* out, int m) noexcept
{
    Section<float, 2>* s[8];
    for (int k = 0; k < count && k < 8; ++k)
        s[k] = first + k;
    runSectionsInLanes (s, count, in, out, m);
}

// A chain's stages as cascadeSideBySide takes them.
template <typename... S>
inline std::tuple<detail::StageHolder<S>...> stages (S&&... s) noexcept
{
    return std::tuple<detail::StageHolder<S>...> (std::forward<S> (s)...);
}

namespace detail
{
template <typename Tuple>
inline auto localCopy (const Tuple& t) noexcept
{
    return std::apply ([] (const auto&... s) { return std::tuple<std::decay_t<decltype (s)>...> (s...); }, t);
}

template <typename V, typename Locals>
inline auto throughTuple (V v, Locals& l) noexcept
{
    return std::apply ([v] (auto&... s) { return throughStages (v, s...); }, l);
}

template <typename Tuple, typename Locals, std::size_t... I>
inline void writeBackAll (Tuple& t, const Locals& l, std::index_sequence<I...>) noexcept
{
    (writeBack (std::get<I> (t), std::get<I> (l)), ...);
}
}

// Two independent chains over their own stretches in one loop, each sample of each as cascade
// gives it: the recursions of both run side by side instead of one after the other.
template <typename TupleA, typename TupleB>
inline void cascadeSideBySide (const float* inA, float* outA, int mA, TupleA a, const float* inB, float* outB, int mB,
                               TupleB b) noexcept
{
    auto la = detail::localCopy (a);
    auto lb = detail::localCopy (b);
    const int both = mA < mB ? mA : mB;
    for (int i = 0; i < both; ++i)
    {
        outA[i] = static_cast<float> (detail::throughTuple (inA[i], la));
        outB[i] = static_cast<float> (detail::throughTuple (inB[i], lb));
    }
    for (int i = both; i < mA; ++i)
        outA[i] = static_cast<float> (detail::throughTuple (inA[i], la));
    for (int i = both; i < mB; ++i)
        outB[i] = static_cast<float> (detail::throughTuple (inB[i], lb));
    detail::writeBackAll (a, la, std::make_index_sequence<std::tuple_size_v<TupleA>> {});
    detail::writeBackAll (b, lb, std::make_index_sequence<std::tuple_size_v<TupleB>> {});
}

// The knob names most amplifiers have, in parameter order.
inline constexpr const char* kSixKnobNames[6] = { "Presence", "Master Volume", "Preamp Volume",
                                                  "Bass", "Middle", "Treble" };

// Bilinear transform without prewarping of an analog section of order N (1 to 5):
// H(s) = (beta0 + beta1 s + ... + betaN s^N) / (alpha0 + ... + alphaN s^N), c = 2 fs.
// Numerator and denominator go through the same rule; each B_k sums beta_j c^j times the
// coefficient of z^-k in (1 - z^-1)^j (1 + z^-1)^(N - j), for ascending j.
template <int N>
void bilinear (const double* beta, const double* alpha, double c, double* B, double* A) noexcept
{
    static_assert (N >= 1 && N <= 5, "orders 1 to 5");
    // kernel[j][k]: coefficient of z^-k in (1 - z^-1)^j (1 + z^-1)^(N - j)
    double kernel[N + 1][N + 1] {};
    for (int j = 0; j <= N; ++j)
    {
        double poly[N + 1] {};
        poly[0] = 1.0;
        int len = 1;
        for (int f = 0; f < N; ++f)
        {
            const double sign = f < j ? -1.0 : 1.0;
            for (int k = len; k > 0; --k) poly[k] += sign * poly[k - 1];
            ++len;
        }
        for (int k = 0; k <= N; ++k) kernel[j][k] = poly[k];
    }
    double cp[N + 1];
    cp[0] = 1.0;
    for (int j = 1; j <= N; ++j) cp[j] = cp[j - 1] * c;

    for (int k = 0; k <= N; ++k)
    {
        double nb = 0.0, na = 0.0;
        bool firstB = true, firstA = true;
        for (int j = 0; j <= N; ++j)
        {
            if (kernel[j][k] == 0.0) continue;
            const double tb = kernel[j][k] * (beta[j] * cp[j]);
            const double ta = kernel[j][k] * (alpha[j] * cp[j]);
            nb = firstB ? tb : nb + tb; firstB = false;
            na = firstA ? ta : na + ta; firstA = false;
        }
        B[k] = nb;
        A[k] = na;
    }
}

// The knob law a7 x^7 + a1 x + a0: the power in single precision, products and sums in double.
inline double powerLawExact (float x, double a7, double a1, double a0 = 0.0) noexcept
{
    const double p = static_cast<double> (std::pow (x, 7.0f));
    return a7 * p + a1 * static_cast<double> (x) + a0;
}

// The same law rounded once to single precision.
inline float powerLaw (float x, double a7, double a1, double a0 = 0.0) noexcept
{
    return static_cast<float> (powerLawExact (x, a7, a1, a0));
}

// Component values of the passive treble-middle-bass network (Yeh and Smith's analysis).
struct ToneStackComponents
{
    double C1, C2, C3, R1, R2, R3, R4;
};

// The analog coefficients of the passive tone stack for pot positions l (bass), m (middle) and
// t (treble): H(s) = (b1 s + b2 s^2 + b3 s^3) / (1 + a1 s + a2 s^2 + a3 s^3). The positions are
// kept a hair inside 0..1 so that no coefficient vanishes at a knob extreme.
void passiveToneStackAnalog (const ToneStackComponents& c, double l, double m, double t,
                             double beta[4], double alpha[4]) noexcept;

// The passive tone stack discretised at fs, scaled by the model's common factor.
void designPassiveToneStack (const ToneStackComponents& c, double l, double m, double t, double fs,
                             double factor, double B[4], double A[4]) noexcept;

// Second-order high shelf (bilinear, boost and cut forms) in double precision, as the presence
// controls that are plain shelves use: gain 1 at DC, 10^(gainDb/20) at Nyquist. K is tan(pi f/fs).
void designHighShelf (double K, double gainDb, double b[3], double a[3]) noexcept;

//==============================================================================
// The presence stage of a feedback network around the power stage: it blocks DC, inverts, and its
// high-frequency gain grows with P. fs^2, fs^2 P and fs P are single-precision products, the sums
// double, the coefficients single. Doubled constants are held as stored.
struct FeedbackPresence
{
    double n2, np, n2x2, npx2, d1, d2, dp, d2x2, d0, d0x2;
};

inline constexpr FeedbackPresence kStandardFeedbackPresence { 0.00576, 0.00558, 0.01152, 0.01116, 1.16,
                                                              0.00564, 0.155, 0.01128, 27.77777778, 55.55555556 };

// Where the P term of b0 is summed: fs + n2 fs^2 - np P fs^2, or fs - np P fs^2 + n2 fs^2.
enum class PresenceB0 { fsSquaredFirst, presenceFirst };

void designFeedbackPresence (const FeedbackPresence& k, float P, float fs, PresenceB0 order,
                             Section<float, 2>& s) noexcept;

} // namespace amp

//==============================================================================
template <class Model, int NumKnobs>
class AmpModel : public ModuleBase
{
public:
    static constexpr int kNumKnobs = NumKnobs;

    void prepare (float newRate, const float* init, std::uint8_t m, int word, std::uint8_t flags) override
    {
        if (! storePrepareArguments (newRate, m, word, flags))
            return;
        if (init != nullptr)
        {
            float k[NumKnobs];
            for (int i = 0; i < NumKnobs; ++i) k[i] = sanitizeKnob (init[i]);
            model().computeTargets (k);
        }
        redesign();
        presenceDirty.store (false, std::memory_order_relaxed);
    }

    void processStereo (const float* inL, const float* inR, float* outL, float* outR, int n) override
    {
        startBlock();
        if constexpr (runsInStretches())
            if (isSteadyBlock() && model().settled())
            {
                runSteadyStereoRule (inL, inR, outL, outR, n,
                                     [this] (const float* x, float* s, int m) { processStretch (x, s, m); },
                                     [this] (float, float s) { return finishSample (s); });
                return;
            }
        runStereoRule (inL, inR, outL, outR, n,
                       [this] (float x)
                       {
                           if (model().smoothStep())
                               model().updateToneStack();
                           return model().processSample (silenceIfNotFinite (x));
                       },
                       [this] { redesign(); });
    }

    void processMono (const float* in, float* out, int n) override
    {
        if constexpr (hasMono())
        {
            startBlock();
            if constexpr (runsInStretches())
                if (isSteadyBlock() && model().settled())
                {
                    processMonoSteady (in, out, n);
                    return;
                }
            for (int i = 0; i < n; ++i)
            {
                if (isPassThrough())
                {
                    out[i] = in[i];
                    continue;
                }
                if (model().smoothStep())
                    model().updateToneStack();
                if constexpr (processesBeforeFade())
                {
                    const float before = model().processSample (in[i]);
                    if (fadeStep())
                        redesign();
                    out[i] = before * fadeGain;
                    continue;
                }

                if (fadeStep())
                    redesign();
                const float y = model().processSample (silenceIfNotFinite (in[i]));
                out[i] = y * fadeGain;
            }
        }
        else
        {
            (void) in; (void) out; (void) n;
        }
    }

    void setParameter (int index, float value) override
    {
        if (static_cast<unsigned> (index) >= static_cast<unsigned> (NumKnobs))
            return;
        knobValues[index].store (value, std::memory_order_relaxed);
        if (index == Model::kPresenceIndex)
            presenceDirty.store (true, std::memory_order_release);
    }

    float getParameter (int index) const override
    {
        if (static_cast<unsigned> (index) >= static_cast<unsigned> (NumKnobs))
            return 0.0f;
        return knobValues[index].load (std::memory_order_relaxed);
    }

    // Rebuilt in place, keeping what the interface stored, then prepared with the stored knobs
    // and every glide stepped onto its target.
    void clearState() noexcept override
    {
        AmpModel& fresh = rebuildKeepingSettings (model(), knobValues);
        fresh.settle();
    }

    int getNumParameters() const override { return NumKnobs; }
    void getParameterName (int index, char* out) const override { writeNameFromTable (Model::kKnobNames, index, out); }
    void getParameterShortName (int index, char* out) const override { writeNameFromTable (Model::kKnobNames, index, out); }

    bool copyAudioStateFrom (const IAudioProcessor& other) noexcept override
    {
        const auto* o = dynamic_cast<const Model*> (&other);
        if (o == nullptr)
            return false;
        copyFadeState (*o);
        shaper = o->shaper;
        presenceDirty.store (o->presenceDirty.load (std::memory_order_relaxed), std::memory_order_relaxed);
        redesignRequested.store (o->redesignRequested.load (std::memory_order_relaxed), std::memory_order_relaxed);
        copyStateBytes<Model> (model(), *o, modelStateStart());
        return true;
    }

    bool hasAudioStateOf (const IAudioProcessor& other) const noexcept override
    {
        const auto* o = dynamic_cast<const Model*> (&other);
        return o != nullptr && hasFadeStateOf (*o)
            && std::memcmp (&shaper, &o->shaper, sizeof (shaper)) == 0
            && presenceDirty.load (std::memory_order_relaxed) == o->presenceDirty.load (std::memory_order_relaxed)
            && redesignRequested.load (std::memory_order_relaxed) == o->redesignRequested.load (std::memory_order_relaxed)
            && sameStateBytes<Model> (static_cast<const Model&> (*this), *o, modelStateStart());
    }

    Waveshaper shaper;

protected:
    // The shaper with the model's curve: interpolated, oversampled, filtered, decimated.
    template <typename Curve>
    float shape (float input, Curve&& curve) noexcept { return shaper.process (input, curve); }

    float fs() const noexcept { return rate(); }

private:
    // A model that splits its sample into preShape (x) -> shaper input, the shaper with
    // shaperCurve(), and postShape (s) -> output, with no path from after the shaper back to
    // before it, declares kShapesInStretches and has settled() (GainAndToneGlides gives it: no
    // glide left, so smoothStep would change nothing). A steady block then runs the parts a stretch at a time, each sample
    // getting the same result as processSample.
    static constexpr bool shapesInStretches()
    {
        if constexpr (hasStretchFlag<Model> (0)) return Model::kShapesInStretches;
        else return false;
    }
    template <class M>
    static constexpr auto hasStretchFlag (int) -> decltype (M::kShapesInStretches, bool()) { return true; }
    template <class M>
    static constexpr bool hasStretchFlag (long) { return false; }

    // A model without a shaper (or with more than one) may instead declare kRunsInStretches and
    // settled(), and run a steady stretch itself: processStretch (x, y, m) with the same result
    // as processSample for each sample. A shaping model may give its parts before and after the
    // shaper as stages (preShapeStages() and postShapeStages(), each an amp::stages list that
    // does what preShape / postShape do), run in pieces side by side; or run them a stretch at a
    // time itself: preShapeStretch (x, u, m) and postShapeStretch (s, m), the latter in place.
    static constexpr bool runsInStretches()
    {
        if constexpr (hasWholeStretchFlag<Model> (0)) return Model::kRunsInStretches || shapesInStretches();
        else return shapesInStretches();
    }
    template <class M>
    static constexpr auto hasWholeStretchFlag (int) -> decltype (M::kRunsInStretches, bool()) { return true; }
    template <class M>
    static constexpr bool hasWholeStretchFlag (long) { return false; }

    static constexpr int kPiece = 16;

    static constexpr bool runsWholeStretch() { return runsInStretches() && ! shapesInStretches(); }

    template <class M>
    static constexpr auto hasShapeStages (int) -> decltype (&M::preShapeStages, &M::postShapeStages, bool()) { return true; }
    template <class M>
    static constexpr bool hasShapeStages (long) { return false; }
    template <class M>
    static constexpr auto hasPreShapeStretch (int) -> decltype (&M::preShapeStretch, bool()) { return true; }
    template <class M>
    static constexpr bool hasPreShapeStretch (long) { return false; }
    template <class M>
    static constexpr auto hasPostShapeStretch (int) -> decltype (&M::postShapeStretch, bool()) { return true; }
    template <class M>
    static constexpr bool hasPostShapeStretch (long) { return false; }

    // A steady stretch: m guarded inputs to m outputs (whole stretch) or to shaper outputs that
    // finishSample completes one by one.
    void processStretch (const float* x, float* s, int m) noexcept
    {
        if constexpr (runsWholeStretch())
            model().processStretch (x, s, m);
        else
            shapeStretch (x, s, m);
    }

    float finishSample (float s) noexcept
    {
        if constexpr (runsWholeStretch() || hasPostShapeStretch<Model> (0) || hasShapeStages<Model> (0))
            return s;
        else
            return model().postShape (s);
    }

    void shapeStretch (const float* x, float* s, int m) noexcept
    {
        if constexpr (hasShapeStages<Model> (0))
        {
            // In pieces: the stages after the shaper for one piece run side by side with the
            // stages before it for the next, each in its own order.
            float u[kSteadyStretch];
            amp::cascadeSideBySide (x, u, m < kPiece ? m : kPiece, model().preShapeStages(), nullptr, nullptr, 0,
                                    std::tuple<> {});
            for (int start = 0; start < m; start += kPiece)
            {
                const int len = m - start < kPiece ? m - start : kPiece;
                shaper.processBlock (u + start, s + start, len, model().shaperCurve());
                const int next = start + kPiece;
                const int nextLen = next >= m ? 0 : (m - next < kPiece ? m - next : kPiece);
                amp::cascadeSideBySide (s + start, s + start, len, model().postShapeStages(),
                                        x + next, u + next, nextLen, model().preShapeStages());
            }
        }
        else if constexpr (shapesInStretches())
        {
            float u[kSteadyStretch];
            if constexpr (hasPreShapeStretch<Model> (0))
                model().preShapeStretch (x, u, m);
            else
                for (int i = 0; i < m; ++i)
                    u[i] = model().preShape (x[i]);
            shaper.processBlock (u, s, m, model().shaperCurve());
            if constexpr (hasPostShapeStretch<Model> (0))
                model().postShapeStretch (s, m);
        }
    }

    void processMonoSteady (const float* in, float* out, int n) noexcept
    {
        for (int start = 0; start < n; start += kSteadyStretch)
        {
            const int m = n - start < kSteadyStretch ? n - start : kSteadyStretch;
            float x[kSteadyStretch], s[kSteadyStretch];
            for (int i = 0; i < m; ++i)
                x[i] = processesBeforeFade() ? in[start + i] : silenceIfNotFinite (in[start + i]);
            processStretch (x, s, m);
            for (int i = 0; i < m; ++i)
            {
                const float y = finishSample (s[i]);
                fadeStep();
                out[start + i] = y * fadeGain;
            }
        }
    }

    static constexpr bool hasMono()
    {
        if constexpr (requiresMonoFlag<Model> (0)) return Model::kHasMono;
        else return false;
    }
    template <class M>
    static constexpr auto requiresMonoFlag (int) -> decltype (M::kHasMono, bool()) { return true; }
    template <class M>
    static constexpr bool requiresMonoFlag (long) { return false; }

    static constexpr bool processesBeforeFade()
    {
        if constexpr (hasBeforeFadeFlag<Model> (0)) return Model::kProcessBeforeFade;
        else return false;
    }
    template <class M>
    static constexpr auto hasBeforeFadeFlag (int) -> decltype (M::kProcessBeforeFade, bool()) { return true; }
    template <class M>
    static constexpr bool hasBeforeFadeFlag (long) { return false; }

    Model& model() noexcept { return static_cast<Model&> (*this); }

    // The model's own members (and those of any class between this template and the model)
    // start after this template's last member.
    const void* modelStateStart() const noexcept { return &redesignRequested + 1; }

    // Block start: the fade request, the targets from the knobs (whatever the bypass state),
    // and a presence redesign that a knob change asked for.
    void startBlock() noexcept
    {
        beginBlock();
        float k[NumKnobs];
        for (int i = 0; i < NumKnobs; ++i) k[i] = sanitizeKnob (knobValues[i].load (std::memory_order_relaxed));
        model().computeTargets (k);
        if (presenceDirty.exchange (false, std::memory_order_acquire))
            model().updatePresenceFilter();
    }

    void redesign() noexcept
    {
        model().designAll();
        shaper.designFirFilter (amp::kFirCutoffHz, rate());
    }

    // Targets from the knobs, every glide stepped onto its target (no model glides further than
    // kSettleSteps smoothing steps), then every section designed for where they landed.
    void settle() noexcept
    {
        float k[NumKnobs];
        for (int i = 0; i < NumKnobs; ++i) k[i] = sanitizeKnob (knobValues[i].load (std::memory_order_relaxed));
        model().computeTargets (k);
        for (int i = 0; i < kSettleSteps; ++i)
            model().smoothStep();
        settleFade();
        redesign();
        presenceDirty.store (false, std::memory_order_relaxed);
    }
    static constexpr int kSettleSteps = 50000; // 5.0 at 0.0001 a step; the widest glide spans 4

    std::atomic<float> knobValues[NumKnobs] {};
    std::atomic<bool> presenceDirty { false };

protected:
    // A pedal's pending redesign after a rate change (PedalModel), kept here so that every
    // member a model adds lies past modelStateStart.
    std::atomic<bool> redesignRequested { false };
};
