"""Building blocks of the cat voices: a source-filter meow and a pulse-train purr."""

import numpy as np
from scipy import signal
from scipy.interpolate import PchipInterpolator


def curve(points, t):
    """Smooth monotone-cubic curve through (time, value) points, held flat outside."""
    px = np.array([p[0] for p in points], dtype=np.float64)
    py = np.array([p[1] for p in points], dtype=np.float64)
    return PchipInterpolator(px, py, extrapolate=False)(np.clip(t, px[0], px[-1]))


def smooth_noise(rng, n, rate, cutoff, order=2):
    """Unit-variance noise low-passed at cutoff Hz."""
    w = rng.standard_normal(n + 4096)
    b, a = signal.butter(order, cutoff / (rate / 2))
    y = signal.lfilter(b, a, w)[4096:]
    return y / (np.std(y) + 1e-12)


def resonance(f, fc, bw):
    """Magnitude of a two-pole resonance at fc (bandwidth bw), unity at 0 Hz."""
    h = bw / 2.0
    return (fc * fc + h * h) / np.sqrt(((fc - f) ** 2 + h * h) * ((fc + f) ** 2 + h * h))


FORMANT_WEIGHTS = (1.0, 0.8, 0.5, 0.35)


def envelope(freqs, formants):
    """Vocal-tract gain at freqs for a list of (frequency, bandwidth) arrays: a floor with
    one resonant peak per formant (parallel form, so the highs are shaped by the source
    tilt rather than cut off above the last formant)."""
    g = 0.07
    for (fc, bw), w in zip(formants, FORMANT_WEIGHTS):
        g = g + w / (1.0 + ((freqs - fc) / (0.5 * bw)) ** 2)
    # Soft roll-off above the top formant (the mouth radiates the highs only weakly).
    top = formants[-1][0] * 1.3
    return g / (1.0 + (freqs / top) ** 2)


def room(x, rate, rng, seconds=0.35, wet=0.12, tone=5000.0):
    """A small, soft room: convolution with decaying filtered noise."""
    n = int(seconds * rate)
    t = np.arange(n) / rate
    ir = rng.standard_normal(n) * np.exp(-t * 6.9 / seconds)
    b, a = signal.butter(1, tone / (rate / 2))
    ir = signal.lfilter(b, a, ir)
    ir[: int(0.004 * rate)] = 0.0
    ir /= np.sqrt(np.sum(ir * ir))
    y = signal.fftconvolve(x, ir)[: len(x)]
    return x + wet * y


def meow(rate, dur, f0_cents, root, amp_points, formant_points, seed,
         tilt=1.0, size=1.0, vibrato=(5.5, 12.0), jitter=6.0, breath=0.035,
         growl=0.0, growl_rate=42.0, bright_points=None, nasal=0.35):
    """One voiced call of duration dur seconds.

    f0_cents: (t 0..1, cents re root) points of the pitch contour.
    amp_points: (t 0..1, linear amplitude) points.
    formant_points: (t 0..1, F1, F2, F3, F4) points in Hz (scaled by 1/size).
    tilt: spectral slope (amplitude ~ h^-tilt); bright_points can vary it in time.
    growl: depth of a rough amplitude modulation (angry voices), 0..1."""
    rng = np.random.default_rng(seed)
    n = int(round(dur * rate))
    t = np.arange(n) / rate
    u = t / dur
    cents = curve(f0_cents, u)
    vib_rate, vib_depth = vibrato
    vib_env = np.clip((u - 0.15) / 0.3, 0.0, 1.0)
    cents = cents + vib_depth * vib_env * np.sin(2 * np.pi * vib_rate * t + rng.uniform(0, 6.28))
    cents = cents + jitter * smooth_noise(rng, n, rate, 18.0)
    f0 = root * 2.0 ** (cents / 1200.0)
    phase = 2 * np.pi * np.cumsum(f0) / rate
    amp = np.maximum(curve(amp_points, u), 0.0)
    shimmer = 1.0 + 0.05 * smooth_noise(rng, n, rate, 40.0)
    amp = amp * shimmer
    if growl > 0:
        g_rate = growl_rate * (1.0 + 0.15 * smooth_noise(rng, n, rate, 3.0))
        g_phase = 2 * np.pi * np.cumsum(g_rate) / rate
        rough = 0.5 + 0.5 * np.sin(g_phase) + 0.25 * smooth_noise(rng, n, rate, 90.0)
        amp = amp * (1.0 - growl + growl * np.clip(rough, 0.0, 1.4))
    fp = np.array(formant_points, dtype=np.float64)
    forms = []
    widths = (0.16, 0.11, 0.09, 0.09)
    for k in range(4):
        fk = curve(list(zip(fp[:, 0], fp[:, k + 1] / size)), u)
        forms.append((fk, np.maximum(widths[k] * fk, 200.0)))
    tl = tilt if bright_points is None else curve(bright_points, u)
    # Nasal start: the first part of the call is darker (mouth closed).
    nasal_env = nasal * np.clip(1.0 - u / 0.12, 0.0, 1.0)
    fmax = 0.45 * rate
    amps = []
    h = 1
    while True:
        fh = h * f0
        if np.min(fh) > fmax:
            break
        a = envelope(fh, forms) * (h ** -tl) * np.exp(-nasal_env * (h - 1))
        amps.append(a * np.clip((fmax - fh) / 2500.0, 0.0, 1.0))
        h += 1
    # Keep the fundamental strong against a formant-boosted overtone, as in a real call:
    # the voice then reads unambiguously at its fundamental.
    strongest = np.max(np.array(amps[1:]), axis=0) if len(amps) > 1 else amps[0]
    amps[0] = np.maximum(amps[0], 0.7 * strongest)
    out = np.zeros(n)
    for i, a in enumerate(amps):
        out += a * np.sin((i + 1) * phase)
    out *= amp
    if breath > 0:
        noise = rng.standard_normal(n)
        fr, tt, z = signal.stft(noise, rate, nperseg=512)
        uu = np.clip(tt / dur, 0, 1)
        fg = []
        for k in range(4):
            fk = curve(list(zip(fp[:, 0], fp[:, k + 1] / size)), uu)
            fg.append((fk[None, :], np.maximum(1.6 * widths[k] * fk, 300.0)[None, :]))
        env = envelope(fr[:, None], fg) * np.clip(fr[:, None] / 1500.0, 0.0, 1.0)
        ae = np.maximum(curve(amp_points, uu), 0.0)[None, :]
        breathy = ae ** 0.6
        _, nb = signal.istft(z * env * breathy, rate, nperseg=512)
        nb = nb[:n]
        if len(nb) < n:
            nb = np.pad(nb, (0, n - len(nb)))
        nb /= np.std(nb) + 1e-12
        out += breath * np.std(out) * nb
    return out


def purr(rate, dur, pulse_rate, root, seed, breaths, loud=1.0, buzz=0.5,
         tone=1.0, jitter=0.002):
    """A purr: pulses at pulse_rate (root = k * pulse_rate), each ringing a body
    resonance tuned to the root and a short buzzy click through a warm filter.

    breaths: list of (start s, length s, level, is_inhale)."""
    rng = np.random.default_rng(seed)
    n = int(round(dur * rate))
    out = np.zeros(n)
    period = rate / pulse_rate
    k = int(round(root / pulse_rate))
    plen = int(period * 1.2)
    tt = np.arange(plen) / rate
    # Body: a decaying tone at the root, starting at a zero crossing; its phase stays
    # locked to the pulse grid because the root is an exact multiple of the rate.
    body = np.sin(2 * np.pi * root * tt) * np.exp(-tt * pulse_rate * 3.2) * (1 - np.exp(-tt * 900.0))
    # Buzz: a short, band-limited click.
    clen = int(0.011 * rate)
    b_lo, a_lo = signal.butter(2, [120.0 / (rate / 2), 900.0 / (rate / 2)], btype="band")
    click_shape = rng.standard_normal(clen) * np.hanning(clen)
    breath_env = np.zeros(n)
    inhale = np.zeros(n)
    t_all = np.arange(n) / rate
    for start, length, level, is_in in breaths:
        att = 0.08
        e = np.clip((t_all - start) / att, 0, 1) * np.clip((start + length - t_all) / 0.12, 0, 1)
        e = e * level * (0.85 + 0.15 * np.sin(np.pi * np.clip((t_all - start) / length, 0, 1)))
        breath_env = np.maximum(breath_env, e)
        if is_in:
            inhale = np.maximum(inhale, (e > 0).astype(float) * e / max(level, 1e-9))
    i = 0
    while True:
        pos = i * period * (1.0 + jitter * rng.standard_normal())
        p0 = int(round(i * period))
        if p0 >= n:
            break
        e = breath_env[min(p0, n - 1)]
        if e > 1e-4:
            g = e * (1.0 + 0.12 * rng.standard_normal())
            seg = body * g * tone
            end = min(n, p0 + plen)
            out[p0:end] += seg[: end - p0]
            click = (0.7 * click_shape + 0.3 * rng.standard_normal(clen)) * np.hanning(clen)
            click = signal.lfilter(b_lo, a_lo, np.concatenate([click, np.zeros(clen * 3)]))
            q0 = p0 + int(round(pos - i * period))
            q0 = min(max(0, q0), n)
            end = min(n, q0 + len(click))
            bz = buzz * g * (1.0 - 0.4 * inhale[min(p0, n - 1)])
            out[q0:end] += bz * click[: end - q0] * 3.5
        i += 1
    # Soft airflow noise under the pulses, more on the in-breath.
    air = smooth_noise(rng, n, rate, 900.0)
    out += 0.03 * loud * air * breath_env * (0.6 + 0.8 * inhale)
    b, a = signal.butter(2, 3200.0 / (rate / 2))
    out = signal.lfilter(b, a, out)
    return out * loud
