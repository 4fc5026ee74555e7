// The filter and search buttons over a tax-form selection grid. The grid
// shows rows held by the window's model; a copy of the grid's columns in the
// work folder's selection table (its Nr is the grid row) carries the shared
// filter and search windows. A filter hides the other rows of the grid only:
// the model, its total and exports keep every row.
#pragma once

#include "platform/db/db_types.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace tax {

class SelectionGridSearch : public QObject {
    Q_OBJECT
public:
    // One field per grid column, in column order: text, number or yes/no.
    // The buttons go into a row of their own added to top. tableName ends in
    // ".db"; a second window of the kind takes the name with "_2" before it, and so on.
    SelectionGridSearch(QWidget *owner, QBoxLayout *top, const QString &tableName, const QList<db::FieldDef> &columns);
    ~SelectionGridSearch() override;

    void setGrid(QTableWidget *grid);
    // Every grid row copied anew (after a selection); the filter stays.
    void load();
    // One row copied again after the user edited it.
    void rowEdited(int row);

    core::TFilterButton *filterButton() const { return filter_; }
    core::TFindButton *findButton() const { return find_; }

private:
    QVariant cellValue(int row, int column) const;
    void showFiltered();
    void followCurrentRow();
    void showFound();

    QString folder_, name_;
    QList<db::FieldDef> columns_;
    std::unique_ptr<db::Table> table_;
    QTableWidget *grid_ = nullptr;
    core::TFilterButton *filter_;
    core::TFindButton *find_;
};

}  // namespace tax
