#!/usr/bin/env python3
"""Round-trip run of MIDI files through notation: each file is converted by midi_to_enf with the dialog's defaults,
the score written back as MIDI by score_to_smf, and both files read by midicsv. For each file it compares what a
listener hears:
  - the struck pitches as a multiset, melodic and tenth-channel apart (notes lost, notes added; a note moved to
    another pitch counts once in each);
  - the programs that sound notes (a program lost is one under which the file strikes a note and the written-back
    file strikes none);
  - the tempo in force at the first note, and at every sixteenth up to the last note, to the nearest beat a minute
    (the score keeps tempos so);
  - the lyrics: the syllables of each file, and the letters sung as a multiset (syllables that the snapping brings
    onto one chord are joined there, so a letter lost is a syllable or part of one lost);
  - the words sung, as a multiset per file: each track's words read by the rule the conversion follows for it (word
    ends marked by a blank as in karaoke files, word starts marked by a space, "/" or "\", syllables marked by a
    trailing hyphen, or one event a word with lone "-" joins), verses apart, credits before the first note left out.
Prints one line a file, the totals, and the files that differ.

    tools/midi_roundtrip_run.py MIDI_TO_ENF SCORE_TO_SMF [FILE_OR_FOLDER ...] [--generated] [--workers N]
                                [--out DIR] [--keep] [--json FILE]

--generated adds small pieces made here, one of each kind that converted badly in the past (chords of semitone
neighbours, a note on the barline under a held note, a note held over three bars, a bar of 300 notes, files timed
in frames, a track on three channels with drums, a program change in bar 9, two program changes before the first
note, a file without a tempo, lyrics on a note-less track, a half note over a barline at 89 ticks a quarter, 5/4
bars, a tempo change on every sixteenth, 48 drum keys, syllables on notes that merge into one chord), and songs of
several verses by each convention of words (hyphen-marked verses at one time, word starts, a word track a verse,
every verse in one event split by line breaks, a karaoke song with credits before its first note).

A file that midi_to_enf refuses is listed with its message and counted apart. The exit code is 0 when every
converted file sounds as its source by these measures, else 1."""
import argparse, collections, csv, json, os, re, shlex, subprocess, sys, tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from midi_music_run import smf, vlq  # noqa: E402  (the same file writer as the run of plain music)


# ---------------------------------------------------------------------------------------------------------------
# Reading a file as midicsv lists it

def unescape(text):
    """midicsv writes a byte outside printable ASCII as a backslash and three octal digits, a backslash doubled."""
    return re.sub(r'\\(\\|[0-7]{3})', lambda m: '\\' if m.group(1) == '\\' else chr(int(m.group(1), 8)), text)


class Listing:
    """What a MIDI file sounds: note-ons with the program in force, tempo changes in quarters, lyrics."""

    def __init__(self, path):
        r = subprocess.run(['midicsv', path], capture_output=True, text=True, errors='replace')
        self.ok = r.returncode == 0
        rows = []
        for row in csv.reader(r.stdout.splitlines(), skipinitialspace=True):
            if len(row) >= 3:
                rows.append(row)
        self.division = 480
        self.frames = False
        for row in rows:
            if row[2] == 'Header':
                d = int(row[5])
                # midicsv prints the division word as it stands: a frame-timed file's has its top bit set.
                if d < 0 or d >= 0x8000:
                    self.frames = True
                    fps = 256 - ((d >> 8) & 0xFF) if d >= 0x8000 else -(d >> 8)
                    self.tick_seconds = 1.0 / (fps * (d & 0xFF) or 1)
                else:
                    self.division = d or 480
        events = []
        for order, row in enumerate(rows):
            try:
                tick = int(row[1])
            except ValueError:
                continue
            events.append((tick, order, row))
        events.sort(key=lambda e: (e[0], e[1]))
        program = collections.defaultdict(int)  # (port, channel) -> program
        port = collections.defaultdict(int)  # track -> the MIDI port its port event names (0 without one)
        self.notes = []  # (key, drum, start tick, length in ticks)
        self.unended = 0  # note-ons that no note-off of their channel and key ends before their track ends
        sounding = collections.defaultdict(list)  # (track, channel, key) -> start ticks
        balance = collections.Counter()  # (track, channel, key) -> note-ons less note-offs
        self.sung = collections.defaultdict(list)  # track -> [(tick, text)] in the file's order
        self.melodic, self.drums, self.programs = collections.Counter(), collections.Counter(), collections.Counter()
        self.tempos = []  # (tick, microseconds a quarter)
        self.lyrics = collections.Counter()  # the letters of the syllables
        self.syllables = 0
        self.first_note = None
        self.last_note = 0
        for tick, _, row in events:
            kind = row[2]
            if kind == 'MIDI_port':
                port[row[0]] = int(row[3])
            elif kind == 'Program_c':
                program[(port[row[0]], int(row[3]))] = int(row[4])
            elif kind in ('Note_off_c', 'Note_on_c') and (kind == 'Note_off_c' or int(row[5]) == 0):
                ch, key = int(row[3]), int(row[4])
                balance[(row[0], ch, key)] = max(0, balance[(row[0], ch, key)] - 1)
                starts = sounding[(row[0], ch, key)]
                if starts:
                    start = starts.pop(0)
                    self.notes.append((key, ch == 9, start, tick - start))
            elif kind == 'End_track':
                for (track, ch, key), count in balance.items():
                    if track == row[0]:
                        self.unended += count
                        balance[(track, ch, key)] = 0
                for (track, ch, key), starts in sounding.items():
                    if track == row[0] and starts:
                        self.notes += [(key, ch == 9, start, tick - start) for start in starts]
                        starts.clear()
            elif kind == 'Note_on_c' and int(row[5]) > 0:
                ch, key = int(row[3]), int(row[4])
                balance[(row[0], ch, key)] += 1
                # The program's reader, as a synthesiser does, ends a key struck again while it sounds.
                starts = sounding[(row[0], ch, key)]
                if starts:
                    self.notes += [(key, ch == 9, start, tick - start) for start in starts]
                    starts.clear()
                starts.append(tick)
                if ch == 9:
                    self.drums[key] += 1
                else:
                    self.melodic[key] += 1
                    self.programs[program[(port[row[0]], ch)]] += 1
                if self.first_note is None:
                    self.first_note = tick
                self.last_note = max(self.last_note, tick)
            elif kind == 'Tempo':
                self.tempos.append((tick, int(row[3])))
            elif kind == 'Lyric_t':
                # Syllables that the snapping brings onto one chord are joined there, so what must reach the
                # written file is every letter sung, not every syllable as it was cut.
                text = unescape(','.join(row[3:]))
                self.sung[row[0]].append((tick, text))
        # Credits before the first note are no lyrics of the song: the conversion leaves them out of the score.
        for tick, text in (e for events in self.sung.values() for e in events):
            if tick >= self.song_start():
                self.syllables += bool(text.strip())
                self.lyrics.update(c for c in text if not c.isspace() and c != '-')

    def song_start(self):
        """Where the song's words begin: a sixteenth before the first note (earlier lyrics are credits)."""
        return -1 if self.first_note is None else self.first_note - self.division // 4

    def tempo_at(self, quarter):
        """Beats a minute in force at a time given in quarters (120 before any tempo, the file format's rule)."""
        us = 500000
        for tick, value in self.tempos:
            if tick / self.division <= quarter + 1e-9:
                us = value
            else:
                break
        return round(60000000 / us) if us else 0


def tempo_differences(src, back):
    """Sixteenths from the first to the last note at which the two files' tempos differ to the nearest beat."""
    if src.frames or src.first_note is None:
        return 0, 0
    start, end = src.first_note / src.division, src.last_note / src.division
    count, bad, q = 0, 0, int(start * 4) / 4
    while q <= end + 1e-9:
        count += 1
        bad += src.tempo_at(q) != back.tempo_at(q)
        q += 0.25
    return count, bad



def several_tempo_differences(src, back):
    """Times at which the file sets several tempos (the last of them holds), and those at which the written file
    plays another: its tempo is looked up there and at the nearest sixteenth, where the grid may have moved it."""
    if src.frames:
        return 0, 0
    by_tick = collections.Counter(tick for tick, _ in src.tempos)
    times, bad = 0, 0
    for tick, count in sorted(by_tick.items()):
        if count < 2 or (src.first_note is not None and tick > src.last_note):
            continue
        q = tick / src.division
        want = src.tempo_at(q)
        times += 1
        near = round(q * 4) / 4
        bad += want not in (back.tempo_at(max(q, near)), back.tempo_at(max(q, near) + 1e-6))
    return times, bad


def lone(text):
    """A lyric event that is only a hyphen or only spaces and line breaks: it is sung on no note."""
    return text.strip(' \t\r\n') in ('', '-')


def verse_pieces(text):
    """The verses of one event: a line break between two syllables ("dream\\nlong") splits them, one at the text's
    start or end (a karaoke line's) does not."""
    core = text.strip(' \t\r\n')
    if not core:
        return [text]
    start = text.index(core[0])
    end = start + len(core)
    pieces = re.split(r'[\r\n]+', core)
    pieces[0] = text[:start] + pieces[0]
    pieces[-1] += text[end:]
    return pieces


def opens_word(text):
    return text[:1] in (' ', '\t', '\r', '\n', '/', '\\')


def word_marks(texts):
    """How a track marks its words, by the program's rule: 'ends' when a syllable ends in a blank (karaoke files),
    else 'hyphens' when one ends in a hyphen, else 'starts' when one opens with a blank, "/" or "\\" and no lone
    "-" stands between syllables, else 'none' (one event a word)."""
    sung = [t for t in texts if not lone(t) and t]
    if any(t[-1] in ' \t\r\n' for t in sung):
        return 'ends'
    if any(t.endswith('-') for t in sung):
        return 'hyphens'
    if any(opens_word(t) for t in sung) and not any(t.strip(' \t\r\n') == '-' for t in texts):
        return 'starts'
    return 'none'


def track_rules(listing):
    """How many of a file's tracks that sing follow each rule of word_marks."""
    start = listing.song_start()
    rules = collections.Counter()
    for events in listing.sung.values():
        texts = [piece for tick, text in events if tick >= start for piece in verse_pieces(text)]
        if any(not lone(t) for t in texts):
            rules[word_marks(texts)] += 1
    return rules


def words(listing):
    """The words sung, as a multiset, read track by track by the rule the program follows for the track (see
    word_marks). Lyrics before a sixteenth ahead of the file's first note are credits and sing nothing. An event's
    line breaks between syllables split it into verses; syllables of one track at one time are verses (the n-th
    sung one is verse n, and a lone blank before a later one holds its place where the track marks no word ends or
    sings several verses); each verse is read on its own: a word ends where a syllable's text ends in a blank, and
    at a syllable that opens a word (where starts or ends are marked); a trailing hyphen joins (where marks are
    written); in a track of one event a word a lone "-" joins the syllables on either side."""
    found = collections.Counter()
    start = listing.song_start()
    for events in listing.sung.values():
        items = []  # (tick, text)
        for tick, text in events:
            if tick >= start:
                items += [(tick, piece) for piece in verse_pieces(text)]
        marks = word_marks([t for _, t in items])
        marked = marks in ('ends', 'starts')

        def sings(text):
            return text == '' or not lone(text) or (marked and text.strip(' \t\r\n') == '-')
        by_tick = collections.OrderedDict()
        for tick, text in items:
            by_tick.setdefault(tick, []).append(text)
        several = any(sum(map(sings, texts)) > 1 for texts in by_tick.values())
        verses = collections.defaultdict(list)  # verse -> texts as read, a trailing space ending the word
        last = None  # (verse, index) of the syllable read last
        previous, between = [], 0  # the (verse, index) sung at the time before; lone hyphens since it

        def join(place):
            if place:
                verses[place[0]][place[1]] = verses[place[0]][place[1]].rstrip(' \t\r\n')
        for texts in by_tick.values():
            verse, this = 0, []
            last_sung = max([i for i, t in enumerate(texts) if sings(t)], default=-1)
            for i, text in enumerate(texts):
                if not sings(text):
                    held = not re.search(r'[\r\n]', text) and (not marked or (several and i < last_sung))
                    if text.strip(' \t\r\n') == '-':
                        if this:
                            join(last)
                        elif previous:
                            between += 1
                    elif held:
                        verse += 1
                    elif marked and last:
                        verses[last[0]][last[1]] = verses[last[0]][last[1]].rstrip(' \t\r\n') + ' '
                    continue
                line = min(verse, 7)
                if marks != 'none' and opens_word(text) and verses[line]:
                    verses[line][-1] = verses[line][-1].rstrip(' \t\r\n') + ' '
                body = text
                if marks != 'none' and text and not lone(text) and text.endswith('-'):
                    body = text[:-1]
                elif not marked and text and not lone(text):
                    body = text + ' '
                verses[line].append(body)
                last = (line, len(verses[line]) - 1)
                this.append(last)
                if not (re.fullmatch(r'\s*\d+[.)]?\s*', text) and i != last_sung):
                    verse += 1
            if this:
                # Lone hyphens between two times join the verses that sing at both, the upper first.
                going = [p for p in previous if any(q[0] == p[0] for q in this)] or previous
                for k in range(between):
                    if going:
                        join(going[min(k, len(going) - 1)])
                between, previous = 0, this
        going = previous
        for k in range(between):
            if going:
                join(going[min(k, len(going) - 1)])
        for texts in verses.values():
            for word in ''.join(texts).split():
                word = word.lstrip('/\\')
                found[word] += bool(word)
    return found


def placing(src, back):
    """Notes of the file that the written file strikes at the same time with the same key and length (a drum hit
    at the same time), both given in the written file's ticks: the notes placed exactly, and those struck at
    their time."""
    if src.frames or not back.division:
        return 0, 0
    scale = back.division / src.division

    def places(listing, factor):
        exact, onset = collections.Counter(), collections.Counter()
        for key, drum, start, length in listing.notes:
            at = round(start * factor)
            exact[(key, drum, at, -1 if drum else round(length * factor))] += 1
            onset[(key, drum, at)] += 1
        return exact, onset

    src_exact, src_onset = places(src, scale)
    back_exact, back_onset = places(back, 1)
    return sum((src_exact & back_exact).values()), sum((src_onset & back_onset).values())

# ---------------------------------------------------------------------------------------------------------------
# Generated pieces

def meta(kind, data):
    return bytes([0xFF, kind]) + vlq(len(data)) + data


def head(bpm=120, num=4, den_pow=2, tempo=True):
    ev = [(0, meta(0x58, bytes([num, den_pow, 24, 8])))]
    if tempo:
        ev.append((0, meta(0x51, (60000000 // bpm).to_bytes(3, 'big'))))
    return ev


def on_off(ev, tick, length, key, ch=0, vel=90):
    ev.append((tick, bytes([0x90 | ch, key, vel])))
    ev.append((tick + length, bytes([0x80 | ch, key, 64])))


def gen_semitone_chords():
    ev = [(0, bytes([0xC0, 0]))]
    for i, (a, b) in enumerate([(65, 66), (71, 72), (64, 65), (60, 61), (62, 63), (67, 68), (69, 70)]):
        on_off(ev, i * 480, 480, a)
        on_off(ev, i * 480, 480, b)
    return smf(1, 480, [head(), ev])


def gen_barline_under_held():
    ev = [(0, bytes([0xC0, 0]))]
    on_off(ev, 0, 1440, 60)
    on_off(ev, 1800, 312, 62)  # 0.65 of a quarter from beat 4.75, over the barline
    on_off(ev, 1920, 480, 64)
    on_off(ev, 2400, 480, 65)
    return smf(1, 480, [head(), ev])


def gen_held_three_bars():
    ev = [(0, bytes([0xC0, 0]))]
    on_off(ev, 0, 3 * 1920, 48)
    on_off(ev, 1920, 1920, 60)
    on_off(ev, 3 * 1920, 1920, 50)
    return smf(1, 480, [head(), ev])


def gen_300_in_a_bar():
    ev = [(0, bytes([0xC0, 0]))]
    for i in range(60):  # five-note chords on every 32nd and beyond: 300 strikes in the bar
        for k in (60, 64, 67, 71, 74):
            on_off(ev, i * 32, 30, k)
    return smf(1, 480, [head(), ev])


def gen_frames(fps, tpf):
    ev = [(0, bytes([0xC0, 0]))]
    tick = fps * tpf // 2  # half a second a note
    for i in range(8):
        on_off(ev, i * tick, tick, 60 + i)
    division = ((256 - fps) << 8) | tpf
    return smf(0, division, [head(tempo=False)[:1] + ev])


def gen_three_channels():
    ev = [(0, bytes([0xC0, 10])), (0, bytes([0xC1, 36])), (0, bytes([0xC9, 0]))]
    for b in range(4):
        for i in range(4):
            on_off(ev, b * 1920 + i * 480, 240, 72 + i, 0)
            on_off(ev, b * 1920 + i * 480, 240, 36, 9)
            on_off(ev, b * 1920 + i * 480 + 240, 120, 42, 9)
        on_off(ev, b * 1920, 1920, 40, 1)
    return smf(1, 480, [head(), ev])


def gen_program_in_bar_9():
    ev = [(0, bytes([0xC0, 33]))]
    for b in range(12):
        if b == 8:
            ev.append((b * 1920, bytes([0xC0, 36])))
        for i in range(4):
            on_off(ev, b * 1920 + i * 480, 480, 40 + (i % 2) * 7)
    return smf(1, 480, [head(), ev])


def gen_programs_before_first_note():
    ev = [(0, bytes([0xC0, 26])), (1, bytes([0xC0, 72]))]
    for i in range(8):
        on_off(ev, 480 + i * 480, 480, 72 + (i % 3))
    return smf(1, 480, [head(), ev])


def gen_no_tempo():
    ev = [(0, bytes([0xC0, 0]))]
    for i in range(8):
        on_off(ev, i * 480, 480, 60 + 2 * (i % 4))
    return smf(1, 480, [head(tempo=False), ev])


def gen_lyrics_on_conductor():
    words = [b'Twin', b'kle ', b'twin', b'kle ', b'lit', b'tle ', b'star ']
    cond = head() + [(i * 480, meta(0x05, w)) for i, w in enumerate(words)]
    ev = [(0, bytes([0xC0, 0]))]
    for i in range(len(words)):
        on_off(ev, i * 480, 480, 60 + (i % 5))
    return smf(1, 480, [cond, ev])


def gen_89_ticks():
    ev = [(0, bytes([0xC0, 0]))]
    for b in range(16):
        on_off(ev, b * 356 + 267, 178, 60 + b % 5)  # a half note from beat 4 over the barline
        on_off(ev, b * 356, 89, 72)
    return smf(1, 89, [head(), ev])


def gen_five_four():
    ev = [(0, bytes([0xC0, 0]))]
    for b in range(6):
        on_off(ev, b * 2400 + 1440, 960, 60 + b)
        on_off(ev, b * 2400, 480, 72)
    return smf(1, 480, [head(num=5), ev])


def gen_tempo_every_sixteenth():
    cond = head()[:1] + [(i * 120, meta(0x51, (60000000 // (120 - 3 * i)).to_bytes(3, 'big'))) for i in range(16)]
    ev = [(0, bytes([0xC0, 0]))]
    for i in range(16):
        on_off(ev, i * 120, 120, 60 + i % 7)
    return smf(1, 480, [cond, ev])


def gen_48_drum_keys():
    ev = []
    for i, k in enumerate(range(35, 83)):
        on_off(ev, i * 240, 120, k, 9)
    return smf(1, 480, [head(), ev])


def gen_merged_syllables():
    ev = [(0, bytes([0xC0, 0]))]
    syll = [(0, b'one '), (455, b'gra'), (470, b'ce '), (480, b'two '), (960, b'three '), (1440, b'four ')]
    for tick, text in syll:
        ev.append((tick, meta(0x05, text)))
        on_off(ev, tick, 10 if tick in (455, 470) else 480, 64 + (tick % 7))
    return smf(1, 480, [head(), ev])


def sung_song(verses, marks, each_event=False, tracks_of_own=False, credits=()):
    """A melody of a quarter a syllable and its verses' words, written by one of the conventions files use:
    'hyphens' ("Ma-" "ry"), 'starts' (" Ma" "ry"), 'ends' (karaoke: "Ma" "ry "), 'none' (a word an event, a lone
    "-" between two syllables of a word); every verse at the same ticks, all in one event split by line breaks,
    or each on a word track of its own. Credits stand before the first note, in the first verse's track."""
    def syllables(verse):
        out = []  # (text, hyphen after)
        for word in verse.split():
            parts = word.split('-')
            out += [(p, i + 1 < len(parts)) for i, p in enumerate(parts)]
        return out

    def text_of(s, joined, first):
        if marks == 'hyphens':
            return s + ('-' if joined else '')
        if marks == 'starts':
            return s if first is False else ' ' + s
        if marks == 'ends':
            return s + ('' if joined else ' ')
        return s

    start = 4 * 480
    sung = [syllables(v) for v in verses]
    length = max(len(s) for s in sung)
    melody = [(0, bytes([0xC0, 52]))]
    for i in range(length):
        on_off(melody, start + i * 480, 470, 60 + (i * 5) % 12)
    words = [[] for _ in verses]
    for v, verse in enumerate(sung):
        opens = True
        for i, (s, joined) in enumerate(verse):
            tick = start + i * 480
            words[v].append((tick, text_of(s, joined, opens)))
            if marks == 'none' and joined:
                words[v].append((tick + 240, '-'))
            opens = not joined
    if each_event:
        by_tick = collections.defaultdict(list)
        for verse in words:
            for tick, text in verse:
                if text != '-':
                    by_tick[tick].append(text)
        lyric_events = [[(t, '\n'.join(texts)) for t, texts in sorted(by_tick.items())]]
    elif tracks_of_own:
        lyric_events = words
    else:
        lyric_events = [sorted((e for verse in words for e in verse), key=lambda e: e[0])]
    lyric_events[0] = [(i * 120, c) for i, c in enumerate(credits)] + lyric_events[0]
    tracks = [head()]
    if tracks_of_own:
        tracks.append(melody)
        tracks += [[(t, meta(0x05, x.encode())) for t, x in verse] for verse in lyric_events]
    else:
        tracks.append(melody + [(t, meta(0x05, x.encode())) for t, x in lyric_events[0]])
    return smf(1, 480, tracks)


SONG = ['Ma-ry had a lit-tle lamb, its fleece was white as snow,',
        'And ev-ery-where that Ma-ry went, the lamb was sure to go.',
        'It fol-lowed her to school one day, which was a-gainst the rule.']


def gen_hyphen_verses():
    return sung_song(SONG, 'hyphens')


def gen_word_starts():
    return sung_song(SONG[:1], 'starts')


def gen_verse_tracks():
    return sung_song(SONG[:2], 'none', tracks_of_own=True)


def gen_verses_in_one_event():
    return sung_song(SONG, 'hyphens', each_event=True)


def gen_karaoke_credits():
    return sung_song(SONG[:1], 'ends', credits=['MARY HAD A LAMB ', '\\by Anonymous', 'All rights reserved ', '****',
                                                '**'])


GENERATED = [
    ('semitone-chords', gen_semitone_chords), ('barline-under-held', gen_barline_under_held),
    ('held-three-bars', gen_held_three_bars), ('300-notes-a-bar', gen_300_in_a_bar),
    ('frames-25x40', lambda: gen_frames(25, 40)), ('frames-30x80', lambda: gen_frames(30, 80)),
    ('three-channels-drums', gen_three_channels), ('program-bar-9', gen_program_in_bar_9),
    ('programs-before-note', gen_programs_before_first_note), ('no-tempo', gen_no_tempo),
    ('lyrics-conductor', gen_lyrics_on_conductor), ('89-ticks', gen_89_ticks), ('five-four', gen_five_four),
    ('tempo-every-16th', gen_tempo_every_sixteenth), ('48-drum-keys', gen_48_drum_keys),
    ('merged-syllables', gen_merged_syllables), ('hyphen-verses', gen_hyphen_verses),
    ('word-starts', gen_word_starts), ('verse-tracks', gen_verse_tracks),
    ('verses-in-one-event', gen_verses_in_one_event), ('karaoke-credits', gen_karaoke_credits),
]


# ---------------------------------------------------------------------------------------------------------------

def files_of(paths):
    out = []
    for p in paths:
        if os.path.isdir(p):
            for root, _, names in os.walk(p):
                out += [os.path.join(root, n) for n in sorted(names)
                        if n.lower().endswith(('.mid', '.midi', '.kar', '.rmi'))]
        else:
            out.append(p)
    return out


def one(path, tool, lister, out, env, keep, options):
    name = os.path.basename(path)
    stem = os.path.join(out, '%08x-%s' % (abs(hash(path)) & 0xFFFFFFFF, name))
    enf, back = stem + '.enf', stem + '.back.mid'
    src = Listing(path)
    r = subprocess.run(['timeout', '120', tool] + options + [path, enf], capture_output=True, text=True, env=env,
                       errors='replace')
    res = dict(path=path, code=r.returncode, why=' '.join(r.stderr.split())[:160])
    if r.returncode == 0:
        subprocess.run([lister, enf, back], capture_output=True, env=env)
        dst = Listing(back) if os.path.exists(back) else None
        if dst is None or not dst.ok:
            res['code'] = -1
            res['why'] = 'score_to_smf wrote no file'
        else:
            def diff(a, b):
                return sum((a - b).values()), sum((b - a).values())
            res['notes'] = sum(src.melodic.values())
            res['lost'], res['added'] = diff(src.melodic, dst.melodic)
            res['drums'] = sum(src.drums.values())
            res['drums_lost'], res['drums_added'] = diff(src.drums, dst.drums)
            res['programs'] = sorted(src.programs)
            res['programs_lost'] = sorted(set(src.programs) - set(dst.programs))
            first = src.first_note / src.division if src.first_note is not None and not src.frames else None
            res['tempo_first'] = (src.tempo_at(first), dst.tempo_at(first)) if first is not None else None
            res['sixteenths'], res['tempo_wrong'] = tempo_differences(src, dst)
            res['lyrics'], res['syllables_back'] = src.syllables, dst.syllables
            res['lyrics_lost'], res['lyrics_added'] = diff(src.lyrics, dst.lyrics)
            src_words, dst_words = words(src), words(dst)
            res['words'] = sum(src_words.values())
            res['words_lost'], res['words_added'] = diff(src_words, dst_words)
            res['words_lost_list'] = sorted((src_words - dst_words).elements())[:12]
            res['rules'] = dict(track_rules(src))
            res['several_tempo_times'], res['several_tempo_wrong'] = several_tempo_differences(src, dst)
            res['unended_src'], res['unended'] = src.unended, dst.unended
            res['placed'], res['placed_onset'] = placing(src, dst)
            res['placeable'] = len(src.notes)
    if not keep:
        for p in (enf, back):
            if os.path.exists(p):
                os.remove(p)
    return res


def sounds_alike(r):
    return (r['code'] == 0 and not r['lost'] and not r['added'] and not r['drums_lost'] and not r['drums_added']
            and not r['programs_lost'] and (r['tempo_first'] is None or r['tempo_first'][0] == r['tempo_first'][1])
            and not r['tempo_wrong'] and not r['lyrics_lost'] and not r['words_lost'] and not r['several_tempo_wrong']
            and not r['unended'])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('tool')
    parser.add_argument('lister')
    parser.add_argument('paths', nargs='*')
    parser.add_argument('--generated', action='store_true')
    parser.add_argument('--workers', type=int, default=2)
    parser.add_argument('--out')
    parser.add_argument('--keep', action='store_true')
    parser.add_argument('--json')
    parser.add_argument('--options', default='', help="midi_to_enf's options, as one argument: '--voices 2 --tuplets'")
    args = parser.parse_args()
    options = shlex.split(args.options)
    out = args.out or tempfile.mkdtemp(prefix='midi-roundtrip-')
    os.makedirs(out, exist_ok=True)
    runtime = tempfile.mkdtemp(prefix='midi-roundtrip-runtime-')
    env = dict(os.environ, QT_QPA_PLATFORM='offscreen', XDG_RUNTIME_DIR=runtime)
    paths = files_of(args.paths)
    if args.generated:
        for name, make in GENERATED:
            p = os.path.join(out, 'gen-%s.mid' % name)
            with open(p, 'wb') as f:
                f.write(make())
            paths.append(p)
    with ThreadPoolExecutor(args.workers) as pool:
        results = list(pool.map(lambda p: one(p, args.tool, args.lister, out, env, args.keep, options), paths))

    totals = collections.Counter()
    for r in results:
        if r['code'] != 0:
            totals['refused'] += 1
            print('REFUSED %-40s exit %d %s' % (os.path.basename(r['path'])[:40], r['code'], r['why']))
            continue
        alike = sounds_alike(r)
        totals['converted'] += 1
        totals['alike'] += alike
        for k in ('notes', 'lost', 'added', 'drums', 'drums_lost', 'drums_added', 'lyrics', 'syllables_back',
                  'lyrics_lost', 'lyrics_added', 'sixteenths', 'tempo_wrong', 'words', 'words_lost', 'words_added',
                  'several_tempo_times', 'several_tempo_wrong', 'unended_src', 'unended', 'placed', 'placed_onset',
                  'placeable'):
            totals[k] += r[k]
        totals['programs'] += len(r['programs'])
        totals['programs_lost'] += len(r['programs_lost'])
        totals['files_notes_differ'] += bool(r['lost'] or r['added'] or r['drums_lost'] or r['drums_added'])
        totals['files_programs_lost'] += bool(r['programs_lost'])
        first_wrong = r['tempo_first'] is not None and r['tempo_first'][0] != r['tempo_first'][1]
        totals['files_tempo_first_wrong'] += first_wrong
        totals['files_tempo_wrong'] += bool(r['tempo_wrong'])
        totals['files_lyrics_lost'] += bool(r['lyrics_lost'])
        totals['files_drums_differ'] += bool(r['drums_lost'] or r['drums_added'])
        totals['files_words_lost'] += bool(r['words_lost'])
        totals['files_unended'] += bool(r['unended'])
        totals['files_several_tempo_wrong'] += bool(r['several_tempo_wrong'])
        for rule, count in r['rules'].items():
            totals['tracks_' + rule] += count
            totals['files_lost_' + rule] += bool(r['words_lost'] or r['words_added'])
        print('%s %-40s notes %5d -%-4d +%-4d drums %5d -%-4d +%-4d progs lost %-10s tempo@1st %-9s '
              'tempo wrong %4d/%-5d several %d/%d syllables %4d/%-4d letters lost %d words %d -%d +%d %s '
              'unended %d placed %d/%d' %
              ('ok  ' if alike else 'DIFF', os.path.basename(r['path'])[:40], r['notes'], r['lost'], r['added'],
               r['drums'], r['drums_lost'], r['drums_added'], ','.join(map(str, r['programs_lost'])) or '-',
               '%s/%s' % r['tempo_first'] if r['tempo_first'] else '-', r['tempo_wrong'], r['sixteenths'],
               r['several_tempo_wrong'], r['several_tempo_times'], r['lyrics'], r['syllables_back'], r['lyrics_lost'],
               r['words'], r['words_lost'], r['words_added'], ' '.join(r['words_lost_list']) or '-', r['unended'],
               r['placed'], r['placeable']))
    print('files %d, converted %d, refused %d, sounding as their source %d' %
          (len(results), totals['converted'], totals['refused'], totals['alike']))
    print('melodic notes %d: lost %d, added %d; drum notes %d: lost %d, added %d; files whose notes differ %d '
          '(drums %d)' % (totals['notes'], totals['lost'], totals['added'], totals['drums'], totals['drums_lost'],
                          totals['drums_added'], totals['files_notes_differ'], totals['files_drums_differ']))
    print('programs sounding notes %d: lost %d (in %d files); tempo at the first note wrong in %d files; '
          'sixteenths with another tempo %d of %d (in %d files); syllables %d (written back %d): letters lost %d, added %d '
          '(lost in %d files)' %
          (totals['programs'], totals['programs_lost'], totals['files_programs_lost'],
           totals['files_tempo_first_wrong'], totals['tempo_wrong'], totals['sixteenths'], totals['files_tempo_wrong'],
           totals['lyrics'], totals['syllables_back'], totals['lyrics_lost'], totals['lyrics_added'],
           totals['files_lyrics_lost']))
    print('times with several tempos %d: another tempo at %d (in %d files); words %d: lost %d, added %d (lost in %d '
          'files); notes never ended %d in %d files (%d in the sources); notes placed at their onset and length '
          '%d of %d (%.1f %%), at their onset %d (%.1f %%)' %
          (totals['several_tempo_times'], totals['several_tempo_wrong'], totals['files_several_tempo_wrong'],
           totals['words'], totals['words_lost'], totals['words_added'], totals['files_words_lost'], totals['unended'],
           totals['files_unended'], totals['unended_src'], totals['placed'], totals['placeable'],
           100.0 * totals['placed'] / max(1, totals['placeable']), totals['placed_onset'],
           100.0 * totals['placed_onset'] / max(1, totals['placeable'])))
    print('tracks that sing, by how they mark their words: ends %d, hyphens %d, starts %d, none %d '
          '(of files with such a track, words differ in %d, %d, %d, %d)' %
          tuple([totals['tracks_' + k] for k in ('ends', 'hyphens', 'starts', 'none')] +
                [totals['files_lost_' + k] for k in ('ends', 'hyphens', 'starts', 'none')]))
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(dict(results=results, totals=totals), f, indent=1)
    return 0 if totals['alike'] == totals['converted'] else 1


if __name__ == '__main__':
    raise SystemExit(main())
