"""Sound effects synthesized from a parameter file.

A parameter file (JSON) describes one sound:

    { "seconds": 0.3, "seed": 4, "gain": 0.9, "loop": false,
      "layers": [ { "wave": "sine", "freq": [880, 440], "attack": 0.002, "decay": 0.2 }, ... ] }

Each layer is one voice, mixed in order:
  wave      sine | square | saw | triangle | noise
  freq      [start, end] in Hz, glided exponentially over the layer (ignored by noise)
  start     seconds into the sound the layer begins (default 0)
  attack    seconds from silence to full level (default 0.001)
  hold      seconds at full level after the attack (default 0)
  decay     seconds from full level to silence after the hold (default: to the end)
  curve     how sharply the decay falls: 1 linear, higher falls faster early (default 2)
  gain      the layer's level, 0..1 (default 1)
  lowpass   [start, end] cutoff in Hz, glided like freq (default: none)
  highpass  cutoff in Hz (default: none)
  vibrato   [rate Hz, depth in semitones]: a wobble of the pitch
  tremolo   [rate Hz, depth 0..1]: a wobble of the level
  crackle   0..1: the share of samples kept from noise, leaving sparse pops (noise only)

`loop` makes the end run seamlessly into the start (for engine hums). The same
file always gives the same samples: noise comes from a generator seeded by
`seed` and the layer's index.
"""

import json
import math
import random
import struct
import wave

RATE = 22050
WAVES = ("sine", "square", "saw", "triangle", "noise")
LOOP_SEAM = 0.08  # seconds crossfaded from the tail into the head of a loop


class ParameterError(Exception):
    pass


def _pair(value, name):
    if isinstance(value, (int, float)):
        return float(value), float(value)
    if isinstance(value, list) and len(value) == 2 and all(isinstance(v, (int, float)) for v in value):
        return float(value[0]), float(value[1])
    raise ParameterError(f'"{name}" expects a number or [start, end], got {json.dumps(value)}')


def _glide(start, end, t):
    """Exponential glide from start to end as t goes 0..1."""
    if start <= 0 or end <= 0:
        return start + (end - start) * t
    return start * (end / start) ** t


def _oscillator(kind, phase, rng):
    if kind == "sine":
        return math.sin(2 * math.pi * phase)
    if kind == "square":
        return 1.0 if phase % 1.0 < 0.5 else -1.0
    if kind == "saw":
        return 2.0 * (phase % 1.0) - 1.0
    if kind == "triangle":
        p = phase % 1.0
        return 4.0 * p - 1.0 if p < 0.5 else 3.0 - 4.0 * p
    return rng.uniform(-1.0, 1.0)


def _envelope(t, attack, hold, decay, curve):
    if t < attack:
        return t / attack
    t -= attack
    if t < hold:
        return 1.0
    t -= hold
    if t >= decay:
        return 0.0
    return (1.0 - t / decay) ** curve


def _one_pole(cutoff):
    return 1.0 - math.exp(-2 * math.pi * min(cutoff, RATE * 0.45) / RATE)


def render_layer(layer, index, total, seed, where):
    unknown = set(layer) - {"wave", "freq", "start", "attack", "hold", "decay", "curve", "gain",
                            "lowpass", "highpass", "vibrato", "tremolo", "crackle"}
    if unknown:
        raise ParameterError(f'{where}: unknown setting "{sorted(unknown)[0]}"')
    kind = layer.get("wave")
    if kind not in WAVES:
        raise ParameterError(f'{where}: "wave" expects one of {", ".join(WAVES)}, got {json.dumps(kind)}')
    f0, f1 = _pair(layer.get("freq", 440), f"{where}/freq")
    start = float(layer.get("start", 0))
    attack = max(float(layer.get("attack", 0.001)), 1.0 / RATE)
    hold = float(layer.get("hold", 0))
    length = total - start
    decay = float(layer.get("decay", max(length - attack - hold, 1.0 / RATE)))
    curve = float(layer.get("curve", 2))
    gain = float(layer.get("gain", 1))
    lowpass = _pair(layer["lowpass"], f"{where}/lowpass") if "lowpass" in layer else None
    highpass = float(layer["highpass"]) if "highpass" in layer else None
    vibrato = _pair(layer["vibrato"], f"{where}/vibrato") if "vibrato" in layer else None
    tremolo = _pair(layer["tremolo"], f"{where}/tremolo") if "tremolo" in layer else None
    crackle = float(layer.get("crackle", 1))

    rng = random.Random(seed * 1000 + index)
    out = [0.0] * int(round(total * RATE))
    first = int(round(start * RATE))
    count = len(out) - first
    phase = 0.0
    low1 = low2 = 0.0
    high_in = high_out = 0.0
    for i in range(max(count, 0)):
        t = i / RATE
        along = i / count
        freq = _glide(f0, f1, along)
        if vibrato:
            freq *= 2 ** (vibrato[1] * math.sin(2 * math.pi * vibrato[0] * t) / 12)
        phase += freq / RATE
        s = _oscillator(kind, phase, rng)
        if kind == "noise" and crackle < 1:
            s = s if rng.random() < crackle else 0.0
        if lowpass:
            a = _one_pole(_glide(lowpass[0], lowpass[1], along))
            low1 += a * (s - low1)
            low2 += a * (low1 - low2)
            s = low2
        if highpass:
            a = math.exp(-2 * math.pi * highpass / RATE)
            high_out = a * (high_out + s - high_in)
            high_in = s
            s = high_out
        level = _envelope(t, attack, hold, decay, curve) * gain
        if tremolo:
            level *= 1 - tremolo[1] * 0.5 * (1 + math.sin(2 * math.pi * tremolo[0] * t))
        out[first + i] = s * level
    return out


def render(params, where):
    """The sound's samples (floats in -1..1) from its parameters."""
    unknown = set(params) - {"seconds", "seed", "gain", "loop", "layers"}
    if unknown:
        raise ParameterError(f'{where}: unknown setting "{sorted(unknown)[0]}"')
    seconds = float(params.get("seconds", 0))
    if not seconds > 0:
        raise ParameterError(f'{where}: "seconds" expects a length above 0')
    layers = params.get("layers")
    if not isinstance(layers, list) or not layers:
        raise ParameterError(f'{where}: "layers" expects a list of at least one layer')
    loop = bool(params.get("loop", False))
    seed = int(params.get("seed", 1))
    total = seconds + (LOOP_SEAM if loop else 0)
    mix = [0.0] * int(round(total * RATE))
    for index, layer in enumerate(layers):
        for i, s in enumerate(render_layer(layer, index, total, seed, f"{where}/layers/{index}")):
            mix[i] += s
    if loop:
        body = int(round(seconds * RATE))
        seam = len(mix) - body
        for i in range(seam):
            w = i / seam
            mix[i] = mix[i] * w + mix[body + i] * (1 - w)
        mix = mix[:body]
    peak = max(abs(s) for s in mix) or 1.0
    scale = float(params.get("gain", 0.9)) / peak
    return [s * scale for s in mix]


def write_wav(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(str(path), "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(frames)


def make(parameter_file, wav_path):
    where = str(parameter_file)
    try:
        params = json.loads(parameter_file.read_text())
    except json.JSONDecodeError as e:
        raise ParameterError(f"{where}:{e.lineno}:{e.colno}: {e.msg}") from None
    if not isinstance(params, dict):
        raise ParameterError(f"{where}: expects an object of settings")
    write_wav(wav_path, render(params, where))
