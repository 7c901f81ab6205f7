/*
 * Collects a report as a list of pieces: ready HTML for titles, lines, paragraphs, totals and
 * signatures, and references to tables kept as data. Tables stay data until html(), so carryRows,
 * called by the page layout, can still decide how many last rows start a new page. A page break
 * asked for by pageBreak and a tail started by keepWithTable both wait for the next piece, which
 * add() or table() marks. html() then joins the pieces, splitting tables and placing the tails'
 * end anchors.
 */
#include "reports/ReportHtml.h"

#include "platform/RegionalSettings.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// The attribute that makes a block start on a new page. It is inserted into a tag, or kept as a
// table piece's marker.
const QString kNewPage = QStringLiteral(" style=\"page-break-before: always\"");

} // namespace

void ReportHtml::add(const QString& html) {
    QString text = html;
    if (tailPending) {
        // The anchor lets the page layout find where the tail starts.
        const int open = text.indexOf(QLatin1Char('>')) + 1;
        text.insert(open, QStringLiteral("<a name=\"%1\"></a>").arg(tailAnchor(int(tails.size()) - 1)));
        tailPending = false;
        tailOpen = true;
    }
    // While a tail is open, each new piece becomes its last piece; heading, table, pageBreak and
    // keepWithTable close it.
    if (tailOpen)
        tailEnds.last() = int(pieces.size());
    if (breakPending) {
        // The attribute is inserted at the first blank or bracket, which is inside the opening
        // tag. So <p> becomes <p style=...>, and <h2 align=...> becomes <h2 style=... align=...>.
        const int tagEnd = text.indexOf(QRegularExpression(QStringLiteral("[ >]")));
        text.insert(tagEnd, kNewPage);
        breakPending = false;
    }
    pieces.append({text, -1});
}

ReportHtml& ReportHtml::title(const QString& text, const QString& subtitle) {
    add(QStringLiteral("<h2 align=\"center\">%1</h2>").arg(escape(text)));
    if (!subtitle.isEmpty())
        add(QStringLiteral("<p align=\"center\">%1</p>").arg(escape(subtitle)));
    return *this;
}

ReportHtml& ReportHtml::heading(const QString& text) {
    tailOpen = false;
    add(QStringLiteral("<h4>%1</h4>").arg(escape(text)));
    return *this;
}

ReportHtml& ReportHtml::line(const QString& label, const QString& value) {
    add(QStringLiteral("<p>%1 <b>%2</b></p>").arg(escape(label), escape(value)));
    return *this;
}

ReportHtml& ReportHtml::paragraph(const QString& text) {
    add(QStringLiteral("<p>%1</p>").arg(escape(text)));
    return *this;
}

ReportHtml& ReportHtml::boldParagraph(const QString& text) {
    add(QStringLiteral("<p><b>%1</b></p>").arg(escape(text)));
    return *this;
}

ReportHtml& ReportHtml::table(const QStringList& header, const QVector<QStringList>& rows,
                              const QVector<bool>& numeric) {
    tailOpen = false;
    tables.append({header, rows, numeric, 0});
    // The piece carries no HTML, since its table index is enough; its text only records a pending
    // page break.
    Piece piece{QString(), int(tables.size()) - 1};
    if (breakPending) {
        piece.html = kNewPage; // read by html() as the table's page break
        breakPending = false;
    }
    pieces.append(piece);
    return *this;
}

ReportHtml& ReportHtml::total(const QString& text) {
    add(QStringLiteral("<p align=\"right\"><b>%1</b></p>").arg(escape(text)));
    return *this;
}

ReportHtml& ReportHtml::signatures(const QString& leftRole, const QString& leftName,
                                   const QString& rightRole, const QString& rightName) {
    const auto party = [](const QString& role, const QString& name) {
        return escape(role) + QStringLiteral(" _______________") +
               (name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(escape(name)));
    };
    add(QStringLiteral("<table width=\"100%\" cellpadding=\"6\"><tr>"
                       "<td width=\"50%\">%1</td><td width=\"50%\">%2</td></tr></table>")
            .arg(party(leftRole, leftName), party(rightRole, rightName)));
    return *this;
}

ReportHtml& ReportHtml::keepWithTable() {
    // The tail belongs with the last table added. With no table yet the index is -1, which
    // carryRows refuses.
    tails.append(int(tables.size()) - 1);
    tailEnds.append(-1);
    tailPending = true;
    tailOpen = false;
    return *this;
}

ReportHtml& ReportHtml::pageBreak() {
    tailOpen = false;
    breakPending = true;
    return *this;
}

bool ReportHtml::carryRows(int tail) {
    if (tail < 0 || tail >= tails.size() || tails.at(tail) < 0)
        return false;
    Table& t = tables[tails.at(tail)];
    // Two rows go over with the tail; a short table goes over whole.
    const int wanted = t.carried == 0 ? 2 : t.rows.size();
    if (t.carried >= t.rows.size() || wanted <= t.carried)
        return false;
    t.carried = std::min<int>(wanted, t.rows.size());
    return true;
}

QString ReportHtml::tailAnchor(int tail) {
    return QStringLiteral("tail%1").arg(tail);
}

QString ReportHtml::tailEndAnchor(int tail) {
    return QStringLiteral("tail%1end").arg(tail);
}

QString ReportHtml::withEndAnchor(const QString& html, int tail) {
    // Inside the piece's last paragraph or cell, so that it marks the tail's last line.
    int at = std::max(html.lastIndexOf(QStringLiteral("</p>")), html.lastIndexOf(QStringLiteral("</td>")));
    if (at < 0)
        return html;
    QString out = html;
    // An anchor holds a character (a zero-width space) or the rich text reader would let it go.
    return out.insert(at, QStringLiteral("<a name=\"%1\">&#8203;</a>").arg(tailEndAnchor(tail)));
}

QString ReportHtml::tableHtml(const Table& t, int first, int end, bool newPage) const {
    const auto align = [&](int column) {
        // Columns past the end of numeric stay left-aligned.
        return column < t.numeric.size() && t.numeric.at(column) ? QStringLiteral(" align=\"right\"")
                                                                 : QString();
    };
    // The title row is a header row: the layout repeats it at the top of every page the table runs on.
    QString out = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"%1>"
                                 "<thead><tr>")
                      .arg(newPage ? kNewPage : QString());
    for (int c = 0; c < t.header.size(); ++c)
        out += QStringLiteral("<th%1>%2</th>").arg(align(c), escape(t.header.at(c)));
    out += QStringLiteral("</tr></thead><tbody>");
    for (int r = first; r < end; ++r) {
        out += QStringLiteral("<tr>");
        const QStringList& row = t.rows.at(r);
        for (int c = 0; c < row.size(); ++c)
            out += QStringLiteral("<td%1>%2</td>").arg(align(c), escape(row.at(c)));
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</tbody></table>");
}

QString ReportHtml::html() const {
    QString body;
    for (int index = 0; index < pieces.size(); ++index) {
        const Piece& piece = pieces.at(index);
        if (piece.table < 0) {
            // A piece that ends a tail gets that tail's end anchor.
            const int tail = int(tailEnds.indexOf(index));
            body += tail < 0 ? piece.html : withEndAnchor(piece.html, tail);
            continue;
        }
        const Table& t = tables.at(piece.table);
        const bool newPage = !piece.html.isEmpty();
        // With 10 rows and 2 carried, rows 0-7 stay put and rows 8-9 start a new page as a second
        // table with the same title row. When all rows are carried, the whole table starts a new
        // page.
        const int split = t.rows.size() - t.carried;
        if (t.carried > 0 && split > 0)
            body += tableHtml(t, 0, split, newPage) + tableHtml(t, split, t.rows.size(), true);
        else
            body += tableHtml(t, 0, t.rows.size(), newPage || t.carried > 0);
    }
    return QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>");
}

std::unique_ptr<QTextDocument> ReportHtml::document() const {
    auto document = std::make_unique<QTextDocument>();
    // The font set here is the one every report is measured and printed in.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    document->setDefaultFont(font);
    // A zero margin lets the text fill exactly the page size the layout sets.
    document->setDocumentMargin(0);
    document->setHtml(html());
    return document;
}

QString ReportHtml::money(double value) {
    return amount(value) + QStringLiteral(" грн.");
}

QString ReportHtml::amount(double value) {
    const QChar decimal = RegionalSettings::decimalSeparator();
    // A region with a decimal comma groups thousands with a blank that never breaks a line.
    const QChar group = decimal == QLatin1Char(',') ? QChar(0x00A0) : QLatin1Char(',');
    const qint64 kopecks = qint64(std::llround(std::fabs(value) * 100));
    QString whole = QString::number(kopecks / 100);
    for (int at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, group);
    // A value that rounds to 0.00 gets no minus sign.
    const bool negative = kopecks != 0 && value < 0;
    return (negative ? QStringLiteral("-") : QString()) + whole + decimal +
           QStringLiteral("%1").arg(kopecks % 100, 2, 10, QLatin1Char('0'));
}

QString ReportHtml::date(const QDate& value) {
    return RegionalSettings::formatDate(value);
}

QString ReportHtml::escape(const QString& text) {
    return text.toHtmlEscaped();
}
