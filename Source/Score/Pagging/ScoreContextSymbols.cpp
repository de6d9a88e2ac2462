// Symbols that belong to a measure or a barline, placed by the editing context at a place on the current row:
// dynamics, tempo words, pedal and breath marks, rehearsal figures, time and key signatures, clefs, jumps,
// repeat-last-measure and multi-measure rests, rehearsal marks and texts. Each is one named undo step.
#include "Source/Mac/MacMFC/QtTaskEvent.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Operations/SignatureAtoms.h"
#include "Source/Score/BarlineChunk.h"
#include "Source/Score/ClefChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/JumpChunk.h"
#include "Source/Score/KeySignatureChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/MeasureChunk.h"
#include "Source/Score/Pagging/ENFStaff.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/System.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/TextChunk.h"
#include "Source/Score/TextData.h"
#include "Source/Score/TimeSignatureChunk.h"
#include "Source/UI/Strings/StringIds.h"

#include <QByteArray>
#include <QCoreApplication>

namespace nv {

namespace {

// Palette command numbers are turned into a tag, a value and an undo name by small lookup tables,
// then applied to the measure that FindMeasureAndPos gives for an x on the current row. Edits go
// through m_pOperator, mostly between BeginOperation and FinishOperation; where an atom inserts
// the symbol, its id is drawn first and used afterwards to fetch the new object. The signature and
// clef commands rearrange the pages once their undo step is closed. Placing a dynamic also posts a
// notice about piano parts and may create a partner on the grand staff, and the two lookups at the
// end find such matching symbols.
struct SimpleSymbolRow {
    int command;
    unsigned tag;
    // For a rehearsal figure this is the offset from the first figure command; for the other tags
    // it goes unchanged into the insertion atom.
    int value;
    unsigned name;
};

constexpr unsigned kDynamicTag = MakeTag("dyns");
constexpr unsigned kTempoWordTag = MakeTag("temp");
constexpr unsigned kPedalMarkTag = MakeTag("pedl");
// Taken from the class rather than spelled out, because InsertSimpleSymbol compares against it to
// choose the CRehearsalChunk path over the generic insertion atom.
constexpr unsigned kFigureTag = CRehearsalChunk::kTag;
constexpr unsigned kBreathTag = MakeTag("brth");

// Columns are command, tag, value and undo name. The rows are not sorted by command (16554 comes
// first), so the lookup has to scan them. The lowest and highest commands here, 16508 and 16562,
// are also the bounds InsertSimpleSymbol tests, so a row outside them needs that test widened too.
constexpr SimpleSymbolRow kSimpleSymbols[] = {
    {16554, kDynamicTag, 13, 44017},  {16508, kDynamicTag, 3, 44018},   {16509, kDynamicTag, 4, 44019},
    {16510, kDynamicTag, 5, 44020},   {16511, kDynamicTag, 6, 44021},   {16512, kDynamicTag, 7, 44023},
    {16513, kDynamicTag, 8, 44024},   {16514, kDynamicTag, 9, 44025},   {16515, kDynamicTag, 10, 44026},
    {16555, kDynamicTag, 14, 44027},  {16558, kDynamicTag, 15, 44022},  {16518, kTempoWordTag, 1, 44028},
    {16519, kTempoWordTag, 2, 44029}, {16520, kTempoWordTag, 3, 44030}, {16521, kTempoWordTag, 4, 44031},
    {16522, kTempoWordTag, 5, 44032}, {16523, kTempoWordTag, 6, 44033}, {16524, kTempoWordTag, 7, 44034},
    {16525, kTempoWordTag, 8, 44035}, {16562, kTempoWordTag, 9, 44185}, {16532, kPedalMarkTag, 1, 44036},
    {16533, kPedalMarkTag, 0, 44037}, {16551, kBreathTag, 0, 44038},
};
constexpr int kFirstRehearsalCommand = 16536;
constexpr int kLastRehearsalCommand = 16545;

// Fills row and returns true for a known command; otherwise row stays as the caller left it. The
// figure commands have no table rows: theirs is built from the offset, so 16538 gives value 2 with
// the shared rehearsal undo name.
bool FindSimpleSymbol(int command, SimpleSymbolRow& row) {
    if (command >= kFirstRehearsalCommand && command <= kLastRehearsalCommand) {
        row = {command, kFigureTag, command - kFirstRehearsalCommand, IDS_INSERT_REHEARSAL_NUMBER};
        return true;
    }
    for (const SimpleSymbolRow& r : kSimpleSymbols) {
        if (r.command == command) {
            row = r;
            return true;
        }
    }
    return false;
}

// The signatures the palette's time-signature commands stand for; a denominator of 0 marks the two signs.
bool TimeSignatureForCommand(int command, int& numerator, int& denominator) {
    // Each row holds command, numerator and denominator, so 16481 gives 6 and 8.
    static constexpr int kTable[][3] = {{16474, 4, 0}, {16475, 2, 0}, {16476, 2, 2}, {16477, 2, 4},
                                        {16478, 3, 4}, {16479, 4, 4}, {16480, 3, 8}, {16481, 6, 8}};
    for (const auto& row : kTable) {
        if (row[0] == command) {
            numerator = row[1];
            denominator = row[2];
            return true;
        }
    }
    // The two outputs are untouched here, and InsertTimeSignature relies on that: a command
    // outside the table keeps the numerator and denominator its caller passed in.
    return false;
}

constexpr unsigned char kSharpKind = 128;
constexpr unsigned char kFlatKind = 32;

// Every number without a case of its own ends up as rtDaCapoAlCoda, so a new jump command needs a
// case here or it silently becomes that one.
RepeatType JumpTypeForCommand(int command) {
    switch (command) {
    case 16463:
        return rtDaCapoAlFine;
    case 16464:
        return rtDalSegnoAlCoda;
    case 16465:
        return rtDaCapoAlSegno;
    case 16466:
        return rtFine;
    case 16467:
        return rtSegno;
    case 16470:
        return rtDalSegnoAlFine;
    case 16471:
        return rtCoda;
    case 16472:
        return rtToCoda;
    case 16559:
        return rtDaCapo;
    case 16560:
        return rtDalSegno;
    default:
        return rtDaCapoAlCoda;
    }
}

// y as a staff step lies in the measure's band of lines, a step beyond the outer lines on either side.
bool InMeasureBand(const CMeasure* measure, int y) {
    // Steps count lines and spaces, so neighbouring lines are two apart and the last of h lines
    // lies at m + 2 * h - 2. With an offset of 2 and 5 lines, the lines are at 2 to 10 and the
    // accepted steps are 1 to 11.
    const int m = measure->GetFavouriteMeasureParam(CMeasure::mpLineOffset);
    const int h = measure->GetFavouriteMeasureParam(CMeasure::mpLineCount);
    // Only the low 16 bits of y carry the step; whatever is above them is dropped before the
    // comparison.
    const int step = y & 0xFFFF;
    return m - 1 <= step && step <= m + 2 * h - 1;
}

// A measure without a system answers false, the same as one in a later bar.
bool PartsFirstBar(const CMeasure* measure) {
    return measure->GetSystem() && measure->GetSystem()->GetIndex() == 0;
}

} // namespace

// Returns the new symbol, or null if the command is unknown, no measure was found or the insertion
// gave nothing. A hit symbol in rect takes precedence over x and y: its measure, position and
// height are reused.
CChunk* CScoreContext::InsertSimpleSymbol(int command, int x, int y, bool hidden, CStaffRect* rect) {
    SimpleSymbolRow row{};
    // The range test is a cheap rejection before the lookup; numbers inside the range that have no
    // row are still refused by FindSimpleSymbol. Both come before BeginOperation, so a refused
    // command opens no undo step.
    if (!m_pOperator || command < 16508 || command > 16562 || !FindSimpleSymbol(command, row))
        return nullptr;
    m_pOperator->BeginOperation(row.name);
    const bool dynamic = row.tag == kDynamicTag;
    if (dynamic)
        ShowPianoDynamicsNotice();
    CMeasure* measure = nullptr;
    int pos = 0;
    int base = y;
    // The cast decides what can be replaced, not the tag, so a symbol of another kind in the same
    // class family gives way as well. A null rect or any other chunk leads to the search by x.
    auto* old = rect ? dynamic_cast<CSimpleMeasureChunk*>(rect->GetChunk()) : nullptr;
    if (old && old->GetParentMeasure()) {
        // The symbol hit is replaced where it stands.
        measure = old->GetParentMeasure();
        // Position and height have to be read before Remove, since the old symbol is not to be
        // used after it.
        pos = old->GetLogicalPos();
        base = old->GetBasePitchEx();
        old->Remove(m_pOperator, nullptr);
        // The highlight may be the rectangle of the symbol just removed, so it is dropped rather
        // than left pointing at it.
        m_pHilighted = nullptr;
    } else if (FindMeasureAndPos(x, true, measure, pos)) {
        measure->Show(m_pOperator, true);
    }
    CChunk* created = nullptr;
    if (measure && row.tag == kFigureTag) {
        // A numbered figure is a rehearsal mark whose text is its number.
        if (CRehearsalChunk* figure = CRehearsalChunk::Create(m_pOperator, measure, pos)) {
            CTextData data;
            data.AddLine(CString(std::string(1, static_cast<char>('1' + row.value)).c_str()));
            figure->SetData(m_pOperator, data);
            figure->SetHidden(m_pOperator, hidden);
            figure->SetBasePitchEx(m_pOperator, base);
            created = figure;
        }
    } else if (measure) {
        // The id is drawn before the atom runs because the atom hands back no object; looking the
        // id up in the measure is how the new symbol is reached for its hidden flag and height.
        const unsigned id = m_pOperator->GetNewID();
        RecordOrApply<COpSimpleMeasureChunkIns>(m_pOperator, measure, row.tag, row.value, id, pos);
        if (auto* symbol = dynamic_cast<CMeasureSimplePosChunk*>(measure->FindChunkByID(id))) {
            symbol->SetHidden(m_pOperator, hidden);
            symbol->SetBasePitchEx(m_pOperator, base);
            created = symbol;
            // Without a properties owner noPartner is false, so the partner is created by default
            // and only the setting turned on prevents it. The partner is made before
            // FinishOperation, which puts both dynamics into one undo step.
            IPropertiesOwner* properties = measure->GetDocProperties();
            const bool noPartner = properties && properties->GetPropertyValue_bool(kNoGrandStaffDynamicsSetting);
            auto* mark = dynamic_cast<CDynaSymbolChunk*>(symbol);
            if (dynamic && mark && !noPartner && measure->GetSystemManager())
                measure->GetSystemManager()->CreateDynaSymbolChunkForGrandStaff(m_pOperator, mark);
        }
    }
    m_pOperator->FinishOperation();
    return created;
}

void CScoreContext::InsertTimeSignature(int x, int command, int numerator, int denominator, bool hidden) {
    if (!m_pOperator || !m_pCurrentPart)
        return;
    TimeSignatureForCommand(command, numerator, denominator);
    CMeasure* measure = nullptr;
    int pos = 0;
    if (FindMeasureAndPos(x, false, measure, pos) && measure->GetSystem()) {
        CSystem* bar = measure->GetSystem();
        m_pOperator->BeginOperation(IDS_CHANGE_TIME_SIGNATURE);
        // GetTimeSignature may return a signature that was set in an earlier bar and still applies
        // here. Changing that one would alter the earlier bars too, so it is reused only when it
        // starts in this bar; otherwise a new one is inserted.
        CTimeSignatureChunk* signature = measure->GetTimeSignature();
        if (!signature || !signature->IsFirst(bar))
            signature = CTimeSignatureChunk::InsertTimeSignature(m_pOperator, bar, m_pOperator->GetNewID());
        if (signature) {
            signature->SetNumDenom(m_pOperator, numerator, denominator, true);
            signature->SetHidden(m_pOperator, hidden);
        }
        // The tempo adjustment runs only for the part's first bar and before the step closes, so
        // undo takes it back together with the signature.
        if (bar->GetIndex() == 0 && m_pScore)
            m_pScore->SetTempoAutomaticalyFor_2_2(m_pOperator);
        m_pOperator->FinishOperation();
    }
    // A new metre shifts the times of what follows, so time positions are set up again before the
    // pages are rearranged. This runs even when no measure was found.
    if (CSystemManager* manager = m_pCurrentPart->GetSystemManager())
        manager->SetupTimePositions();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::InsertKeySignature(int x, int command, bool hidden) {
    CheckLayout();
    // Percussion and tablature staves take no key signature, so the command ends here for them
    // before any undo step is opened.
    CStaff* staff = GetCurrentStaffModel();
    if (!m_pOperator || !m_pCurrentPart || !staff || staff->IsPercussionStaff() || staff->IsTabulature())
        return;
    int count = 0;
    unsigned char kind = 0;
    // Each range covers one to seven accidentals: 16485 gives 3 of the sharp kind and 16490 gives
    // 1 of the flat kind. A command outside both leaves count and kind at 0, which sets a
    // signature without accidentals.
    if (command >= 16483 && command <= 16489) {
        count = command - 16482;
        kind = kSharpKind;
    } else if (command >= 16490 && command <= 16496) {
        count = command - 16489;
        kind = kFlatKind;
    }
    CMeasure* measure = nullptr;
    int pos = 0;
    if (FindMeasureAndPos(x, false, measure, pos)) {
        m_pOperator->BeginOperation(IDS_CHANGE_KEY_SIGNATURE);
        CKeySignatureChunk* key = measure->GetKeySignature();
        // As with time signatures, one carried over from an earlier measure is not edited; a new
        // one is inserted unless this measure holds its own.
        if (!key || !key->IsFirst(measure))
            key = CKeySignatureChunk::InsertKeySignature(m_pOperator, m_pOperator->GetNewID(), measure);
        if (key) {
            key->SetHidden(m_pOperator, hidden);
            m_pOperator->ExecuteAtom(new COpKeySignatureChg(key, count, kind, true));
        }
        m_pOperator->FinishOperation();
    }
    // Runs after the step is closed and before the pages are rearranged, on the whole staff rather
    // than just the changed measure.
    staff->CheckKeySignatures();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::InsertClef(int x, int command, bool hidden, CStaffRect* rect) {
    CheckLayout();
    CStaff* staff = GetCurrentStaffModel();
    if (!m_pOperator || !m_pCurrentPart)
        return;
    const bool percussion = staff && staff->IsPercussionStaff();
    CClefChunk* clef = nullptr;
    // On a percussion staff the clef under the pointer is taken whatever the rectangle's flags
    // say; on other staves flag 0x80 rules it out, and the clef is then sought by position.
    if (rect && (percussion || !(rect->GetFlags() & 0x80)))
        clef = dynamic_cast<CClefChunk*>(rect->GetChunk());
    // A percussion staff never gets an additional clef here; only one that was hit can be changed.
    if (percussion && !clef)
        return;
    // Clef commands map to ClefType by their distance from 16446, so 16450 gives 4. Command 16578
    // lies outside that run and is mapped by hand to 12, so the order of the enum matters here.
    const ClefType type = static_cast<ClefType>(command == 16578 ? 12 : command - 16446);
    m_pOperator->BeginOperation(IDS_INSERT_CLEF);
    if (!clef) {
        CMeasure* measure = nullptr;
        int pos = 0;
        if (FindMeasureAndPos(x, false, measure, pos)) {
            // A negative position is treated as the start of the measure, which also makes it
            // qualify for the check of the measure's opening clef.
            pos = std::max(pos, 0);
            // A clef put at the very start of a measure that starts with one changes that one.
            if (pos < 1)
                clef = measure->GetZeroClef();
            if (!clef)
                clef = CClefChunk::InsertClef(m_pOperator, measure, pos, m_pOperator->GetNewID());
        }
    }
    if (clef) {
        clef->SetHidden(m_pOperator, hidden);
        clef->SetClefType(m_pOperator, type);
    }
    m_pOperator->FinishOperation();
    m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::InsertJumpSymbol(CBarlineChunk* barline, int command, bool hidden) {
    if (!barline || !m_pOperator)
        return;
    m_pOperator->BeginOperation(IDS_INSERT_JUMP_SYMBOL);
    // The atom is given the id in advance so that the barline can be asked for the new jump
    // afterwards; hiding it is skipped if the barline does not return one.
    const unsigned id = m_pOperator->GetNewID();
    m_pOperator->ExecuteAtom(new COpJumpSymbolIns(barline, id, JumpTypeForCommand(command)));
    if (CJumpChunk* jump = barline->GetJumpById(id))
        jump->SetHidden(m_pOperator, hidden);
    m_pOperator->FinishOperation();
}

bool CScoreContext::InsertRepeatLastMeasure(int x) {
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!m_pOperator || !FindMeasureAndPos(x, false, measure, pos))
        return false;
    // The part's first bar has nothing before it to repeat.
    if (!PartsFirstBar(measure))
        measure->MakeRepeatLast(m_pOperator);
    // True means that a measure was found at x, not that anything changed: the part's first bar
    // also answers true.
    return true;
}

void CScoreContext::RemoveRepeatLastMeasure(int x, int y) {
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!m_pOperator || !FindMeasureAndPos(x, false, measure, pos))
        return;
    // Both checks come before BeginOperation, so a click beside the lines or on an ordinary
    // measure leaves no empty undo step.
    if (!InMeasureBand(measure, y) || !measure->IsRepeatLastMeasure())
        return;
    m_pOperator->BeginOperation(IDS_DELETE_REPEAT_LAST_MEASURE);
    measure->SetRepeatLastMeasure(m_pOperator, false);
    m_pOperator->FinishOperation();
}

bool CScoreContext::InsertMultiMeasureRest(int x, int count) {
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!m_pOperator || !FindMeasureAndPos(x, false, measure, pos) || !measure->GetSystem())
        return false;
    // The rest belongs to the system, that is the bar, and not to the single measure under x. The
    // count is passed on unchecked, and 0 is the value RemoveMultiMeasureRest uses to clear it.
    measure->GetSystem()->SetMultiRest(m_pOperator, count);
    return true;
}

void CScoreContext::RemoveMultiMeasureRest(int x, int y) {
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!m_pOperator || !FindMeasureAndPos(x, false, measure, pos) || !measure->GetSystem())
        return;
    // The band is tested on the measure that was hit, while the rest itself is read from its bar,
    // so it can be removed from any row where the click lies within the lines.
    if (!InMeasureBand(measure, y) || measure->GetSystem()->GetMultiRest() == 0)
        return;
    m_pOperator->BeginOperation(IDS_DELETE_MULTI_MEASURE_REST);
    measure->GetSystem()->SetMultiRest(m_pOperator, 0);
    m_pOperator->FinishOperation();
}

// A rehearsal mark or a text at x, y: the measure is shown, the symbol gets the text and its height.
template <class TextKind>
static CChunk* InsertTextSymbol(CScoreContext& context, CScoreOperator* op, unsigned name, int x, int y,
                                const CString& text) {
    // TextKind needs a static Create and the SetData and SetBasePitchEx setters. FinishOperation
    // is reached whether or not a measure was found, which keeps it paired with BeginOperation;
    // the result is null if nothing was created.
    CMeasure* measure = nullptr;
    int pos = 0;
    if (!op)
        return nullptr;
    op->BeginOperation(name);
    TextKind* symbol = nullptr;
    if (context.FindMeasureAndPos(x, true, measure, pos)) {
        measure->Show(op, true);
        symbol = TextKind::Create(op, measure, pos);
        if (symbol) {
            CTextData data;
            data.AddLine(text);
            symbol->SetData(op, data);
            symbol->SetBasePitchEx(op, y);
        }
    }
    op->FinishOperation();
    return symbol;
}

CChunk* CScoreContext::InsertRehearsal(int x, int y, const CString& text) {
    return InsertTextSymbol<CRehearsalChunk>(*this, m_pOperator, IDS_INSERT_REHEARSAL_NUMBER, x, y, text);
}

CChunk* CScoreContext::InsertText(int x, int y, const CString& text) {
    return InsertTextSymbol<CTextChunk>(*this, m_pOperator, IDS_INSERT_TEXT, x, y, text);
}

} // namespace nv

// ---- The piano-dynamics notice

namespace nv {

namespace {

CScoreContext::PianoNoticeBox& PianoNoticeBoxSlot() {
    // Being local to the function, the box is constructed on first use, so it can be set during
    // start-up regardless of the order in which files are initialised. All contexts share this
    // one.
    static CScoreContext::PianoNoticeBox box;
    return box;
}

void RunPianoDynamicsNotice() {
    IPropertiesOwner* settings = CGProperties::getInstance();
    const CScoreContext::PianoNoticeBox& box = PianoNoticeBoxSlot();
    // The setting means "still show the notice" and is read when the task runs, not when it is
    // posted. If several notices are queued and the user opts out in the first, the later ones end
    // here.
    if (!box || !settings || !settings->GetHiddenPropertyValue_bool(CScoreContext::kPianoNoticeSetting))
        return;
    // The byte arrays are kept in named locals because the box receives bare pointers into them,
    // which must stay valid until it returns.
    const QByteArray caption = QCoreApplication::translate("CScoreContext", "Dynamic Markings for Piano").toUtf8();
    const QByteArray text =
        QCoreApplication::translate(
            "CScoreContext",
            "If you are applying this dynamic to a piano part, you will need to enter it for both left and right-hand "
            "parts.\nIf you only want one dynamic marking to be visible, insert the second marking in HIDDEN "
            "mode\n(The "
            "button is found in the tool palette inside the TOOLS tab.)")
            .toUtf8();
    const QByteArray check = QCoreApplication::translate("CScoreContext", "Don't show this message again.").toUtf8();
    // A true result means the user asked not to see the notice again; any other way of closing it
    // leaves the setting as it was.
    if (box(caption.constData(), text.constData(), check.constData()))
        settings->SetHiddenPropertyValue_bool(CScoreContext::kPianoNoticeSetting, false);
}

} // namespace

void CScoreContext::SetPianoNoticeBox(PianoNoticeBox box) {
    // Replaces the box for every context; an empty one turns the notice off, since
    // RunPianoDynamicsNotice returns when it has no box.
    PianoNoticeBoxSlot() = std::move(box);
}

// Posted, so that the box never opens inside the undo step that placed the dynamic.
void CScoreContext::ShowPianoDynamicsNotice() {
    // The lambda captures nothing, so it does not depend on this context still existing when the
    // task runs.
    NVQtPostTask([] { RunPianoDynamicsNotice(); });
}

} // namespace nv

// ---- Partners on a grand staff

namespace nv {

namespace {

// In every measure of the symbol's bar on a grand-staff row, the first chunk of the symbol's tag the test takes;
// the last one found answers.
template <class Kind, class Test> Kind* FindInGrandStaffBar(const CMeasureChunk* symbol, Test accepts) {
    // A missing symbol, measure, bar or manager each collapses the chain to null, so one test on
    // the manager covers them all and bar can be used freely below it.
    const CMeasure* home = symbol ? symbol->GetParentMeasure() : nullptr;
    const CSystem* bar = home ? home->GetSystem() : nullptr;
    CSystemManager* manager = bar ? home->GetSystemManager() : nullptr;
    if (!manager)
        return nullptr;
    Kind* found = nullptr;
    for (CStaff* staff : manager->GetStaffs()) {
        if (!(staff->GetBracketing() & bracketing::kGrandStaffGroup))
            continue;
        const CMeasure* measure = staff->GetMeasureRef(bar->GetIndex());
        // A staff may have no measure at this index, or one that belongs to another bar; neither
        // may supply a partner.
        if (!measure || measure->GetSystem() != bar)
            continue;
        for (CMeasureChunk* chunk : measure->GetChunks()) {
            auto* candidate = chunk->GetTag() == symbol->GetTag() ? dynamic_cast<Kind*>(chunk) : nullptr;
            if (candidate && accepts(candidate)) {
                found = candidate;
                // This leaves only the loop over one measure's chunks. The staves after it are
                // still searched, and a match there overwrites this one.
                break;
            }
        }
    }
    return found;
}

// Data that is not relative gives -1, so two such chunks compare equal on this point and the other
// criteria decide between them.
int BeginPermillOf(const CDynamicCommonChunkData* data) {
    const auto* relative = dynamic_cast<const CRelativeDynamicChunkData*>(data);
    return relative ? relative->GetBeginPermill() : -1;
}

int EndPermillOf(const CDynamicCommonChunkData* data) {
    const auto* relative = dynamic_cast<const CRelativeDynamicChunkData*>(data);
    return relative ? relative->GetEndPermill() : -1;
}

} // namespace

CDynamicCommonChunk* CScoreContext::FindRelatedDynamicChunkInGrandStaff(CDynamicCommonChunk* dynamic) {
    const CDynamicCommonChunkData* data = dynamic ? dynamic->GetDynamicData() : nullptr;
    if (!data)
        return nullptr;
    return FindInGrandStaffBar<CDynamicCommonChunk>(dynamic, [data](const CDynamicCommonChunk* candidate) {
        const CDynamicCommonChunkData* other = candidate->GetDynamicData();
        // The chunk's own data is excluded first, because its staff is searched too and it would
        // otherwise match itself. A partner has to agree in tag, subtype, voice and both ends, so
        // hairpins of different extent are not paired.
        return other && other != data && other->GetTag() == data->GetTag() &&
               other->GetLongChunkSubType() == data->GetLongChunkSubType() && other->GetVoice() == data->GetVoice() &&
               BeginPermillOf(other) == BeginPermillOf(data) && EndPermillOf(other) == EndPermillOf(data);
    });
}

CDynaSymbolChunk* CScoreContext::FindRelatedDynaSymbolChunkInGrandStaff(CDynaSymbolChunk* symbol) {
    if (!symbol)
        return nullptr;
    return FindInGrandStaffBar<CDynaSymbolChunk>(symbol, [symbol](const CDynaSymbolChunk* candidate) {
        // The symbol itself is ruled out by address. Position, height and kind must all be equal,
        // so a partner that has been moved up or down on its own staff is no longer found.
        return candidate != symbol && candidate->GetLogicalPos() == symbol->GetLogicalPos() &&
               candidate->GetBasePitchEx() == symbol->GetBasePitchEx() && candidate->GetKind() == symbol->GetKind();
    });
}

} // namespace nv
