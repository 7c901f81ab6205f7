// The settings windows' "Сохранить" cut off at each file-changing call: after the next start
// Zelmar.ini is, byte for byte, the file before or the file after (never a mix of a window's keys,
// never empty), no temporary file of the write is left, and the ledger is untouched.
#include "tests/kill/KillHarness.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

KillHarness& settingsHarness() {
    static KillHarness instance;
    static const QString prepared = instance.prepare();
    EXPECT_TRUE(prepared.isEmpty()) << prepared.toStdString();
    return instance;
}

class KillSweepSettings : public ::testing::TestWithParam<const char*> {};

// Salary and colours were written key by key (2 and 6 replacements of the file): a cut between them
// left a rate and percent, or a colour scheme, that nobody chose.
TEST_P(KillSweepSettings, ZelmarIniIsAlwaysTheOldOrTheNewFile) {
    KillHarness& kill = settingsHarness();
    const KillHarness::Trace trace = kill.trace(QLatin1String(GetParam()));
    ASSERT_FALSE(trace.events.isEmpty());
    ASSERT_NE(trace.settingsBefore, trace.settingsAfter) << "the window saved nothing";
    int kills = 0;
    for (long point : KillHarness::sweepPoints(trace, 40)) {
        const KillHarness::Outcome outcome = kill.run(trace, point, KillHarness::Mode::All);
        kills += outcome.killed;
        EXPECT_TRUE(outcome.problem.isEmpty()) << "killed at call " << point << " (" << outcome.killedAt.toStdString()
                                               << "): " << outcome.problem.toStdString();
    }
    std::cout << GetParam() << ": " << trace.events.size() << " calls, " << kills << " kills" << std::endl;
    EXPECT_GT(kills, 0);
}

INSTANTIATE_TEST_SUITE_P(SettingsWindows, KillSweepSettings,
                         ::testing::Values("salary", "colours", "password", "retention", "archivecopy"));

} // namespace
