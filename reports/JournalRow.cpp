#include "reports/JournalRow.h"

#include "platform/engine/Query.h"

JournalRow JournalRow::at(const Query& journal, int row) {
    const auto field = [&](const char* name) {
        return journal.fieldAt(row, journal.fieldIndex(QLatin1String(name)));
    };
    JournalRow out;
    out.date = field("o_date").asDate();
    out.time = field("o_time").asTime();
    out.kind = field("o_name").asString();
    out.counterpart = field("o_komu").asString();
    out.article = field("t_name").asString();
    // Empty goods fields read as 0 and are shown empty, never as a 0 the ledger did not write.
    out.hasGoods = !field("t_col").isNull() || !field("t_summ").isNull();
    out.price = field("t_price").asFloat();
    out.count = field("t_col").asInteger();
    out.sum = field("t_summ").asFloat();
    return out;
}
