/*
 * Registers a one-argument aggregate with SQLite. Its step callback folds each non-NULL value into
 * a per-group Total, and its final callback reports that total.
 */
#include "platform/engine/ExactSum.h"

#include "platform/ExactDecimal.h"

#include <sqlite3.h>

namespace {

struct Total {
    double value;
    bool any;
};

void step(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return;
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, sizeof(Total)));
    if (!total)
        return sqlite3_result_error_nomem(context);
    // The first value is kept as it is, so a group with one value returns that value unchanged.
    total->value = total->any ? ExactDecimal::sum(total->value, sqlite3_value_double(values[0]))
                              : sqlite3_value_double(values[0]);
    total->any = true;
}

void finish(sqlite3_context* context) {
    // A size of 0 allocates nothing, so a group in which step never stored a value gets null here
    // and yields NULL.
    auto* total = static_cast<Total*>(sqlite3_aggregate_context(context, 0));
    if (!total || !total->any)
        return sqlite3_result_null(context);
    sqlite3_result_double(context, total->value);
}

} // namespace

int ExactSum::registerOn(sqlite3* db) {
    return sqlite3_create_function(db, "ZELMAR_SUM", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, step, finish);
}
