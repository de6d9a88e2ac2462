/*
 * Converts lengths and rectangles without keeping any state, and prints chunks as indented text.
 * Lengths stay in double until the integer page sizes truncate them; rectangles change between
 * edge form (left, top, right, bottom) and size form (x, y, width, height). The printer descends
 * from vertical event to stem to note, choosing the branch by dynamic_cast, and gathers its lines
 * in one stream. A chunk kind it does not know gets a single line and no descent.
 */
#include "Source/Score/UnitConversions.h"

#include "Source/Score/Chunk.h"
#include "Source/Score/DurationChunk.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/VerticalEvent.h"

namespace nv {

namespace {

constexpr double kMetresPerInch = 0.0254;

struct PageFormSize {
    double width;
    double height;
};

// Indexed by the value of EnumPageForm, so the rows must keep the enum's order: letter, A4, legal,
// alternative letter.
constexpr PageFormSize kPageForms[] = {{8.5, 11.0}, {8.284, 11.716}, {8.5, 14.0}, {8.5, 11.0}};

// Null for a value outside the table, which the size functions turn into 0.
const PageFormSize* FindForm(EnumPageForm form) {
    const int index = static_cast<int>(form);
    return index >= 0 && index < static_cast<int>(std::size(kPageForms)) ? &kPageForms[index] : nullptr;
}

// Takes the highest byte first: 0x41424344 gives "ABCD".
std::string TagLetters(unsigned tag) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[static_cast<size_t>(i)] = static_cast<char>((tag >> (8 * (3 - i))) & 0xFF);
    return text;
}

// Prints left, top, width, height and page, so the third and fourth numbers are sizes, unlike in
// Print for a CRect.
std::string RectText(const CRecogRect& rect) {
    std::ostringstream out;
    out << "[" << rect.m_rect.left << ", " << rect.m_rect.top << ", " << rect.m_rect.Width() << ", "
        << rect.m_rect.Height() << ", " << rect.m_nPage << "]";
    return out.str();
}

} // namespace

// Equal units return first, even for unit numbers outside the enum. The resolution matters only
// when one side is uDevice.
double CUnit::Convert(double value, int from, int to, int resolution) {
    if (from == to)
        return value;
    if (from == uInch && to == uMetre)
        return value * kMetresPerInch;
    if (from == uMetre && to == uInch)
        return value / kMetresPerInch;
    // The resolution counts device units per target unit, and no inch-to-metre factor is applied:
    // 600 at a resolution of 300 gives 2, in inches or in metres alike.
    if (from == uDevice && (to == uInch || to == uMetre))
        return value / resolution;
    if ((from == uInch || from == uMetre) && to == uDevice)
        return value * resolution;
    return 0;
}

double CUnit::PageFormWidth(EnumPageForm form) {
    const PageFormSize* size = FindForm(form);
    return size ? size->width : 0.0;
}

double CUnit::PageFormHeight(EnumPageForm form) {
    const PageFormSize* size = FindForm(form);
    return size ? size->height : 0.0;
}

// Letter at 300 gives 2550; A4 at 200 gives 1656.8, cut to 1656.
int CUnit::PageFormWidth(EnumPageForm form, int resolution) {
    return static_cast<int>(resolution * PageFormWidth(form));
}

int CUnit::PageFormHeight(EnumPageForm form, int resolution) {
    return static_cast<int>(resolution * PageFormHeight(form));
}

quillon::Rect QuillonUtil::toQuillonRect(const CRect& rect) {
    quillon::Rect out;
    toQuillonRect(rect, out);
    return out;
}

// The size is the difference of the edges, so left 10 and right 15 become x 10 and width 5;
// toCRect adds them up again to the same edges.
void QuillonUtil::toQuillonRect(const CRect& rect, quillon::Rect& out) {
    out.x = rect.left;
    out.y = rect.top;
    out.width = rect.Width();
    out.height = rect.Height();
}

CRect QuillonUtil::toCRect(const quillon::Rect& rect) {
    CRect out;
    toCRect(rect, out);
    return out;
}

void QuillonUtil::toCRect(const quillon::Rect& rect, CRect& out) {
    out.left = rect.x;
    out.top = rect.y;
    out.right = rect.x + rect.width;
    out.bottom = rect.y + rect.height;
}

CRect QuillonUtil::toCRect(const NVRECT& rect) {
    return CRect(rect.left, rect.top, rect.right, rect.bottom);
}

// The right and bottom edges are summed before they are narrowed, so the sums too must lie within
// -32768..32767 to keep their value: x 32760 with width 20 gives 32780, stored as -32756.
NVRECT QuillonUtil::toNVRECT(const quillon::Rect& rect) {
    return {static_cast<int16_t>(rect.x), static_cast<int16_t>(rect.y), static_cast<int16_t>(rect.x + rect.width),
            static_cast<int16_t>(rect.y + rect.height)};
}

NVRECT QuillonUtil::toNVRECT(const CRect& rect) {
    return {static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.right),
            static_cast<int16_t>(rect.bottom)};
}

void QuillonUtil::toQuillonPoint(const CPoint& point, quillon::Point& out) {
    out.x = point.x;
    out.y = point.y;
}

std::string Print(const CRect& rect) {
    std::ostringstream out;
    out << "CRect( " << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << " )";
    return out.str();
}

std::string Print(const quillon::Rect& rect) {
    std::ostringstream out;
    out << "Rect( " << rect.x << ", " << rect.y << ", " << rect.width << ", " << rect.height << " )";
    return out.str();
}

// A fresh printer per call keeps the text to this one chunk; a printer used directly collects the
// output of successive Print calls.
std::string ChunkTreePrinter::PrintToString(CChunk& chunk) {
    ChunkTreePrinter printer;
    printer.Print(chunk);
    return printer.str();
}

void ChunkTreePrinter::Print(CChunk& chunk) {
    if (auto* event = dynamic_cast<CVerticalEventChunk*>(&chunk))
        VisitVertical(*event);
    else
        m_Stream << "unhandled chunk: " << TagLetters(chunk.GetTag()) << "\n";
}

void ChunkTreePrinter::VisitVertical(CVerticalEventChunk& event) {
    m_Stream << "vevent chunk: " << TagLetters(event.GetTag()) << "\n";
    // Empty slots are passed over without a line, so the output does not tell which slot a stem
    // came from.
    for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
        if (CDurationChunk* duration = event.GetStem(slot))
            VisitDuration(*duration);
}

// Duration chunks that are not a CStemChunk are still listed with their rectangle, but their
// contents are not visited.
void ChunkTreePrinter::VisitDuration(CDurationChunk& duration) {
    if (auto* stem = dynamic_cast<CStemChunk*>(&duration)) {
        VisitStem(*stem);
        return;
    }
    m_Stream << "  unhandled duration chunk: " << TagLetters(duration.GetTag())
             << " recogRect: " << RectText(duration.GetRecogRect()) << "\n";
}

void ChunkTreePrinter::VisitStem(CStemChunk& stem) {
    m_Stream << "  stem chunk: " << TagLetters(stem.GetTag()) << " recogRect: " << RectText(stem.GetRecogRect())
             << "\n";
    const CNoteChunksStorageType& notes = stem.GetNotes();
    // A position that yields no note is skipped rather than ending the loop.
    for (int i = 0; i < stem.GetNumNotes(); ++i)
        if (CNoteChunk* note = notes.GetNoteOnPos(i))
            VisitNote(*note);
}

void ChunkTreePrinter::VisitNote(CNoteChunk& note) {
    m_Stream << "    note chunk: " << TagLetters(note.GetTag()) << " recogRect: " << RectText(note.GetRecogRect())
             << "\n";
}

} // namespace nv
