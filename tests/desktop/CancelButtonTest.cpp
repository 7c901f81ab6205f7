// "Выход" reached with Tab and taken by Enter in every operation window, with the input complete so
// that the confirm button stands enabled: the window closes and the tables keep what they held.
#include "tests/desktop/DesktopFixture.h"

namespace {

struct CancelCase {
    const char* name;
    int menu;
    int item;
    const char* title;
    // Typed text, or a key when it starts with '@' ("@Tab").
    std::vector<const char*> input;
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class CancelButton : public DesktopFixture, public ::testing::WithParamInterface<CancelCase> {
protected:
    QStringList ledger() const {
        QStringList rows;
        for (const char* table : {"realizators", "tovar", "oper", "kassa"})
            rows += tableRows(QLatin1String(table), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    }
};

// Guards: Enter on a focused "Выход" pressed the default button instead, so the agent was written or
// the goods moved although the user chose to leave; and windows shown for the first time stood a
// title bar's height off the middle.
TEST_P(CancelButton, TabToExitAndEnterLeavesTheTablesAlone) {
    const CancelCase& c = GetParam();
    startDesktop({1280, 1024});
    layDownProgramFolder();
    seedTwoAgents();
    const QStringList before = ledger();
    startZelmar();
    ASSERT_FALSE(waitForMainWindow().isEmpty());
    menuCommand(c.menu, c.item);
    const QString window = waitForActive(QString::fromUtf8(c.title));
    ASSERT_FALSE(window.isEmpty()) << c.title;
    // Shown for the first time, before the window manager has framed it once, and still centred.
    EXPECT_TRUE(waitUntil([&] { return centred(window); }, 2000)) << "frame centre " << frameGeometry(window).center().x() << ","
                                 << frameGeometry(window).center().y();
    for (const char* step : c.input) {
        if (step[0] == '@')
            key(QLatin1String(step + 1));
        else
            type(QString::fromUtf8(step));
    }
    screenshot(QStringLiteral("cancel-%1").arg(QLatin1String(c.name)));
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitForGone(QString::fromUtf8(c.title), 5000)) << "Enter on \"Выход\" did not close the window";
    EXPECT_EQ(ledger(), before);
}

INSTANTIATE_TEST_SUITE_P(
    OperationWindows, CancelButton,
    ::testing::Values(
        // The card opens on "Фамилия"; after the five boxes come "Добавить" and "Выход".
        CancelCase{"card", 1, 0, "Добавление нового реализатора",
                   {"Ivanov", "@Tab", "Petr", "@Tab", "Olegovich", "@Tab", "EF111222", "@Tab", "Odessa", "@Tab", "@Tab"}},
        // Article, price, count, "Добавить", "Выход".
        CancelCase{"add-goods", 2, 0, "Добавление товара реализатору",
                   {"Milk", "@Tab", "3", "@Tab", "10", "@Tab", "@Tab"}},
        // "Кому", "Товар", the count, "Передать", "Выход".
        CancelCase{"transfer", 2, 1, "Передача товара", {"@Tab", "@Tab", "5", "@Tab", "@Tab"}},
        // The period's dates and buttons, the entry date, the cash, "Добавить кассу", "Выход".
        CancelCase{"cash", 3, 1, "Управление кассой",
                   {"@Tab", "@Tab", "@Tab", "@Tab", "@Tab", "100", "@Tab", "@Tab"}},
        // The goods, the count, "Добавить" (an entry made), then past "Удалить", the table and
        // "Переучет" to "Выход".
        CancelCase{"recount", 3, 0, "Переучет товара",
                   {"@Tab", "12", "@Tab", "@Return", "@Tab", "@Tab", "@Tab", "@Tab"}},
        CancelCase{"return", 2, 2, "Возврат товара хазяину",
                   {"@Tab", "3", "@Tab", "@Return", "@Tab", "@Tab", "@Tab", "@Tab"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

} // namespace
