#include "reports/ReportHtml.h"

#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"

#include <QFont>
#include <QTextDocument>

ReportHtml& ReportHtml::title(const QString& text, const QString& subtitle) {
    body += QStringLiteral("<h2 align=\"center\">%1</h2>").arg(escape(text));
    if (!subtitle.isEmpty())
        body += QStringLiteral("<p align=\"center\">%1</p>").arg(escape(subtitle));
    return *this;
}

ReportHtml& ReportHtml::heading(const QString& text) {
    body += QStringLiteral("<h4>%1</h4>").arg(escape(text));
    return *this;
}

ReportHtml& ReportHtml::line(const QString& label, const QString& value) {
    body += QStringLiteral("<p>%1 <b>%2</b></p>").arg(escape(label), escape(value));
    return *this;
}

ReportHtml& ReportHtml::paragraph(const QString& text) {
    body += QStringLiteral("<p>%1</p>").arg(escape(text));
    return *this;
}

ReportHtml& ReportHtml::table(const QStringList& header, const QVector<QStringList>& rows,
                              const QVector<bool>& numeric) {
    const auto align = [&](int column) {
        return column < numeric.size() && numeric.at(column) ? QStringLiteral(" align=\"right\"") : QString();
    };
    body += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><tr>");
    for (int c = 0; c < header.size(); ++c)
        body += QStringLiteral("<th%1>%2</th>").arg(align(c), escape(header.at(c)));
    body += QStringLiteral("</tr>");
    for (const QStringList& row : rows) {
        body += QStringLiteral("<tr>");
        for (int c = 0; c < row.size(); ++c)
            body += QStringLiteral("<td%1>%2</td>").arg(align(c), escape(row.at(c)));
        body += QStringLiteral("</tr>");
    }
    body += QStringLiteral("</table>");
    return *this;
}

ReportHtml& ReportHtml::total(const QString& text) {
    body += QStringLiteral("<p align=\"right\"><b>%1</b></p>").arg(escape(text));
    return *this;
}

ReportHtml& ReportHtml::signatures(const QString& ownerRole, const QString& agentRole,
                                   const QString& agentName) {
    body += QStringLiteral("<br><table width=\"100%\" cellpadding=\"6\"><tr>"
                           "<td width=\"40%\" style=\"white-space: nowrap\">%1 _______________</td>"
                           "<td width=\"60%\" style=\"white-space: nowrap\">%2 _______________ (%3)</td>"
                           "</tr></table>")
                .arg(escape(ownerRole), escape(agentRole), escape(agentName));
    return *this;
}

QString ReportHtml::html() const {
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

std::unique_ptr<QTextDocument> ReportHtml::document() const {
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    document->setHtml(html());
    return document;
}

QString ReportHtml::money(double value) {
    return number(value) + QStringLiteral(" грн.");
}

QString ReportHtml::number(double value) {
    return NumberText::general(value);
}

QString ReportHtml::date(const QDate& value) {
    return RegionalSettings::formatDate(value);
}

QString ReportHtml::escape(const QString& text) {
    return text.toHtmlEscaped();
}
