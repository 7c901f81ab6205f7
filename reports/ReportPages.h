// A report laid out on A4 pages once, and painted from that one layout wherever it goes: the print
// preview, the printer and the PDF file break at the same places. Every page carries a header line
// (what the report is, whose, for which period) and "стр. N из M"; tables repeat their title row on
// every page they run over; a tail of totals and signatures is never left alone at the top of a page
// (the last rows of its table are carried over with it).
#pragma once

#include "reports/ReportHtml.h"

#include <QImage>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

class ReportPages {
public:
    ReportPages(ReportHtml html, const QString& header);
    ~ReportPages();

    int pageCount() const;
    const QTextDocument& document() const { return *text; }
    // The header line of a page, "стр. N из M" included.
    QString pageHeader(int page) const;
    // The text of one page (from 0) as laid out, its header line first; a table's cells line by line.
    QString pageText(int page) const;

    // Paints every page onto the device, a new page for each; its page layout is set to A4 with the
    // report's margins first when `setLayout`.
    bool print(QPagedPaintDevice* device, bool setLayout = true) const;

    static void useReportPageLayout(QPagedPaintDevice* device);

private:
    void layOut();
    // True when a tail stands at the top of a page apart from its table (it was then fixed in html).
    bool fixOrphanedTail();
    void paintPage(QPainter& painter, const QRectF& area, int page) const;

    ReportHtml html;
    QString header;
    QImage layoutDevice;
    std::unique_ptr<QTextDocument> text;
};
