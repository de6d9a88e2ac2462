/*
 * Edits a working copy of a text style table and writes it back to the caller's table only on OK.
 * The handlers change m_Working, and each list row carries its working position as item data, so
 * row order and table order may differ. OnSelChange derives the current style from the selected
 * row, then refreshes the attribute controls, the buttons and the preview. m_nLastExisting splits
 * the table into styles that came from the caller and styles added since, which OnOK and
 * CallerPosition rely on. ProcessTextStyleDlg runs the dialog and brings its result into the score
 * as one operation.
 */
#include "Source/UI/Dialogs/TextStylesDlg.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/CFontDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/GDI/LogFont.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/Operations/PartAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/ETextStyleLib.h"
#include "Source/Score/Pagging/TextDataDrawer.h"
#include "Source/Score/Score.h"
#include "Source/Score/TextData.h"
#include "Source/UI/Dialogs/FormWidgets.h"
#include "Source/UI/Dialogs/TextStylesLibDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <string>

namespace nv {

namespace {

constexpr const char* kStylesContext = "CTextStylesDlg";
constexpr unsigned kSampleText = 45000;
constexpr unsigned kChangeTextStyles = 44128;
// Positions 0 to 5 are the standard styles: OnDeleteStyle refuses them, and EnableByStyle turns
// Delete and Save off for them.
constexpr int kStandardStyles = 6;

QString StylesText(const char* text) {
    return FormText(kStylesContext, text);
}

// The font fields of a style are laid out as a LOGFONTA right after the name.
LOGFONTA StyleFontOf(const tagETextStyle& style) {
    // The copy starts at lfHeight and runs on over the members behind it, so those members must
    // keep the order and size of LOGFONTA.
    LOGFONTA font{};
    std::memcpy(&font, &style.lfHeight, sizeof font);
    return font;
}

// Overwrites the same span that StyleFontOf reads; name, colour and attributes keep their values.
void SetStyleFont(tagETextStyle& style, const LOGFONTA& font) {
    std::memcpy(&style.lfHeight, &font, sizeof font);
}

// strnlen bounds the read, so a name that fills its whole field without a terminator is still read
// correctly.
CString StyleNameOf(const tagETextStyle& style) {
    return CString(std::string(style.name, strnlen(style.name, sizeof style.name)).c_str());
}

void SetStyleName(tagETextStyle& style, const CString& name) {
    // Clearing the whole field first removes the rest of a longer old name and leaves the last
    // byte as terminator, since at most size - 1 bytes are copied. The copy counts bytes, so a
    // caller passes the name through CutStyleName first to keep UTF-8 characters whole.
    std::memset(style.name, 0, sizeof style.name);
    std::memcpy(style.name, name.GetString(), std::min<size_t>(std::strlen(name.GetString()), sizeof style.name - 1));
}

// Puts the name into the string resource id and shows it, answering the button pressed. With a
// caption id the box gets its own title; with 0 it goes through AfxMessageBox.
int ShowFormatted(unsigned id, const CString& name, unsigned type, unsigned caption = 0) {
    // The name is an argument, never part of the format.
    CString text;
    text.Format(id, name.GetString());
    if (caption) {
        CString title;
        title.LoadString(caption);
        return MessageBoxA(nullptr, text.GetString(), title.GetString(), type);
    }
    return AfxMessageBox(text.GetString(), type);
}

} // namespace

// Draws nothing without a table or with an empty one. The style is passed on as an index into
// m_pStyles, so the drawing shows whatever that table holds at the time of the paint.
void CTextCtrl::OnDraw(CDC* pDC) {
    if (!m_pStyles || !pDC || m_pStyles->GetSize() == 0)
        return;
    // An index outside the table falls back to style 0 instead of reading past the end.
    const int style = m_nStyle >= 0 && m_nStyle < m_pStyles->GetSize() ? m_nStyle : 0;
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, 0xFFFFFF);
    pDC->SetBkMode(TRANSPARENT);
    // Without a sample text the style's own name serves as the sample.
    const CString text = m_strText.IsEmpty() ? StyleNameOf(m_pStyles->GetAt(style)) : m_strText;
    const QString wide = QString::fromUtf8(text.GetString());
    // CTextData takes UTF-32, so the UTF-8 bytes are decoded to whole code points; a character
    // outside the basic plane stays one element instead of two surrogates.
    const QList<uint> points = wide.toUcs4();
    CTextData data(std::u32string(points.begin(), points.end()), style);
    CTextDataDrawer drawer(pDC, &data, m_pStyles, 1.0, false);
    drawer.Draw(8, 8);
}

// The form "CTextStylesDlg": the style list beside the commands, the frame attributes, the preview, OK and Cancel.
struct CTextStylesDlg::CForm {
    // The pointers are null until setupUi has run. Afterwards the widgets belong to their Qt
    // parents, not to this struct.
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QListWidget* listWidget = nullptr;
    QGroupBox* groupBox = nullptr;
    QPushButton* btnModifyStyle = nullptr;
    QPushButton* btnSelectColor = nullptr;
    QPushButton* btnAddStyle = nullptr;
    QPushButton* btnDeleteStyle = nullptr;
    QPushButton* btnSaveStyle = nullptr;
    QPushButton* btnLoadStyles = nullptr;
    QGroupBox* groupBoxAttributes = nullptr;
    QCheckBox* checkBoxFrame = nullptr;
    QButtonGroup* buttonGroupAttributes = nullptr;
    QComboBox* cbFrameType = nullptr;
    QLabel* label_2 = nullptr;
    NVQtPaintFrame* frameTextStyle = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        dialog->setObjectName(kStylesContext);
        dialog->resize(480, 460);
        gridLayout = NamedWidget(new QGridLayout(dialog), "gridLayout");
        label = NamedLabel(dialog, "label", StylesText("Current style:"));
        listWidget = NewNamedWidget<QListWidget>(dialog, "listWidget");
        groupBox = NewNamedWidget<QGroupBox>(dialog, "groupBox");
        groupBox->setTitle(StylesText("Modify style"));
        auto* modify = new QVBoxLayout(groupBox);
        const auto push = [](QWidget* parent, const char* name, const char* text) {
            auto* button = NamedWidget(new QPushButton(StylesText(text), parent), name);
            // Push buttons in a QDialog are auto-default unless told otherwise; with this off,
            // Enter does not trigger one of the style commands.
            button->setAutoDefault(false);
            return button;
        };
        btnModifyStyle = push(groupBox, "btnModifyStyle", "Select font...");
        btnSelectColor = push(groupBox, "btnSelectColor", "Select color...");
        modify->addWidget(btnModifyStyle);
        modify->addWidget(btnSelectColor);
        btnAddStyle = push(dialog, "btnAddStyle", "Add style...");
        btnDeleteStyle = push(dialog, "btnDeleteStyle", "Delete style");
        btnSaveStyle = push(dialog, "btnSaveStyle", "Save Style...");
        btnLoadStyles = push(dialog, "btnLoadStyles", "Load Styles...");
        groupBoxAttributes = NewNamedWidget<QGroupBox>(dialog, "groupBoxAttributes");
        groupBoxAttributes->setTitle(StylesText("Attributes"));
        auto* attributes = new QVBoxLayout(groupBoxAttributes);
        checkBoxFrame = NewNamedWidget<QCheckBox>(groupBoxAttributes, "checkBoxFrame");
        checkBoxFrame->setText(StylesText("Frame"));
        buttonGroupAttributes = NamedWidget(new QButtonGroup(dialog), "buttonGroupAttributes");
        // In an exclusive group a click cannot uncheck the checked button, so the lone Frame box
        // could never be switched off again.
        buttonGroupAttributes->setExclusive(false);
        buttonGroupAttributes->addButton(checkBoxFrame);
        cbFrameType = NewNamedWidget<QComboBox>(groupBoxAttributes, "cbFrameType");
        // The item index is the shape value stored in the attributes: 0 for the ellipse, 1 for the
        // rectangle. Reordering the items would change the meaning of stored styles.
        cbFrameType->addItem(StylesText("Ellipse"));
        cbFrameType->addItem(StylesText("Rectangle"));
        attributes->addWidget(checkBoxFrame);
        attributes->addWidget(cbFrameType);
        auto* side = new QVBoxLayout;
        for (QWidget* widget : std::initializer_list<QWidget*>{groupBox, btnAddStyle, btnDeleteStyle, btnSaveStyle,
                                                               btnLoadStyles, groupBoxAttributes})
            side->addWidget(widget);
        side->addStretch();
        buttonBox =
            NamedWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        buttonBox->setOrientation(Qt::Vertical);
        side->addWidget(buttonBox);
        label_2 = NamedLabel(dialog, "label_2", StylesText("Example:"));
        frameTextStyle = NamedWidget(new NVQtPaintFrame(dialog), "frameTextStyle");
        frameTextStyle->setMinimumHeight(100);
        gridLayout->addWidget(label, 0, 0);
        gridLayout->addWidget(listWidget, 1, 0);
        gridLayout->addLayout(side, 0, 1, 2, 1);
        gridLayout->addWidget(label_2, 2, 0, 1, 2);
        gridLayout->addWidget(frameTextStyle, 3, 0, 1, 2);
        dialog->setWindowTitle(StylesText("Text style"));
    }
};

IMPLEMENT_DYNAMIC(CTextStylesDlg, CDialog)

CTextStylesDlg::CTextStylesDlg(CETextStyleMgr* styles, CString sample, CWnd* pParent)
    : CDialog(kTemplateId, MainWindowIfNull(pParent)), m_pCallerStyles(styles), m_strSample(std::move(sample)) {
    // The working table ends up holding exactly the caller's styles in their order, or none when
    // styles is null.
    m_Working.RemoveAll();
    for (int i = 0; styles && i < styles->GetSize(); ++i) {
        m_Working.Add(styles->GetAt(i));
        // Entry i is the caller position of working style i. It starts as the identity and loses
        // an entry with each deletion of an existing style.
        m_anPositionMap.push_back(i);
    }
    // Taken before anything changes, because CallerPosition counts the added styles on from this
    // size.
    m_nCallerSize = styles ? styles->GetSize() : 0;
    // The lambda is only stored here, so m_pForm stays null until the Qt dialog is created;
    // InstallHandlers and RepaintPreview therefore test it.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        m_pForm = pUI;
        CForm& f = *pUI;
        // These ids are what DDX_Control and GetDlgItem look the widgets up by, so they must match
        // the ones used in DoDataExchange, EnableByStyle and OnInitDialog.
        SetControlID(f.listWidget, kIdList, kKindListBox);
        SetControlID(f.btnAddStyle, kIdAddStyle, kKindButton);
        SetControlID(f.btnModifyStyle, kIdModifyStyle, kKindButton);
        SetControlID(f.btnDeleteStyle, kIdDeleteStyle, kKindButton);
        SetControlID(f.btnSelectColor, kIdSelectColor, kKindButton);
        SetControlID(f.btnSaveStyle, kIdSaveStyle, kKindButton);
        SetControlID(f.btnLoadStyles, kIdLoadStyles, kKindButton);
        SetControlID(f.frameTextStyle, kIdPreview, kKindStatic);
        const std::pair<QPushButton*, void (CTextStylesDlg::*)()> buttons[] = {
            {f.btnModifyStyle, &CTextStylesDlg::OnModifyStyle},
            {f.btnSelectColor, &CTextStylesDlg::OnModifyStyleSelectColor},
            {f.btnAddStyle, &CTextStylesDlg::OnAddStyle},
            {f.btnDeleteStyle, &CTextStylesDlg::OnDeleteStyle},
            {f.btnSaveStyle, &CTextStylesDlg::OnBnClickedToLibraryButton},
            {f.btnLoadStyles, &CTextStylesDlg::OnBnClickedFromLibraryButton},
        };
        // The init-capture copies the member pointer, as a structured binding cannot be captured
        // by plain name in C++17. With pDialog as context object, the connections end when the Qt
        // dialog is destroyed.
        for (const auto& [button, handler] : buttons)
            QObject::connect(button, &QPushButton::clicked, pDialog, [this, handler = handler] { (this->*handler)(); });
        QObject::connect(f.listWidget, &QListWidget::currentRowChanged, pDialog, [this] { OnSelChange(); });
        QObject::connect(f.buttonGroupAttributes, &QButtonGroup::buttonClicked, pDialog,
                         [this] { OnModifyStyleAttributes(); });
        // currentIndexChanged also fires when code sets the index, which is why OnSelChange blocks
        // the combo box while it loads a style.
        QObject::connect(f.cbFrameType, &QComboBox::currentIndexChanged, pDialog,
                         [this] { OnModifyStyleAttributes(); });
        return pDialog;
    });
}

CString CTextStylesDlg::CutStyleName(const CString& name) {
    const std::string text = name.GetString();
    if (static_cast<int>(text.size()) <= kMaxNameBytes)
        return name;
    // text is longer than 63 bytes here, so text[63], the first byte to be dropped, exists. If a
    // two-byte character occupies bytes 62 and 63, text[63] is a continuation byte, cut moves to
    // 62, and the name keeps 62 bytes.
    size_t cut = kMaxNameBytes;
    // Back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return CString(text.substr(0, cut).c_str());
}

// Connects the paint frame with m_preview, whose OnDraw draws the sample.
void CTextStylesDlg::InstallHandlers() {
    if (m_pForm)
        m_pForm->frameTextStyle->SetTarget(&m_preview);
    CDialog::InstallHandlers();
}

void CTextStylesDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kIdList, m_list);
    DDX_Control(pDX, kIdPreview, m_preview);
    DDX_Control(pDX, kIdSaveStyle, m_btnSave);
}

// The style that the commands read and change, as a reference into m_Working. An index out of
// range gives style 0, so the table must hold at least one style. Fetch it anew after the table
// has grown or shrunk rather than keeping the reference.
tagETextStyle& CTextStylesDlg::Current() {
    const int style = m_nCurrentStyle >= 0 && m_nCurrentStyle < m_Working.GetSize() ? m_nCurrentStyle : 0;
    return m_Working.ElementAt(style);
}

void CTextStylesDlg::EnableByStyle() {
    const bool own = m_nCurrentStyle >= kStandardStyles;
    if (CWnd* button = GetDlgItem(kIdDeleteStyle))
        button->EnableWindow(own);
    m_btnSave.EnableWindow(own);
}

void CTextStylesDlg::RepaintPreview() {
    if (m_pForm)
        m_pForm->frameTextStyle->update();
}

// The common last step of the style handlers: it brings the buttons and the preview in line with
// the current style and changes no style itself.
void CTextStylesDlg::ChangeDialogFont() {
    EnableByStyle();
    RepaintPreview();
}

bool CTextStylesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nStyleCount = m_Working.GetSize();
    // With 8 styles from the caller this is 7: working positions 0 to 7 are existing styles, and
    // anything from 8 on has been added in the dialog.
    m_nLastExisting = m_nStyleCount - 1;
    int currentRow = 0;
    {
        const QSignalBlocker blocker(m_pForm->listWidget);
        for (int i = 0; i < m_nStyleCount; ++i) {
            // The row that AddString answers is used instead of i, and the item data ties that row
            // to its working position. If no position equals m_nCurrentStyle, row 0 becomes the
            // current row.
            const int row = m_list.AddString(StyleNameOf(m_Working.GetAt(i)).GetString());
            m_list.SetItemData(row, static_cast<DWORD_PTR>(i));
            if (i == m_nCurrentStyle)
                currentRow = row;
        }
    }
    // The preview reads the working table itself, so an edit shows at the next repaint without
    // copying.
    m_preview.m_pStyles = &m_Working;
    m_preview.m_nStyle = static_cast<int>(m_list.GetItemData(currentRow));
    m_preview.m_strText = m_strSample;
    ChangeDialogFont();
    {
        const QSignalBlocker blocker(m_pForm->listWidget);
        m_list.SetCurSel(currentRow);
    }
    if (m_bLocked)
        for (int id : {kIdList, kIdAddStyle, kIdDeleteStyle})
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(false);
    // The selection was set with signals blocked, so the handler is called by hand to load the
    // attribute controls.
    OnSelChange();
    return true;
}

void CTextStylesDlg::OnSelChange() {
    // With no row selected, m_nCurrentStyle keeps its value.
    const int row = m_list.GetCurSel();
    if (row >= 0)
        m_nCurrentStyle = static_cast<int>(m_list.GetItemData(row));
    m_preview.m_nStyle = m_nCurrentStyle;
    const unsigned attributes = Current().attributes;
    {
        const QSignalBlocker frame(m_pForm->buttonGroupAttributes);
        // Without this, setting the index would run OnModifyStyleAttributes and write half-loaded
        // controls back into the style.
        const QSignalBlocker shape(m_pForm->cbFrameType);
        // Bit 0 is the frame and bit 1 its shape: attributes 3 gives a checked box and index 1,
        // Rectangle.
        m_pForm->checkBoxFrame->setChecked((attributes & 1) != 0);
        m_pForm->cbFrameType->setCurrentIndex(static_cast<int>((attributes >> 1) & 1));
    }
    m_pForm->cbFrameType->setEnabled((attributes & 1) != 0);
    ChangeDialogFont();
}

void CTextStylesDlg::OnModifyStyleAttributes() {
    const bool framed = m_pForm->checkBoxFrame->isChecked();
    // currentIndex is -1 when nothing is selected; that counts as shape 0.
    const unsigned shape = static_cast<unsigned>(std::max(m_pForm->cbFrameType->currentIndex(), 0)) & 3;
    tagETextStyle& style = Current();
    // Replaces the low three bits and keeps the rest. Attributes 8 with a framed rectangle become
    // 8 + 1 + 2 = 11. The shape is stored even without a frame, so it is still there when the
    // frame is switched on again.
    style.attributes = (style.attributes & ~7u) + (framed ? 1 : 0) + 2 * shape;
    m_pForm->cbFrameType->setEnabled(framed);
    RepaintPreview();
}

void CTextStylesDlg::OnModifyStyle() {
    // The dialog works on a local copy, so Cancel leaves the style's font as it was.
    LOGFONTA font = StyleFontOf(Current());
    CFontDialog dialog(&font, 0x40101, nullptr, this);
    if (dialog.DoModal() == IDOK)
        SetStyleFont(Current(), font);
    ChangeDialogFont();
}

void CTextStylesDlg::OnModifyStyleSelectColor() {
    CColorDialog dialog(Current().colour, 0, this);
    if (dialog.DoModal() == IDOK)
        Current().colour = dialog.GetColor();
    ChangeDialogFont();
}

// Asks for the font first and the name second; cancelling either leaves the table and the list
// untouched.
void CTextStylesDlg::OnAddStyle() {
    LOGFONTA font = StyleFontOf(Current());
    CFontDialog fonts(&font, 0x40101, nullptr, this);
    if (fonts.DoModal() != IDOK)
        return;
    // Declared outside the loop, so a refused name is still in m_strName when the question is
    // asked again.
    CTextStylesNewDlg names(this);
    for (;;) {
        if (names.DoModal() != IDOK)
            return;
        // The name is compared in its cut form, so two long names that differ only after the cut
        // count as equal.
        const CString candidate = CutStyleName(names.m_strName);
        // An empty name is treated like a taken one and asked for again. The comparison ignores
        // case, so "Title" clashes with "title".
        bool taken = candidate.IsEmpty();
        for (int i = 0; !taken && i < m_Working.GetSize(); ++i)
            taken = QString(StyleNameOf(m_Working.GetAt(i))).compare(QString(candidate), Qt::CaseInsensitive) == 0;
        if (!taken)
            break;
    }
    // The new style inherits the colour and frame attributes of the current one; only font and
    // name are replaced.
    tagETextStyle added = Current();
    SetStyleFont(added, font);
    SetStyleName(added, CutStyleName(names.m_strName));
    const int position = m_Working.Add(added);
    ++m_nStyleCount;
    const int row = m_list.AddString(StyleNameOf(added).GetString());
    m_list.SetItemData(row, static_cast<DWORD_PTR>(position));
    if (!m_bLocked) {
        const QSignalBlocker blocker(m_pForm->listWidget);
        m_list.SetCurSel(row);
    }
    // The row was selected with signals blocked, so this call makes the selected row's style the
    // current one.
    OnSelChange();
}

void CTextStylesDlg::OnDeleteStyle() {
    const int position = m_nCurrentStyle;
    const CString name = StyleNameOf(Current());
    if (position < kStandardStyles) {
        ShowFormatted(kStandardStyleNotDeleted, name, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The notice has only an OK button, so the deletion goes ahead once it is closed.
    ShowFormatted(kTextsTakeDefault, name, MB_OK | MB_ICONEXCLAMATION);
    // Only styles of the caller's table are noted in m_anDeleted, by caller position; a style
    // added in this dialog just disappears from m_Working. The map entry is read before it is
    // erased, as later entries then move up.
    if (position <= m_nLastExisting) {
        --m_nLastExisting;
        if (position < static_cast<int>(m_anPositionMap.size())) {
            m_anDeleted.push_back(m_anPositionMap[static_cast<size_t>(position)]);
            m_anPositionMap.erase(m_anPositionMap.begin() + position);
        }
    }
    if (position < m_Working.GetSize())
        m_Working.RemoveAt(position);
    const int row = m_list.GetCurSel();
    {
        const QSignalBlocker blocker(m_pForm->listWidget);
        if (row >= 0)
            m_list.DeleteString(static_cast<unsigned>(row));
        --m_nStyleCount;
        for (int r = 0; r < m_list.GetCount(); ++r) {
            const int data = static_cast<int>(m_list.GetItemData(r));
            // RemoveAt moved the later styles up by one, so their rows must follow: after deleting
            // position 6, item data 7 and 8 become 6 and 7.
            if (data > position)
                m_list.SetItemData(r, static_cast<DWORD_PTR>(data - 1));
        }
        // Selects the row that moved into the gap, or the last row if the deleted one was last.
        m_list.SetCurSel(std::min(std::max(row, 0), m_list.GetCount() - 1));
    }
    OnSelChange();
}

// Take 8 caller styles with number 6 deleted: the map is 0 to 5 and 7, and m_nLastExisting is 6.
// Working position 6 gives 7, and the first added style, at 7, gives 8 + (7 - 6 - 1) = 8. A
// negative position gives 0.
int CTextStylesDlg::CallerPosition(int working) const {
    if (working >= 0 && working <= m_nLastExisting && working < static_cast<int>(m_anPositionMap.size()))
        return m_anPositionMap[static_cast<size_t>(working)];
    if (working > m_nLastExisting)
        return m_nCallerSize + (working - m_nLastExisting - 1);
    return 0;
}

void CTextStylesDlg::OnOK() {
    if (m_pCallerStyles) {
        // Existing styles go back to their original slots. Deleted styles are not taken out of the
        // caller's table here; the caller learns of them from m_anDeleted.
        for (int position = 0; position <= m_nLastExisting && position < m_Working.GetSize(); ++position) {
            const int target = CallerPosition(position);
            if (target >= 0 && target < m_pCallerStyles->GetSize())
                m_pCallerStyles->SetAt(target, m_Working.GetAt(position));
        }
        // Appending in working order is what makes the positions promised by CallerPosition come
        // true.
        for (int position = m_nLastExisting + 1; position < m_Working.GetSize(); ++position)
            m_pCallerStyles->Add(m_Working.GetAt(position));
    }
    CDialog::OnOK();
}

void CTextStylesDlg::OnBnClickedToLibraryButton() {
    const tagETextStyle style = Current();
    const CString name = StyleNameOf(style);
    CETextStyleLib library;
    const int found = library.FindName(style.name);
    // A name not yet in the library is added; a known one is replaced only after a Yes, and
    // otherwise the library stays as it is.
    if (found < 0) {
        library.Add(style);
    } else {
        if (ShowFormatted(kStyleExists, name, MB_YESNO | MB_ICONQUESTION, kStyleExistsCaption) != IDYES)
            return;
        library.SetAt(found, style);
    }
    ShowFormatted(kStyleSaved, name, MB_OK);
}

void CTextStylesDlg::OnBnClickedFromLibraryButton() {
    CETextStyleLib library;
    CTextStylesLibDialog dialog(&library, this);
    if (dialog.DoModal() != IDOK)
        return;
    const int row = m_list.GetCurSel();
    for (const tagETextStyle& style : dialog.m_ChosenStyles) {
        // A chosen style that the working table already finds is skipped, so it gets no second
        // row.
        if (m_Working.Find(style) >= 0)
            continue;
        const int position = m_Working.Add(style);
        ++m_nStyleCount;
        const int added = m_list.AddString(StyleNameOf(style).GetString());
        m_list.SetItemData(added, static_cast<DWORD_PTR>(position));
    }
    if (!m_bLocked) {
        const QSignalBlocker blocker(m_pForm->listWidget);
        m_list.SetCurSel(row);
    }
    OnSelChange();
}

// Nothing reaches the score before OK, because the dialog works on the local table styles. The
// operator may be null, in which case the changes are made without an operation around them.
int CTextStyleDlgInterface::ProcessTextStyleDlg(int firstStyle, bool locked) {
    if (!m_pScore)
        return -1;
    CETextStyleMgr styles = m_pScore->GetTextStyles();
    CString sample;
    sample.LoadString(kSampleText);
    CTextStylesDlg dialog(&styles, sample, nullptr);
    dialog.m_bLocked = locked;
    dialog.m_nCurrentStyle = firstStyle;
    if (dialog.DoModal() != IDOK)
        return -1;
    if (m_pOperator)
        m_pOperator->BeginOperation(kChangeTextStyles);
    // The positions count in the score's table as it was when the dialog opened, not in the
    // shortened working table.
    for (int position : dialog.m_anDeleted)
        m_pScore->RemoveTextStyle(m_pOperator, position);
    // While recording, the new table is set through an atom that the operator executes; otherwise
    // the same change is applied directly.
    if (CScoreOperator::IsRecording(m_pOperator))
        m_pOperator->ExecuteAtom(new COpScoreTextStylesChange(m_pScore, styles));
    else
        COpScoreTextStylesChange::DoIt(m_pScore, styles);
    // The dialog's position counts in its working table, where deletions moved later styles up.
    m_pScore->SetTextStyleToSelectedTexts(m_pOperator, dialog.CallerPosition(dialog.m_nCurrentStyle));
    if (m_pOperator)
        m_pOperator->FinishOperation();
    return dialog.m_nCurrentStyle;
}

} // namespace nv
