#!/usr/bin/python3
"""Regenerates the game's sounds and music from their sources; the same sources
always give the same bytes.

    tools/audio/make_audio.py            write into the repository
    tools/audio/make_audio.py --out DIR  write everything into DIR instead

sounds/<name>.json  (parameters, see synth.py)  ->  content/audio/<name>.wav
music/<name>.notes  (a note list, see notes.py) ->  music/<name>.mid
                    rendered with fluidsynth and the General MIDI soundfont,
                    cut to a seamless loop, encoded with oggenc
                                                ->  content/audio/<name>.ogg
"""

import argparse
import array
import pathlib
import shutil
import subprocess
import sys
import tempfile
import wave

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import notes  # noqa: E402
import synth  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
SOUNDFONT = pathlib.Path("/usr/share/sounds/sf2/FluidR3_GM.sf2")
STREAM_SERIAL = "1212612609"  # a fixed serial number: the encoder would pick a random one
MUSIC_GAIN = "0.9"
MUSIC_QUALITY = "3"


def fold_loop(wav_in, wav_out, seconds):
    """Cuts the render to `seconds` and mixes what rang on past the end (release
    and reverb) into the start, so the piece loops without a gap or a click."""
    with wave.open(str(wav_in), "rb") as f:
        channels, width, rate = f.getnchannels(), f.getsampwidth(), f.getframerate()
        frames = f.readframes(f.getnframes())
    if width != 2:
        raise RuntimeError(f"{wav_in}: expected 16-bit samples from fluidsynth")
    samples = array.array("h", frames)
    keep = int(round(seconds * rate)) * channels
    if len(samples) < keep:
        raise RuntimeError(f"{wav_in}: the render is shorter than the music")
    looped = samples[:keep]
    for i, tail in enumerate(samples[keep:]):
        looped[i % keep] = max(-32768, min(32767, looped[i % keep] + tail))
    with wave.open(str(wav_out), "wb") as f:
        f.setnchannels(channels)
        f.setsampwidth(width)
        f.setframerate(rate)
        f.writeframes(looped.tobytes())


def render_music(mid_path, seconds, ogg_path):
    tools = {name: shutil.which(name) for name in ("fluidsynth", "oggenc")}
    if not all(tools.values()) or not SOUNDFONT.exists():
        raise RuntimeError("rendering music needs fluidsynth, fluid-soundfont-gm and vorbis-tools "
                           "(apt-get install fluidsynth fluid-soundfont-gm vorbis-tools)")
    with tempfile.TemporaryDirectory() as work:
        rendered = pathlib.Path(work) / "render.wav"
        looped = pathlib.Path(work) / "looped.wav"
        subprocess.run([tools["fluidsynth"], "-n", "-i", "-q", "-R", "1", "-C", "0", "-g", MUSIC_GAIN,
                        "-r", "44100", "-T", "wav", "-O", "s16", "-F", str(rendered), str(SOUNDFONT), str(mid_path)],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        fold_loop(rendered, looped, seconds)
        subprocess.run([tools["oggenc"], "-Q", "-q", MUSIC_QUALITY, "-s", STREAM_SERIAL, "-o", str(ogg_path),
                        str(looped)], check=True, stdin=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=pathlib.Path, help="write every file into this folder")
    args = parser.parse_args()
    audio_out = args.out or ROOT / "content" / "audio"
    midi_out = args.out or HERE / "music"
    audio_out.mkdir(parents=True, exist_ok=True)
    try:
        for source in sorted((HERE / "sounds").glob("*.json")):
            synth.make(source, audio_out / (source.stem + ".wav"))
        for source in sorted((HERE / "music").glob("*.notes")):
            mid = midi_out / (source.stem + ".mid")
            song = notes.parse(source.read_text(), str(source))
            mid.write_bytes(notes.midi(song))
            render_music(mid, notes.seconds(song), audio_out / (source.stem + ".ogg"))
    except (synth.ParameterError, notes.NoteError, RuntimeError, subprocess.CalledProcessError) as e:
        print(f"make_audio: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
