// A horizontal slider drawn from themed images: a track stretched over the control and a thumb the user drags. It
// is bound to a command: the command picks its images from the theme, and its action is triggered whenever the
// value changes and on every release of the left button.
//
// The slider is a Qt widget and, at the same time, the framework window whose widget it is. Qt owns it; the window
// part never deletes the widget.
#pragma once

#include "Source/Mac/MacMFC/CWnd.h"
#include "Source/Mac/MacMFC/GDI/CBitmap.h"
#include "Source/Mac/MacMFC/Geometry.h"

#include <QWidget>

class QAction;

namespace nv {

class CNVToolBoxSlider : public QWidget, public CWnd {
    Q_OBJECT
public:
    explicit CNVToolBoxSlider(QWidget* parent);
    ~CNVToolBoxSlider() override;

    bool Create(int id, const CSize& thumbSize, const CSize& size);
    void LoadBitmaps();
    void FreeBitmaps();

    int PixelToValue(int x) const;
    int ValueToPixel(int value) const;
    void ChangeValue(int value, bool silent);
    bool IsChecked() const { return m_bPressed; }
    virtual int GetID() const { return m_nID; }

    // The owner sets the range directly; the value does not move.
    void SetMinimum(int minimum) { m_nMin = minimum; }
    void SetMaximum(int maximum) { m_nMax = maximum; }
    int GetMinimum() const { return m_nMin; }
    int GetMaximum() const { return m_nMax; }
    int GetValue() const { return m_nValue; }
    bool IsHovered() const { return m_bHovered; }
    // The left edge of the thumb for a value.
    int ThumbLeft(int value) const;

    void OnLButtonDown(unsigned nFlags, CPoint point) override;
    void OnLButtonUp(unsigned nFlags, CPoint point) override;
    void OnMouseMove(unsigned nFlags, CPoint point) override;
    void OnMouseLeave() override;
    bool OnSetCursor(CWnd* pWnd, unsigned nHitTest, unsigned message) override;

signals:
    void ValueChanged(int oldValue, int newValue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void TriggerAction();
    // The value limited to the range and applied: stored, signalled unless silent, the action triggered, repainted.
    // False when it was the current value or a change is already being carried out.
    bool ApplyValue(int value, bool silent);

private:
    CSize m_thumbSize{29, 20};
    CBitmap m_bmpThumb;
    CBitmap m_bmpThumbHover;
    CBitmap m_bmpThumbDisabled;
    CBitmap m_bmpThumbPressed;
    CBitmap m_bmpTrack;
    CBitmap m_bmpTrackDisabled;
    bool m_bBusy = false;
    int m_nID = 0;
    bool m_bPressed = false;
    bool m_bHovered = false;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 50;
    QAction* m_pAction = nullptr;
};

} // namespace nv
