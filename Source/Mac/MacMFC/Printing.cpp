/*
 * Prints a view's pages on a QPrinter and keeps the record behind the framework's print dialog.
 * OnFilePrint makes one CPrintInfo, stops if OnPreparePrinting answers false, and then draws page
 * after page with a single QPainter. That CPrintInfo goes through the whole job, so the page
 * number, draw rectangle and failure flag travel in it. CPrintDialog works on its record through a
 * reference, which the setup dialog it creates shares.
 */
#include "Source/Mac/MacMFC/Printing.h"

#include "Source/Mac/MacMFC/AfxGlobals.h"
#include "Source/Mac/MacMFC/CFrameWnd.h"
#include "Source/Mac/MacMFC/CView.h"
#include "Source/Mac/MacMFC/PreviewView.h"
#include "Source/Mac/MacMFC/WinApi/LocalMemory.h"
#include "Source/Mac/MacMFC/WinApi/MessageBox.h"
#include "base/logging.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace nv {

namespace {

// The text of the failure to open the printer (or the PDF file).
constexpr const char* kPrintFailedText = "The document could not be printed: the printer or file could not be opened.";

} // namespace

int _AfxPreviewCloseProc(CFrameWnd* pFrameWnd) {
    if (!pFrameWnd)
        return 0;
    // The cast leaves an ordinary view in that pane alone; a missing pane gives null and is
    // skipped as well.
    if (auto* pView =
            dynamic_cast<CPreviewView*>(pFrameWnd->GetDlgItem(static_cast<int>(CFrameWnd::AFX_IDW_PANE_FIRST))))
        pView->OnPreviewClose();
    return 0;
}

// ---- CPrintInfo

CPrintInfo::CPrintInfo()
    : m_pPrinter(std::make_unique<QPrinter>(QPrinter::ScreenResolution)),
      m_pPD(std::make_unique<QPrintDialog>(m_pPrinter.get(), nullptr)) {
    m_pPD->setMinMax(1, static_cast<int>(kOpenEnded));
}

// The dialog holds a plain pointer to the printer, so it has to go first.
CPrintInfo::~CPrintInfo() {
    m_pPD.reset();
    m_pPrinter.reset();
}

// The dialog sets both ends of its range together, so the other end is read back and passed
// unchanged.
void CPrintInfo::SetMinPage(unsigned nMinPage) {
    m_pPD->setMinMax(static_cast<int>(nMinPage), m_pPD->maxPage());
}

void CPrintInfo::SetMaxPage(unsigned nMaxPage) {
    m_pPD->setMinMax(m_pPD->minPage(), static_cast<int>(nMaxPage));
}

unsigned CPrintInfo::GetMinPage() const {
    return static_cast<unsigned>(m_pPD->minPage());
}

unsigned CPrintInfo::GetMaxPage() const {
    return static_cast<unsigned>(m_pPD->maxPage());
}

unsigned CPrintInfo::GetFromPage() const {
    return static_cast<unsigned>(m_pPD->fromPage());
}

unsigned CPrintInfo::GetToPage() const {
    return static_cast<unsigned>(m_pPD->toPage());
}

// ---- The view's printing

bool CView::DoPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo)
        return false;
    if (!Mac_IsPrintToPDF()) {
        QPrintDialog* pDialog = pInfo->GetPrintDialog();
        // Offers the full range at first, so accepting the dialog untouched prints everything.
        pDialog->setFromTo(pDialog->minPage(), pDialog->maxPage());
        return pDialog->exec() == QDialog::Accepted;
    }
    // An empty path ends the job before anything is printed.
    const CString strPath = Mac_CreatePrintToPDFFilePath();
    if (strPath.IsEmpty())
        return false;
    pInfo->GetPrinter()->setOutputFormat(QPrinter::PdfFormat);
    pInfo->GetPrinter()->setOutputFileName(QString::fromUtf8(strPath.GetString()));
    return true;
}

void CView::OnFilePrint() {
    CPrintInfo printInfo;
    if (!OnPreparePrinting(&printInfo))
        return;

    const unsigned nMin = printInfo.GetMinPage();
    const unsigned nMax = printInfo.GetMaxPage();
    // A from or to page of 0 means that none was chosen, so the job's own limits stand in. The
    // clamps then keep both inside the range, and the inner max stops the upper bound from falling
    // below the lower one, which std::clamp does not allow.
    unsigned nTo = printInfo.GetToPage() ? printInfo.GetToPage() : nMax;
    unsigned nFrom = printInfo.GetFromPage() ? printInfo.GetFromPage() : nMin;
    nTo = std::clamp(nTo, nMin, std::max(nMin, nMax));
    nFrom = std::clamp(nFrom, nMin, std::max(nMin, nMax));
    // A from page above the to page prints backwards. The end is one step past the last page: 2 to
    // 4 gives step 1 and end 5, while 4 to 2 gives step -1 and end 1.
    const int nStep = nTo >= nFrom ? 1 : -1;
    // An open-ended range stops before page 0xFFFF.
    const unsigned nEnd = nTo == kOpenEnded ? kOpenEnded : static_cast<unsigned>(static_cast<int>(nTo) + nStep);

    Mac_SetupPrintPage(&printInfo);
    QPrinter* pPrinter = printInfo.GetPrinter();
    QPainter painter;
    // begin is not tried when the range is empty, so an empty range is not reported as a failure.
    const bool bOpened = nFrom != nEnd && painter.begin(pPrinter);
    if (nFrom != nEnd && !bOpened) {
        // Nothing can be printed: say so, and still let the view end its job.
        printInfo.m_bPrintFailed = true;
        LOG(ERROR) << "printing failed: the printer could not be opened";
        AfxMessageBox(kPrintFailedText, MB_OK | MB_ICONEXCLAMATION);
    }

    bool bFirst = true;
    for (unsigned nPage = nFrom; bOpened && nPage != nEnd;
         nPage = static_cast<unsigned>(static_cast<int>(nPage) + nStep)) {
        printInfo.m_nCurPage = nPage;
        Mac_SetupPrintPage(&printInfo);
        const QRect paint = pPrinter->pageLayout().paintRectPixels(pPrinter->resolution());
        CDC dc(nullptr, &painter, nullptr);
        if (bFirst) {
            // Set before OnBeginPrinting, so the view can already measure the page there.
            printInfo.m_rectDraw = CRect(0, 0, paint.width(), paint.height());
            dc.SetPrinting(true);
            OnBeginPrinting(&dc, &printInfo);
            bFirst = false;
        } else {
            // begin has already opened the first page; a new one is needed only from the second
            // on.
            pPrinter->newPage();
            dc.SetPrinting(true);
        }
        OnPrepareDC(&dc, &printInfo);
        OnPrint(&dc, &printInfo);
        // The DC lasts for one page but the painter for the whole job, so they part before the DC
        // goes out of scope.
        dc.Detach();
    }
    if (bOpened)
        painter.end();
    // Runs with a null DC, and even when no page was printed and OnBeginPrinting was never called,
    // so an override has to cope with both.
    OnEndPrinting(nullptr, &printInfo);
}

void CView::OnFilePrintPreview() {
    CPrintPreviewState state;
    AfxMessageBox(61705u);
}

// ---- CPrintDialog

CPrintDialog::CPrintDialog(bool bPrintSetupOnly, unsigned dwFlags, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_pd(m_pdActual) {
    // With dwFlags 0 the record ends up with 0x3040 for setup only and 0x3100 otherwise.
    m_pd.Flags = dwFlags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    if (bPrintSetupOnly) {
        m_nHelpID = kHelpIdPrintSetup;
        m_pd.Flags |= PD_PRINTSETUP;
    } else {
        m_nHelpID = 28680;
        m_pd.Flags |= PD_RETURNDC;
    }
    m_pd.Flags &= ~PD_RETURNIC;
}

// Works directly on the caller's record, which must therefore outlive the dialog.
CPrintDialog::CPrintDialog(PRINTDLG& pdInit) : CCommonDialog(nullptr), m_pd(pdInit) {}

BEGIN_MESSAGE_MAP(CPrintDialog, CCommonDialog)
ON_COMMAND(CPrintDialog::kIdPrintSetupButton, &CPrintDialog::OnPrintSetup)
END_MESSAGE_MAP()

CPrintDialog* CPrintDialog::AttachOnSetup() {
    auto* pDlgSetup = new CPrintDialog(m_pd);
    pDlgSetup->m_pParentWnd = m_pParentWnd;
    pDlgSetup->m_nHelpID = kHelpIdPrintSetup;
    return pDlgSetup;
}

void CPrintDialog::OnPrintSetup() {
    CPrintDialog* pDlgSetup = AttachOnSetup();
    AfxHookWindowCreate(pDlgSetup);
    Default();
    // Unhooked before the delete, so that no later window is tied to a deleted dialog.
    AfxUnhookWindowCreate();
    delete pDlgSetup;
}

// The block starts with 16-bit offsets, and nMember picks one of them. The offset is added to a
// char pointer, so it counts bytes from the start of the block: an entry of 20 means the text
// begins at byte 20.
CString CPrintDialog::DevNamesText(int nMember) const {
    if (!m_pd.hDevNames)
        return CString();
    const auto* pBlock = static_cast<const unsigned short*>(NV_LocalLock(m_pd.hDevNames));
    if (!pBlock)
        return CString();
    return CString(reinterpret_cast<const char*>(pBlock) + pBlock[nMember]);
}

CString CPrintDialog::GetDriverName() const {
    return DevNamesText(0);
}

CString CPrintDialog::GetDeviceName() const {
    return DevNamesText(1);
}

CString CPrintDialog::GetPortName() const {
    return DevNamesText(2);
}

// Clears the record's DC and answers null, so callers must expect no DC.
void* CPrintDialog::CreatePrinterDC() {
    m_pd.hDC = nullptr;
    return m_pd.hDC;
}

} // namespace nv
