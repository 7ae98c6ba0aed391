#!/usr/bin/env python3
"""Writes the 78 factory presets under resources/presets/.

Usage:  tools/make_factory_presets.py            (from anywhere; rewrites every file)
        tools/make_factory_presets.py --check    (exit 1 when a file on disk differs)

Each preset below is a table of the values that differ from the parameter defaults. The
ranges and defaults are read from core/ParameterLayoutTable.h, so the files always follow the
layout; every value is snapped to its parameter's step and stored the way the instrument
stores a float parameter (single precision, at most six decimals).

The files use the older preset form that the loader accepts: LF line ends, a space before
"/>", only the version attributes, and a fixed set of parameters per edition (base presets
name the first 23 parameters in host order, Mewlark presets the first 132 or, for three of
them, the first 90, Torvex presets all 137). "Torvex Preset Clean" is the one exception: it is
the game mode's init patch with the spark damage at 0, written in the current form with CR LF
lines and the score and player tokens.

Every preset is designed by its render (tools/sound_survey.py draws and tables them all): its
loudness lies within -18..-10 dBFS unless LOUDNESS_EXCEPTIONS says why not, only HITS_HARD
presets reach the limiter's ceiling and none stays there for more than 5 % of its frames, the
render carries no DC (no pulse shapes without a filter that removes it, little drive on the
asymmetric purrs), at most 30 % of its energy lies below 30 Hz (purrs are not pitched down into
the infrasound), it ends in silence, and where a design note says where the pitch goes
(PITCH_DIRECTION) the render goes there. The Up curves travel from the end pitch to the start
pitch: a preset that rises on an Up curve starts higher than it ends.

Presets that play a cat recording give their start and end pitches relative to the recording's
own pitch (0 = the recording at its own speed from middle C; see RECORDING_PITCH); the files hold
the resulting absolute values.

Sound-design vocabulary (indexes of the choice lists):
  waveform     0 Sine 1 Tri 2 Saw 3 Square 4 Noise 5 Pulse25 6 Pulse12 7 Fold 8 H2 9 H3,
               10..29 cat recordings (13 loud purr, 14/16/17 purrs, 15 short cat, 18 short meow,
               19 happy, 22 angry, 23 annoyed, 24 "Spock", 25 kitty, the rest meows)
  dropShape    0 Exp Down 1 Lin Down 2 Exp Up 3 Lin Up 4 S-Curve 5 Reverse S-Curve
  filterType   0 LP12 1 BP12 2 HP12 3 LP24 4 BP24 5 HP24 6 Comb 7 Vowel
  reverbRoom   0 Small Room 1 Studio 2 Booth 3 Chamber 4 Plate 5 Large Room 6 Hall
               7 Cathedral 8 Warehouse 9 Cavern 10 Cosmic Chamber 11 Cavernous Nebulonic Void
  divisions    0 1/32 1 1/16T 2 1/16 3 1/8T 4 1/8 5 1/4T 6 1/4 7 1/2 8 1/1 9 2/1 10 4/1
  LFO waves    0 Sine 1 Triangle 2 Saw 3 Square 4 Sample & Hold 5 Smooth Random
  step pattern 0 Up 1 Down 2 Alternate 3 Pulse 4 Random 5 Stairs
  mod targets  0 Pitch 1 Filter 2 Drive 3 Drop Time 4 Delay Mix 5 Reverb Mix 7 Curve
               8 Grain Spacing 9 Wave Spacing 10 Delay Feedback 11 Reverb Size 14 Delay Time
               15 Delay Smoothing 16 Pitch Jitter 18 Spread 19 Density 22 Delay Warble
               23 Filter Resonance 24 Vowel Morph 25 Vowel Spread 26 Comb Feedback
"""

import math
import pathlib
import re
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "core" / "ParameterLayoutTable.h"
OUT = ROOT / "resources" / "presets"
INIT_PATCH = ROOT / "resources" / "patches" / "TorvexManualInit.torvx"

# --------------------------------------------------------------------------------------------
# Parameter layout, read from the C++ table.

def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def load_layout():
    pattern = re.compile(r"(floatParam|centredParam|choiceParam|boolParam)\s*\(ParamIDs::(\w+),\s*\"[^\"]*\",\s*(.*)\)\s*,?\s*$")
    number = lambda s: float(s.strip().rstrip("f"))
    rows = []
    for line in TABLE.read_text().splitlines():
        m = pattern.search(line)
        if not m:
            continue
        kind, pid, rest = m.groups()
        args = [a.strip() for a in rest.split(",")]
        if kind == "floatParam":
            lo, hi, step, default = map(number, args[:4])
            rows.append((pid, "float", lo, hi, step, default))
        elif kind == "centredParam":
            lo, hi, _centre, default = map(number, args[:4])
            rows.append((pid, "float", lo, hi, 0.0, default))
        elif kind == "choiceParam":
            count, default = int(args[1]), number(args[2])
            rows.append((pid, "choice", 0.0, float(count - 1), 1.0, default))
        else:
            rows.append((pid, "bool", 0.0, 1.0, 1.0, 1.0 if args[0] == "true" else 0.0))
    if len(rows) != 137:
        sys.exit(f"expected 137 parameters in {TABLE}, found {len(rows)}")
    return rows


LAYOUT = load_layout()
HOST_ORDER = [r[0] for r in LAYOUT]
BY_ID = {r[0]: r for r in LAYOUT}


def legal(pid, value):
    _, kind, lo, hi, step, _ = BY_ID[pid]
    v = float(value)
    if not (lo - 1e-9 <= v <= hi + 1e-9):
        sys.exit(f"{pid} = {value} lies outside {lo}..{hi}")
    if kind != "float":
        return float(round(v))
    if step > 0:
        v = lo + step * math.floor((v - lo) / step + 0.5)
    return f32(min(max(v, lo), hi))


def format_value(v):
    if not math.isfinite(v):
        return "0"
    text = "%.6f" % v
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


# --------------------------------------------------------------------------------------------
# Score token of the init patch (the same arithmetic as core/ScoreTokens.cpp).

CHECK_MULTIPLIER, CHECK_MASK, SCORE_MASK, SCORE_ROTATION = 0xB5A7, 0x5C3D, 0x7F4A7C15, 11


def score_token(score):
    s = min(max(score, 0), 99999999)
    check = ((s * CHECK_MULTIPLIER) ^ CHECK_MASK) & 0xFFFF
    x = (s ^ SCORE_MASK) & 0xFFFFFFFF
    scrambled = ((x << SCORE_ROTATION) | (x >> (32 - SCORE_ROTATION))) & 0xFFFFFFFF
    return "%08x%04x" % (scrambled, check)


# --------------------------------------------------------------------------------------------
# Building blocks for the tables. Each returns the parameters it sets, with the knob flags that
# make the alternate values act.

def reverb(room, mix, size=None, decay=None, bend=None, predelay=None, damp=None, width=None):
    p = {"reverbRoom": room, "reverbMix": mix}
    if size is not None: p["reverbSize"] = size
    if decay is not None: p["reverbDecay"] = decay
    if bend is not None: p.update(reverbSizeAlt=1, reverbBend=bend)
    if predelay is not None: p.update(reverbRoomAlt=1, reverbPredelay=predelay)
    if damp is not None: p.update(reverbDecayAlt=1, reverbDamp=damp)
    if width is not None: p.update(reverbMixAlt=1, reverbWidth=width)
    return p


def delay(mix, feedback, time=None, division=None, pingpong=False, dj=None, warble=None, smoothing=None):
    p = {"delayMix": mix, "delayFeedback": feedback}
    if time is not None: p["delayTime"] = time
    if division is not None: p.update(delaySync=1, delayDivision=division)
    if pingpong: p["delayPingPong"] = 1
    if dj is not None: p["delayDjFilter"] = dj
    if warble is not None: p.update(delayDjStereoAlt=1, delayWarbleL=warble)
    if smoothing is not None: p.update(delayFeedbackStereoAlt=1, delaySmoothingL=smoothing)
    return p


def stereo_delay(left, right, mix, feedback, pan=(-1, 1), warble=None):
    """Left/right layout with free times in seconds."""
    p = {"delayStereoMode": 1, "delayTimeL": left, "delayTimeR": right,
         "delayMixL": mix, "delayMixR": mix, "delayFeedbackL": feedback, "delayFeedbackR": feedback,
         "delayPanL": pan[0], "delayPanR": pan[1]}
    if warble is not None: p.update(delayDjStereoAlt=1, delayWarbleL=warble[0], delayWarbleR=warble[1])
    return p


def filt(kind, cutoff, mix, res=None, drive=None, context=None):
    p = {"filterType": kind, "filterCutoff": cutoff, "filterMix": mix}
    if res is not None: p["filterResonance"] = res
    if drive is not None: p["filterDrive"] = drive
    if context is not None: p.update(filterMixAlt=1, filterContext=context)
    return p


def automod(amount, rate, shape=0):
    """The filter's own cutoff modulation; a negative rate is a note division (-7 = 1/4)."""
    return {"filterCutoffAlt": 1, "filterAutoModAmount": amount, "filterResonanceAlt": 1,
            "filterAutoModRate": rate, "filterDriveAlt": 1, "filterAutoModShape": shape}


def grains(attack=None, hold=None, spacing=None, direction=None, jitter=None, spread=None, density=None):
    p = {}
    if attack is not None: p["grainAttack"] = attack
    if hold is not None: p["grainHold"] = hold
    if spacing is not None: p["grainSpacing"] = spacing
    if direction is not None: p["waveSpacing"] = direction
    if jitter is not None: p.update(grainAttackAlt=1, grainPitchJitter=jitter)
    if spread is not None: p.update(grainHoldAlt=1, grainSpread=spread)
    if density is not None: p.update(waveSpacingAlt=1, grainDensity=density)
    return p


def lfo(n, target, depth, rate=None, wave=None, division=None, phase=None, unipolar=False):
    k = f"lfo{n}"
    p = {f"{k}Target": target, f"{k}Depth": depth}
    if rate is not None: p[f"{k}Rate"] = rate
    if wave is not None: p[f"{k}Wave"] = wave
    if division is not None: p.update({f"{k}Sync": 1, f"{k}Division": division})
    if phase is not None: p[f"{k}Phase"] = phase
    if unipolar: p[f"{k}Polarity"] = 1
    return p


def env(target, amount, attack=None, release=None, mode=None):
    p = {"modEnvTarget": target, "modEnvAmount": amount}
    if attack is not None: p["modEnvAttack"] = attack
    if release is not None: p["modEnvRelease"] = release
    if mode is not None: p["modEnvMode"] = mode
    return p


def steps(target, depth, pattern, division=None, rate=None):
    p = {"stepTarget": target, "stepDepth": depth, "stepPattern": pattern}
    if division is not None: p["stepDivision"] = division
    if rate is not None: p.update(stepSync=0, stepRate=rate)
    return p


def sparks(speed=1, lifetime=1, damage=1, amount=1, duality=0):
    return {"torvexSparkSpeed": speed, "torvexSparkLifetime": lifetime, "torvexSparkDamage": damage,
            "torvexSparkAmount": amount, "torvexSparkDuality": duality}


def drop(start, end, time=None, curve=None, shape=None, octave=None, division=None,
         attack=None, attack_curve=None, release=None, release_curve=None):
    p = {"startPitch": start, "endPitch": end}
    if time is not None: p["dropTime"] = time
    if division is not None: p.update(dropSync=1, dropDivision=division)
    if curve is not None: p["curve"] = curve
    if shape is not None: p["dropShape"] = shape
    if octave is not None: p["octave"] = octave
    if attack is not None: p["attackTime"] = attack
    if attack_curve is not None: p["attackCurve"] = attack_curve
    if release is not None: p["releaseTime"] = release
    if release_curve is not None: p["releaseCurve"] = release_curve
    return p


def out(gain, limiter=None, mode=None):
    p = {"outputGain": gain}
    if limiter is not None: p["limiterAmount"] = limiter
    if mode is not None: p["limiterMode"] = mode
    return p


def sound(*parts, **extra):
    p = {}
    for part in parts:
        overlap = set(p) & set(part)
        if overlap:
            sys.exit(f"set twice: {sorted(overlap)}")
        p.update(part)
    p.update(extra)
    return p


SOFT_CLIP, PUNCH, TRANSPARENT = 2, 1, 0

# --------------------------------------------------------------------------------------------
# Base edition: oscillator drops, envelope and output only.

BASE = [
    ("Ailing Machine",      # a tired motor sagging and stalling: a hollow square, slow S-shaped sag
     sound(drop(0, -30, time=3.2, curve=0.5, shape=4, attack=0.02, release=0.8, release_curve=0.4),
           waveform=3, **out(-13, 0.6, PUNCH))),
    ("Game Over Dude",      # the arcade game-over: square wave sliding straight down two octaves
     sound(drop(12, -24, time=1.6, curve=0, shape=1, attack=0.003, release=0.25),
           waveform=3, **out(-13))),
    ("I'm Fungry",          # a growling, gulping belly: low folded sine that holds, then plunges
     sound(drop(-18, -36, time=0.9, curve=0.6, shape=0, attack=0.015, release=0.3, release_curve=-0.3),
           waveform=7, **out(-6, 0.8, SOFT_CLIP))),
    ("Kick - Hardstyle",    # distorted long kick: a clipped snap from three octaves up, standing above a driven sub body that decays under it
     sound(drop(36, -24, time=0.6, curve=-0.95, shape=0, attack=0.0, release=0.9, release_curve=0.1),
           waveform=8, **out(6, 1.0, SOFT_CLIP))),
    ("Kickstart My Arse",   # an engine kicked into life: a saw that revs up faster and faster
     sound(drop(-30, 0, time=1.1, curve=0.6, shape=0, attack=0.01, release=0.15),
           waveform=2, **out(-8, 0.7, PUNCH))),
    ("Power Up",            # the bright rising power-up of a platform game: the Up curve climbs from the end pitch to the start pitch
     sound(drop(24, -12, time=0.6, curve=0, shape=3, attack=0.005, release=0.08),
           waveform=2, **out(-8))),
    ("Son of Darksoy",      # a dark, brooding folded sine that swells in and sinks for seconds
     sound(drop(-5, -29, time=6.0, curve=-0.4, shape=0, attack=0.3, attack_curve=0.5,
                release=2.0, release_curve=0.3),
           waveform=7, **out(-6.5))),
    ("Spore Sonic State",   # a dreamy, spongy glide of the third harmonic along a bent S-curve
     sound(drop(5, -19, time=1.8, curve=1.0, shape=4, attack=0.12, release=0.6),
           waveform=9, **out(-7))),
    ("Wheel of Misfortune", # a spinning wheel whining down: slow at first, then plummeting
     sound(drop(12, -48, time=4.5, curve=0.55, shape=0, attack=0.01, release=1.2),
           waveform=2, **out(-8))),
    ("Zipper",              # a fast buzzy zip: a saw ripped straight down in a tenth of a second
     sound(drop(24, -36, time=0.12, curve=0, shape=1, attack=0.001, release=0.03),
           waveform=2, **out(-2.5))),
]

# --------------------------------------------------------------------------------------------
# Mewlark edition: cat recordings through grains, filter, delay, reverb and modulation.

MEWLARK = [
    ("Macrodose",
     sound(drop(0, -12, time=6.0, curve=0.2), grains(spacing=40, jitter=5, spread=0.5),
           reverb(10, 0.45, size=0.8, decay=8), delay(0.3, 0.5, division=5, pingpong=True),
           lfo(1, 0, 0.08, rate=0.8, wave=5), waveform=10, **out(-5.5))),
    ("Lodged Hairball",
     sound(drop(-5, -14, time=1.4, curve=0.3), filt(1, 900, 0.8, res=0.6, drive=0.7),
           steps(2, 0.6, 3, division=2), lfo(1, 0, 0.1, rate=12, wave=4),
           reverb(0, 0.12), waveform=23, **out(-0.5, 0.7, PUNCH))),
    ("Catnip Overdose",
     sound(drop(5, 10, time=2.5, curve=-0.3), grains(jitter=9, spacing=60),
           lfo(1, 0, 0.12, rate=6.5, wave=0), delay(0.35, 0.6, division=4, pingpong=True),
           reverb(6, 0.3), waveform=19, **out(2))),
    ("Clowns Applauding",
     sound(drop(2, -2, time=2.2, curve=0), grains(attack=0.002, hold=0.006, spacing=180, jitter=12,
                                                   spread=1.0, density=300),
           steps(0, 0.3, 4, division=2), filt(7, 900, 0.5, res=0.35),
           reverb(5, 0.25), waveform=15, **out(5))),
    ("They're Coming to Take me Away",
     sound(drop(5, 12, time=5.0, curve=0.4, shape=4), lfo(1, 0, 0.25, rate=0.7, wave=1),
           lfo(2, 12, 0.5, rate=0.1, wave=0), delay(0.25, 0.45, division=6),
           reverb(8, 0.3), waveform=24, **out(-1.5))),
    ("Bathtime",            # a kitten in the bath: bubbles from a stepping low-pass, a tiled room
     sound(drop(3, -4, time=2.0, curve=-0.2), filt(0, 1600, 0.8, res=0.2), automod(0.35, 7, shape=4),
           reverb(0, 0.3, size=0.5, decay=1.0), waveform=25, **out(-5.5))),
    ("Flciked With Dishwater",
     sound(drop(0, 7, time=0.7, curve=-0.8, attack=0.0, release=0.2), filt(2, 600, 0.7),
           delay(0.2, 0.15, time=0.09, warble=0.8), reverb(0, 0.2), waveform=23, **out(3.5))),
    ("Touch the Foots",
     sound(drop(3, 9, time=0.9, curve=-0.5), lfo(1, 0, 0.05, rate=8, wave=3),
           filt(4, 2500, 0.5, res=0.3), delay(0.2, 0.3, division=2), waveform=18, **out(6))),
    ("Dingus",
     sound(drop(-12, -19, time=2.2, curve=0.2, shape=4), filt(7, 400, 0.7, res=0.3),
           lfo(1, 24, 0.4, rate=1.2, wave=1), reverb(1, 0.12), waveform=20, **out(4.5))),
    ("Get to the Floppa",   # older 90-parameter file: LFO 1 only
     sound(drop(-3, -10, time=1.5, curve=-0.4), filt(0, 3000, 0.6, drive=0.5),
           delay(0.3, 0.4, division=4, pingpong=True), reverb(1, 0.2),
           lfo(1, 0, 0.04, rate=6, wave=3), waveform=22, **out(0, 0.6, PUNCH))),
    ("Billowing in the Breeze",   # older 90-parameter file; a purr raised five semitones, so its breath stays above 30 Hz
     sound(drop(5, 0, time=8.0, curve=0.1, attack=0.6, release=2.5), grains(spacing=35, spread=0.8),
           filt(1, 1800, 0.4, res=0.2), automod(0.6, 0.15, shape=0),
           reverb(7, 0.5, size=0.9, decay=7), delay(0.25, 0.55, time=0.6),
           lfo(1, 0, 0.03, rate=0.3, wave=5), waveform=17, **out(4.5))),
    ("Squobbling",          # older 90-parameter file
     sound(drop(2, -6, time=1.8, curve=-0.2), lfo(1, 0, 0.15, rate=14, wave=4),
           filt(7, 700, 0.6, res=0.4), automod(0.5, 7, shape=4),
           delay(0.2, 0.3, division=2, pingpong=True), waveform=23, **out(6))),
    ("Fancy Feist",
     sound(drop(0, 4, time=2.4, curve=0.2, attack=0.03), lfo(1, 0, 0.02, rate=5, wave=0),
           stereo_delay(0.021, 0.027, 0.35, 0.2, warble=(0.6, 0.5)),
           reverb(4, 0.3, decay=2.6), waveform=25, **out(1.5))),
    ("Silvervine Stick Shaman",
     sound(drop(5, 3, time=10.0, curve=0, attack=0.8, release=3.0), filt(6, 110, 0.6, res=0.7),
           lfo(1, 1, 0.25, rate=0.2, wave=0), steps(26, 0.4, 5, division=6),
           delay(0.25, 0.6, division=5), reverb(9, 0.45, decay=9), waveform=13, **out(1.5))),
    ("Space Cats",
     sound(drop(0, -24, time=4.0, curve=-0.3), grains(spread=0.4),
           reverb(10, 0.55, size=0.85, decay=10, bend=7), delay(0.35, 0.7, division=6, pingpong=True),
           lfo(1, 0, 0.06, rate=0.4, wave=0), waveform=27, **out(-7))),
    ("Standard Operating Malfunction",
     sound(drop(0, -7, time=2.0, curve=0), steps(0, 0.5, 4, division=2),
           grains(attack=0.002, hold=0.01, spacing=60), filt(4, 1500, 0.7, res=0.6),
           delay(0.3, 0.5, division=0, smoothing=1), lfo(1, 14, 0.05, rate=11, wave=3),
           waveform=12, **out(6))),
    ("Garden Intriuder Detected",
     sound(drop(3, 1, time=3.0, curve=0), lfo(1, 0, 0.2, rate=3, wave=3), filt(2, 400, 0.5),
           delay(0.25, 0.35, division=4), reverb(5, 0.15), waveform=22, **out(2.5, 0.6, PUNCH))),
    ("Infinite Weirdness",
     sound(drop(0, -5, time=20.0, curve=0, attack=1.0, release=4.0), grains(direction=-100, spread=0.6),
           lfo(1, 0, 0.2, rate=0.3, wave=5), lfo(2, 24, 0.5, rate=0.9, wave=4),
           filt(7, 600, 0.6, res=0.4), env(26, 0.5, attack=2, release=3, mode=2),
           reverb(11, 0.5, decay=15), delay(0.35, 0.8, division=5, pingpong=True),
           waveform=16, **out(6))),
    ("Catnip Breakthrough",
     sound(drop(-12, 10, time=4.0, curve=0.5), filt(3, 700, 1.0, res=0.2),
           env(1, 0.6, attack=3.0, release=1.0, mode=0), reverb(6, 0.35),
           delay(0.3, 0.45, division=4, pingpong=True), waveform=19, **out(-17))),
    ("Squeaky Toy Down",
     sound(drop(12, -12, time=1.2, curve=0.3), filt(4, 3000, 0.5, res=0.5, drive=0.3),
           lfo(1, 0, 0.03, rate=18, wave=2), env(1, -0.4, attack=0.01, release=1.0),
           waveform=18, **out(4))),
    ("Trampled Tail",
     sound(drop(12, 5, time=1.1, curve=-0.6, attack=0.0), filt(0, 5000, 0.7, drive=0.8),
           lfo(1, 0, 0.03, rate=20, wave=4), reverb(0, 0.15), waveform=22,
           **out(-5, 0.8, SOFT_CLIP))),
    ("Necrosquid Nightmares",
     sound(drop(-1, -13, time=7.0, curve=0.2, attack=0.4, release=2.0), filt(7, 300, 0.4, res=0.5),
           lfo(1, 24, 0.5, rate=0.3, wave=0), reverb(9, 0.5, decay=8, bend=-5),
           delay(0.3, 0.65, time=0.45, warble=0.7), waveform=13, **out(6))),
    ("A Cat's Best Friend",
     sound(drop(0, -2, time=3.0, curve=0, attack=0.1, release=0.8), filt(0, 1800, 0.6),
           lfo(1, 0, 0.01, rate=4, wave=0), reverb(3, 0.2), delay(0.12, 0.2, time=0.18),
           waveform=17, **out(6))),
    ("Tactical Cat",
     sound(drop(0, -3, time=0.8, curve=-0.5, release=0.1), filt(4, 1800, 0.9, res=0.3, drive=0.5),
           delay(0.35, 0.45, division=3), waveform=11, **out(6))),
    ("Catastrophic Purrito",   # a purr wound up two octaves, then collapsing through the drive
     sound(drop(36, 12, time=2.5, curve=-0.6), filt(3, 2500, 0.8, drive=0.2),
           delay(0.3, 0.5, time=0.3, dj=-0.4), env(10, 0.2, attack=1.5, release=1.0, mode=0),
           reverb(8, 0.3), waveform=14, **out(-0.5, 0.8, SOFT_CLIP))),
    ("Forbidden Toe Beans",
     sound(drop(6, 0, time=1.6, curve=-0.2), filt(7, 800, 0.5, res=0.3),
           env(24, 0.5, attack=0.3, release=1.0), delay(0.25, 0.35, division=5), reverb(4, 0.25),
           lfo(1, 0, 0.03, rate=5, wave=1), waveform=25, **out(5))),
    ("Litter Tray Hadron Collider",
     sound(drop(-30, 15, time=3.0, curve=0.7), filt(6, 300, 0.6, res=0.8),
           env(1, 0.8, attack=3.0, release=0.5, mode=0), lfo(1, 0, 0.05, rate=8, wave=2),
           lfo(2, 12, 0.6, rate=0.33, wave=2, unipolar=True), reverb(10, 0.35),
           delay(0.3, 0.4, division=2, pingpong=True), waveform=26, **out(4.5))),
    ("Meowtallica Soundcheck",
     sound(drop(-5, -7, time=1.8, curve=0), filt(3, 4000, 1.0, drive=1.0),
           delay(0.25, 0.2, time=0.12), reverb(6, 0.2), waveform=22, **out(-7, 1.0, SOFT_CLIP))),
    ("Nine Lives No Refunds",   # one meow and its nine echoes, each a life fainter than the last
     sound(drop(0, -5, time=0.6, curve=-0.5, release=0.15), delay(0.45, 0.55, division=4, pingpong=True, dj=-0.3),
           reverb(0, 0.1), waveform=20, **out(6))),
    ("Purrassic Park After Dark",
     sound(drop(-17, -24, time=3.0, curve=0.2), filt(3, 1200, 0.8, drive=0.7),
           lfo(1, 0, 0.02, rate=25, wave=4), reverb(6, 0.4, decay=5), waveform=22,
           **out(-8.5, 0.7, SOFT_CLIP))),
    ("Midnight Laser Pointer",
     sound(drop(24, -12, time=0.25, curve=-0.7, attack=0.001, release=0.05),
           delay(0.4, 0.55, division=2, pingpong=True), lfo(1, 14, 0.1, wave=4, division=2),
           filt(0, 4000, 0.6), reverb(10, 0.25), waveform=3, **out(-6.5))),
    ("Zoomies at 3AM",
     sound(drop(0, 7, time=2.0, curve=-0.2), steps(0, 0.25, 4, division=2), grains(spacing=140, jitter=4),
           delay(0.3, 0.4, division=2, pingpong=True), lfo(1, 14, 0.04, rate=3, wave=5),
           reverb(0, 0.2), waveform=15, **out(5.5))),
    ("Cat Vs Squid",
     sound(drop(4, -8, time=2.4, curve=0), filt(7, 600, 0.45, res=0.5, drive=0.3), steps(24, 0.7, 2, division=4),
           lfo(1, 0, 0.05, rate=7, wave=4), delay(0.25, 0.4, division=4, pingpong=True),
           reverb(3, 0.25), waveform=29, **out(6))),
    ("Forgotten Dinnertime",
     sound(drop(2, -7, time=4.5, curve=0.4, release=1.5), reverb(6, 0.45, decay=4.5),
           filt(0, 2500, 0.5), delay(0.2, 0.35, time=0.5), lfo(1, 0, 0.02, rate=4.5, wave=0),
           waveform=23, **out(-3))),
]

NINETY = {"Get to the Floppa", "Billowing in the Breeze", "Squobbling"}

# --------------------------------------------------------------------------------------------
# Torvex game mode: every parameter, sparks included.

TORVEX_MANUAL_INIT = {
    "startPitch": -3, "waveform": 24, "endPitch": -1, "octave": 1, "dropTime": 1.875665, "dropSync": 1,
    "dropDivision": 8, "curve": -0.128, "attackTime": 0.005736, "releaseTime": 0.034974,
    "grainAttack": 0.007874, "grainSpacing": 73, "delayPingPong": 1, "delayTimeR": 0.25,
    "delayPanL": -0.657, "delayPanR": -0.812, "delaySmoothingR": 1, "delayWarbleR": 0.07, "lfo1Sync": 1,
    "lfo2Sync": 1, "stepDivision": 8, "stepTarget": 14, "delayDivisionL": 10, "torvexSparkAmount": 2,
}

TORVEX = [
    ("A Prankster's Paradise",
     sound(drop(-3, 2, time=1.6, curve=-0.3), steps(0, 0.25, 2, division=4),
           delay(0.3, 0.4, division=3, pingpong=True), reverb(4, 0.25), waveform=21,
           **out(2.5), **sparks(speed=1.3, amount=1.4, duality=1))),
    ("Batshit Crazy Eyes",
     sound(drop(7, -5, time=2.0, curve=0), lfo(1, 0, 0.3, rate=13, wave=4),
           lfo(2, 1, 0.4, rate=9, wave=4), filt(4, 1800, 0.5, res=0.5, drive=0.3),
           delay(0.3, 0.5, time=0.15, smoothing=1), steps(15, 0.8, 4, division=2),
           waveform=19, **out(6), **sparks(speed=2, lifetime=0.6, damage=1.5, amount=2))),
    ("Bejesus",
     sound(drop(12, 19, time=0.9, curve=-0.8, attack=0.0, release=0.3), filt(2, 900, 0.6, drive=0.6),
           reverb(7, 0.35, decay=5), waveform=22, **out(-5, 0.8, SOFT_CLIP), **sparks(speed=1.6, damage=1.6))),
    ("Big Thunda Rollin",   # a low saw rumble sinking an octave under a closed low-pass, rolling in bursts through a cavern
     sound(drop(-22, -34, time=5.0, curve=0.2, attack=0.01, release=2.5), filt(3, 150, 1.0),
           lfo(1, 6, 0.45, rate=2.5, wave=5), lfo(2, 0, 0.04, rate=9, wave=4), reverb(9, 0.45, decay=6),
           waveform=2, **out(-17.5), **sparks(speed=0.7, lifetime=2.5, amount=1.2))),
    ("BooHiss",
     sound(drop(0, -5, time=1.3, curve=0, attack=0.05, release=0.4), filt(5, 2500, 0.85, res=0.2),
           env(1, -0.5, attack=0.05, release=1.2), reverb(1, 0.15), waveform=4,
           **out(-13), **sparks(amount=0.8))),
    ("Cat Golem",           # a tomcat's call sunk an octave into a ringing stone body
     sound(drop(-12, -19, time=3.0, curve=0.2, attack=0.05, release=1.0),
           filt(6, 110, 0.55, res=0.55, drive=0.6), reverb(9, 0.35), waveform=26,
           **out(-6, 0.7, PUNCH), **sparks(speed=0.6, damage=2, amount=0.7))),
    ("Cats Scrap",
     sound(drop(5, -3, time=1.5, curve=-0.3), lfo(1, 0, 0.2, rate=9, wave=4), steps(2, 0.5, 4, division=2),
           filt(0, 6000, 0.5, drive=0.6), delay(0.25, 0.3, division=2, pingpong=True),
           reverb(0, 0.15), waveform=22, **out(-1, 0.7, PUNCH),
           **sparks(speed=1.6, amount=1.8, duality=1))),
    ("Cattle Call",
     sound(drop(-12, -17, time=2.5, curve=0.3, attack=0.08, release=0.8), filt(7, 300, 0.8, res=0.3),
           reverb(8, 0.35), delay(0.2, 0.3, time=0.45), waveform=28,
           **out(6), **sparks(speed=0.8, lifetime=2))),
    ("Dart Frog Daydream",
     sound(drop(5, 0, time=2.8, curve=-0.4), env(24, 0.6, attack=0.01, release=0.25),
           filt(7, 700, 0.5, res=0.4), reverb(10, 0.5, bend=5),
           delay(0.3, 0.6, division=5, pingpong=True, warble=0.5), lfo(1, 0, 0.04, rate=0.5, wave=5),
           waveform=25, **out(-2), **sparks(speed=0.8, lifetime=2.2, amount=1.2))),
    ("Decoding Cat",
     sound(drop(2, 2, time=2.0, curve=0), steps(0, 0.6, 4, division=0),
           grains(hold=0.004, attack=0.002, spacing=120), filt(4, 2000, 0.7, res=0.5),
           delay(0.2, 0.3, division=2), waveform=12, **out(6), **sparks(speed=1.5, duality=1))),
    ("Delay TIme Blaster",
     sound(drop(0, -7, time=0.5, curve=-0.5, release=0.1), delay(0.5, 0.75, time=0.3),
           lfo(1, 14, 0.4, rate=0.5, wave=2), reverb(5, 0.15), waveform=20,
           **out(5.5), **sparks(speed=1.8, amount=1.5))),
    ("Don't Squabble at me Like That",
     sound(drop(4, -3, time=1.4, curve=-0.2), filt(7, 650, 0.5, res=0.4, drive=0.2), lfo(1, 24, 0.5, rate=10, wave=4),
           delay(0.15, 0.25, division=2), waveform=23, **out(6), **sparks(damage=1.2))),
    ("Factory Derp Out",
     sound(drop(0, -12, time=2.5, curve=0), filt(6, 150, 0.7, res=0.7), steps(0, 0.3, 5, division=2),
           delay(0.25, 0.4, division=2, smoothing=1), lfo(1, 15, 0.8, rate=2, wave=3),
           reverb(8, 0.3), waveform=26, **out(-0.5), **sparks(amount=1.6))),
    ("Fed To The Lions",
     sound(drop(-10, -15, time=2.2, curve=0.2), filt(3, 2500, 0.8, drive=0.8),
           lfo(1, 0, 0.02, rate=28, wave=4), reverb(6, 0.4, decay=4), waveform=22,
           **out(-9, 0.8, SOFT_CLIP), **sparks(speed=1.2, damage=1.8))),
    ("Formula 1 Cats",
     sound(drop(12, -12, time=1.5, curve=0.4, shape=4), lfo(1, 0, 0.03, rate=45, wave=2),
           filt(3, 6000, 0.6), env(1, -0.5, attack=0.7, release=0.8),
           delay(0.2, 0.2, division=2, pingpong=True), waveform=24,
           **out(3.5), **sparks(speed=2, lifetime=0.5))),
    ("Game Overr Dude",
     sound(drop(12, -12, time=2.0, curve=0, shape=1, attack=0.003, release=0.3),
           steps(0, 0.25, 1, division=4), delay(0.2, 0.3, division=4), reverb(0, 0.15), waveform=3,
           **out(-10.5), **sparks(lifetime=3, amount=0.5))),
    ("Grass Stuck in the Throat",
     sound(drop(-2, -9, time=1.4, curve=0.2), filt(1, 1200, 0.9, res=0.6, drive=0.6),
           steps(2, 0.6, 3, division=1), waveform=23, **out(1, 0.6, PUNCH), **sparks(amount=0.9))),
    ("If I Could Eh",
     sound(drop(-3, 5, time=1.3, curve=0.5), filt(7, 500, 0.45), delay(0.15, 0.25, time=0.25),
           reverb(1, 0.2), waveform=10, **out(6), **sparks(speed=0.9))),
    ("Is This The Default",  # deliberately close to the plain defaults, a bare sine sweeping down in a small room, but ending at 46 Hz, where speakers still play it, not under 20 Hz
     sound(drop(-12, -30, time=2.0, curve=-0.6), reverb(0, 0.1), waveform=0, **out(-11))),
    ("It Just Keeps Going and Going",   # a purr that never stops sinking, echoing on and on
     sound(drop(19, 5, time=20.0, curve=0, attack=0.5, release=4.0), delay(0.4, 0.7, division=6),
           reverb(11, 0.45, decay=12), lfo(1, 0, 0.05, rate=0.1, wave=0), waveform=16,
           **out(-1.5), **sparks(speed=0.6, lifetime=3))),
    ("Laughing Buddha Cat",
     sound(drop(0, -2, time=2.6, curve=0), filt(7, 350, 0.6, res=0.3, context=0.3),
           steps(25, 0.5, 3, division=3), lfo(1, 0, 0.03, rate=5.5, wave=0),
           reverb(7, 0.45, decay=6), waveform=19, **out(2), **sparks(speed=0.9, lifetime=1.8))),
    ("Mau",
     sound(drop(0, -4, time=1.0, curve=-0.3), reverb(3, 0.15), waveform=10, **out(2.5))),
    ("Maybe Duplicate",
     sound(drop(5, 0, time=1.4, curve=-0.3), stereo_delay(0.03, 0.045, 0.5, 0.1), waveform=27,
           **out(3), **sparks(duality=1))),
    ("Mewlark Preset",      # the Mewlark cat's own meow, sung through a vowel and a ping-pong plate
     sound(drop(5, -3, time=1.6, curve=-0.4), filt(7, 900, 0.6, res=0.35),
           delay(0.3, 0.35, division=4, pingpong=True), reverb(4, 0.25, decay=2.5),
           lfo(1, 0, 0.03, rate=5.5), waveform=10, **out(6))),
    ("Purrvana",            # a blissful purr pad, raised five semitones so its pulses stay above the infrasound
     sound(drop(5, 3, time=6.0, curve=0, attack=0.8, release=2.0), filt(0, 2200, 0.6), automod(0.4, 0.2),
           stereo_delay(0.025, 0.031, 0.3, 0.2, warble=(0.7, 0.6)), reverb(10, 0.5, decay=7),
           waveform=17, **out(0.5), **sparks(speed=0.7, lifetime=2.5, amount=1.3))),
    ("Sandbox Supremacy II",
     sound(drop(3, -2, time=2.5, curve=0), grains(attack=0.002, hold=0.008, spacing=200, spread=1.0,
                                                   jitter=9, density=300),
           filt(2, 1200, 0.5), steps(8, 0.5, 4, division=2), delay(0.3, 0.45, division=2, pingpong=True),
           reverb(8, 0.25), waveform=15, **out(4), **sparks(speed=1.4, amount=2))),
    ("Sandbox Supremacy",
     sound(drop(0, -3, time=2.5, curve=0), grains(attack=0.002, hold=0.01, spacing=200, spread=1.0, jitter=7),
           filt(2, 1200, 0.5), steps(8, 0.4, 4, division=2), waveform=15, **out(2.5), **sparks(amount=1.4))),
    ("Sharticles",          # small, low and rude: a saw blurting downwards through a dark low-pass
     sound(drop(-24, -31, time=0.8, curve=0.3, attack=0.005, release=0.15), lfo(1, 0, 0.04, rate=30, wave=4),
           filt(3, 700, 0.8, res=0.25), waveform=2, **out(-14.5), **sparks(lifetime=0.4, amount=2))),
    ("Shuffle in the Gloom", # a dark purr shuffling under a closed low-pass, a few semitones under its own pitch and no lower, so that its energy stays above 30 Hz
     sound(drop(-2, -6, time=4.0, curve=0), filt(3, 900, 0.9), steps(1, 0.5, 5, division=3),
           reverb(9, 0.35), waveform=14, **out(-4.5), **sparks(speed=0.6))),
    ("Torvx Out Space Cat",
     sound(drop(0, -36, time=6.0, curve=0.2), reverb(10, 0.5, decay=12, bend=-12),
           delay(0.4, 0.8, division=5, pingpong=True), lfo(1, 14, 0.1, rate=0.2, wave=5),
           waveform=29, **out(-3), **sparks(speed=0.7, lifetime=3))),
    ("Torvexs Ahoy",        # a rising "a-hoy!" called across the water, the far shore answering
     sound(drop(-4, 8, time=1.4, curve=0, shape=4, attack=0.02, release=0.5), filt(7, 700, 0.5, res=0.3, drive=0.9),
           env(24, 0.6, attack=0.6, release=0.6), reverb(6, 0.35, predelay=0.12), delay(0.3, 0.35, time=0.45),
           waveform=29, **out(6), **sparks(speed=0.8))),
    ("Wookie Sports Match",
     sound(drop(-8, -12, time=2.0, curve=0.1), filt(7, 500, 0.6, res=0.3, drive=0.7), lfo(1, 0, 0.03, rate=24, wave=4),
           reverb(6, 0.4), delay(0.2, 0.3, time=0.35), waveform=22,
           **out(6, 0.7, PUNCH), **sparks(speed=1.5, amount=1.8, duality=1))),
    ("Zucchini Freakout",   # a kitten leaping at a cucumber: a wild rise with jumping pitch
     sound(drop(-8, 6, time=1.2, curve=-0.5, attack=0.0), lfo(1, 0, 0.2, rate=11, wave=4),
           delay(0.3, 0.4, division=2, pingpong=True), filt(4, 1500, 0.6, res=0.4), waveform=28,
           **out(6), **sparks(speed=2, amount=2, damage=1.4))),
]

CLEAN = "Torvex Preset Clean"

# --------------------------------------------------------------------------------------------
# Loudness (RMS over the loudest 400 ms of the render) lies within -18..-10 dBFS for every
# factory preset but these, whose names ask for an extreme: name -> ((lowest, highest) dBFS, why).
# tests/FactorySoundDesign.h is written from this table.

LOUDNESS_EXCEPTIONS = {
    "Kick - Hardstyle": ((-18.0, -3.0), "a hardstyle kick is a clipped, distorted hit: it is driven into the limiter by design"),
    "Torvex Preset Clean": ((-22.0, -18.0), "the game's init patch as it is embedded (only the spark damage differs): "
                                            "it must sound as a new game starts, so its level is that patch's"),
}

# Presets meant to hit hard: the only ones whose peaks may sit at the limiter's ceiling. Even
# they stay there for at most 5 % of their samples: a hit, not a brick.
HITS_HARD = {"Kick - Hardstyle"}

# Where the pitch goes over the drop, as the design notes above say (+1 rises, -1 falls): the
# survey flags a render whose tracked pitch goes the other way, and the factory-sound test holds
# it. Only presets whose pitch the survey's tracker follows over the drop are listed: "Zipper"
# is too short, "I'm Fungry" plunges below the tracker's 40 Hz, and the tracker cannot follow
# the purrs of "Catastrophic Purrito" and "It Just Keeps Going and Going".
PITCH_DIRECTION = {
    "Ailing Machine": -1, "Game Over Dude": -1, "Kick - Hardstyle": -1, "Kickstart My Arse": +1,
    "Power Up": +1, "Son of Darksoy": -1, "Wheel of Misfortune": -1,
    "Big Thunda Rollin": -1, "Sharticles": -1, "Torvexs Ahoy": +1, "Zucchini Freakout": +1,
}


def write_design_header():
    """The test's copy of the loudness exceptions and the stated pitch directions, so that the
    tables above are the only lists."""
    lines = ["#pragma once",
             "// Written by tools/make_factory_presets.py from its LOUDNESS_EXCEPTIONS and PITCH_DIRECTION",
             "// tables; do not edit.",
             "",
             "// Factory presets whose loudness may lie outside -18..-10 dBFS, with the window each keeps.",
             "struct FactorySoundException",
             "{",
             "    const char* name;",
             "    double lowestDb, highestDb;",
             "};",
             "",
             "inline constexpr FactorySoundException factorySoundExceptions[] = {"]
    for name, ((lo, hi), why) in sorted(LOUDNESS_EXCEPTIONS.items()):
        lines.append('    { "%s", %.1f, %.1f },   // %s' % (name, lo, hi, why))
    lines += ["};",
              "",
              "// Factory presets whose design states where the pitch goes over the drop: +1 rises, -1 falls.",
              "struct FactorySoundDirection",
              "{",
              "    const char* name;",
              "    int direction;",
              "};",
              "",
              "inline constexpr FactorySoundDirection factorySoundDirections[] = {"]
    for name, direction in sorted(PITCH_DIRECTION.items()):
        lines.append('    { "%s", %+d },' % (name, direction))
    lines += ["};", ""]
    return "\n".join(lines)


# --------------------------------------------------------------------------------------------
# Writers.

def param_lines(values, named, space_before_close, newline):
    ids = sorted(named)
    lines = []
    for pid in ids:
        v = values.get(pid, BY_ID[pid][5])
        close = " />" if space_before_close else "/>"
        lines.append(f'  <PARAM id="{pid}" value="{format_value(legal(pid, v))}"{close}')
    return newline.join(lines)


def older_file(root_attributes, values, named):
    unknown = set(values) - set(named)
    if unknown:
        sys.exit(f"parameters outside this file's set: {sorted(unknown)}")
    attrs = " ".join(f'{k}="{v}"' for k, v in root_attributes)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n\n'
            f"<PARAMETERS {attrs}>\n" + param_lines(values, named, True, "\n") + "\n</PARAMETERS>\n")


def current_file(root_attributes, values):
    """The layout the instrument's own writer gives: attributes wrap once a line holds more than
    60 characters of them, CR LF line ends."""
    head, line_len = "<PARAMETERS", 0
    indent = " " * len("<PARAMETERS")
    for k, v in root_attributes:
        if line_len > 60:
            head += "\r\n" + indent
            line_len = 0
        piece = f' {k}="{v}"'
        head += piece
        line_len += len(piece)
    return ('<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n' + head + ">\r\n"
            + param_lines(values, HOST_ORDER, False, "\r\n") + "\r\n</PARAMETERS>\r\n")


# The pitch at which each recording plays at its own speed from middle C, in whole semitones
# (12 log2 (root / 261.63)). Cat presets give their pitches relative to it, so that 0 is the
# recording's own voice.
RECORDING_PITCH = {10: 14, 11: 12, 12: 21, 13: -18, 14: -33, 15: 17, 16: -28, 17: -33, 18: 14, 19: 14,
                   20: 15, 21: 22, 22: 5, 23: 16, 24: 11, 25: 19, 26: 9, 27: 12, 28: 18, 29: 9}

def at_recording_pitch(name, values):
    wf = int(values.get("waveform", 0))
    if wf < 10:
        return values
    shifted = dict(values)
    for pid in ("startPitch", "endPitch"):
        shifted[pid] = values.get(pid, BY_ID[pid][5]) + RECORDING_PITCH[wf]
    return shifted


def build():
    files = {}
    base_named = HOST_ORDER[:23]
    base_attrs = [("quiboltPresetVersion", "7"), ("product", "Quibolt"), ("presetFormatVersion", "2"),
                  ("valuePrecision", "6")]
    for name, values in BASE:
        files[f"base/{name}.qbolt"] = older_file(base_attrs, values, base_named)

    mewlark_attrs = [("mewlarkMode", "1"), ("mewlarkPresetVersion", "7"), ("product", "Mewlark"),
                     ("presetFormatVersion", "2"), ("valuePrecision", "6")]
    for name, values in MEWLARK:
        named = HOST_ORDER[:90] if name in NINETY else HOST_ORDER[:132]
        files[f"mewlark/{name}.mlark"] = older_file(mewlark_attrs, at_recording_pitch(name, values), named)

    torvex_attrs = [("mewlarkMode", "1"), ("torvexMode", "1"), ("torvexPresetVersion", "2"),
                    ("product", "Torvex"), ("presetFormatVersion", "2"), ("valuePrecision", "6")]
    for name, values in TORVEX:
        files[f"torvex/{name}.torvx"] = older_file(torvex_attrs, at_recording_pitch(name, values), HOST_ORDER)

    clean = dict(TORVEX_MANUAL_INIT, torvexSparkDamage=0)
    clean_attrs = torvex_attrs + [("torvexScoreToken", score_token(0)), ("torvexPlayerToken", ""),
                                  ("torvexHighScoreEventCount", "0")]
    clean_text = current_file(clean_attrs, clean)
    files[f"torvex/{CLEAN}.torvx"] = clean_text

    # The clean preset is the embedded game init patch with the spark damage at 0: check that
    # the init patch still says what the table above says.
    if INIT_PATCH.is_file():
        init_text = INIT_PATCH.read_bytes().decode("utf-8")
        derived = init_text.replace('<PARAM id="torvexSparkDamage" value="1"/>',
                                    '<PARAM id="torvexSparkDamage" value="0"/>')
        if derived != clean_text:
            sys.exit(f"{INIT_PATCH.relative_to(ROOT)} and TORVEX_MANUAL_INIT disagree")

    if len(BASE) != 10 or len(MEWLARK) != 34 or len(TORVEX) != 33:
        sys.exit("the tables must hold 10, 34 and 33 (+1 derived) presets")
    return files


def main():
    check = "--check" in sys.argv[1:]
    files = build()
    header = ROOT / "tests" / "FactorySoundDesign.h"
    header_text = write_design_header()
    differs = []
    for rel, text in files.items():
        path = OUT / rel
        data = text.encode("utf-8")
        if check:
            if not path.is_file() or path.read_bytes() != data:
                differs.append(rel)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    if check:
        if not header.is_file() or header.read_text() != header_text:
            differs.append(str(header.relative_to(ROOT)))
    else:
        header.write_text(header_text)
    if check and differs:
        print("out of date:", *differs, sep="\n  ")
        return 1
    if not check:
        print(f"wrote {len(files)} presets under {OUT.relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
