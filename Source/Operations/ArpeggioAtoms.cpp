/*
 * Inserts, deletes, alters and links arpeggios as undoable steps. An atom stores ids and values
 * when it is built, and Execute looks its targets up again from the ids, changing nothing and
 * answering false when one is gone. The changes themselves are made by static DoIt functions on
 * live objects. Insertion and deletion are each other's inverses, while the other atoms invert to
 * their own class with the values or the flag reversed.
 */
#include "Source/Operations/ArpeggioAtoms.h"

#include "Source/Operations/AtomPath.h"
#include "Source/Score/VerticalEvent.h"

#include <algorithm>
#include <initializer_list>

namespace nv {

namespace {

// The path of an arpeggio's event with the arpeggio at the sub-chunk level.
void SetArpeggioPath(CScoreAtomOperation& atom, CArpeggioChunk* arpeggio, unsigned* ids, void** pointers) {
    // Everything is written to the arrays passed in, so the link atom can fill its second path
    // with this as well as its own. An arpeggio without an event gets id 0 at the chunk level,
    // which NamesEveryLevel later refuses.
    CVerticalEventChunk* event = arpeggio->GetVerticalEvent();
    atom.SetMeasure(event ? event->GetParentMeasure() : nullptr, ids, pointers);
    ids[CScoreAtomOperation::plChunk] = event ? event->GetID() : 0;
    pointers[CScoreAtomOperation::plChunk] = event;
    ids[CScoreAtomOperation::plSubChunk] = arpeggio->GetID();
    pointers[CScoreAtomOperation::plSubChunk] = arpeggio;
}

// The path of an arpeggio: its event at the chunk level, the arpeggio at the sub-chunk level, as a stem's.
using ArpeggioPath = atompath::CDurationInEvent<CArpeggioChunk>;

// Levels below deepest are not looked at. With plSubChunk as deepest, a path whose chunk id is 0
// fails even if its part, measure and sub-chunk are named.
bool NamesEveryLevel(const unsigned* ids, int deepest) {
    for (int level : {CScoreAtomOperation::plPart, CScoreAtomOperation::plMeasure, CScoreAtomOperation::plChunk,
                      CScoreAtomOperation::plSubChunk})
        if (level <= deepest && ids[level] == 0)
            return false;
    return true;
}

} // namespace

// --- COpArpeggioIns ---

COpArpeggioIns::COpArpeggioIns(CVerticalEventChunk* event, unsigned id, ArpeggioType type) : m_eType(type) {
    SetMeasure(event->GetParentMeasure(), m_IDs, m_Pointers);
    SetChunk(plChunk, event);
    // The arpeggio does not exist yet, so its id is only carried along; depth 1 ends the lookup at
    // the event.
    SetID(plSubChunk, id);
    SetDepth(1);
}

COpArpeggioIns::COpArpeggioIns(const unsigned* ids, ArpeggioType type) : CScoreAtomOperation(ids, 1), m_eType(type) {}

bool COpArpeggioIns::Execute() {
    if (!NamesEveryLevel(m_IDs, plSubChunk) || !ResolvePath())
        return false;
    auto* event = GetChunkAs<CVerticalEventChunk>(plChunk);
    if (!event || event->GetArpeggio())
        return false;
    return DoIt(event, GetID(plSubChunk), m_eType) != nullptr;
}

// The same ids serve the deletion, whose raw constructor sets depth 2, so the id carried here
// becomes one that is looked up.
COperation* COpArpeggioIns::CreateInverted() {
    return MakeInverse<COpArpeggioDel>(m_IDs, m_eType);
}

// The checks of Execute are repeated because this can be called without an atom. The id comes from
// the caller, so a redo makes the arpeggio under its former id and later atoms that name it still
// find it.
CArpeggioChunk* COpArpeggioIns::DoIt(CVerticalEventChunk* event, unsigned id, ArpeggioType type) {
    if (!event || event->GetArpeggio())
        return nullptr;
    auto* arpeggio = new CArpeggioChunk(id, type);
    arpeggio->InsertSelfToVe(event);
    return arpeggio;
}

// --- COpArpeggioDel ---

COpArpeggioDel::COpArpeggioDel(CArpeggioChunk* arpeggio) : m_eType(arpeggio->GetType()) {
    // The type is copied in the initializer list while the arpeggio is alive; the inverse needs it
    // to build a new one.
    ArpeggioPath::Fill(*this, arpeggio, m_IDs, m_Pointers);
}

COpArpeggioDel::COpArpeggioDel(const unsigned* ids, ArpeggioType type) : CScoreAtomOperation(ids, 2), m_eType(type) {}

bool COpArpeggioDel::Execute() {
    auto* arpeggio = ArpeggioPath::Find(*this);
    if (!arpeggio)
        return false;
    DoIt(arpeggio);
    return true;
}

COperation* COpArpeggioDel::CreateInverted() {
    return MakeInverse<COpArpeggioIns>(m_IDs, m_eType);
}

// --- COpArpeggioChangePitches ---

COpArpeggioChangePitches::COpArpeggioChangePitches(CArpeggioChunk* arpeggio, int top, int bottom)
    : m_nNewTop(top), m_nNewBottom(bottom), m_nOldTop(arpeggio->GetTopPitch()),
      m_nOldBottom(arpeggio->GetBottomPitch()) {
    ArpeggioPath::Fill(*this, arpeggio, m_IDs, m_Pointers);
}

// The new pair comes before the old pair. All four are ints, so the compiler does not notice a
// mix-up.
COpArpeggioChangePitches::COpArpeggioChangePitches(const unsigned* ids, int newTop, int newBottom, int oldTop,
                                                   int oldBottom)
    : CScoreAtomOperation(ids, 2), m_nNewTop(newTop), m_nNewBottom(newBottom), m_nOldTop(oldTop),
      m_nOldBottom(oldBottom) {}

bool COpArpeggioChangePitches::Execute() {
    auto* arpeggio = ArpeggioPath::Find(*this);
    if (!arpeggio)
        return false;
    DoIt(arpeggio, m_nNewTop, m_nNewBottom);
    return true;
}

// An atom going from 72/64 to 76/60 answers one whose new pair is 72/64 and whose old pair is
// 76/60.
COperation* COpArpeggioChangePitches::CreateInverted() {
    return MakeInverse<COpArpeggioChangePitches>(m_IDs, m_nOldTop, m_nOldBottom, m_nNewTop, m_nNewBottom);
}

// --- COpArpeggioProperty ---

COpArpeggioProperty::COpArpeggioProperty(CArpeggioChunk* arpeggio, int duration)
    : m_nNew(duration), m_nOld(arpeggio->GetDurationProperty()) {
    ArpeggioPath::Fill(*this, arpeggio, m_IDs, m_Pointers);
}

COpArpeggioProperty::COpArpeggioProperty(const unsigned* ids, int newDuration, int oldDuration)
    : CScoreAtomOperation(ids, 2), m_nNew(newDuration), m_nOld(oldDuration) {}

bool COpArpeggioProperty::Execute() {
    auto* arpeggio = ArpeggioPath::Find(*this);
    if (!arpeggio)
        return false;
    // DoIt converts the value to unsigned char, so only 0 to 255 arrive unchanged.
    DoIt(arpeggio, m_nNew);
    return true;
}

COperation* COpArpeggioProperty::CreateInverted() {
    return MakeInverse<COpArpeggioProperty>(m_IDs, m_nOld, m_nNew);
}

// --- COpArpeggioConnect ---

COpArpeggioConnect::COpArpeggioConnect(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect)
    : m_bConnect(connect) {
    SetArpeggioPath(*this, upper, m_IDs, m_Pointers);
    SetArpeggioPath(*this, lower, m_LowerIDs, m_LowerPointers);
    SetDepth(2);
}

// Only ids are copied; both pointer arrays stay unfilled until Execute resolves the two paths.
COpArpeggioConnect::COpArpeggioConnect(const unsigned* upperIds, const unsigned* lowerIds, bool connect)
    : m_bConnect(connect) {
    std::copy(upperIds, upperIds + kLevels, m_IDs);
    std::copy(lowerIds, lowerIds + kLevels, m_LowerIDs);
    SetDepth(2);
}

bool COpArpeggioConnect::Execute() {
    if (!NamesEveryLevel(m_IDs, plSubChunk) || !NamesEveryLevel(m_LowerIDs, plSubChunk) || !ResolvePath() ||
        !FindPointers(GetScore(), m_LowerIDs, m_LowerPointers))
        return false;
    auto* upper = GetChunkAs<CArpeggioChunk>(plSubChunk);
    // A void pointer cannot be the source of a dynamic_cast, so it is first turned back into a
    // CScoreObject pointer; the dynamic_cast then checks that the object is an arpeggio.
    auto* lower = dynamic_cast<CArpeggioChunk*>(static_cast<CScoreObject*>(m_LowerPointers[plSubChunk]));
    if (!upper || !lower || upper == lower)
        return false;
    // Only arpeggios of one bar of one part are drawn as one.
    if (m_LowerPointers[plPart] != m_Pointers[plPart] || m_LowerPointers[plSystem] != m_Pointers[plSystem])
        return false;
    // Undoing needs this very link to exist. If upper is by now linked to another arpeggio, the
    // atom fails and leaves that link alone.
    if (!m_bConnect && upper->GetLower() != lower)
        return false;
    DoIt(upper, lower, m_bConnect);
    return true;
}

// Upper and lower keep their roles; only the flag flips.
COperation* COpArpeggioConnect::CreateInverted() {
    return MakeInverse<COpArpeggioConnect>(m_IDs, m_LowerIDs, !m_bConnect);
}

void COpArpeggioConnect::DoIt(CArpeggioChunk* upper, CArpeggioChunk* lower, bool connect) {
    if (connect) {
        upper->ConnectDownToDirect(lower, true);
        return;
    }
    // Each side is cleared only while it still names the other, so a link from either one to a
    // third arpeggio survives.
    if (upper->GetLower() == lower)
        upper->ConnectDownToDirect(nullptr, false);
    if (lower->GetUpper() == upper)
        lower->ConnectUpToDirect(nullptr, false);
}

} // namespace nv
