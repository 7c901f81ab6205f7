/*
 * Paginates a ReportHtml into A4 pages with a header band and paints them on any paged device. The
 * constructor lays the document out once on a 300-dpi image. It then lets fixOrphanedTail ask the
 * ReportHtml to carry table rows, laying out again until no tail is cut off or the round limit is
 * reached. print and paintPage draw each page by shifting the document so that the page's slice
 * sits under the header band.
 */
#include "reports/ReportPages.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// Everything is laid out at this resolution, whatever it is painted on.
constexpr double kLayoutDpi = 300;
// 15 mm margins and a 9 mm header band are taken from the A4 page; what remains is the body height
// the document is paginated by.
constexpr double kMarginMm = 15;
constexpr double kHeaderMm = 9;
constexpr double kA4WidthMm = 210;
constexpr double kA4HeightMm = 297;

double toLayout(double mm) {
    // Converts millimetres to layout dots: the 180 mm content width gives about 2126 dots, and the
    // 9 mm header about 106.
    return mm / 25.4 * kLayoutDpi;
}

const double kContentWidth = toLayout(kA4WidthMm - 2 * kMarginMm);
const double kContentHeight = toLayout(kA4HeightMm - 2 * kMarginMm);
const double kBodyHeight = kContentHeight - toLayout(kHeaderMm);

int pageOf(double y) {
    // The body is about 3047 dots high, so y = 3100 falls on page 1, the second page.
    return int(std::floor(y / kBodyHeight));
}

} // namespace

ReportPages::ReportPages(ReportHtml html, const QString& header)
    : html(std::move(html)), header(header), layoutDevice(1, 1, QImage::Format_RGB32) {
    // 300 dpi is about 11811 dots per metre, and the image's resolution is what the layout
    // measures fonts by.
    const int dotsPerMeter = int(std::lround(kLayoutDpi / 0.0254));
    layoutDevice.setDotsPerMeterX(dotsPerMeter);
    layoutDevice.setDotsPerMeterY(dotsPerMeter);
    layOut();
    // Each fix carries rows of one table; a few rounds settle every tail.
    for (int round = 0; round < 8 && fixOrphanedTail(); ++round)
        layOut();
}

ReportPages::~ReportPages() = default;

void ReportPages::layOut() {
    text = html.document();
    text->documentLayout()->setPaintDevice(&layoutDevice);
    text->setPageSize(QSizeF(kContentWidth, kBodyHeight));
}

bool ReportPages::fixOrphanedTail() {
    // Where each tail starts and ends, found by its anchors.
    QVector<QTextBlock> starts(html.tailCount());
    QVector<QTextBlock> ends(html.tailCount());
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QStringList names = it.fragment().charFormat().anchorNames();
            for (int tail = 0; tail < html.tailCount(); ++tail) {
                if (names.contains(ReportHtml::tailAnchor(tail)))
                    starts[tail] = block;
                if (names.contains(ReportHtml::tailEndAnchor(tail)))
                    ends[tail] = block;
            }
        }
    }
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    for (int tail = 0; tail < html.tailCount(); ++tail) {
        const QTextBlock start = starts.at(tail);
        // A tail with nothing before it in the document cannot be cut off from a table.
        if (!start.isValid() || !start.previous().isValid())
            continue;
        const QTextBlock end = ends.at(tail).isValid() ? ends.at(tail) : start;
        const int startPage = pageOf(layout->blockBoundingRect(start).top());
        // Bottoms are taken one dot up, so a block ending exactly at a page border counts on the
        // page above.
        const int tablePage = pageOf(layout->blockBoundingRect(start.previous()).bottom() - 1);
        const int endPage = pageOf(layout->blockBoundingRect(end).bottom() - 1);
        // A tail needs fixing when it starts on a later page than the block before it, or runs
        // onto a further page. The method returns after the first tail it fixes, and the
        // constructor then lays out again.
        if ((startPage > tablePage || endPage > startPage) && html.carryRows(tail))
            return true;
    }
    return false;
}

int ReportPages::pageCount() const {
    return text->pageCount();
}

QString ReportPages::pageHeader(int page) const {
    return QStringLiteral("%1 — стр. %2 из %3").arg(header).arg(page + 1).arg(pageCount());
}

QString ReportPages::pageText(int page) const {
    QString out = pageHeader(page) + QLatin1Char('\n');
    QAbstractTextDocumentLayout* layout = text->documentLayout();
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        // A block belongs to the page its top is on, so a block split across pages appears only
        // once.
        if (pageOf(layout->blockBoundingRect(block).top()) == page)
            out += block.text() + QLatin1Char('\n');
    }
    return out;
}

void ReportPages::useReportPageLayout(QPagedPaintDevice* device) {
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                      QPageLayout::Millimeter));
}

bool ReportPages::print(QPagedPaintDevice* device, bool setLayout) const {
    if (setLayout)
        useReportPageLayout(device);
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // The printable rect in device pixels; only its size is used, with painting starting at (0,
    // 0).
    const QRectF area = device->pageLayout().paintRectPixels(device->logicalDpiX());
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0 && !device->newPage())
            return false;
        paintPage(painter, QRectF(QPointF(0, 0), area.size()), page);
    }
    return painter.end();
}

void ReportPages::paintPage(QPainter& painter, const QRectF& area, int page) const {
    painter.save();
    // One scale for both directions: the layout's page keeps its shape on any paper.
    const double scale = std::min(area.width() / kContentWidth, area.height() / kContentHeight);
    painter.scale(scale, scale);

    QFont font(QStringLiteral("DejaVu Sans"));
    // 8 points at 300 dpi is 8 / 72 * 300 = 33.3, so 33 pixels.
    font.setPixelSize(int(std::lround(8.0 / 72 * kLayoutDpi)));
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double headerHeight = toLayout(kHeaderMm);
    // The band is 2 mm shorter than the header, so the rule under it keeps clear of the body.
    const QRectF band(0, 0, kContentWidth, headerHeight - toLayout(2));
    const QString pageText = QStringLiteral("стр. %1 из %2").arg(page + 1).arg(pageCount());
    // A long header gives way to the page number, never the other way round.
    const QFontMetricsF metrics(font, &layoutDevice);
    const double room = kContentWidth - metrics.horizontalAdvance(pageText) - toLayout(5);
    painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(header, Qt::ElideRight, room));
    painter.drawText(band, Qt::AlignRight | Qt::AlignVCenter, pageText);
    painter.drawLine(QPointF(0, band.bottom()), QPointF(kContentWidth, band.bottom()));

    // Shifts page n's slice of the document, which starts at n times the body height, to just
    // below the header. The clip keeps the text of neighbouring pages out.
    painter.translate(0, headerHeight - page * kBodyHeight);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, page * kBodyHeight, kContentWidth, kBodyHeight);
    painter.setClipRect(context.clip);
    text->documentLayout()->draw(&painter, context);
    painter.restore();
}
