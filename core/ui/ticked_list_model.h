// A list whose rows carry a tick box: read-only cells, the tick the only
// thing the user changes (a click on the box or the space bar), each tick
// handed at once to the owner, who keeps it (its work table). Ticking all or
// none, the ticked keys and their count for the window's buttons.
#pragma once

#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace core {

class TickedListModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        bool rightAligned = false;
    };
    struct Row {
        int key = 0;         // the row's number in the owner's list
        QVariantList cells;  // the shown values, the tick column left out
        bool ticked = false;
    };
    // The owner keeps one tick (false: refused, the row stays as it was) and
    // all the shown ones at once (empty: one by one).
    struct Store {
        std::function<bool(int key, bool ticked)> tick;
        std::function<void(const QList<int> &keys, bool ticked)> tickAll;
    };

    // The tick, titled tickTitle, stands after the other columns.
    TickedListModel(const QList<Column> &columns, const QString &tickTitle, Store store, QObject *parent = nullptr);

    int tickColumn() const { return int(columns_.size()); }
    void setHeaderAlignment(Qt::Alignment a) { headerAlignment_ = a; }

    // Replaces the rows; with keys, only the rows among them.
    void setRows(const QList<Row> &rows, const std::optional<QSet<int>> &only = std::nullopt);
    const QList<Row> &rows() const { return rows_; }
    int rowOfKey(int key) const;

    bool setTicked(int key, bool ticked);
    void setAllTicked(bool ticked);
    QList<int> tickedKeys() const;
    int tickedCount() const;

    // The keys (first field) of the rows a filtered cursor holds; none
    // without a filter.
    static std::optional<QSet<int>> filteredKeys(db::Table *view);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QVariant data(const QModelIndex &i, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;
    bool setData(const QModelIndex &i, const QVariant &value, int role) override;

private:
    QList<Column> columns_;
    QString tickTitle_;
    Store store_;
    QList<Row> rows_;
    Qt::Alignment headerAlignment_ = {};
};

}  // namespace core
