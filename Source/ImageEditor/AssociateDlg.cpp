/*
 * Lets the user pair the pages of a score with pages of image files. Each table row carries a
 * pointer to an item of m_imgList, while each list box entry carries a CImgItem of its own, which
 * the dialog must delete. Loading files fills the list box; associating copies the selected
 * entry's item into the selected row's item and removes the entry, so m_imgList changes right away
 * and not on OK. The preview follows the list box selection and the check box, not the table. Both
 * ways of closing free the items still in the list box.
 */
#include "Source/ImageEditor/AssociateDlg.h"
#include "Source/ImageEditor/BmpMgr.h"

#include "Source/ImageEditor/Gear.h"
#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"
#include "Source/UI/Strings/StringIds.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>

namespace nv {

namespace {

// The form "CAssociateDlg", built in code.
struct CAssociateForm {
    QGridLayout* gridLayout = nullptr;
    QLabel* static0 = nullptr;
    QCheckBox* checkBox1 = nullptr;
    QTableWidget* tableWidget1 = nullptr;
    NVQtPaintFrame* previewFrame = nullptr;
    QLabel* static1 = nullptr;
    QPushButton* pushButton2 = nullptr;
    QPushButton* pushButton1 = nullptr;
    QListWidget* listWidget1 = nullptr;
    QPushButton* pushButton3 = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setupUi(QDialog* dialog) {
        constexpr CFormText tr{"CAssociateDlg"};
        dialog->setObjectName("CAssociateDlg");
        dialog->resize(932, 518);
        dialog->setWindowTitle(tr("Associate Image Files"));
        gridLayout = NamedFormWidget(new QGridLayout(dialog), "gridLayout");
        static0 = NamedFormWidget(new QLabel(tr("Select ENF page to associate:"), dialog), "static0");
        gridLayout->addWidget(static0, 0, 0, 1, 2);
        checkBox1 = NamedFormWidget(new QCheckBox(tr("Preview"), dialog), "checkBox1");
        gridLayout->addWidget(checkBox1, 0, 3);
        tableWidget1 = NamedFormWidget(new QTableWidget(0, 2, dialog), "tableWidget1");
        tableWidget1->setHorizontalHeaderLabels({tr("ENF"), tr("Associated Image")});
        tableWidget1->setSelectionBehavior(QAbstractItemView::SelectRows);
        tableWidget1->horizontalHeader()->setStretchLastSection(true);
        // The cells change through SetSubItem alone, which keeps their text in line with the row's
        // item.
        tableWidget1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        gridLayout->addWidget(tableWidget1, 1, 0, 1, 3);
        // InstallHandlers finds the frame by this object name, so the two must change together.
        previewFrame = NamedFormWidget(new NVQtPaintFrame(dialog), "previewFrame");
        previewFrame->setFrameShape(QFrame::StyledPanel);
        gridLayout->addWidget(previewFrame, 1, 3, 5, 1);
        static1 = NamedFormWidget(new QLabel(tr("Select image page to associate:"), dialog), "static1");
        gridLayout->addWidget(static1, 2, 1, 1, 2);
        pushButton2 = NamedFormWidget(new QPushButton(tr("Associate"), dialog), "pushButton2");
        gridLayout->addWidget(pushButton2, 3, 0);
        pushButton1 = NamedFormWidget(new QPushButton(tr("Load Image ->"), dialog), "pushButton1");
        gridLayout->addWidget(pushButton1, 4, 0);
        listWidget1 = NamedFormWidget(new QListWidget(dialog), "listWidget1");
        gridLayout->addWidget(listWidget1, 3, 1, 3, 2);
        // Takes up the spare height in column 0, so that the buttons above it aren't spread apart.
        gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 5, 0);
        pushButton3 = NamedFormWidget(new QPushButton(tr("Disassociate image to ENF"), dialog), "pushButton3");
        gridLayout->addWidget(pushButton3, 6, 0, 1, 2);
        buttonBox =
            NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog), "buttonBox");
        gridLayout->addWidget(buttonBox, 6, 3);
        gridLayout->setRowStretch(1, 1);
        gridLayout->setRowStretch(3, 1);
        gridLayout->setColumnStretch(1, 1);
        gridLayout->setColumnStretch(2, 1);
        // Columns 1, 2 and 3 share the width as 1 : 1 : 10, so a wider dialog mostly gives a
        // larger preview.
        gridLayout->setColumnStretch(3, 10);
    }
};

// The file name without its folder.
CString AssociateFileName(const CString& path) {
    // For "/scans/a.png" the last slash is at 6 and the name starts at 7. A path without a slash
    // comes back whole. Only the forward slash counts, which is what Qt's file names use.
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

// "name" for a one-page file, "name, p. N" for a page of a longer one.
CString AssociatePageText(const CString& path, int filePage, int filePages) {
    CString text;
    // Page 3 of a five-page "scan.tif" reads "scan.tif, p. 3". The casts are needed because the
    // arguments go through a printf-style format: %s wants a plain character pointer and %hd a
    // short.
    if (filePages == 1)
        text.Format("%s", static_cast<const char*>(AssociateFileName(path)));
    else
        text.Format("%s, p. %hd", static_cast<const char*>(AssociateFileName(path)), static_cast<short>(filePage));
    return text;
}

} // namespace

namespace {

// The sentence that says why a file gives no page image.
unsigned PageFileRefusalId(const char* path) {
    // Asked first, because a file that can't be opened has no contents to judge. The path is
    // UTF-8, as OnOther makes it.
    if (!IsImgFileReadable(path) || !QFile(QString::fromUtf8(path)).open(QIODevice::ReadOnly))
        return IDS_PAGE_IMAGE_FILE_UNREADABLE;
    switch (BmpFileRefusal(path)) {
    case BmpRefusal::Damaged:
        return IDS_PAGE_IMAGE_BMP_DAMAGED;
    case BmpRefusal::Compression:
        return IDS_PAGE_IMAGE_BMP_COMPRESSION;
    case BmpRefusal::BitCount:
        return IDS_PAGE_IMAGE_BMP_BIT_COUNT;
    case BmpRefusal::TopDown:
        return IDS_PAGE_IMAGE_BMP_TOP_DOWN;
    // There is no BMP reason to give, yet the file yielded no page, so the general sentence below
    // has to do.
    case BmpRefusal::None:
        break;
    }
    return IDS_PAGE_IMAGE_KIND_NOT_READ;
}

} // namespace

CAssociateDlg::CAssociateDlg(CWnd* parent) : CDialog(kIDD, parent) {
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CAssociateForm>;
        auto* pDialog = new NVQtDialog(pUI, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, this);
        // These ids tie the Qt widgets to the calls that name controls by number: DoDataExchange,
        // CheckDlgButton and IsDlgButtonChecked. A widget without its id couldn't be reached from
        // there.
        SetControlID(pUI->tableWidget1, kPagesId, kKindListCtrl);
        SetControlID(pUI->previewFrame, kPreviewId, kKindStatic);
        SetControlID(pUI->listWidget1, kImagesId, kKindListBox);
        SetControlID(pUI->checkBox1, kPreviewCheckId, kKindCheckBox);
        SetControlID(pUI->pushButton1, kLoadId, kKindButton);
        SetControlID(pUI->pushButton2, kAssociateId, kKindButton);
        SetControlID(pUI->pushButton3, kDisassociateId, kKindButton);
        // Qt emits toggled for changes made in code as well, so OnPreview may run while the image
        // list is still empty; it then finds no selected entry and shows nothing.
        QObject::connect(pUI->checkBox1, &QCheckBox::toggled, this, [this](bool) { OnPreview(); });
        QObject::connect(pUI->pushButton1, &QPushButton::clicked, this, [this] { OnOther(); });
        QObject::connect(pUI->pushButton2, &QPushButton::clicked, this, [this] { OnAssociate(); });
        QObject::connect(pUI->pushButton3, &QPushButton::clicked, this, [this] { OnDisassociate(); });
        QObject::connect(pUI->listWidget1, &QListWidget::itemSelectionChanged, this, [this] { OnSelChangeList(); });
        return pDialog;
    });
}

CAssociateDlg::~CAssociateDlg() {
    m_imgList.Empty();
}

void CAssociateDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPagesId, m_listPages);
    DDX_Control(pDX, kPreviewId, m_wndPreview);
    DDX_Control(pDX, kImagesId, m_listImages);
}

void CAssociateDlg::InstallHandlers() {
    // Done before the base class installs its handlers. Without a dialog or a frame of that name
    // the preview simply gets no target.
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* frame = dialog->findChild<NVQtPaintFrame*>("previewFrame"))
            frame->SetTarget(&m_wndPreview);
    CDialog::InstallHandlers();
}

bool CAssociateDlg::OnInitDialog() {
    // The base class comes first: as in MFC, it runs the data exchange that binds m_listPages,
    // which InitListControl fills.
    CDialog::OnInitDialog();
    const IPropertiesOwner* owner = CGProperties::getInstance();
    // The condition groups as (no owner, or setting on), so the preview is checked when there are
    // no properties to ask.
    CheckDlgButton(kPreviewCheckId, !owner || owner->GetHiddenPropertyValue_bool(kPreviewSetting) ? 1 : 0);
    InitListControl();
    return true;
}

bool CAssociateDlg::InitListControl() {
    CString format;
    int row = 0;
    for (POSITION pos = m_imgList.GetHeadPosition(); pos; ++row) {
        auto* item = static_cast<CImgItem*>(m_imgList.GetNext(pos));
        CString text;
        // The part is named only when there are several. Parts and pages are counted from 0 in the
        // items and from 1 on screen: part 0, page 4 shows as the first part's page 5.
        if (m_nParts < 2) {
            format.LoadString(24732); // "page %d"
            text.Format(format, item->m_nPage + 1);
        } else {
            format.LoadString(24731); // "part %d, page %d"
            text.Format(format, item->m_nPart + 1, item->m_nPage + 1);
        }
        // The row must land at the index asked for, or SetItemData and SetSubItem would write to
        // another page's row. The row only points at the item, so m_imgList has to keep its items
        // as long as the table is used.
        if (m_listPages.InsertItem(row, text) != row ||
            !m_listPages.SetItemData(row, reinterpret_cast<DWORD_PTR>(item)))
            return false;
        SetSubItem(row, item);
    }
    // Gives OnAssociate a row to start from, as it does nothing without one.
    if (m_listPages.GetItemCount() > 0)
        m_listPages.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    return true;
}

bool CAssociateDlg::SetSubItem(int row, CImgItem* item) {
    // An item whose page count was never set has no image to name, and the cell stays as it is.
    if (!item || item->m_nFilePages <= 0)
        return false;
    // A cleared row shows no image rather than a page of a nameless file.
    const CString text = item->m_strFile.IsEmpty()
                             ? CString()
                             : AssociatePageText(item->m_strFile, item->m_nFilePage, item->m_nFilePages);
    return m_listPages.SetItemText(row, 1, text);
}

int CAssociateDlg::AddToListBox(const char* file) {
    if (!file)
        return 0;
    unsigned pages = 0;
    // A result other than 0 is a failure, and the count is then put back to 0 so that no entries
    // are made from it. The 0 returned at the end makes OnOther look up the reason.
    if (CGear::NumberOfPages(file, &pages) != 0)
        pages = 0;
    for (unsigned page = 1; page <= pages; ++page) {
        // File pages are counted from 1. The two zeros stand in for the score part and page until
        // OnAssociate fills them in.
        auto* item = new CImgItem(file, static_cast<int>(page), static_cast<int>(pages), 0, 0);
        const int entry =
            m_listImages.AddString(AssociatePageText(file, static_cast<int>(page), static_cast<int>(pages)));
        // Once the pointer is stored, the list box entry is responsible for the item. If either
        // step fails, the entry is taken out again and the item deleted, so that no text is left
        // without an item.
        if (entry < 0 || m_listImages.SetItemDataPtr(entry, item) < 0) {
            if (entry >= 0)
                m_listImages.DeleteString(static_cast<unsigned>(entry));
            delete item;
        }
    }
    return static_cast<int>(pages);
}

void CAssociateDlg::OnOther() {
    const QStringList files = NVQtFileDialog::OpenMany(NVQtFileDialog::kAllFiles, NVQtFileDialog::kAllFiles, QString());
    if (files.isEmpty())
        return;
    // Taken before files are added: with four entries present, the first new page gets index 4 and
    // is the one selected afterwards.
    const int first = m_listImages.GetCount();
    // A file that adds no page is named with the reason, so that the user knows it was not simply missed.
    CString refused;
    for (const QString& file : files) {
        const QByteArray path = file.toUtf8();
        if (AddToListBox(path.constData()) > 0)
            continue;
        CString reason;
        reason.LoadString(PageFileRefusalId(path.constData()));
        // Each refused file adds its path, the reason and a blank line, so several files read as
        // separate paragraphs.
        refused += CString(QDir::toNativeSeparators(file).toUtf8().constData()) + "\n" + reason + "\n\n";
    }
    m_listImages.SetCurSel(first);
    OnPreview();
    if (!refused.IsEmpty()) {
        CString text;
        const char* const args[] = {refused.GetString()};
        AfxFormatStrings(text, IDS_PAGE_IMAGES_NOT_READ, args, 1);
        // Removes the blank line that the last refused file left at the end.
        text.TrimRight();
        AfxMessageBox(text, MB_ICONEXCLAMATION);
    }
}

void CAssociateDlg::OnAssociate() {
    const int entry = m_listImages.GetCurSel();
    void* pos = m_listPages.GetFirstSelectedItemPosition();
    // No selected row gives -1, and the method then leaves everything as it was.
    const int row = pos ? m_listPages.GetNextSelectedItem(pos) : -1;
    if (entry < 0 || row < 0)
        return;
    auto* image = static_cast<CImgItem*>(m_listImages.GetItemDataPtr(entry));
    auto* page = reinterpret_cast<CImgItem*>(m_listPages.GetItemData(row));
    if (!image || !page)
        return;
    // The score position must go into the image's item first, because the assignment overwrites
    // the whole row item. For a row of part 1, page 4, the image still holds 0 and 0, and the row
    // would otherwise point at the score's first page.
    image->m_nPart = page->m_nPart;
    image->m_nPage = page->m_nPage;
    *page = *image;
    SetSubItem(row, page);
    // The entry goes before its item: removing it may change the selection and run
    // OnSelChangeList, which reads the item of the current entry and mustn't meet a deleted one.
    m_listImages.DeleteString(static_cast<unsigned>(entry));
    delete image;
    // The next entry has moved up to this index. Of three entries, using index 1 selects the
    // former index 2; using index 2 leaves a count of 2, and nothing is selected.
    m_listImages.SetCurSel(entry < m_listImages.GetCount() ? entry : -1);
    // Moving on to the next row lets repeated clicks pair consecutive pages. After the last row no
    // row is selected, so a further click does nothing.
    m_listPages.SetItemState(row, 0, LVIS_SELECTED);
    if (row + 1 < m_listPages.GetItemCount())
        m_listPages.SetItemState(row + 1, LVIS_SELECTED, LVIS_SELECTED);
    OnPreview();
}

void CAssociateDlg::OnDisassociate() {
    // Goes through all rows, whichever is selected. The image pages don't return to the list box,
    // since OnAssociate deleted their entries; they have to be loaded again.
    for (int row = 0; row < m_listPages.GetItemCount(); ++row) {
        auto* item = reinterpret_cast<CImgItem*>(m_listPages.GetItemData(row));
        if (!item)
            continue;
        // The page count stays, so that the caller still writes the cleared row back.
        item->m_strFile.Empty();
        item->m_nFilePage = 0;
        // SetSubItem clears the cell only because m_nFilePages is still above 0; with a count of 0
        // it would return early and leave the old name on show.
        SetSubItem(row, item);
    }
    OnPreview();
}

bool CAssociateDlg::PreviewChecked() {
    return IsDlgButtonChecked(kPreviewCheckId) != 0;
}

void CAssociateDlg::OnSelChangeList() {
    const int entry = m_listImages.GetCurSel();
    // The item can be null even for a valid entry, once FreeListBoxItems has run.
    auto* item = entry >= 0 ? static_cast<CImgItem*>(m_listImages.GetItemDataPtr(entry)) : nullptr;
    if (item && item->m_nFilePages != 0 && PreviewChecked())
        m_wndPreview.SetPreviewImage(item->m_strFile, item->m_nFilePage);
    else
        m_wndPreview.SetPreviewImage(static_cast<const char*>(nullptr), 0);
}

void CAssociateDlg::OnPreview() {
    OnSelChangeList();
}

int CAssociateDlg::FreeListBoxItems() {
    const int count = m_listImages.GetCount();
    for (int entry = 0; entry < count; ++entry) {
        delete static_cast<CImgItem*>(m_listImages.GetItemDataPtr(entry));
        // The entries themselves stay, so their pointers are set to null: a later selection change
        // or a second call then finds null, and deleting null does nothing.
        m_listImages.SetItemDataPtr(entry, nullptr);
    }
    return count;
}

void CAssociateDlg::OnOK() {
    FreeListBoxItems();
    // The check box is read before the base class closes the dialog. Its state is kept for the
    // next time on OK only.
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_bool(kPreviewSetting, PreviewChecked());
    CDialog::OnOK();
}

void CAssociateDlg::OnCancel() {
    // Frees just the items still waiting in the list box; those of the table belong to m_imgList
    // and aren't touched.
    FreeListBoxItems();
    CDialog::OnCancel();
}

} // namespace nv
