"""The one-shot clips: logo stings, the edition switch sweeps and the game's transitions."""

import numpy as np
from scipy import signal

from . import cats, synth


def _additive(rate, f, amp_fn, n_max=60):
    """Band-limited additive tone following the frequency array f; amp_fn(k, fk) -> gains."""
    phase = 2 * np.pi * np.cumsum(f) / rate
    out = np.zeros(len(f))
    for k in range(1, n_max + 1):
        fk = k * f
        if np.min(fk) > 0.45 * rate:
            break
        g = amp_fn(k, fk) * np.clip((0.45 * rate - fk) / (0.05 * rate), 0.0, 1.0)
        out += g * np.sin(k * phase)
    return out


def _fade(x, rate, fin=0.002, fout=0.02):
    n = len(x)
    a = int(fin * rate)
    b = int(fout * rate)
    env = np.ones(n)
    if a > 0:
        env[:a] = np.linspace(0, 1, a)
    if b > 0:
        env[-b:] *= np.linspace(1, 0, b) ** 2
    return x * (env if x.ndim == 1 else env[:, None])


def _norm(x, peak):
    return x * (peak / np.max(np.abs(x)))


def _stereo_room(x, rate, seed, wet=0.18, seconds=0.6):
    """Decorrelated stereo room around a mono source."""
    l = synth.room(x, rate, np.random.default_rng(seed), seconds, wet)
    r = synth.room(x, rate, np.random.default_rng(seed + 1), seconds, wet)
    return np.stack([l, r], axis=1)


def hobnix(rate=44100, frames=22226):
    """Base edition logo: a bright drop (1760 -> 440 Hz) answered by a little bell."""
    t = np.arange(frames) / rate
    f = 440.0 + (1760.0 - 440.0) * np.exp(-t / 0.045)
    drop = _additive(rate, f, lambda k, fk: (0.55 ** (k - 1)) * (1.0 if k < 5 else 0.0))
    drop *= np.exp(-t / 0.16) * (1 - np.exp(-t / 0.002))
    tb = np.clip(t - 0.075, 0, None)
    bell = np.sin(2 * np.pi * 1318.5 * tb + 1.4 * np.exp(-tb / 0.08) * np.sin(2 * np.pi * 1318.5 * 1.4 * tb))
    bell *= np.exp(-tb / 0.14) * (t > 0.075) * (1 - np.exp(-tb / 0.002))
    sub = np.sin(2 * np.pi * 110.0 * t) * np.exp(-t / 0.09) * (1 - np.exp(-t / 0.004))
    d = int(0.011 * rate)
    left = drop + 0.45 * bell + 0.5 * sub
    right = drop + 0.45 * np.concatenate([np.zeros(d), bell[:-d]]) + 0.5 * sub
    x = np.stack([left, right], axis=1)
    return _norm(_fade(x, rate, 0.001, 0.03), 0.9)


def mewlark_purr(rate=44100, frames=58323):
    """Mewlark logo: a short purr that ends in a rising 'mrrp' trill."""
    dur = frames / rate
    p = synth.purr(rate, dur, 25.0, 75.0, 811, [(0.02, 0.8, 1.0, False)], buzz=0.9, tone=0.9)
    trill = cats.render_calls([cats.call(0.72, 0.5, [(0, -300), (0.4, 60), (0.75, 120), (1, -80)],
                                         amp=[(0, 0), (0.15, 0.7), (0.5, 1.0), (0.8, 0.7), (1, 0)],
                                         formants=cats.HAPPY_F, tilt=0.75, size=1.1, growl=0.55,
                                         growl_rate=26.0, vibrato=(6.0, 0.0), breath=0.05)],
                              frames, 640.0, 812, 1.0)
    mono = _norm(p, 0.55) + _norm(trill, 0.5)
    x = _stereo_room(mono, rate, 813, wet=0.14, seconds=0.5)
    return _norm(_fade(x, rate, 0.002, 0.05), 0.7)


CHORD = (220.0, 277.18, 329.63, 440.0)
BELLS = (880.0, 1108.73, 1318.51, 1760.0, 2217.46)


def _pad(rate, n, semis, cutoff):
    """Pairs of detuned saws on CHORD, pitch offset semis(t), through a soft resonant low-pass."""
    def amp(k, fk):
        x = fk / cutoff
        return (1.0 / k) * (1.0 / np.sqrt(1 + x ** 4)) * (1 + 1.6 * np.exp(-((x - 1) ** 2) / 0.05))

    out = np.zeros(n)
    for base in CHORD:
        for det in (-7.0, 7.0):
            out += _additive(rate, base * 2 ** ((semis + det / 100.0) / 12.0), amp)
    return out / 8.0


def _bells(rate, n, times, notes):
    left = np.zeros(n)
    right = np.zeros(n)
    t = np.arange(n) / rate
    for j, (t0, f) in enumerate(zip(times, notes)):
        tb = t - t0
        on = tb >= 0
        tb = np.clip(tb, 0, None)
        b = np.sin(2 * np.pi * f * tb + 0.8 * np.exp(-tb / 0.2) * np.sin(2 * np.pi * 2 * f * tb))
        b = b * np.exp(-tb / 0.45) * (1 - np.exp(-tb / 0.003)) * on
        pan = 0.5 + 0.35 * (1 if j % 2 else -1)
        left += b * np.sqrt(1 - pan)
        right += b * np.sqrt(pan)
    return left, right


def mewlark_engaged(rate=44100, frames=90480):
    """Edition switched on: the chord rises an octave into place as its filter opens, then bells."""
    t = np.arange(frames) / rate
    semis = -12.0 * np.exp(-t / 0.22)
    cutoff = 250.0 + 5200.0 * (1 - np.exp(-t / 0.45))
    pad = _pad(rate, frames, semis, cutoff)
    env = (1 - np.exp(-t / 0.05)) * np.exp(-np.clip(t - 0.7, 0, None) / 0.5)
    pad *= env
    bl, br = _bells(rate, frames, [0.55, 0.66, 0.77, 0.88, 0.99], BELLS)
    x = np.stack([pad + 0.22 * bl, pad + 0.22 * br], axis=1)
    x = np.stack([synth.room(x[:, 0], rate, np.random.default_rng(903), 0.8, 0.25),
                  synth.room(x[:, 1], rate, np.random.default_rng(904), 0.8, 0.25)], axis=1)
    return _norm(_fade(x, rate, 0.003, 0.25), 0.5)


def mewlark_disengaged(rate=44100, frames=105456):
    """Edition switched off: bells fall, then the chord sinks an octave as its filter closes."""
    t = np.arange(frames) / rate
    semis = -12.0 * (1 - np.exp(-np.clip(t - 0.35, 0, None) / 0.5))
    cutoff = 5400.0 * np.exp(-np.clip(t - 0.25, 0, None) / 0.45) + 180.0
    pad = _pad(rate, frames, semis, cutoff)
    env = (1 - np.exp(-t / 0.02)) * np.exp(-np.clip(t - 0.6, 0, None) / 0.55)
    pad *= env
    bl, br = _bells(rate, frames, [0.0, 0.1, 0.2, 0.3, 0.4], BELLS[::-1])
    x = np.stack([pad + 0.22 * bl, pad + 0.22 * br], axis=1)
    x = np.stack([synth.room(x[:, 0], rate, np.random.default_rng(913), 0.8, 0.25),
                  synth.room(x[:, 1], rate, np.random.default_rng(914), 0.8, 0.25)], axis=1)
    return _norm(_fade(x, rate, 0.002, 0.3), 0.5)


def _square(rate, f, duty=0.5, bright=1.0):
    def amp(k, fk):
        return np.abs(np.sin(np.pi * k * duty)) / k * np.exp(-fk / (6000.0 * bright))
    return _additive(rate, f, amp)


def _note(rate, n, t0, dur, freq, duty=0.5, level=1.0, decay=0.12):
    out = np.zeros(n)
    s = int(t0 * rate)
    m = min(n - s, int(dur * rate))
    if m <= 0:
        return out
    tt = np.arange(m) / rate
    f = np.full(m, freq) * (1 + 0.004 * np.sin(2 * np.pi * 6 * tt))
    env = (1 - np.exp(-tt / 0.003)) * np.exp(-tt / decay)
    env[-int(0.004 * rate):] *= np.linspace(1, 0, int(0.004 * rate))
    out[s:s + m] = level * _square(rate, f, duty) * env
    return out


def _midi(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def torvex_entering(rate=22050, frames=100930):
    """Game mode entered: a rising arcade arpeggio over a sweep, landing on a bright chord."""
    n = frames
    t = np.arange(n) / rate
    x = np.zeros(n)
    step = 0.1
    seq = [60, 64, 67, 72, 64, 67, 72, 76, 67, 72, 76, 79, 72, 76, 79, 84,
           62, 65, 69, 74, 65, 69, 74, 77, 69, 74, 77, 81, 74, 77, 81, 86]
    for i, m in enumerate(seq):
        x += _note(rate, n, 0.05 + i * step, 0.16, _midi(m), duty=0.25 if i % 2 else 0.5, level=0.5)
        if i % 4 == 0:
            x += _note(rate, n, 0.05 + i * step, 0.35, _midi(m - 24), duty=0.5, level=0.45, decay=0.2)
    t_end = 0.05 + len(seq) * step
    for m, lvl in ((72, 0.45), (76, 0.4), (79, 0.4), (84, 0.35), (48, 0.5)):
        x += _note(rate, n, t_end, 4.577 - t_end, _midi(m), duty=0.5, level=lvl, decay=0.55)
    rng = np.random.default_rng(921)
    fr, tt, z = signal.stft(rng.standard_normal(n), rate, nperseg=512)
    fc = 300.0 * 2 ** (5.0 * np.clip(tt / t_end, 0, 1))
    band = np.exp(-(np.log2(np.maximum(fr[:, None], 1.0) / fc[None, :]) ** 2) / 0.3)
    _, sweep = signal.istft(z * band, rate, nperseg=512)
    sweep = np.pad(sweep, (0, max(0, n - len(sweep))))[:n]
    sweep /= np.std(sweep) + 1e-12
    sweep *= 0.08 * np.clip(t / t_end, 0, 1) * (t < t_end + 0.05)
    x += sweep
    x = synth.room(x, rate, np.random.default_rng(922), 0.5, 0.15)
    return _norm(_fade(x, rate, 0.002, 0.4), 0.8)


def torvex_exiting(rate=22050, frames=103949):
    """Game mode left: a falling arpeggio that slows down, then a power-down slide."""
    n = frames
    x = np.zeros(n)
    seq = [84, 79, 75, 72, 79, 75, 72, 67, 75, 72, 67, 63, 72, 67, 63, 60, 67, 63, 60, 55]
    t0 = 0.05
    step = 0.09
    for i, m in enumerate(seq):
        x += _note(rate, n, t0, 0.2, _midi(m), duty=0.25 if i % 2 else 0.5, level=0.5)
        if i % 4 == 0:
            x += _note(rate, n, t0, 0.4, _midi(m - 24), duty=0.5, level=0.4, decay=0.25)
        t0 += step
        step *= 1.045
    # Power-down: a chord sliding down like a stopping tape.
    s = int(t0 * rate)
    m = n - s
    tt = np.arange(m) / rate
    slide = np.exp(-tt / 0.55)
    chord = np.zeros(m)
    for note, lvl in ((48, 0.5), (55, 0.35), (60, 0.35), (63, 0.3)):
        chord += lvl * _square(rate, _midi(note) * (0.15 + 0.85 * slide), 0.5, 0.6)
    chord *= (1 - np.exp(-tt / 0.004)) * np.clip(1 - tt / (m / rate), 0, 1) ** 1.5
    x[s:] += chord
    x = synth.room(x, rate, np.random.default_rng(931), 0.5, 0.15)
    return _norm(_fade(x, rate, 0.002, 0.3), 0.8)
