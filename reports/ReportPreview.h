// The print preview of a report: Qt's preview with its page, zoom and print commands, and one more
// command of ours, "Сохранить в PDF…". It stands on top of the program's windows, centred, without
// being modal, owns its document and goes away when it is closed.
#pragma once

#include <QPrintPreviewDialog>

#include <memory>

class QAction;
class QTextDocument;
class ReportPages;

class ReportPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // `fileName` is the name proposed when the report is saved as PDF; `helpContext` F1's topic.
    ReportPreview(std::unique_ptr<ReportPages> pages, const QString& title, const QString& fileName,
                  int helpContext, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const QTextDocument& document() const;
    const ReportPages& pages() const { return *report; }
    QAction* savePdfAction() const { return savePdf; }

    void SavePdfClick();

    static constexpr const char* kObjectName = "ReportPreview";

protected:
    void showEvent(QShowEvent* event) override;

private:
    void paint(QPrinter* printer);

    std::unique_ptr<ReportPages> report;
    QString title;
    QString fileName;
    QAction* savePdf;
};
