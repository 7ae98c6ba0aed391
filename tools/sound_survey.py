#!/usr/bin/python3
"""Renders presets through the instrument's offline render and shows what they sound like: a
table of level and pitch figures and spectrogram contact sheets.

    /usr/bin/python3 tools/sound_survey.py                      # the 78 factory presets
    /usr/bin/python3 tools/sound_survey.py --build build-x      # another build folder
    /usr/bin/python3 tools/sound_survey.py MyPresets/ a.mlark   # presets from files or folders

    /usr/bin/python3 tools/sound_survey.py --record            # also keep table and sheets in docs/

It builds the render tool (quibolt_render_presets) in the build folder (default build/), renders
at 48 kHz, note 60, full velocity and 120 BPM, exactly as the drag button does, and writes into
BUILD/sound-survey/: renders/<Edition>/<name>.wav, table.md and table.tsv (one row a preset) and
sheet-NN.png (12 spectrograms a sheet, log frequency, the tracked pitch drawn in white). With
--record the table and the sheets are also copied to docs/sound-survey/, the committed record.

Columns: peak, loudness (RMS over the loudest 400 ms), DC (the file's mean) and end (the peak of
the last 50 ms) in dBFS; end - peak; after (the peak of the 3 s after the file's end, the render
played on); the shares of the energy below 30 and below 150 Hz; the share of frames at the
limiter's ceiling (-2 dBFS or above); the pitch at the start and at the end of the drop in
semitones from middle C where it can be tracked (YIN on the loud frames of the drop). The render
tool measures all but the share below 150 Hz (soundcheck::measure, as the factory-sound test
does). The flags column names what breaks the factory rules:
  DC       DC at -40 dBFS or above;
  cut      an end at -60 dBFS or above, or a sound above -60 dBFS after the file's end;
  level    a loudness outside -18..-10 dBFS that is not a stated exception (make_factory_
           presets.py, LOUDNESS_EXCEPTIONS);
  ceiling  a peak at the limiter's ceiling on a preset that is not meant to hit hard (HITS_HARD);
  brick    more than 5 % of the frames at the limiter's ceiling, on any preset;
  rumble   more than 30 % of the energy below 30 Hz;
  pitch    a pitch that goes against the direction the design states (PITCH_DIRECTION), or
           cannot be tracked on a preset whose design states one.
Under the table: the loudest and quietest presets, how the hard hitters hit (their transient
over their body and the body's decay) and the nearest pairs of sounds.
"""

import argparse
import csv
import math
import os
import shutil
import subprocess
import sys

import numpy as np
from scipy import signal

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import make_factory_presets  # noqa: E402
from mediagen import pitch  # noqa: E402
from mediagen.wavio import read_wav  # noqa: E402

LOUDNESS_WINDOW = (-18.0, -10.0)
DC_LIMIT, END_LIMIT, CEILING = -40.0, -60.0, -1.5
CEILING_SHARE, LOW_SHARE, PITCH_MARGIN = 0.05, 0.30, 1.0
RECORD = os.path.join(ROOT, "docs", "sound-survey")
PER_SHEET = 12
MIDDLE_C = 261.6256
REFERENCES = [os.path.join(ROOT, "resources", "patches", "MewlarkInit.mlark")]
# Two presets at this distance or closer count as near copies: the distance between the old
# "Mewlark Preset" and the Mewlark default sound, which the first was a copy of.
NEAR_COPY = 3.2


def pitch_track(mono, rate):
    """(time s, semitones re middle C) of the loud voiced frames, on a 12 kHz copy."""
    factor = max(1, int(rate // 12000))
    x = signal.decimate(mono, factor, ftype="fir") if factor > 1 else mono
    r = rate / factor
    hop = int(0.02 * r)
    frames = pitch._frames(x, r, 512, hop, 40.0, 2500.0)
    if not frames:
        return []
    loudest = max(f[2] for f in frames)
    out = []
    for i, (f0, d, rms) in enumerate(frames):
        if rms >= loudest * 0.1 and d < 0.2:
            out.append((i * hop / r + 256 / r, 12 * math.log2(f0 / MIDDLE_C)))
    return out


def punch(x, rate):
    """A hit's transient over its body and the body's decay, in dB: the RMS of the loudest 10 ms
    in the first 50 ms against the RMS from 100 to 300 ms, and that against 300 to 500 ms."""
    def rms_db(a, b):
        seg = x[int(a * rate):int(b * rate)]
        return 10 * math.log10(float(np.mean(seg ** 2)) + 1e-20) if len(seg) else -200.0
    transient = max(rms_db(t, t + 0.01) for t in np.arange(0, 0.04 + 1e-9, 0.0025))
    body, late = rms_db(0.1, 0.3), rms_db(0.3, 0.5)
    return transient - body, body - late


def low_share(mono, rate):
    spectrum = np.abs(np.fft.rfft(mono)) ** 2
    freqs = np.fft.rfftfreq(len(mono), 1 / rate)
    total = spectrum[1:].sum()
    return float(spectrum[(freqs > 0) & (freqs < 150)].sum() / total) if total > 0 else 0.0


def build_and_render(build, out, presets):
    subprocess.run(["cmake", "--build", build, "--target", "quibolt_render_presets"], check=True)
    tool = os.path.join(build, "tools", "soundcheck", "quibolt_render_presets")
    subprocess.run([tool, "--out", os.path.join(out, "renders"), "--rate", "48000"] + presets, check=True)
    subprocess.run([tool, "--out", os.path.join(out, "references"), "--rate", "48000"] + REFERENCES, check=True)


def fingerprint(mono, rate):
    """Third-octave bands (40 Hz..16 kHz) in 50 ms frames over the first 3 s, in dB re the
    loudest cell, floored at -60: what two presets share when one is a copy of the other."""
    hop = int(0.05 * rate)
    x = np.zeros(60 * hop)
    x[: min(len(x), len(mono))] = mono[: len(x)]
    f, _, z = signal.stft(x, rate, nperseg=2 * hop, noverlap=hop, boundary=None)
    power = np.abs(z) ** 2
    edges = 40.0 * 2 ** (np.arange(0, 27) / 3.0)
    bands = np.array([power[(f >= lo) & (f < lo * 2 ** (1 / 3))].sum(axis=0) for lo in edges])
    db = 10 * np.log10(bands + 1e-20)
    return np.maximum(db - db.max(), -60.0)


def nearest_pairs(rows, references):
    """Every pair of presets (and each preset against the reference sounds) by fingerprint
    distance (RMS of the dB difference), nearest first."""
    prints = [(r["name"], fingerprint(r["mono"], r["rate"])) for r in rows]
    refs = [(r["name"] + " (default)", fingerprint(r["mono"], r["rate"])) for r in references]
    pairs = []
    for i, (a, fa) in enumerate(prints):
        for b, fb in prints[i + 1:] + refs:
            pairs.append((float(np.sqrt(np.mean((fa - fb) ** 2))), a, b))
    return sorted(pairs)


def number(text):
    return None if text in ("", "-") else float(text)


def survey(out, exceptions, folder="renders"):
    rows = []
    with open(os.path.join(out, folder, "levels.tsv")) as f:
        for r in csv.DictReader(f, delimiter="\t"):
            x, rate = read_wav(os.path.join(out, folder, r["file"]))
            mono = x.mean(axis=1) if x.ndim == 2 else x
            track = pitch_track(mono, rate)
            peak, loud, dc, tail, after, ceiling, below30 = (float(r[k]) for k in (
                "peak", "loudness", "dc", "end", "after", "ceiling", "below30"))
            start, end = number(r["start"]), number(r["finish"])
            flags = []
            if dc >= DC_LIMIT:
                flags.append("DC")
            if tail >= END_LIMIT or after > END_LIMIT:
                flags.append("cut")
            lo, hi = exceptions.get(r["name"], (LOUDNESS_WINDOW, ""))[0]
            if not lo <= loud <= hi:
                flags.append("level")
            if peak >= CEILING and r["name"] not in make_factory_presets.HITS_HARD:
                flags.append("ceiling")
            if ceiling > CEILING_SHARE:
                flags.append("brick")
            if below30 > LOW_SHARE:
                flags.append("rumble")
            direction = make_factory_presets.PITCH_DIRECTION.get(r["name"]) if folder == "renders" else None
            if direction is not None and (start is None or direction * (end - start) < PITCH_MARGIN):
                flags.append("pitch")
            rows.append(dict(edition=r["edition"], name=r["name"], seconds=float(r["seconds"]), peak=peak,
                             loudness=loud, dc=dc, end=tail, end_re_peak=tail - peak, after=after, below30=below30,
                             low=low_share(mono, rate), ceiling=ceiling, start=start, finish=end,
                             punch=punch(x, rate), flags=" ".join(flags), mono=mono, rate=rate, track=track))
    return rows


def fmt(v, spec):
    return "-" if v is None else format(v, spec)


def write_tables(out, rows, pairs):
    cols = ["edition", "name", "seconds", "peak", "loudness", "dc", "end", "end_re_peak", "after", "below30", "low",
            "ceiling", "start", "finish", "flags"]
    with open(os.path.join(out, "table.tsv"), "w") as f:
        f.write("\t".join(cols) + "\n")
        for r in rows:
            f.write("\t".join("-" if r[c] is None else "%.3f" % r[c] if isinstance(r[c], float) else str(r[c])
                              for c in cols) + "\n")
    louds = [r["loudness"] for r in rows]
    lines = ["# Factory sounds, measured", "",
             "48 kHz, note 60, full velocity, 120 BPM. Levels in dBFS; pitch (at the start and the end of the drop) "
             "in semitones from middle C; after: the peak of the 3 s after the file's end; at ceiling: the share of "
             "frames at -2 dBFS or above. Written by tools/sound_survey.py.", "",
             "| edition | preset | s | peak | loudness | DC | end | end-peak | after | <30 Hz | <150 Hz | at ceiling "
             "| start | end pitch | flags |",
             "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"]
    for r in rows:
        lines.append("| %s | %s | %.2f | %.1f | %.1f | %.0f | %.0f | %.0f | %.0f | %.0f %% | %.0f %% | %.1f %% | %s | %s | %s |" % (
            r["edition"], r["name"], r["seconds"], r["peak"], r["loudness"], max(r["dc"], -200),
            max(r["end"], -200), max(r["end_re_peak"], -200), max(r["after"], -200), 100 * r["below30"],
            100 * r["low"], 100 * r["ceiling"], fmt(r["start"], "+.1f"), fmt(r["finish"], "+.1f"), r["flags"]))
    loudest = max(rows, key=lambda r: r["loudness"])
    quietest = min(rows, key=lambda r: r["loudness"])
    lines += ["", "Loudest: %s (%.1f dBFS); quietest: %s (%.1f dBFS); median %.1f dBFS." % (
        loudest["name"], loudest["loudness"], quietest["name"], quietest["loudness"], float(np.median(louds)))]
    for r in rows:
        if r["name"] in make_factory_presets.HITS_HARD:
            lines += ["%s hits: its transient stands %.1f dB over its body (100-300 ms), which decays %.1f dB by "
                      "300-500 ms; %.1f %% of its frames at the ceiling." % (r["name"], r["punch"][0], r["punch"][1],
                                                                             100 * r["ceiling"])]
    flagged = [r for r in rows if r["flags"]]
    lines += ["Flagged: " + (", ".join("%s (%s)" % (r["name"], r["flags"]) for r in flagged) if flagged else "none")]
    lines += ["", "Nearest pairs (fingerprint distance; %.1f or less is a near copy):" % NEAR_COPY]
    lines += ["- %.1f  %s / %s%s" % (d, a, b, "  NEAR COPY" if d <= NEAR_COPY else "") for d, a, b in pairs[:8]]
    with open(os.path.join(out, "table.md"), "w") as f:
        f.write("\n".join(lines) + "\n")
    return lines


def write_sheets(out, rows):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    for old in os.listdir(out):
        if old.startswith("sheet-") and old.endswith(".png"):
            os.remove(os.path.join(out, old))
    for s in range(0, len(rows), PER_SHEET):
        group = rows[s:s + PER_SHEET]
        fig, axes = plt.subplots(4, 3, figsize=(15, 13), squeeze=False)
        for ax in axes.flat[len(group):]:
            ax.axis("off")
        for ax, r in zip(axes.flat, group):
            mono, rate = r["mono"], r["rate"]
            nper = 2048
            f, t, z = signal.stft(mono, rate, nperseg=nper, noverlap=nper - nper // 4)
            db = 20 * np.log10(np.abs(z) + 1e-9)
            db -= db.max()
            keep = f >= 20
            ax.pcolormesh(t, f[keep], db[keep], vmin=-80, vmax=0, cmap="magma", shading="auto")
            ax.set_yscale("log")
            ax.set_ylim(20, rate / 2)
            if r["track"]:
                tt = [p[0] for p in r["track"]]
                ff = [MIDDLE_C * 2 ** (p[1] / 12) for p in r["track"]]
                ax.plot(tt, ff, ".", color="white", markersize=2)
            ax.set_title("%s (%s)\n%.1f dBFS  %.1f s%s" % (r["name"], r["edition"], r["loudness"], r["seconds"],
                                                           "  [" + r["flags"] + "]" if r["flags"] else ""),
                         fontsize=10)
            ax.tick_params(labelsize=7)
            ax.set_yticks([50, 150, 500, 1000, 5000, 15000])
            ax.set_yticklabels(["50", "150", "500", "1k", "5k", "15k"])
        fig.tight_layout()
        fig.savefig(os.path.join(out, "sheet-%02d.png" % (s // PER_SHEET + 1)), dpi=70)
        plt.close(fig)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--no-render", action="store_true", help="measure the renders already there")
    ap.add_argument("--record", action="store_true", help="copy the table and the sheets to docs/sound-survey/")
    ap.add_argument("presets", nargs="*")
    a = ap.parse_args(argv)
    out = os.path.join(os.path.abspath(a.build), "sound-survey")
    if not a.no_render:
        build_and_render(a.build, out, [os.path.abspath(p) for p in a.presets])
    rows = survey(out, make_factory_presets.LOUDNESS_EXCEPTIONS)
    references = survey(out, {}, "references")
    lines = write_tables(out, rows, nearest_pairs(rows, references))
    write_sheets(out, rows)
    print("\n".join(lines[len(rows) + 6:]))
    print("table and sheets in", out)
    if a.record:
        if os.path.isdir(RECORD):
            shutil.rmtree(RECORD)
        os.makedirs(RECORD)
        for name in sorted(os.listdir(out)):
            if name.startswith("table.") or (name.startswith("sheet-") and name.endswith(".png")):
                shutil.copy(os.path.join(out, name), RECORD)
        print("recorded in", RECORD)


if __name__ == "__main__":
    main(sys.argv[1:])
