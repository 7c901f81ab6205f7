#include "reports/StatementDocument.h"

#include "reports/AgentStatement.h"
#include "store/procedures.h"

namespace {

const QVector<bool> kJournalNumeric{false, false, false, false, true, true, true};

QStringList journalCells(const JournalRow& row) {
    return {ReportHtml::date(row.date),
            row.kind,
            row.counterpart,
            row.article,
            row.hasGoods ? ReportHtml::number(row.price) : QString(),
            row.hasGoods ? QString::number(row.count) : QString(),
            row.hasGoods ? ReportHtml::number(row.sum) : QString()};
}

void journal(ReportHtml& out, const AgentStatement& s) {
    out.heading(QStringLiteral("Операции с товаром за период"));
    if (s.kinds.isEmpty()) {
        out.paragraph(QStringLiteral("Операций с товаром за период не было."));
        return;
    }
    const QStringList header{QStringLiteral("Дата"),         QStringLiteral("Вид"),
                             QStringLiteral("Кому/От кого"), QStringLiteral("Назв. товара"),
                             QStringLiteral("Цена"),         QStringLiteral("Кол-во"),
                             QStringLiteral("Сумма")};
    for (const AgentStatement::KindGroup& group : s.kinds) {
        QVector<QStringList> rows;
        for (const JournalRow& row : group.rows)
            rows.append(journalCells(row));
        out.table(header, rows, kJournalNumeric);
        out.total(QStringLiteral("Итого «%1»: %2 шт. на сумму %3")
                      .arg(group.kind, QString::number(group.count), ReportHtml::money(group.sum)));
    }
}

void recounts(ReportHtml& out, const AgentStatement& s) {
    out.heading(QStringLiteral("Переучеты за период"));
    if (s.recounts.isEmpty()) {
        out.paragraph(QStringLiteral("Переучетов за период не было."));
        return;
    }
    QVector<QStringList> rows;
    for (const JournalRow& row : s.recounts)
        rows.append(
            {ReportHtml::date(row.date), row.time.toString(QStringLiteral("HH:mm:ss")), row.counterpart});
    out.table({QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Кто")}, rows,
              {false, false, false});
    out.paragraph(QStringLiteral(
        "Пересчитанный товар в журнал не записывается: он вошел в товар у реализатора и в долг."));
}

void cash(ReportHtml& out, const AgentStatement& s) {
    out.heading(QStringLiteral("Касса за период"));
    if (s.cash.isEmpty()) {
        out.paragraph(QStringLiteral("Касса за период не сдавалась."));
        return;
    }
    QVector<QStringList> rows;
    for (const AgentStatement::CashEntry& entry : s.cash)
        rows.append(
            {ReportHtml::date(entry.date), ReportHtml::number(entry.cash), ReportHtml::number(entry.salary)});
    out.table({QStringLiteral("Дата"), QStringLiteral("Касса"), QStringLiteral("Зарплата")}, rows,
              {false, true, true});
    out.total(QStringLiteral("Итого касса: %1, зарплата: %2")
                  .arg(ReportHtml::money(s.cashTotal), ReportHtml::money(s.salaryTotal)));
}

void heldGoods(ReportHtml& out, const AgentStatement& s) {
    const QString asOf = ReportHtml::date(s.asOf);
    out.heading(QStringLiteral("Товар у реализатора на %1").arg(asOf));
    if (s.held.isEmpty()) {
        out.paragraph(QStringLiteral("Товара у реализатора нет."));
    } else {
        QVector<QStringList> rows;
        for (const AgentStatement::HeldLine& line : s.held)
            rows.append({line.article, ReportHtml::number(line.price), QString::number(line.count),
                         ReportHtml::number(line.sum)});
        out.table({QStringLiteral("Назв. товара"), QStringLiteral("Цена"), QStringLiteral("Кол-во"),
                   QStringLiteral("Сумма")},
                  rows, {false, true, true, true});
        out.total(QStringLiteral("Итого: %1 шт. на сумму %2")
                      .arg(QString::number(s.heldCount), ReportHtml::money(s.heldTotal)));
    }
    out.line(QStringLiteral("Остаток на %1:").arg(asOf), ReportHtml::money(s.agent.remainder));
    // A negative debt is money the owner owes the agent, shown as a positive figure.
    if (s.agent.debt >= 0)
        out.line(QStringLiteral("Долг реализатора на %1:").arg(asOf), ReportHtml::money(s.agent.debt));
    else
        out.line(QStringLiteral("Долг хозяина на %1:").arg(asOf), ReportHtml::money(-s.agent.debt));
}

} // namespace

ReportHtml StatementDocument::layout(const AgentStatement& s) {
    ReportHtml out;
    out.title(QStringLiteral("Акт сверки"),
              QStringLiteral("за период с %1 по %2").arg(ReportHtml::date(s.from), ReportHtml::date(s.to)));
    out.line(QStringLiteral("Реализатор:"), s.agent.displayName());
    out.line(QStringLiteral("Паспорт:"), s.agent.passport);
    out.line(QStringLiteral("Адрес:"), s.agent.address);
    journal(out, s);
    recounts(out, s);
    cash(out, s);
    heldGoods(out, s);
    out.signatures(QStringLiteral("Хозяин"), QStringLiteral("Реализатор"),
                   NameWithInitials(s.agent.displayName()));
    return out;
}
