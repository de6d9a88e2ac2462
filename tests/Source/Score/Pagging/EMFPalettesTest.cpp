// The palette tools' state at start and the history of recent tool states: one entry per active command, six at
// most, kept between runs in hidden setting 8349.
#include "Source/Score/Pagging/EMFPalettes.h"

#include "Source/Mac/MacMFC/Settings/PropertiesOwner.h"
#include "tests/support/QtApp.h"
#include "tests/support/RecordingCustomValuesWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace emf_palettes_test {

using namespace nv;

EMF_LAST_STATE Active(unsigned id) {
    EMF_LAST_STATE state;
    state.active = id;
    return state;
}

std::vector<unsigned> ActiveCommands(const CEMFPalettes::States& states) {
    std::vector<unsigned> ids;
    for (const EMF_LAST_STATE& state : states)
        ids.push_back(state.active);
    return ids;
}

TEST(EMFPalettesTest, CommandsStartUncheckedWithTheBeamsAndGraceKindsDisabled) {
    const struct {
        unsigned id;
        unsigned char state;
    } cases[] = {
        {16400, 0xC0}, {16409, 0xC0}, {16410, 0x00}, {16413, 0x00}, {16414, 0xC0}, {16421, 0x40}, {16433, 0xC0},
        {16434, 0xC3}, {16447, 0xC2}, {16473, 0xC1}, {16497, 0xC2}, {16503, 0xC0}, {16517, 0xC4}, {16528, 0xC5},
        {16545, 0xC6}, {16548, 0xC3}, {16551, 0xC6}, {16557, 0xC3}, {16560, 0xC1}, {16567, 0xC3}, {16573, 0x40},
        {16575, 0x00}, {16577, 0xC6}, {16578, 0xC2}, {16579, 0x00}, {16399, 0x00}, {16580, 0x00},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CEMFPalettes::InitialCmdState(c.id), c.state) << c.id;
    for (unsigned id = CEMFPalettes::kFirstCommand; id <= CEMFPalettes::kLastCommand; ++id)
        EXPECT_EQ(CEMFPalettes::InitialCmdState(id) & 0x20, 0) << id << " starts checked";
}

TEST(EMFPalettesTest, TheHistoryKeepsOneEntryPerCommandAndTheSixMostRecent) {
    CEMFPalettes::States states;
    EXPECT_EQ(states.GetCapacity(), 6u);
    for (unsigned id = 16401; id <= 16406; ++id)
        states.AddState(Active(id));
    EXPECT_EQ(ActiveCommands(states), (std::vector<unsigned>{16406, 16405, 16404, 16403, 16402, 16401}));
    states.AddState(Active(16407));
    EXPECT_EQ(ActiveCommands(states), (std::vector<unsigned>{16407, 16406, 16405, 16404, 16403, 16402}));
    states.AddState(Active(16404));
    EXPECT_EQ(ActiveCommands(states), (std::vector<unsigned>{16404, 16407, 16406, 16405, 16403, 16402}));
    // Pushing keeps duplicates; a smaller capacity drops the oldest.
    states.PushState(Active(16404));
    EXPECT_EQ(states.Front(), Active(16404));
    EXPECT_EQ(ActiveCommands(states), (std::vector<unsigned>{16404, 16404, 16407, 16406, 16405, 16403}));
    states.SetCapacity(2);
    EXPECT_EQ(ActiveCommands(states), (std::vector<unsigned>{16404, 16404}));
}

TEST(EMFPalettesTest, TheStoredHistoryReadsBackInItsOrderAndADamagedOneReadsEmpty) {
    const std::vector<unsigned char> stored = CEMFPalettes::DefaultHistory();
    ASSERT_EQ(stored.size(), 48u);
    EXPECT_EQ(stored[0], 16528 & 0xFF);
    EXPECT_EQ(stored[1], 16528 >> 8);
    CEMFPalettes::States states;
    states.Deserialize(stored);
    EXPECT_EQ(ActiveCommands(states), (std::vector<unsigned>{16528, 16436, 16574, 16575, 16504, 16505}));
    for (const EMF_LAST_STATE& state : states)
        EXPECT_EQ(state.mode, 0u);
    EXPECT_EQ(states.Serialize(), stored);

    // A state with a beam, dot and grace kind keeps them; the mode is not stored.
    CEMFPalettes::States one;
    EMF_LAST_STATE full{0x10, 16404, 16411, 16432, 16575};
    one.AddState(full);
    CEMFPalettes::States back;
    back.Deserialize(one.Serialize());
    full.mode = 0;
    ASSERT_EQ(back.GetSize(), 1u);
    EXPECT_EQ(back.Front(), full);

    // Lengths that are not whole states, and duplicates in the store.
    for (std::size_t length : {1u, 7u, 47u, 49u}) {
        CEMFPalettes::States damaged;
        damaged.AddState(Active(16400));
        damaged.Deserialize(std::vector<unsigned char>(length, 0x41));
        EXPECT_TRUE(damaged.IsEmpty()) << length;
    }
    std::vector<unsigned char> twice = stored;
    twice.insert(twice.end(), stored.begin(), stored.begin() + 8);
    states.Deserialize(twice);
    EXPECT_EQ(states.GetSize(), 6u);
}

TEST(EMFPalettesTest, TheHistoryLivesInTheSettingsBetweenRuns) {
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    CEMFPalettes::InitializeHiddenProperties(&owner);
    EXPECT_EQ(owner.GetHiddenPropertyValue_binary(CEMFPalettes::kHistorySetting), CEMFPalettes::DefaultHistory());
    CGProperties& holder = CGProperties::getInstance();
    IPropertiesOwner* const previous = holder;
    holder = &owner;

    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
    palettes->Reset();
    EXPECT_TRUE(palettes->Profile(false));
    EXPECT_EQ(palettes->GetLastState(), Active(16528));
    // Recording a tool state puts it in front; closing writes the history back.
    palettes->SetCmdState(16403, 0xE0);
    palettes->SetCmdState(16432, 0xE0);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
    palettes->StoreState();
    const EMF_LAST_STATE recorded = palettes->GetLastState();
    EXPECT_EQ(recorded.active, 16403u);
    EXPECT_EQ(recorded.dot, 16432u);
    EXPECT_EQ(recorded.mode, CEMFPalettes::kDelete);
    EXPECT_TRUE(palettes->Profile(true));
    const std::vector<unsigned char>& written = owner.GetHiddenPropertyValue_binary(CEMFPalettes::kHistorySetting);
    ASSERT_EQ(written.size(), 48u);
    EXPECT_EQ(written[0] | (written[1] << 8), 16403);
    EXPECT_EQ(written[4] | (written[5] << 8), 16432);

    palettes->Reset();
    holder = previous;
}

bool Checked(unsigned id) {
    return (CEMFPalettes::GetInstance()->GetCmdState(id) & 0x20) != 0;
}

bool Enabled(unsigned id) {
    return (CEMFPalettes::GetInstance()->GetCmdState(id) & 0x40) != 0;
}

// Choosing commands as the palette does, from a new start.
class EMFPalettesChoosingTest : public ::testing::Test {
protected:
    void SetUp() override {
        nvtest::EnsureApplication();
        palettes->ResetToInitialState();
    }
    void TearDown() override { palettes->Reset(); }

    CEMFPalettes* palettes = CEMFPalettes::GetInstance();
};

TEST_F(EMFPalettesChoosingTest, ShortNotesEnableTheBeamsAndTheBeamsAreARadioGroup) {
    EXPECT_EQ(palettes->GetActiveCommand(), 0u);
    EXPECT_EQ(palettes->GetMode(), CEMFPalettes::kInsert);
    for (unsigned beam : {16410u, 16411u, 16412u})
        EXPECT_FALSE(Enabled(beam)) << beam;
    EXPECT_EQ(palettes->UpdateCommandsState(16404), 1); // Note 1/8
    EXPECT_EQ(palettes->GetActiveCommand(), 16404u);
    EXPECT_TRUE(Enabled(16410));
    EXPECT_TRUE(Enabled(16574)) << "grace kinds follow an eighth";
    palettes->UpdateCommandsState(16410);
    palettes->UpdateCommandsState(16412);
    EXPECT_FALSE(Checked(16410));
    EXPECT_TRUE(Checked(16412));
    EXPECT_TRUE(Checked(16404));
    // Unchecking the note disables the beams again.
    palettes->UpdateCommandsState(16404);
    EXPECT_FALSE(Checked(16404));
    EXPECT_FALSE(Enabled(16410));
    EXPECT_FALSE(Enabled(16574));
    // A sixty-fourth takes the grace kinds only while a beam is checked (the left beam still is).
    palettes->UpdateCommandsState(16407);
    EXPECT_TRUE(Enabled(16574));
    palettes->UpdateCommandsState(16412);
    EXPECT_FALSE(Checked(16412));
    EXPECT_FALSE(Enabled(16574));
    EXPECT_EQ(palettes->GetLastNoteRestCommand(), 16407u);
}

TEST_F(EMFPalettesChoosingTest, ADotStaysWithANoteAlreadyCheckedAndGoesWithANewOne) {
    palettes->UpdateCommandsState(16432); // Dot
    EXPECT_EQ(palettes->GetActiveCommand(), 16432u);
    palettes->UpdateCommandsState(16403); // an unchecked quarter note releases the dot
    EXPECT_FALSE(Checked(16432));
    EXPECT_TRUE(Checked(16403));
    palettes->UpdateCommandsState(16432); // a dot keeps the note
    EXPECT_TRUE(Checked(16403));
    EXPECT_TRUE(Checked(16432));
    palettes->UpdateCommandsState(16403); // the checked quarter again: unchecked, the dot stays
    EXPECT_FALSE(Checked(16403));
    EXPECT_TRUE(Checked(16432));
}

TEST_F(EMFPalettesChoosingTest, TheActiveSharpChosenAgainAndIdsOutsideThePaletteChangeNothing) {
    EXPECT_EQ(palettes->UpdateCommandsState(16416), 1);
    EXPECT_EQ(palettes->UpdateCommandsState(16416), 0);
    EXPECT_TRUE(Checked(16416));
    EXPECT_EQ(palettes->UpdateCommandsState(16399), 0);
    EXPECT_EQ(palettes->UpdateCommandsState(16580), 0);
    EXPECT_EQ(palettes->GetActiveCommand(), 16416u);
    // Another tool releases the sharp.
    palettes->UpdateCommandsState(16529);
    EXPECT_FALSE(Checked(16416));
    EXPECT_EQ(palettes->GetActiveCommand(), 16529u);
    // The last command is never the active one.
    palettes->UncheckAll(1);
    palettes->SetCmdState(16579, 0xA0);
    EXPECT_EQ(palettes->GetActiveCommand(), 0u);
}

// A damaged setting 8349 leaves the history empty: the last state is then a zero state, never the front of an
// empty list.
TEST_F(EMFPalettesChoosingTest, AnEmptyHistoryGivesAZeroLastStateAndRestoringOnlyUnchecks) {
    palettes->GetStates().Deserialize(std::vector<unsigned char>(7, 0x41));
    ASSERT_TRUE(palettes->GetStates().IsEmpty());
    EXPECT_EQ(palettes->GetLastState(), EMF_LAST_STATE{});
    palettes->UpdateCommandsState(16403);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
    palettes->GetStates().Clear();
    palettes->StoreMode();
    palettes->RestoreMode();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
    palettes->RestoreState();
    EXPECT_EQ(palettes->GetActiveCommand(), 0u);
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kRestoring, 0u);
}

// The view's palette handler: choose, insert mode, record. Select toggles back to the stored mode.
TEST_F(EMFPalettesChoosingTest, RestoringReturnsToTheRecordedToolBeamAndDotAndTheModeComesBack) {
    palettes->UpdateCommandsState(16405); // Note 1/16
    palettes->UpdateCommandsState(16411); // Middle Beam
    palettes->UpdateCommandsState(16432); // Dot
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    palettes->StoreState();
    const EMF_LAST_STATE recorded = palettes->GetLastState();
    EXPECT_EQ(recorded, (EMF_LAST_STATE{CEMFPalettes::kInsert, 16405, 16411, 16432, 0}));

    palettes->UncheckAll(1);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kHand);
    palettes->RestoreState();
    EXPECT_EQ(palettes->GetActiveCommand(), 16405u);
    EXPECT_TRUE(Checked(16411));
    EXPECT_TRUE(Checked(16432));
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kInsert);

    // StoreMode keeps the mode in the front state, RestoreMode brings it back.
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
    palettes->StoreMode();
    EXPECT_EQ(palettes->GetLastState().mode, CEMFPalettes::kDelete);
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kSelect);
    palettes->RestoreMode();
    EXPECT_EQ(palettes->GetMode() & CEMFPalettes::kToolMask, CEMFPalettes::kDelete);
}

TEST_F(EMFPalettesChoosingTest, TheStandardStateTogglesOrSetsWithoutGroupsOrEnabling) {
    palettes->VerifyStandardState(16404);
    EXPECT_TRUE(Checked(16404));
    EXPECT_FALSE(Enabled(16410)) << "no enabling";
    palettes->VerifyStandardState(16404, true);
    EXPECT_TRUE(Checked(16404));
    palettes->VerifyStandardState(16403, true); // another tool releases the eighth
    EXPECT_FALSE(Checked(16404));
    EXPECT_TRUE(Checked(16403));
    palettes->VerifyStandardState(16403);
    EXPECT_FALSE(Checked(16403));
}

TEST_F(EMFPalettesChoosingTest, CustomWindowsShowWithTheirCommandAndHandTheirValuesOver) {
    nvtest::CRecordingCustomValuesWindow rest;
    nvtest::CRecordingCustomValuesWindow time;
    palettes->SetCustomValuesWindow(16431, &rest);
    palettes->SetCustomValuesWindow(16497, &time);
    const auto customs = CEMFPalettes::m_aCustoms;
    rest.SetValues(5, 0);
    time.SetValues(6, 8);
    palettes->UpdateCommandsState(16497); // the custom time signature
    EXPECT_TRUE(time.m_bShown);
    EXPECT_FALSE(rest.m_bShown);
    EXPECT_EQ(CEMFPalettes::m_aCustoms[1], 6);
    EXPECT_EQ(CEMFPalettes::m_aCustoms[2], 8);
    EXPECT_EQ(CEMFPalettes::m_aCustoms[0], customs[0]) << "the rest's window was not chosen";
    palettes->UpdateCommandsState(16431);
    EXPECT_TRUE(rest.m_bShown);
    EXPECT_FALSE(time.m_bShown);
    EXPECT_EQ(CEMFPalettes::m_aCustoms[0], 5);
    // Back from the values to a window, and nothing while a restore runs.
    CEMFPalettes::m_aCustoms[1] = 3;
    palettes->UpdateCustomCommandsSettings(false, 16497);
    EXPECT_EQ(time.m_nFirst, 3);
    palettes->Flags(0, CEMFPalettes::kRestoring);
    const int calls = rest.m_nShowCalls;
    palettes->DialogCommands(16431);
    EXPECT_EQ(rest.m_nShowCalls, calls);
    palettes->Flags(CEMFPalettes::kRestoring, 0);
    palettes->SetCustomValuesWindow(16431, nullptr);
    palettes->SetCustomValuesWindow(16497, nullptr);
    CEMFPalettes::m_aCustoms = customs;
}

// The tool chosen last comes back at the next start: the main frame writes the history when it closes and reads
// it when it is made, and a restore chooses the front's tool again.
TEST_F(EMFPalettesChoosingTest, TheToolChosenLastReturnsAfterTheHistoryWentThroughTheSettings) {
    IPropertiesOwner owner;
    owner.InitializeHiddenProperties(false);
    CEMFPalettes::InitializeHiddenProperties(&owner);
    CGProperties& holder = CGProperties::getInstance();
    IPropertiesOwner* const previous = holder;
    holder = &owner;
    palettes->UpdateCommandsState(16424); // Rest 1/2
    palettes->Flags(CEMFPalettes::kToolMask, CEMFPalettes::kInsert);
    palettes->StoreState();
    palettes->Profile(true);
    palettes->ResetToInitialState();
    palettes->Profile(false);
    EXPECT_EQ(palettes->GetLastState().active, 16424u);
    palettes->RestoreState();
    EXPECT_EQ(palettes->GetActiveCommand(), 16424u);
    holder = previous;
}

TEST(EMFPalettesTest, CustomValuesStartAtTwoFourFourThreeOne) {
    EXPECT_EQ(CEMFPalettes::m_aCustoms, (std::array<std::uint16_t, 5>{2, 4, 4, 3, 1}));
}

TEST(EMFPalettesTest, TiesTheMultipleRestAndTheDotsCannotBeChanged) {
    for (unsigned id : {16414u, 16415u, 16431u, 16432u, 16433u})
        EXPECT_FALSE(CEMFPalettes::IsChangeable(id)) << id;
    for (unsigned id : {16400u, 16413u, 16416u, 16430u, 16434u, 16497u})
        EXPECT_TRUE(CEMFPalettes::IsChangeable(id)) << id;
}

} // namespace emf_palettes_test
