// The pieces every printed report is made of, as rich text for QTextDocument: a title, lines of
// label and value, tables whose title row repeats on every page they run over, total lines and the
// signature lines of both parties; dates as the program shows them (short date pattern), amounts as
// an accountant writes them: two decimals, the regional decimal separator and groups of thousands.
//
// A tail (total lines and signatures) belongs with the table before it: keepWithTable() marks where it
// starts, and the page layout (ReportPages) may carry the table's last rows over to the tail's page
// (carryRows) so that a tail never stands alone at the top of a page.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class QTextDocument;

class ReportHtml {
public:
    ReportHtml& title(const QString& text, const QString& subtitle = QString());
    ReportHtml& heading(const QString& text);
    ReportHtml& line(const QString& label, const QString& value);
    ReportHtml& paragraph(const QString& text);
    ReportHtml& boldParagraph(const QString& text);
    // `numeric` marks the columns whose cells are right-aligned.
    ReportHtml& table(const QStringList& header, const QVector<QStringList>& rows,
                      const QVector<bool>& numeric);
    ReportHtml& total(const QString& text);
    // "Хозяин ________ (name)" and "<role> ________ (<name>)": the giver on the left, the receiver
    // on the right.
    ReportHtml& signatures(const QString& leftRole, const QString& leftName, const QString& rightRole,
                           const QString& rightName);
    // What follows belongs with the last table written.
    ReportHtml& keepWithTable();
    // The next piece starts a new page.
    ReportHtml& pageBreak();

    // The tails marked, and carrying rows of the table before tail `tail` onto the tail's page; false
    // when nothing more can be carried.
    int tailCount() const { return tails.size(); }
    bool carryRows(int tail);
    static QString tailAnchor(int tail);
    static QString tailEndAnchor(int tail);

    QString html() const;
    // A document of the text, in the font of every report.
    std::unique_ptr<QTextDocument> document() const;

    // 256941350.5 → "256 941 350,50 грн." (comma region) or "256,941,350.50 грн." (point region).
    static QString money(double value);
    // The same without " грн.".
    static QString amount(double value);
    static QString date(const QDate& value);
    static QString escape(const QString& text);

private:
    struct Table {
        QStringList header;
        QVector<QStringList> rows;
        QVector<bool> numeric;
        int carried = 0; // last rows that start a new page
    };
    struct Piece {
        QString html;
        int table = -1;
    };

    void add(const QString& html);
    QString tableHtml(const Table& t, int first, int end, bool newPage) const;

    QVector<Piece> pieces;
    QVector<Table> tables;
    static QString withEndAnchor(const QString& html, int tail);

    QVector<int> tails;    // the table each tail belongs with
    QVector<int> tailEnds; // the last piece of each tail
    bool tailPending = false;
    bool tailOpen = false;
    bool breakPending = false;
};
