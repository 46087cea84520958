"""Music as a readable note list, written out as a standard MIDI file.

A note list has one statement per line; a '#' that begins a word starts a comment:

    tempo 96                 beats per minute
    beats 4                  beats in a bar; every bar is checked against it
    track Lead program 73 channel 0 volume 100 pan 64 reverb 40 velocity 90
    | E5 2  D5 1  C5 1 | G4 4 |
    2x | C3 2  G2 2 |        the bars of this line, twice over

A bar holds pairs of a pitch and its length in beats. A pitch is a note name
with its octave (C4 is middle C; sharps C#4, flats Bb3), a MIDI note number
(drum sounds on channel 9), several of those joined by '+' for a chord, or '-'
for a rest. A note may carry its own loudness after a '!': "C5!110 1".
Tracks play side by side from the first bar; a track's settings default to
program 0, the next free channel, volume 100, pan 64, reverb 30, velocity 90.
"""

import re
import struct

TICKS = 480  # per beat
NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
COMMENT = re.compile(r"(?:^|\s)#")
TRACK_SETTINGS = ("program", "channel", "volume", "pan", "reverb", "velocity")


class NoteError(Exception):
    pass


def pitch(token, where):
    if token.isdigit():
        number = int(token)
    else:
        letter, rest = token[:1].upper(), token[1:]
        if letter not in NAMES:
            raise NoteError(f'{where}: "{token}" is not a note (C4, F#3, Bb2, or a number)')
        shift = 0
        while rest[:1] in ("#", "b"):
            shift += 1 if rest[0] == "#" else -1
            rest = rest[1:]
        try:
            octave = int(rest)
        except ValueError:
            raise NoteError(f'{where}: "{token}" has no octave') from None
        number = 12 * (octave + 1) + NAMES[letter] + shift
    if not 0 <= number <= 127:
        raise NoteError(f'{where}: "{token}" is outside the MIDI range')
    return number


def parse(text, name):
    song = {"tempo": 120, "beats": 4, "tracks": []}
    for line_number, raw in enumerate(text.splitlines(), 1):
        where = f"{name}:{line_number}"
        line = COMMENT.split(raw, 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] in ("tempo", "beats"):
            if len(words) != 2 or not words[1].isdigit() or int(words[1]) == 0:
                raise NoteError(f"{where}: {words[0]} expects one whole number above 0")
            song[words[0]] = int(words[1])
            continue
        if words[0] == "track":
            if len(words) < 2 or len(words) % 2 != 0:
                raise NoteError(f"{where}: track expects a name and setting-value pairs")
            track = {"name": words[1], "notes": [], "length": 0.0, "where": where}
            for key, value in zip(words[2::2], words[3::2]):
                if key not in TRACK_SETTINGS or not value.isdigit() or int(value) > 127:
                    raise NoteError(f'{where}: "{key} {value}" is not a track setting ({", ".join(TRACK_SETTINGS)} 0..127)')
                track[key] = int(value)
            song["tracks"].append(track)
            continue
        if not song["tracks"]:
            raise NoteError(f"{where}: notes before the first track")
        repeat = 1
        if words[0].endswith("x") and words[0][:-1].isdigit():
            repeat = int(words[0][:-1])
            line = line.split(None, 1)[1] if len(words) > 1 else ""
        if not line.startswith("|") or not line.endswith("|"):
            raise NoteError(f'{where}: a line of bars starts and ends with "|"')
        bars = [bar.split() for bar in line.strip("|").split("|")]
        for _ in range(repeat):
            for bar_index, bar in enumerate(bars, 1):
                add_bar(song, song["tracks"][-1], bar, f"{where} bar {bar_index}")
    if not song["tracks"]:
        raise NoteError(f"{name}: no tracks")
    return song


def add_bar(song, track, bar, where):
    if len(bar) % 2 != 0:
        raise NoteError(f"{where}: every pitch needs a length")
    total = 0.0
    for token, length in zip(bar[::2], bar[1::2]):
        try:
            beats = float(length)
        except ValueError:
            raise NoteError(f'{where}: "{length}" is not a length in beats') from None
        if not beats > 0:
            raise NoteError(f'{where}: "{length}" is not a length above 0')
        if token != "-":
            for part in token.split("+"):
                note, _, loud = part.partition("!")
                velocity = int(loud) if loud.isdigit() and int(loud) <= 127 else None
                if loud and velocity is None:
                    raise NoteError(f'{where}: "{part}" has a loudness outside 0..127')
                track["notes"].append((track["length"] + total, beats, pitch(note, where), velocity))
        total += beats
    if abs(total - song["beats"]) > 1e-6:
        raise NoteError(f"{where}: the bar holds {total:g} beats, not {song['beats']}")
    track["length"] += total


def seconds(song):
    """How long the song lasts: all its tracks are as long as the longest."""
    return max(track["length"] for track in song["tracks"]) * 60 / song["tempo"]


def _vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def _chunk(events, end):
    """A track chunk from (tick, order, bytes) events, ending at tick `end`."""
    body = b""
    now = 0
    for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
        body += _vlq(tick - now) + data
        now = tick
    body += _vlq(end - now) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + body


def midi(song):
    """The song as the bytes of a format 1 MIDI file."""
    lengths = {track["length"] for track in song["tracks"]}
    if len(lengths) != 1:
        longest = max(lengths)
        short = next(t for t in song["tracks"] if t["length"] != longest)
        raise NoteError(f"{short['where']}: track {short['name']} lasts {short['length']:g} beats, "
                        f"the longest {longest:g}")
    end = int(round(lengths.pop() * TICKS))
    tempo = round(60_000_000 / song["tempo"])
    conductor = [(0, 0, b"\xff\x51\x03" + tempo.to_bytes(3, "big")),
                 (0, 0, bytes([0xFF, 0x58, 0x04, song["beats"], 2, 24, 8]))]
    chunks = [_chunk(conductor, end)]
    used = set()
    for track in song["tracks"]:
        channel = track.get("channel")
        if channel is None:
            channel = next(c for c in range(16) if c not in used and c != 9)
        if channel > 15:
            raise NoteError(f"{track['where']}: channel {channel} is outside 0..15")
        used.add(channel)
        name = track["name"].encode()
        events = [(0, 0, b"\xff\x03" + _vlq(len(name)) + name),
                  (0, 1, bytes([0xC0 | channel, track.get("program", 0)])),
                  (0, 1, bytes([0xB0 | channel, 7, track.get("volume", 100)])),
                  (0, 1, bytes([0xB0 | channel, 10, track.get("pan", 64)])),
                  (0, 1, bytes([0xB0 | channel, 91, track.get("reverb", 30)]))]
        # Every sound ends with the last bar, so a loop comes round on the beat.
        events.append((end, 4, bytes([0xB0 | channel, 120, 0])))
        for start, beats, note, velocity in track["notes"]:
            on = int(round(start * TICKS))
            off = int(round((start + beats) * TICKS)) - 1  # a breath before the next note
            loud = velocity if velocity is not None else track.get("velocity", 90)
            events.append((on, 2, bytes([0x90 | channel, note, loud])))
            events.append((off, 1, bytes([0x80 | channel, note, 0])))
        chunks.append(_chunk(events, end))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TICKS)
    return header + b"".join(chunks)
