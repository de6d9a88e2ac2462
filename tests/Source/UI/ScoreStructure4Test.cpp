#include "Source/UI/ScoreStructure4.h"
#include "Source/Mac/MacMFC/Threads/ProgressInterface.h"
#include "Source/Operations/ScoreOperator.h"
#include "Source/Score/Measure.h"
#include "Source/Score/NoteChunk.h"
#include "Source/Score/Part.h"
#include "Source/Score/Score.h"
#include "Source/Score/Staff.h"
#include "Source/Score/StemChunk.h"
#include "Source/Score/SystemManager.h"
#include "Source/Score/VerticalEvent.h"
#include "Source/Score/Voices.h"
#include "Source/UI/Notavia4App.h"
#include "Source/UI/Notavia4Doc.h"
#include "tests/support/AtomHarness.h"
#include "tests/support/ChildChecks.h"
#include "tests/support/FileContents.h"
#include "tests/support/ScoreStructureFixture.h"
#include "tests/support/StartedApp.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace score_structure4_test {

using namespace nv;

// Opens, through the application, a score of one two-voice part "Violin" of one row and bars bars; with an
// ossia above the row when asked.
CNotavia4Doc* OpenViolin(nvtest::CStartedApp<>& s, const QTemporaryDir& dir, const char* name, int bars,
                         bool ossia = false) {
    nvtest::CAtomTestDocument source;
    CPart* part = nvtest::AddTwoVoicePart(source.m_score, "Violin", 1, bars);
    if (ossia) {
        CScoreOperator op(nullptr, nullptr, source.m_score.GetIDGen());
        CStaff* row = part->GetSystemManager()->GetStaffRef(0);
        row->GetCreateTopOssia(&op, 0, row);
    }
    const QString path = dir.filePath(name);
    nvtest::WriteAll(path, nvtest::SavedScoreBytes(source.m_score));
    return s.Open(path);
}

// The description of one staff from the slots given (document, part index, staff position), with the voices
// given of the first slot's document.
CScrStrucPart Staff(std::vector<CNotavia4Doc*> docs, std::vector<int> voices, int staffPos = 0) {
    CScrStrucPart p;
    p.m_nId = 0;
    p.m_strName = "Violin";
    for (CNotavia4Doc* doc : docs) {
        p.m_lstDocs.push_back(doc);
        p.m_lstPartIdx.push_back(doc ? 0 : -1);
        p.m_lstStaffPos.push_back(doc ? staffPos : -1);
    }
    for (int v : voices) {
        CScrStrucVoice& voice = p.m_lstVoices.emplace_back();
        voice.m_nId = static_cast<int>(p.m_lstVoices.size()) - 1;
        voice.m_nVoice = v;
        voice.m_nStaffPos = 0;
        voice.m_nPartIdx = 0;
        voice.m_pDoc = docs.front();
    }
    return p;
}

CScrStrucDoc Document(CScrStrucPart p) {
    CScrStrucDoc doc;
    doc.m_nId = 0;
    doc.m_pDoc = p.m_lstDocs.front();
    CScrStrucScorePart& sp = doc.m_lstScoreParts.emplace_back();
    sp.m_nId = 0;
    sp.m_strName = "Violin";
    sp.m_lstDocs = p.m_lstDocs;
    sp.m_lstPartIdx = p.m_lstPartIdx;
    sp.m_lstParts.push_back(p);
    return doc;
}

// Builds the description into a new document of its own, as the application's File New does.
std::unique_ptr<CNotavia4Doc> Build(const CScrStrucDoc& description) {
    auto target = std::make_unique<CNotavia4Doc>();
    CScoreStructure4 builder;
    builder.m_doc = description;
    target->SetScore(new CScore);
    EXPECT_EQ(builder.CreateDocument(target.get()), 1);
    return target;
}

CStaff* MainRow(CNotavia4Doc& doc) {
    CSystemManager* manager = doc.GetScore()->GetPart(0)->GetSystemManager();
    return manager->GetNoOssiaStaffRef(0);
}

std::vector<bool> Visible(CStaff& row) {
    std::vector<bool> visible;
    for (int m = 0; m < row.GetNumOfMeasures(); ++m)
        visible.push_back(row.GetMeasureRef(m)->IsVisible());
    return visible;
}

bool HasMusicInVoice(CStaff& row, int voice, int from, int to) {
    for (int m = from; m < to; ++m)
        if (row.GetMeasureRef(m)->ContainsVoice(voice))
            return true;
    return false;
}

// The sounding pitches of the notes of bars from to to of the row, bar after bar.
std::vector<int> Pitches(CStaff& row, int from, int to) {
    std::vector<int> pitches;
    for (int m = from; m < to; ++m)
        for (CVerticalEventChunk* event : VerticalEvents(*row.GetMeasureRef(m)))
            for (int slot = 0; slot < CVerticalEventChunk::kNumSlots; ++slot)
                if (auto* stem = dynamic_cast<CStemChunk*>(event->GetStem(slot)))
                    for (const CNoteChunk* note : stem->GetNotes())
                        pitches.push_back(note->GetMidiPitch(true));
    return pitches;
}

TEST(ScoreStructure4DeathTest, OneStaffGetsItsOssiasAndOnlyTheVoicesKept) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        CNotavia4Doc* a = OpenViolin(s, dir, "A.enf", 3, true);
        ASSERT_NE(a, nullptr);
        // As a shown score is: laid out.
        a->GetScore()->RearrangePages(nullptr);
        const QByteArray before = nvtest::SavedScoreBytes(*a->GetScore());

        for (const std::vector<int>& voices : {std::vector<int>{0, 1}, std::vector<int>{0}}) {
            std::unique_ptr<CNotavia4Doc> built = Build(Document(Staff({a}, voices)));
            ASSERT_EQ(built->GetScore()->GetParts().size(), 1u);
            CPart* part = built->GetScore()->GetPart(0);
            EXPECT_EQ(std::string(part->GetName()), "Violin");
            CSystemManager* manager = part->GetSystemManager();
            EXPECT_EQ(manager->GetNumOfNoOssiaStaffs(), 1);
            EXPECT_EQ(manager->GetNumOfStaffs(), 2);
            EXPECT_EQ(manager->GetNumOfSystems(), 3);
            CStaff* row = MainRow(*built);
            EXPECT_EQ(row->GetTopOssiasCount(), 1);
            EXPECT_TRUE(HasMusicInVoice(*row, 0, 0, 3));
            EXPECT_EQ(HasMusicInVoice(*row, 1, 0, 3), voices.size() == 2);
            EXPECT_EQ(Visible(*row), (std::vector<bool>{true, true, true}));
        }
        // The source was changed only inside operations cancelled again.
        EXPECT_EQ(nvtest::SavedScoreBytes(*a->GetScore()), before);
        EXPECT_FALSE(a->IsModified());
    });
}

TEST(ScoreStructure4DeathTest, SlotsFollowOneAnotherAndSlotsWithoutMusicBecomeHiddenBars) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        CNotavia4Doc* a = OpenViolin(s, dir, "A.enf", 3);
        CNotavia4Doc* b = OpenViolin(s, dir, "B.enf", 2);
        ASSERT_TRUE(a && b);

        // A then B: B's music starts in the bar after A's last.
        std::unique_ptr<CNotavia4Doc> joined = Build(Document(Staff({a, b}, {0, 1})));
        CStaff* row = MainRow(*joined);
        ASSERT_EQ(row->GetNumOfMeasures(), 5);
        EXPECT_EQ(Visible(*row), std::vector<bool>(5, true));
        EXPECT_TRUE(HasMusicInVoice(*row, 0, 3, 5));
        // Every note sounds as it did in its source.
        CStaff* rowA = MainRow(*a);
        CStaff* rowB = MainRow(*b);
        EXPECT_FALSE(Pitches(*rowA, 0, 3).empty());
        EXPECT_EQ(Pitches(*row, 0, 3), Pitches(*rowA, 0, 3));
        EXPECT_EQ(Pitches(*row, 3, 5), Pitches(*rowB, 0, 2));

        // An empty first slot: one hidden bar, then B's music from bar 1.
        std::unique_ptr<CNotavia4Doc> late = Build(Document(Staff({nullptr, b}, {0})));
        row = MainRow(*late);
        ASSERT_EQ(row->GetNumOfMeasures(), 3);
        EXPECT_EQ(Visible(*row), (std::vector<bool>{false, true, true}));
        EXPECT_FALSE(HasMusicInVoice(*row, 0, 0, 1));
        EXPECT_TRUE(HasMusicInVoice(*row, 0, 1, 3));

        // A slot whose part lacks the staff: hidden bars for all of A's bars, then B's.
        CScrStrucDoc description = Document(Staff({a, b}, {0}));
        description.m_lstScoreParts[0].m_lstParts[0].m_lstStaffPos = {5, 0};
        std::unique_ptr<CNotavia4Doc> missing = Build(description);
        row = MainRow(*missing);
        ASSERT_EQ(row->GetNumOfMeasures(), 5);
        EXPECT_EQ(Visible(*row), (std::vector<bool>{false, false, false, true, true}));
    });
}

TEST(ScoreStructure4DeathTest, TheVoiceTemplateOfANewStaffIsAlwaysInTheTable) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        QTemporaryDir dir;
        CNotavia4Doc* a = OpenViolin(s, dir, "A.enf", 1);
        ASSERT_NE(a, nullptr);
        CStaff* source = a->GetScore()->GetPart(0)->GetSystemManager()->GetNoOssiaStaffRef(0);
        struct Case {
            int sourceIndex;
            int mapped; // the map's entry for it; -1 when the full table took no voice
            int expected;
        };
        // The voice table of a score holds at most 256 templates, so the map covers every index a row can have.
        const Case cases[] = {{1, 3, 3}, {1, -1, 0}, {0, 7, 7}};
        for (const Case& c : cases) {
            source->SetTemplateIndexDirect(c.sourceIndex);
            CNotavia4Doc target;
            target.SetScore(new CScore);
            CPart* part = new CPart(target.GetIDGenerator().GetNewID());
            part->CreatePartEmpty(target.GetScore());
            target.GetScore()->AddPart(part);
            int map[CScoreStructure4::kTemplateMapSize];
            std::fill(std::begin(map), std::end(map), c.mapped);
            CScoreStructure4 builder;
            CProgressInterface progress([](CProgressInterface*) { return true; }, true);
            CScrStrucPart p = Staff({a}, {0});
            EXPECT_EQ(builder.CreatePart(part, &target, p, &progress, map), 1);
            EXPECT_EQ(part->GetSystemManager()->GetNoOssiaStaffRef(0)->GetTemplateIndex(), c.expected)
                << c.sourceIndex << " " << c.mapped;
        }
    });
}

TEST(ScoreStructure4DeathTest, AnEmptyListMakesNoDocumentAndTheBuilderIsReachableWhileItLives) {
    NV_EXPECT_CHILD_PASSES([] {
        nvtest::CStartedApp<> s;
        ASSERT_TRUE(s.started);
        EXPECT_EQ(CScoreStructure4::m_pThis, nullptr);
        {
            CScoreStructure4 builder;
            EXPECT_EQ(CScoreStructure4::m_pThis, &builder);
            std::vector<CScrStrucDoc> none;
            EXPECT_EQ(builder.CreateAllDocs(none), 1);
            EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
            EXPECT_EQ(builder.CreateDocument(nullptr), 0);
            CNotavia4Doc empty;
            EXPECT_EQ(builder.CreateDocument(&empty), 0);
        }
        EXPECT_EQ(CScoreStructure4::m_pThis, nullptr);
        // Without a builder the structure road makes no document, and takes its request.
        s.app.m_nFlags |= CScoreStructure4::kFlagNewFromStructure;
        s.app.OnFileNew();
        EXPECT_EQ(s.app.GetOpenDocumentCount(), 0);
        EXPECT_EQ(s.app.m_nFlags & CScoreStructure4::kFlagNewFromStructure, 0u);
    });
}

} // namespace score_structure4_test
