#!/usr/bin/env python3
"""Mutation run of the MIDI reader and converter: damaged MIDI files of 200 KB or less, made from seed files, each
converted by midi_to_enf under /usr/bin/time -v; prints the exit codes, the messages and the files that took the most
time and memory (those over 2 s or 300 MB are kept in the output folder).

    tools/midi_mutation_run.py MIDI_TO_ENF COUNT [--workers N] [--seed S] [--mild] [--out DIR]
                               [--options '--voices 2 ...'] [--read-back SCORE_TO_SMF] [SEED_FILE...]

Seeds default to the fixtures and, where installed, the MIDI files of the planetblupi-music-midi package (the
pieces tools/midi_music_run.py makes, held notes and drum tracks of note-ons alone, are good seeds too). --mild
keeps the chunk structure (byte and bit changes, lost note-offs, huge deltas, other divisions, notes that sound on
to a track's end moved far away), so that more of the damaged files read and go on to notation. --options passes
midi_to_enf's options as one argument; --read-back opens each written score again with score_to_smf. A crash, a
hang, a sanitizer report (of either tool), a refusal without a message and a written score that does not open are
counted apart, and such files are kept."""
import argparse, glob, os, random, re, shlex, struct, subprocess, tempfile
from concurrent.futures import ThreadPoolExecutor

LIMIT = 200 * 1024


def mutate(rng, data, mild):
    d = bytearray(data)
    kinds = [0, 1, 5, 6, 7, 12, 13] if mild else [0, 0, 0, 1, 1, 1, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13]
    for _ in range(rng.choice([1, 1, 2, 3] if mild else [1, 1, 1, 2, 3, 5, 10, 50])):
        if len(d) < 16:
            d += bytes(rng.randrange(256) for _ in range(16))
        n, k = len(d), rng.choice(kinds)
        p = rng.randrange(n)
        head = d.find(b'MThd')
        if k == 0:
            d[p] = rng.randrange(256)
        elif k == 1:
            d[p] ^= 1 << rng.randrange(8)
        elif k == 2:
            del d[p:p + rng.randrange(1, 64)]
        elif k == 3:
            d[p:p] = bytes(rng.randrange(256) for _ in range(rng.randrange(1, 16)))
        elif k == 4:
            d = d[:max(8, p)]
        elif k == 5:  # note-offs lost
            for i in range(len(d) - 2):
                if d[i] & 0xF0 == 0x80 and rng.random() < 0.5:
                    d[i] |= 0x10
                    d[i + 2] = 64
        elif k == 6:  # an event hours late
            q = d.find(b'MTrk', p)
            if 0 <= q and q + 8 < len(d):
                d[q + 8:q + 8] = b'\x8f\xff\xff\x7f'
        elif k == 7 and 0 <= head and head + 14 <= len(d):  # the division
            d[head + 12:head + 14] = struct.pack('>H', rng.choice([0, 1, 2, 3, 7, 24, 0x7fff, 0x8000, 0xffff,
                                                                   rng.randrange(65536)]))
        elif k == 8 and 0 <= head and head + 14 <= len(d):  # the chunk count
            d[head + 10:head + 12] = struct.pack('>H', rng.choice([0, 1, 2, 255, 65535, rng.randrange(65536)]))
        elif k == 9:  # a chunk length
            q = d.find(b'MTrk', p)
            if 0 <= q and q + 8 <= len(d):
                d[q + 4:q + 8] = struct.pack('>I', rng.choice([0, 1, 0x7fffffff, 0xffffffff, rng.randrange(1 << 32)]))
        elif k == 10:  # a stretch copied elsewhere
            a = rng.randrange(n)
            d[p:p] = d[a:min(n, a + rng.randrange(1, 4096))]
        elif k == 11 and 0 <= head and head + 14 <= len(d):  # the format
            d[head + 8:head + 10] = struct.pack('>H', rng.choice([0, 1, 2, 3, 0xffff]))
        elif k == 12:  # note-offs gone (made key pressures of the same length), so notes sound on
            for i in range(len(d) - 2):
                if d[i] & 0xF0 == 0x80 and rng.random() < 0.7:
                    d[i] = 0xA0 | (d[i] & 0x0F)
        elif k == 13:  # a track's end moved far on, its chunk's length kept right
            q = d.find(b'MTrk', p)
            if q < 0:
                q = d.find(b'MTrk')
            e = d.find(b'\xff\x2f\x00', q + 8) if q >= 0 else -1
            if q >= 0 and e > q + 8 and d[e - 1] < 0x80:
                extra = bytes(0x80 | rng.randrange(1, 128) for _ in range(rng.choice([1, 1, 2])))
                d[e - 1:e - 1] = extra
                length = struct.unpack('>I', bytes(d[q + 4:q + 8]))[0]
                d[q + 4:q + 8] = struct.pack('>I', (length + len(extra)) & 0xffffffff)
    return bytes(d[:LIMIT])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('count', type=int)
    parser.add_argument('--workers', type=int, default=2)
    parser.add_argument('--seed', type=int, default=0)
    parser.add_argument('--mild', action='store_true')
    parser.add_argument('--out')
    parser.add_argument('--options', default='')
    parser.add_argument('--read-back')
    parser.add_argument('seeds', nargs='*')
    args = parser.parse_intermixed_args()
    options = shlex.split(args.options)
    reports = ('ERROR: AddressSanitizer', 'ERROR: LeakSanitizer', 'runtime error:', 'ERROR: UndefinedBehaviorSanitizer')
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = args.seeds or (sorted(glob.glob(os.path.join(root, 'tests/fixtures/midi/*.mid'))) +
                           sorted(glob.glob('/usr/share/planetblupi/music/*.mid')))
    seeds = [s for s in (open(f, 'rb').read() for f in paths) if len(s) <= LIMIT]
    out = args.out or tempfile.mkdtemp(prefix='midi-mutation-')
    os.makedirs(out, exist_ok=True)
    runtime = tempfile.mkdtemp(prefix='midi-mutation-runtime-')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=runtime)

    def one(i):
        rng = random.Random(args.seed + i)
        data = mutate(rng, rng.choice(seeds), args.mild)
        path = os.path.join(out, 'm%05d.mid' % i)
        with open(path, 'wb') as f:
            f.write(data)
        r = subprocess.run(['/usr/bin/time', '-v', 'timeout', '60', args.tool] + options + [path, path + '.enf'],
                           capture_output=True, text=True, env=env, errors='replace')
        rss = int(re.search(r'Maximum resident set size \(kbytes\): (\d+)', r.stderr).group(1))
        clock = re.search(r'Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)', r.stderr).group(1).split(':')
        secs = float(clock[-1]) + 60 * float(clock[-2]) + (3600 * float(clock[0]) if len(clock) == 3 else 0)
        why = [line for line in r.stderr.splitlines() if line.startswith('midi_to_enf:')]
        why = why[0].split(': ')[-1].split(' at position')[0] if why else ''
        report = any(m in r.stderr for m in reports)
        back = None  # the written score opened again: True, False, or None when there is none or no check
        if r.returncode == 0 and args.read_back:
            b = subprocess.run(['timeout', '60', args.read_back, path + '.enf', path + '.back.mid'],
                               capture_output=True, text=True, env=env, errors='replace')
            back = b.returncode == 0
            report = report or any(m in b.stderr for m in reports)
            if os.path.exists(path + '.back.mid'):
                os.remove(path + '.back.mid')
        odd = report or r.returncode not in (0, 2, 3) or (r.returncode != 0 and not why) or back is False
        if secs <= 2 and rss <= 300000 and r.returncode in (0, 2) and not odd:
            os.remove(path)
        if os.path.exists(path + '.enf') and not odd:
            os.remove(path + '.enf')
        return i, len(data), secs, rss, r.returncode, why, report, back

    with ThreadPoolExecutor(args.workers) as pool:
        results = list(pool.map(one, range(args.count)))
    tally = lambda key: sorted({r[key]: sum(1 for s in results if s[key] == r[key]) for r in results}.items(),
                               key=lambda kv: -kv[1])
    print('files', len(results), 'exit codes', tally(4))
    print('messages', tally(5))
    print('sanitizer reports', sum(1 for r in results if r[6]),
          'crashes or hangs', sum(1 for r in results if r[4] not in (0, 1, 2, 3, 4)),
          'refused without a message', sum(1 for r in results if r[4] != 0 and not r[5]),
          'written', sum(1 for r in results if r[4] == 0),
          'read back', sum(1 for r in results if r[7]), 'not read back', sum(1 for r in results if r[7] is False))
    for label, key in (('time', 2), ('peak RSS', 3)):
        top = sorted(results, key=lambda r: r[key], reverse=True)[:5]
        print('most', label, ['m%05d %d B %.2f s %d KB exit %d' % r[:5] for r in top])
    print('kept in', out)


if __name__ == '__main__':
    main()
