#include "reports/ReportPreview.h"

#include "platform/HelpContext.h"
#include "reports/ReportFile.h"
#include "reports/ReportPages.h"
#include "widgets/LedgerDialog.h"

#include <QAction>
#include <QKeySequence>
#include <QPrinter>
#include <QShowEvent>
#include <QTextDocument>
#include <QToolBar>

ReportPreview::ReportPreview(std::unique_ptr<ReportPages> pages, const QString& title,
                             const QString& fileName, int helpContext, QWidget* parent)
    : QPrintPreviewDialog(parent), report(std::move(pages)), title(title), fileName(fileName) {
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(QStringLiteral("Просмотр: ") + title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    printer()->setDocName(title);
    ReportPages::useReportPageLayout(printer());
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);

    savePdf = new QAction(QStringLiteral("Сохранить в PDF…"), this);
    savePdf->setObjectName(QStringLiteral("SavePdf"));
    savePdf->setShortcut(QKeySequence::Save);
    connect(savePdf, &QAction::triggered, this, &ReportPreview::SavePdfClick);
    if (auto* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(savePdf);
    }
    HelpContext::set(this, helpContext);
    resize(900, 700);
}

ReportPreview::~ReportPreview() = default;

const QTextDocument& ReportPreview::document() const {
    return report->document();
}

// The pages as laid out once: the preview, the printer and the PDF file break at the same places.
void ReportPreview::paint(QPrinter* target) {
    report->print(target, false);
}

void ReportPreview::SavePdfClick() {
    ReportFile::savePdf(this, fileName, *report, title);
    // After the save dialog and its boxes the keyboard belongs to the preview again, not to the window
    // under it that opened it.
    raise();
    activateWindow();
    setFocus();
}

void ReportPreview::showEvent(QShowEvent* e) {
    QPrintPreviewDialog::showEvent(e);
    if (!e->spontaneous())
        LedgerDialog::centreOnDesktop(this);
}
