/*
 * Frameless, always-on-top, centred window whose only visible part is its label, plus a static
 * progress() that gives the start-up backup three callbacks: show the window, replace the label
 * text, close it. The constructor sizes the window for the label's longest expected text and
 * registers itself in Form15. Each callback looks up Form15 when it runs, so it does nothing if no
 * window is registered then.
 */
#include "settings/Unit15.h"

#include <QLabel>
#include <QVBoxLayout>

WindowHandle<TForm15> Form15;

TForm15::TForm15(QWidget* parent) : LedgerDialog(parent) {
    setObjectName(QStringLiteral("Form15"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    Label1 = new QLabel(QStringLiteral("Резервное копирование"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Times New Roman"), 20);
    font.setBold(true);
    Label1->setFont(font);
    Label1->setStyleSheet(QStringLiteral("color: white; background: black; padding: 4px 12px;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label1);
    // Room for the six dots the backup adds.
    resize(Label1->fontMetrics().horizontalAdvance(QStringLiteral("Резервное копирование......")) + 32,
           Label1->sizeHint().height());
    LedgerDialog::centreOnDesktop(this);
    Form15 = this;
}

BackupProgress TForm15::progress() {
    // repaint() paints at once rather than waiting for the event loop, so each new text is on
    // screen even while the backup keeps the program busy between calls.
    return {[] {
                if (TForm15* dots = Form15.get()) {
                    dots->show();
                    dots->repaint();
                }
            },
            [](const QString& text) {
                if (TForm15* dots = Form15.get()) {
                    dots->Label1->setText(text);
                    dots->repaint();
                }
            },
            [] {
                if (TForm15* dots = Form15.existing())
                    dots->close();
            }};
}
