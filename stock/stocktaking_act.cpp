/*
 * Turns the rows of a stock balance report into a counting list, fills in counted quantities and
 * amounts, and carries the list to and from a workbook. The constructor loads the rows into
 * memory, copies them to a work table and then lays the remembered title page over its defaults.
 * Later changes go to the rows in memory first and to the table after that, row by row or as a
 * whole. Counts arrive typed, from the collector's file, where stock lots decide how one code's
 * count is divided, or from a sheet in the layout the export writes. Totals are computed on
 * request and do not follow each edit.
 */
#include "stock/stocktaking_act.h"

#include "core/excel_handover.h"
#include "core/pdb_write.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/ini/ini_file.h"
#include "stock/collector_file.h"
#include "stock/lot.h"
#include "stock/lot_read.h"
#include "stock/workbook_lines.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace stock {

namespace {

QString saT(const char *name) { return QString::fromLatin1(name); }

const QString kActSection = QStringLiteral("AtsarguInventAktas");

// Reads a report cell as a number with either decimal sign: "12,5" becomes "12.5" and gives 12.5.
// A blank cell and a text that is no number both give no value, so a missing figure stays distinct
// from zero.
std::optional<double> saNumber(const QString &cell) {
    const QString t = core::RemoveBlanks(cell);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

double saRound(double v, int decimals) { return core::RoundToDecimals(decimals, v); }

}  // namespace

db::TableDef atsarguInventDef() {
    db::TableDef def;
    using T = db::FieldType;
    // The fields stand in the order in which writeAll puts its values, so a field added or moved
    // here needs the same change there. The widths of 50 and 5 bound the texts; setNote cuts to
    // the same 50.
    def.fields = {{QStringLiteral("Nr"), T::AutoInc},        {QStringLiteral("Kodas"), T::Integer},
                  {QStringLiteral("Pavadinimas"), T::Alpha, 50}, {QStringLiteral("Mvnt"), T::Alpha, 5},
                  {QStringLiteral("Kaina"), T::Number},      {QStringLiteral("Kiekis"), T::Number},
                  {QStringLiteral("Suma"), T::Number},       {QStringLiteral("FaktKiekis"), T::Number},
                  {QStringLiteral("FaktSuma"), T::Number},   {QStringLiteral("Pastaba"), T::Alpha, 50},
                  {QStringLiteral("Poz"), T::Integer}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    db::IndexDef byCode;
    byCode.name = QStringLiteral("Kodas;Kaina");
    byCode.fields = {QStringLiteral("Kodas"), QStringLiteral("Kaina")};
    byCode.caseInsensitive = true;
    def.indexes = {primary, byCode};
    return def;
}

StocktakingAct::StocktakingAct(StocktakingHandover handover) : h_(std::move(handover)) {
    int nr = 0;
    // Rows are numbered from 1 in report order. A row shorter than six cells is harmless, as
    // value() gives an empty string for a missing one. A row whose first cell is no whole number
    // keeps an empty Kodas and is therefore a text row, left out of the totals.
    for (const QStringList &cells : h_.rows) {
        ActRow r;
        r.Nr = ++nr;
        bool ok = false;
        const qint64 code = cells.value(0).trimmed().toLongLong(&ok);
        if (ok)
            r.Kodas = code;
        r.Pavadinimas = cells.value(1).trimmed();
        r.Mvnt = cells.value(2).trimmed();
        r.Kaina = saNumber(cells.value(3));
        r.Kiekis = saNumber(cells.value(4));
        r.Suma = saNumber(cells.value(5));
        rows_.push_back(r);
    }
    // Marks the end of what the report supplied. Rows added later by appendRow or ImportCollector
    // follow it with Poz unset.
    if (!rows_.empty())
        rows_.back().Poz = true;
    bookText_ = h_.totalText;
    title.Data = h_.reportDate;
    // These persons are only defaults: loadRemembered runs after this and replaces them wherever
    // the remembered page holds a value. The first code is a responsible person either way; the
    // company type decides whether the other two go to MatAts or to the commission members in
    // KomNaris.
    if (hasDepartment()) {
        title.MatAts[0] = h_.responsibleCodes.value(0);
        if (h_.companyType1) {
            title.MatAts[1] = h_.responsibleCodes.value(1);
            title.MatAts[2] = h_.responsibleCodes.value(2);
        } else {
            title.KomNaris[0] = h_.responsibleCodes.value(1);
            title.KomNaris[1] = h_.responsibleCodes.value(2);
        }
    }
    // The work table has to exist before writeAll fills it, and it must be filled before a setter
    // runs, because writeRow only updates rows already there.
    table_ = std::make_unique<ReportWorkTable>(h_.workFolder, QStringLiteral("AtsarguInvent"), atsarguInventDef());
    writeAll();
    loadRemembered();
}

StocktakingAct::~StocktakingAct() = default;

QString StocktakingAct::tableName() const { return table_->name(); }

std::vector<ActRow> StocktakingAct::shownRows() const {
    std::vector<ActRow> out;
    out.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        if (shown(i))
            out.push_back(rows_[i]);
    return out;
}

// Writes the act's rows from memory, hidden ones included. The values follow the field order of
// atsarguInventDef, and an absent code, number or text goes in as null.
void StocktakingAct::writeAll() {
    table_->writeRows(qint64(rows_.size()), [&](qint64 i, WorkTableRow &v) {
        const ActRow &r = rows_[size_t(i)];
        v.integer(r.Nr);
        r.Kodas ? v.integer(*r.Kodas) : v.null();
        v.textOrNull(r.Pavadinimas);
        v.textOrNull(r.Mvnt);
        v.real(r.Kaina);
        v.real(r.Kiekis);
        v.real(r.Suma);
        v.real(r.FaktKiekis);
        v.real(r.FaktSuma);
        v.textOrNull(r.Pastaba);
        r.Poz ? v.integer(1) : v.null();
    });
}

// Updates just the three columns a user can change, finding the record by Nr. The statement cannot
// create a record, so a newly added row needs writeAll. During a collector import it does nothing,
// as the whole table is written at the end. The caller checks the row index.
void StocktakingAct::writeRow(int row) {
    if (deferWrites_)
        return;
    const ActRow &r = rows_[size_t(row)];
    db::Query q(table_->folder());
    q.prepare(QStringLiteral("UPDATE %1 SET FaktKiekis = ?, FaktSuma = ?, Pastaba = ? WHERE Nr = ?")
                  .arg(table_->sqlName()));
    q.bind(1, r.FaktKiekis ? QVariant(*r.FaktKiekis) : QVariant());
    q.bind(2, r.FaktSuma ? QVariant(*r.FaktSuma) : QVariant());
    q.bind(3, r.Pastaba.isEmpty() ? QVariant() : QVariant(r.Pastaba));
    q.bind(4, r.Nr);
    q.exec();
}

void StocktakingAct::setCounted(int row, std::optional<double> quantity) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    ActRow &r = rows_[size_t(row)];
    if (!quantity) {
        r.FaktKiekis.reset();
        r.FaktSuma.reset();
    } else {
        // The quantity is rounded first and the amount computed from the rounded figure, so the
        // two agree on paper. With two quantity decimals and a price of 1.25, a count of 3.333 is
        // kept as 3.33 and gives 4.16. A row without a price gets the amount 0.
        r.FaktKiekis = saRound(*quantity, h_.decimals.quantity);
        r.FaktSuma = saRound(r.Kaina.value_or(0) * *r.FaktKiekis, 2);
    }
    writeRow(row);
}

void StocktakingAct::setCountedAmount(int row, std::optional<double> amount) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    // The counted quantity is left alone, so the amount may differ from price times quantity. A
    // later setCounted on the row computes the amount afresh and overwrites this one.
    ActRow &r = rows_[size_t(row)];
    if (amount)
        r.FaktSuma = saRound(*amount, 2);
    else
        r.FaktSuma.reset();
    writeRow(row);
}

int StocktakingAct::appendRow() {
    ActRow r;
    // Nr continues from the last row, which keeps it unique as long as rows are only added at the
    // end; writeRow relies on that.
    r.Nr = rows_.empty() ? 1 : rows_.back().Nr + 1;
    rows_.push_back(r);
    writeAll();
    return int(rows_.size()) - 1;
}

void StocktakingAct::setNote(int row, const QString &note) {
    if (row < 0 || size_t(row) >= rows_.size())
        return;
    rows_[size_t(row)].Pastaba = note.left(50);
    writeRow(row);
}

void StocktakingAct::Sulyginti() {
    // Text rows are copied too, so their counted columns show the same sums as the book ones. The
    // total below still adds up goods rows only, which keeps those sums from counting twice.
    for (ActRow &r : rows_) {
        r.FaktKiekis = r.Kiekis;
        r.FaktSuma = r.Suma;
    }
    writeAll();
    const double book = bookTotal();
    counted_ = book;
}

// Goods rows only: the text rows of totals carry the sums of the goods rows.
double StocktakingAct::bookTotal() const {
    double sum = 0;
    for (const ActRow &r : rows_)
        if (r.isGoods())
            sum += r.Suma.value_or(0);
    return sum;
}

// Replaces the total text handed over by the report with one computed from the rows, in the same
// padded form as countedTotalText.
void StocktakingAct::recomputeBookTotal() { bookText_ = core::PadNumberLeft(fixedText(bookTotal(), 2), 12); }

// The stored total does not move when a count is typed or imported, so this has to be called again
// after such changes before countedTotal or countedTotalText is read.
double StocktakingAct::computeCountedTotal() {
    double sum = 0;
    for (const ActRow &r : rows_)
        if (r.isGoods())
            sum += r.FaktSuma.value_or(0);
    counted_ = sum;
    return sum;
}

QString StocktakingAct::countedTotalText() const {
    return counted_ ? core::PadNumberLeft(fixedText(*counted_, 2), 12) : QString();
}

double StocktakingAct::SpreadCountedQuantity(int department, int goods, double quantity) {
    QList<int> codeRows;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Kodas == goods)
            codeRows << int(i);
    db::Table lots(h_.dataFolder, LotTable());
    lots.open(db::OpenMode::ReadOnly);
    // The list must come oldest first, because spread walks it from the back. It also has to
    // outlive the call, since spread receives only a view of it.
    const QList<Lot> open = OpenLots(lots, department, goods, LotOrder::ByDate, 0);
    return spread(quantity, codeRows, std::span<const Lot>(open.constData(), size_t(open.size())));
}

// Suppose the lots are 5 at 2.00 and then 4 at 3.00, with one row for each price. A count of 7
// puts 4 on the 3.00 row and 3 on the 2.00 row and returns 0. A count of 12 fills both with 4 and
// 5, adds the remaining 3 to the 2.00 row, which took the last portion, and returns 3.
double StocktakingAct::spread(double quantity, const QList<int> &codeRows, std::span<const Lot> oldestFirst) {
    const int pd = h_.decimals.purchasePrice;
    // Prices are compared as text at the purchase price decimals, so tiny differences between
    // stored doubles do not keep a lot from its row. The first matching row wins, and rows without
    // a price cannot match.
    const auto rowOf = [&](double price) -> int {
        const QString text = fixedText(saRound(price, pd), pd);
        for (int i : codeRows)
            if (rows_[size_t(i)].Kaina && fixedText(*rows_[size_t(i)].Kaina, pd) == text)
                return i;
        return -1;
    };
    // Adds to what the row already holds, because several lots at one price share a row. The
    // amount is recomputed from the whole quantity instead of summing rounded portions, which
    // would let rounding differences build up.
    const auto add = [&](int row, double taken) {
        ActRow &r = rows_[size_t(row)];
        r.FaktKiekis = saRound(r.FaktKiekis.value_or(0) + taken, h_.decimals.quantity);
        r.FaktSuma = saRound(r.Kaina.value_or(0) * *r.FaktKiekis, 2);
        writeRow(row);
    };
    double left = quantity;
    int last = -1;
    for (auto it = oldestFirst.rbegin(); it != oldestFirst.rend(); ++it) {
        const Lot &l = *it;
        // The small tolerance treats what floating-point subtraction leaves behind as zero, so the
        // walk ends once the count is used up.
        if (left < 0.000001)
            break;
        // A lot dated after the report takes no part, as the act describes the stock on the
        // report's date.
        if (l.Pardpoz || l.Data > h_.reportDate)
            continue;
        const double remaining = l.Kiekis - l.Pardkie;
        if (std::fabs(remaining) < 0.000001)
            continue;
        const double taken = std::min(remaining, left);
        const int row = rowOf(l.Kaina);
        if (row >= 0) {
            add(row, taken);
            last = row;
        }
        left -= taken;
    }
    if (left < 0.000001)
        return 0;
    // A count beyond the lots is kept: on the row that took the last
    // portion, else on the code's first row.
    if (last < 0 && !codeRows.isEmpty())
        last = codeRows.front();
    if (last >= 0)
        add(last, left);
    return left;
}

void StocktakingAct::ImportCollector(const std::function<bool(int, int)> &progress) {
    importMessages.clear();
    const QString notMade = QStringLiteral("Nesuformuotas kaupiklio inventorizacijos duomenų failas!");
    // The order of the checks decides which message is shown: a collector file not yet made is
    // told first, then a missing department, then any other reading error. Each of them returns
    // before a row is touched.
    CollectorFile file = ReadCollectorFile(h_.dataFolder);
    if (!file.ok && file.error == notMade) {
        answers.show(core::Ask::notice(0, notMade));
        return;
    }
    if (!hasDepartment()) {
        answers.show(core::Ask::notice(0, QStringLiteral("Nenurodytas padalinys.Importas negalimas!")));
        return;
    }
    if (!file.ok) {
        answers.show(core::Ask::notice(0, file.error));
        return;
    }
    const int department = h_.departmentCode.toInt();
    // The act's rows per code, counted once before the first collector row.
    QHash<qint64, QList<int>> byCode;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Kodas)
            byCode[*rows_[i].Kodas] << int(i);
    db::Table goods(h_.dataFolder, saT(ddf::prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    // The department's open lots by goods and date, read once when the first
    // code of several rows needs them.
    std::optional<QList<Lot>> departmentLots;
    // Finds one code's lots by binary search, which needs the department's list sorted by Prkodas.
    // With codes 3, 5, 5, 9, asking for 5 gives the second and third lots. The returned span
    // points into departmentLots, so that list must not change while the span is in use.
    const auto lotsOfCode = [&](int code) {
        if (!departmentLots) {
            db::Table lots(h_.dataFolder, LotTable());
            lots.open(db::OpenMode::ReadOnly);
            departmentLots = OpenLotsOfDepartment(lots, department);
        }
        const Lot *all = departmentLots->constData();
        const Lot *end = all + departmentLots->size();
        const Lot *from = std::lower_bound(all, end, code, [](const Lot &l, int c) { return l.Prkodas < c; });
        const Lot *to = std::upper_bound(from, end, code, [](int c, const Lot &l) { return c < l.Prkodas; });
        return std::span<const Lot>(from, to);
    };
    bool changed = false;
    int done = 0;
    const int total = int(file.counts.size());
    deferWrites_ = true;
    // Runs however the loop ends, also on a stop by the user or an exception. It turns row writes
    // back on and writes the table once, which is also how the rows appended below reach it.
    // Without any count taken, the table is left as it is.
    const auto writeOnce = qScopeGuard([&] {
        deferWrites_ = false;
        if (changed)
            writeAll();
    });
    for (const CollectorCount &c : file.counts) {
        // A stop does not undo anything: counts already placed stay in the act and are written by
        // the guard above.
        if (progress && !progress(++done, total))
            break;
        const QList<int> rows = byCode.value(c.Kodas);
        changed = true;
        // With a single row the count simply replaces the old one and no lots are read. Only a
        // code standing at several prices needs its lots to decide how much belongs to each row.
        if (rows.size() == 1) {
            setCounted(rows.front(), c.Kiekis);
        } else if (rows.size() > 1) {
            const double rest = spread(c.Kiekis, rows, lotsOfCode(int(c.Kodas)));
            if (rest >= 0.000001)
                importMessages << QStringLiteral("Prekė %1: %2 daugiau nei likučiai")
                                      .arg(c.Kodas)
                                      .arg(fixedText(rest, h_.decimals.quantity));
        } else {
            // A counted code that was not on the act gets a row of its own, with the book quantity
            // and amount left empty. Name, unit and price come from the goods table; if the code
            // is not found there they stay empty and the counted amount is 0.
            ActRow r;
            r.Nr = rows_.empty() ? 1 : rows_.back().Nr + 1;
            r.Kodas = c.Kodas;
            if (goods.findKey({c.Kodas})) {
                r.Pavadinimas = goods.field(saT(ddf::prekes::PrPav)).asString();
                r.Mvnt = goods.field(saT(ddf::prekes::Vienet)).asString();
                r.Kaina = goods.field(saT(ddf::prekes::Kaina)).asFloat();
            }
            r.FaktKiekis = saRound(c.Kiekis, h_.decimals.quantity);
            r.FaktSuma = saRound(r.Kaina.value_or(0) * *r.FaktKiekis, 2);
            rows_.push_back(r);
        }
    }
}

// ImportFromExcel reads this layout back by position: goods from row 4, code in column A, price in
// D, counted quantity in G and counted amount in H. Moving a column or the first row here requires
// the same move there.
void StocktakingAct::writeSheet(excel::Sheet &s, const QString &caption) const {
    const ReportDecimals &d = h_.decimals;
    s.setText(QStringLiteral("B1"), caption);
    const QStringList titles{QStringLiteral("Kodas"),  QStringLiteral("Pavadinimas"), QStringLiteral("Mvnt"),
                             QStringLiteral("Kaina"),  QStringLiteral("Kiekis"),      QStringLiteral("Suma"),
                             QStringLiteral("Fakt.kiekis"), QStringLiteral("Fakt.suma"), QStringLiteral("Pastaba")};
    for (int c = 0; c < titles.size(); ++c)
        s.setText(3, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A3:I3"), excel::VerticalAlignment::Center);
    s.setRowHeight(3, 25);
    s.setBorders(QStringLiteral("A3:I3"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A1:I3"));
    // Builds the number format from a count of decimals: 2 gives "0.00" and 0 gives "0", without a
    // trailing point.
    const auto mask = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    const QString pf = mask(d.purchasePrice), qf = mask(d.quantity), af = QStringLiteral("0.00");
    int row = 4;
    const auto number = [&](int column, const std::optional<double> &v, const QString &format) {
        // An absent value leaves the cell blank instead of showing 0, yet the format is still set,
        // so a count typed in later is displayed like the others. The import likewise takes a
        // blank cell as not counted.
        if (v)
            s.setNumber(row, column, *v);
        s.setNumberFormat(excel::Range(row, column), format);
    };
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (!shown(i))
            continue;
        const ActRow &r = rows_[i];
        if (r.Kodas)
            s.setNumber(row, 1, double(*r.Kodas));
        s.setText(row, 2, r.Pavadinimas);
        s.setText(row, 3, r.Mvnt);
        number(4, r.Kaina, pf);
        number(5, r.Kiekis, qf);
        number(6, r.Suma, af);
        number(7, r.FaktKiekis, qf);
        number(8, r.FaktSuma, af);
        s.setText(row, 9, r.Pastaba);
        ++row;
    }
    // Column A stays empty in the total row; the import takes a row without a code as the end of
    // the list.
    s.setText(row, 5, QStringLiteral("Iš viso:"));
    s.setValue(row, 6, core::RemoveBlanks(bookText_));
    s.setNumberFormat(excel::Range(row, 6), af);
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 40);
    s.setColumnWidth(QStringLiteral("C:C"), 6);
    s.setColumnWidth(QStringLiteral("D:H"), 10);
    s.setColumnWidth(QStringLiteral("I:I"), 40);
}

QString StocktakingAct::ExportToExcel(const QString &caption) const {
    excel::Workbook book = core::StartExcel(QStringLiteral("Atsargu inventorizacija"));
    writeSheet(book.activeSheet(), caption);
    return core::FinishExcel(book, QStringLiteral("ATSARGINVENT"));
}

bool StocktakingAct::ImportFromExcel(const QString &path) {
    excel::SheetCells cells;
    try {
        cells = excel::ReadActiveSheet(path);
    } catch (const excel::WorkbookReadError &e) {
        // A missing file returns false without a message, whereas any other reading failure is
        // told together with the path.
        if (e.kind() != excel::WorkbookReadError::Kind::Missing)
            answers.show(core::Ask::notice(0, path + QStringLiteral(": ") + e.reason()));
        return false;
    }
    // The whole sheet read first: a count that is no number refuses the
    // workbook and the act stays as it was; a row with a blank cell is one
    // not counted.
    struct Count {
        qint64 code;
        double price, quantity, amount;
    };
    QList<Count> counts;
    // Reading ends at the first row whose code is unreadable or zero, so goods placed below a gap
    // are not taken.
    for (int row = 4; row <= cells.lastRow(); ++row) {
        double code = 0;
        if (!core::ReadFileField(cells.text(row, 1), core::FileNumberRule::whole(), &code) || code == 0)
            break;
        const QString price = cells.text(row, 4), quantity = cells.text(row, 7), amount = cells.text(row, 8);
        if (price.trimmed().isEmpty() || quantity.trimmed().isEmpty() || amount.trimmed().isEmpty())
            continue;
        core::FileLineNumbers numbers(row);
        const Count c{qint64(code), numbers.read(QStringLiteral("D"), price, WorkbookNumberRule()),
                      numbers.read(QStringLiteral("G"), quantity, WorkbookNumberRule()),
                      numbers.read(QStringLiteral("H"), amount, WorkbookNumberRule())};
        if (numbers.refused()) {
            answers.show(core::Ask::notice(0, numbers.refusal()));
            return false;
        }
        counts << c;
    }
    // A count goes to the first row of its code whose price reads the same
    // at the act's decimals: the rows indexed by both once, not walked per count.
    const int pd = h_.decimals.purchasePrice;
    QHash<std::pair<qint64, QString>, size_t> rowOf;
    rowOf.reserve(qsizetype(rows_.size()));
    // If two rows of one code read the same at these decimals, such as 2.001 and 2.004 at two
    // decimals, the first one keeps the key and receives the count.
    for (size_t i = 0; i < rows_.size(); ++i) {
        const ActRow &r = rows_[i];
        if (!r.Kodas || !r.Kaina)
            continue;
        const std::pair<qint64, QString> key{*r.Kodas, fixedText(*r.Kaina, pd)};
        if (!rowOf.contains(key))
            rowOf.insert(key, i);
    }
    for (const Count &c : std::as_const(counts)) {
        // A count whose code and price match no row is passed over without a message, and the
        // import still succeeds. Unlike the collector import, no row is added.
        const auto at = rowOf.constFind({c.code, fixedText(c.price, pd)});
        if (at == rowOf.constEnd())
            continue;
        ActRow &r = rows_[*at];
        r.FaktKiekis = saRound(c.quantity, h_.decimals.quantity);
        // The amount is taken from the sheet and not computed from the price, so an amount
        // corrected by hand there survives. If two sheet rows lead to the same act row, the later
        // one stands.
        r.FaktSuma = saRound(c.amount, 2);
        writeRow(int(*at));
    }
    return true;
}

void StocktakingAct::loadRemembered() {
    if (h_.pdbPath.isEmpty())
        return;
    const ini::IniFile f(h_.pdbPath);
    // This flag is read before everything else: when it is off, the defaults set by the
    // constructor remain. When it is on, every read passes the current value as its fallback, so a
    // key absent from the section keeps its default.
    title.Isiminti = f.readBool(kActSection, QStringLiteral("Isiminti"), false);
    if (!title.Isiminti)
        return;
    const auto read = [&](const char *key, QString &into) { into = f.readString(kActSection, QLatin1String(key), into); };
    read("Nr", title.Nr);
    title.Tvirtinu = f.readBool(kActSection, QStringLiteral("Tvirtinu"), title.Tvirtinu);
    read("EditTvirtinu", title.EditTvirtinu);
    read("KomPirmininkas", title.KomPirmininkas);
    // The keys are numbered from 1 while the array starts at 0, so KomNaris1 belongs to element 0.
    // saveRemembered uses the same numbering, and both must change together.
    for (int i = 0; i < 4; ++i)
        title.KomNaris[size_t(i)] =
            f.readString(kActSection, QStringLiteral("KomNaris%1").arg(i + 1), title.KomNaris[size_t(i)]);
    read("Pagrindas", title.Pagrindas);
    read("Data", title.Data);
    read("MatAts", title.MatAts[0]);
    read("MatAts2", title.MatAts[1]);
    read("MatAts3", title.MatAts[2]);
    read("PajamuDokNr", title.PajamuDokNr);
    read("IslaiduDokNr", title.IslaiduDokNr);
    read("Pradeta", title.Pradeta);
    read("Baigta", title.Baigta);
}

bool StocktakingAct::saveRemembered() const {
    if (h_.pdbPath.isEmpty())
        return true;
    ini::IniFile::Changes c;
    // The flag is written even when it is off, because otherwise an earlier "on" would make the
    // next act load the old page. In that case the other keys are not touched; loadRemembered
    // ignores them.
    c.writeBool(kActSection, QStringLiteral("Isiminti"), title.Isiminti);
    if (title.Isiminti) {
        const auto put = [&](const char *key, const QString &value) { c.writeString(kActSection, QLatin1String(key), value); };
        put("Nr", title.Nr);
        c.writeBool(kActSection, QStringLiteral("Tvirtinu"), title.Tvirtinu);
        put("EditTvirtinu", title.EditTvirtinu);
        put("KomPirmininkas", title.KomPirmininkas);
        for (int i = 0; i < 4; ++i)
            c.writeString(kActSection, QStringLiteral("KomNaris%1").arg(i + 1), title.KomNaris[size_t(i)]);
        put("Pagrindas", title.Pagrindas);
        put("Data", title.Data);
        put("MatAts", title.MatAts[0]);
        put("MatAts2", title.MatAts[1]);
        put("MatAts3", title.MatAts[2]);
        put("PajamuDokNr", title.PajamuDokNr);
        put("IslaiduDokNr", title.IslaiduDokNr);
        put("Pradeta", title.Pradeta);
        put("Baigta", title.Baigta);
    }
    // All changes are gathered first and handed over in one call. An act without a .pdb path has
    // nothing to save and counts as success.
    return core::SavePdbChanges(h_.pdbPath, c, pdbWaitMs);
}

QString StocktakingAct::employeeLabel(const QString &code, bool *notFound) const {
    if (notFound)
        *notFound = false;
    const QString t = code.trimmed();
    // A blank code is not an error: it gives an empty label with notFound false, which lets a
    // caller tell an empty field from an unknown employee.
    if (t.isEmpty())
        return QString();
    bool ok = false;
    int number = t.toInt(&ok);
    if (!ok)
        number = -9;
    db::Table people(h_.dataFolder, saT(ddf::asmenys::table_));
    people.open(db::OpenMode::ReadOnly);
    if (!people.findKey({number})) {
        if (notFound)
            *notFound = true;
        return QString();
    }
    const QString position = people.field(saT(ddf::asmenys::Pareig)).asString().trimmed();
    const QString name = people.field(saT(ddf::asmenys::Pava)).asString();
    // An employee without a position is shown by name alone, with no leading space.
    return position.isEmpty() ? name : position + u' ' + name;
}

}  // namespace stock
