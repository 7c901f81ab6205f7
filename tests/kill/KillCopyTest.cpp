// The copy of the day's archive into the second folder survives being cut off at any file-changing
// call: the start with a second folder set (and yesterday's archive not yet copied) is killed at the
// calls of its backup and of its copies, the program is started again, and the second folder must
// hold only archives that open under their final names, today's and yesterday's among them once the
// next start has run; the ledger is untouched throughout.
#include "tests/kill/KillHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <iostream>

namespace {

// Every call on the second folder that is not a write, the first and last write of each file there,
// and a spread of the start's other calls.
QVector<long> copyPoints(const KillHarness::Trace& trace) {
    QVector<long> points = KillHarness::sweepPoints(trace, 16);
    QString previousWrite;
    for (int i = 0; i < trace.events.size(); ++i) {
        const KillHarness::Event& e = trace.events.at(i);
        if (!e.path.contains(QStringLiteral("/stick")))
            continue;
        const bool write = e.kind == QStringLiteral("write");
        const bool lastWriteOfFile = write && (i + 1 == trace.events.size() ||
                                               trace.events.at(i + 1).path != e.path ||
                                               trace.events.at(i + 1).kind != e.kind);
        if (!write || e.path != previousWrite || lastWriteOfFile)
            points << e.number;
        previousWrite = write ? e.path : QString();
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

TEST(KillCopySweep, EveryCutLeavesOnlyWholeArchivesInTheSecondFolder) {
    KillHarness kill;
    const QString prepared = kill.prepare();
    ASSERT_TRUE(prepared.isEmpty()) << prepared.toStdString();
    const KillHarness::Trace trace = kill.trace(QStringLiteral("copy"));
    ASSERT_NE(trace.before, QString());
    const auto onStick = std::count_if(trace.events.begin(), trace.events.end(), [](const KillHarness::Event& e) {
        return e.path.contains(QStringLiteral("/stick"));
    });
    ASSERT_GT(onStick, 0) << "the start copied nothing to the second folder";
    int kills = 0;
    for (long point : copyPoints(trace)) {
        const KillHarness::Outcome outcome = kill.run(trace, point, KillHarness::Mode::All);
        kills += outcome.killed;
        EXPECT_TRUE(outcome.problem.isEmpty())
            << "killed at call " << point << " (" << outcome.killedAt.toStdString()
            << "): " << outcome.problem.toStdString();
    }
    std::cout << "copy: " << trace.events.size() << " calls, " << onStick << " on the second folder, " << kills
              << " kills" << std::endl;
    EXPECT_GT(kills, 0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
