// The properties of slurs, crescendo words, hairpins, dynamic marks, tempo lines and tempo symbols: one dialog
// of up to two values, the symbol's uncommon name, and the choices where the result goes (this symbol or all of
// its kind, the defaults for new symbols, the factory defaults).
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/AccelerandoChunk.h"
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/Score/DynamicSpanChunk.h"
#include "Source/Score/Pagging/ScoreContext.h"
#include "Source/Score/Pagging/ScoreDialogs.h"
#include "Source/Score/Pagging/StaffRect.h"
#include "Source/Score/Pagging/SymbolDialogValues.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/SlurChunk.h"
#include "Source/Score/Staff.h"
#include "Source/Score/TempoChunks.h"
#include "base/logging.h"

#include <cstdlib>

namespace nv {

namespace {

constexpr unsigned kDynamicSymbolPropertiesName = 44109;
constexpr unsigned kAccelerandoPropertiesName = 44108;
constexpr unsigned kTempoPropertiesName = 44111;

// The slur's stored default: the extension in the low seven bits, "None" in bit 7.
constexpr unsigned kSlurSetting = 1027;
// The value leaves bit 7 clear, so storing it as the default also switches "None" off.
constexpr int kSlurFactory = 25;
constexpr int kSlurNoneBit = 0x80;

CString LineSymbolText(unsigned id) {
    return CString::LoadString_(id);
}

// A missing owner and a negative answer both count as "nothing stored". Zero is a real value here,
// unlike in LineSymbolVisible.
int LineSymbolHidden(unsigned id, int fallback) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetHiddenPropertyValue_int(id) : -1;
    return value < 0 ? fallback : value;
}

// Without a properties owner the value is dropped silently, and later reads give their fallback.
void SetLineSymbolHidden(unsigned id, int value) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetHiddenPropertyValue_int(id, value);
}

// Zero falls back as well as a negative answer, so only settings whose valid values start at 1 can
// be read this way.
int LineSymbolVisible(unsigned id, int fallback) {
    IPropertiesOwner* owner = CGProperties::getInstance();
    const int value = owner ? owner->GetPropertyValue_int(id) : -1;
    return value <= 0 ? fallback : value;
}

void SetLineSymbolVisible(unsigned id, int value) {
    if (IPropertiesOwner* owner = CGProperties::getInstance())
        owner->SetPropertyValue_int(id, value);
}

// The highlighted symbol when it is of the kind a properties command edits.
template <class T> T* HilightedAs(CStaffRect* hilighted) {
    // The cast gives null for a symbol of another kind, so one null check in the caller covers
    // both "nothing highlighted" and "wrong kind".
    return hilighted ? dynamic_cast<T*>(hilighted->GetChunk()) : nullptr;
}

// The stored defaults of a dialog's start and end values (visible or hidden settings, by the store given): the
// factory values when the user reset them, then the dialog's values when asked to keep them for new symbols.
void StoreStartEndDefaults(const CTwoValueDialogValues& values, void (*store)(unsigned, int), unsigned startSetting,
                           unsigned endSetting) {
    // The factory values go first on purpose: when both flags are set, the dialog's own values
    // overwrite them and are the ones that remain.
    if (values.defaultsReset) {
        store(startSetting, values.factoryStart);
        store(endSetting, values.factoryEnd);
    }
    if (values.applyToLib) {
        store(startSetting, values.start);
        store(endSetting, values.end);
    }
}

// Which of the two records of a crescendo word's or a hairpin's dialog the symbol takes: 0 for a crescendo, 1 for
// a decrescendo, -1 without dynamic data or (logged as a wrong subtype of the kind) for any other subtype.
int CrescendoDirection(CDynamicCommonChunk* chunk, const char* kind) {
    CDynamicCommonChunkData* data = chunk ? chunk->GetDynamicData() : nullptr;
    if (!data)
        return -1;
    switch (data->GetLongChunkSubType()) {
    case lcsCrescendo:
        return 0;
    case lcsDecrescendo:
        return 1;
    default:
        LOG(WARNING) << "Wrong " << kind << " subtype";
        return -1;
    }
}

// Whether a dynamic change stays on its own staff of a grand staff (document setting).
bool KeepsDynamicsToOneStaff(IPropertiesOwner* document) {
    // Without document properties the answer is false, and the partner staff is then changed too.
    return document && document->GetPropertyValue_bool(CScoreContext::kNoGrandStaffDynamicsSetting);
}

// The tempo lines: range, factory values, stored defaults, order and title by subtype.
struct CTempoLineKind {
    LongChunkSubType subType;
    // The limits hold for both the start and the end value, in percent.
    int minimum, maximum;
    int factoryStart, factoryEnd;
    // These are ids of hidden settings: they must be read with LineSymbolHidden and written with
    // SetLineSymbolHidden, not with the visible pair the crescendos use.
    unsigned startSetting, endSetting;
    // True when the end lies above the start, as in 100 to 150; the dialog gets it as its rising
    // flag and the opposite as its falling flag.
    bool rising;
    unsigned title;
};
// AccelerandoProperties looks its row up by subtype and opens no dialog for a subtype without one.
// IsTempoLineSubType names the same three subtypes, so a new row has to be added there too, or
// applying to all does nothing for it.
constexpr CTempoLineKind kTempoLineKinds[] = {
    {lcsAccelerando, 100, 400, 100, 150, 1047, 1048, true, 61463},
    {lcsDeceleration, 15, 100, 100, 35, 1049, 1050, false, 61464},
    {lcsRitenuto, 15, 100, 100, 50, 1051, 1052, false, 63009},
};

} // namespace

// Edits a single number, so the start field is hidden and the slur's extension travels in the end
// field, with the "None" box beside it. The settings are written before the slurs are changed.
void CScoreContext::SlurProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* piece = HilightedAs<CSlurChunk>(m_pHilighted);
    CSlurChunkData* slur = piece ? piece->GetSlurData() : nullptr;
    if (!dialogs || !slur || !m_pOperator)
        return;
    // One integer carries both parts. A stored 153 is 128 + 25: the low seven bits give the
    // extension 25, and bit 7 gives "None" set.
    const int stored = LineSymbolHidden(kSlurSetting, kSlurFactory);
    CTwoValueDialogValues values;
    values.title = LineSymbolText(61480);
    values.endLabel = LineSymbolText(61479);
    values.applyToAllText = LineSymbolText(61481);
    values.applyToAll = 1;
    values.hideStart = true;
    values.hideNone = false;
    values.noneText = LineSymbolText(63507);
    values.showPercent = true;
    values.minimum = 10;
    values.maximum = 50;
    values.factoryEnd = kSlurFactory;
    values.factoryNone = false;
    values.defaultEnd = stored & 0x7F;
    values.defaultNone = (stored & kSlurNoneBit) != 0;
    values.end = slur->GetExtendDurationValue();
    // The box is the inverse of the slur's switch, which is why the change calls below pass
    // !values.none.
    values.none = slur->IsExtendDurationOff() ? 1 : 0;
    // The result 2 is the standard cancel code; leaving here keeps settings and symbols untouched.
    if (dialogs->RunTwoValueDialog(values) == 2)
        return;
    // The sign is dropped before the value goes anywhere, so -30 and 30 store and apply the same
    // extension.
    const int value = std::abs(values.end);
    if (values.defaultsReset)
        SetLineSymbolHidden(kSlurSetting, kSlurFactory);
    // The number is kept even when "None" is on: 30 with the box set is stored as 30 + 128 = 158.
    // The mask keeps the number out of bit 7; the dialog's maximum of 50 fits well below it.
    if (values.applyToLib)
        SetLineSymbolHidden(kSlurSetting, (value & 0x7F) | (values.none ? kSlurNoneBit : 0));
    // Each change is its own undo step "Slur properties".
    if (values.applyToAll && m_pScore)
        ChangeAllSlursProp(value, !values.none);
    else
        slur->ChangeExtendDurationValue(m_pOperator, value, !values.none);
}

// The index from CrescendoDirection selects the record: 0 runs from 70 to 130, 1 from 130 to 70. A
// direction of -1 opens no dialog.
void CScoreContext::CrescendoProperties() {
    static constexpr CrescendoPropertiesData kRecords[] = {{1028, 1029, 70, 130, 61451, 61453},
                                                           {1024, 1023, 130, 70, 61452, 61454}};
    CDynamicCommonChunk* chunk = HilightedAs<CDynamicCommonChunk>(m_pHilighted);
    if (const int direction = CrescendoDirection(chunk, "crescendo"); direction >= 0)
        CommonCrescendoProperties(chunk, kRecords[direction]);
}

void CScoreContext::HairpinProperties() {
    // The setting ids and factory values equal those of the crescendo words, so defaults kept from
    // one dialog also appear as defaults in the other. Only the text ids differ.
    static constexpr CrescendoPropertiesData kRecords[] = {{1028, 1029, 70, 130, 61447, 61450},
                                                           {1024, 1023, 130, 70, 61447, 61450}};
    CDynamicCommonChunk* chunk = HilightedAs<CDynamicCommonChunk>(m_pHilighted);
    if (const int direction = CrescendoDirection(chunk, "hairpin"); direction >= 0)
        CommonCrescendoProperties(chunk, kRecords[direction]);
}

// Serves words and hairpins alike. The record supplies setting ids, factory values and texts,
// while the tag of the symbol's data decides whether there is a name to edit and which of the two
// kinds an "apply to all" reaches.
void CScoreContext::CommonCrescendoProperties(CDynamicCommonChunk* chunk, const CrescendoPropertiesData& record) {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    // Dynamic data that is not a relative change has no start and end to edit, so the cast gives
    // null and the command ends.
    auto* data = chunk ? dynamic_cast<CRelativeDynamicChunkData*>(chunk->GetDynamicData()) : nullptr;
    if (!dialogs || !data || !m_pOperator)
        return;
    const bool words = data->GetTag() == CCrescendoChunkData::kTag;
    const auto subType = data->GetLongChunkSubType();
    CTwoValueDialogValues values;
    values.title = LineSymbolText(record.title);
    values.startLabel = LineSymbolText(61448);
    values.endLabel = LineSymbolText(61449);
    values.applyToAllText = LineSymbolText(record.applyCaption);
    values.applyToAll = 0;
    values.showPercent = true;
    values.minimum = 10;
    values.maximum = 200;
    values.factoryStart = record.factoryStart;
    values.factoryEnd = record.factoryEnd;
    values.defaultStart = LineSymbolVisible(record.startSetting, record.factoryStart);
    values.defaultEnd = LineSymbolVisible(record.endSetting, record.factoryEnd);
    // The direction comes from the factory values, not from the symbol's current ones, so a
    // crescendo counts as rising even when its own two values are equal.
    values.rising = record.factoryEnd > record.factoryStart;
    values.falling = !values.rising;
    // The symbol holds permille and the dialog shows percent: 1300 appears as 130. The division is
    // in whole numbers, so 1305 also appears as 130.
    values.start = data->GetBeginPermill() / 10;
    values.end = data->GetEndPermill() / 10;
    values.showUncommonName = words;
    if (words)
        values.uncommonName = data->GetUncommonName();
    if (dialogs->RunTwoValueDialog(values) == 2)
        return;
    // The settings hold percentages, as new symbols read them.
    StoreStartEndDefaults(values, SetLineSymbolVisible, record.startSetting, record.endSetting);
    // Back to permille for the symbols: 130 percent becomes 1300. The settings above were stored
    // before this step because they stay in percent.
    const int begin = values.start * 10;
    const int end = values.end * 10;
    // Each change is its own undo step "Dynamics properties".
    if (words)
        data->SetUncommonName(m_pOperator, values.uncommonName);
    // Applying to all ends the command here; the search for a partner on the other staff belongs
    // to the single change only.
    if (values.applyToAll && m_pScore) {
        if (words)
            ChangeAllCrescendosProp(begin, end, subType);
        else
            ChangeAllHarpinsProp(begin, end, subType);
        return;
    }
    data->ChangeBeginEndPermill(m_pOperator, begin, end);
    // Reads the document setting of the symbol itself. When no partner is found, or its data is
    // not a relative change, only the highlighted symbol is altered.
    if (!KeepsDynamicsToOneStaff(chunk->GetDocProperties()))
        if (CDynamicCommonChunk* partner = FindRelatedDynamicChunkInGrandStaff(chunk))
            if (auto* other = dynamic_cast<CRelativeDynamicChunkData*>(partner->GetDynamicData()))
                other->ChangeBeginEndPermill(m_pOperator, begin, end);
}

void CScoreContext::DynaSymbolProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* symbol = HilightedAs<CDynaSymbolChunk>(m_pHilighted);
    if (!dialogs || !symbol || !m_pOperator)
        return;
    // The kind selects the stored and the factory volume, and limits an "apply to all" to marks of
    // the same kind.
    const int kind = symbol->GetKind();
    CTwoValueDialogValues values;
    values.title = LineSymbolText(61459);
    values.applyToAllText = LineSymbolText(61460);
    values.applyToAll = 1;
    values.endLabel = LineSymbolText(61461);
    // A mark has one volume, so only the end field is used. The range is 10 to 127 and the percent
    // sign is not requested, unlike in the dialogs of the lines.
    values.hideStart = true;
    values.minimum = 10;
    values.maximum = 127;
    values.end = symbol->GetVolume();
    values.defaultEnd = GetProfileDynaVal(kind);
    // Kinds beyond the defined marks take the common factory volume.
    values.factoryEnd = GetDefaultDynaVal(static_cast<unsigned char>(kind >= 0 && kind < 16 ? kind : 16));
    values.showUncommonName = true;
    values.uncommonName = symbol->GetText();
    if (dialogs->RunTwoValueDialog(values) == 2)
        return;
    // The bracket puts the name, the volume and the partner's volume into one undo step. The
    // stored defaults are written without the operator and so are not tied to it.
    m_pOperator->BeginOperation(kDynamicSymbolPropertiesName);
    symbol->SetUncommonName(m_pOperator, values.uncommonName);
    // A kind without a setting of its own is not remembered (SetProfileDynaVal leaves it).
    if (values.applyToLib)
        SetProfileDynaVal(kind, values.end);
    else if (values.defaultsReset)
        SetProfileDynaVal(kind, values.factoryEnd);
    if (values.applyToAll && m_pScore) {
        ChangeAllDynamicSymbolsVolumes(values.end, kind);
    } else {
        symbol->ChangeVolume(m_pOperator, values.end);
        // The partner on the other staff takes the same volume unless the document keeps dynamics
        // to one staff. A mark without a partner is simply changed alone.
        if (!KeepsDynamicsToOneStaff(symbol->GetDocProperties()))
            if (CDynaSymbolChunk* partner = FindRelatedDynaSymbolChunkInGrandStaff(symbol))
                partner->ChangeVolume(m_pOperator, values.end);
    }
    m_pOperator->FinishOperation();
    // The pages are rearranged only after the step is closed, when name and volumes all have their
    // new state.
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

void CScoreContext::AccelerandoProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* piece = HilightedAs<CAccelerandoChunk>(m_pHilighted);
    CAccelerandoChunkData* data = piece ? piece->GetAccelerandoData() : nullptr;
    if (!dialogs || !data || !m_pOperator)
        return;
    // The pointer goes into the constant table, so it stays valid for the whole command. The
    // subtypes in the table are distinct, so at most one row matches even though the loop runs to
    // its end.
    const CTempoLineKind* kind = nullptr;
    for (const CTempoLineKind& candidate : kTempoLineKinds)
        if (candidate.subType == data->GetLongChunkSubType())
            kind = &candidate;
    if (!kind)
        return;
    CTwoValueDialogValues values;
    values.title = LineSymbolText(kind->title);
    values.startLabel = LineSymbolText(61466);
    values.endLabel = LineSymbolText(61465);
    values.applyToAllText = LineSymbolText(61462);
    values.applyToAll = 0;
    values.showPercent = true;
    values.showUncommonName = true;
    values.uncommonName = data->GetUncommonName();
    values.minimum = kind->minimum;
    values.maximum = kind->maximum;
    values.rising = kind->rising;
    values.falling = !kind->rising;
    values.factoryStart = kind->factoryStart;
    values.factoryEnd = kind->factoryEnd;
    values.defaultStart = LineSymbolHidden(kind->startSetting, kind->factoryStart);
    values.defaultEnd = LineSymbolHidden(kind->endSetting, kind->factoryEnd);
    // These values pass to and from the dialog unscaled; the factor of ten used for the crescendos
    // must not be applied here.
    values.start = data->GetBeginValue();
    values.end = data->GetEndValue();
    if (dialogs->RunTwoValueDialog(values) == 2)
        return;
    StoreStartEndDefaults(values, SetLineSymbolHidden, kind->startSetting, kind->endSetting);
    // Opened after the cancel check, so a cancelled dialog leaves no empty step behind. Name and
    // values then undo together.
    m_pOperator->BeginOperation(kAccelerandoPropertiesName);
    data->SetUncommonName(m_pOperator, values.uncommonName);
    if (values.applyToAll && m_pScore)
        ChangeAllAccelDescelValues(values.start, values.end, kind->subType);
    else
        data->ChangeBeginEndValues(m_pOperator, values.start, values.end);
    m_pOperator->FinishOperation();
}

// A tempo of 0 means "no tempo of its own" in the symbol, in the stored default and in the factory
// value alike. The dialog never shows that 0: it sets the "None" flag and fills the number field
// with the score's tempo.
void CScoreContext::TempoSymbolProperties() {
    IScoreDialogs* dialogs = IScoreDialogs::Get();
    auto* symbol = HilightedAs<CTempoSymbolChunk>(m_pHilighted);
    if (!dialogs || !symbol || !m_pOperator)
        return;
    const int kind = symbol->GetKind();
    const int scoreTempo = GetDefaultTempoBPM(m_pScore);
    CTwoValueDialogValues values;
    values.title = LineSymbolText(61456);
    values.endLabel = LineSymbolText(61455);
    values.applyToAllText = LineSymbolText(61458);
    values.applyToAll = 1;
    values.hideNone = false;
    values.noneText = LineSymbolText(63508);
    values.hideStart = true;
    values.minimum = 20;
    values.maximum = 400;
    values.showUncommonName = true;
    values.uncommonName = symbol->GetText();
    // A symbol without a tempo of its own plays the score's.
    values.end = symbol->GetValue() != 0 ? symbol->GetValue() : scoreTempo;
    values.none = symbol->GetValue() == 0 ? 1 : 0;
    // The stored default and the factory value are each split the same way, into a number to show
    // and a "None" flag.
    const int stored = GetProfileTempoVal(kind);
    values.defaultEnd = stored != 0 ? stored : scoreTempo;
    values.defaultNone = stored == 0;
    const int factory = GetDefaultTempoVal(kind);
    values.factoryEnd = factory != 0 ? factory : scoreTempo;
    values.factoryNone = factory == 0;
    if (dialogs->RunTwoValueDialog(values) == 2)
        return;
    // "None" wins over the number field: 120 with the box set becomes 0, so the score's tempo is
    // not written into the symbol as its own.
    const int tempo = values.none ? 0 : values.end;
    m_pOperator->BeginOperation(kTempoPropertiesName);
    symbol->SetUncommonName(m_pOperator, values.uncommonName);
    // Only kinds 1 to 9 keep a tempo of their own (SetProfileTempoVal leaves the others).
    if (values.applyToLib)
        SetProfileTempoVal(kind, tempo);
    else if (values.defaultsReset)
        SetProfileTempoVal(kind, factory);
    // The kind goes along, so an "apply to all" concerns tempo symbols of the highlighted one's
    // kind.
    if (values.applyToAll && m_pScore)
        ChangeAllTempos(tempo, kind);
    else
        symbol->ChangeValue(m_pOperator, tempo);
    m_pOperator->FinishOperation();
    // The symbol's text may have changed with its name, so the pages are rearranged once the undo
    // step is closed.
    if (m_pCurrentPart)
        m_pCurrentPart->RearrangePages();
    CheckLayout();
}

// ---- Every symbol of a kind

namespace {

// Guards the two score-wide crescendo commands: any other subtype makes them return without a
// change.
bool IsCrescendoSubType(LongChunkSubType subType) {
    return subType == lcsCrescendo || subType == lcsDecrescendo;
}

bool IsTempoLineSubType(LongChunkSubType subType) {
    return subType == lcsAccelerando || subType == lcsDeceleration || subType == lcsRitenuto;
}

} // namespace

// The flag is the slur's switch, not the "None" box: true turns the extension on.
void CScoreContext::ChangeAllSlursProp(int value, bool on) {
    if (m_pScore && m_pOperator)
        m_pScore->ChangeAllSlurs(m_pOperator, value, on);
}

// The values are permille, already multiplied by ten in the caller. A subtype that is neither
// crescendo nor decrescendo is ignored without a message.
void CScoreContext::ChangeAllCrescendosProp(int begin, int end, LongChunkSubType subType) {
    if (m_pScore && m_pOperator && IsCrescendoSubType(subType))
        m_pScore->ChangeAllCrescendos(m_pOperator, begin, end, subType);
}

void CScoreContext::ChangeAllHarpinsProp(int begin, int end, LongChunkSubType subType) {
    if (m_pScore && m_pOperator && IsCrescendoSubType(subType))
        m_pScore->ChangeAllHearpins(m_pOperator, begin, end, subType);
}

void CScoreContext::ChangeAllDynamicSymbolsVolumes(int volume, int kind) {
    if (m_pScore && m_pOperator)
        m_pScore->ChangeAllDynamicSymbolsVolumes(m_pOperator, volume, kind);
}

void CScoreContext::ChangeAllTrillsProp(int value) {
    if (m_pScore && m_pOperator)
        m_pScore->ChangeAllTrillsProp(m_pOperator, value);
}

// Takes percentages, not permille. The subtype keeps the lines apart, so new values for a ritenuto
// are not meant for a deceleration although both fall.
void CScoreContext::ChangeAllAccelDescelValues(int begin, int end, LongChunkSubType subType) {
    if (m_pScore && m_pOperator && IsTempoLineSubType(subType))
        m_pScore->ChangeAllAccelDescelValues(m_pOperator, begin, end, subType);
}

// A tempo of 0 is valid here: it is what "None" in the dialog produces, and it hands the symbols
// back to the score's tempo.
void CScoreContext::ChangeAllTempos(int tempo, int kind) {
    if (m_pScore && m_pOperator)
        m_pScore->ChangeAllTempos(m_pOperator, tempo, kind);
}

} // namespace nv
