// The carrying over of a ledger from Paradox tables (--ledger=S|M|L, M by default; L is 10,000 agents,
// 200,000 goods lines, 2,000,000 journal rows, 500,000 cash entries and three years of history) against
// its floor in the same run, in pairs A B A B: reading every record and every field of the five files
// through pxlib and nothing more (ParadoxConversion: the library reading the file itself; the goal is
// within twice that), and the same read with the file served from memory as the conversion has it
// (ParadoxConversionVsMappedRead: what writing the new tables adds).
//
// The Paradox files are written once through pxlib's writer into bench/paradox-<size>/ beside this
// program and kept for the next runs (the writer takes minutes for L).
#include "bench/LedgerGenerator.h"
#include "bench/PairedTiming.h"
#include "bench/RatioReporter.h"
#include "paradox/ParadoxConversion.h"
#include "paradox/ParadoxTable.h"
#include "platform/engine/Catalogue.h"
#include "tests/paradox/ParadoxWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

LedgerGenerator::Size ledgerSize;
QString source;
QString target;

QVariant text(const QString& t) { return ParadoxWriter::cp1251(t); }

const char* const kSurnames[] = {"Петров", "Иванов", "Сидоренко", "Ёлкин", "Шевченко", "Коваль", "Бондаренко", "Ткаченко"};
const char* const kGoods[] = {"Хлеб", "Мыло", "Сахар", "Соль", "Чай «Липтон»", "Кофе", "Масло", "Молоко", "Ёршик", "Спички"};

ParadoxWriter::Row agent(int i) {
    return {21 + i, text(QString::fromUtf8(kSurnames[i % 8]) + QString::number(i)), text(QStringLiteral("Иван")),
                     text(QStringLiteral("Петрович")), text(QStringLiteral("КВ %1").arg(100000 + i)),
                     text(QStringLiteral("г. Киев, ул. Шевченко, д. %1").arg(i)), 12.5 * (i % 100), i % 7 ? QVariant() : QVariant(-3.75)};
}

ParadoxWriter::Row goodsLine(int i) {
    const double price = 0.25 * (i % 400 + 1);
    const double count = i % 50 + 1;
    return {double(21 + i % ledgerSize.agents), text(QString::fromUtf8(kGoods[i % 10]) + QString::number(i / 10 % 20)),
            price, count, price * count};
}

QDate firstDay() { return QDate::currentDate().addDays(-ledgerSize.historyDays); }

ParadoxWriter::Row journalRow(int i) {
    const QVariant day = firstDay().addDays(i % ledgerSize.historyDays);
    const QVariant time = QTime(0, 0).addSecs(i % 86400);
    if (i % 20 == 0)
        return {double(21 + i % ledgerSize.agents), day, time, text(QStringLiteral("Переучет")), text(QStringLiteral("Петров И.П."))};
    const double price = 0.25 * (i % 400 + 1);
    return {double(21 + i % ledgerSize.agents), day, time, text(i % 3 ? QStringLiteral("Приход") : QStringLiteral("Уход")),
            text(QStringLiteral("Хозяин")), text(QString::fromUtf8(kGoods[i % 10])), price, double(i % 9 + 1),
            price * (i % 9 + 1)};
}

ParadoxWriter::Row cashEntry(int i) {
    return {double(21 + i % ledgerSize.agents), firstDay().addDays(i / ledgerSize.agents % ledgerSize.historyDays),
            10.0 * (i % 90 + 1), 20 + 0.1 * (i % 90 + 1)};
}

ParadoxWriter::Row historyDay(int i) { return {firstDay().addDays(i), 1000.5 + i}; }

// Writes the five Paradox files unless a complete set is there from an earlier run.
bool writeSource() {
    const QString done = source + QStringLiteral("/complete");
    if (QFile::exists(done))
        return true;
    QDir(source).removeRecursively();
    QDir().mkpath(source);
    std::fprintf(stderr, "writing the Paradox tables of ledger %c into %s\n", ledgerSize.name, qPrintable(source));
    ParadoxWriter::Row (*const makers[])(int) = {agent, goodsLine, journalRow, cashEntry, historyDay};
    const int counts[] = {ledgerSize.agents, ledgerSize.goodsLines, ledgerSize.journalRows, ledgerSize.cashEntries,
                          ledgerSize.historyDays};
    for (int i = 0; i < 5; ++i) {
        const TableDef& def = Catalogue::tables().at(i);
        const int counter = i == 0 ? 20 + ledgerSize.agents + 7 : 0;
        if (!ParadoxWriter::write(source + QLatin1Char('/') + def.fileName, ParadoxWriter::ledgerFields(def), counts[i],
                                  makers[i], counter))
            return false;
    }
    QFile(done).open(QIODevice::WriteOnly);
    return true;
}

// Every record and field of the five tables through the library, read and dropped; the file read by
// the library's own stdio access, or served from the mapped file as the conversion reads it.
void readThroughLibrary(bool mapped) {
    double sink = 0;
    for (const TableDef& def : Catalogue::tables()) {
        ParadoxTable table(source + QLatin1Char('/') + def.fileName, def.fileName, true, mapped);
        const auto& fields = table.fields();
        table.forEachRecord([&](const char* record) {
            bool empty = false;
            for (int i = 0; i < fields.size(); ++i) {
                switch (fields[i].type) {
                case ParadoxTable::Type::Alpha:
                    sink += table.alpha(record, i, &empty).size();
                    break;
                case ParadoxTable::Type::Number:
                    sink += table.number(record, i, &empty);
                    break;
                case ParadoxTable::Type::Date:
                    sink += table.date(record, i, &empty).day();
                    break;
                case ParadoxTable::Type::Time:
                    sink += table.timeSeconds(record, i, &empty);
                    break;
                default:
                    sink += table.autoinc(record, i, &empty);
                }
            }
            return true;
        });
    }
    benchmark::DoNotOptimize(sink);
}

void Conversion(benchmark::State& state, bool mappedFloor) {
    ParadoxCounts counts;
    PairedTiming::run(
        state, [&] { counts = ParadoxConversion::convert(source, target); }, [mappedFloor] { readThroughLibrary(mappedFloor); },
        2.0, [] { QDir(target).removeRecursively(); });
    state.counters["journal_rows"] = counts.journalRows;
    QDir(target).removeRecursively();
}

} // namespace

int main(int argc, char** argv) {
    char letter = 'M';
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ledger=", 9) == 0)
            letter = argv[i][9];
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    QCoreApplication app(argc, argv);
    ledgerSize = LedgerGenerator::size(letter);
    source = QCoreApplication::applicationDirPath() + QStringLiteral("/paradox-%1").arg(QLatin1Char(ledgerSize.name));
    QTemporaryDir scratch;
    target = scratch.filePath(QStringLiteral("converted"));
    if (!writeSource()) {
        std::fprintf(stderr, "the Paradox tables could not be written\n");
        return 1;
    }
    // Against the library reading on its own; then against the library reading the mapped file, as
    // the conversion has it read.
    const int pairs = ledgerSize.name == 'L' ? 3 : 5;
    benchmark::RegisterBenchmark("ParadoxConversion", [](benchmark::State& state) { Conversion(state, false); })
        ->Iterations(pairs)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ParadoxConversionVsMappedRead", [](benchmark::State& state) { Conversion(state, true); })
        ->Iterations(pairs)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&restCount, rest.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("ledger %c: %d agents, %d goods lines, %d journal rows, %d cash entries, %d days of history\n",
                ledgerSize.name, ledgerSize.agents, ledgerSize.goodsLines, ledgerSize.journalRows, ledgerSize.cashEntries,
                ledgerSize.historyDays);
    return 0;
}
