// The pieces every printed report is made of, as rich text for QTextDocument: a title, lines of
// label and value, tables with a title row and right-aligned figures, total lines and the signature
// lines of both parties; numbers and dates as the program shows them (regional decimal separator and
// short date pattern), money with " грн.".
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
    // `numeric` marks the columns whose cells are right-aligned.
    ReportHtml& table(const QStringList& header, const QVector<QStringList>& rows,
                      const QVector<bool>& numeric);
    ReportHtml& total(const QString& text);
    // "Хозяин ________" and "<role> ________ (<name>)".
    ReportHtml& signatures(const QString& ownerRole, const QString& agentRole, const QString& agentName);

    QString html() const;
    // A document of the text, in the font and page set-up of every report.
    std::unique_ptr<QTextDocument> document() const;

    static QString money(double value);
    static QString number(double value);
    static QString date(const QDate& value);
    static QString escape(const QString& text);

private:
    QString body;
};
