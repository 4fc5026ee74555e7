/*
 * Shows the lines of an invoice as an item model and carries edits back to it. The model works on
 * a copy of the invoice's lines: setData parses the text into a copied line, fieldChanged applies
 * the direct effects, and store writes the line to both the copy and the invoice. The heavier work
 * waits for columnExit, which calls the invoice's recomputation and then reads all lines back
 * through refreshRow. Free functions beside it decide the columns of each layout, the Tab order,
 * the picker keys and the price and weight arithmetic.
 */
#include "sales/invoice/line_grid_model.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/line_computation.h"

#include <algorithm>
#include <cmath>

namespace sales {

namespace {

double lgRound2(double x) { return core::RoundToDecimals(2, x); }

// Indexed by LineField, so the entries must stand in the order of the enum. The assert below
// checks only their number; two swapped titles would still compile.
const char *const kFieldTitles[] = {
    "Kodas",      "Pavadinimas",    "Vnt",           "Kiekis",       "Kaina",        "%",
    "Suma",       "PVM",            "Savikaina",     "Sutartis",     "Padalinys",    "Pastaba",
    "G.data",     "Projektas",      "Objektas",      "IStraipsnis",  "Fondas",       "Artikulas",
    "Pelnas",     "Antkainio %",    "Netto kort.",   "Netto suma",   "Brutto kort.", "Brutto suma",
    "Akcizo kodas", "Akcizo tarifas", "Akcizo suma", "Kaina EUR",    "Suma EUR",     "Pavadinimas",
    "Vnt"};
static_assert(sizeof(kFieldTitles) / sizeof(kFieldTitles[0]) == int(LineField::Count));

// Indexed by LineField as well, and searched the other way by LineFieldByName, so a changed name
// no longer matches text that holds the old one.
const char *const kFieldNames[] = {
    "Kodas",  "Pavadinimas", "Vnt",         "Kiekis",  "Kaina",   "Proc",        "Suma",        "Pvm",
    "Savikaina", "Sutartis", "Pkodas",      "Pastaba", "GaliojaIki", "Projekt",  "Objekt",      "IStraipsnis",
    "Fondas", "Artikulas",   "Pelnas",      "Pelningumas", "Netto1", "Netto2",   "Brutto1",     "Brutto2",
    "AkcizoKodas", "AkcizoTarifas", "AkcizoSuma", "KainLt", "SumLt", "PavKitaKalba", "VntKitaKalba"};
static_assert(sizeof(kFieldNames) / sizeof(kFieldNames[0]) == int(LineField::Count));

// Takes a comma or a dot as the decimal sign: "12,5" and "12.5" both give 12.5, while "1.234,5"
// turns into "1.234.5" and fails. On failure, which includes empty text, *value is left as it was.
bool lgNumberText(const QString &text, double *value) {
    bool ok = false;
    const double v = text.trimmed().replace(u',', u'.').toDouble(&ok);
    if (ok) *value = v;
    return ok;
}

}  // namespace

// With boxes on, the GaliojaIki column carries a number of boxes instead of a date. Unlike
// LineFieldName, this has no guard for LineField::Count, which would index past the table.
QString FieldTitle(LineField field, bool boxes) {
    if (field == LineField::GaliojaIki && boxes) return QStringLiteral("Dėžių sk.");
    return QString::fromUtf8(kFieldTitles[int(field)]);
}

QString LineFieldName(LineField field) {
    if (field == LineField::Count) return {};
    return QString::fromLatin1(kFieldNames[int(field)]);
}

// Ignores case, and answers LineField::Count for an unknown name, so callers must test for it
// before using the result as a field.
LineField LineFieldByName(const QString &name) {
    for (int i = 0; i < int(LineField::Count); ++i)
        if (name.compare(QLatin1String(kFieldNames[i]), Qt::CaseInsensitive) == 0) return LineField(i);
    return LineField::Count;
}

bool LayoutReadOnly(GridLayout layout) { return layout == GridLayout::Profit; }

QList<GridColumn> LayoutColumns(GridLayout layout, const GridOptions &o) {
    using F = LineField;
    // The order of the add calls is part of the behaviour: NextTabStop jumps to fixed positions in
    // this list and by fixed distances from Suma. A column inserted or moved here shifts those
    // stops.
    QList<GridColumn> c;
    auto add = [&](F f, bool ro = false, int width = 0) { c.append({f, FieldTitle(f, o.boxes), ro, width}); };
    switch (layout) {
    case GridLayout::Goods:
    case GridLayout::P3: {
        const bool p3 = layout == GridLayout::P3;
        // The name column is 14 narrower (27 instead of 41) when the cost column is also in the
        // Goods layout; P3 has one width for both cases.
        const int nameWidth = p3 ? 36 : (o.costColumnShown ? 27 : 41);
        add(F::Kodas);
        // A print language shows the name and unit in it instead.
        if (o.otherLanguageShown) {
            add(F::PavKitaKalba, true, nameWidth);
            add(F::VntKitaKalba, true);
        } else {
            add(F::Pavadinimas, false, nameWidth);
            add(F::Vnt);
        }
        // Both branches above add two columns, so Kiekis is at position 3 either way, which is
        // where NextTabStop goes from the code, name and unit.
        add(F::Kiekis);
        add(F::Kaina);
        if (p3) add(F::Proc);
        add(F::Suma);
        add(F::Pvm);
        if (o.costColumnShown) add(F::Savikaina);
        if (o.contractColumnShown) add(F::Sutartis);
        add(F::Pkodas);
        add(F::Pastaba);
        add(F::GaliojaIki);
        add(F::Projekt);
        add(F::Objekt);
        if (o.expenseItemsShown) {
            add(F::IStraipsnis);
            add(F::Fondas);
        }
        add(F::Artikulas);
        break;
    }
    case GridLayout::P2:
        for (F f : {F::Kodas, F::Pavadinimas, F::Vnt, F::Suma, F::Pvm, F::Pkodas, F::Pastaba, F::GaliojaIki}) add(f);
        break;
    case GridLayout::P4:
        add(F::Artikulas, false, 14);
        add(F::Pavadinimas, true);
        add(F::Vnt, true);
        for (F f : {F::Kiekis, F::Kaina, F::Suma, F::Pvm, F::Pkodas, F::Pastaba, F::Projekt, F::Objekt, F::Kodas})
            add(f);
        break;
    case GridLayout::Profit:
        // Every column is added read-only here, in line with LayoutReadOnly, which names this same
        // layout.
        for (F f : {F::Kodas, F::Pavadinimas, F::Kiekis, F::Savikaina, F::Pelnas, F::Pkodas, F::Pelningumas})
            add(f, true);
        break;
    case GridLayout::Weight:
        for (F f : {F::Kodas, F::Pavadinimas, F::Kiekis, F::Netto1, F::Netto2, F::Brutto1, F::Brutto2,
                    F::AkcizoKodas, F::AkcizoTarifas})
            add(f);
        add(F::AkcizoSuma, true);
        add(F::Pastaba);
        add(F::GaliojaIki);
        break;
    }
    return c;
}

// ---------------------------------------------------------------- Tab and Enter

TabStop NextTabStop(const QList<LineField> &cols, int column, bool lastLine, const TabStopSettings &s) {
    using F = LineField;
    // A column outside the list gives LineField::Count, which falls through to the plain step of
    // one column below.
    const F f = cols.value(column, F::Count);
    bool appendAllowed = !s.confirmed;
    // Reads appendAllowed by reference at the time of the call. The boxes branch below assigns it
    // anew first, so there a new line after the last one depends on editable and not on confirmed.
    auto nextLine = [&] { return TabStop{0, true, lastLine && appendAllowed}; };
    auto at = [&](int to) { return to < cols.size() ? TabStop{to, false, false} : nextLine(); };

    // Position 3 is Kiekis in the Goods, P3 and P4 layouts and Suma in P2, so the columns filled
    // from the goods code are passed over.
    if (f == F::Kodas || f == F::Artikulas || f == F::Pavadinimas || f == F::Vnt) return at(3);
    // The fields not named here simply step one column to the right, or to the next line from the
    // last column. The named ones end a stretch of typing and are decided below by the settings.
    if (f != F::Suma && f != F::Pastaba && f != F::Objekt && f != F::Fondas && f != F::GaliojaIki)
        return at(column + 1);

    TabStop r;
    // The tests go by precedence: goodsText wins over projects, and projects over
    // budgetInstitution. Pastaba is decided here even when boxes is on.
    if (!s.boxes || f == F::Pastaba) {
        if (s.goodsText && f != F::GaliojaIki) r = at(column + 1);
        else if (f == F::Suma && s.projects) r = at(10);
        else if (s.budgetInstitution) r = at(column + 1);
        else r = nextLine();
    } else {
        appendAllowed = s.editable;
        if (f == F::Suma || f == F::Fondas) {
            // From Suma this lands on Savikaina when that column is shown, otherwise on Pastaba.
            // In the Goods layout Suma is at 5: the stop is 7 with the cost column, 8 without it,
            // and 9 when only the contract column stands between. From Fondas, which only
            // Artikulas follows, each of these jumps passes the end and so goes to the next line.
            const int jump = cols.contains(F::Savikaina) ? 2 : 3 + (cols.contains(F::Sutartis) ? 1 : 0);
            r = at(column + jump);
        } else if (f == F::Objekt) {
            r = s.budgetInstitution ? at(column + 1) : nextLine();
        } else {  // GaliojaIki
            r = s.projects ? at(column + 1) : nextLine();
        }
    }
    // Applies only to the stops chosen in the block above. The plain step from IStraipsnis has
    // already returned and does reach Fondas.
    if (!r.nextLine && cols.value(r.column) == F::Fondas) r = nextLine();
    return r;
}

// ---------------------------------------------------------------- picker keys

LinePicker PickerForKey(LineField f, QChar key, const PickerSettings &s) {
    using F = LineField;
    using P = LinePicker;
    if (!s.editable) return P::None;
    // A character outside Latin-1 becomes 0 here and so matches none of the signs.
    const char k = key.toLatin1();
    if (f == F::Kodas || f == F::Artikulas) {
        if (k == '+') return P::GoodsGroups;
        if (k == '*') return s.oneDepartment ? P::StockHeaderDepartment : P::StockAllDepartments;
        if (k == '-') return P::StockRememberedDepartment;
        return P::None;
    }
    // From here on only the plus sign opens a picker; the star and the minus belong to the goods
    // code and article columns.
    if (k != '+') return P::None;
    switch (f) {
    case F::Pvm: return P::VatCodes;
    case F::Projekt: return s.projectsByDepartment ? P::DepartmentProjects : P::Projects;
    case F::Objekt: return s.projectsByDepartment ? P::DepartmentObjects : P::Objects;
    case F::Pastaba: return P::GoodsTexts;
    case F::Kiekis: return P::StockLots;
    case F::Savikaina: return P::StockLotsChoosing;
    case F::IStraipsnis:
    case F::Fondas: return P::Accounts;
    case F::AkcizoKodas: return P::ExciseCodes;
    default: return P::None;
    }
}

LineKey LineKeyFor(LineField f, const LineKeyPress &k, bool editable, bool hasGoods) {
    if (!editable) return LineKey::None;
    // The Ctrl keys are tested before the field, so they work in every column of an editable grid.
    if (k.ctrl && k.key == Qt::Key_Delete) return LineKey::DeleteLine;
    if (k.ctrl && k.key == Qt::Key_Insert) return LineKey::LineTransfer;
    // Only the plus of the keypad counts here. The three fields below have no picker in
    // PickerForKey, so one key press cannot mean two things.
    if (!k.keypad || k.key != Qt::Key_Plus) return LineKey::None;
    switch (f) {
    case LineField::Kaina: return hasGoods ? LineKey::PriceChooser : LineKey::None;
    case LineField::Sutartis: return LineKey::ContractPicker;
    case LineField::Pkodas: return LineKey::DepartmentList;
    default: return LineKey::None;
    }
}

// ---------------------------------------------------------------- line arithmetic

LineRow NewLineDefaults(const QString &defaultQuantity, const QString &contractText) {
    LineRow l;
    double v = 0;
    // A default that is empty or cannot be read leaves the quantity LineRow starts with.
    if (!defaultQuantity.trimmed().isEmpty() && lgNumberText(defaultQuantity, &v)) l.Kiekis = v;
    bool ok = false;
    const int contract = contractText.trimmed().toInt(&ok);
    if (ok) l.Sutartis = contract;
    return l;
}

// Takes the unit price back from a typed sum, where p is the percentage added to the price
// (negative for a discount). Suma is rounded and written back in every case; true means that Kaina
// was replaced and the line needs recomputing.
bool BackCalculatePrice(LineRow &line, double p, int priceDecimals) {
    const double s = lgRound2(line.Suma);
    bool recompute = false;
    // A 100 % discount has no price to take back (the formula divides by 0).
    if (std::fabs(line.Kiekis) > 0.009 && std::fabs(p + 100) > 1e-9) {
        // First the price after the percentage, then the price before it, as k - k * p / (p + 100)
        // equals k * 100 / (100 + p). With Kiekis 4, Suma 90 and p -10: 90 / 4 = 22.5, and 22.5 +
        // 2.5 = 25.
        double k = core::RoundToDecimals(priceDecimals, s / line.Kiekis);
        k = core::RoundToDecimals(priceDecimals, k - k * p / (p + 100));
        const double check =
            lgRound2(line.Kiekis * core::RoundToDecimals(priceDecimals, line.Kaina * p * 0.01 + line.Kaina));
        // A small difference comes from rounding the unit price and must not replace it: 3 pieces
        // at 3.33 make 9.99 against a typed 10.00, so the price stays. In the example above an old
        // price of 20 gives 72 against 90, and 25 is taken.
        if (std::fabs(check - s) > 0.03) {
            line.Kaina = k;
            recompute = true;
        }
    }
    line.Suma = s;
    return recompute;
}

void WeightsAfterQuantity(LineRow &l, int wd) {
    // The excise is taken from the rounded net total, so that it agrees with the weight shown.
    // With 3 pieces of 0.3333 and two decimals the total is 1.00, and a rate of 2.5 gives 2.50. A
    // quantity of 0 sets the totals to 0.
    const double n = core::RoundToDecimals(wd, l.Kiekis * l.Netto1);
    l.AkcizoSuma = lgRound2(l.AkcizoTarifas * n);
    l.Netto2 = n;
    l.Brutto2 = core::RoundToDecimals(wd, l.Kiekis * l.Brutto1);
}

void WeightsAfterNetto1(LineRow &l, int wd) {
    // Without a quantity the totals are left as they stand, unlike in WeightsAfterQuantity, which
    // would set them to 0.
    if (std::fabs(l.Kiekis) <= 0.000001) return;
    const double n = core::RoundToDecimals(wd, l.Netto1 * l.Kiekis);
    l.AkcizoSuma = lgRound2(n * l.AkcizoTarifas);
    l.Netto2 = n;
}

bool WeightsAfterNetto2(LineRow &l, int wd) {
    // The typed total stays and only the unit weight follows. The two need not multiply back: a
    // total of 10 for 3 pieces gives 3.33 at two decimals. A quantity of 0 gives a unit weight of
    // 0 instead of a division by 0.
    const double u = l.Kiekis == 0 ? 0 : core::RoundToDecimals(wd, l.Netto2 / l.Kiekis);
    if (std::fabs(u - l.Netto1) > 0.000001) l.Netto1 = u;
    // True on every path: a typed total changes the sum of the weights even when the unit weight
    // stays, and fieldChanged passes this on.
    return true;
}

void WeightsAfterBrutto1(LineRow &l, int wd) {
    if (std::fabs(l.Kiekis) <= 0.000001) return;
    l.Brutto2 = core::RoundToDecimals(wd, l.Brutto1 * l.Kiekis);
}

bool WeightsAfterBrutto2(LineRow &l, int wd) {
    // Works as WeightsAfterNetto2 does, for the gross weight.
    const double u = l.Kiekis == 0 ? 0 : core::RoundToDecimals(wd, l.Brutto2 / l.Kiekis);
    if (std::fabs(u - l.Brutto1) > 0.000001) l.Brutto1 = u;
    return true;
}

bool WeightsAfterExciseRate(LineRow &l) {
    // False tells fieldChanged that nothing was recomputed, so the weights are not summed again.
    if (std::fabs(l.Kiekis) <= 0.000001) return false;
    l.AkcizoSuma = lgRound2(l.AkcizoTarifas * l.Netto2);
    return true;
}

std::optional<double> LineMargin(const LineRow &l, double rate, int units) {
    // Without a positive cost there is nothing to compare with, and units of 0 would divide by 0;
    // the cell is then shown empty.
    if (l.Savikaina <= 0 || units == 0) return std::nullopt;
    // The price after the percentage, in base currency, against the unit cost. With Kaina 25, Proc
    // -10, rate 1, units 1 and Savikaina 18: 22.5 / 18 * 100 - 100 = 25.
    return ((l.Kaina + l.Kaina * l.Proc * 0.01) * rate / units) / l.Savikaina * 100 - 100;
}

// ---------------------------------------------------------------- the item model

LineGridModel::LineGridModel(InvoiceModel &invoice, QObject *parent) : QAbstractItemModel(parent), invoice_(invoice) {
    // The settings are copied into state once, so a change made while the model lives does not
    // reach it by itself.
    const core::CompanySettings &cs = core::companySettings();
    state.priceDecimals = cs.company.Pard_Kain;
    state.weightDecimals = cs.company.Svoris_Decm;
    state.weights = cs.PrekesSvoris;
    state.adjustPrice = cs.KoreguotiKaina;
    state.surchargeFlag = cs.company.AntkPozymis != 0;
    state.boxes = cs.Dezes;
    const QString folder = invoice.dataFolder();
    // The folder is captured by value and the look-up object is made in each call, so this
    // function holds no reference to the invoice or the model.
    departmentSubAccount = [folder](int code) -> std::optional<QString> {
        core::ReferenceLookups look(folder);
        const auto d = look.findDepartment(code);
        if (!d) return std::nullopt;
        return d->Subsask;
    };
    deleteGoodsText = [folder](int goods, int text) { core::ReferenceLookups(folder).deleteGoodsText(goods, text); };
    reload();
}

LineGridModel::~LineGridModel() = default;

void LineGridModel::reload() {
    beginResetModel();
    rows_ = invoice_.lines();
    // -1 equals no language that otherLanguage() compares with, so the names are read again at the
    // next request.
    otherNamesLanguage_ = -1;
    resort();
    endResetModel();
}

// Announces nothing itself, so each caller must wrap it in a model reset or send dataChanged
// afterwards. The sort is stable: lines with the same goods code keep the order they had.
void LineGridModel::resort() {
    if (byCode_)
        std::stable_sort(rows_.begin(), rows_.end(), [](const LineRow &a, const LineRow &b) { return a.Kodas < b.Kodas; });
    else
        std::stable_sort(rows_.begin(), rows_.end(), [](const LineRow &a, const LineRow &b) { return a.Nr < b.Nr; });
}

void LineGridModel::sortByCode(bool byCode) {
    byCode_ = byCode;
    beginResetModel();
    resort();
    endResetModel();
}

int LineGridModel::lineRow(int nr) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].Nr == nr) return i;
    return -1;
}

void LineGridModel::refreshRow(int row) {
    // The totals rewrite every line (VAT, profit): read the buffer again
    // and keep the rows where they are unless lines came or went.
    QList<LineRow> fresh = invoice_.lines();
    otherNamesLanguage_ = -1;  // a line may have a new goods code
    if (fresh.size() != rows_.size()) {
        beginResetModel();
        rows_ = fresh;
        resort();
        endResetModel();
        return;
    }
    rows_ = fresh;
    resort();
    Q_UNUSED(row);
    // The whole table is announced, whichever row was asked for, since the sort may have moved
    // rows. An empty table has no last index to announce.
    if (!rows_.isEmpty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(LineField::Count) - 1));
}

// Both copies are written before the signal, so a view or slot that reads back finds them equal.
// The rows are not sorted again here: a line whose code changed keeps its place until the next
// refreshRow, reload or sortByCode.
void LineGridModel::store(int row, const LineRow &l) {
    rows_[row] = l;
    invoice_.updateLine(l);
    emit dataChanged(index(row, 0), index(row, int(LineField::Count) - 1));
}

int LineGridModel::appendNewLine() {
    LineRow l = NewLineDefaults(state.defaultQuantity, state.contractText);
    // The invoice gives the line its number, which must be in the row before it is kept, because
    // later updates and removals find the line by Nr. The new row goes to the end even when sorted
    // by code.
    l.Nr = invoice_.appendLine(l);
    const int row = int(rows_.size());
    beginInsertRows(QModelIndex(), row, row);
    rows_.append(l);
    endInsertRows();
    return row;
}

bool LineGridModel::deleteLine(int row) {
    if (rows_.isEmpty() || row < 0 || row >= rows_.size() || state.readOnly) return false;
    if (core::AskByCode(7) != core::Answer::Yes) return false;
    const LineRow l = rows_.at(row);
    // The text belonging to the line is deleted along with it, while its goods code and text
    // number are still at hand.
    if (l.TekstoNr != 0 && deleteGoodsText) deleteGoodsText(l.Kodas, l.TekstoNr);
    invoice_.removeLine(l.Nr);
    // The row is taken out here and not left to refreshRow, which then finds equal counts and need
    // not reset the whole model.
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
    invoice_.MarkChanged();
    invoice_.RecalcTotals();
    refreshRow(-1);
    return true;
}

void LineGridModel::columnExit(int row, LineField f, bool codeTyped) {
    using F = LineField;
    if (state.readOnly || row < 0 || row >= rows_.size()) return;
    LineRow l = rows_.at(row);
    const InvoiceServices &sv = invoice_.services;
    // EnterLine gets only the number and works on the invoice's own line. A change made to l here
    // must therefore go through updateLine first, as the Pkodas and Suma cases do.
    auto withStock = [&] {
        invoice_.EnterLine(l.Nr, false);
        refreshRow(row);
    };
    // Here the service changes l itself, so the line is written to the invoice before the totals
    // are made from it, and read back last.
    auto withoutStockAndTotals = [&] {
        if (sv.recalcLineWithoutStock) sv.recalcLineWithoutStock(invoice_.header, l);
        invoice_.updateLine(l);
        invoice_.RecalcTotals();
        refreshRow(row);
    };
    switch (f) {
    case F::Kodas:
    case F::Artikulas:
        // Passing through the column without typing must not fill the line again, as that would
        // overwrite what was changed by hand.
        if (!codeTyped) return;
        // Filling comes first, because the recomputation works on the values taken from the goods
        // item.
        if (sv.fillLineFromItem) sv.fillLineFromItem(invoice_.header, l);
        if (sv.recalcLineWithoutStock) sv.recalcLineWithoutStock(invoice_.header, l);
        store(row, l);
        return;
    case F::Kiekis:
    case F::Savikaina:
    case F::Kaina:
        withStock();
        return;
    case F::Proc:
        withoutStockAndTotals();
        return;
    case F::Pvm:
        invoice_.RecalcTotals();
        refreshRow(row);
        return;
    case F::Pastaba:
        if (l.NurMetodas == 4) {
            invoice_.RecalcTotals();
            refreshRow(row);
        }
        return;
    case F::Pkodas: {
        if (l.Pkodas == 0) return;
        // Remembered before the look-up, so even a code with no department record becomes the
        // remembered one.
        state.rememberedDepartment = l.Pkodas;
        const auto sub = departmentSubAccount ? departmentSubAccount(l.Pkodas) : std::nullopt;
        if (sub) {
            l.SubSask = *sub;
            invoice_.updateLine(l);
            withStock();
        } else {
            // With an unknown department the line keeps its SubSask, and the stock recomputation
            // is passed over.
            l.Nur_Kie = 0;
            store(row, l);
        }
        return;
    }
    case F::GaliojaIki:
        // With boxes on the column holds a count, which must not be turned into a date.
        if (state.boxes || l.GaliojaIki.trimmed().isEmpty()) return;
        l.GaliojaIki = core::NormalizeDateText(l.GaliojaIki);
        state.rememberedExpiry = l.GaliojaIki;
        store(row, l);
        return;
    case F::Suma: {
        if (!state.adjustPrice) return;
        // With the surcharge flag set, Proc is left out of the back-calculation and the price is
        // simply the sum divided by the quantity.
        const bool recompute = BackCalculatePrice(l, state.surchargeFlag ? 0 : l.Proc, state.priceDecimals);
        invoice_.updateLine(l);
        // A new price needs the full recomputation of the line; otherwise the rounded sum only has
        // to reach the totals.
        if (recompute) {
            withStock();
        } else {
            invoice_.RecalcTotals();
            refreshRow(row);
        }
        return;
    }
    default:
        return;
    }
}

// Applies what an edit changes at once, on a line that is not stored yet. The result asks for the
// weights to be summed again, which setData must put off until the line is in the invoice.
bool LineGridModel::fieldChanged(LineRow &l, LineField f) {
    using F = LineField;
    bool sumWeights = false;
    invoice_.MarkChanged();
    switch (f) {
    case F::Kodas:
        // This class only raises the flag; columnExit is told through its own argument whether a
        // code was typed.
        state.codeTyped = true;
        break;
    case F::Kiekis:
        if (state.weights) WeightsAfterQuantity(l, state.weightDecimals);
        break;
    case F::Artikulas: {
        db::Table goods(invoice_.dataFolder(), QString::fromLatin1(ddf::prekes::table_));
        goods.open(db::OpenMode::ReadOnly);
        goods.setIndexFields(QString::fromLatin1(ddf::prekes::Artikulas));
        // An article that is not found leaves the goods code of the line unchanged and does not
        // count as a typed code.
        if (goods.findKey({l.Artikulas})) {
            l.Kodas = int(goods.field(ddf::prekes::PrKodas).asInteger());
            state.codeTyped = true;
        }
        break;
    }
    case F::Netto1:
        if (state.editingLines) WeightsAfterNetto1(l, state.weightDecimals);
        break;
    case F::Netto2:
        if (state.editingLines && WeightsAfterNetto2(l, state.weightDecimals)) sumWeights = true;
        break;
    case F::Brutto1:
        if (state.editingLines) WeightsAfterBrutto1(l, state.weightDecimals);
        break;
    case F::Brutto2:
        if (state.editingLines && WeightsAfterBrutto2(l, state.weightDecimals)) sumWeights = true;
        break;
    case F::AkcizoTarifas:
        if (state.editingLines && WeightsAfterExciseRate(l)) sumWeights = true;
        break;
    default:
        break;
    }
    return sumWeights;
}

const QHash<int, std::pair<QString, QString>> &LineGridModel::otherLanguage() const {
    // Language 0 stands for no other language: the cache is then empty and no table is opened.
    const int language = state.otherLanguageShown ? state.language : 0;
    if (otherNamesLanguage_ == language) return otherNames_;
    otherNames_.clear();
    otherNamesLanguage_ = language;
    if (language == 0) return otherNames_;
    const QString table = QString::fromLatin1(ddf::PrekesPavad::table_);
    // The cache is already marked as read, so a folder without this table gives empty names and is
    // not asked again until the next refresh.
    if (!db::Folder::tableExists(invoice_.dataFolder(), table)) return otherNames_;
    db::Table t(invoice_.dataFolder(), table);
    t.open(db::OpenMode::ReadOnly);
    // One keyed look-up per distinct goods code, kept until the next reload.
    for (const LineRow &l : rows_) {
        if (l.Kodas == 0 || otherNames_.contains(l.Kodas)) continue;
        // A miss is stored as a pair of empty texts, so that it is not searched for again on each
        // repaint. A code entered later gets its names after the next refreshRow or reload.
        if (t.findKey({l.Kodas, language}))
            otherNames_.insert(l.Kodas, {t.field(ddf::PrekesPavad::Pavadinimas).asString(),
                                         t.field(ddf::PrekesPavad::Mvienetai).asString()});
        else
            otherNames_.insert(l.Kodas, {});
    }
    return otherNames_;
}

QVariant LineGridModel::value(const LineRow &l, LineField f) const {
    using F = LineField;
    const InvoiceHeader &h = invoice_.header;
    switch (f) {
    // A code of 0 means none and is shown as an empty cell, as it is for the contract, department,
    // project and object below.
    case F::Kodas: return l.Kodas == 0 ? QVariant() : QVariant(l.Kodas);
    case F::Pavadinimas: return l.Pavadinimas;
    case F::Vnt: return l.Vnt;
    case F::Kiekis: return l.Kiekis;
    case F::Kaina: return l.Kaina;
    case F::Proc: return l.Proc;
    case F::Suma: return l.Suma;
    case F::Pvm: return l.Pvm;
    case F::Savikaina: return l.Savikaina;
    case F::Sutartis: return l.Sutartis == 0 ? QVariant() : QVariant(l.Sutartis);
    case F::Pkodas: return l.Pkodas == 0 ? QVariant() : QVariant(l.Pkodas);
    case F::Pastaba: return l.Pastaba;
    case F::GaliojaIki: return l.GaliojaIki;
    case F::Projekt: return l.Projekt == 0 ? QVariant() : QVariant(l.Projekt);
    case F::Objekt: return l.Objekt == 0 ? QVariant() : QVariant(l.Objekt);
    case F::IStraipsnis: return l.Istraipsnis;
    case F::Fondas: return l.Fondas;
    case F::Artikulas: return l.Artikulas;
    case F::Pelnas: return l.Pelnas;
    case F::Pelningumas: {
        const auto m = LineMargin(l, h.Vkursas, h.Vkiekis);
        return m ? QVariant(*m) : QVariant();
    }
    case F::Netto1: return l.Netto1;
    case F::Netto2: return l.Netto2;
    case F::Brutto1: return l.Brutto1;
    case F::Brutto2: return l.Brutto2;
    case F::AkcizoKodas: return l.AkcizoKodas;
    case F::AkcizoTarifas: return l.AkcizoTarifas;
    case F::AkcizoSuma: return l.AkcizoSuma;
    // Worked out on each request from the line and the header, so a changed rate shows without any
    // write to the line.
    case F::KainLt: return LineBaseAmounts(l, h.VKodas, h.Vkursas, h.Vkiekis, state.priceDecimals).KainLt;
    case F::SumLt: return LineBaseAmounts(l, h.VKodas, h.Vkursas, h.Vkiekis, state.priceDecimals).SumLt;
    case F::PavKitaKalba: return otherLanguage().value(l.Kodas).first;
    case F::VntKitaKalba: return otherLanguage().value(l.Kodas).second;
    case F::Count: break;
    }
    return {};
}

QModelIndex LineGridModel::index(int row, int column, const QModelIndex &parent) const {
    // Columns are checked against every LineField and not against the layout in use, since a model
    // column is the field's own number.
    if (parent.isValid() || row < 0 || column < 0 || row >= rows_.size() || column >= int(LineField::Count))
        return {};
    return createIndex(row, column);
}

QModelIndex LineGridModel::parent(const QModelIndex &) const { return {}; }

int LineGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int LineGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(LineField::Count); }

QVariant LineGridModel::data(const QModelIndex &i, int role) const {
    if (!i.isValid() || i.row() >= rows_.size()) return {};
    // Display and edit get the same raw value; numbers are not formatted here.
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return value(rows_.at(i.row()), LineField(i.column()));
}

Qt::ItemFlags LineGridModel::flags(const QModelIndex &i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    using F = LineField;
    const F f = F(i.column());
    const bool computed = f == F::Pelnas || f == F::Pelningumas || f == F::AkcizoSuma || f == F::KainLt ||
                          f == F::SumLt || f == F::PavKitaKalba || f == F::VntKitaKalba;
    // Without KoreguotiKaina the price comes from the goods card, the price
    // lists and the program's own writes only.
    const bool priceLocked = f == F::Kaina && !state.adjustPrice;
    if (!state.readOnly && !computed && !priceLocked) fl |= Qt::ItemIsEditable;
    return fl;
}

bool LineGridModel::writeByProgram(const QModelIndex &i, const QVariant &v) {
    // The read-only state must be tested here, because setData lets a program's price write pass
    // without asking flags().
    if (!i.isValid() || state.readOnly) return false;
    // Raised only around this one call, and it lifts only the lock on the price; computed columns
    // stay refused.
    programWrite_ = true;
    const bool ok = setData(i, v, Qt::EditRole);
    programWrite_ = false;
    return ok;
}

bool LineGridModel::setData(const QModelIndex &i, const QVariant &v, int role) {
    if (role != Qt::EditRole || !i.isValid()) return false;
    const bool programPrice = programWrite_ && LineField(i.column()) == LineField::Kaina;
    if (!(flags(i) & Qt::ItemIsEditable) && !programPrice) return false;
    using F = LineField;
    // A working copy: text that cannot be read returns false further down and leaves the stored
    // row untouched.
    LineRow l = rows_.at(i.row());
    const F f = F(i.column());
    const QString text = v.toString();
    // Cleared text counts as 0, while unreadable text refuses the edit and keeps the old number.
    auto number = [&](double &target) {
        double x = 0;
        if (text.trimmed().isEmpty()) x = 0;
        else if (!lgNumberText(text, &x)) return false;
        target = x;
        return true;
    };
    auto whole = [&](int &target) {
        if (text.trimmed().isEmpty()) {
            target = 0;
            return true;
        }
        bool ok = false;
        // Whole numbers only: "12" is taken, "12,0" is refused.
        const int x = text.trimmed().toInt(&ok);
        if (ok) target = x;
        return ok;
    };
    bool ok = true;
    switch (f) {
    case F::Kodas: ok = whole(l.Kodas); break;
    case F::Pavadinimas: l.Pavadinimas = text; break;
    case F::Vnt: l.Vnt = text; break;
    case F::Kiekis: ok = number(l.Kiekis); break;
    case F::Kaina: ok = number(l.Kaina); break;
    case F::Proc: ok = number(l.Proc); break;
    case F::Suma: ok = number(l.Suma); break;
    case F::Pvm: ok = whole(l.Pvm); break;
    case F::Savikaina: ok = number(l.Savikaina); break;
    case F::Sutartis: ok = whole(l.Sutartis); break;
    case F::Pkodas: ok = whole(l.Pkodas); break;
    case F::Pastaba: l.Pastaba = text; break;
    case F::GaliojaIki: l.GaliojaIki = text; break;
    case F::Projekt: ok = whole(l.Projekt); break;
    case F::Objekt: ok = whole(l.Objekt); break;
    case F::IStraipsnis: l.Istraipsnis = text; break;
    case F::Fondas: l.Fondas = text; break;
    case F::Artikulas: l.Artikulas = text; break;
    case F::Netto1: ok = number(l.Netto1); break;
    case F::Netto2: ok = number(l.Netto2); break;
    case F::Brutto1: ok = number(l.Brutto1); break;
    case F::Brutto2: ok = number(l.Brutto2); break;
    case F::AkcizoKodas: l.AkcizoKodas = text; break;
    case F::AkcizoTarifas: ok = number(l.AkcizoTarifas); break;
    default: return false;
    }
    if (!ok) return false;
    // An editor closed unchanged commits its text too: no change, no code typed.
    if (value(l, f) == value(rows_.at(i.row()), f)) return true;
    // This may change more of l than the edited field, such as the goods code found by article or
    // the weight totals, so it has to run before the store.
    const bool sumWeights = fieldChanged(l, f);
    store(i.row(), l);
    if (sumWeights && weightsChanged) weightsChanged();  // after the line is in the buffer
    return true;
}

QVariant LineGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < int(LineField::Count)) {
        using F = LineField;
        const F f = F(section);
        // The base-currency columns carry their own sign, apart from that of the invoice currency.
        const QString &sign = (f == F::KainLt || f == F::SumLt) ? state.baseCurrencySign : state.currencySign;
        if (sign.isEmpty() || (f != F::Kaina && f != F::Suma && f != F::KainLt && f != F::SumLt))
            return FieldTitle(f, state.boxes);
        // Replaces the fixed title, so with the sign "USD" the price column reads "Kaina USD" and
        // the sum column "Suma USD".
        return QString::fromLatin1(f == F::Kaina || f == F::KainLt ? "Kaina " : "Suma ") + sign;
    }
    return QAbstractItemModel::headerData(section, o, role);
}

}  // namespace sales
