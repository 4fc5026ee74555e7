// The shared filter ("Filtras") and search ("Paieška") buttons over a grid
// whose rows live in memory (a report's rows, a list formed by a window):
// the rows are mirrored in a work table, the buttons work on a cursor of it,
// and the grid shows the rows the filter keeps. A record names its row by its
// key field (the row's place from 0 plus the first key).
#pragma once

#include "core/widgets/filter_window.h"
#include "platform/forward.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QTableView;

namespace core {

class TFindButton;

class MirroredRowsFilter : public QObject {
    Q_OBJECT
public:
    // The work table's key is one whole-number field: row r is the record
    // whose key is r + firstKey. fields: those the buttons offer (the
    // table's, by their grid titles).
    MirroredRowsFilter(const QString &folder, const QString &table, int firstKey, const QList<FilterField> &fields,
                       QWidget *parent);
    ~MirroredRowsFilter() override;

    TFilterButton *filterButton() const { return filter_; }
    TFindButton *findButton() const { return find_; }

    bool filtered() const;
    // Whether row r passes the filter (every row does without one).
    bool keeps(int row) const;
    // The rows hidden, one flag a row (empty without a filter); rowCount the
    // rows the grid has.
    std::vector<char> hiddenRows(int rowCount) const;
    // The grid shows the rows (row r of its model is row r here) and
    // follows the buttons: the filter hides the rows it does not keep and
    // puts the grid on the first row left (in firstColumn), the search puts
    // it on the row found; the search starts from the grid's current row.
    void attachView(QTableView *view, int firstColumn = 0);
    // The rows the filter hides hidden again (after the grid's model was reset).
    void hideRows();
    // The search starts from the grid's current row.
    void setCurrentRow(int row);
    // Records of the table written again: the search reads them anew. The
    // rows kept stay as the filter found them until it is applied again.
    void reread();

signals:
    // The filter was applied or removed (an attached grid already shows keeps()).
    void rowsChanged();
    // The search stands on the row.
    void rowFound(int row);

private:
    void readKept();
    std::unique_ptr<db::Table> view_;
    QString folder_, table_;
    QString key_;  // the key field
    int firstKey_;
    int known_ = 0;  // the rows there when the filter was applied
    TFilterButton *filter_;
    TFindButton *find_;
    std::vector<char> kept_;  // by row; empty: no filter
    QTableView *grid_ = nullptr;
    int firstColumn_ = 0;
};

}  // namespace core
