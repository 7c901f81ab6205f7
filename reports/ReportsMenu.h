// The main window's menu "Отчеты": "Акт сверки", "Накладная", "Товар у реализаторов" and
// "Экспорт в CSV…". It owns the report windows, made when first chosen and kept as long as the main
// window, and reaches
// the main window only through what it is given: the agent list (to make an agent the current one,
// as choosing him in the list does) and the journal query (the rows the journal shows). No report
// writes a table, takes an undo snapshot or touches the undo menu item.
#pragma once

#include <QObject>

#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class Query;
class TForm16;
class TForm17;
class TForm18;

class ReportsMenu : public QObject {
    Q_OBJECT
public:
    // Appends the menu to `bar`; `mainWindow` owns this object.
    ReportsMenu(QMenuBar* bar, QComboBox* agentList, const Query* journal, QWidget* mainWindow);
    ~ReportsMenu() override;

    QMenu* menu;
    QAction* NAktSverki;
    QAction* NNakladnaya;
    QAction* NTovarReal;
    QAction* NExportCsv;

    void NAktSverkiClick();
    void NNakladnayaClick();
    void NTovarRealClick();
    void NExportCsvClick();

    // Makes the agent the current agent of the main window, as choosing him in its list does.
    void selectAgent(int agentId);

    static constexpr int kNoteHelpContext = 27;

private:
    void enableItems();
    TForm16* statement();
    TForm17* goods();
    TForm18* exports();

    QComboBox* agentList;
    const Query* journal;
    QWidget* mainWindow;
    std::unique_ptr<TForm16> statementWindow;
    std::unique_ptr<TForm17> goodsWindow;
    std::unique_ptr<TForm18> exportWindow;
};
