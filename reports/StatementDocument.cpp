/*
 * Turns an AgentStatement into the ReportHtml of the reconciliation, section by section in the
 * fixed order that layout at the end calls them. The balance table works out the closing remainder
 * the turnovers predict and adds a row for any gap of half a kopeck or more. The cause paragraph
 * and the movements after the period appear only when the opening or closing balance is
 * incomplete. In that case the closing sentence also falls back to today's figures. Between each
 * table and its total line keepWithTable is called.
 */
#include "reports/StatementDocument.h"

#include "reports/AgentStatement.h"
#include "store/procedures.h"

#include <cmath>

namespace {

using Balance = BalanceHistory::Balance;
using Source = BalanceHistory::Source;

// Printed in place of a remainder or debt that the history could not establish.
const QString kUnknown = QStringLiteral("не установлен");
// Sums are compared with half a kopeck rather than zero, so floating-point leftovers below it
// count as nothing: a debt change of 0.004 adds no recount row, 0.005 does.
constexpr double kHalfKopeck = 0.005;

// A zero count prints as an empty cell, so a turnover without rows shows only its sum.
QString countText(qint64 count) {
    return count == 0 ? QString() : QString::number(count);
}

QStringList figureRow(const QString& label, const QString& count, const QString& sum) {
    return {label, count, sum};
}

QString remainderText(const Balance& b) {
    return b.remainderKnown() ? ReportHtml::amount(b.remainder) : kUnknown;
}

QString debtText(const Balance& b) {
    return b.debtKnown() ? ReportHtml::amount(b.debt) : kUnknown;
}

void balanceAndTurnovers(ReportHtml& out, const AgentStatement& s) {
    const AgentStatement::Turnovers& t = s.turnovers;
    const QString start = ReportHtml::date(s.from);
    const QString end = ReportHtml::date(s.to);
    // These seven rows are always present; what follows depends on whether both ends have a known
    // remainder and debt.
    QVector<QStringList> rows{
        figureRow(QStringLiteral("Остаток на начало периода (%1)").arg(start), QString(),
                  remainderText(s.opening)),
        figureRow(QStringLiteral("Долг реализатора на начало периода (%1)").arg(start), QString(),
                  debtText(s.opening)),
        figureRow(QStringLiteral("Получено товара от хозяина"), countText(t.fromOwnerCount),
                  ReportHtml::amount(t.fromOwner)),
        figureRow(QStringLiteral("Получено товара от других реализаторов"), countText(t.fromAgentsCount),
                  ReportHtml::amount(t.fromAgents)),
        figureRow(QStringLiteral("Передано товара другим реализаторам"), countText(t.passedOnCount),
                  ReportHtml::amount(t.passedOn)),
        figureRow(QStringLiteral("Возвращено товара хозяину"), countText(t.returnedCount),
                  ReportHtml::amount(t.returned)),
        figureRow(QStringLiteral("Сдано кассы"), QString(), ReportHtml::amount(t.cash)),
    };
    // The reconciliation arithmetic needs remainder and debt at both ends; otherwise only the
    // number of recounts is given, and only if there were any.
    if (s.opening.complete() && s.closing.complete()) {
        // A recount moves money from the remainder into the debt (or back): what the debt gained.
        const double moved = s.closing.debt - s.opening.debt;
        // The row appears for any recount or for a debt change of half a kopeck or more, so a debt
        // that moved without a recount still gets it, labelled "(0)". Example: debt 100 at the
        // start, 250 at the end → moved 150.
        if (!s.recounts.isEmpty() || std::fabs(moved) >= kHalfKopeck)
            rows.append(figureRow(QStringLiteral("Переучеты (%1): перенесено из остатка в долг")
                                      .arg(s.recounts.size()),
                                  QString(), ReportHtml::amount(moved)));
        // Example: opening remainder 1000, from owner 500, from agents 0, passed on 200, returned
        // 100, cash 300, moved 150 → expected 1000+500−200−100−300−150 = 750.
        const double expected =
            s.opening.remainder + t.fromOwner + t.fromAgents - t.passedOn - t.returned - t.cash - moved;
        // With expected 750, a closing remainder of 800 gives 50 and the "не зачтено" row, 700
        // gives −50 and the discrepancy row; anything within half a kopeck adds no row.
        const double notCounted = s.closing.remainder - expected;
        // A row that met a remainder of 0 took less than its sum; a remainder below what the rows give
        // means the ledger's figures were changed outside these rows.
        if (notCounted >= kHalfKopeck)
            rows.append(figureRow(QStringLiteral("Не зачтено сверх остатка (остаток не бывает ниже нуля)"),
                                  QString(), ReportHtml::amount(notCounted)));
        else if (notCounted <= -kHalfKopeck)
            rows.append(figureRow(QStringLiteral("Расхождение остатка с журналом"), QString(),
                                  ReportHtml::amount(notCounted)));
    } else if (!s.recounts.isEmpty()) {
        // Here the count goes in the count column and the sum stays blank, as the moved amount
        // needs complete balances.
        rows.append(figureRow(QStringLiteral("Переучеты за период"), QString::number(s.recounts.size()),
                              QString()));
    }
    rows.append(figureRow(QStringLiteral("Остаток на конец периода (%1)").arg(end), QString(),
                          remainderText(s.closing)));
    rows.append(figureRow(QStringLiteral("Долг реализатора на конец периода (%1)").arg(end), QString(),
                          debtText(s.closing)));
    // Salary comes after the closing figures and never enters expected above.
    rows.append(figureRow(QStringLiteral("Начислено зарплаты за период (в остаток не входит)"), QString(),
                          ReportHtml::amount(t.salary)));
    out.heading(QStringLiteral("Сальдо и обороты за период"));
    // One flag per column, true for the count and sum columns, as kJournalNumeric is for the
    // journal's price, count and sum.
    out.table({QStringLiteral("Показатель"), QStringLiteral("Кол-во, шт."), QStringLiteral("Сумма, грн.")},
              rows, {false, true, true});
    out.paragraph(QStringLiteral("Долг со знаком минус — долг хозяина реализатору."));
}

// Goes through the whole history, not just the period, keeping non-cash recount dates in the order
// met; two recounts on one day give that date once, and the dates are joined by ", ".
QString recountDates(const AgentStatement& s) {
    QStringList dates;
    for (const BalanceHistory::Movement& m : s.history.movements()) {
        if (!m.isCash && m.kind == QStringLiteral("Переучет") && !dates.contains(ReportHtml::date(m.date)))
            dates.append(ReportHtml::date(m.date));
    }
    return dates.join(QStringLiteral(", "));
}

// Source::Unknown, or any value outside the cases, gives an empty string.
QString sourceText(Source source, const QDate& today) {
    switch (source) {
    case Source::Forward:
        return QStringLiteral("от первой операции реализатора, когда остаток и долг были равны нулю");
    case Source::Backward:
        return QStringLiteral("от остатка и долга на %1 обратным счетом по всем операциям и кассе после "
                              "этой даты")
            .arg(ReportHtml::date(today));
    case Source::BackwardAssumed:
        return QStringLiteral("от остатка и долга на %1 обратным счетом, при условии, что остаток в это "
                              "время не опускался до нуля")
            .arg(ReportHtml::date(today));
    case Source::Unknown:
        break;
    }
    return QString();
}

// Three wordings: both parts known with their own sources, only their sum known with its source,
// or neither known.
QString balanceHow(const QString& which, const Balance& b, const QDate& today) {
    if (b.complete())
        return QStringLiteral("%1: остаток — %2; долг — %3.")
            .arg(which, sourceText(b.remainderSource, today), sourceText(b.debtSource, today));
    if (b.totalKnown())
        return QStringLiteral("%1: остаток и долг по отдельности не установить; их сумма выведена %2.")
            .arg(which, sourceText(b.totalSource, today));
    return QStringLiteral("%1: остаток и долг не установить.").arg(which);
}

void howDerived(ReportHtml& out, const AgentStatement& s, const QDate& today) {
    out.heading(QStringLiteral("Как получены остаток и долг"));
    out.paragraph(QStringLiteral(
        "Остатки и долги на прошедшие даты в учете не хранятся; они выведены из журнала операций и "
        "кассы: приход увеличивает остаток, передача, возврат и сданная касса уменьшают его (но не ниже "
        "нуля), переучет ставит остаток равным стоимости пересчитанного товара и переносит разницу в "
        "долг. Касса учтена в конце дня, за который сдана; исправленная касса — с ее последней суммой."));
    out.paragraph(balanceHow(QStringLiteral("На начало периода"), s.opening, today));
    out.paragraph(balanceHow(QStringLiteral("На конец периода"), s.closing, today));
    // The cause is given only when an end is incomplete; with recounts in the history it names
    // their dates, since the journal keeps no value for a recount.
    if (!s.opening.complete() || !s.closing.complete()) {
        const QString recounts = recountDates(s);
        out.paragraph(
            recounts.isEmpty()
                ? QStringLiteral("Причина: остаток стоял на нуле, и операция могла списать меньше своей суммы.")
                : QStringLiteral("Причина: переучет (%1) записывает в журнал только сам факт, без стоимости "
                                 "пересчитанного товара; после нулевого остатка операция могла списать "
                                 "меньше своей суммы.")
                      .arg(recounts));
    }
}

// Lists s.later under a heading from the day after `to` up to today, then ends with today's
// remainder and debt from the history, the figures the closing sentence falls back on.
void movementsAfter(ReportHtml& out, const AgentStatement& s, const QDate& today) {
    out.heading(QStringLiteral("Движения после периода (с %1 по %2)")
                    .arg(ReportHtml::date(s.to.addDays(1)), ReportHtml::date(today)));
    QVector<QStringList> rows;
    for (const BalanceHistory::Movement& m : s.later)
        rows.append({ReportHtml::date(m.date), m.kind, m.counterpart,
                     m.kind == QStringLiteral("Переучет") ? QString() : ReportHtml::amount(m.amount)});
    if (rows.isEmpty())
        out.paragraph(QStringLiteral("Движений после периода не было."));
    else
        out.table({QStringLiteral("Дата"), QStringLiteral("Вид"), QStringLiteral("Кому/От кого"),
                   QStringLiteral("Сумма, грн.")},
                  rows, {false, false, false, true});
    out.line(QStringLiteral("Остаток на %1:").arg(ReportHtml::date(today)),
             ReportHtml::money(s.history.remainderNow));
    out.line(QStringLiteral("Долг реализатора на %1:").arg(ReportHtml::date(today)),
             ReportHtml::money(s.history.debtNow));
}

// Example without a known closing total: remainderNow 300 and debtNow −500 give −200, so the
// sentence says the owner owes the agent 200 as of today.
void closing(ReportHtml& out, const AgentStatement& s, const QDate& today) {
    if (s.closing.totalKnown()) {
        out.boldParagraph(StatementDocument::closingSentence(s.to, s.closing.total));
        return;
    }
    out.boldParagraph(QStringLiteral("Сколько реализатор был должен на %1, по журналу установить нельзя "
                                     "(см. ниже). %2")
                          .arg(ReportHtml::date(s.to),
                               StatementDocument::closingSentence(
                                   today, s.history.remainderNow + s.history.debtNow)));
}

// Of the seven journal columns only price, count and sum are numeric.
const QVector<bool> kJournalNumeric{false, false, false, false, true, true, true};

// Rows without goods leave price, count and sum empty instead of printing zeros.
QStringList journalCells(const JournalRow& row) {
    return {ReportHtml::date(row.date),
            row.kind,
            row.counterpart,
            row.article,
            row.hasGoods ? ReportHtml::amount(row.price) : QString(),
            row.hasGoods ? QString::number(row.count) : QString(),
            row.hasGoods ? ReportHtml::amount(row.sum) : QString()};
}

// One table per kind group, each followed by its own total of count and sum for that kind.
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
        out.keepWithTable();
        out.total(QStringLiteral("Итого «%1»: %2 шт. на сумму %3")
                      .arg(group.kind, QString::number(group.count), ReportHtml::money(group.sum)));
    }
}

// Only date, time to the second and who; a recount has no sum to print.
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
            {ReportHtml::date(entry.date), ReportHtml::amount(entry.cash), ReportHtml::amount(entry.salary)});
    out.table({QStringLiteral("Дата"), QStringLiteral("Касса"), QStringLiteral("Зарплата")}, rows,
              {false, true, true});
    out.keepWithTable();
    out.total(QStringLiteral("Итого касса: %1, зарплата: %2")
                  .arg(ReportHtml::money(s.cashTotal), ReportHtml::money(s.salaryTotal)));
}

// keepWithTable is called on the empty branch too, so both branches end with it right before the
// signatures that layout adds next.
void heldGoods(ReportHtml& out, const AgentStatement& s, const QDate& today) {
    out.heading(QStringLiteral("Товар у реализатора на %1").arg(ReportHtml::date(today)));
    if (s.held.isEmpty()) {
        out.paragraph(QStringLiteral("Товара у реализатора нет."));
        out.keepWithTable();
        return;
    }
    QVector<QStringList> rows;
    for (const AgentStatement::HeldLine& line : s.held)
        rows.append({line.article, ReportHtml::amount(line.price), QString::number(line.count),
                     ReportHtml::amount(line.sum)});
    out.table({QStringLiteral("Назв. товара"), QStringLiteral("Цена"), QStringLiteral("Кол-во"),
               QStringLiteral("Сумма")},
              rows, {false, true, true, true});
    out.keepWithTable();
    out.total(QStringLiteral("Итого: %1 шт. на сумму %2")
                  .arg(QString::number(s.heldCount), ReportHtml::money(s.heldTotal)));
}

} // namespace

QString StatementDocument::period(const AgentStatement& s) {
    if (s.wholePeriod())
        return QStringLiteral("за весь период по %1").arg(ReportHtml::date(s.to));
    return QStringLiteral("за период с %1 по %2").arg(ReportHtml::date(s.from), ReportHtml::date(s.to));
}

// The sign picks the wording and the printed amount is always positive; a total within half a
// kopeck of zero, say −0.003, reads as no mutual debts.
QString StatementDocument::closingSentence(const QDate& day, double total) {
    const QString on = ReportHtml::date(day);
    if (total >= kHalfKopeck)
        return QStringLiteral("На %1 реализатор должен хозяину %2").arg(on, ReportHtml::money(total));
    if (total <= -kHalfKopeck)
        return QStringLiteral("На %1 хозяин должен реализатору %2").arg(on, ReportHtml::money(-total));
    return QStringLiteral("На %1 взаимных долгов нет.").arg(on);
}

// movementsAfter uses the same completeness test as the cause paragraph in howDerived, so the two
// always appear together.
ReportHtml StatementDocument::layout(const AgentStatement& s, const QDate& today) {
    ReportHtml out;
    out.title(QStringLiteral("Акт сверки взаиморасчетов"), period(s));
    out.line(QStringLiteral("Реализатор:"), s.agent.displayName());
    out.line(QStringLiteral("Паспорт:"), s.agent.passport);
    out.line(QStringLiteral("Адрес:"), s.agent.address);
    out.line(QStringLiteral("Составлен:"), ReportHtml::date(today));
    balanceAndTurnovers(out, s);
    closing(out, s, today);
    howDerived(out, s, today);
    if (!s.opening.complete() || !s.closing.complete())
        movementsAfter(out, s, today);
    journal(out, s);
    recounts(out, s);
    cash(out, s);
    heldGoods(out, s, today);
    // The owner's line has no name; the agent's carries his display name passed through
    // NameWithInitials.
    out.signatures(QStringLiteral("Хозяин"), QString(), QStringLiteral("Реализатор"),
                   NameWithInitials(s.agent.displayName()));
    return out;
}
