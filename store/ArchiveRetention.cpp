#include "store/ArchiveRetention.h"

#include "platform/RegionalSettings.h"

#include <algorithm>
#include <vector>

namespace {

// Neighbouring archives further apart than this many days (or than the setting, when that is more)
// split the runs: a weekend or a holiday is no jump of the clock, even with a setting of 0 days.
constexpr int kShortestGap = 31;

struct Dated {
    QString name;
    QDate day;
};

// The dated archives, newest first.
std::vector<Dated> datedNewestFirst(const QStringList& names) {
    std::vector<Dated> dated;
    for (const QString& name : names) {
        const QDate day = RegionalSettings::parseDate(name.left(name.size() - 4));
        if (day.isValid())
            dated.push_back({name, day});
    }
    std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) { return a.day > b.day; });
    return dated;
}

} // namespace

ArchiveRetention::Plan ArchiveRetention::plan(const QStringList& names, const QDate& today, int days) {
    Plan plan;
    QDate reference = today; // where the age of the current run's archives is counted from
    QDate previous = today;  // the next newer archive seen, or today
    bool firstBeforeToday = true;
    const int gap = std::max(days, kShortestGap);
    for (const Dated& archive : datedNewestFirst(names)) {
        if (archive.day >= today)
            continue; // today's archive, or one dated ahead of the clock: never old
        if (previous.daysTo(archive.day) < -gap) {
            // A gap longer than the setting: a new run, aged from its own newest archive.
            reference = archive.day;
            if (firstBeforeToday)
                plan.newestBeforeGap = archive.name;
        }
        firstBeforeToday = false;
        previous = archive.day;
        if (archive.day.daysTo(reference) > days)
            plan.deleted << archive.name;
        else if (archive.day.daysTo(today) > days)
            plan.kept << archive.name;
    }
    return plan;
}
