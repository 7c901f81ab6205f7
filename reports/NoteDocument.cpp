#include "reports/NoteDocument.h"

#include "reports/AgentDetails.h"
#include "reports/JournalShown.h"
#include "store/procedures.h"

#include <QMap>

namespace {

QString noteTitle(const QString& kind) {
    if (kind == QStringLiteral("Приход"))
        return QStringLiteral("Накладная на выдачу товара реализатору");
    if (kind == QStringLiteral("Возврат"))
        return QStringLiteral("Накладная на возврат товара Хозяину");
    if (kind == QStringLiteral("Уход"))
        return QStringLiteral("Накладная на передачу товара");
    return QStringLiteral("Накладная");
}

QString period(const JournalShown& journal) {
    if (journal.rows.isEmpty() && journal.wholePeriod)
        return QStringLiteral("за весь период");
    const QString range =
        QStringLiteral("с %1 по %2").arg(ReportHtml::date(journal.from), ReportHtml::date(journal.to));
    return journal.wholePeriod ? QStringLiteral("за весь период (%1)").arg(range) : range;
}

} // namespace

ReportHtml NoteDocument::layout(const JournalShown& journal, const AgentDetails& agent, const QDate& today) {
    ReportHtml out;
    out.title(noteTitle(journal.kind),
              QStringLiteral("от %1, операции %2").arg(ReportHtml::date(today), period(journal)));
    out.line(QStringLiteral("Стороны:"), QStringLiteral("Хозяин и реализатор ") + agent.displayName());
    out.line(QStringLiteral("Паспорт реализатора:"), agent.passport);
    out.line(QStringLiteral("Адрес реализатора:"), agent.address);
    out.line(QStringLiteral("Вид операций:"), journal.kind);

    QVector<QStringList> rows;
    QStringList kinds; // in the order they first appear
    QMap<QString, qint64> counts;
    QMap<QString, double> sums;
    int number = 0;
    for (const JournalRow& row : journal.rows) {
        rows.append({QString::number(++number), ReportHtml::date(row.date), row.kind, row.counterpart,
                     row.article, row.hasGoods ? ReportHtml::number(row.price) : QString(),
                     row.hasGoods ? QString::number(row.count) : QString(),
                     row.hasGoods ? ReportHtml::number(row.sum) : QString()});
        if (!row.hasGoods)
            continue;
        if (!kinds.contains(row.kind))
            kinds.append(row.kind);
        counts[row.kind] += row.count;
        sums[row.kind] += row.sum;
    }
    out.table({QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Вид"),
               QStringLiteral("Кому/От кого"), QStringLiteral("Назв. товара"), QStringLiteral("Цена"),
               QStringLiteral("Кол-во"), QStringLiteral("Сумма")},
              rows, {true, false, false, false, false, true, true, true});
    // Receipts and returns are never added together: each kind has its own total.
    for (const QString& kind : kinds)
        out.total(QStringLiteral("Итого «%1»: %2 шт. на сумму %3")
                      .arg(kind, QString::number(counts.value(kind)), ReportHtml::money(sums.value(kind))));
    out.signatures(QStringLiteral("Хозяин"), QStringLiteral("Реализатор"),
                   NameWithInitials(agent.displayName()));
    return out;
}
