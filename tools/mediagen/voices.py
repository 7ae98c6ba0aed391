"""The game's voice-overs: spoken by espeak-ng, shaped by sox, fitted to their clip lengths."""

import os
import subprocess
import tempfile

import numpy as np

from . import wavio

RATE = 22050
VOICE = "en-us+m3"
PITCH = "38"
# sox chain: warm announcer tone, a little compression and a short hall.
SOX_EFFECTS = ["gain", "-6", "highpass", "90", "bass", "+4", "160", "treble", "+3", "3500",
               "compand", "0.005,0.12", "6:-60,-40,-30,-16,-10,-6,0,-3", "-2", "-90", "0.02",
               "reverb", "30", "50", "70", "100", "10", "0", "gain", "-n", "-1"]


def _speak(text, speed, gap, path):
    subprocess.run(["espeak-ng", "-v", VOICE, "-p", PITCH, "-s", str(speed), "-g", str(gap),
                    "-w", path, text],
                   check=True, stdout=subprocess.DEVNULL)


def _trimmed_length(x, threshold=0.02):
    loud = np.nonzero(np.abs(x) > threshold * np.max(np.abs(x)))[0]
    return loud[0], loud[-1] + 1


def voice_over(text, frames, tmpdir=None):
    """Picks the espeak speed (and word gap) whose trimmed speech fills about 82 % of the clip, shapes it
    with sox and pads (never stretches) it to exactly frames samples."""
    own = tmpdir is None
    tmpdir = tmpdir or tempfile.mkdtemp(prefix="quibvoice")
    raw = os.path.join(tmpdir, "raw.wav")
    shaped = os.path.join(tmpdir, "shaped.wav")
    target = 0.82 * frames
    best = None
    # A brisk announcer: never slower than 140 words a minute; a long line gets wider gaps
    # between its words rather than slower words.
    for gap in (0, 4, 8, 12):
        for speed in range(140, 321, 5):
            _speak(text, speed, gap, raw)
            x, rate = wavio.read_wav(raw)
            s, e = _trimmed_length(x[:, 0])
            err = abs((e - s) * RATE / rate - target)
            if best is None or err < best[0]:
                best = (err, speed, gap)
    _speak(text, best[1], best[2], raw)
    subprocess.run(["sox", "-R", "-D", raw, "-r", str(RATE), "-b", "32", "-e", "floating-point",
                    shaped] + SOX_EFFECTS, check=True)
    y, _ = wavio.read_wav(shaped)
    y = y[:, 0]
    s, _ = _trimmed_length(y, 0.01)
    lead = int(0.012 * RATE)
    y = y[max(0, s - lead):]
    if len(y) < frames:
        y = np.pad(y, (0, frames - len(y)))
    y = y[:frames].copy()
    fade = int(0.06 * RATE)
    y[-fade:] *= np.linspace(1, 0, fade) ** 2
    y[:16] *= np.linspace(0, 1, 16)
    if own:
        for f in (raw, shaped):
            if os.path.exists(f):
                os.remove(f)
        os.rmdir(tmpdir)
    return y * (0.89 / np.max(np.abs(y))), best[1:]
