// The jukebox's two windows: the modal play-list dialog, which edits the list of files and the pause between them
// and starts the list, and the small floating window that shows what plays now and next, with a pause button,
// while the list plays. Both come from the main window's "Jukebox..." command.
#pragma once

#include "Source/MIDI/Playback/Jukebox.h"
#include "Source/Mac/MacMFC/CDialog.h"
#include "Source/Mac/MacMFC/CString.h"
#include "Source/Mac/MacMFC/Controls/Controls.h"

class QListWidget;
class QPushButton;

namespace nv {

class CJukeboxDialog : public CDialog, public CMidiPlaybackListener {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 364;
    static constexpr int kIdList = 2039;
    static constexpr int kIdAdd = 2012;
    static constexpr int kIdRemove = 3;
    static constexpr int kIdMoveUp = 2017;
    static constexpr int kIdMoveDown = 2018;
    static constexpr int kIdPause = 2174;

    explicit CJukeboxDialog(CWnd* parent = nullptr);
    ~CJukeboxDialog() override;

    void OnMidiPlaybackStarted(bool started) override;
    void OnMidiPlaybackStopped() override;
    virtual void OnBnClickedAdd();
    virtual void OnBnClickedRemove();
    virtual void OnBnClickedMoveUp();
    virtual void OnBnClickedMoveDown();
    virtual void OnMidiPlaybackStart();
    virtual void OnMidiPlaybackStop();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Fills the list with the entries' file names and selects the row (none for -1).
    void RefreshFileList(int selection);
    // The play button is enabled exactly while nothing plays.
    void RefreshPlayButton();
    QListWidget* List() const;
    QPushButton* PlayButton() const;

    int m_nPauseSeconds = 2;

private:
    void UnregisterListener();
    bool m_bListening = false;
};

// A push button of the floating window: space goes to the window (it pauses), even while the button has the focus.
class CJukeboxButton : public CButton {
public:
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    CWnd* m_pOwner = nullptr;
};

class CJukeboxFloating : public CDialog, public CJukeboxListener {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 365;
    static constexpr int kIdNext = 2141;
    static constexpr int kIdCurrent = 2142;
    static constexpr int kIdLoading = 2143;
    static constexpr int kIdPause = 4;
    static constexpr int kIdClose = 2;
    static constexpr unsigned kCmdJukebox = 22445;
    static constexpr unsigned kTextResume = 57355;
    static constexpr unsigned kTextPause = 24615;

    // The single floating window; with create, made modeless under the parent when there is none.
    static CJukeboxFloating* GetInstance(bool create, CWnd* parent);
    ~CJukeboxFloating() override;

    void OnJukeboxStarted() override {}
    void OnJukeboxStopped() override {}
    void OnJukeboxPaused() override {}
    void OnJukeboxNextFile() override;
    void OnJukeboxLoadingStarted() override;
    void OnJukeboxLoadingStopped() override;
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    virtual void OnJukeboxNext();
    virtual void OnJukeboxLoadingStart();
    virtual void OnJukeboxLoadingStop();
    virtual void OnPause();
    void OnShowWindow(bool show, unsigned status) override;

    bool OnInitDialog() override;
    void OnCancel() override;
    void OnLButtonDown(unsigned flags, CPoint point) override;
    void OnLButtonUp(unsigned flags, CPoint point) override;
    void OnMouseMove(unsigned flags, CPoint point) override;
    void DoDataExchange(CDataExchange* pDX) override;

    void FillNamesFromJukebox();

    CString m_strNowPlaying = "----";
    CString m_strNextUp = "----";
    CJukeboxButton m_btnPause;
    CJukeboxButton m_btnClose;
    CStatic m_wndLoading;

private:
    explicit CJukeboxFloating(CWnd* parent);
    QPoint m_lastCursor;
    static CJukeboxFloating* sm_pInstance;
};

} // namespace nv
