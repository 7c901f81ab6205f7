// The column widths of a data grid: every column as wide as its title and the text of its rows in
// view, and what the grid has left over goes to its name columns (the article and the agent), so no
// name is cut while part of the grid stands empty. Fitted again when the grid's rows are read anew
// and when the grid changes size.
#pragma once

#include <QObject>

class QTableView;

class GridColumns : public QObject {
    Q_OBJECT
public:
    // Keeps the grid's columns fitted from now on.
    static void keepFitted(QTableView* grid);

    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GridColumns(QTableView* grid);
    bool isNameColumn(int column) const;
    void followModel();

    QTableView* grid;
    QObject* viewport;
    const QObject* followedModel = nullptr;
};
