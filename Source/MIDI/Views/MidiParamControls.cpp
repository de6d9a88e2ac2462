/*
 * Builds the in-place editors for a MIDI parameter and carries the edited value back to it. The
 * factory creates a text field, a list or a colour list, and each editor's OnCreate puts an event
 * filter on its widget. The filter turns Qt key presses and focus loss into calls on the editor,
 * which end in TakeValue. A list that delivers a value also posts a message to its owner, whereas
 * the text field does not. The parameter is held as a plain pointer and must outlive the editor
 * and any posted message.
 */
#include "Source/MIDI/Views/MidiParamControls.h"

#include "Source/MIDI/Views/MidiEventListBox.h"
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/Messages.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

namespace nv {

IMPLEMENT_DYNCREATE(CMidiParamEdit, CEdit)
IMPLEMENT_DYNCREATE(CMidiParamCombo, CComboBox)
IMPLEMENT_DYNCREATE(CMidiColorParamCombo, CColorCombo)

namespace {

constexpr unsigned kKeyDown = 0x100;
constexpr unsigned kKeyUp = 0x101;
constexpr unsigned kChar = 0x102;
constexpr unsigned kEnter = 13;
constexpr unsigned kEscape = 27;
constexpr unsigned kDropDownList = 0x3;
constexpr unsigned kVerticalScroll = 0x00200000;

void Beep() {
    MessageBeep(static_cast<unsigned>(-1));
}

// Whether a typed character may go in: anything that is not printable always does.
bool CharAllowed(const CMidiParam* param, unsigned character) {
    // Control characters such as backspace (8) pass, so that editing keys keep working whatever
    // the parameter allows.
    if (!param || character < 0x20 || character == 0x7F)
        return true;
    const CString allowed = param->GetAllowedChars();
    if (allowed.IsEmpty())
        return true;
    const char32_t code = static_cast<char32_t>(character);
    // Whole code points are compared, not UTF-8 bytes, so a character of several bytes in the
    // allowed set matches as one.
    return QString::fromUtf8(allowed.GetString()).toUcs4().contains(code);
}

// Window messages do not travel between windows here, so the message reaches the owner's window procedure from the
// event loop. Later, not at once: the owner may end the edit and destroy this editor while its handler still runs.
// An owner whose window is gone by then gets nothing.
void PostParamUpdate(CWnd* owner, CMidiParam* param) {
    QPointer<QWidget> window(owner->GetSafeHwnd());
    if (!window)
        return;
    NVQtPostTask([window, param] {
        // The window is looked up again when the task runs: the guarded pointer is null once the
        // widget is destroyed, and a widget without a CWnd is skipped as well.
        if (CWnd* target = window ? CWnd::FromHandlePermanent(window) : nullptr)
            AfxCallWndProc(target, window, CMidiEventListBox::kMsgParamUpdate, 0, reinterpret_cast<LPARAM>(param));
    });
}

// The parameter takes the editor's value; a list that took it tells its owner.
bool TakeValue(CWnd* editor, CMidiParam* param, bool post) {
    if (!param || !param->UpdateFromControl(editor))
        return false;
    // The owner is told only after the parameter holds the new value, so its handler can read it
    // from there.
    if (CWnd* owner = post ? editor->GetOwner() : nullptr)
        PostParamUpdate(owner, param);
    return true;
}

void KillFocus(CWnd* editor, CMidiParam* param, bool post) {
    if (!param)
        return;
    // A refused value sends the focus back, so the user stays in the editor until the value is
    // accepted. The null test above matters here: without it an editor with no parameter could not
    // be left.
    if (!TakeValue(editor, param, post)) {
        Beep();
        editor->SetFocus();
    }
}

// Enter and Escape of the lists; true when the message was theirs.
bool ListKey(CWnd* list, CMidiNumericParam* param, const tagMSG* message) {
    if (!message || !param || (message->message != kKeyDown && message->message != kKeyUp && message->message != kChar))
        return false;
    if (message->wParam == kEnter) {
        // The value is taken on key down only; key up and the character are swallowed, so that one
        // press does not deliver it twice.
        if (message->message == kKeyDown)
            TakeValue(list, param, true);
        return true;
    }
    if (message->wParam == kEscape) {
        // The parameter is reloaded from its event before its index is read, so the list goes back
        // to the stored value.
        param->UpdateFromEvent();
        if (message->message == kKeyDown)
            if (auto* combo = dynamic_cast<CComboBox*>(list))
                combo->SetCurSel(param->GetValueIndex());
        return true;
    }
    return false;
}

// The Qt side of the editors: typed characters, Enter and Escape, and the loss of the focus reach the editor
// before the widget acts on them.
class CParamEditorKeys : public QObject {
public:
    CParamEditorKeys(QWidget* widget, CWnd* editor, CMidiParam* param, bool list)
        : QObject(widget), m_pEditor(editor), m_pParam(param), m_bList(list) {
        // The filter is a child of the widget, which deletes it, so the code that creates it keeps
        // no pointer.
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            if (auto* combo = dynamic_cast<CMidiParamListEditor<CComboBox>*>(m_pEditor))
                combo->OnEnKillfocus();
            else if (auto* colour = dynamic_cast<CMidiParamListEditor<CColorCombo>*>(m_pEditor))
                colour->OnEnKillfocus();
            else if (auto* edit = dynamic_cast<CMidiParamEdit*>(m_pEditor)) {
                edit->OnEnKillfocus();
            }
            // Returning false lets the widget go on with its own focus handling.
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Both Enter keys become the one code that ListKey knows. In the text field Enter and
        // Escape are left to the widget.
        if (m_bList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape)) {
            tagMSG message{};
            message.message = kKeyDown;
            message.wParam = key->key() == Qt::Key_Escape ? kEscape : kEnter;
            return m_pEditor->PreTranslateMessage(&message);
        }
        const QString text = key->text();
        // Keys without text, such as the arrows, are not checked.
        if (!text.isEmpty() && !CharAllowed(m_pParam, text.toUcs4().value(0))) {
            Beep();
            return true;
        }
        return false;
    }

private:
    CWnd* m_pEditor;
    CMidiParam* m_pParam;
    bool m_bList;
};

} // namespace

// ---- CMidiParamEdit

CMidiParamEdit::~CMidiParamEdit() = default;

int CMidiParamEdit::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_pParam)
        SetWindowText(m_pParam->GetString().GetString());
    // The filter goes in after the text is set, and it needs the widget that the base call has
    // created.
    if (QWidget* widget = GetSafeHwnd())
        new CParamEditorKeys(widget, this, m_pParam, false);
    return 0;
}

void CMidiParamEdit::OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    if (!CharAllowed(m_pParam, nChar)) {
        Beep();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CMidiParamEdit::OnEnKillfocus() {
    KillFocus(this, m_pParam, false);
}

// ---- The drop-down editors

template <class Combo> int CMidiParamListEditor<Combo>::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Combo::OnCreate(lpCreateStruct) == -1)
        return -1;
    // A list made by the factory is still empty at this point, so CreateList selects the entry
    // again once it is filled.
    if (m_pParam)
        this->SetCurSel(m_pParam->GetValueIndex());
    if (QWidget* widget = this->GetSafeHwnd())
        new CParamEditorKeys(widget, this, m_pParam, true);
    return 0;
}

template <class Combo> void CMidiParamListEditor<Combo>::OnChar(unsigned nChar, unsigned nRepCnt, unsigned nFlags) {
    if (!CharAllowed(m_pParam, nChar)) {
        Beep();
        return;
    }
    Combo::OnChar(nChar, nRepCnt, nFlags);
}

template <class Combo> bool CMidiParamListEditor<Combo>::PreTranslateMessage(tagMSG* pMsg) {
    // Enter and Escape are offered to ListKey first; the base sees only what it leaves.
    return ListKey(this, m_pParam, pMsg) || Combo::PreTranslateMessage(pMsg);
}

template <class Combo> void CMidiParamListEditor<Combo>::OnEnKillfocus() {
    KillFocus(this, m_pParam, true);
}

template <class Combo> void CMidiParamListEditor<Combo>::OnCbnSelchange() {
    TakeValue(this, m_pParam, true);
}

// The member templates are defined in this source file, so each combo type in use has to be
// instantiated here or it will not link.
template class CMidiParamListEditor<CComboBox>;
template class CMidiParamListEditor<CColorCombo>;

CMidiParamCombo::~CMidiParamCombo() = default;
CMidiColorParamCombo::~CMidiColorParamCombo() = default;

// ---- Factory

CMidiParamEditorFactory& CMidiParamEditorFactory::Instance() {
    static CMidiParamEditorFactory factory;
    return factory;
}

CWnd* CMidiParamEditorFactory::CreateEdit(CMidiParam* param, const CRect& rect, CWnd* parent, unsigned id) {
    auto* edit = new CMidiParamEdit(param);
    if (!edit->Create(WS_CHILD | WS_VISIBLE, rect, parent, id)) {
        // A failed creation leaves nothing behind, and the caller gets null.
        delete edit;
        return nullptr;
    }
    return edit;
}

CWnd* CMidiParamEditorFactory::CreateList(CMidiNumericParam* param, const CRect& rect, CWnd* parent, unsigned id,
                                          const std::vector<CString>& texts, const std::vector<unsigned>* colors) {
    const unsigned style = WS_CHILD | WS_VISIBLE | kVerticalScroll | kDropDownList;
    CComboBox* list = nullptr;
    // The presence of a colour table decides the kind of list. It may be shorter than the texts:
    // with three texts and two colours the third entry gets colour 0.
    if (colors) {
        auto* colour = new CMidiColorParamCombo(param);
        if (colour->Create(style, rect, parent, id))
            for (size_t i = 0; i < texts.size(); ++i)
                colour->AddItem(i < colors->size() ? (*colors)[i] : 0, texts[i]);
        list = colour;
    } else {
        list = new CMidiParamCombo(param);
        if (list->Create(style, rect, parent, id))
            for (const CString& text : texts)
                list->AddString(text.GetString());
    }
    // One test covers both kinds, since a failed Create leaves no window.
    if (!list->GetSafeHwnd()) {
        delete list;
        return nullptr;
    }
    if (param)
        list->SetCurSel(param->GetValueIndex());
    // A new choice of the user's is taken at once.
    if (auto* combo = qobject_cast<QComboBox*>(list->GetSafeHwnd())) {
        // Qt emits activated for choices of the user, not for SetCurSel from code, so setting the
        // start value does not count as an edit. With the combo as context the connection ends
        // when the widget is destroyed.
        QObject::connect(combo, &QComboBox::activated, combo, [list] {
            if (auto* plain = dynamic_cast<CMidiParamListEditor<CComboBox>*>(list))
                plain->OnCbnSelchange();
            else if (auto* colour = dynamic_cast<CMidiParamListEditor<CColorCombo>*>(list))
                colour->OnCbnSelchange();
        });
    }
    return list;
}

} // namespace nv
