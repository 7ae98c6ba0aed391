"""YIN pitch estimate of the loud frames of a clip.

The same procedure runs in tests/MediaTests.cpp; keep the two in step.

Meows: frames of W = 1024 samples, hop 512, lags for 100..2000 Hz.
Purrs: the clip is first averaged over blocks of 8 samples (44100 -> 5512.5 Hz), then
frames of W = 512, hop 256, lags for 18..30.5 Hz: the purr's pulse rate.

Per frame: difference d(tau) = sum_{j<W} (x[j] - x[j+tau])^2, cumulative mean normalised
d'(tau) = d(tau) * tau / sum_{i=1..tau} d(i); the first lag in range with d' < 0.15,
followed down to its local minimum (else the smallest d' in range), refined by a parabola
through its neighbours. A frame counts when its RMS is within 12 dB of the loudest frame
and its d' is below 0.3; the estimate is the median over those frames.
"""

import numpy as np

THRESHOLD = 0.15
VOICED = 0.3
LOUD_DB = 12.0


def _frames(x, rate, w, hop, fmin, fmax):
    tau_min = int(np.floor(rate / fmax))
    tau_max = int(np.ceil(rate / fmin))
    out = []
    start = 0
    while start + w + tau_max + 1 <= len(x):
        seg = x[start:start + w + tau_max + 2]
        a = seg[:w]
        e0 = np.dot(a, a)
        sq = np.concatenate(([0.0], np.cumsum(seg * seg)))
        taus = np.arange(0, tau_max + 2)
        et = sq[taus + w] - sq[taus]
        cc = np.correlate(seg[:w + tau_max + 1], a, mode="valid")[: tau_max + 2]
        d = e0 + et - 2.0 * cc
        d[0] = 0.0
        d = np.maximum(d, 0.0)
        cum = np.cumsum(d[1:])
        cmnd = np.ones_like(d)
        with np.errstate(divide="ignore", invalid="ignore"):
            cmnd[1:] = np.where(cum > 0, d[1:] * np.arange(1, len(d)) / cum, 1.0)
        tau = -1
        t = tau_min
        while t <= tau_max:
            if cmnd[t] < THRESHOLD:
                while t + 1 <= tau_max and cmnd[t + 1] < cmnd[t]:
                    t += 1
                tau = t
                break
            t += 1
        if tau < 0:
            tau = tau_min + int(np.argmin(cmnd[tau_min:tau_max + 1]))
        c0, c1, c2 = cmnd[tau - 1], cmnd[tau], cmnd[tau + 1]
        den = c0 - 2.0 * c1 + c2
        shift = 0.5 * (c0 - c2) / den if abs(den) > 1e-12 else 0.0
        shift = float(np.clip(shift, -1.0, 1.0))
        rms = np.sqrt(e0 / w)
        out.append((rate / (tau + shift), cmnd[tau], rms))
        start += hop
    return out


def estimate(x, rate, kind):
    """Median pitch (meow) or pulse rate (purr) of the loud voiced frames; None if none."""
    x = np.asarray(x, dtype=np.float64)
    if x.ndim == 2:
        x = x.mean(axis=1)
    if kind == "purr":
        n = len(x) // 8
        x = x[: n * 8].reshape(n, 8).mean(axis=1)
        rate = rate / 8.0
        frames = _frames(x, rate, 512, 256, 18.0, 30.5)
    else:
        frames = _frames(x, rate, 1024, 512, 100.0, 2000.0)
    if not frames:
        return None
    loudest = max(f[2] for f in frames)
    floor = loudest * 10 ** (-LOUD_DB / 20)
    f0 = [f[0] for f in frames if f[2] >= floor and f[1] < VOICED]
    if not f0:
        return None
    return float(np.median(f0))


def cents(a, b):
    return 1200.0 * np.log2(a / b)
