/*
 * About dialog: a fixed-size picture beside a framed two-line description, with an OK button that
 * hides the window. The picture comes from image bytes built into the program and decoded when the
 * window is made. The description box is sized from the measured width of its longer line so that
 * neither scroll bar nor wrapping is needed.
 */
#include "settings/Unit7.h"

#include "platform/Application.h"
#include "settings/AboutPicture.h"
#include "settings/JpegDecoder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

WindowHandle<TForm7> Form7;

namespace {

// The picture is the window's own, made at build time; should it not decode, the window goes on
// without it rather than keep the program from starting.
QPixmap aboutPicture() {
    // fromRawData wraps the built-in bytes without copying them; a JpegError yields an empty
    // pixmap, leaving Image1 blank.
    try {
        return QPixmap::fromImage(JpegDecoder::decode(QByteArray::fromRawData(
            reinterpret_cast<const char*>(kAboutPictureJpeg), qsizetype(kAboutPictureJpegSize))));
    } catch (const JpegError&) {
        return QPixmap();
    }
}

} // namespace

TForm7::TForm7(QWidget* parent) : LedgerDialog(parent) {
    Form7 = this;
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("О программе"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    // With scaled contents the picture is stretched to exactly 89 by 105 whatever its own size.
    Image1->setFixedSize(89, 105);
    Image1->setScaledContents(true);
    Image1->setPixmap(aboutPicture());

    auto* group = new QGroupBox(this);
    Memo2 = new QPlainTextEdit(group);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    // The two lines are kept apart so they can both be joined for display and measured one by one
    // for the box width.
    const QString lines[] = {QStringLiteral("Представляет собой простенький электронный учет товара для "),
                             QStringLiteral("предпринимателей, которые занимаются торговлей.")};
    Memo2->setPlainText(lines[0] + QLatin1Char('\n') + lines[1]);
    // Two lines and no more: the text is not wrapped and the box is as wide as its longer line.
    Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setReadOnly(true);
    // Disabled as well as read-only: no caret or selection, and the text is drawn in the palette's
    // disabled colours.
    Memo2->setEnabled(false);
    Memo2->setFrameShape(QFrame::NoFrame);
    Memo2->viewport()->setAutoFillBackground(false);
    Memo2->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    Memo2->setFont(font);
    const QFontMetrics metrics(font);
    // Room for the document margin on both sides, the frame and 4 spare pixels; with a margin of 4
    // and no frame that is 2*4+0+4 = 12, so a longer line of 300 px gives a box 312 px wide.
    const int margin = 2 * int(Memo2->document()->documentMargin()) + 2 * Memo2->frameWidth() + 4;
    Memo2->setFixedSize(std::max(metrics.horizontalAdvance(lines[0]), metrics.horizontalAdvance(lines[1])) + margin,
                        2 * metrics.lineSpacing() + margin);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(Memo2);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm7::BitBtn1Click));

    auto* top = new QHBoxLayout;
    // The picture stays at the top while the group takes all extra width.
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(group, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    // The window is fixed at its preferred size, but at least 480 by 180.
    setFixedSize(sizeHint().expandedTo(QSize(480, 180)));
}

// The handle is cleared only if it still points at this window.
TForm7::~TForm7() {
    if (Form7 == this)
        Form7 = nullptr;
}

// Hidden, not closed: the window and its decoded picture stay for the next showing.
void TForm7::BitBtn1Click() {
    hide();
}
