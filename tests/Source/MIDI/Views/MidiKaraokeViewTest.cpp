// The karaoke view of a test document: how lyrics become lines of syllables, where a time stands in a line, the
// bouncing ball, the fade of sung syllables, the paging of ball mode, syllables aligned across tracks, and what a
// removed track leaves.
#include "Source/MIDI/Views/MidiKaraokeView.h"

#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/Playback/PlayHints.h"
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "tests/Source/MIDI/Views/MidiViewWindow.h"

#include <QImage>

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

namespace midi_karaoke_view_test {

using namespace nv;
using namespace nvtest;

// The view with a fixed client size, in a test frame, on the document.
class CPinnedKaraokeView : public CMidiKaraokeView {
public:
    // Layout and painting take their width and height from m_size, so pixel results don't depend
    // on the window the platform opens. A test may change m_size between calls; the next layout or
    // paint then sees the new size.
    void GetClientRect(RECT* lpRect) const override { *lpRect = CRect(0, 0, m_size.cx, m_size.cy); }
    CSize m_size{800, 500};
};

// Builds and tears down one live view for a test. The document is held by reference and must
// outlive this object, so tests declare it first.
struct KaraokeWindow {
    explicit KaraokeWindow(CMidiViewDocument& document) : doc(document) {
        view = new CPinnedKaraokeView;
        // The zero rectangle does no harm, because the overridden GetClientRect reports m_size
        // instead.
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &frame, CFrameWnd::AFX_IDW_PANE_FIRST,
                     nullptr);
        doc.AddView(view);
        // The frame is shown and its pending events handled before OnInitialUpdate, so the first
        // layout runs on a view whose window already exists.
        frame.m_pWidget->show();
        QApplication::processEvents();
        view->OnInitialUpdate();
    }
    // The view leaves the document before it is destroyed, so the document keeps no pointer to a
    // dead view. The frame is a member and goes after this body, so the view is deleted while its
    // parent still exists.
    ~KaraokeWindow() {
        doc.RemoveView(view);
        view->OnDestroy();
        delete view;
    }
    QImage Paint() {
        QImage image(view->m_size.cx, view->m_size.cy, QImage::Format_RGB32);
        // Black makes untouched pixels visible: a test that finds the view's background colour in
        // a corner knows that OnDraw painted there.
        image.fill(Qt::black);
        CDC dc(view, new QPainter(&image), nullptr);
        view->OnDraw(&dc);
        // The device context is closed before the image is returned, since a QPainter must be done
        // with an image before others read it.
        dc.DeleteDC();
        return image;
    }

    // Members are initialised in the order they are declared, and this one stands first so that
    // the application exists before frame creates a widget. The comma expression only turns the
    // call into an initialiser.
    bool app = (EnsureApplication(), true);
    CMidiViewDocument& doc;
    CMidiTestFrame frame;
    CPinnedKaraokeView* view;
};

// A lyric event of text (its last character the connector, as a file stores it) at tick of the track's bar.
void Lyric(CMidiViewDocument& doc, int track, int bar, long tick, const char* text) {
    auto* lyric = new CMidiLyricText(doc.m_Midi.GenID());
    lyric->SetText(text);
    // Start and end are equal, so the event itself has no length. Ticks count from the start of
    // the bar: with bars of 480 ticks, bar 2 and tick 120 give a syllable at 1080.
    lyric->SetTimes(tick, tick);
    doc.Measure(track, bar)->InsertEvent(lyric);
}

// Returns the stored texts, not what the view displays: a dash connector is absent here, and a
// measure without lyrics shows up as an empty string. GetSyllable gives the displayed form.
std::vector<std::string> Texts(const CKaraokeLine& line) {
    std::vector<std::string> texts;
    for (const CKaraokeSyllabe& s : line.m_aSyllables)
        texts.push_back(s.GetText().GetString());
    return texts;
}

class CRecordingCmdUI : public CCmdUI {
public:
    void SetCheck(int nCheck) override { m_nCheck = nCheck; }
    // Starts at -1, so a handler that never calls SetCheck can be told from one that clears the
    // check with 0.
    int m_nCheck = -1;
};

// Runs one update handler as a menu would and returns the check it sets. The id must be set before
// the call, because several commands share a handler that tells them apart by it.
int CheckOf(CMidiKaraokeView* view, void (CMidiKaraokeView::*update)(CCmdUI*), unsigned id) {
    CRecordingCmdUI ui;
    ui.m_nID = id;
    (view->*update)(&ui);
    return ui.m_nCheck;
}

TEST(MidiKaraokeViewTest, EachTrackGetsALineOfItsSyllablesAndAnEmptyMeasureTakesAHundredPixels) {
    CMidiViewDocument doc(3, 1);
    Lyric(doc, 1, 0, 0, "lo-");
    Lyric(doc, 1, 0, 240, "la ");
    Lyric(doc, 1, 2, 120, "ti ");
    KaraokeWindow window(doc);
    const std::vector<CKaraokeLine>& lines = window.view->GetLines();
    ASSERT_EQ(lines.size(), 2u);
    const CKaraokeLine& line = lines[1];
    EXPECT_EQ(line.m_pTrack, doc.m_pPart->GetTrack(1));
    // A syllable that ends its word carries its blank; one joined to the next by a dash does not.
    EXPECT_EQ(Texts(line), (std::vector<std::string>{"lo", "la ", "", "ti "}));
    // The third entry is the empty bar 1, which starts at 480. The last is bar 2 at 960 plus 120
    // ticks.
    const std::vector<long> times{0, 240, 480, 1080};
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_EQ(line.m_aSyllables[i].GetStart(), times[i]) << i;
    const CKaraokeSyllabe& rest = line.m_aSyllables[2];
    EXPECT_EQ(rest.xEnd - rest.xStart, CMidiKaraokeView::kEmptyMeasureWidth);
    // The placeholder lasts its own bar, 480 to 960, and doesn't stretch to the next syllable at
    // 1080.
    EXPECT_EQ(rest.GetLength(), 480);
    EXPECT_EQ(line.m_aSyllables[0].xStart, 0);
    // Syllables adjoin without gaps, which is why the line's width can be read from the last xEnd.
    for (size_t i = 1; i < line.m_aSyllables.size(); ++i)
        EXPECT_EQ(line.m_aSyllables[i].xStart, line.m_aSyllables[i - 1].xEnd) << i;
    EXPECT_GT(line.m_aSyllables[0].xEnd, 0);
    EXPECT_EQ(line.m_nWidth, line.m_aSyllables.back().xEnd);
    EXPECT_EQ(line.m_nHeight, window.view->GetFontSize());
    // The tempo track sings nothing: three empty measures and a line that is not drawn.
    EXPECT_EQ(lines[0].m_aSyllables.size(), 3u);
    EXPECT_EQ(lines[0].m_nWidth, 3 * CMidiKaraokeView::kEmptyMeasureWidth);
    // Height 0 hides the line, but its entry stays, so a line's index still equals its track's
    // index.
    EXPECT_EQ(lines[0].m_nHeight, 0);
}

// Each inner vector is a column: the syllables sung at one moment, one for each verse. PickVerse
// walks the columns and takes one syllable from each.
TEST(MidiKaraokeViewTest, APassSingsItsVerseAndAColumnWithFewerVersesLowersItForTheRestOfTheMeasure) {
    auto s = [](const char* text, int verse) { return CMidiSyllabe(0, 0, CString(text), ' ', verse); };
    const std::list<std::vector<CMidiSyllabe>> measure{
        {s("a1", 0), s("a2", 1)}, {s("b1", 0)}, {s("c1", 0), s("c2", 1)}};
    // The empty column in the middle ends the picking, so "c1" after it is not sung.
    const std::list<std::vector<CMidiSyllabe>> broken{{s("a1", 0), s("a2", 1)}, {}, {s("c1", 0)}};
    const struct {
        const std::list<std::vector<CMidiSyllabe>>* columns;
        int verse;
        std::vector<std::string> sung;
    } cases[] = {
        {&measure, 0, {"a1", "b1", "c1"}},
        {&measure, 1, {"a2", "b1", "c1"}},
        {&measure, 5, {"a2", "b1", "c1"}},
        {&broken, 1, {"a2"}},
    };
    // Verse 1 takes "a2", drops to verse 0 at the column that has just "b1", and stays there,
    // giving "c1" although "c2" exists. Verse 5 is first lowered to 1 by the two-verse column and
    // then runs the same way.
    for (const auto& c : cases) {
        std::vector<std::string> sung;
        for (const CMidiSyllabe& syllable : CMidiKaraokeView::PickVerse(*c.columns, c.verse))
            sung.push_back(syllable.GetText().GetString());
        EXPECT_EQ(sung, c.sung) << c.verse;
    }
}

TEST(MidiKaraokeViewTest, AnUnderlineIsNoTextAndDashesShowOnlyTheDashConnector) {
    CMidiViewDocument doc(1, 1);
    KaraokeWindow window(doc);
    const struct {
        const char* text;
        char connector;
        bool dashes;
        const char* shown;
    } cases[] = {
        {"_", ' ', false, ""},    {"_", '-', true, "-"},   {"lo", '-', false, "lo"},
        {"lo", '-', true, "lo-"}, {"lo", '_', true, "lo"}, {"lo", ' ', true, "lo "},
    };
    for (const auto& c : cases) {
        // The command flips the setting, so it is sent just when the current state differs from
        // the wanted one.
        if (window.view->IsShowDashes() != c.dashes)
            window.view->OnShowDashesAndUnderlines();
        EXPECT_EQ(
            std::string(window.view->GetSyllable(CMidiSyllabe(0, 0, CString(c.text), c.connector, 0)).GetString()),
            c.shown)
            << c.text << c.connector << c.dashes;
    }
    // The last row left dashes on, so the menu entry must be checked.
    EXPECT_EQ(CheckOf(window.view, &CMidiKaraokeView::OnUpdateShowDashesAndUnderlines, 57402), 1);
}

// With dashes shown, a dash stands only between two syllables of one word on one line: not after the line's last
// syllable, before a measure without lyrics, or where the lyrics break their line (a line break ending a syllable,
// or the "/" that begins one in karaoke files, which is not shown).
TEST(MidiKaraokeViewTest, ADashStandsOnlyBetweenSyllablesOfOneWordOnOneLine) {
    CMidiViewDocument doc(4, 1);
    Lyric(doc, 1, 0, 0, "How-");
    Lyric(doc, 1, 0, 120, "ev-");
    Lyric(doc, 1, 0, 240, "er\r");
    Lyric(doc, 1, 1, 0, "/Now-");
    Lyric(doc, 1, 1, 240, "la-");
    Lyric(doc, 1, 3, 0, "lo-");
    KaraokeWindow window(doc);
    if (!window.view->IsShowDashes())
        window.view->OnShowDashesAndUnderlines();
    std::vector<std::string> shown;
    // trimmed() removes the blank or line break at a syllable's end, so the comparison is about
    // letters and dashes alone.
    for (const CKaraokeSyllabe& s : window.view->GetLines()[1].m_aSyllables)
        shown.push_back(QString::fromUtf8(window.view->GetSyllable(s).GetString()).trimmed().toStdString());
    // "la" loses its dash because bar 2 is empty and follows as "", and "lo" loses it as the last
    // syllable of the line. "er" ends in a line break, and the slash before "Now" is dropped.
    EXPECT_EQ(shown, (std::vector<std::string>{"How-", "ev-", "er", "Now-", "la", "", "lo"}));
}

// A syllable that the grid joined to the one before it keeps the mark of the line it opens after that one's word:
// the mark is not shown there either.
TEST(MidiKaraokeViewTest, ALinesMarkInsideAJoinedSyllableIsNotShown) {
    CMidiViewDocument doc(4, 1);
    // A slash or backslash counts as a line mark here when it follows a blank, so "la /li " shows
    // as "la li". In "a/b " it stands between letters and is kept. The three empty strings
    // expected at the end are bars 1 to 3.
    Lyric(doc, 1, 0, 0, "la /li ");
    Lyric(doc, 1, 0, 240, "ve \\lo ");
    Lyric(doc, 1, 0, 360, "a/b ");
    KaraokeWindow window(doc);
    std::vector<std::string> shown;
    for (const CKaraokeSyllabe& s : window.view->GetLines()[1].m_aSyllables)
        shown.push_back(QString::fromUtf8(window.view->GetSyllable(s).GetString()).trimmed().toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"la li", "ve lo", "a/b", "", "", ""}));
}

// Syllables that a file writes without a trailing blank or hyphen (the word goes on in the next) keep every
// letter, with dashes shown or not; only a connector the text carries is not shown as a letter.
TEST(MidiKaraokeViewTest, ASyllableWithoutATrailingBlankKeepsEveryLetter) {
    // "TO" and "GON" end in a letter. Taking the last character as a connector without looking at
    // it would cut them to "T" and "GO".
    CMidiViewDocument doc(2, 1);
    Lyric(doc, 1, 0, 0, "TO");
    Lyric(doc, 1, 0, 120, "NIGHT'S ");
    Lyric(doc, 1, 0, 240, "GON");
    Lyric(doc, 1, 0, 360, "NA ");
    Lyric(doc, 1, 1, 0, "Per-");
    Lyric(doc, 1, 1, 240, "fi\r");
    KaraokeWindow window(doc);
    // Both settings run on the same view, so switching dashes on must add a dash after "TO"
    // without altering the stored syllables.
    for (const bool dashes : {false, true}) {
        SCOPED_TRACE(dashes ? "dashes" : "no dashes");
        if (window.view->IsShowDashes() != dashes)
            window.view->OnShowDashesAndUnderlines();
        std::vector<std::string> shown;
        for (const CKaraokeSyllabe& s : window.view->GetLines()[1].m_aSyllables)
            shown.push_back(QString::fromUtf8(window.view->GetSyllable(s).GetString()).trimmed().toStdString());
        EXPECT_EQ(shown, dashes ? (std::vector<std::string>{"TO-", "NIGHT'S", "GON-", "NA", "Per-", "fi"})
                                : (std::vector<std::string>{"TO", "NIGHT'S", "GON", "NA", "Per", "fi"}));
    }
}

TEST(MidiKaraokeViewTest, ATimeStandsBetweenTheStartsOfItsSyllables) {
    CKaraokeLine line;
    auto add = [&line](long time, long length, int xStart, int xEnd) {
        // The first two syllables get length 0: a time inside them is placed by the start of the
        // next syllable. The last has no successor, so its length of 100 sets the scale.
        line.m_aSyllables.emplace_back(CMidiSyllabe(time, length, CString("x"), ' ', 0), xStart, xEnd);
    };
    add(100, 0, 0, 50);
    add(200, 0, 50, 80);
    add(300, 100, 80, 120);
    const struct {
        long t;
        int x;
        int current;
    } cases[] = {
        {90, -10, -1}, {100, 0, 0},   {150, 25, 0},  {200, 50, 1},  {250, 65, 1},
        {300, 80, 2},  {350, 100, 2}, {400, 120, 2}, {500, 160, 2}, {120, 10, 0},
    };
    // Positions are interpolated: 250 is halfway from 200 to 300, so x is 50 + 30 / 2 = 65. Before
    // the first start x goes back one pixel per tick, so 90 gives -10 and no current syllable.
    // After the end the last syllable's pace continues: 500 gives 80 + 200 * 40 / 100 = 160. The
    // final row, 120, checks that the search also goes backwards.
    for (const auto& c : cases) {
        EXPECT_EQ(line.FindPosForTime(c.t, true), c.x) << c.t;
        EXPECT_EQ(line.m_nCurrent, c.current) << c.t;
    }
    // Without remember the current syllable stays.
    line.m_nCurrent = 1;
    EXPECT_EQ(line.FindPosForTime(350, false), 100);
    EXPECT_EQ(line.m_nCurrent, 1);
    // A line without syllables gives 0 instead of reading a first or last entry.
    EXPECT_EQ(CKaraokeLine().FindPosForTime(100, true), 0);
}

// A beat here is the division divided by the frequency. The ball is at the bottom at even beats
// and at the top, 0, at odd ones: with division 120 and frequency 2 a beat is 60 ticks, so it tops
// out at 60 and rests at 120.
TEST(MidiKaraokeViewTest, TheBallRestsOnTheBottomEveryTwoBeatsOfItsFrequency) {
    // An area of 332 pixels leaves the ball 300 to travel; division 120.
    const struct {
        long t;
        long division;
        int frequency;
        int top;
    } cases[] = {
        {0, 120, 1, 300},
        {120, 120, 1, 0},
        {240, 120, 1, 300},
        {480, 120, 1, 300},
        {60, 120, 1, 88},
        {60, 120, 2, 0},
        {120, 120, 2, 300},
        {30, 120, 4, 0},
        {60, 120, 4, 300},
        // A division below the frequency still gives a beat of one tick.
        {1, 2, 4, 0},
        {2, 2, 4, 300},
        {1, 0, 1, 0},
    };
    // The path is an arc, not a straight line: half a beat gives 88 rather than 150, in keeping
    // with 300 - 300 * sin(45°) = 87.9.
    for (const auto& c : cases)
        EXPECT_EQ(CMidiKaraokeView::BallTop(332, c.t, c.division, c.frequency), c.top)
            << c.t << " " << c.division << " " << c.frequency;
}

TEST(MidiKaraokeViewTest, SungSyllablesFadeToTheBackgroundAndNoChannelLeavesAByte) {
    const unsigned background = 0x00FFFFFF;
    const unsigned text = 0x00800040;
    // m is the distance over which the colour runs from background to text, and bx the distance at
    // which the text colour is reached. At 50 of 100 the highest channel goes from 0xFF halfway to
    // 0x80, which gives 0xC0.
    const struct {
        int m;
        int bx;
        unsigned color;
    } cases[] = {
        {0, 100, background},
        {-20, 100, background},
        {100, 100, text},
        {50, 100, 0x00C080A0},
        // Right of the ball the fade runs on: each channel stops at 0 or 255.
        {300, 100, 0x00000000},
        {5, 0, 0x00000000},
        {1, 0, text},
    };
    // A bx of 0 counts as 1, so nothing is divided by zero: m = 1 already gives the text colour. A
    // view narrower than ten pixels has such a bx.
    for (const auto& c : cases)
        EXPECT_EQ(CMidiKaraokeView::FadeColor(background, text, c.m, c.bx), c.color) << c.m << " " << c.bx;
}

TEST(MidiKaraokeViewTest, BallModePagesUntilTheBallStandsOnTheAreaAndEndsForEveryWidth) {
    // A page turn moves by nine tenths of the width. From 0, position 5000 needs five turns of
    // 900, to 4500, where it stands at 500 within the area; after four turns it would still be at
    // 1400.
    const struct {
        int scroll;
        int p;
        int width;
        int result;
    } cases[] = {
        {0, 500, 1000, 0},    {0, 50, 1000, -100},    {0, 1200, 1000, 900},  {0, 5000, 1000, 4500},
        {4500, 200, 1000, 0}, {4500, 50, 1000, -100}, {900, 950, 1000, 900}, {0, 1000000, 5, 999995},
        {0, 7, 0, 7},         {0, -1, 1000, -100},
    };
    // A position left of the scroll starts again from 0, and one within the first tenth of the
    // width gives -100, whatever the scroll was. Each turn moves at least one pixel, so width 0
    // also ends, at 7.
    for (const auto& c : cases)
        EXPECT_EQ(CMidiKaraokeView::PageScroll(c.scroll, c.p, c.width), c.result) << c.p << " " << c.width;
}

TEST(MidiKaraokeViewTest, SyllablesSungAtOneTimeStandAtOneXInBallMode) {
    CMidiViewDocument doc(2, 2);
    Lyric(doc, 1, 0, 0, "a ");
    Lyric(doc, 1, 0, 240, "be ");
    Lyric(doc, 2, 0, 0, "a very long word ");
    Lyric(doc, 2, 0, 240, "c ");
    Lyric(doc, 1, 1, 0, "d ");
    KaraokeWindow window(doc);
    // This reference is read again after each mode change, so the checks below see the new layout
    // of the same lines.
    const auto& lines = window.view->GetLines();
    // Without this difference in lyrics mode, the equal positions in ball mode would prove
    // nothing.
    EXPECT_NE(lines[1].m_aSyllables[1].xStart, lines[2].m_aSyllables[1].xStart);
    window.view->OnOptionsScrollMode(CMidiKaraokeView::kCmdScrollBall);
    ASSERT_TRUE(window.view->IsBallScroll());
    EXPECT_EQ(CheckOf(window.view, &CMidiKaraokeView::OnUpdateOptionsScrollMode, 57404), 1);
    EXPECT_EQ(CheckOf(window.view, &CMidiKaraokeView::OnUpdateOptionsScrollMode, 57403), 0);
    // Index 2 pairs "d" in bar 1 with the other track's empty measure: a placeholder is aligned
    // like a sung syllable.
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(lines[1].m_aSyllables[i].GetStart(), lines[2].m_aSyllables[i].GetStart());
        EXPECT_EQ(lines[1].m_aSyllables[i].xStart, lines[2].m_aSyllables[i].xStart) << i;
        // The shared column starts after the widest text before it, here "a very long word ", so
        // that text isn't overprinted.
        EXPECT_GE(lines[1].m_aSyllables[i].xStart, lines[2].m_aSyllables[0].xEnd);
    }
    // Back to lyrics mode the lines are laid out each on its own.
    window.view->OnOptionsScrollMode(CMidiKaraokeView::kCmdScrollLyrics);
    EXPECT_NE(lines[1].m_aSyllables[1].xStart, lines[2].m_aSyllables[1].xStart);
}

TEST(MidiKaraokeViewTest, ARemovedTracksLineIsEmptiedOnTheNextRebuildAndKeepsItsEntry) {
    CMidiViewDocument doc(1, 2);
    Lyric(doc, 1, 0, 0, "one ");
    Lyric(doc, 2, 0, 0, "two ");
    KaraokeWindow window(doc);
    ASSERT_EQ(window.view->GetLines().size(), 3u);
    doc.m_pPart->RemoveTrack(doc.m_pPart->GetTrack(2), true);
    // The view drops the track's data when it handles this hint, so the hint must come before the
    // lines are read or painted.
    window.view->OnUpdate(nullptr, kMidiHintRebuild, nullptr);
    const auto& lines = window.view->GetLines();
    // The entry is kept so that the indexes of the other lines don't shift.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].m_pTrack, nullptr);
    EXPECT_TRUE(lines[2].m_aSyllables.empty());
    EXPECT_EQ(lines[2].m_nHeight, 0);
    EXPECT_EQ(Texts(lines[1]), (std::vector<std::string>{"one "}));
    // Nothing is compared here: painting just has to cope with a line whose track is null.
    window.Paint();
}

TEST(MidiKaraokeViewTest, TheTextSizesRunFromSixtyToTwentyPixels) {
    CMidiViewDocument doc(1, 1);
    Lyric(doc, 1, 0, 0, "la ");
    KaraokeWindow window(doc);
    EXPECT_EQ(window.view->GetFontSize(), 40);
    for (unsigned id = CMidiKaraokeView::kCmdTextSizeLargest; id <= CMidiKaraokeView::kCmdTextSizeSmallest; ++id) {
        window.view->OnOptionsTextsize(id);
        // Sizes fall by 10 for each id: 60, 50, 40, 30, 20. The ids must therefore stay
        // consecutive and in this order.
        const int size = 60 - 10 * static_cast<int>(id - CMidiKaraokeView::kCmdTextSizeLargest);
        EXPECT_EQ(window.view->GetFontSize(), size) << id;
        // The line height changes together with the font size, so the command must lay the lines
        // out again.
        EXPECT_EQ(window.view->GetLines()[1].m_nHeight, size) << id;
        // Exactly one size may be checked at a time, so all the others are asked too.
        for (unsigned other = CMidiKaraokeView::kCmdTextSizeLargest; other <= CMidiKaraokeView::kCmdTextSizeSmallest;
             ++other)
            EXPECT_EQ(CheckOf(window.view, &CMidiKaraokeView::OnUpdateOptionsTextsize, other), other == id ? 1 : 0);
    }
}

TEST(MidiKaraokeViewTest, TheBallFrequencyCommandsGiveOneTwoAndFour) {
    CMidiViewDocument doc(1, 1);
    KaraokeWindow window(doc);
    // Indexed by the command's offset from the first one, so the three ids must be consecutive.
    const int frequencies[] = {1, 2, 4};
    for (unsigned id = CMidiKaraokeView::kCmdBallQuarter; id <= CMidiKaraokeView::kCmdBallSixteenth; ++id) {
        window.view->OnOptionsBallfrequency(id);
        EXPECT_EQ(window.view->GetBallFrequency(), frequencies[id - CMidiKaraokeView::kCmdBallQuarter]);
        EXPECT_EQ(CheckOf(window.view, &CMidiKaraokeView::OnUpdateOptionsBallfrequency, id), 1);
    }
}

TEST(MidiKaraokeViewTest, APlayTimeHintMovesTheViewToItsTimeAndANegativeOneIsIgnored) {
    CMidiViewDocument doc(1, 1);
    KaraokeWindow window(doc);
    EXPECT_EQ(window.view->GetTime(), -1);
    // The rows share one view, so the 480 expected after -1 is what the row before left. Zero is a
    // valid time and moves the view back to the start.
    for (const auto& [sent, kept] : std::vector<std::pair<long, long>>{{480, 480}, {-1, 480}, {0, 0}}) {
        CPlayTimeHint hint(&doc.m_Midi, {}, sent, true);
        window.view->OnUpdate(nullptr, kMidiHintPlayTime, &hint);
        EXPECT_EQ(window.view->GetTime(), kept) << sent;
    }
}

// The number of pixels of exactly the colour within the rectangle.
int CountColor(const QImage& image, QRect box, unsigned color) {
    // Clipping keeps pixel() inside the image, as a syllable may reach past either edge. A box
    // wholly outside becomes empty, the loops don't run and the count is 0.
    box &= image.rect();
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the box, hence <= and not <.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.pixel(x, y) == Pixel(color) ? 1 : 0;
    return count;
}

TEST(MidiKaraokeViewTest, TheSungSyllableHasItsColourUnderTheBallAndTheSungOnesFade) {
    CMidiViewDocument doc(2, 1);
    Lyric(doc, 1, 0, 0, "Whoa ");
    Lyric(doc, 1, 0, 240, "Mmmm ");
    Lyric(doc, 1, 1, 0, "Wow ");
    KaraokeWindow window(doc);
    CPinnedKaraokeView* view = window.view;
    // The ball stands a tenth of the width from the left, at 80 of 800 pixels, and the lyric line
    // starts a third of the way down, at 166 of 500.
    const int bx = view->m_size.cx / 10;
    const int top = view->m_size.cy / 3;
    // These are the exact starts of the three syllables. At a time in between, the current
    // syllable would already have moved left of the ball.
    for (const long t : {0L, 240L, 480L}) {
        SCOPED_TRACE(t);
        CPlayTimeHint hint(&doc.m_Midi, {}, t, true);
        view->OnUpdate(nullptr, kMidiHintPlayTime, &hint);
        const QImage image = window.Paint();
        EXPECT_EQ(image.pixel(view->m_size.cx - 1, view->m_size.cy - 1), Pixel(view->GetBackgroundColor()));
        const CKaraokeLine& line = view->GetLines()[1];
        ASSERT_GE(line.m_nCurrent, 0);
        auto box = [&](int index) {
            const CKaraokeSyllabe& s = line.m_aSyllables[static_cast<size_t>(index)];
            // Syllable positions count from the start of the line; subtracting m_nOffset turns
            // them into window positions.
            return QRect(s.xStart - line.m_nOffset, top, s.xEnd - s.xStart, line.m_nHeight);
        };
        // In lyrics mode the syllable being sung starts under the ball.
        EXPECT_EQ(box(line.m_nCurrent).left(), bx);
        EXPECT_GT(CountColor(image, box(line.m_nCurrent), view->GetCurrentLyricColor()), 0);
        // The current syllable is drawn in one colour alone, so no pixel of the ordinary lyric
        // colour may remain in its box.
        EXPECT_EQ(CountColor(image, box(line.m_nCurrent), view->GetLyricTextColor()), 0);
        if (line.m_nCurrent > 0) {
            const QRect sung = box(line.m_nCurrent - 1);
            // Drawn, in neither the current colour nor the full lyric colour.
            EXPECT_EQ(CountColor(image, sung, view->GetCurrentLyricColor()), 0);
            EXPECT_EQ(CountColor(image, sung, view->GetLyricTextColor()), 0);
            // The two zero counts above would also hold for an empty box. Fewer background pixels
            // than the box's area show that the text is there.
            EXPECT_LT(CountColor(image, sung, view->GetBackgroundColor()), sung.width() * sung.height());
        }
        // At 480 the last syllable is current and there is none after it to look at.
        if (line.m_nCurrent + 1 < static_cast<int>(line.m_aSyllables.size())) {
            const QRect next = box(line.m_nCurrent + 1);
            EXPECT_GT(CountColor(image, next, view->GetLyricTextColor()), 0);
        }
    }
}

TEST(MidiKaraokeViewTest, AViewNarrowerThanTenPixelsDrawsInBothModes) {
    CMidiViewDocument doc(2, 1);
    Lyric(doc, 1, 0, 0, "la ");
    Lyric(doc, 1, 1, 0, "li ");
    KaraokeWindow window(doc);
    for (const unsigned mode : {CMidiKaraokeView::kCmdScrollBall, CMidiKaraokeView::kCmdScrollLyrics})
        for (const int width : {0, 1, 9}) {
            window.view->OnOptionsScrollMode(mode);
            // The size shrinks after the mode is chosen, so the play time hint has to handle a
            // width that the layout was not made for.
            window.view->m_size = CSize(width, 300);
            CPlayTimeHint hint(&doc.m_Midi, {}, 700, true);
            window.view->OnUpdate(nullptr, kMidiHintPlayTime, &hint);
            // A QImage of width 0 is null and can't be painted on. For that width the hint alone
            // is tested.
            if (width > 0)
                window.Paint();
        }
}

} // namespace midi_karaoke_view_test
