/*
 * Shows the facts of one page image in a modal dialog: name, page, type, folder, depth, size and
 * resolution, beside a preview. The image comes from a page-image holder or from a bare image
 * pointer, set together with the path before the dialog runs. OnInitDialog loads the preview and
 * the stored unit, then ComposeInfo turns the bitmap header into texts for that unit and
 * SetInfoData puts them in the labels. Choosing another unit repeats the last two steps, and OK
 * stores the unit. ShowImageInfo and CGear::ImageInfo are the two entry points here.
 */
#include "Source/ImageEditor/ImageInfoDlg.h"

#include "Source/ImageEditor/Gear.h"
#include "Source/ImageEditor/ImgConvert.h"
#include "Source/ImageEditor/ImgStruct.h"
#include "Source/ImageEditor/TiffFile.h"
#include "Source/Mac/MacMFC/CDataExchange.h"
#include "Source/Mac/MacMFC/Controls/NVQtDialog.h"
#include "Source/Mac/MacMFC/Controls/NVQtPaintFrame.h"
#include "Source/Mac/MacMFC/FormText.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Mac/MacMFC/WinApi/WindowControls.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace nv {

namespace {

// The form "CImageInfoDlg", built in code.
struct CImageInfoForm {
    // The pointers are filled by setupUi, and the widgets belong to the dialog's Qt object tree,
    // so nothing here deletes them.
    NVQtPaintFrame* framePreview = nullptr;
    QLabel* labelTitle = nullptr;
    QLabel* labelPage = nullptr;
    QLabel* labelType = nullptr;
    QLabel* labelFolder = nullptr;
    QLabel* labelBitsPerPixel = nullptr;
    QLabel* labelWidth = nullptr;
    QLabel* labelWidthUnit = nullptr;
    QLabel* labelHeight = nullptr;
    QLabel* labelHeightUnit = nullptr;
    QLabel* labelHorizontalResolution = nullptr;
    QLabel* labelHorizontalResolutionUnit = nullptr;
    QLabel* labelVerticalResolution = nullptr;
    QLabel* labelVerticalResolutionUnit = nullptr;
    QRadioButton* radioButtonPixel = nullptr;
    QRadioButton* radioButtonInch = nullptr;
    QRadioButton* radioButtonMilimeter = nullptr;
    QButtonGroup* unitGroup = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Builds the widgets and gives the ones used later their object names. ShowUnit, CheckedUnit
    // and InstallHandlers find their widgets by those names, so a renamed widget has to be renamed
    // there too.
    void setupUi(QDialog* dialog) {
        constexpr CFormText tr{"CImageInfoDlg"};
        dialog->setObjectName("CImageInfoDlg");
        dialog->resize(582, 418);
        dialog->setWindowTitle(tr("Image Info"));
        auto* top = new QHBoxLayout(dialog);
        framePreview = NamedFormWidget(new NVQtPaintFrame(dialog), "framePreview");
        framePreview->setMinimumSize(300, 400);
        framePreview->setFrameShape(QFrame::StyledPanel);
        framePreview->setFrameShadow(QFrame::Sunken);
        top->addWidget(framePreview);
        auto* right = new QVBoxLayout();
        top->addLayout(right);
        // Creates a value label, stores it through the reference in the form's field and returns
        // it, so that it can be placed in a layout in the same expression.
        const auto value = [dialog](QLabel*& label, const char* name, const QString& text = QString()) {
            label = new QLabel(text, dialog);
            label->setObjectName(name);
            return label;
        };
        auto* filePanel = new QFrame(dialog);
        filePanel->setFrameShape(QFrame::Panel);
        filePanel->setFrameShadow(QFrame::Sunken);
        auto* fileForm = new QFormLayout(filePanel);
        fileForm->addRow(tr("Title:"), value(labelTitle, "labelTitle"));
        fileForm->addRow(tr("Page:"), value(labelPage, "labelPage"));
        fileForm->addRow(tr("Type:"), value(labelType, "labelType"));
        fileForm->addRow(tr("Folder:"), value(labelFolder, "labelFolder"));
        right->addWidget(filePanel);
        auto* imagePanel = new QFrame(dialog);
        imagePanel->setFrameShape(QFrame::Panel);
        imagePanel->setFrameShadow(QFrame::Sunken);
        auto* grid = new QGridLayout(imagePanel);
        grid->addWidget(new QLabel(tr("Bits Per Pixel:"), imagePanel), 0, 0);
        grid->addWidget(value(labelBitsPerPixel, "labelBitsPerPixel"), 0, 1);
        // Each row holds the addresses of two label fields, because the labels do not exist until
        // the loop below creates them. Grid row 0 is taken by the depth, so the loop starts at 1.
        const struct {
            const char* caption;
            QLabel** number;
            const char* numberName;
            QLabel** unit;
            const char* unitName;
            const char* unitText;
        } rows[] = {
            {"Width:", &labelWidth, "labelWidth", &labelWidthUnit, "labelWidthUnit", "pixels"},
            {"Height:", &labelHeight, "labelHeight", &labelHeightUnit, "labelHeightUnit", "pixels"},
            {"Horizontal Resolution:", &labelHorizontalResolution, "labelHorizontalResolution",
             &labelHorizontalResolutionUnit, "labelHorizontalResolutionUnit", "dpi"},
            {"Vertical Resolution:", &labelVerticalResolution, "labelVerticalResolution", &labelVerticalResolutionUnit,
             "labelVerticalResolutionUnit", "dpi"},
        };
        int row = 1;
        for (const auto& r : rows) {
            grid->addWidget(new QLabel(tr(r.caption), imagePanel), row, 0);
            grid->addWidget(value(*r.number, r.numberName), row, 1);
            grid->addWidget(value(*r.unit, r.unitName, tr(r.unitText)), row, 2);
            ++row;
        }
        right->addWidget(imagePanel);
        auto* unitBox = new QGroupBox(tr("Unit"), dialog);
        auto* unitLayout = new QVBoxLayout(unitBox);
        unitGroup = new QButtonGroup(dialog);
        QRadioButton** buttons[] = {&radioButtonPixel, &radioButtonInch, &radioButtonMilimeter};
        const char* names[] = {"radioButtonPixel", "radioButtonInch", "radioButtonMilimeter"};
        const char* texts[] = {"Pixel", "Inch", "Milimeter"};
        for (int i = 0; i < 3; ++i) {
            *buttons[i] = new QRadioButton(tr(texts[i]), unitBox);
            (*buttons[i])->setObjectName(names[i]);
            unitLayout->addWidget(*buttons[i]);
            // The group id is the unit number used throughout: 0 pixels, 1 inches, 2 millimetres.
            // The order of the three arrays therefore has to match the cases in ComposeInfo.
            unitGroup->addButton(*buttons[i], i);
        }
        right->addWidget(unitBox);
        right->addStretch(1);
        buttonBox = NamedFormWidget(new QDialogButtonBox(QDialogButtonBox::Ok, dialog), "buttonBox");
        right->addWidget(buttonBox);
    }
};

CString InfoUnsigned(long long value) {
    CString text;
    // The cast makes the argument match %u; a 64-bit value passed straight through would not.
    text.Format("%u", static_cast<unsigned>(value));
    return text;
}

CString InfoString(unsigned id) {
    CString text;
    text.LoadString(id);
    return text;
}

// Applies the dialog's rounding, trunc(x + 0.5), to a value that is never negative here.
long long InfoRound(double value) {
    // For example, 11811 pixels per metre times 0.0254 is 299.9994, which plain truncation would
    // show as 299; adding 0.5 first gives 300.
    return static_cast<long long>(std::trunc(value + 0.5));
}

// Releases the page set on every way out of ShowImageInfo. Code that frees the set earlier has to
// null the pointer, or the set would be freed twice.
struct LoadedPageSet {
    tagSETOFIMGSTRUCT* set = nullptr;
    ~LoadedPageSet() { FreeMultipleImg(set); }
};

// Owns one image for the length of a scope, so the early returns in ShowImageInfo need no cleanup
// of their own.
struct OwnedInfoImage {
    IMGSTRUCT* image = nullptr;
    ~OwnedInfoImage() { FreeImg(image); }
};

} // namespace

CImageInfoDlg::CImageInfoDlg(CWnd* parent) : CDialog(kIDD, parent) {
    // The window is built by this callback and not by the constructor, so m_pParentWnd is read
    // when the callback runs. Until then GetQtDialog may give null, which the methods below check
    // for.
    DO_NOT_CALL_DIRECTLY_StoreQDialogCreationCallback([this] {
        auto* pUI = new NVQtDialogUIImpl<CImageInfoForm>;
        auto* pDialog = new NVQtDialog(pUI, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr, this);
        SetControlID(pUI->framePreview, kPreviewId, kKindStatic);
        // These numbers tie the labels to DoDataExchange and SetInfoData, which address them by
        // control id and not by pointer.
        const std::pair<QLabel*, int> labels[] = {
            {pUI->labelTitle, kTitleId},
            {pUI->labelPage, kPageId},
            {pUI->labelType, kTypeId},
            {pUI->labelFolder, kFolderId},
            {pUI->labelBitsPerPixel, kBitsPerPixelId},
            {pUI->labelWidth, 1094},
            {pUI->labelWidthUnit, 1095},
            {pUI->labelHeight, 1096},
            {pUI->labelHeightUnit, 1097},
            {pUI->labelHorizontalResolution, 1098},
            {pUI->labelHorizontalResolutionUnit, 1099},
            {pUI->labelVerticalResolution, 1100},
            {pUI->labelVerticalResolutionUnit, 1101},
        };
        for (const auto& [label, id] : labels)
            SetControlID(label, id, kKindStatic);
        SetControlID(pUI->radioButtonPixel, kUnitId, kKindRadioButton);
        SetControlID(pUI->radioButtonInch, kUnitId + 1, kKindRadioButton);
        SetControlID(pUI->radioButtonMilimeter, kUnitId + 2, kKindRadioButton);
        // idClicked comes from a user's click and not from setChecked, so ShowUnit can set a
        // button without starting OnRangeUnit.
        QObject::connect(pUI->unitGroup, &QButtonGroup::idClicked, this, [this](int) { OnRangeUnit(0); });
        return pDialog;
    });
}

// Holder and bare image exclude each other: setting one clears the other. Neither is copied here,
// so the source has to outlive the dialog.
void CImageInfoDlg::SetGear(CGear* gear) {
    m_pGear = gear;
    m_pImg = nullptr;
}

void CImageInfoDlg::SetImg(IMGSTRUCT* image) {
    m_pImg = image;
    m_pGear = nullptr;
}

// Splits the path into folder, title and type: "/scans/set/page.tif" gives "/scans/set", "page"
// and "TIF". A null path is treated as empty.
void CImageInfoDlg::SetInfo(const char* file, int page) {
    const CString path(file ? file : "");
    m_strFolder = path;
    const int slash = path.ReverseFind('/');
    // Without a slash, or with the only one at index 0, the folder stays empty and the whole path
    // becomes the title.
    if (slash < 1) {
        m_strFolder.Empty();
        m_strTitle = path;
    } else {
        m_strTitle = path.Mid(slash + 1);
        m_strFolder = path.Left(slash);
    }
    const int dot = m_strTitle.ReverseFind('.');
    // Only the last dot counts, so "a.b.tif" gives title "a.b" and type "TIF". A name that merely
    // starts with a dot, such as ".tif", keeps it and has no type.
    if (dot < 1) {
        m_strType.Empty();
    } else {
        m_strType = m_strTitle.Mid(dot + 1);
        m_strType.MakeUpper();
        m_strTitle = m_strTitle.Left(dot);
    }
    m_nPage = page;
}

// Before the window exists only the number is kept; DoDataExchange checks the matching button
// later.
void CImageInfoDlg::SetUnit(int unit) {
    m_nUnit = unit;
    ShowUnit();
}

void CImageInfoDlg::ShowUnit() {
    NVQtDialog* dialog = GetQtDialog();
    if (!dialog)
        return;
    const char* names[] = {"radioButtonPixel", "radioButtonInch", "radioButtonMilimeter"};
    if (m_nUnit >= 0 && m_nUnit <= 2)
        if (auto* button = dialog->findChild<QRadioButton*>(names[m_nUnit]))
            button->setChecked(true);
}

// Falls back to the current m_nUnit when there is no window or no button is checked, so a caller
// can assign the result without losing the unit.
int CImageInfoDlg::CheckedUnit() const {
    NVQtDialog* dialog = GetQtDialog();
    const char* names[] = {"radioButtonPixel", "radioButtonInch", "radioButtonMilimeter"};
    for (int i = 0; dialog && i < 3; ++i)
        if (auto* button = dialog->findChild<QRadioButton*>(names[i]); button && button->isChecked())
            return i;
    return m_nUnit;
}

// Runs both ways: UpdateData(false) fills the controls from the members, and UpdateData(true)
// reads them back. The unit has no DDX call of its own and goes through CheckedUnit and ShowUnit
// instead.
void CImageInfoDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kPreviewId, m_wndPreview);
    DDX_Text(pDX, kTitleId, m_strTitle);
    DDX_Text(pDX, kPageId, m_nPage);
    DDX_Text(pDX, kTypeId, m_strType);
    DDX_Text(pDX, kFolderId, m_strFolder);
    if (pDX->m_bSaveAndValidate)
        m_nUnit = CheckedUnit();
    else
        ShowUnit();
}

void CImageInfoDlg::InstallHandlers() {
    if (NVQtDialog* dialog = GetQtDialog())
        if (auto* frame = dialog->findChild<NVQtPaintFrame*>("framePreview"))
            frame->SetTarget(&m_wndPreview);
    CDialog::InstallHandlers();
}

// The unit has to be settled before UpdateData(false), which checks its button, and before
// SetInfoData, which formats by it. With neither a holder nor an image, the stored unit is not
// read and the size and resolution labels are not filled.
bool CImageInfoDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_pGear)
        m_wndPreview.SetPreviewImage(*m_pGear, false);
    else if (m_pImg)
        m_wndPreview.SetPreviewImage(m_pImg);
    else
        return true;
    // Without a properties owner the unit set earlier stands.
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        m_nUnit = owner->GetHiddenPropertyValue_int(kUnitSetting);
    // A stored unit from elsewhere that names no button shows pixels.
    if (m_nUnit < 0 || m_nUnit > 2)
        m_nUnit = 0;
    UpdateData(false);
    SetInfoData();
    return true;
}

// Depends only on its arguments and the string resources. For 2480 x 3508 pixels at 11811 pixels
// per metre, unit 1 gives 8.3 x 11.7 at 300, unit 2 gives 210 x 297 at 12, and any other value
// gives the pixel counts at 300.
CImageInfoDlg::InfoTexts CImageInfoDlg::ComposeInfo(const BITMAPINFOHEADER& header, int unit, int bitsPerPixel) {
    InfoTexts texts;
    const double w = header.biWidth;
    const double h = header.biHeight;
    const double rx = header.biXPelsPerMeter;
    const double ry = header.biYPelsPerMeter;
    const long long dx = InfoRound(rx * 0.0254);
    const long long dy = InfoRound(ry * 0.0254);
    // A nonzero argument overrides the header's depth. ShowImageInfo needs this because it shows a
    // one-bit reduction but reports the depth of the page as loaded.
    texts.bitsPerPixel = InfoUnsigned(bitsPerPixel != 0 ? bitsPerPixel : header.biBitCount);
    // A page without a resolution shows 0 for every size that would divide by it.
    const auto ratio = [](double size, double resolution) { return resolution > 0 ? size / resolution : 0.0; };
    switch (unit) {
    case 1:
        // Sizes in inches divide by the rounded dpi, so they agree with the resolution shown.
        // Below 20 pixels per metre the dpi rounds to 0, and ratio then gives 0.0.
        texts.width.Format("%.1f", ratio(w, static_cast<double>(dx)));
        texts.height.Format("%.1f", ratio(h, static_cast<double>(dy)));
        texts.xres = InfoUnsigned(dx);
        texts.yres = InfoUnsigned(dy);
        texts.widthUnit = texts.heightUnit = InfoString(24714);
        texts.xresUnit = texts.yresUnit = InfoString(24713);
        break;
    case 2:
        // Millimetres divide by the unrounded pixels per metre: 2480 / 11811 * 1000 is 209.97,
        // shown as 210.
        texts.width = InfoUnsigned(InfoRound(ratio(w, rx) * 1000));
        texts.height = InfoUnsigned(InfoRound(ratio(h, ry) * 1000));
        // Rounds pixels per metre to whole pixels per millimetre: (11811 + 500) / 1000 is 12. The
        // widening keeps the added 500 from overflowing a large header value.
        texts.xres = InfoUnsigned((static_cast<long long>(header.biXPelsPerMeter) + 500) / 1000);
        texts.yres = InfoUnsigned((static_cast<long long>(header.biYPelsPerMeter) + 500) / 1000);
        texts.widthUnit = texts.heightUnit = InfoString(24715);
        texts.xresUnit = texts.yresUnit = InfoString(24716);
        break;
    default:
        texts.width = InfoUnsigned(header.biWidth);
        texts.height = InfoUnsigned(header.biHeight);
        texts.xres = InfoUnsigned(dx);
        texts.yres = InfoUnsigned(dy);
        texts.widthUnit = texts.heightUnit = InfoString(24712);
        texts.xresUnit = texts.yresUnit = InfoString(24713);
        break;
    }
    return texts;
}

// Reads the header afresh on each call, so it can be repeated after a change of unit. Without an
// image or its bitmap the labels stay as they are.
void CImageInfoDlg::SetInfoData() {
    IMGSTRUCT* image = m_pGear ? m_pGear->m_pImage : m_pImg;
    if (!image || !image->dib)
        return;
    const InfoTexts texts = ComposeInfo(*GetImgBitmapInfo(image), m_nUnit, m_nBitsPerPixel);
    SetDlgItemText(kBitsPerPixelId, texts.bitsPerPixel);
    SetDlgItemText(1094, texts.width);
    SetDlgItemText(1095, texts.widthUnit);
    SetDlgItemText(1096, texts.height);
    SetDlgItemText(1097, texts.heightUnit);
    SetDlgItemText(1098, texts.xres);
    SetDlgItemText(1099, texts.xresUnit);
    SetDlgItemText(1100, texts.yres);
    SetDlgItemText(1101, texts.yresUnit);
}

void CImageInfoDlg::OnRangeUnit(unsigned) {
    // Brings the clicked button into m_nUnit first; otherwise SetInfoData would format with the
    // unit chosen before.
    UpdateData(true);
    SetInfoData();
}

void CImageInfoDlg::OnOK() {
    // The button is read before CDialog::OnOK ends the dialog. The setting is written only here,
    // so a unit tried out and then dismissed another way is not stored.
    m_nUnit = CheckedUnit();
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(kUnitSetting, m_nUnit);
    CDialog::OnOK();
}

// Shows the dialog for a page of a file, counting pages from 0. A file that cannot be read, a page
// out of range or a failed conversion ends the call without a dialog or a message.
void CImageInfoDlg::ShowImageInfo(CString& file, int page) {
    if (file.IsEmpty() || !IsImgFileReadable(file))
        return;
    unsigned short compression = 0;
    LoadedPageSet pages;
    pages.set = LoadMultipleImgComp(file, &compression);
    if (!pages.set || page < 0 || page >= GetNbImages(pages.set))
        return;
    OwnedInfoImage copy;
    copy.image = CreateImg();
    if (!copy.image || CopyImgstruct(copy.image, GetImage(pages.set, page)) != 0)
        return;
    // The page has been copied, so the whole set need not stay in memory while the dialog is open.
    FreeMultipleImg(pages.set);
    pages.set = nullptr;
    // Declared after the copy and so destroyed before it, which keeps the image pointer given to
    // SetImg valid for the dialog's whole life.
    CImageInfoDlg dialog(nullptr);
    // Taken before the reduction below, after which the image would report one bit.
    dialog.m_nBitsPerPixel = GetImgBitCount(copy.image);
    if (dialog.m_nBitsPerPixel != 1) {
        OwnedInfoImage reduced;
        reduced.image = CreateImg();
        // Colour pages go through grey, the one depth the threshold is chosen on.
        if (!reduced.image || ConvertImageToGray(copy.image) != 0 ||
            GRAYToBINARY(reduced.image, copy.image, OptimalThreshold(copy.image)) != 0)
            return;
        // After the swap, copy owns the one-bit image, and reduced frees the grey one at the end
        // of the block.
        std::swap(copy.image, reduced.image);
    }
    dialog.SetImg(copy.image);
    // The page shown counts from 1, so index 0 appears as page 1. CGear::ImageInfo passes its
    // number on unchanged.
    dialog.SetInfo(file, page + 1);
    dialog.DoModal();
}

int CGear::ImageInfo(const char* file, int page) {
    CImageInfoDlg dialog(nullptr);
    dialog.SetGear(this);
    dialog.SetInfo(file, page);
    // Has to follow SetInfo, which replaces the folder. A bare name such as "page.tif" leaves it
    // empty and gets the text from the resource.
    if (dialog.m_strFolder.IsEmpty())
        dialog.m_strFolder.LoadString(24718); // "Current"
    return dialog.DoModal();
}

} // namespace nv
