// The file-level work of the ledger survives being cut off at any file-changing call: each operation
// (the start with its backup, goods added with the undo snapshot, the undo, the restore) is run with
// the real interpreter and archiver, every process of it is ended at a call, the program is started
// again, and the folder must hold the five tables whole in the state before or after the operation,
// the archiver, and only archives that open.
#include "tests/kill/KillHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <iostream>

namespace {

KillHarness& harness() {
    static KillHarness instance;
    static const QString prepared = instance.prepare();
    EXPECT_TRUE(prepared.isEmpty()) << prepared.toStdString();
    return instance;
}

class KillSweep : public ::testing::TestWithParam<const char*> {};

// An interrupted undo left the folder without tables beside the copies; an interrupted restore left
// a mix of archive and current tables; an interrupted backup left the archiver as bcp.exe, so no
// backup ever worked again. None of that may come of a cut at any call.
TEST_P(KillSweep, EveryCutIsRepairedToTheStateBeforeOrAfter) {
    KillHarness& kill = harness();
    const KillHarness::Trace trace = kill.trace(QLatin1String(GetParam()));
    ASSERT_FALSE(trace.events.isEmpty());
    ASSERT_NE(trace.before, QString());
    ASSERT_NE(trace.after, QString());
    if (trace.checksHistory) {
        ASSERT_NE(trace.after, trace.before) << "the operation changed nothing";
    }
    int kills = 0;
    int repairs = 0;
    QVector<long> repairedAt;
    for (long point : KillHarness::sweepPoints(trace, 28)) {
        const KillHarness::Outcome outcome = kill.run(trace, point, KillHarness::Mode::All);
        kills += outcome.killed;
        repairs += outcome.repaired;
        if (outcome.repaired)
            repairedAt << point;
        EXPECT_TRUE(outcome.problem.isEmpty())
            << "killed at call " << point << " (" << outcome.killedAt.toStdString()
            << "): " << outcome.problem.toStdString();
    }
    // The repair itself cut off at its first calls, then the program started once more.
    for (int i = 0; i < repairedAt.size() && i < 3; ++i) {
        const KillHarness::Outcome outcome = kill.run(trace, repairedAt.at(i), KillHarness::Mode::All, i + 1);
        kills += outcome.killed + outcome.restartKilled;
        repairs += outcome.repaired;
        EXPECT_TRUE(outcome.problem.isEmpty())
            << "killed at call " << repairedAt.at(i) << " and the repair at its call " << i + 1 << ": "
            << outcome.problem.toStdString();
    }
    // The interpreter or the archiver ending alone, while the program goes on.
    int helperCuts = 0;
    for (const KillHarness::Event& e : trace.events) {
        if (e.program == QStringLiteral("kill_driver") || e.kind == QStringLiteral("write") ||
            helperCuts >= 6)
            continue;
        ++helperCuts;
        const KillHarness::Outcome outcome = kill.run(trace, e.number, KillHarness::Mode::One);
        kills += outcome.killed;
        repairs += outcome.repaired;
        EXPECT_TRUE(outcome.problem.isEmpty()) << e.program.toStdString() << " alone killed at call "
                                               << e.number << ": " << outcome.problem.toStdString();
    }
    std::cout << GetParam() << ": " << trace.events.size() << " calls, " << kills << " kills, " << repairs
              << " repairs" << std::endl;
    EXPECT_GT(kills, 0);
}

INSTANTIATE_TEST_SUITE_P(Operations, KillSweep, ::testing::Values("start", "addgoods", "undo", "restore"));
// Recount and return write the goods, the journal and the day's history in one transaction.
INSTANTIATE_TEST_SUITE_P(GoodsCount, KillSweep, ::testing::Values("recount", "return"));

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
