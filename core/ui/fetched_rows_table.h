// A table over rows a callback gives as values, one list per row: numbers
// shown as text with per-column decimals (2 where none is given), read
// again whole or in place. Some columns take edits while canEdit says so;
// what an edit writes is the subclass's setData.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace core {

class FetchedRowsTable : public QAbstractTableModel {
public:
    using Fetch = std::function<QList<QVariantList>()>;
    FetchedRowsTable(QStringList titles, Fetch fetch, QObject *parent, QList<int> decimals = {});

    void setTitles(const QStringList &titles);
    void setTitle(int column, const QString &title);
    void reload();
    // Reads the rows again in place: an open edit may be committing.
    void refresh();

    QList<int> editableColumns;
    std::function<bool()> canEdit;

    Qt::ItemFlags flags(const QModelIndex &i) const override;
    int rowCount(const QModelIndex &p = QModelIndex()) const override;
    int columnCount(const QModelIndex &p = QModelIndex()) const override;
    QVariant data(const QModelIndex &i, int role) const override;
    QVariant headerData(int s, Qt::Orientation o, int role) const override;

protected:
    bool takesEdit(const QModelIndex &i, int role) const;

private:
    QStringList titles_;
    Fetch fetch_;
    QList<int> decimals_;
    QList<QVariantList> rows_;
};

}  // namespace core
