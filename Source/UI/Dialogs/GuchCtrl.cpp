/*
 * Draws a guitar chord in a control, carries fretboards from chord to chord, shows a short timed
 * pop-up and edits a chord's name through a group of fields. The control draws from a copy of the
 * chord's record and notes when the string and line positions belong to the chord on show. The
 * clipboard swaps just the fretboard part of a record, so names stay with their chords. For the
 * name fields, Build has to come before Bind and Fill; Fill turns the record's bytes into widget
 * states, and Read turns them back.
 */
#include "Source/UI/Dialogs/GuchCtrl.h"

#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/GuitarChordChunkDrawer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace nv {

// One clipboard for the whole program: a fretboard copied from one chord stays here for later
// pastes, until the next copy replaces it.
CGuchClipboard theGuchClipboard;

namespace {

// The fretboard part of a record: from the size byte to the end.
constexpr size_t kGuchMatrixOffset = offsetof(CGuitarChunkData, diagramSize);

// Copies everything from diagramSize to the end of the record as raw bytes and leaves what lies
// before it alone. This depends on the order of the fields: one moved across diagramSize, or added
// after it, changes what a paste carries over.
void CopyGuchMatrix(const CGuitarChunkData& from, CGuitarChunkData& to) {
    std::memcpy(reinterpret_cast<char*>(&to) + kGuchMatrixOffset,
                reinterpret_cast<const char*>(&from) + kGuchMatrixOffset, sizeof(CGuitarChunkData) - kGuchMatrixOffset);
}

struct CGuchPopupForm {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;

    void setupUi(QDialog* dialog) {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName("CGuchPopupDlg");
        dialog->resize(125, 35);
        dialog->setSizeGripEnabled(false);
        verticalLayout = NamedFormWidget(new QVBoxLayout(dialog), "verticalLayout");
        label = NamedFormWidget(new QLabel(dialog), "label");
        label->setAlignment(Qt::AlignCenter);
        verticalLayout->addWidget(label);
        dialog->setWindowTitle(QCoreApplication::translate("CGuchPopupDlg", "Dialog"));
        label->setText(QCoreApplication::translate("CGuchPopupDlg", "Ready"));
    }
};

} // namespace

// ---- CGuchCtrl

void CGuchCtrl::SetGuch(CGuitarChordChunk* chord) {
    // The window's own text is saved only while no chord is set. With a chord on show the text is
    // just a blank, and saving that would lose the real one. Going from no chord to A to B and
    // back to none therefore brings the first text back.
    if (GetSafeHwnd()) {
        if (!m_pChord)
            GetWindowTextA(m_strText);
        SetWindowText(chord ? " " : static_cast<const char*>(m_strText));
    }
    // Positions from an earlier drawing belong to the old chord, so they are marked as out of date
    // until OnDraw has run again. Setting the same chord again keeps them.
    if (chord != m_pChord)
        m_bPositions = false;
    m_pChord = chord;
    if (GetSafeHwnd())
        Invalidate();
}

IPropertiesOwner* CGuchCtrl::GetDocProperties() const {
    return m_pChord ? m_pChord->GetDocProperties() : nullptr;
}

void CGuchCtrl::OnDraw(CDC* pDC) {
    if (!m_pChord) {
        // The widget paints itself, and the label says there is no chord.
        SetHandlerResult(false);
        if (m_pEmptyLabel)
            m_pEmptyLabel->show();
        return;
    }
    if (m_pEmptyLabel)
        m_pEmptyLabel->hide();
    // Without a device context there is nothing to draw on. Returning here also leaves
    // m_bPositions as it was, since no new positions were worked out.
    if (!pDC)
        return;
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(1, 1);

    // These values serve a chord that has no document properties to ask; otherwise the block below
    // replaces all five.
    CString face = "Times New Roman";
    bool bold = false;
    bool italic = false;
    int fontSize = 100;
    unsigned colour = 0;
    if (const IPropertiesOwner* owner = m_pChord->GetDocProperties()) {
        face = owner->GetPropertyValue_string(CGuitarChordChunk::kFaceSetting);
        bold = owner->GetPropertyValue_bool(CGuitarChordChunk::kBoldSetting);
        italic = owner->GetPropertyValue_bool(CGuitarChordChunk::kItalicSetting);
        fontSize = owner->GetPropertyValue_int(CGuitarChordChunk::kFontSizeSetting);
        colour = owner->GetPropertyValue_dword(CGuitarChordChunk::kColourSetting);
    }
    tagLOGFONTA font;
    CGuitarChordChunk::FillGuchFont(&font, face, bold, italic, fontSize, 0);
    pDC->FillSolidRect(&inner, 0xFFFFFF);

    // The drawer makes an empty diagram the default one in what it is given: a copy keeps the chord as it is.
    CGuitarChunkData shown = m_pChord->GetData();
    CGuitarChordChunkDrawer drawer(&shown, CString(), font, colour);
    const int scale = m_pChord->GetViewScale();
    if (m_nDrawFlags & kDrawCentred) {
        // The origin is shifted for the drawing only. The old one is kept and put back afterwards,
        // so that later output to the same context is not displaced.
        const CPoint old = pDC->SetViewportOrg(-inner.left, -inner.top);
        // The centred picture is drawn at seven tenths of the view scale, with the fraction cut
        // off: a scale of 101 gives 70.7 and so 70.
        const int size = static_cast<int>(scale * 0.7);
        // From the second fret on the fret number stands beside the grid: the grid starts at x = 9.
        if ((shown.firstFret & 0x0F) >= 2)
            drawer.DrawMidY(pDC, nullptr, 9, inner.bottom / 2, size, 200.0, m_anStringX, m_anLineY, m_clrGrid,
                            m_clrTies, 0);
        else
            drawer.DrawMid(pDC, nullptr, inner.right / 2, inner.bottom / 2, size, 200.0, m_anStringX, m_anLineY,
                           m_clrGrid, m_clrTies, 0);
        pDC->SetViewportOrg(old.x, old.y);
    } else {
        drawer.Draw(pDC, nullptr, 0, 0, scale, 70.0, m_anStringX, m_anLineY, 0, 0, 0, 0);
    }
    // Set last, after a complete drawing, so the flag vouches that the position arrays match the
    // chord now on show.
    m_bPositions = true;
}

// ---- CGuchClipboard

int CGuchClipboard::CopyMatrix(const CGuitarChordChunk* chord) {
    if (!chord)
        return 0;
    // Starts from the clipboard's own record, so its name fields and display mode survive and only
    // the fretboard part is taken from the chord. The result is 0 for a null chord and 1
    // otherwise.
    CGuitarChunkData data = GetData();
    CopyGuchMatrix(chord->GetData(), data);
    SetDataDirect(data, GetDisplayMode());
    return 1;
}

int CGuchClipboard::PasteMatrix(CGuitarChordChunk* chord) const {
    if (!chord)
        return 0;
    // The reverse of CopyMatrix: the target keeps its name and display mode and receives the
    // clipboard's fretboard.
    CGuitarChunkData data = chord->GetData();
    CopyGuchMatrix(GetData(), data);
    chord->SetDataDirect(data, chord->GetDisplayMode());
    return 1;
}

int CGuchClipboard::ClearMatrix(CGuitarChordChunk* chord) {
    if (!chord)
        return 0;
    CGuitarChunkData data = chord->GetData();
    // Only the shapes are set to zero. The other fields, fretboard size and name included, are
    // written back as they were read.
    std::fill(std::begin(data.shapes), std::end(data.shapes), 0);
    chord->SetDataDirect(data, chord->GetDisplayMode());
    return 1;
}

// ---- The pop-up

CGuchPopupDlg::CGuchPopupDlg(CWnd* pParent) : CDialog(kTemplateId, MainWindowIfNull(pParent)) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CGuchPopupForm>;
        auto* pDialog = NewQtDialogOver(pUI);
        pDialog->setWindowFlags(pDialog->windowFlags() | Qt::FramelessWindowHint);
        return pDialog;
    });
}

bool CGuchPopupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nTimer = SetTimer(kTimerId, static_cast<unsigned>(m_nTime));
    // Without a timer nothing would close this frameless window by itself, so it ends at once with
    // 2. A normal run ends with 1 from OnTimer.
    if (m_nTimer == 0)
        EndDialog(2);
    return true;
}

void CGuchPopupDlg::OnTimer(std::uintptr_t nIDEvent) {
    // The test against 0 ignores a timer message that arrives after the timer has been stopped.
    // The timer is stopped and forgotten before EndDialog, so the dialog is ended just once from
    // here.
    if (m_nTimer != 0 && nIDEvent == m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
        EndDialog(1);
    }
}

int GuchPopupTime(int ms) {
    // Holds the time between kMinTime and kMaxTime: shorter requests are raised to the minimum,
    // longer ones cut to the maximum, and zero or negative values are handled the same way.
    return std::clamp(ms, CGuchPopupDlg::kMinTime, CGuchPopupDlg::kMaxTime);
}

int GuchPopup(int ms) {
    CGuchPopupDlg popup;
    popup.m_nTime = GuchPopupTime(ms);
    // Blocks until the pop-up has closed and returns its end code: 1 when the time ran out, 2 when
    // the timer could not be started.
    return popup.DoModal();
}

// ---- Augmentations

namespace {

constexpr const char* kGuchAugmentations[] = {"",   "(b5)", "(b9)", "(#5)", "(add9)", "(add13)", "-5", "+5", "#7", "-9",
                                              "+9", "+11",  "#",    "b",    "sus",    "(maj7)",  "-",  "+",  "O"};

// The root items, indented by letter so that the list reads as a scale.
constexpr const char* kGuchRootItems[] = {
    "C", "   D", "      E", "         F", "           G", "              A", "                 B"};

QString GuchFieldText(const char* field, size_t size) {
    // The fields have a fixed size and may be filled to the last byte without a closing zero.
    // strnlen stops at the field's end, where strlen would run on into the next field.
    return QString::fromLatin1(field, static_cast<qsizetype>(strnlen(field, size)));
}

} // namespace

int FillAugCombo(CComboBox* combo) {
    if (!combo)
        return -1;
    combo->ResetContent();
    int last = -1;
    for (const char* item : kGuchAugmentations)
        last = combo->AddString(item);
    // This is the result of the last AddString, normally the index of the last item. A null combo
    // gives -1, as in the Qt overload below.
    return last;
}

int FillAugCombo(QComboBox* combo) {
    if (!combo)
        return -1;
    // Clearing and refilling would otherwise send a change signal for each shift of the current
    // item, and handlers would see a half-filled list.
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const char* item : kGuchAugmentations)
        combo->addItem(item);
    return combo->count() - 1;
}

// ---- The name fields

bool GuchLongForms(const CGuitarChordChunk& chord) {
    const IPropertiesOwner* owner = chord.GetDocProperties();
    // A chord without document properties uses the long forms.
    return owner ? owner->GetPropertyValue_bool(CGuitarChordChunk::kLongNamesSetting) : true;
}

// Makes the widgets as children of parent and places them in grid; context names the translation
// context for the texts. The other methods test a single pointer to learn whether this has run,
// since the fields are all set here together.
void CGuchLabelFields::Build(QWidget* parent, QGridLayout* grid, const char* context, const char* previewName) {
    auto text = [context](const char* source) { return QCoreApplication::translate(context, source); };
    auto* notes = new QGridLayout;
    notes->setObjectName("gridLayout_2");
    notes->setVerticalSpacing(0);
    auto noteRow = [&](int row, const char* label, const char* labelName, const char* name, QComboBox*& combo,
                       QPushButton*& sharp, const char* sharpName, QPushButton*& flat, const char* flatName) {
        auto* caption = NamedFormWidget(new QLabel(text(label), parent), labelName);
        notes->addWidget(caption, row, 0);
        combo = NamedFormWidget(new QComboBox(parent), name);
        notes->addWidget(combo, row, 1);
        sharp = NamedFormWidget(new QPushButton("#", parent), sharpName);
        sharp->setCheckable(true);
        sharp->setFixedSize(28, 24);
        notes->addWidget(sharp, row, 2);
        flat = NamedFormWidget(new QPushButton("b", parent), flatName);
        flat->setCheckable(true);
        flat->setFixedSize(28, 24);
        notes->addWidget(flat, row, 3);
    };
    noteRow(0, "Root", "label_8", "comboBoxRoot", root, rootSharp, "btnSharpRoot", rootFlat, "btnFlatRoot");
    noteRow(1, "Bass", "label_13", "comboBoxBass", bass, bassSharp, "btnSharpBass", bassFlat, "btnFlatBass");
    for (const char* item : kGuchRootItems)
        root->addItem(item);
    // "none" takes index 0, so a bass letter from 1 to 7 is also its index in the list. The root
    // list has no such entry and its indexes are one lower than the letters, which Fill and Read
    // both allow for.
    bass->addItem(text("none"));
    for (const char* item : kGuchRootItems)
        bass->addItem(item);
    grid->addLayout(notes, 0, 0, 1, 2);
    auto fieldRow = [&](int row, const char* label, const char* labelName, QWidget* field) {
        auto* caption = NamedFormWidget(new QLabel(text(label), parent), labelName);
        grid->addWidget(caption, row, 0);
        grid->addWidget(field, row, 1);
    };
    auto editable = [&](const char* name, std::initializer_list<const char*> items) {
        auto* combo = NamedFormWidget(new QComboBox(parent), name);
        combo->setEditable(true);
        // Text typed by the user stays in the edit field and is not added to the list on Enter.
        combo->setInsertPolicy(QComboBox::NoInsert);
        for (const char* item : items)
            combo->addItem(item);
        return combo;
    };
    tonality = editable("comboBoxTonality", {"", "maj", "min", "dim", "aug"});
    extension = editable("comboBoxExtension", {"", "6", "7", "9", "11", "13"});
    // Starts with no items. FillAugCombo can supply the list, and does so without sending signals.
    augmentation = editable("comboBoxAugmentation", {});
    preview = NamedFormWidget(new QLineEdit(parent), previewName);
    preview->setReadOnly(true);
    fieldRow(1, "Tonality", "label_11", tonality);
    fieldRow(2, "Extension", "label_9", extension);
    fieldRow(3, "Augmentation", "label_10", augmentation);
    fieldRow(4, "Label Preview: ", "label_12", preview);
    longTonality = NamedFormWidget(new QCheckBox(text("Long Tonality Form"), parent), "checkBoxLongTonality");
    grid->addWidget(longTonality, 5, 0, 1, 2);
}

bool CGuchLabelFields::Fill(const CGuitarChordChunk& chord, bool longForms) {
    if (!root)
        return false;
    const CGuitarChunkData& data = chord.GetData();
    // Silences the fields while they are set one by one. Otherwise the callbacks connected in Bind
    // would run in between, and a Read from there would store a mixture of old and new values in a
    // chord.
    const QSignalBlocker blocks[] = {
        QSignalBlocker(root),         QSignalBlocker(rootSharp),   QSignalBlocker(rootFlat), QSignalBlocker(bass),
        QSignalBlocker(bassSharp),    QSignalBlocker(bassFlat),    QSignalBlocker(tonality), QSignalBlocker(extension),
        QSignalBlocker(augmentation), QSignalBlocker(longTonality)};
    // The low six bits hold the letter, 0x40 the sharp and 0x80 the flat. A root byte of 0x43
    // gives letter 3, hence index 2, "E", with the sharp button down. A letter outside 1 to 7
    // leaves the root list with no selection.
    const int rootLetter = data.root & 0x3F;
    root->setCurrentIndex(rootLetter >= 1 && rootLetter <= 7 ? rootLetter - 1 : -1);
    rootSharp->setChecked(data.root & 0x40);
    rootFlat->setChecked(data.root & 0x80);
    const int bassLetter = data.bass & 0x3F;
    // Here 0 is valid and selects "none"; letters above 7 clear the selection.
    bass->setCurrentIndex(bassLetter <= 7 ? bassLetter : -1);
    bassSharp->setChecked(data.bass & 0x40);
    bassFlat->setChecked(data.bass & 0x80);
    const std::string kind = GuchFieldText(data.kind, sizeof data.kind).toStdString();
    tonality->setEditText(QString(CGuitarChordChunk::GetNormTonality(kind.c_str(), longForms ? 1 : 0)));
    extension->setEditText(GuchFieldText(data.suffix, sizeof data.suffix));
    augmentation->setEditText(GuchFieldText(data.additions, sizeof data.additions));
    // The box follows bit 0x10 of the chord's view mode and is checked when that bit is clear. It
    // does not depend on longForms, which only governs the tonality text above.
    longTonality->setChecked(!(chord.GetViewMode() & 0x10));
    return ShowName(chord);
}

bool CGuchLabelFields::Read(CGuitarChordChunk& chord) const {
    if (!root)
        return false;
    // The reverse of Fill: index 2 with the sharp button down gives 3 and then 0x43. No selection
    // gives 0, and the accidentals are then left out, so a sharp or flat is not stored without a
    // letter.
    int rootByte = root->currentIndex() >= 0 ? (root->currentIndex() + 1) & 0x3F : 0;
    if (rootByte != 0)
        rootByte |= (rootSharp->isChecked() ? 0x40 : 0) | (rootFlat->isChecked() ? 0x80 : 0);
    // An index of -1 is raised to 0, so a list with no selection counts the same as "none".
    int bassByte = std::max(bass->currentIndex(), 0) & 0x3F;
    if (bassByte != 0)
        bassByte |= (bassSharp->isChecked() ? 0x40 : 0) | (bassFlat->isChecked() ? 0x80 : 0);
    // The three byte arrays are kept as locals so that the pointers handed to SetChordData stay
    // valid during the call.
    const QByteArray kind = tonality->currentText().toLatin1();
    const QByteArray suffix = extension->currentText().toLatin1();
    const QByteArray additions = augmentation->currentText().toLatin1();
    return chord.SetChordData(rootByte, bassByte, kind.constData(), suffix.constData(), additions.constData());
}

void CGuchLabelFields::SwapForms(bool longForms) {
    if (!tonality)
        return;
    const QSignalBlocker blocker(tonality);
    const QString current = tonality->currentText();
    int remembered = -1;
    for (int i = 0; i < tonality->count(); ++i) {
        const QString item = tonality->itemText(i);
        // Compared before the item is replaced, because current still holds the old form. Only the
        // first match counts, and its index stays good since each new form goes back into the same
        // place.
        if (remembered < 0 && item == current)
            remembered = i;
        const QString form(CGuitarChordChunk::GetNormTonality(item.toLatin1().constData(), longForms ? 1 : 0));
        if (form != item) {
            tonality->removeItem(i);
            tonality->insertItem(i, form);
        }
    }
    // Selecting the item again puts its new form into the edit field. Text that matched no item
    // has no index to return to.
    if (remembered >= 0)
        tonality->setCurrentIndex(remembered);
}

void CGuchLabelFields::Bind(QObject* context, const std::function<void(unsigned)>& onCombo,
                            const std::function<void(unsigned)>& onComboEdit,
                            const std::function<void(unsigned)>& onButton) const {
    const std::pair<QComboBox*, unsigned> combos[] = {
        {root, 1136}, {bass, 1137}, {tonality, 1138}, {extension, 1139}, {augmentation, 1140}};
    // The callbacks are copied into each connection, so the caller may pass temporaries. The
    // connections end when context is destroyed. The lambdas write "id = id" because a structured
    // binding cannot be captured by its plain name before C++20.
    for (const auto& [combo, id] : combos) {
        // The first two pick a letter from a list; the others take typed text too.
        CWnd::SetControlID(combo, static_cast<int>(id), id >= 1138 ? kKindEditComboBox : kKindComboBox);
        QObject::connect(combo, &QComboBox::currentIndexChanged, context, [onCombo, id = id] { onCombo(id); });
        if (id >= 1138)
            QObject::connect(combo, &QComboBox::editTextChanged, context, [onComboEdit, id = id] { onComboEdit(id); });
    }
    const std::pair<QAbstractButton*, unsigned> buttons[] = {
        {rootSharp, 1040}, {rootFlat, 1041}, {bassSharp, 1042}, {bassFlat, 1043}, {longTonality, kIdLongTonality}};
    for (const auto& [button, id] : buttons) {
        CWnd::SetControlID(button, static_cast<int>(id), id == kIdLongTonality ? kKindCheckBox : kKindButton);
        // The clicked signal comes from the user, not from setChecked, so setting buttons in Fill
        // or ReleasePartner does not lead back into the callback.
        QObject::connect(button, &QAbstractButton::clicked, context, [onButton, id = id] { onButton(id); });
    }
    CWnd::SetControlID(preview, 1152, kKindEdit);
}

bool CGuchLabelFields::ShowName(const CGuitarChordChunk& chord) const {
    if (!preview)
        return false;
    CString name;
    chord.ConstructChordName(name);
    preview->setText(QString(name));
    // Tells whether the chord yields any name at all; Fill passes this on as its own result.
    return !name.IsEmpty();
}

void CGuchLabelFields::ReleasePartner(QPushButton* clicked) const {
    // By the time clicked arrives the button already has its new state. One that has just been
    // released needs nothing done, so both accidentals may be off, but pressing one lifts the
    // other.
    if (!clicked || !clicked->isChecked())
        return;
    QPushButton* partner = clicked == rootSharp   ? rootFlat
                           : clicked == rootFlat  ? rootSharp
                           : clicked == bassSharp ? bassFlat
                           : clicked == bassFlat  ? bassSharp
                                                  : nullptr;
    if (partner) {
        const QSignalBlocker blocker(partner);
        partner->setChecked(false);
    }
}

} // namespace nv
