// Printing the score's pages to a PDF file: Ctrl+P asks for the file in the save dialog and prints every page of
// the score, one PDF page each, as large as the score's page. The export of the score's sound stays greyed while
// the program has no sound device that renders to a file.
#include "Source/Mac/MacMFC/CCmdTarget.h"
#include "Source/Mac/MacMFC/Controls/NVQtFileDialog.h"
#include "Source/Mac/MacMFC/Document/CDocument.h"
#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/NVQtAction.h"
#include "Source/Mac/MacMFC/Printing.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Score.h"
#include "Source/UI/Notavia4Doc.h"
#include "Source/UI/Notavia4View.h"

#include <QFileInfo>
#include <QKeySequence>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace nv {

namespace {

// The pages are laid out for a device of this resolution and scaled to the printer's: layout positions are
// whole device units, and at this resolution their rounding stays well below what a page shows.
constexpr double kPrintLayoutDpi = 720.0;
constexpr double kPointsPerInch = 72.0;
// Layout units of a score page.
constexpr double kPrintUnitsPerInch = 9144.0;

const char* const kPrintKeys = "Ctrl+P";
const char* const kExportAudioKeys = "Ctrl+Shift+E";

QKeySequence PrintKeys(const char* text) {
    return QKeySequence(QCoreApplication::translate("QObject", text), QKeySequence::NativeText);
}

} // namespace

void CNotavia4View::RegisterPrintActions() {
    using V = CNotavia4View;
    NVQtActionManager* pManager = NVQtActionManager::Get();
    RegisterViewCommands({
        {kPrintCommand, &V::OnFilePrintToPdf},
        {kExportAudioCommand, &V::OnSavePlaybackAsAudio, &V::OnUpdateExportAudio},
    });
    pManager->SetShortcut(kPrintCommand, PrintKeys(kPrintKeys));
    pManager->SetShortcut(kExportAudioCommand, PrintKeys(kExportAudioKeys));
}

void CNotavia4View::AttachPrintShortcuts() {
    QWidget* pWidget = GetSafeHwnd();
    if (!pWidget)
        return;
    NVQtActionManager* pManager = NVQtActionManager::Get();
    for (unsigned id : {kPrintCommand, kExportAudioCommand})
        if (NVQtAction* pAction = pManager->GetAction(id))
            pWidget->addAction(pAction);
}

void CNotavia4View::OnUpdateExportAudio(CCmdUI* pCmdUI) {
    // A SoundFont synthesiser renders offline, whether or not a sound card plays it: a score always exports.
    if (pCmdUI)
        pCmdUI->Enable(GetContext() != nullptr);
}

void CNotavia4View::OnFilePrintToPdf() {
    // The page-image pane prints the score of its window as well.
    if (!IsScorePane()) {
        if (CNotavia4View* other = GetOtherPane(); other != this)
            other->OnFilePrintToPdf();
        return;
    }
    if (!GetContext() || m_bPrinting)
        return;
    m_bPrintToPDF = true;
    OnFilePrint();
}

CString CNotavia4View::PdfPathFor(const CString& documentPath) {
    return PathWithExtensionFor(documentPath, "pdf");
}

CString CNotavia4View::PathWithExtensionFor(const CString& documentPath, const char* extension) {
    if (documentPath.IsEmpty())
        return CString();
    CString path = documentPath;
    // Only a dot inside the file name starts its extension, and not one that begins the name: a dot in a
    // folder's name must not cut the path there.
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    if (dot > slash + 1)
        path = path.Left(dot);
    path += ".";
    path += extension;
    return path;
}

CString CNotavia4View::Mac_CreatePrintToPDFFilePath() {
    CDocument* pDoc = GetDocument();
    if (!pDoc)
        return CString();
    CString suggested = PdfPathFor(pDoc->GetPathName());
    if (suggested.IsEmpty())
        if (auto* pScoreDoc = dynamic_cast<CNotavia4Doc*>(pDoc))
            suggested = PdfPathFor(pScoreDoc->CreateSaveAsFilePath(CString(), CString("pdf")));
    const QString chosen = NVQtFileDialog::SaveAs(NVQtFileDialog::kPdf, NVQtFileDialog::kPdf,
                                                  QString::fromUtf8(suggested.GetString()), nullptr);
    return CString(chosen.toUtf8().constData());
}

bool CNotavia4View::OnPreparePrinting(CPrintInfo* pInfo) {
    CScoreContext* context = GetContext();
    CScore* score = GetScore();
    if (!pInfo || !context || !score)
        return false;
    context->CheckLayout();
    const int pages = static_cast<int>(score->GetPages().size());
    if (pages <= 0)
        return false;
    pInfo->SetMinPage(1);
    pInfo->SetMaxPage(static_cast<unsigned>(pages));
    // The PDF's title field: the score's title, else the file's name without its extension.
    QString title = QString::fromUtf8(score->GetTitle().GetString()).simplified();
    if (title.isEmpty())
        if (CDocument* pDoc = GetDocument()) {
            const QString path = QString::fromUtf8(pDoc->GetPathName().GetString());
            title =
                path.isEmpty() ? QString::fromUtf8(pDoc->GetTitle().GetString()) : QFileInfo(path).completeBaseName();
        }
    pInfo->GetPrinter()->setDocName(title);
    return DoPreparePrinting(pInfo);
}

void CNotavia4View::Mac_SetupPrintPage(CPrintInfo* pInfo) {
    CScore* score = GetScore();
    if (!pInfo || !score)
        return;
    const std::vector<CENFPage*>& pages = score->GetPages();
    const int index = static_cast<int>(pInfo->m_nCurPage) - 1;
    if (index < 0 || index >= static_cast<int>(pages.size()) || !pages[static_cast<size_t>(index)])
        return;
    // Each PDF page as large as its score page, without printer margins: the score's page has its own.
    const CSize size = pages[static_cast<size_t>(index)]->GetDimensions();
    if (size.cx <= 0 || size.cy <= 0)
        return;
    const double width = size.cx * kPointsPerInch / kPrintUnitsPerInch;
    const double height = size.cy * kPointsPerInch / kPrintUnitsPerInch;
    const bool landscape = width > height;
    const QPageSize paper(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Point, QString(),
                          QPageSize::ExactMatch);
    pInfo->GetPrinter()->setPageLayout(
        QPageLayout(paper, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

void CNotavia4View::OnBeginPrinting(CDC*, CPrintInfo*) {
    CScoreContext* context = GetContext();
    if (!context)
        return;
    m_bPrinting = true;
    m_dZoomBeforePrinting = context->GetZoom();
    // Pixels are layout units times zoom over 100.
    context->SetZoom(100.0 * kPrintLayoutDpi / kPrintUnitsPerInch);
}

void CNotavia4View::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
    CScoreContext* context = GetContext();
    QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
    if (!context || !pInfo || !painter || !m_bPrinting)
        return;
    const QPaintDevice* device = painter->device();
    const double dpi = device ? device->logicalDpiX() : kPointsPerInch;
    painter->save();
    painter->scale(dpi / kPrintLayoutDpi, dpi / kPrintLayoutDpi);
    context->DrawPageForPrinting(pDC, static_cast<int>(pInfo->m_nCurPage) - 1);
    painter->restore();
}

void CNotavia4View::OnEndPrinting(CDC*, CPrintInfo*) {
    if (!m_bPrinting)
        return;
    m_bPrinting = false;
    if (CScoreContext* context = GetContext()) {
        context->SetZoom(m_dZoomBeforePrinting);
        context->CheckLayout();
    }
    Invalidate(false);
}

} // namespace nv
