// Dynamic and expression marks as symbols: factory velocities and the application's volume settings, the kinds'
// widths and commands, custom texts, the measures a mark lists in bar order, the palette filter, and the 'dyns'
// and 'expr' records around the version from which strings carry their encoding.
#include "Source/Score/DynaSymbolChunk.h"
#include "Source/IO/ENFLoader.h"
#include "Source/IO/ENFSaver.h"
#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "Source/Operations/DynamicsAtoms.h"
#include "Source/Operations/MeasureChunkAtoms.h"
#include "Source/Score/BreathChunk.h"
#include "Source/Score/ExpressionChunk.h"
#include "Source/Score/Measure.h"
#include "Source/Score/System.h"
#include "tests/Source/Score/RecordTestUtil.h"
#include "tests/Source/Score/StructTestUtil.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ScoreTestDoubles.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

using namespace nv;
using nvtest::Bytes;
using nvtest::Concat;
using nvtest::U16;
using nvtest::U32;
using nvtest::U8;

namespace {

// The application's settings owner with the given visible int settings, for the life of the object.
class CApplicationSettings {
public:
    explicit CApplicationSettings(std::initializer_list<std::pair<unsigned, int>> settings)
        : m_pOld(CGProperties::getInstance()) {
        m_owner.InitializeProperties(false);
        for (const auto& [id, value] : settings)
            m_owner.CreateItem_int(id, false, value);
        CGProperties::getInstance() = &m_owner;
    }
    ~CApplicationSettings() { CGProperties::getInstance() = m_pOld; }

private:
    IPropertiesOwner m_owner;
    IPropertiesOwner* m_pOld;
};

// The simple-symbol part of a record: parent 0, position 0x1000, pitchEx, hidden flag, subtype.
Bytes SimplePart(int pitchEx, bool hidden, unsigned subType) {
    return Concat({U32(0), U32(0x1000), U32(static_cast<uint32_t>(pitchEx)), U8(hidden ? 1 : 0), U16(subType)});
}

} // namespace

TEST(DynaSymbolChunkTest, FactoryVelocitiesByKind) {
    const unsigned char expected[CDynaSymbolChunk::kNumKinds] = {0,  0,   0,   40,  50,  60, 70,  80,
                                                                 90, 100, 110, 110, 110, 30, 120, 75};
    for (int kind = 0; kind < CDynaSymbolChunk::kNumKinds; ++kind)
        EXPECT_EQ(GetDefaultDynaVal(static_cast<unsigned char>(kind)), expected[kind]) << kind;
    EXPECT_EQ(GetDefaultDynaVal(16), 85);
    EXPECT_EQ(GetDefaultDynaVal(255), 85);
}

TEST(DynaSymbolChunkTest, ANewMarkTakesItsKindsVolumeSetting) {
    // Without an application every mark takes the factory velocity of its kind.
    EXPECT_EQ(CDynaSymbolChunk(1, dtF).GetVolume(), 90);
    EXPECT_EQ(CDynaSymbolChunk(1, 1).GetVolume(), 0);

    CApplicationSettings settings({{1031 + dtF, 97}, {1046, 66}, {1031, 0}});
    const CDynaSymbolChunk forte(1, dtF);
    EXPECT_EQ(forte.GetVolume(), 97);
    // A kind beyond the table is held to the last kind, fp, and takes that kind's setting.
    const CDynaSymbolChunk beyond(2, 20);
    EXPECT_EQ(beyond.GetKind(), dtFP);
    EXPECT_EQ(beyond.GetVolume(), 66);
    const CDynaSymbolChunk below(3, -4);
    EXPECT_EQ(below.GetKind(), 0);
    EXPECT_EQ(below.GetVolume(), 0);
    // A kind whose setting the application does not have falls back to the factory velocity.
    EXPECT_EQ(CDynaSymbolChunk(4, dtPP).GetVolume(), 50);
    EXPECT_EQ(forte.GetPitchEx(), CDynaSymbolChunk::kDefaultPitchEx);
}

TEST(DynaSymbolChunkTest, KindsGiveTheirCommandAndWidth) {
    struct Case {
        int kind;
        int command;
        int width;
    };
    const Case cases[] = {
        {0, 16513, 2},    {2, 16513, 2},     {dtPPP, 16508, 3},  {dtPP, 16509, 2},   {dtP, 16510, 1},
        {dtMP, 16511, 3}, {dtMF, 16512, 3},  {dtF, 16513, 1},    {dtFF, 16514, 2},   {dtFFF, 16515, 2},
        {dtSF, 16513, 2}, {dtSFZ, 16513, 2}, {dtPPPP, 16554, 4}, {dtFFFF, 16555, 3}, {dtFP, 16558, 2},
    };
    for (const Case& c : cases) {
        CDynaSymbolChunk mark(1, c.kind);
        EXPECT_EQ(mark.GetMainCommand(nullptr), c.command) << c.kind;
        EXPECT_EQ(mark.GetWidthFactor(), c.width) << c.kind;
    }
}

TEST(DynaSymbolChunkTest, ACustomTextSetsTheWidthUntilItIsCleared) {
    CDynaSymbolChunk mark(1, dtPPPP);
    mark.SetUncommonNameDirect(CString("subito"));
    EXPECT_EQ(mark.GetWidthFactor(), 6);
    EXPECT_EQ(mark.GetUncommonName(), CString("subito"));
    mark.SetUncommonNameDirect(CString());
    EXPECT_EQ(mark.GetWidthFactor(), 4);

    // An expression's width follows its text only when it is checked.
    CExpressionChunk expression(2);
    EXPECT_EQ(expression.GetMainCommand(nullptr), CExpressionChunk::kCommand);
    expression.SetUncommonNameDirect(CString("dolce"));
    EXPECT_EQ(expression.GetWidthFactor(), 2);
    expression.CheckLen();
    EXPECT_EQ(expression.GetWidthFactor(), 5);
}

TEST(DynaSymbolChunkTest, PaletteFilter) {
    constexpr unsigned kInsert = 0x10, kDelete = 0x40, kSelect = 0x100, kHidden = 0x10000, kArrow = 0x100000;
    struct Case {
        unsigned mode;
        int command;
        int extra;
        bool dynamic;
        bool expression;
    };
    const Case cases[] = {
        {0, 12345, 1, true, true},         {kInsert, 0, 0, true, false},     {kInsert, 16511, 0, true, false},
        {kInsert, 16558, 0, true, false},  {kInsert, 16563, 0, false, true}, {kInsert | kHidden, 0, 0, true, true},
        {kDelete, 0, 0, true, true},       {kDelete, 16555, 0, true, false}, {kDelete, 16563, 0, false, true},
        {kDelete, 16516, 0, false, false}, {kSelect, 16400, 0, true, true},  {kArrow, 16400, 0, true, true},
        {kHidden, 0, 0, false, false},
    };
    CDynaSymbolChunk mark(1, dtF);
    CExpressionChunk expression(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode << " " << std::dec << c.command);
        EXPECT_EQ(mark.IsOperationRealizable(nullptr, c.mode, c.command, c.extra), c.dynamic);
        EXPECT_EQ(expression.IsOperationRealizable(nullptr, c.mode, c.command, c.extra), c.expression);
    }
}

TEST(DynaSymbolChunkTest, ReferencedMeasuresStayInBarOrder) {
    // Bars 0..7 of one row, each with its measure.
    std::vector<std::unique_ptr<CSystem>> bars;
    std::vector<std::unique_ptr<CMeasure>> measures;
    for (int b = 0; b < 8; ++b) {
        bars.push_back(std::make_unique<CSystem>(100 + b, 0, nullptr, b));
        measures.push_back(std::make_unique<CMeasure>(200 + b));
        measures.back()->SetSystem(bars.back().get());
    }
    auto listed = [](const std::list<CMeasure*>& list) {
        std::vector<int> indexes;
        for (const CMeasure* m : list)
            indexes.push_back(m->GetSystem()->GetIndex());
        return indexes;
    };
    CDynaSymbolChunk mark(1, dtF);
    for (int b : {7, 2, 5})
        mark.AddReferencedMeasure(measures[b].get(), false);
    mark.AddReferencedMeasure(measures[3].get(), true);
    EXPECT_EQ(listed(mark.GetReferencedMeasures(false)), (std::vector<int>{2, 5, 7}));
    EXPECT_EQ(listed(mark.GetReferencedMeasures(true)), (std::vector<int>{3}));
    // Removal takes every entry of the measure from that list only.
    mark.AddReferencedMeasure(measures[5].get(), false);
    mark.RemoveMeasureReference(measures[5].get(), false);
    mark.RemoveMeasureReference(measures[3].get(), false);
    EXPECT_EQ(listed(mark.GetReferencedMeasures(false)), (std::vector<int>{2, 7}));
    EXPECT_EQ(listed(mark.GetReferencedMeasures(true)), (std::vector<int>{3}));
}

TEST(DynaSymbolChunkTest, DynsRecordAroundTheTaggedStringVersion) {
    CDynaSymbolChunk mark(0x31, dtMP);
    mark.SetLogicalPos(0x1000);
    mark.SetHiddenDirect(true);
    mark.SetVolume(0x1234);
    mark.SetUncommonNameDirect(CString("p\xC3\xA9u"));
    const Bytes current =
        nvtest::Record(CDynaSymbolChunk::kTag, 0x31,
                       Concat({SimplePart(0x08800C00, true, 6), U16(0x1234), U8(3), U16(4), {'p', 0xC3, 0xA9, 'u'}}));
    EXPECT_EQ(nvtest::SavedChunk(mark), current);

    struct Case {
        unsigned short version;
        Bytes record;
        int kind;
        int volume;
        CString text;
        int width;
    };
    const Case cases[] = {
        {586, current, dtMP, 0x1234, CString("p\xC3\xA9u"), 4},
        // The volume reads as unsigned 16 bits; an empty text gives the kind's width.
        {583,
         nvtest::Record(CDynaSymbolChunk::kTag, 0x31,
                        Concat({SimplePart(0x08800C00, false, dtF), U16(0xFFFF), U8(3), U16(0)})),
         dtF, 0xFFFF, CString(), 1},
        // Before 583 the text has no encoding byte and is Latin-1.
        {582,
         nvtest::Record(CDynaSymbolChunk::kTag, 0x31,
                        Concat({SimplePart(0x08800C00, false, dtFF), U16(100), U16(2), {'p', 0xE9}})),
         dtFF, 100, CString("p\xC3\xA9"), 3},
        // A kind beyond the table stays as read: it draws nothing, answers the default command, width 2.
        {586,
         nvtest::Record(CDynaSymbolChunk::kTag, 0x31,
                        Concat({SimplePart(0x08800C00, false, 40), U16(70), U8(3), U16(0)})),
         40, 70, CString(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CApplicationSettings settings({{1031, 33}});
        CDynaSymbolChunk loaded(1);
        nvtest::ExpectChunkRecordLoads(loaded, c.version, c.record);
        // The finished load works out the width.
        loaded.OnFinishLoading();
        EXPECT_EQ(loaded.GetKind(), c.kind);
        EXPECT_EQ(loaded.GetVolume(), c.volume) << "the file's volume, not the setting's";
        EXPECT_EQ(loaded.GetText(), c.text);
        EXPECT_EQ(loaded.GetWidthFactor(), c.width);
        EXPECT_EQ(loaded.GetLogicalPos(), 0x1000);
    }
    CDynaSymbolChunk odd(1);
    nvtest::ExpectChunkRecordLoads(odd, 586, cases[3].record);
    EXPECT_EQ(odd.GetMainCommand(nullptr), CDynaSymbolChunk::kDefaultCommand);

    // What a current record holds writes back to the same bytes.
    CDynaSymbolChunk loaded(0x31);
    nvtest::ExpectChunkRecordLoads(loaded, 586, current);
    EXPECT_EQ(nvtest::SavedChunk(loaded), current);
}

TEST(DynaSymbolChunkTest, ExprRecordAndDamagedTexts) {
    CExpressionChunk expression(0x41);
    expression.SetLogicalPos(0x1000);
    expression.SetUncommonNameDirect(CString("rit."));
    const Bytes record = nvtest::Record(
        CExpressionChunk::kTag, 0x41, Concat({SimplePart(0x08800C00, false, 0), U8(3), U16(4), {'r', 'i', 't', '.'}}));
    EXPECT_EQ(nvtest::SavedChunk(expression), record);
    CExpressionChunk loaded(0x41);
    nvtest::ExpectChunkRecordLoads(loaded, 586, record);
    loaded.OnFinishLoading();
    EXPECT_EQ(loaded.GetText(), CString("rit."));
    EXPECT_EQ(loaded.GetWidthFactor(), 4);
    EXPECT_EQ(nvtest::SavedChunk(loaded), record);

    // A text longer than what remains of the stream is a damaged record, for both classes.
    CExpressionChunk cut(1);
    nvtest::ExpectChunkRecordLoads(
        cut, 586, nvtest::Record(CExpressionChunk::kTag, 1, Concat({SimplePart(0, false, 0), U8(3), U16(40), {'a'}})),
        true);
    EXPECT_TRUE(cut.GetText().IsEmpty());
    CDynaSymbolChunk cutMark(1);
    nvtest::ExpectChunkRecordLoads(
        cutMark, 586,
        nvtest::Record(CDynaSymbolChunk::kTag, 1,
                       Concat({SimplePart(0, false, dtF), U16(90), U8(3), U16(0x7FFF), {'a'}})),
        true);
    EXPECT_TRUE(cutMark.GetText().IsEmpty());
}

TEST(DynaSymbolChunkTest, SimpleSymbolsComeAndGoThroughTheirAtoms) {
    nvtest::CAtomTestDocument doc;
    CPart* part = doc.AddPart(1, 1);
    CMeasure* measure = part->GetSystemManager()->GetSystemRef(0)->GetMeasureRef(0);
    auto insert = [&](unsigned tag, int kind, int pos) {
        return COpSimpleMeasureChunkIns::DoIt(measure, tag, kind, doc.m_IDGen.GetNewID(), pos);
    };
    auto* mark = static_cast<CDynaSymbolChunk*>(insert(CDynaSymbolChunk::kTag, dtMF, 1000));
    auto* expression = static_cast<CExpressionChunk*>(insert(CExpressionChunk::kTag, 0, 2000));
    CSimpleMeasureChunk* breath = insert(CBreathChunk::kTag, 0, 3000);
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(expression, nullptr);
    ASSERT_NE(breath, nullptr);
    EXPECT_EQ(mark->GetKind(), dtMF);

    EXPECT_TRUE(nvtest::CheckAtomRoundTrip(doc, new COpDynamicsSymbolVolume(mark, 44)));
    EXPECT_EQ(mark->GetVolume(), 44);

    // Each removal undoes to the same bytes: the expression's text and the breath mark's place come back.
    expression->SetUncommonNameDirect(CString("espressivo"));
    expression->CheckLen();
    breath->SetBasePitchExDirect(0x08800500);
    const unsigned expressionId = expression->GetID();
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(expression->Remove(&op, nullptr)); }));
    EXPECT_TRUE(
        nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) { EXPECT_TRUE(breath->Remove(&op, nullptr)); }));
    ASSERT_TRUE(doc.m_undo.Undo());
    ASSERT_TRUE(doc.m_undo.Undo());
    auto* back = static_cast<CExpressionChunk*>(measure->FindChunkByID(expressionId));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetText(), CString("espressivo"));

    // An expression made through the operator, empty until its caller names it.
    unsigned madeId = 0;
    EXPECT_TRUE(nvtest::CheckEditRoundTrip(doc, [&](CScoreOperator& op) {
        CExpressionChunk* made = CExpressionChunk::Create(&op, measure, 500);
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->GetText().IsEmpty());
        madeId = made->GetID();
    }));
    EXPECT_NE(measure->FindChunkByID(madeId), nullptr);
    // Without an operator or a measure nothing is made, and a symbol outside a measure is not removed.
    EXPECT_EQ(CExpressionChunk::Create(nullptr, measure, 0), nullptr);
    EXPECT_EQ(CDynaSymbolChunk::Create(&doc.m_operator, nullptr, dtF, 0), nullptr);
    CDynaSymbolChunk loose(1, dtF);
    EXPECT_FALSE(loose.Remove(&doc.m_operator, nullptr));
}
