#include "bank/ui/order_rows_model.h"

#include "bank/orders/order_selection.h"

namespace bank {

namespace {

enum Column { Numeris, MokNumeris, Data, Tvirtinti, Klientas, Pavadinimas, Suma, Valiuta, Formuoti, BankoKodas, Bankas,
              AtsiskSaskaita, Tarptaut, Tipas, Mokesciai, ImonesKodas, ColumnCount };

const char *const kTitles[ColumnCount] = {"Numeris",    "Mok. numeris", "Data",     "Tvirtinti",        "Klientas",
                                          "Pavadinimas", "Suma",        "Valiuta",  "Formuoti",         "Banko kodas",
                                          "Bankas",     "Atsisk. sąskaita", "Tarptaut.", "Tipas", "Mokesčiai",
                                          "Įmonės kodas"};

bool checkColumn(int c) { return c == Formuoti || c == Tarptaut; }

}  // namespace

OrderRowsModel::OrderRowsModel(OrderWorkTable *table, QObject *parent) : QAbstractTableModel(parent), table_(table) {}

void OrderRowsModel::reload() {
    beginResetModel();
    rows_ = table_->isOpen() ? table_->rows() : QList<OrderRow>();
    endResetModel();
}

void OrderRowsModel::setRowText(int row, bool purpose, const QString &text) {
    if (row < 0 || row >= rows_.size()) return;
    OrderRow &r = rows_[row];
    if (purpose) r.Paskirtis = text.left(255);
    else r.MKodas = text.left(6);
    table_->update(r);
}

int OrderRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
int OrderRowsModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant OrderRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return QVariant();
    const OrderRow &r = rows_.at(index.row());
    const int c = index.column();
    if (role == Qt::CheckStateRole && checkColumn(c))
        return (c == Formuoti ? r.Formuoti : r.Tarptaut) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && c == Suma) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    switch (c) {
    case Numeris: return r.MNum;
    case MokNumeris: return r.PNum;
    case Data: return r.MData.toString(QStringLiteral("yyyy.MM.dd"));
    case Tvirtinti: return r.Tvirtinti;
    case Klientas: return r.TpKodas;
    case Pavadinimas: return r.Tpav;
    case Suma: return QString::number(r.Suma, 'f', 2);
    case Valiuta: return r.VZenklas;
    case BankoKodas: return r.BankoKodas;
    case Bankas: return r.Bankas;
    case AtsiskSaskaita: return r.ASask;
    case Tipas: return r.Tipas;
    case Mokesciai: return r.Mokesciai;
    case ImonesKodas: return r.Ikodas;
    default: return QVariant();
    }
}

QVariant OrderRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf8(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags OrderRowsModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = index.column();
    if (checkColumn(c)) f |= Qt::ItemIsUserCheckable;
    if (c == MokNumeris || c == Tipas || c == Mokesciai || c == ImonesKodas) f |= Qt::ItemIsEditable;
    return f;
}

bool OrderRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= rows_.size()) return false;
    OrderRow &r = rows_[index.row()];
    const int c = index.column();
    if (role == Qt::CheckStateRole && checkColumn(c)) {
        const bool on = value.toInt() == Qt::Checked;
        (c == Formuoti ? r.Formuoti : r.Tarptaut) = on;
    } else if (role == Qt::EditRole) {
        const QString t = value.toString();
        switch (c) {
        case MokNumeris: r.PNum = t.left(15); break;
        case Tipas: r.Tipas = t.left(15); break;
        case Mokesciai: r.Mokesciai = t.left(10); break;
        case ImonesKodas: r.Ikodas = t.left(15); break;
        default: return false;
        }
    } else {
        return false;
    }
    table_->update(r);
    emit dataChanged(index, index);
    return true;
}

}  // namespace bank
