// A flat table model whose columns are its titles: no children; across, the
// titles; down, nothing, or the row numbers where asked.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace bank {

class TitledTableModel : public QAbstractTableModel {
public:
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

protected:
    TitledTableModel(QStringList titles, bool rowNumbers, QObject *parent);
    void setTitles(QStringList titles) { titles_ = std::move(titles); }
    // The first count UTF-8 texts.
    static QStringList titlesOf(const char *const *texts, int count);

private:
    QStringList titles_;
    bool rowNumbers_;
};

}  // namespace bank
