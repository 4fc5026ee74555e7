/*
 * Serves the payment-order grid from a local list of rows, rows_, and writes each accepted edit
 * both into that list and into the work table. A reload replaces the list, taking it from the
 * window's open view or else from the work table itself. The column enum ties together the titles,
 * the texts shown, the flags and the edits, so a new column has to be considered in all of them.
 */
#include "bank/ui/order_rows_model.h"

#include "bank/orders/order_selection.h"
#include "platform/db/table.h"

namespace bank {

namespace {

// The values are the view's column numbers and also the indexes into kOrderTitles, so both lists
// must keep the same order, with OColumnCount last.
enum OrderColumn { ONumeris, OMokNumeris, OData, OTvirtinti, OKlientas, OPavadinimas, OSuma, OValiuta, OFormuoti, OBankoKodas, OBankas,
              OAtsiskSaskaita, OTarptaut, OTipas, OMokesciai, OImonesKodas, OColumnCount };

const char *const kOrderTitles[OColumnCount] = {"Numeris",    "Mok. numeris", "Data",     "Tvirtinti",        "Klientas",
                                          "Pavadinimas", "Suma",        "Valiuta",  "Formuoti",         "Banko kodas",
                                          "Bankas",     "Atsisk. sąskaita", "Tarptaut.", "Tipas", "Mokesčiai",
                                          "Įmonės kodas"};

// Columns drawn as a box: data() answers them for the check role and gives no text, and setData()
// takes only the check role for them.
bool orderCheckColumn(int c) { return c == OFormuoti || c == OTarptaut; }

}  // namespace


OrderRowsModel::OrderRowsModel(OrderWorkTable *table, QObject *parent) : TitledTableModel(titlesOf(kOrderTitles, OColumnCount), true, parent), table_(table) {}

// A closed work table gives an empty grid even if a view is still set. The reset makes the
// attached views drop their current cell and selection, so a caller that needs a cursor must set
// it again.
void OrderRowsModel::reload() {
    beginResetModel();
    if (!table_->isOpen()) rows_.clear();
    else if (view_ && view_->isOpen()) rows_ = OrderWorkTable::rowsOf(*view_);
    else rows_ = table_->rows();
    endResetModel();
}

// Text beyond the limit is cut off: a 300-character purpose keeps its first 255. No dataChanged is
// sent, because neither field is shown in a grid column. A row outside the list is ignored.
void OrderRowsModel::setRowText(int row, bool purpose, const QString &text) {
    if (row < 0 || row >= rows_.size()) return;
    OrderRow &r = rows_[row];
    if (purpose) r.Paskirtis = text.left(255);
    else r.MKodas = text.left(6);
    table_->update(r);
}

int OrderRowsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
QVariant OrderRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return QVariant();
    const OrderRow &r = rows_.at(index.row());
    const int c = index.column();
    if (role == Qt::CheckStateRole && orderCheckColumn(c))
        return (c == OFormuoti ? r.Formuoti : r.Tarptaut) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && c == OSuma) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    switch (c) {
    case ONumeris: return r.MNum;
    case OMokNumeris: return r.PNum;
    case OData: return r.MData.toString(QStringLiteral("yyyy.MM.dd"));
    case OTvirtinti: return r.Tvirtinti;
    case OKlientas: return r.TpKodas;
    case OPavadinimas: return r.Tpav;
    case OSuma: return QString::number(r.Suma, 'f', 2);
    case OValiuta: return r.VZenklas;
    case OBankoKodas: return r.BankoKodas;
    case OBankas: return r.Bankas;
    case OAtsiskSaskaita: return r.ASask;
    case OTipas: return r.Tipas;
    case OMokesciai: return r.Mokesciai;
    case OImonesKodas: return r.Ikodas;
    default: return QVariant();
    }
}

// The editable columns named here must match the cases in setData(): a column added only here
// would open an editor whose text is then refused.
Qt::ItemFlags OrderRowsModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const int c = index.column();
    if (orderCheckColumn(c)) f |= Qt::ItemIsUserCheckable;
    if (c == OMokNumeris || c == OTipas || c == OMokesciai || c == OImonesKodas) f |= Qt::ItemIsEditable;
    return f;
}

// Returns true only after the row has been changed and written. Text is cut to the length of its
// field, so a 20-character payment number keeps its first 15.
bool OrderRowsModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= rows_.size()) return false;
    OrderRow &r = rows_[index.row()];
    const int c = index.column();
    if (role == Qt::CheckStateRole && orderCheckColumn(c)) {
        const bool on = value.toInt() == Qt::Checked;
        (c == OFormuoti ? r.Formuoti : r.Tarptaut) = on;
    } else if (role == Qt::EditRole) {
        const QString t = value.toString();
        switch (c) {
        case OMokNumeris: r.PNum = t.left(15); break;
        case OTipas: r.Tipas = t.left(15); break;
        case OMokesciai: r.Mokesciai = t.left(10); break;
        case OImonesKodas: r.Ikodas = t.left(15); break;
        // Leaves before the update below, so a refused column changes neither the list nor the
        // work table.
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
