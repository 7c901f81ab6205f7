// A report file written on a full disk: the export says so with the system's reason, and a file of
// that name written earlier stays as it was (a CSV export used to "succeed" with a 0-byte file that
// replaced the old one).
#include "reports/ReportFile.h"
#include "tests/support/ProgramFolderTest.h"

#include <QTextDocument>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

class ReportFileFullDiskTest : public ProgramFolderTest {};

TEST_F(ReportFileFullDiskTest, TheOldFileStaysAndTheReasonIsTold) {
    if (!moveToSmallDisk(256))
        GTEST_SKIP() << disk().failure().toStdString();
    QTextDocument document;
    document.setPlainText(QString(20000, QChar(0x0436)));
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
    } cases[] = {
        {"общий_товар.csv", [](const QString& path) { return ReportFile::writeBytes(path, QByteArray(200, ';')); }},
        {"накладная.pdf", [&](const QString& path) { return ReportFile::writePdf(path, document, QStringLiteral("Накладная")); }},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        writeFile(name, "earlier");
        disk().fill();
        boxes.clear();
        EXPECT_FALSE(c.write(path(name))) << c.name;
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_TRUE(boxes[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << boxes[0].text.toStdString();
        EXPECT_EQ(readFile(name), QByteArray("earlier")) << c.name;
        disk().release();
    }
}

} // namespace
