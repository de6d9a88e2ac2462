// The karaoke view: the lyrics of the model's tracks, one line of text per track, under a bouncing ball that keeps
// the beat of playback, with the syllable being sung in its own colour and the sung ones fading towards the left
// edge. Either the lyrics scroll under a ball that stays put, or the ball travels over lines whose syllables sung
// at one time stand one above the other. Colours, text size, ball frequency, scrolling and dashes are the user's
// choices, kept in the application's settings.
#pragma once

#include "Source/MIDI/MidiTextEvents.h"
#include "Source/MIDI/Views/MidiView.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace nv {

class CDC;
class CFont;
class CMidiPart;
class CMidiTrack;
class CPlaybackOrder;

// A syllable as the karaoke view lays it out: its play time and length, and where it stands in its line.
class CKaraokeSyllabe : public CMidiSyllabe {
public:
    CKaraokeSyllabe(const CMidiSyllabe& syllable, int start, int end)
        : CMidiSyllabe(syllable), xStart(start), xEnd(end) {}

    int xStart = 0; // pixels from the line's start
    int xEnd = 0;
};

class CKaraokeLine {
public:
    // The x (line pixels) that belongs to time t; with remember the syllable found becomes the current one.
    int FindPosForTime(long t, bool remember);

    CMidiTrack* m_pTrack = nullptr; // null for an unused entry
    std::vector<CKaraokeSyllabe> m_aSyllables;
    int m_nWidth = 0;
    int m_nHeight = 0; // a line of height 0 is not drawn
    int m_nCurrent = 0;
    int m_nOffset = -1;
};

class CMidiKaraokeView : public CMidiScrView {
    DECLARE_DYNCREATE(CMidiKaraokeView)
public:
    static constexpr unsigned kBitmapBall = 267;
    static constexpr unsigned kBitmapBall2 = 366;
    static constexpr unsigned kSettingShowDashes = 1448;
    static constexpr unsigned kSettingBallScroll = 1449;
    static constexpr unsigned kSettingBallFrequency = 1451;
    static constexpr unsigned kSettingTextSize = 1452;
    static constexpr unsigned kCmdTextSizeLargest = 57394;
    static constexpr unsigned kCmdTextSizeSmallest = 57398;
    static constexpr unsigned kCmdBallQuarter = 57399;
    static constexpr unsigned kCmdBallSixteenth = 57401;
    static constexpr unsigned kCmdShowDashes = 57402;
    static constexpr unsigned kCmdScrollLyrics = 57403;
    static constexpr unsigned kCmdScrollBall = 57404;
    static constexpr unsigned kCmdColorBackground = 57406;
    static constexpr unsigned kCmdColorCurrentLyric = 57407;
    static constexpr unsigned kCmdColorLyricText = 57408;
    // What a measure without lyrics takes of its line.
    static constexpr int kEmptyMeasureWidth = 100;
    static constexpr int kBallSize = 32;
    // The view kind the application's tool bars are laid out for.
    static constexpr int kActivatedKind = 30;

    CMidiKaraokeView();
    ~CMidiKaraokeView() override;

    static void RegisterActions();

    bool OnEraseBkgnd(CDC* pDC) override;
    void OnDraw(CDC* pDC) override;
    void OnActivateView(bool bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, long long lHint, CObject* pHint) override;

    virtual void OnOptionsColor(unsigned id);
    virtual void OnOptionsTextsize(unsigned id);
    virtual void OnUpdateOptionsTextsize(CCmdUI* pCmdUI);
    virtual void OnOptionsBallfrequency(unsigned id);
    virtual void OnUpdateOptionsBallfrequency(CCmdUI* pCmdUI);
    virtual void OnOptionsScrollMode(unsigned id);
    virtual void OnUpdateOptionsScrollMode(CCmdUI* pCmdUI);
    virtual void OnShowDashesAndUnderlines();
    virtual void OnUpdateShowDashesAndUnderlines(CCmdUI* pCmdUI);

    void PrepareLines();
    void PrepareLines(CMidiPart* part);
    CKaraokeLine& AddLine(CMidiTrack* track);
    CKaraokeLine* FindLine(CMidiTrack* track);
    void PrepareLine(CKaraokeLine& line, CPlaybackOrder* order);
    void PrepareAlignedLines();
    CString GetSyllable(const CMidiSyllabe& syllable) const;
    // Line breaks in lyrics: a syllable that ends in a carriage return or line feed ends its line, one that
    // begins with one, or with the "/" or backslash of karaoke files, begins a new one. The marks are not shown.
    static bool LyricBreaksAfter(const CString& text);
    static bool LyricBreaksBefore(const CString& text);
    static CString LyricShownText(const CString& text);
    void DrawBall(CDC* pDC, const CRect& rect, long t);
    void DrawForTime(CDC* pDC, long t);
    void ChangeFontSize(int size);

    // The syllables a measure's lyric columns give for a verse: a column with fewer verses lowers the verse to
    // its last for the rest of the measure, and a column without any ends the measure's lyrics.
    static std::vector<CMidiSyllabe> PickVerse(const std::list<std::vector<CMidiSyllabe>>& columns, int verse);
    // The ball's top in its area of the given height at time t (the area's top is 0).
    static int BallTop(int areaHeight, long t, long division, int frequency);
    // A colour between the background (at m 0 and left of it) and the lyric text (at the ball, bx), each channel
    // held within 0..255.
    static unsigned FadeColor(unsigned background, unsigned text, int m, int bx);
    // The ball-mode page offset: the offset moved by pages of width - W until the ball's position p stands on the
    // client area of that width.
    static int PageScroll(int scroll, int p, int width);

    const std::vector<CKaraokeLine>& GetLines() const { return m_aLines; }
    int GetFontSize() const { return m_nFontSize; }
    int GetBallFrequency() const { return m_nBallFrequency; }
    bool IsBallScroll() const { return m_bBallScroll; }
    bool IsShowDashes() const { return m_bShowDashes; }
    long GetTime() const { return m_nTime; }
    CPoint GetBallPoint() const { return m_ptBall; }
    bool BallsLoaded() const;
    unsigned GetBackgroundColor() const { return m_crBackground; }
    unsigned GetCurrentLyricColor() const { return m_crCurrentLyric; }
    unsigned GetLyricTextColor() const { return m_crLyricText; }

protected:
    // Settings, colours and font, then the lines for the scrolling mode; then a repaint.
    void Rebuild();
    void Repaint();

    CBitmap m_bmpBall;
    CBitmap m_bmpBall2;
    int64_t m_nTime = -1;
    CPoint m_ptBall{0, 0};
    std::vector<CKaraokeLine> m_aLines;
    int m_nFontSize = 40;
    std::unique_ptr<CFont> m_pFont;
    bool m_bBallScroll = false;
    bool m_bShowDashes = false;
    int m_nScrollX = 0;
    unsigned m_crBackground = 0x00FFFFFF;
    unsigned m_crLyricText = 0x00800040;
    unsigned m_crCurrentLyric = 0x008000FF;
    int m_nBallFrame = 0;
    int m_nBallFrequency = 1;
};

} // namespace nv
