/*
 * Lays out the delivery notes for the journal rows shown. notesOf groups the rows that move goods
 * by their giver and receiver, as found by partyOf, and keeps the order in which each pair first
 * appears. layout writes each group as a note through writeNote, with a page break between notes.
 * When no row moves goods it writes a single explanatory page instead. Each note's table is
 * followed by keepWithTable, so ReportPages can keep its totals and signatures on the table's
 * page.
 */
#include "reports/NoteDocument.h"

#include "reports/AgentDetails.h"
#include "reports/JournalShown.h"
#include "reports/MoneyWords.h"
#include "store/procedures.h"

#include <algorithm>

namespace {

// The name that stands for the owner on either side of a party; noteTitle compares against it
// literally.
const QString kOwner = QStringLiteral("Хозяин");

struct Note {
    NoteDocument::Party party;
    QVector<JournalRow> rows;
};

QString noteTitle(const NoteDocument::Party& party) {
    // The title follows the party: an incoming row whose counterpart is Хозяин gets the issue
    // title, a return gets the return title, and anything else gets the transfer title.
    if (party.giver == kOwner)
        return QStringLiteral("Накладная на выдачу товара реализатору");
    if (party.receiver == kOwner)
        return QStringLiteral("Накладная на возврат товара хозяину");
    return QStringLiteral("Накладная на передачу товара");
}

// The notes in the order their first rows stand in the journal shown.
QVector<Note> notesOf(const JournalShown& journal, const QString& agentName) {
    QVector<Note> notes;
    for (const JournalRow& row : journal.rows) {
        if (!row.hasGoods)
            continue;
        const NoteDocument::Party party = NoteDocument::partyOf(row.kind, row.counterpart, agentName);
        // A linear search for the same giver and receiver. A new pair gets a note at the end, so
        // notes keep the order of their first rows.
        auto note = std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.party == party; });
        if (note == notes.end()) {
            notes.append({party, {}});
            note = notes.end() - 1;
        }
        note->rows.append(row);
    }
    return notes;
}

void writeNote(ReportHtml& out, const Note& note, int number, const JournalShown& journal,
               const AgentDetails& agent, const QDate& today) {
    // Numbered by the agent's id and the note's place in the document, so the second note of agent
    // 7 is 7-2.
    out.title(noteTitle(note.party) + QStringLiteral(" № %1-%2").arg(agent.id).arg(number),
              QStringLiteral("от %1, %2").arg(ReportHtml::date(today), NoteDocument::period(journal)));
    out.line(QStringLiteral("Сдал:"), note.party.giver);
    out.line(QStringLiteral("Принял:"), note.party.receiver);
    out.line(QStringLiteral("Реализатор:"), agent.displayName() + QStringLiteral(", паспорт ") + agent.passport +
                                                QStringLiteral(", адрес ") + agent.address);
    QVector<QStringList> rows;
    qint64 count = 0;
    double sum = 0;
    for (const JournalRow& row : note.rows) {
        rows.append({QString::number(rows.size() + 1), ReportHtml::date(row.date), row.kind, row.article,
                     ReportHtml::amount(row.price), QString::number(row.count), ReportHtml::amount(row.sum)});
        count += row.count;
        sum += row.sum;
    }
    out.table({QStringLiteral("№"), QStringLiteral("Дата"), QStringLiteral("Вид"), QStringLiteral("Назв. товара"),
               QStringLiteral("Цена"), QStringLiteral("Кол-во"), QStringLiteral("Сумма")},
              rows, {true, false, false, false, true, true, true});
    // Marked right after the table, so the totals and signatures that follow stay with its last
    // rows when the pages are laid out.
    out.keepWithTable();
    out.total(QStringLiteral("Количество: %1 шт.").arg(count));
    out.total(NoteDocument::totalInWords(sum));
    out.signatures(QStringLiteral("Сдал"), note.party.giver, QStringLiteral("Принял"), note.party.receiver);
}

} // namespace

NoteDocument::Party NoteDocument::partyOf(const QString& kind, const QString& counterpart,
                                          const QString& agentName) {
    // For Приход the counterpart hands over to the agent, for Возврат the agent hands over to
    // Хозяин, and for any other kind the agent hands over to the counterpart.
    if (kind == QStringLiteral("Приход"))
        return {counterpart, agentName};
    if (kind == QStringLiteral("Возврат"))
        return {agentName, kOwner};
    return {agentName, counterpart}; // "Уход": to the other agent
}

QString NoteDocument::period(const JournalShown& journal) {
    // A from date on or before 1 January 1900 is also shown as the whole period.
    if (journal.wholePeriod || journal.from <= QDate(1900, 1, 1))
        return QStringLiteral("операции за весь период");
    return QStringLiteral("операции с %1 по %2").arg(ReportHtml::date(journal.from), ReportHtml::date(journal.to));
}

QString NoteDocument::totalInWords(double sum) {
    return QStringLiteral("Всего: %1 (%2)").arg(ReportHtml::money(sum), MoneyWords::hryvnias(sum));
}

ReportHtml NoteDocument::layout(const JournalShown& journal, const AgentDetails& agent, const QDate& today) {
    ReportHtml out;
    // Every row is given this same name, so the parties of different rows compare alike.
    const QString agentName = NameWithInitials(agent.displayName());
    const QVector<Note> notes = notesOf(journal, agentName);
    if (notes.isEmpty()) {
        out.title(QStringLiteral("Накладная"), QStringLiteral("от %1, %2").arg(ReportHtml::date(today), period(journal)));
        out.paragraph(QStringLiteral("В показанных строках журнала товар не передавался (только переучеты): "
                                     "накладной нет."));
        return out;
    }
    for (int i = 0; i < notes.size(); ++i) {
        // Each note after the first starts on a new page.
        if (i > 0)
            out.pageBreak();
        writeNote(out, notes.at(i), i + 1, journal, agent, today);
    }
    return out;
}
