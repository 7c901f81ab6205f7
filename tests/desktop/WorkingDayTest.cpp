// A working day as the owner goes through it on his desktop, with the keyboard only: two agents
// on the card, goods added and passed on, cash handed over (and replaced after the question), a
// recount, a return refused and then made, and the undo. Every box is answered with a key.
#include "tests/desktop/DesktopFixture.h"

#include <QDate>

namespace {

class WorkingDay : public DesktopFixture {
protected:
    void addAgent(const QStringList& fields) {
        menuCommand(1, 0);
        ASSERT_FALSE(waitForActive(QStringLiteral("Добавление нового реализатора")).isEmpty());
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                key(QStringLiteral("Tab"));
            type(fields[i]);
        }
        key(QStringLiteral("Return"));
        ASSERT_TRUE(waitForGone(QStringLiteral("Добавление нового реализатора")));
    }

    QString main;
};

const QString kCash = QStringLiteral("Управление кассой");
const QString kAddGoods = QStringLiteral("Добавление товара реализатору");

TEST_F(WorkingDay, EveryStepWithTheKeyboard) {
    startDesktop({1280, 1024});
    layDownProgramFolder();
    startZelmar();
    main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty());

    addAgent({QStringLiteral("Petrov"), QStringLiteral("Ivan"), QStringLiteral("Sergeevich"), QStringLiteral("AB123456"),
              QStringLiteral("Kiev")});
    addAgent({QStringLiteral("Sidorenko"), QStringLiteral("Oleg"), QStringLiteral("Petrovich"),
              QStringLiteral("CD654321"), QStringLiteral("Lviv")});
    ASSERT_EQ(tableRows(QStringLiteral("realizators"), QStringLiteral("SELECT r_fam FROM realizators ORDER BY r_id")),
              (QStringList{"Petrov", "Sidorenko"}));
    const QString petrov = tableRows(QStringLiteral("realizators"),
                                     QStringLiteral("SELECT r_id FROM realizators WHERE r_fam='Petrov'"))
                               .value(0);

    // Goods for Petrov, the agent the list shows first.
    menuCommand(2, 0);
    const QString addGoods = waitForActive(kAddGoods);
    ASSERT_FALSE(addGoods.isEmpty());
    EXPECT_TRUE(standsAbove(addGoods, main));
    type(QStringLiteral("Bread"));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("4"));
    key(QStringLiteral("Tab"));
    type(QStringLiteral("20"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return !tableRows(QStringLiteral("tovar"), QStringLiteral("SELECT t_col FROM tovar")).isEmpty(); }));
    screenshot(QStringLiteral("working-day-1-add-goods"));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForGone(kAddGoods));
    EXPECT_EQ(tableRows(QStringLiteral("tovar"), QStringLiteral("SELECT CAST(r_id AS INTEGER)||'|'||t_name||'|'||t_price||'|'||t_col FROM tovar")),
              QStringList{petrov + QStringLiteral("|Bread|4.0|20.0")});

    // Five loaves passed on to Sidorenko.
    menuCommand(2, 1);
    ASSERT_FALSE(waitForActive(QStringLiteral("Передача товара")).isEmpty());
    keys({QStringLiteral("Tab"), QStringLiteral("Tab")}); // past "Кому" and "Товар" to "Кол-во"
    type(QStringLiteral("5"));
    screenshot(QStringLiteral("working-day-2-transfer"));
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] {
        return tableRows(QStringLiteral("tovar"), QStringLiteral("SELECT t_col FROM tovar ORDER BY r_id")) ==
               QStringList{"15.0", "5.0"};
    }));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForGone(QStringLiteral("Передача товара")));

    // Cash: 100 today; then 70 for the same day a year ago, the same 70 again (the box says so),
    // and the corrected 80 for that day replaces it after the question.
    menuCommand(3, 1);
    const QString cash = waitForActive(kCash);
    ASSERT_FALSE(cash.isEmpty());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const QString yearAgo = QDate::currentDate().addYears(-1).toString(Qt::ISODate);
    // From the period's first date past the period, its buttons and the entry date to "Касса".
    keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    type(QStringLiteral("100"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return tableRows(QStringLiteral("kassa"), QStringLiteral("SELECT k_summ FROM kassa")).size() == 1; }));
    // Back to the date, whose year comes selected: one year back, then on to the cash again.
    keys({QStringLiteral("shift+Tab"), QStringLiteral("Down"), QStringLiteral("Tab")});
    type(QStringLiteral("70"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return tableRows(QStringLiteral("kassa"), QStringLiteral("SELECT k_summ FROM kassa")).size() == 2; }));
    type(QStringLiteral("70"));
    key(QStringLiteral("Return"));
    const QString same = waitForBoxOver(cash); // "Будьте внимательней! Такая запись уже существует!!!"
    ASSERT_FALSE(same.isEmpty());
    key(QStringLiteral("Return"));
    ASSERT_EQ(waitForActive(kCash), cash);
    keys({QStringLiteral("ctrl+a")});
    type(QStringLiteral("80"));
    key(QStringLiteral("Return"));
    const QString question = waitForBoxOver(cash); // "... уже сдал кассу (70грн). Вы действительно хотите обновить информацию?"
    const QString asked = screenshot(QStringLiteral("working-day-3-cash-question"));
    ASSERT_FALSE(question.isEmpty());
    // While the question waits, the grid shows the agent's entries with the silver cursor row, not
    // the bare look-up's field names and no rows.
    const QRect inside = innerGeometry(cash);
    const QRect gridArea(inside.left(), inside.top() + inside.height() / 2, 330, inside.height() / 2);
    EXPECT_GT(pixelsOfColour(asked, gridArea, QColor(192, 192, 192)), 300) << "no entry rows under the question";
    key(QStringLiteral("Return")); // Yes
    ASSERT_TRUE(waitUntil([&] {
        return tableRows(QStringLiteral("kassa"), QStringLiteral("SELECT k_date||'|'||k_summ FROM kassa ORDER BY k_date")) ==
               QStringList{yearAgo + QStringLiteral("|80.0"), today + QStringLiteral("|100.0")};
    })) << tableRows(QStringLiteral("kassa"), QStringLiteral("SELECT k_date||'|'||k_summ FROM kassa ORDER BY k_date")).join(' ');
    ASSERT_EQ(waitForActive(kCash), cash);
    screenshot(QStringLiteral("working-day-4-cash-replaced"));
    key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForGone(kCash));

    // Recount: Petrov really holds 12 of his 15 loaves. Tab from the count reaches "Добавить"; after
    // it the count box has the focus again, where Enter presses the default button "Переучет".
    menuCommand(3, 0);
    const QString recount = waitForActive(QStringLiteral("Переучет товара"));
    ASSERT_FALSE(recount.isEmpty());
    key(QStringLiteral("Tab"));
    type(QStringLiteral("12"));
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    screenshot(QStringLiteral("working-day-5-recount"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForGone(QStringLiteral("Переучет товара")));
    EXPECT_EQ(tableRows(QStringLiteral("tovar"), QStringLiteral("SELECT t_col FROM tovar ORDER BY r_id")),
              (QStringList{"12.0", "5.0"}));

    // Return: 8 loaves, then 8 more, which is more than he holds: the box says so over the window;
    // back from it the entry of 8 is still there, and 2 more go with it.
    menuCommand(2, 2);
    const QString giveBack = waitForActive(QStringLiteral("Возврат товара хазяину"));
    ASSERT_FALSE(giveBack.isEmpty());
    // The same window as the recount: the count box still has the focus it had there.
    type(QStringLiteral("8"));
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    type(QStringLiteral("8"));
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    const QString tooMany = waitForBoxOver(giveBack);
    screenshot(QStringLiteral("working-day-6-return-too-many"));
    ASSERT_FALSE(tooMany.isEmpty());
    key(QStringLiteral("Return"));
    ASSERT_EQ(waitForActive(QStringLiteral("Возврат товара хазяину")), giveBack);
    keys({QStringLiteral("shift+Tab"), QStringLiteral("ctrl+a")});
    type(QStringLiteral("2"));
    keys({QStringLiteral("Tab"), QStringLiteral("Return")});
    screenshot(QStringLiteral("working-day-7-return"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForGone(QStringLiteral("Возврат товара хазяину")));
    EXPECT_EQ(tableRows(QStringLiteral("tovar"), QStringLiteral("SELECT t_col FROM tovar ORDER BY r_id")),
              (QStringList{"2.0", "5.0"}));

    // Undo of the return, asked and confirmed over the main window.
    ASSERT_EQ(waitForActive(QStringLiteral("Зелмар")), main);
    menuCommand(0, 0);
    const QString undo = waitForBoxOver(main);
    screenshot(QStringLiteral("working-day-8-undo-question"));
    ASSERT_FALSE(undo.isEmpty());
    key(QStringLiteral("Return"));
    const QString undone = waitForBoxOver(main);
    ASSERT_FALSE(undone.isEmpty());
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] {
        return tableRows(QStringLiteral("tovar"), QStringLiteral("SELECT t_col FROM tovar ORDER BY r_id")) ==
               QStringList{"12.0", "5.0"};
    }));
    screenshot(QStringLiteral("working-day-9-undone"));
}

} // namespace
