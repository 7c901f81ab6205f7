#include "widgets/GridColumns.h"

#include "platform/QueryModel.h"
#include "platform/engine/Query.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace {

// How many rows beyond those in view a column's width looks at: enough for what the user scrolls to
// first, few enough that a long journal is refreshed as fast as a short one.
constexpr int kRowsMeasured = 100;

} // namespace

GridColumns::GridColumns(QTableView* grid) : QObject(grid), grid(grid), viewport(grid->viewport()) {
    setObjectName(QStringLiteral("GridColumns"));
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
    viewport->installEventFilter(this);
}

void GridColumns::keepFitted(QTableView* grid) {
    if (!grid->findChild<GridColumns*>(QString(), Qt::FindDirectChildrenOnly))
        new GridColumns(grid);
}

// The article ("t_name") and the agent a journal row names ("o_komu").
bool GridColumns::isNameColumn(int column) const {
    const auto* model = qobject_cast<const QueryModel*>(grid->model());
    if (!model || !model->query())
        return false;
    const int field = model->fieldOfColumn(column);
    if (field < 0 || field >= model->query()->fieldCount())
        return false;
    const QString name = model->query()->fieldInfo(field).name;
    return name.compare(QLatin1String("t_name"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("o_komu"), Qt::CaseInsensitive) == 0;
}

void GridColumns::followModel() {
    const QAbstractItemModel* model = grid->model();
    if (!model || model == followedModel)
        return;
    followedModel = model;
    connect(model, &QAbstractItemModel::modelReset, this, &GridColumns::fit);
    connect(model, &QAbstractItemModel::layoutChanged, this, &GridColumns::fit);
}

void GridColumns::fit() {
    followModel();
    const QAbstractItemModel* model = grid->model();
    QHeaderView* header = grid->horizontalHeader();
    if (!model || model->columnCount() == 0)
        return;
    const int columns = model->columnCount();
    QVector<int> widths(columns);
    QVector<int> names;
    int total = 0;
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c))
            continue;
        // The table view's own measure of the rows, public through the item view it is.
        const QAbstractItemView* view = grid;
        widths[c] = qMax(header->sectionSizeHint(c), view->sizeHintForColumn(c));
        total += widths[c];
        if (isNameColumn(c))
            names << c;
    }
    const int room = grid->viewport()->width();
    int spare = room - total;
    for (int i = 0; spare > 0 && i < names.size(); ++i) {
        const int share = spare / int(names.size() - i);
        widths[names[i]] += share;
        spare -= share;
    }
    for (int c = 0; c < columns; ++c)
        if (!header->isSectionHidden(c) && header->sectionSize(c) != widths[c])
            header->resizeSection(c, widths[c]);
}

// The viewport is compared as it was when the filter was installed: while the grid is destroyed its
// children still send events, and the grid is no table view any more by then.
bool GridColumns::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::Resize && watched == viewport)
        fit();
    return false;
}
