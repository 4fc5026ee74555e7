/*
 * Presents the goods lines of an invoice as an editable table whose column number is the LineField
 * value, so one model can serve grids that show different columns. Free functions hold the rules
 * that need no model: the columns of each grid, the next cell after one is left, and the list a
 * key opens. The model works on its own copy of the lines. An edit goes to the invoice first, the
 * invoice applies the rule of the column, and the copy is then read again, so the cells show what
 * the invoice made of the value.
 */
#include "purchases/invoice/line_grid_model.h"

#include "core/company_settings.h"
#include "purchases/invoice/invoice_model.h"

#include <QLoggingCategory>

namespace purchases {

namespace {

Q_LOGGING_CATEGORY(lgLines, "tarvel.purchases.lines")

QString lgU(const char *s) { return QString::fromUtf8(s); }

// Fields setData reads as whole numbers. A field added here needs its own case in the switch
// there, because the default of that switch writes Objekt.
bool isInteger(LineField f) {
    switch (f) {
    case LineField::Kodas:
    case LineField::Pvm:
    case LineField::Padalinys:
    case LineField::Sutartis:
    case LineField::Projekt:
    case LineField::Objekt: return true;
    default: return false;
    }
}

// Fields shown with fixed decimals and parsed as decimal numbers. The computed ones are here for
// the display; setData has no case for them and refuses them.
bool isNumber(LineField f) {
    switch (f) {
    case LineField::Kiekis:
    case LineField::Kaina:
    case LineField::Savikaina:
    case LineField::Suma:
    case LineField::FizinisKiekis:
    case LineField::PardKaina:
    case LineField::PardSuma:
    case LineField::Nuolaida:
    case LineField::Netto1:
    case LineField::Netto2:
    case LineField::Brutto1:
    case LineField::Brutto2:
    case LineField::KainLt:
    case LineField::SumLt: return true;
    default: return false;
    }
}

// Cells the invoice works out on demand; flags() keeps them read-only.
bool isComputed(LineField f) { return f == LineField::Savikaina || f == LineField::KainLt || f == LineField::SumLt; }

}  // namespace

QString LineFieldName(LineField f) {
    // Indexed by the enum's value, so the order must follow LineField. setData passes these names
    // to the invoice to choose the rule of a column, and a shifted name would run the rule of
    // another one.
    static const char *names[] = {"Kodas",       "Pavadinimas", "Vnt",        "Kiekis",   "Kaina",    "Savikaina",
                                  "Suma",        "Pvm",         "Padalinys",  "Sutartis", "Pazymeta", "Tekstas",
                                  "GaliojaIki",  "Projekt",     "Objekt",     "Istraipsnis", "Fondas", "FizinisKiekis",
                                  "PardKaina",   "PardSuma",    "Nuolaida",   "Netto1",   "Netto2",   "Brutto1",
                                  "Brutto2",     "Artikulas",   "KainLt",     "SumLt"};
    const int i = int(f);
    return i >= 0 && i < int(LineField::Count) ? QString::fromLatin1(names[i]) : QString();
}

// The order here is also a contract with NextLineStop, which jumps to fixed positions such as 3,
// 4, 6 and 8; a column put in before them changes where the cursor lands. The fields given true
// are among those flags() never lets the user edit.
QList<LineColumn> GridColumns(LineGrid grid, const LineGridOptions &o) {
    using F = LineField;
    QList<LineColumn> c;
    switch (grid) {
    case LineGrid::Goods:
        c = {{F::Kodas, lgU("Kodas")}, {F::Pavadinimas, lgU("Pavadinimas"), true}, {F::Vnt, lgU("Vnt"), true},
             {F::Kiekis, lgU("Kiekis")}, {F::Kaina, lgU("Kaina")}};
        // The base view puts two columns where the other has three, so the columns after them
        // stand one place further left.
        if (o.baseView) {
            c << LineColumn{F::KainLt, lgU("Kaina EUR"), true} << LineColumn{F::SumLt, lgU("Suma  EUR"), true};
        } else {
            c << LineColumn{F::Savikaina, lgU("Savikaina"), true} << LineColumn{F::Suma, lgU("Suma")}
              << LineColumn{F::Pvm, lgU("PVM")};
        }
        c << LineColumn{F::Padalinys, lgU("Padalinys")};
        if (o.contractColumn) c << LineColumn{F::Sutartis, lgU("Sutartis")};
        c << LineColumn{F::Pazymeta, lgU("P")} << LineColumn{F::Tekstas, lgU("Tekstas")}
          << LineColumn{F::GaliojaIki, lgU("Gal.data")} << LineColumn{F::Projekt, lgU("Projektas")}
          << LineColumn{F::Objekt, lgU("Objektas")};
        if (o.expenseItems) c << LineColumn{F::Istraipsnis, lgU("Išl.str.")};
        if (o.fundColumn) c << LineColumn{F::Fondas, lgU("Fondas")};
        c << LineColumn{F::FizinisKiekis, lgU("Fizinis kiekis")} << LineColumn{F::PardKaina, lgU("Pard.kaina")}
          << LineColumn{F::PardSuma, lgU("Pard.suma"), true} << LineColumn{F::Nuolaida, lgU("%")}
          << LineColumn{F::Netto1, lgU("Netto kort.")} << LineColumn{F::Netto2, lgU("Netto suma")}
          << LineColumn{F::Brutto1, lgU("Brutto kort.")} << LineColumn{F::Brutto2, lgU("Brutto suma")}
          << LineColumn{F::Artikulas, lgU("Artikulas")};
        break;
    case LineGrid::Quantities:
        c = {{F::Kodas, lgU("Kodas")}, {F::Pavadinimas, lgU("Pavadinimas"), true}, {F::Vnt, lgU("Vnt"), true},
             {F::Kaina, lgU("Kaina")}, {F::Kiekis, lgU("Kiekis")}, {F::FizinisKiekis, lgU("Fizinis kiekis")},
             {F::Suma, lgU("Suma")}, {F::Pvm, lgU("PVM")}, {F::Padalinys, lgU("Padalinys")}};
        break;
    case LineGrid::SalePrice:
        c = {{F::Kodas, lgU("Kodas")},        {F::Pavadinimas, lgU("Pavadinimas"), true},
             {F::Vnt, lgU("Vnt"), true},      {F::Kiekis, lgU("Kiekis")},
             {F::Kaina, lgU("Kaina")},        {F::Nuolaida, lgU("%")},
             {F::Suma, lgU("Suma")},          {F::PardKaina, lgU("Pard.kaina")},
             {F::PardSuma, lgU("Pard.suma"), true}, {F::Pvm, lgU("PVM")},
             {F::Padalinys, lgU("Padal.")}};
        break;
    case LineGrid::Weight:
        c = {{F::Kodas, lgU("Kodas")},           {F::Pavadinimas, lgU("Pavadinimas"), true},
             {F::Kiekis, lgU("Kiekis")},         {F::Netto1, lgU("Netto kort.")},
             {F::Netto2, lgU("Netto suma")},     {F::Brutto1, lgU("Brutto kort.")},
             {F::Brutto2, lgU("Brutto suma")},   {F::Tekstas, lgU("Tekstas")}};
        break;
    case LineGrid::Article:
        c = {{F::Artikulas, lgU("Artikulas")}, {F::Pavadinimas, lgU("Pavadinimas"), true},
             {F::Vnt, lgU("Vnt"), true},       {F::Kiekis, lgU("Kiekis")},
             {F::Kaina, lgU("Kaina")},         {F::Suma, lgU("Suma")},
             {F::Pvm, lgU("PVM")},             {F::Padalinys, lgU("Padalinys")},
             {F::Tekstas, lgU("Tekstas")},     {F::Projekt, lgU("Projektas")},
             {F::Objekt, lgU("Objektas")},     {F::Kodas, lgU("Kodas")}};
        break;
    }
    return c;
}

// Finds the cell to go to when a column is left. The result is a position in the given columns,
// not a LineField; true with position 0 means the walk has run past the end of the line. Most
// jumps are made in two steps: the first picks a position by the column left, the second may move
// on from the column found there.
LineStop NextLineStop(LineGrid grid, const QList<LineField> &columns, int column, const LineStopSettings &s) {
    using F = LineField;
    const int last = int(columns.size()) - 1;
    // A position outside the list reads as Count, which no case below matches, so the look-ahead
    // needs no range checks of its own.
    auto at = [&](int i) { return i >= 0 && i <= last ? columns.at(i) : F::Count; };
    auto next = [&](int i) { return i < last ? LineStop{i + 1, false} : LineStop{0, true}; };
    const F field = at(column);
    if (grid == LineGrid::Quantities || grid == LineGrid::SalePrice) {
        // Position 3 is the first cell after the name and the unit: Kaina in the Quantities grid,
        // Kiekis in the SalePrice grid.
        if (field == F::Kodas) return {3, false};
        if (field == F::Suma && grid == LineGrid::Quantities) return {0, true};
        if ((field == F::PardKaina || field == F::PardSuma) && grid == LineGrid::SalePrice) return {0, true};
        return next(column);
    }
    // The first step, by the column left.
    int c = column;
    // In the Goods grid this leads from Kodas to Kiekis at 3, to Kaina at 4, and to Suma at 6,
    // past the computed Savikaina. A column without a case keeps its own position and leaves the
    // choice to the second step.
    switch (field) {
    case F::Kodas:
    case F::Artikulas:
    case F::Vnt: c = 3; break;
    case F::Pavadinimas: c = 2; break;
    case F::Kiekis: c = 4; break;
    case F::Kaina: c = 6; break;
    // Suma skips the second step, which would otherwise move on from Padalinys at 8 in the Goods
    // grid. The minimum keeps the position inside a shorter list.
    case F::Suma: return {qMin(8, last), false};
    case F::Netto1:
    case F::Netto2:
    case F::Brutto1:
    case F::Brutto2:
    case F::Pazymeta: c = column + 1; break;
    default: break;
    }
    if (c > last) return {0, true};
    // The second step, by the column now current.
    const F now = at(c);
    // For a budget institution the line goes on past Objekt to the expense item and the fund, and
    // Fondas ends it. This must come before the switch, where Objekt ends the line.
    if (s.budgetInstitution && (now == F::Objekt || now == F::Istraipsnis)) return next(c);
    if (s.budgetInstitution && now == F::Fondas) return {0, true};
    switch (now) {
    case F::Projekt: return next(c);
    case F::Objekt: return {0, true};
    case F::Padalinys:
    case F::Pvm: {
        int n = c + 1;
        // The mark is stepped over. In the Goods grid without contracts, Padalinys at 8 looks past
        // Pazymeta at 9 to Tekstas at 10, and the line ends there when neither line texts nor
        // projects are in use.
        if (at(n) == F::Pazymeta) ++n;
        if (at(n) == F::Tekstas && !s.lineTexts && !s.projects) return {0, true};
        return n > last ? LineStop{0, true} : LineStop{n, false};
    }
    case F::GaliojaIki: return {0, true};
    case F::Tekstas:
    case F::Sutartis: {
        // A negative n means there is nothing more to visit. In the Goods grid with line texts,
        // Tekstas at 10 goes to GaliojaIki at 11; with only projects or objects it goes to Projekt
        // at 12. From Sutartis, two places on is Tekstas, past the mark.
        int n = -1;
        if (s.lineTexts) n = now == F::Tekstas ? c + 1 : c + 2;
        else if (s.projects || s.objects) n = c + 2;
        if (n < 0 || n > last) return {0, true};
        return {n, false};
    }
    default: return {c, false};
    }
}

// Chooses the list a key opens in a cell; None leaves the key without a list. A grid that is not
// editable opens none.
LinePicker LinePickerFor(LineGrid grid, LineField field, QChar key, bool keypad, bool editable,
                         bool projectsByDepartment) {
    using F = LineField;
    if (!editable) return LinePicker::None;
    // The keypad plus opens contracts in Sutartis and nothing elsewhere, while the plus of the
    // main keyboard has no list for Sutartis.
    if (keypad) return key == u'+' && field == F::Sutartis ? LinePicker::Contracts : LinePicker::None;
    // The Quantities and SalePrice grids offer only the plus lists for goods, VAT codes and
    // departments; the other lists need one of these three grids.
    const bool main = grid == LineGrid::Goods || grid == LineGrid::Weight || grid == LineGrid::Article;
    if (field == F::Kodas || (main && field == F::Artikulas)) {
        if (key == u'+') return LinePicker::AllGoods;
        // Star and minus work only in Kodas; Artikulas knows just the plus.
        if (main && field == F::Kodas && key == u'*') return LinePicker::StockedGoods;
        if (main && field == F::Kodas && key == u'-') return LinePicker::OtherGoods;
        return LinePicker::None;
    }
    if (key != u'+') return LinePicker::None;
    switch (field) {
    case F::Pvm: return LinePicker::VatCodes;
    case F::Padalinys: return LinePicker::Departments;
    case F::Projekt:
        if (!main) return LinePicker::None;
        return projectsByDepartment ? LinePicker::DepartmentProjects : LinePicker::Projects;
    case F::Objekt:
        if (!main) return LinePicker::None;
        return projectsByDepartment ? LinePicker::DepartmentObjects : LinePicker::Objects;
    case F::Istraipsnis:
    case F::Fondas: return main ? LinePicker::Accounts : LinePicker::None;
    default: return LinePicker::None;
    }
}

// ---------------------------------------------------------------- the model

LineGridModel::LineGridModel(PurchaseInvoiceModel &invoice, QObject *parent)
    : QAbstractItemModel(parent), invoice_(invoice) {
    reload();
}

// Reads the lines again from the invoice. With the same count only a data change is announced, so
// views keep their selection and current cell; another count needs a reset, which drops them. The
// test is on the count alone, so lines that changed places are also announced as changed data. An
// empty table sends no signal, having no cells to name.
void LineGridModel::reload() {
    const QList<LineRow> fresh = invoice_.lines();
    if (fresh.size() == rows_.size()) {
        rows_ = fresh;
        if (!rows_.isEmpty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        return;
    }
    beginResetModel();
    rows_ = fresh;
    endResetModel();
}

// Adds a line to the invoice and to the copy together, without a reload, and returns its row. Qt
// needs beginInsertRows before the row count changes.
int LineGridModel::appendNewLine() {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    LineRow l = invoice_.NewLine();
    // The number the invoice gives must be in the line before it is copied, since setData later
    // names the line to the invoice by Nr.
    l.Nr = invoice_.appendLine(l);
    rows_ << l;
    endInsertRows();
    return row;
}

// Any one of the three flags on the invoice locks the whole grid; flags() asks this, and setData
// goes by flags().
bool LineGridModel::editable() const {
    return invoice_.editable && !invoice_.vatByHand && !invoice_.quantitiesBox && !invoice_.bookBox;
}

// Decimals for the display. Quantities and prices follow the company settings, weights do so only
// while PrekesSvoris is on, and the rest have two.
int LineGridModel::decimalsOf(LineField f) const {
    const core::CompanySettings &cs = core::companySettings();
    switch (f) {
    case LineField::Kiekis:
    case LineField::FizinisKiekis: return cs.company.Pr_Kiek;
    case LineField::Kaina:
    case LineField::Savikaina:
    case LineField::KainLt: return cs.company.Pirk_Kain;
    case LineField::PardKaina: return cs.company.Pard_Kain;
    case LineField::Netto1:
    case LineField::Netto2:
    case LineField::Brutto1:
    case LineField::Brutto2: return cs.PrekesSvoris ? cs.company.Svoris_Decm : 2;
    default: return 2;
    }
}

QModelIndex LineGridModel::index(int row, int column, const QModelIndex &parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    return createIndex(row, column);
}

QModelIndex LineGridModel::parent(const QModelIndex &) const { return {}; }

int LineGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

// Counts every field, whichever grid is shown; a grid picks its columns by LineField value, not by
// its own positions.
int LineGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(LineField::Count); }

QVariant LineGridModel::value(const LineRow &l, LineField f) const {
    // A code of 0 means none and shows as an empty cell. Pvm does not pass through here, so its 0
    // is shown as 0.
    auto code = [](int v) { return v != 0 ? QVariant(v) : QVariant(QString()); };
    switch (f) {
    case LineField::Kodas: return code(l.Kodas);
    case LineField::Pavadinimas: return l.Pavadinimas;
    case LineField::Vnt: return l.Vnt;
    case LineField::Kiekis: return l.Kiekis;
    case LineField::Kaina: return l.Kaina;
    // Asked from the invoice at each read, so the unit cost follows the line's current values
    // without being stored in the row.
    case LineField::Savikaina: return invoice_.unitCost(l);
    case LineField::Suma: return l.Suma;
    case LineField::Pvm: return l.Pvm;
    case LineField::Padalinys: return code(l.Padalinys);
    case LineField::Sutartis: return code(l.Sutartis);
    case LineField::Pazymeta: return l.Pazymeta;
    case LineField::Tekstas: return l.Tekstas;
    case LineField::GaliojaIki: return l.GaliojaIki;
    case LineField::Projekt: return code(l.Projekt);
    case LineField::Objekt: return code(l.Objekt);
    case LineField::Istraipsnis: return l.Istraipsnis;
    case LineField::Fondas: return l.Fondas;
    case LineField::FizinisKiekis: return l.FizinisKiekis;
    case LineField::PardKaina: return l.PardKaina;
    case LineField::PardSuma: return l.PardSuma;
    case LineField::Nuolaida: return l.Nuolaida;
    case LineField::Netto1: return l.Netto1;
    case LineField::Netto2: return l.Netto2;
    case LineField::Brutto1: return l.Brutto1;
    case LineField::Brutto2: return l.Brutto2;
    case LineField::Artikulas: return l.Artikulas;
    case LineField::KainLt: return invoice_.baseUnitCost(l);
    case LineField::SumLt: return invoice_.baseSum(l);
    case LineField::Count: break;
    }
    return {};
}

QVariant LineGridModel::data(const QModelIndex &i, int role) const {
    if (!i.isValid()) return {};
    const LineField f = LineField(i.column());
    const LineRow &l = rows_.at(i.row());
    // The mark answers only the check role; with text as well, a view would draw a value beside
    // the box.
    if (f == LineField::Pazymeta) {
        if (role == Qt::CheckStateRole) return l.Pazymeta ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const QVariant v = value(l, f);
    if (isNumber(f) && role == Qt::DisplayRole) return QString::number(v.toDouble(), 'f', decimalsOf(f));
    if (isNumber(f)) return QString::number(v.toDouble(), 'f', decimalsOf(f));
    return v;
}

// Writes one edited cell. The value goes into a copy of the line, so a refused one returns false
// before the invoice is touched. An accepted one runs the column's rule at once.
bool LineGridModel::setData(const QModelIndex &i, const QVariant &v, int role) {
    // Both flags are tested because Pazymeta is checkable but not editable.
    if (!i.isValid() || !(flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    const LineField f = LineField(i.column());
    LineRow l = rows_.at(i.row());
    const QString text = v.toString().trimmed();
    if (f == LineField::Pazymeta) {
        if (role != Qt::CheckStateRole && role != Qt::EditRole) return false;
        // A view sends a check state, while an edit sends a plain yes or no.
        l.Pazymeta = role == Qt::CheckStateRole ? v.toInt() == Qt::Checked : v.toBool();
    } else if (role != Qt::EditRole) {
        return false;
    } else if (isInteger(f)) {
        // Clearing the cell stores 0, which for a code means none; text such as 12a is refused and
        // the old value stays.
        bool ok = text.isEmpty();
        const int n = ok ? 0 : text.toInt(&ok);
        if (!ok) {
            qCDebug(lgLines) << "column" << LineFieldName(f) << "refused" << text;
            return false;
        }
        switch (f) {
        case LineField::Kodas: l.Kodas = n; break;
        case LineField::Pvm: l.Pvm = n; break;
        case LineField::Padalinys: l.Padalinys = n; break;
        case LineField::Sutartis: l.Sutartis = n; break;
        case LineField::Projekt: l.Projekt = n; break;
        default: l.Objekt = n; break;
        }
    } else if (isNumber(f)) {
        QString t = text;
        // Either decimal sign is taken: 1,5 and 1.5 both give 1.5. Text with both, such as
        // 1,234.5, turns into 1.234.5 and is refused.
        t.replace(u',', u'.');
        bool ok = t.isEmpty();
        const double x = ok ? 0 : t.toDouble(&ok);
        if (!ok) {
            qCDebug(lgLines) << "column" << LineFieldName(f) << "refused" << text;
            return false;
        }
        switch (f) {
        case LineField::Kiekis: l.Kiekis = x; break;
        case LineField::Kaina: l.Kaina = x; break;
        case LineField::Suma: l.Suma = x; break;
        case LineField::FizinisKiekis: l.FizinisKiekis = x; break;
        case LineField::PardKaina: l.PardKaina = x; break;
        case LineField::Nuolaida: l.Nuolaida = x; break;
        case LineField::Netto1: l.Netto1 = x; break;
        case LineField::Netto2: l.Netto2 = x; break;
        case LineField::Brutto1: l.Brutto1 = x; break;
        case LineField::Brutto2: l.Brutto2 = x; break;
        default: return false;
        }
    } else {
        switch (f) {
        // Only the free text keeps its outer spaces; the other text fields are stored trimmed.
        case LineField::Tekstas: l.Tekstas = v.toString(); break;
        case LineField::GaliojaIki: l.GaliojaIki = text; break;
        case LineField::Istraipsnis: l.Istraipsnis = text; break;
        case LineField::Fondas: l.Fondas = text; break;
        case LineField::Artikulas: l.Artikulas = text; break;
        default: return false;
        }
    }
    // The order matters: the rule is given only the line number and the column name, so the new
    // value must already be in the invoice when it runs.
    invoice_.updateLine(l);
    invoice_.currentLine = i.row();
    // The column's rule runs as the value is written: the cell is left.
    invoice_.LeaveLineColumn(l.Nr, LineFieldName(f));
    // The rule may have changed other cells, such as the sum after a new price, so all rows are
    // read again and not just the edited cell.
    reload();
    return true;
}

// Decides what the user may change, from the widest lock to the narrowest; setData relies on it,
// so a lock added here also stops writes from code that goes through the model.
Qt::ItemFlags LineGridModel::flags(const QModelIndex &i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const LineField f = LineField(i.column());
    if (!editable() || isComputed(f) || f == LineField::PardSuma || f == LineField::Pavadinimas || f == LineField::Vnt)
        return fl;
    // After the costs are distributed each line carries its share in Pisl, and the unit cost adds
    // Pisl / Kiekis. A share of 10 on 5 pieces adds 2 to each, and on 4 pieces it would add 2.50,
    // so the goods, quantity, price and sum stay fixed.
    if (invoice_.costsDistributed &&
        (f == LineField::Kodas || f == LineField::Kiekis || f == LineField::Kaina || f == LineField::Suma))
        return fl;
    // With this setting the department is not chosen line by line.
    if (f == LineField::Padalinys && core::companySettings().DokPadalVienas) return fl;
    // No editable flag here, so a click toggles the box and no text editor opens.
    if (f == LineField::Pazymeta) return fl | Qt::ItemIsUserCheckable;
    return fl | Qt::ItemIsEditable;
}

QVariant LineGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractItemModel::headerData(section, o, role);
    // Money columns carry the current currency signs, so they are answered before the fixed titles
    // of GridColumns, which name EUR for the base view.
    switch (LineField(section)) {
    case LineField::Kaina: return QStringLiteral("Kaina ") + currencySign;
    case LineField::Savikaina: return QStringLiteral("Savikaina ") + currencySign;
    case LineField::Suma: return QStringLiteral("Suma ") + currencySign;
    case LineField::KainLt: return QStringLiteral("Kaina ") + baseSign;
    case LineField::SumLt: return QStringLiteral("Suma  ") + baseSign;
    default: break;
    }
    for (const LineGrid g : {LineGrid::Goods, LineGrid::SalePrice, LineGrid::Weight}) {
        LineGridOptions all;
        // The optional columns are switched on so that their titles are found even when no grid
        // shows them. Goods is searched first and its titles win: Padalinys gets its full title,
        // not the short one of the SalePrice grid.
        all.contractColumn = all.expenseItems = all.fundColumn = true;
        for (const LineColumn &c : GridColumns(g, all))
            if (int(c.field) == section) return c.title;
    }
    // A section outside the fields ends here and gets an empty title.
    return LineFieldName(LineField(section));
}

}  // namespace purchases
