/*
 * Presents the rows of a stocktaking act as an editable Qt table without copying the cells. data()
 * formats values straight from the act with its handover decimals, while setData() parses typed
 * text and hands it to the act's setters, so the act has to outlive the model. The row count is
 * cached in rows_, so reload() must follow a change in the number of act rows; until then views
 * and range checks work with the old count.
 */
#include "stock/stocktaking_act_model.h"

#include "stock/stocktaking_act.h"

namespace stock {

namespace {

// Empty text is valid and yields no value, with ok left true; ok turns false for text that is not
// a number. For example "1 234,5" becomes "1234.5" and gives 1234.5.
std::optional<double> samNumber(const QString &text, bool *ok) {
    const QString t = QString(text).remove(u' ').replace(u',', u'.');
    *ok = true;
    if (t.isEmpty())
        return std::nullopt;
    const double v = t.toDouble(ok);
    return *ok ? std::optional<double>(v) : std::nullopt;
}

}  // namespace

StocktakingActModel::StocktakingActModel(StocktakingAct &act, QObject *parent)
    : QAbstractTableModel(parent), act_(act), rows_(int(act.rows().size())) {}

void StocktakingActModel::reload() {
    beginResetModel();
    rows_ = int(act_.rows().size());
    endResetModel();
}

int StocktakingActModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }
int StocktakingActModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Count; }

QVariant StocktakingActModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= Count)
        return {};
    // The range test relies on the enum order: Kaina to FaktSuma are the numeric columns.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= Kaina && index.column() <= FaktSuma ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                      : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const ActRow &r = act_.rows()[size_t(index.row())];
    const ReportDecimals &d = act_.handover().decimals;
    const auto num = [](const std::optional<double> &v, int decimals) { return v ? fixedText(*v, decimals) : QString(); };
    switch (index.column()) {
    case Kodas: return r.Kodas ? QString::number(*r.Kodas) : QString();
    case Pavadinimas: return r.Pavadinimas;
    case Mvnt: return r.Mvnt;
    case Kaina: return num(r.Kaina, d.purchasePrice);
    case Kiekis: return num(r.Kiekis, d.quantity);
    case Suma: return num(r.Suma, 2);
    case FaktKiekis: return num(r.FaktKiekis, d.quantity);
    case FaktSuma: return num(r.FaktSuma, 2);
    case Pastaba: return r.Pastaba;
    }
    return {};
}

bool StocktakingActModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !editable(index.column()) || index.row() >= rows_)
        return false;
    const int row = index.row();
    if (index.column() == Pastaba) {
        act_.setNote(row, value.toString());
    } else {
        bool ok = false;
        const std::optional<double> v = samNumber(value.toString(), &ok);
        // Text that does not parse leaves the act untouched, and false tells the view that the
        // edit was refused.
        if (!ok)
            return false;
        if (index.column() == FaktKiekis)
            act_.setCounted(row, v);
        else
            act_.setCountedAmount(row, v);
    }
    // The whole row is announced, so cells that depend on the edited one are repainted too.
    emit dataChanged(this->index(row, 0), this->index(row, Count - 1));
    return true;
}

QVariant StocktakingActModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The titles are looked up by column number, so their order must follow the Column enum.
    static const char *const titles[] = {"Kodas",  "Pavadinimas", "Mvnt",      "Kaina",  "Kiekis",
                                         "Suma",   "Fakt.kiekis", "Fakt.suma", "Pastaba"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= Count)
        return {};
    return QString::fromLatin1(titles[section]);
}

Qt::ItemFlags StocktakingActModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace stock
