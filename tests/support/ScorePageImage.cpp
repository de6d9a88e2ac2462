#include "tests/support/ScorePageImage.h"

#include "Source/Mac/MacMFC/GDI/CDC.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Score/Pagging/ENFPage.h"
#include "Source/Score/Pagging/ScoreDC.h"
#include "Source/Score/Score.h"
#include "tests/support/ScoreBuilder.h"
#include "tests/support/ScoreDocumentDouble.h"

#include <QPainter>

#include <algorithm>

namespace nvtest {

using namespace nv;

namespace {

// Black symbols on a white page, for as long as the page is drawn; the owner before is put back.
class BlackOnWhite : public IPropertiesOwner {
public:
    BlackOnWhite() : m_previous(CGProperties::getInstance()) {
        InitializeProperties(false);
        for (int i = 0; i < CScoreDC::kColorCount; ++i)
            CreateItem_dword(CScoreDC::kColorSettings[i], false,
                             i == CScoreDC::kColorPageBackground || i == CScoreDC::kColorImagePageBackground ? 0xFFFFFF
                                                                                                             : 0);
        CreateItem_int(8372, false, 0);      // the view mode a new score reads
        CreateItem_bool(66, false, false);   // no margin frame
        CreateItem_bool(1539, false, false); // not in colours
        CGProperties::getInstance() = this;
    }
    ~BlackOnWhite() override { CGProperties::getInstance() = m_previous; }

private:
    IPropertiesOwner* m_previous;
};

} // namespace

QImage DrawScorePage300Dpi(int rows, int bars) {
    BlackOnWhite colours;
    CTestScoreDocument doc;
    CScore score;
    score.CreateScoreEmpty(&doc);
    BuildMusicScore(score, rows, bars);
    CScoreDC dc(&score.GetTextStyles());
    score.RearrangePages(nullptr);
    // The page's size is known before the layout: its zoom makes it as wide as the sheet.
    CENFPage* first = score.GetPages().empty() ? nullptr : score.GetPages().front();
    QImage image(kA4Width300Dpi, kA4Height300Dpi, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!first)
        return image.convertToFormat(QImage::Format_Grayscale8);
    const CSize size = first->GetDimensions();
    const double zoom = std::min(kA4Width300Dpi * 100.0 / std::max<long>(size.cx, 1),
                                 kA4Height300Dpi * 100.0 / std::max<long>(size.cy, 1));
    dc.SetZoom(zoom);
    dc.BeginCalculations(CScore::vmPageAtOrigin);
    score.CalculateSelf(&dc);
    for (CENFPage* page : score.GetPages())
        page->CalculateStaffs(&dc);
    dc.FinishCalculations();
    {
        CDC device;
        device.Attach(new QPainter(&image));
        dc.BeginPainting(&device, false, false);
        score.GetPages().front()->Draw(&dc, nullptr, nullptr);
        dc.EndPainting();
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace nvtest
