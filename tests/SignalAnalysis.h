#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Small measurements on rendered audio: the level of one frequency, the strongest
// frequency in a range, window levels and the rate of an exponential decay.
namespace signal_analysis
{
constexpr double twoPi = 6.283185307179586;

// A Hann-windowed copy of a stretch of signal, for measuring sinusoids in it.
class Spectrum
{
public:
    Spectrum (const float* x, std::size_t n, double sampleRate) : rate (sampleRate), samples (n)
    {
        double sum = 0.0;

        for (std::size_t i = 0; i < n; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (twoPi * (double) i / (double) (n - 1));
            samples[i] = w * (double) x[i];
            sum += w;
        }

        // A steady sine of amplitude A then reads A at its own frequency.
        scale = 2.0 / sum;
    }

    Spectrum (const std::vector<float>& x, double sampleRate) : Spectrum (x.data(), x.size(), sampleRate) {}

    // Amplitude of the component at this frequency (Goertzel).
    double magnitude (double frequency) const
    {
        const double coeff = 2.0 * std::cos (twoPi * frequency / rate);
        double s1 = 0.0, s2 = 0.0;

        for (const double x : samples)
        {
            const double s0 = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        return std::sqrt (std::max (0.0, power)) * scale;
    }

    // Frequency of the strongest component between lo and hi: a scan in quarters of a bin
    // (the window's main lobe is four bins wide), then a golden-section search around the
    // best point of the scan.
    double peakFrequency (double lo, double hi) const
    {
        const double step = rate / (double) samples.size() / 4.0;
        double best = lo, bestMagnitude = -1.0;

        for (double f = lo; f <= hi; f += step)
        {
            const double m = magnitude (f);

            if (m > bestMagnitude)
            {
                bestMagnitude = m;
                best = f;
            }
        }

        double a = std::max (lo, best - step), b = std::min (hi, best + step);
        const double g = 0.6180339887498949;

        while (b - a > 1.0e-5)
        {
            const double c = b - g * (b - a), d = a + g * (b - a);

            if (magnitude (c) > magnitude (d))
                b = d;
            else
                a = c;
        }

        return 0.5 * (a + b);
    }

    double peakMagnitude (double lo, double hi) const { return magnitude (peakFrequency (lo, hi)); }

private:
    double rate;
    std::vector<double> samples;
    double scale = 1.0;
};

inline double rms (const float* x, std::size_t n)
{
    double sum = 0.0;

    for (std::size_t i = 0; i < n; ++i)
        sum += (double) x[i] * (double) x[i];

    return n > 0 ? std::sqrt (sum / (double) n) : 0.0;
}

inline double toDb (double level) { return 20.0 * std::log10 (level); }

// RMS of consecutive windows of the given length (a trailing partial window is dropped).
inline std::vector<double> windowRms (const std::vector<float>& x, std::size_t window)
{
    std::vector<double> levels;

    for (std::size_t start = 0; start + window <= x.size(); start += window)
        levels.push_back (rms (x.data() + start, window));

    return levels;
}

// Least-squares slope of ln(level) against time: the exponent per time unit of a decay.
inline double logDecaySlope (const std::vector<double>& times, const std::vector<double>& levels)
{
    const std::size_t n = std::min (times.size(), levels.size());
    double st = 0.0, sl = 0.0, stt = 0.0, stl = 0.0;

    for (std::size_t i = 0; i < n; ++i)
    {
        const double l = std::log (levels[i]);
        st += times[i];
        sl += l;
        stt += times[i] * times[i];
        stl += times[i] * l;
    }

    const double dn = (double) n;
    return (dn * stl - st * sl) / (dn * stt - st * st);
}

// Time for a decay with this log slope to fall by 60 dB, in the slope's time unit.
inline double t60FromLogSlope (double slope) { return std::log (0.001) / slope; }
} // namespace signal_analysis
