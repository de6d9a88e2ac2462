// Every test of the user interface runs with the score view's commands registered, as the program runs. The action
// manager takes the classes' registrations once, at its first use: registered by the first test that needed them,
// they came too late whenever an earlier test (a menu, the tool search) had made the manager already, and the
// view's commands were then missing for the rest of the process, while a menu test that ran first saw fewer.
#include "tests/Source/UI/ScoreViewHarness.h"

#include <gtest/gtest.h>

namespace score_view_actions_environment {

class CScoreViewActionsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { nvtest::RegisterScoreViewActions(); }
};

[[maybe_unused]] const ::testing::Environment* const g_pEnvironment =
    ::testing::AddGlobalTestEnvironment(new CScoreViewActionsEnvironment);

} // namespace score_view_actions_environment
