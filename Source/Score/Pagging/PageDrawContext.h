// What the page model asks of a view's editing context while it paints: which page, line and row are active,
// which modes and lanes are on, and the highlight of a symbol. The score view's editing context answers these;
// drawing for a printer or into an image passes no context at all, and the pages then draw as printed.
//
// The page model sees only this much of the editing context, so that it builds and is tested without the view.
#pragma once

namespace nv {

class CENFPage;
class CENFStaff;
class CENFSystem;
class CStaffRect;

class CPageDrawContext {
public:
    virtual ~CPageDrawContext() = default;

    // Output that is not the interactive view: no margins frame from setting 66, rows in printing colours.
    virtual bool IsRenderingToBitmap() const = 0;
    virtual bool IsInPrintPreview() const = 0;
    // Refreshes the context's pointers into the page model when the score was laid out again since they were
    // taken (the active page, line and row die with every rebuild).
    virtual bool Validate_Correct() = 0;
    virtual CENFPage* GetActivePage() const = 0;
    virtual CENFSystem* GetActiveSystem() const = 0;
    virtual CENFStaff* GetActiveStaff() const = 0;
    // The tint behind the active line (while the system-manager and relink dialogs are open) and the spacing
    // guides of its rows.
    virtual bool IsSystemHighlightOn() const = 0;
    virtual bool IsSpacingShown() const = 0;
    virtual bool IsVelocityLaneShown() const = 0;
    virtual bool IsTempoLaneShown() const = 0;
    // Whether the row draws in full colour (the active staff, or every staff when they are not told apart).
    virtual bool DrawStaffAsActive(const CENFStaff* row) const = 0;
    // The palette's shape-editing (nudge) tool and the staff-properties mode of the view.
    virtual bool IsNudgeMode() const = 0;
    virtual bool IsInPropertiesMode() const = 0;
    // Highlights (or clears the highlight of) one symbol rectangle; redraw asks for a repaint of it.
    virtual void Hilight(CStaffRect* rect, bool on, bool redraw) = 0;
};

} // namespace nv
