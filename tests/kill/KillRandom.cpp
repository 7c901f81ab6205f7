// kill_random [kills] [seed]: the long kill run, not part of the test suite. Picks an operation, a
// call and whether every process or only the one making the call is ended, at random, for the given
// number of kills (500 unless told); one run in five has the repairing start cut as well. Prints what
// it found: kills tried, states lost, repairs made.
// Exit status 1 when any state was lost.
#include "tests/kill/KillHarness.h"

#include <QCoreApplication>

#include <iostream>
#include <map>
#include <random>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int wanted = argc > 1 ? std::atoi(argv[1]) : 500;
    const unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : std::random_device{}();
    std::mt19937 random(seed);
    KillHarness kill;
    const QString prepared = kill.prepare();
    if (!prepared.isEmpty()) {
        std::cerr << prepared.toStdString() << std::endl;
        return 2;
    }
    std::map<QString, KillHarness::Trace> traces;
    for (const QString& operation : KillHarness::operations()) {
        traces[operation] = kill.trace(operation);
        std::cout << operation.toStdString() << ": " << traces[operation].events.size()
                  << " file-changing calls" << std::endl;
    }
    int tried = 0, killed = 0, lost = 0, repaired = 0, repairsCut = 0;
    std::map<QString, int> perOperation;
    while (killed < wanted && tried < wanted * 3) {
        const QString operation =
            KillHarness::operations().at(int(random() % KillHarness::operations().size()));
        const KillHarness::Trace& trace = traces[operation];
        const long point = long(random() % (trace.events.size() + 1)) + 1;
        const auto mode = random() % 4 == 0 ? KillHarness::Mode::One : KillHarness::Mode::All;
        // One run in five has its repairing start cut as well, at one of its first calls.
        const long restartKillAt = random() % 5 == 0 ? long(random() % 12) + 1 : 0;
        const KillHarness::Outcome outcome = kill.run(trace, point, mode, restartKillAt);
        ++tried;
        killed += outcome.killed;
        repairsCut += outcome.restartKilled;
        perOperation[operation] += outcome.killed;
        repaired += outcome.repaired;
        if (!outcome.problem.isEmpty()) {
            ++lost;
            std::cout << "LOST " << operation.toStdString() << " call " << point << " ("
                      << outcome.killedAt.toStdString() << "): " << outcome.problem.toStdString()
                      << std::endl;
        }
        if (tried % 50 == 0)
            std::cout << tried << " runs, " << killed << " kills, " << lost << " lost, " << repaired
                      << " repairs" << std::endl;
    }
    std::cout << "seed " << seed << std::endl;
    for (const auto& [operation, count] : perOperation)
        std::cout << "  " << operation.toStdString() << ": " << count << " kills" << std::endl;
    std::cout << "kills tried: " << killed << " (runs " << tried << "), states lost: " << lost
              << ", repairs made: " << repaired << " (repairing starts cut as well: " << repairsCut << ")"
              << std::endl;
    return lost == 0 ? 0 : 1;
}
