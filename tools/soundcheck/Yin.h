#pragma once
// YIN pitch frames, as tools/mediagen/pitch.py computes them: shared by the media test (the cat
// rows' roots) and the sound survey's render tool and factory-sound test (a drop's pitch).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace yin
{
    struct Frame
    {
        double f0;            // Hz
        double aperiodicity;  // the normalised difference at the chosen lag
        double rms;
    };

    /** Frames of w samples every hop samples over the first n samples of x, lags for
        fmin..fmax. Per frame the cumulative mean normalised difference d'; the first lag with
        d' < 0.15 (followed down to its local minimum), else the smallest d'; refined by a
        parabola through its neighbours. */
    inline std::vector<Frame> frames (const double* x, size_t n, double rate, int w, int hop, double fmin, double fmax)
    {
        const int tauMin = (int) std::floor (rate / fmax);
        const int tauMax = (int) std::ceil (rate / fmin);
        std::vector<double> cmnd ((size_t) tauMax + 2);
        std::vector<Frame> out;

        for (size_t start = 0; start + (size_t) (w + tauMax + 1) <= n; start += (size_t) hop)
        {
            const double* s = x + start;
            double energy = 0.0;
            for (int j = 0; j < w; ++j)
                energy += s[j] * s[j];

            cmnd[0] = 1.0;
            double cumulative = 0.0;
            for (int tau = 1; tau <= tauMax + 1; ++tau)
            {
                double sum = 0.0;
                for (int j = 0; j < w; ++j)
                {
                    const double diff = s[j] - s[j + tau];
                    sum += diff * diff;
                }
                cumulative += sum;
                cmnd[(size_t) tau] = cumulative > 0.0 ? sum * tau / cumulative : 1.0;
            }

            int best = -1;
            for (int tau = tauMin; tau <= tauMax; ++tau)
            {
                if (cmnd[(size_t) tau] < 0.15)
                {
                    while (tau + 1 <= tauMax && cmnd[(size_t) tau + 1] < cmnd[(size_t) tau])
                        ++tau;
                    best = tau;
                    break;
                }
            }
            if (best < 0)
                best = (int) (std::min_element (cmnd.begin() + tauMin, cmnd.begin() + tauMax + 1) - cmnd.begin());

            const double c0 = cmnd[(size_t) best - 1], c1 = cmnd[(size_t) best], c2 = cmnd[(size_t) best + 1];
            const double den = c0 - 2.0 * c1 + c2;
            const double shift = std::abs (den) > 1.0e-12 ? std::clamp (0.5 * (c0 - c2) / den, -1.0, 1.0) : 0.0;
            out.push_back ({ rate / (best + shift), c1, std::sqrt (energy / w) });
        }
        return out;
    }
}
