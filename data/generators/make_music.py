"""Writes QBKResource/Music/: MP3 pieces synthesized here and encoded with LAME, and MIDI pieces.

A piece is a list of notes (start beat, length in beats, MIDI pitch, velocity 0..1, voice). The
MP3 pieces are composed from a chord progression and a repeated two-bar motif; the MIDI pieces
are old public-domain tunes (Pachelbel, Beethoven, a nursery tune) arranged for piano and strings.
"""
import os
import random
import shutil
import struct
import subprocess
import tempfile

import numpy as np

import table

RATE = 44100
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]

# tune -> (tonic MIDI pitch, scale, progression as scale degrees (0-based), beats per bar, bars,
#          accompaniment, voices)
TUNES = {
    'morning': (60, MAJOR, [0, 4, 5, 3], 4, 24, 'arpeggio', ('piano', 'bell')),
    'garden': (65, MAJOR, [0, 3, 5, 4, 0, 3, 1, 4], 4, 24, 'pad', ('pad', 'piano')),
    'waltz': (67, MAJOR, [0, 0, 4, 4, 3, 0, 4, 0], 3, 48, 'waltz', ('piano', 'piano')),
    'rain': (57, MINOR, [0, 5, 2, 6], 4, 20, 'arpeggio', ('pad', 'piano')),
    'steps': (62, MAJOR, [0, 5, 3, 4], 4, 32, 'pluck', ('pluck', 'bell')),
}


def chord(tonic, scale, degree, octave=0):
    """The three notes of the triad on a scale degree."""
    notes = []
    for step in (0, 2, 4):
        d = degree + step
        notes.append(tonic + scale[d % 7] + 12 * (d // 7) + 12 * octave)
    return notes


def compose(tune, seed):
    tonic, scale, progression, beats, bars, style, (acc_voice, lead_voice) = TUNES[tune]
    r = random.Random(seed)
    notes = []
    # accompaniment and bass
    for bar in range(bars):
        deg = progression[bar % len(progression)]
        ch = chord(tonic, scale, deg, -1)
        t0 = bar * beats
        notes.append((t0, beats, ch[0] - 12, 0.55, 'bass'))
        if style == 'arpeggio':
            pattern = [0, 1, 2, 1, 0 + 3, 1, 2, 1][:beats * 2]
            for i, p in enumerate(pattern):
                pitch = ch[p % 3] + 12 * (p // 3)
                notes.append((t0 + i * 0.5, 0.9, pitch, 0.32, acc_voice))
        elif style == 'pad':
            for pitch in ch:
                notes.append((t0, beats, pitch, 0.22, acc_voice))
        elif style == 'waltz':
            for b in (1, 2):
                for pitch in ch[1:] + [ch[0] + 12]:
                    notes.append((t0 + b, 0.8, pitch, 0.2, acc_voice))
        elif style == 'pluck':
            for i in range(beats * 2):
                pitch = ch[(i * 2) % 3] + (12 if i % 4 == 3 else 0)
                notes.append((t0 + i * 0.5, 0.45, pitch, 0.3, acc_voice))
    # melody: a two-bar motif (rhythm and contour) repeated over the progression, varied a little
    rhythm = []
    pos = 0.0
    choices = [1.0, 0.5, 0.5, 1.5, 2.0] if beats == 4 else [1.0, 1.0, 0.5, 2.0]
    while pos < beats * 2:
        d = r.choice(choices)
        d = min(d, beats * 2 - pos)
        rhythm.append((pos, d))
        pos += d
    contour = [r.choice([-2, -1, 0, 1, 1, 2]) for _ in rhythm]
    melody_start = 4 if bars > 16 else 2  # the accompaniment plays alone first
    for phrase in range(melody_start // 2, bars // 2 - 1):
        t0 = phrase * 2 * beats
        deg = progression[(phrase * 2) % len(progression)]
        index = deg + 7  # start on the chord root an octave up
        vary = phrase % 4 == 3
        for (offset, length), step in zip(rhythm, contour):
            index += step if not vary else -step
            strong = offset == int(offset) and int(offset) % beats == 0
            if strong:
                # land on a chord tone of the bar's chord
                bar_deg = progression[int((t0 + offset) // beats) % len(progression)]
                tones = [bar_deg + 7 + k for k in (-7, -5, -3, 0, 2, 4, 7)]
                index = min(tones, key=lambda t: abs(t - index))
            index = max(5, min(index, 15))
            pitch = tonic + scale[index % 7] + 12 * (index // 7)
            notes.append((t0 + offset, length * 0.95, pitch, 0.5, lead_voice))
    # a final chord
    end = bars * beats
    for pitch in chord(tonic, scale, 0, 0):
        notes.append((end, 4, pitch, 0.35, acc_voice))
    notes.append((end, 4, tonic - 24, 0.5, 'bass'))
    return notes


def voice_wave(voice, freq, length, rate):
    n = int(length * rate)
    t = np.arange(n) / rate
    if voice == 'piano':
        env = np.exp(-t * 2.8) * (1 - np.exp(-t * 400))
        w = np.sin(2 * np.pi * freq * t) + 0.35 * np.sin(4 * np.pi * freq * t) * np.exp(-t * 4) \
            + 0.12 * np.sin(6 * np.pi * freq * t) * np.exp(-t * 6)
    elif voice == 'bell':
        env = np.exp(-t * 3.5) * (1 - np.exp(-t * 600))
        w = np.sin(2 * np.pi * freq * t + 1.5 * np.sin(2 * np.pi * freq * 3.5 * t) * np.exp(-t * 5))
    elif voice == 'pad':
        attack = np.minimum(1.0, t / 0.35)
        release = np.minimum(1.0, (length - t) / 0.4).clip(0, 1)
        env = attack * release
        w = sum(np.sin(2 * np.pi * freq * (1 + det) * t) for det in (-0.003, 0.0, 0.004)) / 3 \
            + 0.2 * np.sin(4 * np.pi * freq * t)
    elif voice == 'pluck':
        env = np.exp(-t * 7) * (1 - np.exp(-t * 800))
        w = np.sin(2 * np.pi * freq * t) + 0.5 * np.sin(4 * np.pi * freq * t) * np.exp(-t * 10)
    elif voice == 'bass':
        env = np.exp(-t * 1.2) * (1 - np.exp(-t * 200))
        w = np.sin(2 * np.pi * freq * t) + 0.25 * np.sin(4 * np.pi * freq * t)
    else:
        raise KeyError(voice)
    fade = np.minimum(1.0, (length - t) / 0.05).clip(0, 1)
    return (w * env * fade).astype(np.float32)


def render(notes, tempo, rate=RATE):
    beat = 60.0 / tempo
    end = max(start + length for start, length, *_ in notes) * beat + 3.0
    out = np.zeros(int(end * rate) + rate, dtype=np.float32)
    pan = {'piano': 0.0, 'bell': 0.25, 'pad': -0.2, 'pluck': -0.15, 'bass': 0.0}
    left = out.copy()
    right = out.copy()
    cache = {}
    for start, length, pitch, velocity, voice in notes:
        sounding = length * beat + (0.6 if voice in ('piano', 'bell', 'pluck') else 0.3)
        key = (voice, pitch, round(sounding, 3))
        if key not in cache:
            cache[key] = voice_wave(voice, 440.0 * 2 ** ((pitch - 69) / 12.0), sounding, rate)
        wave = cache[key] * velocity
        i = int(start * beat * rate)
        p = pan[voice]
        left[i:i + len(wave)] += wave * (1 - p) * 0.5
        right[i:i + len(wave)] += wave * (1 + p) * 0.5
    stereo = np.stack([reverb(left, rate, 0), reverb(right, rate, 1)], axis=1)
    peak = np.max(np.abs(stereo)) or 1.0
    return (stereo / peak * 0.85 * 32767).astype('<i2')


def reverb(signal, rate, seed):
    """A small room: four feedback comb filters (y[n] = x[n] + g y[n - D]) mixed under the dry
    sound. Each comb runs one delay-length block at a time, so numpy does the inner loop."""
    wet = np.zeros_like(signal)
    for delay_ms, gain in ((29.7, 0.78), (37.1, 0.76), (41.1, 0.74), (43.7, 0.72)):
        d = int(rate * (delay_ms + seed * 1.3) / 1000.0)
        y = signal.copy()
        for k in range(d, len(y), d):
            y[k:k + d] += gain * y[k - d:k - d + len(y[k:k + d])]
        wet += y
    wet /= 4.0
    return signal * 0.8 + wet * 0.35


def write_wav(path, pcm, rate=RATE):
    data = pcm.tobytes()
    with open(path, 'wb') as out:
        out.write(b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVE')
        out.write(b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 2, rate, rate * 4, 4, 16))
        out.write(b'data' + struct.pack('<I', len(data)) + data)


def encode_mp3(wav, mp3, title):
    lame = shutil.which('lame')
    if not lame:
        raise SystemExit('lame is needed to make the MP3 music (Debian package lame)')
    subprocess.run([lame, '--quiet', '-q', '7', '-b', '128', '--tt', title, '--ta', 'QBK Maker', wav, mp3], check=True)


# ------------------------------------------------------------------------------------ MIDI

def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, (value & 0x7F) | 0x80)
        value >>= 7
    return bytes(out)


def midi_track(events):
    """events: (tick, bytes) in any order; returns one MTrk chunk."""
    events = sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80))
    data = b''
    now = 0
    for tick, message in events:
        data += vlq(tick - now) + message
        now = tick
    data += vlq(0) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(data)) + data


def write_midi(path, parts, tempo, title):
    """parts: list of (program, channel, notes as (start beat, beats, pitch, velocity 0..127))."""
    ppq = 480
    tracks = [midi_track([(0, b'\xff\x03' + vlq(len(title)) + title.encode('ascii')),
                          (0, b'\xff\x51\x03' + struct.pack('>I', int(60000000 / tempo))[1:]),
                          (0, b'\xff\x58\x04\x04\x02\x18\x08')])]
    for program, channel, notes in parts:
        events = [(0, bytes([0xC0 | channel, program]))]
        for start, length, pitch, velocity in notes:
            on = int(round(start * ppq))
            off = int(round((start + length) * ppq)) - 10
            events.append((on, bytes([0x90 | channel, pitch, velocity])))
            events.append((off, bytes([0x80 | channel, pitch, 0])))
        tracks.append(midi_track(events))
    with open(path, 'wb') as out:
        out.write(b'MThd' + struct.pack('>IHHH', 6, 1, len(tracks), ppq))
        for track in tracks:
            out.write(track)


NOTE = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}


def parse(melody, octave_base=60):
    """'E4 E4 F4 G4/2 ...': note name, optional #, octave, optional /2 (half) or *2 (double);
    'R' is a rest. Every plain note is one beat."""
    notes, t = [], 0.0
    for token in melody.split():
        length = 1.0
        if '*' in token:
            token, factor = token.split('*')
            length *= float(factor)
        if '/' in token:
            token, factor = token.split('/')
            length /= float(factor)
        if token != 'R':
            pitch = 12 * (int(token[-1]) + 1) + NOTE[token[0]] + (1 if '#' in token else 0)
            notes.append((t, length, pitch))
        t += length
    return notes, t


def canon():
    bass_line = [50, 45, 47, 42, 43, 38, 43, 45]  # D A B F# G D G A
    chords = [(62, 66, 69), (61, 64, 69), (59, 62, 66), (61, 66, 69), (59, 62, 67), (57, 62, 66), (59, 62, 67),
              (61, 64, 69)]
    violin = ('F#5*2 E5*2 D5*2 C#5*2 B4*2 A4*2 B4*2 C#5*2 '
              'D5 C#5 B4 A4 G4 F#4 G4 E4 D4 F#4 A4 G4 F#4 D4 F#4 E4 '
              'D4/2 F#4/2 A4/2 G4/2 F#4/2 D4/2 F#4/2 E4/2 D4/2 B3/2 D4/2 A4/2 G4/2 B4/2 A4/2 G4/2 '
              'F#4/2 D4/2 E4/2 C#5/2 D5/2 F#5/2 A5/2 A4/2 B4/2 G4/2 A4/2 F#4/2 D4/2 D5/2 D5*1.5 C#5/2 '
              'D5/2 C#5/2 D5/2 D4/2 C#4/2 A4/2 E4/2 F#4/2 D4/2 D5/2 C#5/2 B4/2 C#5/2 F#5/2 A5/2 B5/2 '
              'G5/2 F#5/2 E5/2 G5/2 F#5/2 E5/2 D5/2 C#5/2 B4/2 A4/2 G4/2 F#4/2 E4/2 G4/2 F#4/2 E4/2 '
              'D4*2 F#4*2 A4*2 D5*2 ') * 1
    melody, length = parse(violin)
    loops = int(length // 16) + 2
    bass, harmony = [], []
    for loop in range(loops):
        for i, (b, ch) in enumerate(zip(bass_line, chords)):
            t = loop * 16 + i * 2
            bass.append((t, 2, b, 80))
            for p in ch:
                harmony.append((t, 2, p, 52))
    lead = [(t + 16, l, p, 88) for t, l, p in melody]
    return [(48, 0, harmony), (42, 1, bass), (40, 2, lead)]


def ode():
    tune = ('E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 E4*1.5 D4/2 D4*2 '
            'E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 D4*1.5 C4/2 C4*2 '
            'D4 D4 E4 C4 D4 E4/2 F4/2 E4 C4 D4 E4/2 F4/2 E4 D4 C4 D4 G3*2 '
            'E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 D4*1.5 C4/2 C4*2')
    melody, length = parse(tune)
    melody = [(t, l, p + 12) for t, l, p in melody]
    harmony_per_bar = ['C', 'G', 'C', 'G', 'C', 'G', 'C', 'G', 'G', 'C', 'G', 'C', 'C', 'G', 'C', 'G']
    triads = {'C': (48, 52, 55), 'G': (43, 47, 50)}
    left = []
    for i, name in enumerate(harmony_per_bar):
        root, third, fifth = triads[name]
        for b, p in enumerate((root, fifth, third + 12, fifth)):
            left.append((i * 4 + b, 1, p, 64))
    total = len(harmony_per_bar) * 4
    melody2 = [(t + total, l, p, 96) for t, l, p in melody]
    left2 = [(t + total, l, p, v) for t, l, p, v in left]
    strings = [(t, 4, triads[n][0] + 12, 50) for t, n in zip(range(0, total * 2, 4), harmony_per_bar * 2)]
    return [(0, 0, [(t, l, p, 92) for t, l, p in melody] + melody2), (0, 1, left + left2), (48, 2, strings)]


def twinkle():
    theme = 'C4 C4 G4 G4 A4 A4 G4*2 F4 F4 E4 E4 D4 D4 C4*2 G4 G4 F4 F4 E4 E4 D4*2 G4 G4 F4 F4 E4 E4 D4*2 ' \
            'C4 C4 G4 G4 A4 A4 G4*2 F4 F4 E4 E4 D4 D4 C4*2'
    melody, length = parse(theme)
    chords = {0: (48, 52, 55), 5: (53, 57, 60), 7: (43, 47, 50)}
    plan = [0, 0, 5, 0, 5, 0, 7, 0, 0, 5, 0, 7, 0, 5, 0, 7, 0, 0, 5, 0, 5, 0, 7, 0]
    parts_lead, parts_left = [], []
    for variation in range(3):
        base = variation * length
        for t, l, p in melody:
            if variation == 1 and l == 1:
                # the second time, in running eighths
                parts_lead.append((base + t, 0.5, p + 12, 90))
                parts_lead.append((base + t + 0.5, 0.5, p + 12 + (2 if p % 12 in (0, 5, 7) else -1), 78))
            else:
                parts_lead.append((base + t, l, p + 12 + (12 if variation == 2 else 0), 92))
        for i, key in enumerate(plan):
            root, third, fifth = chords[key]
            for k, pitch in enumerate((root, fifth, third + 12, fifth)):
                parts_left.append((base + i * 2 + k * 0.5, 0.5, pitch, 60))
    return [(0, 0, parts_lead), (0, 1, parts_left), (9, 2, [(t, l, p + 12, 50) for t, l, p, v in parts_lead[::4]])]


MIDI_TUNES = {'canon': canon, 'ode': ode, 'twinkle': twinkle}


def make(out_dir):
    music = os.path.join(out_dir, 'QBKResource', 'Music')
    if os.path.isdir(music):
        shutil.rmtree(music)  # pieces the table no longer names go
    os.makedirs(music)
    with tempfile.TemporaryDirectory() as scratch:
        for file_name, tune, tempo in table.MP3_PIECES:
            pcm = render(compose(tune, file_name), tempo)
            wav = os.path.join(scratch, tune + '.wav')
            write_wav(wav, pcm)
            encode_mp3(wav, os.path.join(music, file_name), file_name[:-4].replace('_', ' '))
    for file_name, tune, tempo in table.MIDI_PIECES:
        write_midi(os.path.join(music, file_name), MIDI_TUNES[tune](), tempo, file_name[:-4].replace('_', ' '))


if __name__ == '__main__':
    import sys
    make(sys.argv[1])
