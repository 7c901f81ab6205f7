// The reports on the owner's desktop, with the keyboard only: the statement window over the main
// window and its print preview, F1 in the window "Товар у реализаторов", a search there whose
// "Перейти" makes the found agent the current one, and the journal of that agent saved as a CSV file
// under the name the save dialog proposes. No table file changes on the way.
#include "tests/desktop/DesktopFixture.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QThread>

namespace {

class ReportsDesktop : public DesktopFixture {
protected:
    QByteArray tablesDigest() const {
        QCryptographicHash digest(QCryptographicHash::Md5);
        for (const char* name : {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"}) {
            QFile file(folder + QLatin1String(name));
            if (file.open(QIODevice::ReadOnly))
                digest.addData(file.readAll());
        }
        return digest.result();
    }
};

const QString kStatement = QStringLiteral("Акт сверки");
const QString kPreview = QStringLiteral("Просмотр: Акт сверки");
const QString kGoods = QStringLiteral("Товар у реализаторов");
const QString kExport = QStringLiteral("Экспорт в CSV");

TEST_F(ReportsDesktop, StatementPreviewSearchGoToAndExportWithTheKeyboard) {
    startDesktop({1280, 1024});
    layDownProgramFolder();
    seedTwoAgents();
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    writeTable(QStringLiteral("tovar"),
               QStringLiteral("INSERT INTO tovar VALUES(22,'Bread rolls',2,10,20);"));
    writeTable(
        QStringLiteral("oper"),
        QStringLiteral("INSERT INTO oper VALUES(21,'%1','09:00:00','Приход','Хозяин','Bread',4,20,80);"
                       "INSERT INTO oper VALUES(22,'%1','10:00:00','Приход','Хозяин','Bread rolls',2,10,20);")
            .arg(today));
    writeTable(QStringLiteral("kassa"),
               QStringLiteral("INSERT INTO kassa VALUES(21,'%1',30,51.5);").arg(today));
    const QByteArray before = tablesDigest();
    startZelmar();
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty());

    // "Отчеты" stands after "Настройка": the sixth menu. Enter in the statement window previews.
    menuCommand(5, 0);
    const QString statement = waitForActive(kStatement);
    ASSERT_FALSE(statement.isEmpty());
    EXPECT_TRUE(standsAbove(statement, main));
    EXPECT_FALSE(allows(statement, QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    screenshot(QStringLiteral("reports-1-statement-window"));
    key(QStringLiteral("Return"));
    const QString preview = waitForActive(kPreview);
    ASSERT_FALSE(preview.isEmpty());
    EXPECT_TRUE(standsAbove(preview, main));
    QThread::msleep(1000); // the pages are drawn
    screenshot(QStringLiteral("reports-2-statement-preview"));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForGone(kPreview));
    ASSERT_EQ(waitForActive(kStatement), statement);
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForGone(kStatement));

    // Where are the rolls? Letter case aside; F1 shows the window's own help page.
    menuCommand(5, 2);
    const QString goods = waitForActive(kGoods);
    ASSERT_FALSE(goods.isEmpty());
    type(QStringLiteral("ROLL"));
    screenshot(QStringLiteral("reports-3-goods-at-agents"));
    key(QStringLiteral("F1"));
    const QString help = waitForActive(QStringLiteral("Зелмар: справка"));
    EXPECT_FALSE(help.isEmpty());
    screenshot(QStringLiteral("reports-4-goods-at-agents-help"));
    key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(waitForGone(QStringLiteral("Зелмар: справка")));
    x(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), goods});
    ASSERT_EQ(waitForActive(kGoods), goods);
    key(QStringLiteral("Return")); // "Перейти"
    ASSERT_TRUE(waitForGone(kGoods));
    ASSERT_EQ(waitForActive(QStringLiteral("Зелмар")), main);

    // The journal shown, of the agent just gone to, under the proposed name.
    menuCommand(5, 3);
    const QString exporting = waitForActive(kExport);
    ASSERT_FALSE(exporting.isEmpty());
    key(QStringLiteral("Return")); // "Сохранить…" with the journal chosen
    const QString dialog = waitForActive(QStringLiteral("Сохранить как"));
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_TRUE(standsAbove(dialog, exporting));
    screenshot(QStringLiteral("reports-5-save-dialog"));
    key(QStringLiteral("Return"));
    const QString saved = waitForBoxOver(exporting);
    ASSERT_FALSE(saved.isEmpty());
    key(QStringLiteral("Return"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*_журнал_*.csv")});
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("Sidorenko_журнал_"))) << files[0];
    QFile csv(folder + files[0]);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")); // the byte-order mark
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Дата;Вид;Кому/От кого;Назв. товара;Цена;Кол-во;Сумма\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(";Приход;Хозяин;Bread rolls;2;10;20\r\n"))) << text;
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForGone(kExport));

    EXPECT_EQ(tablesDigest(), before);
}

} // namespace
