// The first start with the salary not set up, done as a new user does it: every box answered with
// the keyboard, the salary typed into its window.
#include "tests/desktop/DesktopFixture.h"

namespace {

class FirstStart : public DesktopFixture {};

const QString kSalaryWindow = QStringLiteral("Настройка зарплаты");

// Guards: the boxes of the salary set-up stood below the windows kept on top, so the user saw a
// frozen window and Enter answered blindly; and the salary window refilled the typed rate from the
// file when the activation came back from its own box.
TEST_F(FirstStart, SalaryIsSetUpWithTheKeyboard) {
    startDesktop({1280, 1024});
    layDownProgramFolder(false);
    startZelmar();
    // "Необходимо настроить зарплату!!!" over the main window, which it keeps from the keyboard.
    QString main;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& id : stacking())
            if (title(id) == QStringLiteral("Зелмар") && transientFor(id).isEmpty() && innerGeometry(id).width() >= 800)
                main = id;
        return !main.isEmpty();
    }));
    const QString first = waitForBoxOver(main);
    screenshot(QStringLiteral("first-start-1-salary-needed"));
    ASSERT_FALSE(first.isEmpty());
    key(QStringLiteral("Return"));

    const QString salary = waitForActive(kSalaryWindow);
    ASSERT_FALSE(salary.isEmpty());
    EXPECT_TRUE(standsAbove(salary, main));
    type(QStringLiteral("50"));
    // Leaving before saving: "Нельзя закрыть окно, не настроив зарплату!!!" over the salary window.
    key(QStringLiteral("Escape"));
    const QString refused = waitForBoxOver(salary);
    screenshot(QStringLiteral("first-start-2-cannot-close"));
    ASSERT_FALSE(refused.isEmpty());
    key(QStringLiteral("Return"));
    ASSERT_EQ(waitForActive(kSalaryWindow), salary);

    // The typed rate is still there: only the percent is typed now, and Enter saves.
    keys({QStringLiteral("Tab")});
    type(QStringLiteral("5"));
    key(QStringLiteral("Return"));
    const QString saved = waitForBoxOver(salary);
    screenshot(QStringLiteral("first-start-3-saved"));
    ASSERT_FALSE(saved.isEmpty());
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitForGone(kSalaryWindow));
    EXPECT_EQ(setting(QStringLiteral("Money"), QStringLiteral("Labor Rate")), QStringLiteral("50"));
    EXPECT_EQ(setting(QStringLiteral("Money"), QStringLiteral("Percent")), QStringLiteral("5"));
    EXPECT_EQ(waitForMainWindow(), main);
}

} // namespace
