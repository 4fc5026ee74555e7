// The stocktaking act's grid: Kodas, Pavadinimas, Mvnt, Kaina, Kiekis, Suma
// read-only; "Fakt.kiekis", "Fakt.suma" and "Pastaba" typed into the act.
#pragma once

#include <QAbstractTableModel>

namespace stock {

class StocktakingAct;

class StocktakingActModel : public QAbstractTableModel {
public:
    enum Column { Kodas, Pavadinimas, Mvnt, Kaina, Kiekis, Suma, FaktKiekis, FaktSuma, Pastaba, Count };
    explicit StocktakingActModel(StocktakingAct &act, QObject *parent = nullptr);
    void reload();
    static bool editable(int column) { return column >= FaktKiekis; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    StocktakingAct &act_;
    int rows_ = 0;
};

}  // namespace stock
