/*
 * Turns each track's lyrics into a row of syllables with pixel positions and draws the rows, with
 * a bouncing ball above them, for the current play time. Rebuild does the costly work: it reads
 * settings, colors and tracks, measures the text and fills the lines. A play time update only
 * stores the time and repaints; drawing then finds each line's position and scroll offset. Option
 * commands store their setting first and rebuild afterwards, because Rebuild takes its values from
 * the settings again. When the ball scrolls, the lines are also aligned so that one time falls at
 * about the same x in all of them.
 */
#include "Source/MIDI/Views/MidiKaraokeView.h"

#include "Source/MIDI/Midi.h"
#include "Source/MIDI/MidiIterator.h"
#include "Source/MIDI/MidiMeasure.h"
#include "Source/MIDI/MidiPart.h"
#include "Source/MIDI/MidiSystem.h"
#include "Source/MIDI/MidiTrack.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/MIDI/Views/MidiViewHost.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/CFont.h"
#include "Source/Mac/MacMFC/GDI/GdiTypes.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/PlaybackOrder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <string>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiKaraokeView, CMidiScrView)

namespace {

constexpr int kFontWeightNormal = 400;
constexpr unsigned kTrueTypePrecision = 4;
constexpr unsigned kDefaultCharSet = 1;

// Takes one byte out of a color with red lowest. For 0x8000FF a shift of 0 gives 255, 8 gives 0
// and 16 gives 128.
int KaraokeChannel(unsigned color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

IPropertiesOwner* KaraokeSettings() {
    return CGProperties::getInstance();
}

// The light theme's colours stand in while no application is there to ask.
unsigned KaraokeColor(int role) {
    // Indexed by role in the order background, current lyric, lyric text; the role must be 0 to 2.
    static constexpr unsigned kDefaults[] = {0xFFFFFF, 0x8000FF, 0x800040};
    IMidiViewHost* host = IMidiViewHost::Get();
    return host ? host->GetKaraokeViewColor(role) : kDefaults[role];
}

} // namespace

// ---- CKaraokeLine

int CKaraokeLine::FindPosForTime(long t, bool remember) {
    if (m_aSyllables.empty())
        return 0;
    const int count = static_cast<int>(m_aSyllables.size());
    // The search starts from the syllable found last, so steady playback needs only a step or two.
    // The clamp brings back a -1 left by a time before the first syllable, and an index beyond a
    // line that has become shorter. The syllables must be in order of start time.
    int i = std::clamp(m_nCurrent, 0, count - 1);
    while (i >= 0 && t < m_aSyllables[static_cast<size_t>(i)].GetStart())
        --i;
    // Where several syllables start together, this moves on to the last of them.
    while (i + 1 < count && m_aSyllables[static_cast<size_t>(i + 1)].GetStart() <= t)
        ++i;
    // May store -1, which the drawing reads as "nothing sung yet".
    if (remember)
        m_nCurrent = i;
    // Before the first syllable the position moves one pixel per tick. If that syllable starts at
    // tick 480 and x 0, tick 400 gives -80, so the text approaches instead of waiting.
    if (i < 0) {
        const CKaraokeSyllabe& first = m_aSyllables.front();
        return static_cast<int>(first.xStart + (t - first.GetStart()));
    }
    const CKaraokeSyllabe& from = m_aSyllables[static_cast<size_t>(i)];
    long long t1 = 0;
    long long x1 = 0;
    if (i + 1 < count) {
        const CKaraokeSyllabe& next = m_aSyllables[static_cast<size_t>(i + 1)];
        t1 = next.GetStart();
        x1 = next.xStart;
    } else {
        // The last syllable runs to its end over its own width; past the end the same slope goes on.
        t1 = from.GetStart() + std::max(from.GetLength(), 0L);
        x1 = from.xEnd;
    }
    const long long t0 = from.GetStart();
    // Only a last syllable without length gets here, since a following one starts later than t.
    // The division below would be by zero.
    if (t1 == t0)
        return from.xStart;
    // Linear between two syllables: from x 100 at tick 960 to x 160 at tick 1440, tick 1200 gives
    // 100 + 60 * 240 / 480 = 130.
    return static_cast<int>(from.xStart + (x1 - from.xStart) * (t - t0) / (t1 - t0));
}

// ---- CMidiKaraokeView

CMidiKaraokeView::CMidiKaraokeView() {
    m_bmpBall.LoadBitmap(kBitmapBall, CBitmap::TypeBitmap);
    m_bmpBall2.LoadBitmap(kBitmapBall2, CBitmap::TypeBitmap);
}

CMidiKaraokeView::~CMidiKaraokeView() = default;

bool CMidiKaraokeView::BallsLoaded() const {
    // Both pictures must have a width, as DrawBall picks between them by frame number.
    return m_bmpBall.GetSize().cx > 0 && m_bmpBall2.GetSize().cx > 0;
}

void CMidiKaraokeView::RegisterActions() {
    NVQtActionManager* manager = NVQtActionManager::Get();
    using V = CMidiKaraokeView;
    // These loops register whole id ranges, so the ids of a group must stay consecutive. The id is
    // passed on to the handler, which works out the choice from it.
    for (unsigned id = kCmdColorBackground; id <= kCmdColorLyricText; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnOptionsColor), nullptr);
    for (unsigned id = kCmdTextSizeLargest; id <= kCmdTextSizeSmallest; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnOptionsTextsize),
                                   &V::OnUpdateOptionsTextsize);
    for (unsigned id = kCmdBallQuarter; id <= kCmdBallSixteenth; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnOptionsBallfrequency),
                                   &V::OnUpdateOptionsBallfrequency);
    for (unsigned id = kCmdScrollLyrics; id <= kCmdScrollBall; ++id)
        manager->RegisterAction<V>(id, NVQtActionManager::CreateCallback(id, &V::OnOptionsScrollMode),
                                   &V::OnUpdateOptionsScrollMode);
    manager->RegisterAction<V>(kCmdShowDashes, NVQtActionManager::CreateCallback(0, &V::OnShowDashesAndUnderlines),
                               &V::OnUpdateShowDashesAndUnderlines);
}

// ---- Updates

void CMidiKaraokeView::OnUpdate(CView*, long long lHint, CObject* pHint) {
    if (lHint == kMidiHintRebuild) {
        Rebuild();
        return;
    }
    if (lHint != kMidiHintPlayTime)
        return;
    const auto* hint = dynamic_cast<const CPlayTimeHint*>(pHint);
    // A negative time is ignored, so the last position stays on screen. An unchanged time causes
    // no repaint.
    if (!hint || hint->m_nPlayTime < 0 || hint->m_nPlayTime == m_nTime)
        return;
    m_nTime = hint->m_nPlayTime;
    Repaint();
}

void CMidiKaraokeView::Repaint() {
    if (GetSafeHwnd())
        CScrView::Update();
}

void CMidiKaraokeView::Rebuild() {
    // Without the application's settings the view keeps what it was told last.
    IPropertiesOwner* settings = KaraokeSettings();
    int fontSize = m_nFontSize;
    if (settings) {
        m_bBallScroll = settings->GetPropertyValue_int(kSettingBallScroll) == 1;
        m_bShowDashes = settings->GetPropertyValue_bool(kSettingShowDashes);
        const int frequency = settings->GetPropertyValue_int(kSettingBallFrequency);
        // The setting holds an index, and 0, 1 and 2 become 1, 2 and 4. A number above 2 is taken
        // as the frequency itself, and a negative one counts as 0.
        m_nBallFrequency = frequency > 2 ? frequency : 1 << std::max(frequency, 0);
        const int size = settings->GetPropertyValue_int(kSettingTextSize);
        // Values of 5 and more are font sizes as they stand. Smaller ones are steps: 0 gives 20, 3
        // gives 50, and a negative one gives 20.
        fontSize = size >= 5 ? size : 20 + 10 * std::max(size, 0);
    }
    m_crBackground = KaraokeColor(0);
    m_crCurrentLyric = KaraokeColor(1);
    m_crLyricText = KaraokeColor(2);
    m_nBallFrame = 0;
    // ChangeFontSize comes back into Rebuild. By then the font exists and the size matches, so the
    // inner call passes this test and does the rest; the nesting ends there.
    if (!m_pFont || fontSize != m_nFontSize) {
        // The new font rebuilds the lines itself.
        ChangeFontSize(fontSize);
        return;
    }

    // A track that is gone leaves its entry, emptied, so that nothing of it stays on screen.
    std::set<const CMidiTrack*> live;
    CMidi* midi = GetMidi();
    for (CMidiTrack* track = midi ? midi->GetNextTrack(nullptr) : nullptr; track; track = midi->GetNextTrack(track))
        live.insert(track);
    // The stored track pointer is only compared with the live ones here, not followed, because the
    // track it names may be deleted.
    for (CKaraokeLine& line : m_aLines)
        if (line.m_pTrack && !live.count(line.m_pTrack))
            line = CKaraokeLine();

    if (m_bBallScroll) {
        PrepareAlignedLines();
    } else if (midi) {
        for (int i = 0; i < midi->GetNumParts(); ++i)
            PrepareLines(midi->GetPart(i));
    }
    Repaint();
}

void CMidiKaraokeView::ChangeFontSize(int size) {
    if (m_pFont && size == m_nFontSize)
        return;
    // Stored before the update below, since the Rebuild it causes compares the setting with this
    // member to see whether the font is current.
    m_nFontSize = size;
    m_pFont = std::make_unique<CFont>();
    m_pFont->CreateFont(size, 0, 0, 0, kFontWeightNormal, 0, 0, 0, kDefaultCharSet, kTrueTypePrecision, 0, 0, 0,
                        "Times New Roman");
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

// ---- Lines

void CMidiKaraokeView::PrepareLines() {
    CMidi* midi = GetMidi();
    for (int i = 0; midi && i < midi->GetNumParts(); ++i)
        PrepareLines(midi->GetPart(i));
}

void CMidiKaraokeView::PrepareLines(CMidiPart* part) {
    if (!part)
        return;
    // Fetched once per part and shared by all its tracks. The unique_ptr deletes it at the end,
    // and PrepareLine copes with a null or empty order.
    const std::unique_ptr<CPlaybackOrder> order(part->GetPlaybackOrder());
    for (int i = 0; i < part->GetNumTracks(false); ++i)
        PrepareLine(AddLine(part->GetTrack(static_cast<unsigned>(i))), order.get());
}

CKaraokeLine* CMidiKaraokeView::FindLine(CMidiTrack* track) {
    for (CKaraokeLine& line : m_aLines)
        if (line.m_pTrack == track)
            return &line;
    return nullptr;
}

CKaraokeLine& CMidiKaraokeView::AddLine(CMidiTrack* track) {
    // A track that already has a line keeps it, so its current syllable and offset survive a
    // rebuild.
    if (CKaraokeLine* line = FindLine(track))
        return *line;
    const size_t n = static_cast<size_t>(std::max(track->GetAbsTrackNo(), 0));
    m_aLines.resize(n + 1);
    m_aLines[n] = CKaraokeLine();
    m_aLines[n].m_pTrack = track;
    // The reference holds only until the next call, because resizing the vector can move its
    // elements. PrepareLines uses it up before it asks for another.
    return m_aLines[n];
}

// Takes one syllable from each column. A column with fewer verses lowers the verse for the columns
// after it too: verse 2 over columns of 3, 1 and 3 takes the entries 2, 0 and 0. An empty column
// ends the list.
std::vector<CMidiSyllabe> CMidiKaraokeView::PickVerse(const std::list<std::vector<CMidiSyllabe>>& columns, int verse) {
    std::vector<CMidiSyllabe> sung;
    for (const std::vector<CMidiSyllabe>& column : columns) {
        if (column.empty())
            break;
        verse = std::min(verse, static_cast<int>(column.size()) - 1);
        sung.push_back(column[static_cast<size_t>(std::max(verse, 0))]);
    }
    return sung;
}

namespace {

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

bool CMidiKaraokeView::LyricBreaksAfter(const CString& text) {
    return !text.IsEmpty() && IsLineBreak(text.GetAt(text.GetLength() - 1));
}

bool CMidiKaraokeView::LyricBreaksBefore(const CString& text) {
    // Karaoke files begin a line with "/" and a paragraph with a backslash.
    return !text.IsEmpty() && (IsLineBreak(text.GetAt(0)) || text.GetAt(0) == '/' || text.GetAt(0) == '\\');
}

CString CMidiKaraokeView::LyricShownText(const CString& text) {
    std::string shown;
    const std::string raw(text.GetString(), static_cast<size_t>(text.GetLength()));
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A syllable that the grid joined to the one before keeps its mark after that one's blank.
        const bool wordStart = i == 0 || raw[i - 1] == ' ';
        // "/Hel" becomes "Hel" and "la /la" becomes "la la", while "and/or" keeps its slash
        // because a letter stands before it. Line breaks are dropped wherever they are.
        if (IsLineBreak(c) || (wordStart && (c == '/' || c == '\\')))
            continue;
        shown += c;
    }
    return CString(shown.c_str());
}

CString CMidiKaraokeView::GetSyllable(const CMidiSyllabe& syllable) const {
    // A lone underscore is a placeholder and shows no text.
    CString text = syllable.GetText() == CString("_") ? CString() : syllable.GetText();
    if (m_bShowDashes && syllable.GetSeparator() != '_')
        text += syllable.GetSeparator();
    return text;
}

void CMidiKaraokeView::PrepareLine(CKaraokeLine& line, CPlaybackOrder* order) {
    line.m_aSyllables.clear();
    int x = 0;
    int tallest = 0;
    CDC bare;
    // Without a window the text is measured on a bare device context, so lines can be prepared
    // before the view has one. Only a context from GetDC is released at the end.
    CDC* dc = GetSafeHwnd() ? GetDC() : nullptr;
    CDC* measure = dc ? dc : &bare;
    CFont* oldFont = measure->SelectObject(m_pFont.get());

    CMidiTrack* track = line.m_pTrack;
    CMidiPart* part = track ? track->GetPart() : nullptr;
    // What the line sings, in order: the syllables, timed in the playback, and a rest for a measure without any.
    struct SungEntry {
        CMidiSyllabe syllable;
        bool rest = false;
    };
    // All entries are collected before the first is measured, because whether a dash stays depends
    // on the entry that follows.
    std::vector<SungEntry> entries;
    auto addMeasure = [&](CMidiSystem* system, long playTime, int verse) {
        const CMidiMeasure* bar = system ? SoundingMeasure(system->GetMeasureByTrack(track)) : nullptr;
        if (!bar)
            return;
        const std::vector<CMidiSyllabe> sung = PickVerse(bar->GetMeasureLyrics(), verse);
        // A silent measure still gets an entry with its full duration. The position then keeps
        // moving through it instead of stretching the syllable before it.
        if (sung.empty()) {
            entries.push_back({CMidiSyllabe(playTime, system->GetMeasureDuration(), CString(), ' ', verse), true});
            return;
        }
        // Syllable times count from the start of their measure, so the measure's own time is
        // added.
        for (const CMidiSyllabe& syllable : sung)
            entries.push_back({CMidiSyllabe(syllable.GetStart() + playTime, syllable.GetLength(), syllable.GetText(),
                                            syllable.GetSeparator(), syllable.GetLine()),
                               false});
    };
    // With a playback order a repeated measure is entered once for each time it is played, and the
    // pass chooses the verse.
    if (order && !order->IsEmpty()) {
        long playTime = 0;
        for (int k = 0; k < order->GetSize(); ++k) {
            CMidiSystem* system = order->GetMidiSystem(k);
            addMeasure(system, playTime, order->GetAt(k).m_nPass);
            // Time moves on even if the track has nothing in this measure. With measures of 1920
            // ticks the third one played starts at 3840, wherever it is written.
            playTime += system ? system->GetMeasureDuration() : 0;
        }
    } else if (part) {
        for (int i = 0; i < part->GetNumSystems(); ++i) {
            CMidiSystem* system = part->GetSystem(static_cast<unsigned>(i));
            // Without an order the measures follow as written, at their own start times and with
            // the first verse.
            addMeasure(system, system->GetStartTime(), 0);
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const SungEntry& entry = entries[i];
        if (entry.rest) {
            line.m_aSyllables.emplace_back(entry.syllable, x, x + kEmptyMeasureWidth);
            x += kEmptyMeasureWidth;
            continue;
        }
        CMidiSyllabe syllable = entry.syllable;
        // A dash joins two syllables of one word on one line: none after the line's last syllable, before a
        // measure that sings nothing, or where the lyrics break their line.
        const SungEntry* next = i + 1 < entries.size() ? &entries[i + 1] : nullptr;
        const CString& raw = syllable.GetText();
        if (syllable.GetSeparator() == '-' &&
            (!next || next->rest || LyricBreaksAfter(raw) || LyricBreaksBefore(next->syllable.GetText())))
            syllable = CMidiSyllabe(syllable.GetStart(), syllable.GetLength(), raw, ' ', syllable.GetLine());
        // The marks are removed only now: the line break tests above need the raw text of this
        // syllable and the next.
        syllable.SetText(LyricShownText(raw));
        CString text = GetSyllable(syllable);
        CString kept = syllable.GetText();
        // A blank is measured and kept with the text, so words stand apart. A dash is left out of
        // the kept text, because GetSyllable adds it again when drawing and it would show twice.
        if (syllable.GetSeparator() != '-') {
            text += ' ';
            kept = text;
        }
        const CSize extent = measure->GetTextExtent(text);
        const CMidiSyllabe timed(syllable.GetStart(), syllable.GetLength(), kept, syllable.GetSeparator(),
                                 syllable.GetLine());
        // Each syllable begins where the one before ends, so x is also the running width of the
        // line.
        line.m_aSyllables.emplace_back(timed, x, x + extent.cx);
        x += extent.cx;
        tallest = std::max(tallest, static_cast<int>(extent.cy));
    }
    line.m_nWidth = x;
    // Rests add no height. A line of nothing but rests stays at 0, and DrawForTime leaves it out.
    line.m_nHeight = tallest;

    // The old font goes back in before the context is released, so the view's font isn't left
    // selected in it.
    measure->SelectObject(oldFont);
    if (dc)
        ReleaseDC(dc);
}

void CMidiKaraokeView::PrepareAlignedLines() {
    // Starts from freshly measured lines, as the alignment only moves syllables to the right and
    // would add to an earlier one.
    PrepareLines();
    // Play time to the x where what is sung then stands in every line.
    std::map<long, int> at;
    // The x of the latest time placed at or before t, or 0 if there is none.
    auto valueUpTo = [&at](long t) {
        auto it = at.upper_bound(t);
        return it == at.begin() ? 0 : std::prev(it)->second;
    };
    // Gives time t an x no smaller than xStart or than that of any earlier time, and pushes later
    // times along if they would be overtaken. With 480 at 40 and 960 at 90, placing 480 at 60
    // moves them to 60 and 110. The positions in the map thus never fall as time grows.
    auto place = [&](long t, int xStart) {
        const int x = std::max(xStart, valueUpTo(t));
        auto from = at.lower_bound(t);
        const int v = from != at.end() ? from->second : at.empty() ? 0 : at.rbegin()->second;
        if (x > v)
            for (auto it = from; it != at.end(); ++it)
                it->second += x - v;
        at[t] = x;
        return x;
    };
    // The first pass only gathers positions. The first syllable of each line is skipped and stays
    // where PrepareLine put it.
    for (CKaraokeLine& line : m_aLines)
        for (size_t i = 1; i < line.m_aSyllables.size(); ++i) {
            const CKaraokeSyllabe& s = line.m_aSyllables[i];
            const int x = place(s.GetStart(), s.xStart);
            // The end is placed as well, so what starts after it in another line is pushed clear
            // of this syllable's width.
            if (s.GetLength() > 0)
                place(s.GetStart() + s.GetLength(), x + s.xEnd - s.xStart);
        }
    if (at.empty())
        return;
    // Positions are copied back in a second pass, because a later line may still have pushed times
    // that an earlier line uses.
    for (CKaraokeLine& line : m_aLines)
        for (size_t i = 1; i < line.m_aSyllables.size(); ++i) {
            CKaraokeSyllabe& s = line.m_aSyllables[i];
            const int width = s.xEnd - s.xStart;
            // The first pass placed this very start time, so the lookup finds an entry and adds
            // none.
            s.xStart = std::max(s.xStart, at[s.GetStart()]);
            s.xEnd = s.xStart + width;
            // The end is stretched to where its time stands in the map; for a line's last syllable
            // that sets the speed FindPosForTime uses.
            if (s.GetLength() > 0)
                s.xEnd = std::max(s.xEnd, valueUpTo(s.GetStart() + s.GetLength()));
        }
}

// ---- Drawing

bool CMidiKaraokeView::OnEraseBkgnd(CDC* pDC) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_crBackground);
    // True reports the background as done, so no default erasing follows.
    return true;
}

void CMidiKaraokeView::OnDraw(CDC* pDC) {
    DrawForTime(pDC, static_cast<long>(m_nTime));
}

int CMidiKaraokeView::BallTop(int areaHeight, long t, long division, int frequency) {
    const int room = areaHeight - kBallSize;
    // A division below the frequency (a file's division of 1 to 3) would give a beat of 0 ticks.
    const long beat = std::max(1L, division / std::max(frequency, 1));
    // A quarter turn per beat: the ball is at the bottom at 0, at the top after one beat and down
    // again after two. With a division of 480, frequency 1 and 100 pixels of room, ticks 0, 480
    // and 960 give 100, 0 and 100.
    const double angle = static_cast<double>(t) * (std::numbers::pi / 2) / static_cast<double>(beat);
    return room - static_cast<int>(std::fabs(std::sin(angle)) * room);
}

unsigned CMidiKaraokeView::FadeColor(unsigned background, unsigned text, int m, int bx) {
    // Text whose middle has reached the left edge has faded out completely.
    if (m <= 0)
        return background;
    // A view narrower than 10 pixels puts the ball at 0.
    const long long ball = std::max(bx, 1);
    unsigned color = 0;
    for (int shift : {0, 8, 16}) {
        const long long from = KaraokeChannel(background, shift);
        const long long to = KaraokeChannel(text, shift);
        // Right of the ball the fade would run past the text colour: each channel stays a byte.
        const long long channel = std::clamp(from + (to - from) * m / ball, 0LL, 255LL);
        color |= static_cast<unsigned>(channel) << shift;
    }
    return color;
}

int CMidiKaraokeView::PageScroll(int scroll, int p, int width) {
    // A tenth of the width is the margin on both sides, and the scroll moves by whole pages of the
    // remaining width, so text stands still between page turns.
    const int w = width / 10;
    // Under 10 pixels of width a page would be 0 wide and the paging would never end.
    const long long page = std::max(width - w, 1);
    long long s = scroll;
    // Turns back when p is left of the margin, as after a jump to an earlier time. At width 1000,
    // scroll 900 and p 50, two pages are needed; the result stops at -100, the leftmost scroll,
    // and p shows at 150.
    if (s > -w && p - s < w) {
        const long long pages = (w - (p - s) + page - 1) / page;
        s = std::max(s - pages * page, static_cast<long long>(-w));
    }
    if (p - s > width - w) {
        // Division rounded up, so one step covers a jump of any length. At width 1000 and scroll
        // 0, p 1050 is past 900 and turns one page to 900, which shows it at 150.
        const long long pages = (p - s - (width - w) + page - 1) / page;
        s += pages * page;
    }
    return static_cast<int>(s);
}

void CMidiKaraokeView::DrawBall(CDC* pDC, const CRect& rect, long t) {
    CMidi* midi = GetMidi();
    const long division = midi ? midi->GetDivision() : 0;
    const int top = rect.top + BallTop(rect.Height(), t, division, m_nBallFrequency);
    const CBitmap& ball = m_nBallFrame % 2 == 0 ? m_bmpBall : m_bmpBall2;
    const CSize size = ball.GetSize();
    // The whole picture is fitted into a square of kBallSize, whatever its own size.
    pDC->DrawBitmap(CRect(rect.left, top, rect.left + kBallSize, top + kBallSize), ball, CRect(0, 0, size.cx, size.cy));
    m_ptBall = CPoint(rect.left, top);
}

void CMidiKaraokeView::DrawForTime(CDC* pDC, long t) {
    CRect client;
    GetClientRect(&client);
    pDC->FillSolidRect(&client, m_crBackground);
    CFont* oldFont = pDC->SelectObject(m_pFont.get());
    pDC->SetBkColor(m_crBackground);
    // Without a model only the background is drawn. The font is put back on this way out too.
    if (!GetMidi()) {
        pDC->SelectObject(oldFont);
        return;
    }
    const int width = client.Width();
    const int w = width / 10;
    const int ballHeight = client.Height() / 3;

    // Emptied entries and lines without sung text take no row, and they don't count in the ball's
    // average below.
    std::vector<CKaraokeLine*> drawn;
    for (CKaraokeLine& line : m_aLines)
        if (line.m_pTrack && line.m_nHeight > 0)
            drawn.push_back(&line);

    int bx = w;
    if (m_bBallScroll) {
        long long sum = -1;
        for (CKaraokeLine* line : drawn)
            sum += line->FindPosForTime(t, true);
        const int p = drawn.empty() ? -1 : static_cast<int>(sum / static_cast<long long>(drawn.size()));
        // The scroll is kept from one draw to the next, because PageScroll turns a page only
        // relative to where the view already stands.
        m_nScrollX = PageScroll(m_nScrollX, p, width);
        bx = p - m_nScrollX;
        for (CKaraokeLine* line : drawn)
            line->m_nOffset = m_nScrollX;
    } else {
        // Here the ball stands still a tenth of the way in and each line slides beneath it by its
        // own offset. In both modes FindPosForTime must run before the drawing, as it also sets
        // the current syllable used below.
        for (CKaraokeLine* line : drawn)
            line->m_nOffset = line->FindPosForTime(t, true) - bx;
    }

    DrawBall(pDC, CRect(bx, 0, bx + kBallSize, ballHeight), t);

    const COLORREF oldColor = pDC->SetTextColor(0);
    // Text is placed by its baseline: no measuring for each syllable drawn.
    const unsigned oldAlign = pDC->SetTextAlign(TA_BASELINE);
    int top = ballHeight;
    for (CKaraokeLine* line : drawn) {
        const int o = line->m_nOffset;
        const int bottom = top + line->m_nHeight;
        // Where a line of text in the row's height stands; the row's rectangle runs from xStart to xEnd.
        const int baseline = top + 3 * line->m_nHeight / 4;
        const int count = static_cast<int>(line->m_aSyllables.size());
        auto draw = [&](int index, unsigned color) {
            const CKaraokeSyllabe& s = line->m_aSyllables[static_cast<size_t>(index)];
            const CString text = GetSyllable(s);
            if (text.IsEmpty())
                return;
            pDC->SetTextColor(color);
            pDC->TextOut(s.xStart - o, baseline, text);
        };
        // Can be -1 before the first syllable: nothing is then highlighted and the whole line is
        // drawn as still to come.
        const int c = line->m_nCurrent;
        if (c >= 0 && c < count)
            draw(c, m_crCurrentLyric);
        // Runs backwards from the current syllable so that it can stop at the first one off the
        // left edge; those before it lie further left. A long song thus costs no more to draw than
        // what shows.
        for (int i = std::min(c, count) - 1; i >= 0; --i) {
            const CKaraokeSyllabe& s = line->m_aSyllables[static_cast<size_t>(i)];
            if (s.xEnd - o < client.left)
                break;
            draw(i, FadeColor(m_crBackground, m_crLyricText, (s.xStart + s.xEnd) / 2 - o, bx));
        }
        // The same idea forwards, ending at the first syllable beyond the right edge.
        for (int i = std::max(c + 1, 0); i < count; ++i) {
            if (line->m_aSyllables[static_cast<size_t>(i)].xStart - o > client.right)
                break;
            draw(i, m_crLyricText);
        }
        top = bottom;
    }
    pDC->SetTextAlign(oldAlign);
    pDC->SetTextColor(oldColor);
    pDC->SelectObject(oldFont);
}

// ---- Activation

void CMidiKaraokeView::OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) {
    // Only gaining the activation is reported to the host; the base class hears of both changes.
    if (bActivate)
        if (IMidiViewHost* host = IMidiViewHost::Get())
            host->ViewActivated(kActivatedKind, false);
    CMidiScrView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// ---- Options

void CMidiKaraokeView::OnOptionsColor(unsigned id) {
    const int role = static_cast<int>(id) - static_cast<int>(kCmdColorBackground);
    if (role < 0 || role > 2)
        return;
    IMidiViewHost* host = IMidiViewHost::Get();
    // In role order, so that the dialog opens on the color now in use.
    const unsigned current[] = {m_crBackground, m_crCurrentLyric, m_crLyricText};
    unsigned color = current[role];
    if (!host || !host->ChooseColor(this, color))
        return;
    // The members aren't set here: the rebuild below reads all three colors back through the host.
    host->SetKaraokeViewColor(role, color);
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiKaraokeView::OnOptionsTextsize(unsigned id) {
    if (id < kCmdTextSizeLargest || id > kCmdTextSizeSmallest)
        return;
    // The ids run from largest to smallest and the index the other way: the smallest gives 0 and
    // size 20, the next one up 1 and size 30.
    const int index = static_cast<int>(kCmdTextSizeSmallest - id);
    // Must come before ChangeFontSize, whose rebuild reads this setting again and would otherwise
    // return to the old size.
    if (IPropertiesOwner* settings = KaraokeSettings())
        settings->SetPropertyValue_int(kSettingTextSize, index);
    ChangeFontSize(20 + 10 * index);
}

void CMidiKaraokeView::OnUpdateOptionsTextsize(CCmdUI* pCmdUI) {
    const int index = static_cast<int>(kCmdTextSizeSmallest) - static_cast<int>(pCmdUI->m_nID);
    pCmdUI->SetCheck(m_nFontSize == 20 + 10 * index);
}

void CMidiKaraokeView::OnOptionsBallfrequency(unsigned id) {
    if (id < kCmdBallQuarter || id > kCmdBallSixteenth)
        return;
    const int index = static_cast<int>(id - kCmdBallQuarter);
    m_nBallFrequency = 1 << index;
    // The setting takes the index and the member the frequency: index 2 is stored as 2 and becomes
    // 4 both here and in Rebuild.
    if (IPropertiesOwner* settings = KaraokeSettings())
        settings->SetPropertyValue_int(kSettingBallFrequency, index);
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiKaraokeView::OnUpdateOptionsBallfrequency(CCmdUI* pCmdUI) {
    // Both ids are made signed first, so one below the range gives a negative index, which the
    // test rejects before it is used as a shift.
    const int index = static_cast<int>(pCmdUI->m_nID) - static_cast<int>(kCmdBallQuarter);
    pCmdUI->SetCheck(index >= 0 && index <= 2 && m_nBallFrequency == 1 << index);
}

void CMidiKaraokeView::OnOptionsScrollMode(unsigned id) {
    m_bBallScroll = id == kCmdScrollBall;
    if (IPropertiesOwner* settings = KaraokeSettings())
        settings->SetPropertyValue_int(kSettingBallScroll, m_bBallScroll ? 1 : 0);
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiKaraokeView::OnUpdateOptionsScrollMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bBallScroll == (pCmdUI->m_nID == kCmdScrollBall));
}

void CMidiKaraokeView::OnShowDashesAndUnderlines() {
    m_bShowDashes = !m_bShowDashes;
    if (IPropertiesOwner* settings = KaraokeSettings())
        settings->SetPropertyValue_bool(kSettingShowDashes, m_bShowDashes);
    // Dashes change the measured widths, so the lines must be laid out again; a repaint alone
    // would leave the old spacing.
    OnUpdate(nullptr, kMidiHintRebuild, nullptr);
}

void CMidiKaraokeView::OnUpdateShowDashesAndUnderlines(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_bShowDashes);
}

} // namespace nv
