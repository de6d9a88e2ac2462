#!/usr/bin/env python3
"""Conversion run of plain music: MIDI files made from musical patterns (held string pads over many tracks, ambient
chords held for bars over a drone, drum tracks of note-ons only, bass and drums, long one-track pieces, many tracks,
format 0 over several channels, and pieces beyond the bounds of a score), each converted by midi_to_enf under
/usr/bin/time -v, the score written back by score_to_smf; the notes it lists for the first part are compared with
the note-ons of the source file as midicsv reads them. Prints one line a file and the largest time and memory.

    tools/midi_music_run.py MIDI_TO_ENF SCORE_TO_SMF [--count N] [--workers N] [--seed S] [--out DIR] [--keep]

A file converts with every note, or is refused with a message that names the bound it passes (the files made
beyond a bound say which message they expect); anything else is a failure and the exit code is 1."""
import argparse, os, random, re, struct, subprocess, tempfile
from concurrent.futures import ThreadPoolExecutor


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.insert(0, 0x80 | (n & 0x7F))
        n >>= 7
    return bytes(out)


def chunk(events, running=False):
    """A track chunk of (tick, bytes) events, in time order (stable), with its end of track after the last."""
    events = sorted(events, key=lambda e: e[0])
    body, last, status = bytearray(), 0, None
    for tick, data in events:
        body += vlq(tick - last)
        last = tick
        if running and data[0] < 0xF0 and data[0] == status:
            body += data[1:]
        else:
            body += data
            status = data[0] if data[0] < 0xF0 else status
    end = max([last] + [t for t, _ in events])
    body += vlq(end - last) + b'\xff\x2f\x00'
    return b'MTrk' + struct.pack('>I', len(body)) + bytes(body)


def smf(fmt, division, tracks, running=False):
    return b'MThd' + struct.pack('>IHHH', 6, fmt, len(tracks), division) + b''.join(chunk(t, running) for t in tracks)


def conductor(bpm=120, num=4, den_pow=2, name=b'Piece'):
    tempo = 60000000 // bpm
    return [(0, b'\xff\x03' + vlq(len(name)) + name), (0, b'\xff\x58\x04' + bytes([num, den_pow, 24, 8])),
            (0, b'\xff\x51\x03' + tempo.to_bytes(3, 'big'))]


def note(events, tick, length, key, vel=90, ch=0, off=True):
    events.append((tick, bytes([0x90 | ch, key, vel])))
    if off:
        events.append((tick + length, bytes([0x80 | ch, key, 64])))


def channel(t):
    """The channel of the t-th melodic track: any but the drums' tenth."""
    return (0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15)[t % 15]


CHORDS = [[0, 4, 7], [5, 9, 12], [7, 11, 14], [9, 12, 16], [2, 5, 9], [4, 7, 11]]


def pads(rng, tracks, bars, hold, size=3, division=480, num=4, running=False):
    """String pads: each track holds chords of the progression, each chord `hold` bars."""
    bar = num * division
    out = [conductor(72, num)]
    for t in range(tracks):
        ev, base = [], 48 + 12 * (t % 3) + (t // 3) % 2
        for b in range(0, bars, hold):
            chord = CHORDS[(b // hold + t) % len(CHORDS)]
            for i in range(size):
                note(ev, b * bar, min(hold, bars - b) * bar, base + chord[i % 3] + 12 * (i // 3), 70, channel(t))
        out.append([(0, b'\xff\x03\x04Pads'), (0, bytes([0xC0 | channel(t), 48]))] + ev)
    return smf(1, division, out, running)


def ambient(rng, bars=600, size=6, hold=16, division=480):
    """60 beats a minute, chords of `size` notes held `hold` bars over a drone held throughout."""
    bar = 4 * division
    ev = [(0, b'\xc0\x58')]
    note(ev, 0, bars * bar, 26, 60)
    for b in range(0, bars, hold):
        chord = CHORDS[(b // hold) % len(CHORDS)]
        for i in range(size):
            note(ev, b * bar, min(hold, bars - b) * bar, 50 + chord[i % 3] + 12 * (i // 3), 50)
    return smf(1, division, [conductor(60), ev])


def drums(rng, bars, division=480, ch=9, offs=False, fills=True, hit=None):
    """A drum pattern of note-ons only (as most drum files are), kick, snare, hi-hat, a crash at each section; with
    note-offs, each hit lasts a sixteenth or the given ticks (many drum files end a hit at once or a few ticks on)."""
    six = division // 4 if hit is None else hit
    ev = []
    for b in range(bars):
        start = b * 4 * division
        for s in range(16):
            t = start + s * (division // 4)
            if s % 2 == 0:
                note(ev, t, six, 42, 70 + rng.randrange(20), ch, offs)
            if s in (0, 8) or (s == 10 and rng.random() < 0.3):
                note(ev, t, six, 36, 110, ch, offs)
            if s in (4, 12):
                note(ev, t, six, 38, 100, ch, offs)
            if fills and b % 8 == 7 and s >= 12:
                note(ev, t, six, 45 + s - 12, 90, ch, offs)
        if b % 8 == 0:
            note(ev, start, six, 49, 100, ch, offs)
    # The loop's end, where a drum machine ends the track: the last hits sound up to it.
    ev.append((bars * 4 * division, b'\xff\x06\x03End'))
    return ev


def drum_loop(rng, bars=32, division=480):
    return smf(1, division, [conductor(100), drums(rng, bars, division)])


def bass_and_drums(rng, bars=200, division=480, fmt=1):
    bass = [(0, b'\xc1\x21')]
    roots = [40, 45, 43, 38]
    for b in range(bars):
        root = roots[(b // 2) % 4]
        for q in range(4):
            note(bass, (b * 4 + q) * division, division - 30, root + (7 if q == 2 else 0), 95, 1)
    if fmt == 0:
        return smf(0, division, [conductor(110) + bass + drums(rng, bars, division)], running=True)
    return smf(1, division, [conductor(110), bass, drums(rng, bars, division)])


def melody(rng, bars, division=96, tracks=1, per_bar=4, num=4):
    """A long piece: each track a tune of `per_bar` notes a bar, with note-offs."""
    bar = num * division
    out = [conductor(140, num)]
    step = bar // per_bar
    for t in range(tracks):
        ev, key = [], 60 + (t % 5) * 3
        for b in range(bars):
            for q in range(per_bar):
                key = max(40, min(84, key + rng.choice([-2, -1, 1, 2, 3, -3])))
                note(ev, b * bar + q * step, step - 4, key, 80, channel(t))
        out.append(ev)
    return smf(1, division, out, running=True)


def format0(rng, bars=64, division=240):
    """One track over four channels: melody, chords held a bar, bass, drums of note-ons only."""
    bar = 4 * division
    ev = conductor(96) + [(0, b'\xc0\x00'), (0, b'\xc1\x30'), (0, b'\xc2\x21')]
    key = 67
    for b in range(bars):
        for q in range(8):
            key = max(60, min(84, key + rng.choice([-2, -1, 1, 2])))
            note(ev, b * bar + q * division // 2, division // 2 - 10, key, 85, 0)
        for k in CHORDS[b % len(CHORDS)]:
            note(ev, b * bar, bar, 55 + k, 60, 1)
        note(ev, b * bar, 2 * division, 36 + CHORDS[b % len(CHORDS)][0], 90, 2)
    ev += drums(rng, bars, division)
    return smf(0, division, [ev], running=True)


def piano(rng, bars=120, division=384):
    """Right hand in eighths over a left hand of whole-bar chords tied over the barline into the next bar."""
    bar = 4 * division
    right, left = [(0, b'\xc0\x00')], [(0, b'\xc0\x00')]
    key = 72
    for b in range(bars):
        for q in range(8):
            key = max(64, min(88, key + rng.choice([-2, -1, 1, 2])))
            note(right, b * bar + q * division // 2, division // 2, key, 80)
        if b % 2 == 0:
            for k in CHORDS[(b // 2) % len(CHORDS)]:
                note(left, b * bar + 2 * division, min(2 * bar, (bars - b) * bar - 2 * division), 48 + k, 60, 0)
    return smf(1, division, [conductor(88), right, left])


def repeated(rng, bars=64, division=480):
    """Repeated notes of one key as many sequencers write them: the next note-on before the last note's note-off,
    at the same tick, and a melody over it with ordinary note-offs."""
    bar = 4 * division
    ev, tune = [], []
    key = 64
    for b in range(bars):
        for q in range(4):
            t = b * bar + q * division
            ev.append((t, bytes([0x90, 45, 90])))
            if b or q:
                ev.append((t, bytes([0x80, 45, 64])))
            key = max(60, min(80, key + rng.choice([-2, -1, 1, 2])))
            note(tune, t, division // 2, key, 80, 1)
    ev.append((bars * bar, bytes([0x80, 45, 64])))
    return smf(1, division, [conductor(), ev, tune])


def organ(rng, bars=200, division=480):
    """Held organ notes: a pedal held 20 to 60 bars at a time under chords of four held four bars."""
    bar = 4 * division
    pedal, hands = [(0, b'\xc0\x13')], [(0, b'\xc1\x13')]
    b = 0
    while b < bars:
        n = min(rng.choice([20, 40, 60]), bars - b)
        note(pedal, b * bar, n * bar, 36 + rng.choice([0, 5, 7]), 70)
        b += n
    for b in range(0, bars, 4):
        for k in sorted(set(CHORDS[(b // 4) % len(CHORDS)] + [12])):
            note(hands, b * bar, min(4, bars - b) * bar, 60 + k, 60, 1)
    return smf(1, division, [conductor(60), pedal, hands])


def orchestra(rng, tracks=16, bars=300, division=480):
    """Tracks whose notes are syncopated over the barline: half notes from the third beat into the next bar."""
    bar = 4 * division
    out = [conductor(90)]
    for t in range(tracks):
        ev, key = [], 48 + 2 * t
        for b in range(bars):
            key = max(40, min(84, key + rng.choice([-2, -1, 0, 1, 2])))
            note(ev, b * bar, 2 * division, key, 75, channel(t))
            if b + 1 < bars:
                note(ev, b * bar + 2 * division, 2 * division, key + 4, 75, channel(t))
        out.append(ev)
    return smf(1, division, out)


def many_tracks(rng):
    bars, tracks = rng.choice([(800, 40), (600, 48), (400, 64), (2000, 20)])
    return melody(rng, bars, tracks=tracks, per_bar=2)


BAR_BOUND = 'more than 10,000 bars'
WORK_BOUND = 'too many bars and tracks for one score'

# The first files are fixed pieces; the rest are drawn at random from the kinds below.
FIXED = [
    ('pads-24x300', lambda rng: pads(rng, 24, 300, 2, 1), None),
    ('ambient-600', lambda rng: ambient(rng, 600, 6, 16), None),
    ('drum-loop-32', lambda rng: drum_loop(rng, 32), None),
    ('bass-drums-200', lambda rng: bass_and_drums(rng, 200), None),
    ('long-10000', lambda rng: melody(rng, 10000, per_bar=1), None),
    ('too-long-10001', lambda rng: melody(rng, 10001, per_bar=1), BAR_BOUND),
    ('too-long-12000', lambda rng: melody(rng, 12000, per_bar=1), BAR_BOUND),
    ('too-many-64x3000', lambda rng: melody(rng, 3000, tracks=64, per_bar=1), WORK_BOUND),
]

KINDS = [
    lambda rng: ('pads', pads(rng, rng.choice([24, 16, 8, 32]), rng.choice([300, 400, 200]), rng.choice([2, 4]),
                              rng.choice([1, 3, 4]), num=rng.choice([3, 4])), None),
    lambda rng: ('ambient', ambient(rng, rng.choice([600, 400, 900]), rng.choice([4, 6]), rng.choice([8, 16, 32])),
                 None),
    lambda rng: ('drum-loop', drum_loop(rng, rng.choice([32, 16, 64])), None),
    lambda rng: ('bass-drums', bass_and_drums(rng, rng.choice([200, 120, 300])), None),
    lambda rng: ('bass-drums-f0', bass_and_drums(rng, rng.choice([200, 100]), fmt=0), None),
    lambda rng: ('long', melody(rng, rng.choice([2000, 5000, 9999]), per_bar=rng.choice([1, 2, 4])), None),
    lambda rng: ('tracks', many_tracks(rng), None),
    lambda rng: ('format0', format0(rng, rng.choice([64, 128])), None),
    lambda rng: ('piano', piano(rng, rng.choice([120, 240])), None),
    lambda rng: ('drums-with-offs', smf(1, 480, [conductor(), drums(rng, 100, offs=True)]), None),
    lambda rng: ('drums-short-hits',
                 smf(1, 480, [conductor(), drums(rng, 64, offs=True, hit=rng.choice([0, 1, 10, 30, 60]))]), None),
    lambda rng: ('repeated', repeated(rng, rng.choice([32, 64, 128])), None),
    lambda rng: ('organ', organ(rng, rng.choice([120, 200, 400])), None),
    lambda rng: ('orchestra', orchestra(rng, rng.choice([8, 16, 24]), rng.choice([150, 300])), None),
]


def make(i, rng):
    """The i-th file: a name, its bytes, and the bound message it must be refused with (None: it converts)."""
    if i < len(FIXED):
        name, build, bound = FIXED[i]
        return name, build(rng), bound
    return KINDS[(i - len(FIXED)) % len(KINDS)](rng)


def source_notes(path):
    """The note-ons of the file (velocity above 0), as midicsv reads them."""
    r = subprocess.run(['midicsv', path], capture_output=True, text=True)
    return sum(1 for line in r.stdout.splitlines()
               if ', Note_on_c,' in line and int(line.rsplit(',', 1)[1]) > 0)


def measured(cmd, env):
    r = subprocess.run(['/usr/bin/time', '-v', 'timeout', '120'] + cmd, capture_output=True, text=True, env=env)
    rss = int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', r.stderr).group(1))
    clock = re.search(r'Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)', r.stderr).group(1).split(':')
    secs = float(clock[-1]) + 60 * float(clock[-2]) + (3600 * float(clock[0]) if len(clock) == 3 else 0)
    return r, secs, rss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('lister')
    parser.add_argument('--count', type=int, default=52)
    parser.add_argument('--workers', type=int, default=2)
    parser.add_argument('--seed', type=int, default=0)
    parser.add_argument('--out')
    parser.add_argument('--keep', action='store_true')
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix='midi-music-')
    os.makedirs(out, exist_ok=True)
    runtime = tempfile.mkdtemp(prefix='midi-music-runtime-')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=runtime)

    def one(i):
        rng = random.Random(args.seed * 1000 + i)
        name, data, bound = make(i, rng)
        path = os.path.join(out, '%03d-%s.mid' % (i, name))
        with open(path, 'wb') as f:
            f.write(data)
        expected = source_notes(path)
        r, secs, rss = measured([args.tool, path, path + '.enf'], env)
        why = [line for line in r.stderr.splitlines() if line.startswith('midi_to_enf:')]
        why = why[0] if why else ''
        got = None
        if r.returncode == 0:
            listed = subprocess.run([args.lister, path + '.enf', path + '.back.mid'], capture_output=True, text=True,
                                    env=env)
            got = sum(1 for line in listed.stdout.splitlines() if line.startswith('note '))
            ok = bound is None and got == expected
        else:
            ok = bound is not None and r.returncode == 2 and bound in why and path in why
        if not args.keep:
            for p in (path + '.enf', path + '.back.mid'):
                if os.path.exists(p):
                    os.remove(p)
        return dict(i=i, name=name, size=len(data), notes=expected, got=got, code=r.returncode, why=why, secs=secs,
                    rss=rss, ok=ok)

    with ThreadPoolExecutor(args.workers) as pool:
        results = list(pool.map(one, range(args.count)))
    for r in results:
        print('%s %03d %-18s %7d B notes %6d score %6s exit %d %6.2f s %7d KB %s' %
              ('ok  ' if r['ok'] else 'FAIL', r['i'], r['name'], r['size'], r['notes'],
               r['got'] if r['got'] is not None else '-', r['code'], r['secs'], r['rss'], r['why'].split(': ')[-1]))
    good = sum(r['ok'] for r in results)
    print('files', len(results), 'as expected', good, 'converted', sum(r['code'] == 0 for r in results),
          'refused at a bound', sum(r['code'] == 2 for r in results))
    for label, key in (('time', 'secs'), ('peak RSS', 'rss')):
        top = max(results, key=lambda r: r[key])
        print('most', label, '%03d %s %.2f s %d KB' % (top['i'], top['name'], top['secs'], top['rss']))
    print('files in', out)
    return 0 if good == len(results) else 1


if __name__ == '__main__':
    raise SystemExit(main())
