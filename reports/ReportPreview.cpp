#include "reports/ReportPreview.h"

#include "platform/HelpContext.h"
#include "reports/ReportFile.h"
#include "widgets/LedgerDialog.h"

#include <QAction>
#include <QPrinter>
#include <QShowEvent>
#include <QTextDocument>
#include <QToolBar>

ReportPreview::ReportPreview(std::unique_ptr<QTextDocument> document, const QString& title,
                             const QString& fileName, int helpContext, QWidget* parent)
    : QPrintPreviewDialog(parent), report(std::move(document)), title(title), fileName(fileName) {
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(QStringLiteral("Просмотр: ") + title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    printer()->setDocName(title);
    printer()->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreview::paint);

    savePdf = new QAction(QStringLiteral("Сохранить в PDF…"), this);
    savePdf->setObjectName(QStringLiteral("SavePdf"));
    connect(savePdf, &QAction::triggered, this, &ReportPreview::SavePdfClick);
    if (auto* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(savePdf);
    }
    HelpContext::set(this, helpContext);
    resize(900, 700);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::paint(QPrinter* target) {
    report->print(target);
}

void ReportPreview::SavePdfClick() {
    ReportFile::savePdf(this, fileName, *report, title);
}

void ReportPreview::showEvent(QShowEvent* e) {
    QPrintPreviewDialog::showEvent(e);
    if (!e->spontaneous())
        LedgerDialog::centreOnDesktop(this);
}
