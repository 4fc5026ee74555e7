/*
 * Sums the goods that departments received in a period and lays them out as report rows. The
 * constructor checks the period and fills the labels; Calculate runs the purchase and movement
 * statements, folds their lines into one ordered map and walks that map to build headings, goods
 * rows and totals. The finished rows are copied to the work table, if there is one, and are what
 * the Excel sheet is written from, so Calculate has to run before the export. A figure that a row
 * lacks is an empty optional and ends up as a blank cell.
 */
#include "stock/reports/department_receipts.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/workbook.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>

namespace stock {

namespace {

QString drL(const char *s) { return QString::fromLatin1(s); }

// The field order here is the order in which Calculate fills a row's value list, so a field added
// or moved has to change in both places.
db::TableDef drWorkTableDef() {
    db::TableDef def;
    using T = db::FieldType;
    def.fields = {{QStringLiteral("Nr"), T::AutoInc},          {QStringLiteral("Pkodas"), T::Short},
                  {QStringLiteral("Kodas"), T::Integer},       {QStringLiteral("Pavad"), T::Alpha, 50},
                  {QStringLiteral("Mvnt"), T::Alpha, 5},        {QStringLiteral("Kaina"), T::Number},
                  {QStringLiteral("Kiekis"), T::Number},       {QStringLiteral("FizinisKiekis"), T::Number},
                  {QStringLiteral("Suma"), T::Number}};
    db::IndexDef primary;
    primary.name = QStringLiteral("Nr");
    primary.fields = {QStringLiteral("Nr")};
    primary.primary = true;
    db::IndexDef byGoods;
    byGoods.name = QStringLiteral("Pkodas;Kodas");
    byGoods.fields = {QStringLiteral("Pkodas"), QStringLiteral("Kodas")};
    byGoods.caseInsensitive = true;
    def.indexes = {primary, byGoods};
    return def;
}

// What one department received of one goods item from one family.
struct DrSums {
    double quantity = 0, physical = 0, value = 0;
};
// Name and unit as the goods dictionary gives them, kept once per goods code apart from the sums.
struct DrGoods {
    QString name, unit;
};

}  // namespace

DepartmentReceipts::DepartmentReceipts(DepartmentReceiptsParams params) : p_(std::move(params)) {
    // The format wants two-digit months and days and a real calendar day: 2024.2.3 and 2024.02.30
    // both throw. The same texts are later bound to the statements unchanged.
    for (const QString &d : {p_.periodStart, p_.periodEnd})
        if (!QDate::fromString(d, QStringLiteral("yyyy.MM.dd")).isValid())
            throw core::ConvertError(("'" + d + "' is not a valid date").toStdString());
    LabelLaikotarpis = QStringLiteral("Ataskaitinis laikotarpis: ") + p_.periodText;
    if (!p_.departments.isEmpty())
        LabelPadalinys = QStringLiteral("Padalinys: ") + p_.departments;
    if (!p_.goods.isEmpty())
        LabelPreke = QStringLiteral("Prekė: ") + p_.goods;
    if (!p_.groups.isEmpty())
        LabelGrupe = QStringLiteral("Grupė: ") + p_.groups;
    // Without a work folder no table is made; Calculate then only fills rows_, and tableName() is
    // empty.
    if (!p_.workFolder.isEmpty())
        table_ = std::make_unique<ReportWorkTable>(p_.workFolder, QStringLiteral("PadalPajam"), drWorkTableDef());
}

DepartmentReceipts::~DepartmentReceipts() = default;

QString DepartmentReceipts::tableName() const { return table_ ? table_->name() : QString(); }

QStringList DepartmentReceipts::titles() {
    return {QStringLiteral("Kodas"),  QStringLiteral("Pavadinimas"),    QStringLiteral("Mvnt"), QStringLiteral("Kaina"),
            QStringLiteral("Kiekis"), QStringLiteral("Fizinis kiekis"), QStringLiteral("Suma")};
}

// One text per title, in the order of titles(). A missing code or figure gives an empty text
// rather than 0, so a goods row that never had a price shows a blank there.
QStringList DepartmentReceipts::cells(const ReceiptRow &r) const {
    const auto num = [](const std::optional<double> &v, int decimals) {
        return v ? fixedText(*v, decimals) : QString();
    };
    return {r.Kodas ? QString::number(*r.Kodas) : QString(),
            r.Pavad,
            r.Mvnt,
            num(r.Kaina, p_.decimals.purchasePrice),
            num(r.Kiekis, p_.decimals.quantity),
            num(r.FizinisKiekis, p_.decimals.quantity),
            num(r.Suma, 2)};
}

// Yields one row per invoice line; Calculate reads the columns by position, so the SELECT order is
// part of the contract. The text ends inside the WHERE clause because the goods and group
// conditions are appended to it. The outer joins keep lines whose payment term, goods item or
// group is not found, with nulls in those columns. The second arg call fills both places of %10,
// the date key.
QString DepartmentReceipts::purchaseSql() const {
    const QString f = p_.dataFolder;
    db::Query reach(f);
    const db::SqlTable h(f, drL(ddf::pirkim1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, drL(ddf::pirkim2::table_), QStringLiteral("l"));
    const db::SqlTable m(f, drL(ddf::Mter::table_), QStringLiteral("m"));
    const db::SqlTable g(f, drL(ddf::prekes::table_), QStringLiteral("g"));
    const db::SqlTable n(f, drL(ddf::Lentyna::table_), QStringLiteral("n"));
    // A line without its own department belongs to the invoice's.
    return QStringLiteral(
               "SELECT coalesce(l.Pkodas, h.PKodas), l.PrKodas, m.Tipas, l.PrKiekis, l.FizinisKiekis, "
               "l.PrSuma, l.PiSuma, n.Poz, g.PrPav, g.Vienet, g.PrKodas FROM %1 JOIN %2 ON %3 "
               "LEFT JOIN %4 ON %5 LEFT JOIN %6 ON %7 LEFT JOIN %8 ON %9 "
               "WHERE %10 >= ? AND %10 <= ? AND h.TPoz = 'T'")
        .arg(h.from(), l.from(),
             l.where(drL(ddf::pirkim2::FaktNr), QStringLiteral("="),
                     h.field(drL(ddf::pirkim1::FaktNr))),
             core::PaymentTermsSql(f, m.alias()),
             core::PaymentTermOn(m.alias(), h.field(drL(ddf::pirkim1::MTerm))), g.from(),
             g.where(drL(ddf::prekes::PrKodas), QStringLiteral("="),
                     l.field(drL(ddf::pirkim2::PrKodas))),
             n.from(),
             n.where(drL(ddf::Lentyna::Lnr), QStringLiteral("="), g.field(drL(ddf::prekes::LNr))))
        .arg(h.key(drL(ddf::pirkim1::FaktD)));
}

// Only the receiving department, Gavejas, is selected, so a movement adds to the receiver and
// takes nothing from the sender. The goods columns sit at other positions than in the purchase
// statement, and there is no payment term or group column. The WHERE clause is left open for
// further conditions here too.
QString DepartmentReceipts::movementSql() const {
    const QString f = p_.dataFolder;
    db::Query reach(f);
    const db::SqlTable h(f, drL(ddf::Pvid1::table_), QStringLiteral("h"));
    const db::SqlTable l(f, drL(ddf::pvid2::table_), QStringLiteral("l"));
    const db::SqlTable g(f, drL(ddf::prekes::table_), QStringLiteral("g"));
    // The period on the headers' date index (a line carries its header's date).
    return QStringLiteral("SELECT h.Gavejas, l.Prkodas, l.Prkiekis, l.FizinisKiekis, l.Prsuma, g.PrPav, g.Vienet, "
                          "g.PrKodas FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 "
                          "WHERE %6 >= ? AND %6 <= ? AND h.Tpoz = 'T'")
        .arg(h.from(), l.from(), l.where(drL(ddf::pvid2::Nr), QStringLiteral("="), h.field(drL(ddf::Pvid1::Nr))),
             g.from(), g.where(drL(ddf::prekes::PrKodas), QStringLiteral("="), l.field(drL(ddf::pvid2::Prkodas))),
             h.key(drL(ddf::Pvid1::Data)));
}

void DepartmentReceipts::Calculate() {
    rows_.clear();
    const QString f = p_.dataFolder;
    const int qd = maskDecimals(p_.decimals.quantity), pd = maskDecimals(p_.decimals.purchasePrice);

    // The departments (a small dictionary read whole): names, the code each
    // is reported under, and the codes the department list names.
    struct Department {
        QString name;
        // The department's own code, or its main department's when sub-departments are folded in.
        // Only one step is taken: if 12 belongs to 3 and 3 belongs to 1, receipts of 12 are
        // reported under 3.
        int reportedAs = 0;
    };
    std::map<int, Department> departments;
    QSet<int> listed;
    {
        db::Query q(f);
        const db::SqlTable d(f, drL(ddf::Padal::table_), QStringLiteral("d"));
        q.prepare(QStringLiteral("SELECT d.Kodas, d.Pava, d.PagrPadalinys FROM %1").arg(d.from()));
        q.exec();
        for (; !q.eof(); q.next()) {
            const int code = int(q.integer(0));
            // A null or zero main department means the department stands for itself.
            const bool hasMain = p_.subDepartments && q.kind(2) != db::Query::Kind::Null && q.integer(2) != 0;
            departments[code] = {q.value(1).toString(), hasMain ? int(q.integer(2)) : code};
        }
        // The list is resolved to codes by the database. If it matches no department, the set
        // stays empty and reported() drops every line, because that test looks at the list's text
        // and not at the set.
        if (!p_.departments.isEmpty()) {
            core::SqlLines s;
            s.lines << QStringLiteral("SELECT d.Kodas FROM %1 WHERE ").arg(d.from());
            core::AppendLines(&s, core::BuildValueListCondition(QStringLiteral("d.Kodas"), p_.departments, {}));
            db::Query l(f);
            core::PrepareWithBinds(l, s);
            l.exec();
            for (; !l.eof(); l.next())
                listed.insert(int(l.integer(0)));
        }
    }
    // The list is checked against the code reported under, not the line's own department. With 12
    // folded into 3, a list naming only 3 includes what 12 received, while a list naming only 12
    // excludes it.
    const auto reported = [&](int department) -> std::optional<int> {
        const auto it = departments.find(department);
        if (it == departments.end())
            return std::nullopt;  // no such department: reported nowhere
        const int code = it->second.reportedAs;
        if (!p_.departments.isEmpty() && !listed.contains(code))
            return std::nullopt;
        return code;
    };

    // Sums per reported department, family (0 purchases, 1 movements),
    // source department and goods item, in that order.
    std::map<std::tuple<int, int, int, qint64>, DrSums> sums;
    QHash<qint64, DrGoods> goods;
    // Runs one statement and adds its lines to the shared sums and goods names. The family number
    // selects the column positions and the sign rules.
    const auto read = [&](const QString &sql, int family) {
        core::SqlLines s;
        s.lines << sql;
        // The two period dates must be bound before the list conditions are appended, since their
        // placeholders come first in the statement.
        s.binds << p_.periodStart << p_.periodEnd;
        core::AppendValueListCondition(family == 0 ? QStringLiteral("l.PrKodas") : QStringLiteral("l.Prkodas"),
                                       p_.goods, {}, &s);
        core::AppendValueListCondition(QStringLiteral("g.LNr"), p_.groups, {}, &s);
        db::Query q(f);
        core::PrepareWithBinds(q, s);
        q.exec();
        for (; !q.eof(); q.next()) {
            const int source = int(q.integer(0));
            const std::optional<int> as = reported(source);
            if (!as)
                continue;
            const qint64 code = q.integer(1);
            DrSums add;
            if (family == 0) {
                // Only goods of a stocked group are bought into stock.
                if (q.value(7).toString() != QStringLiteral("S"))
                    continue;
                // A return reverses the quantities and the line amount but leaves the cost share
                // out. With quantity 5, amount 100 and share 8, a purchase adds 5 and 108, while a
                // return adds -5 and -100.
                const bool isReturn = q.value(2).toString() == QStringLiteral("G");
                const double sign = isReturn ? -1 : 1;
                add = {sign * q.real(3), sign * q.real(4), sign * q.real(5) + (isReturn ? 0 : q.real(6))};
            } else {
                add = {q.real(2), q.real(3), q.real(4)};
            }
            const int nameColumn = family == 0 ? 8 : 5;
            // Name, unit and the dictionary's own code stand side by side in both statements. A
            // null code means the join found no goods item, so nothing is stored and the row later
            // shows a blank name and unit.
            if (!goods.contains(code) && q.kind(nameColumn + 2) != db::Query::Kind::Null)
                goods.insert(code, {q.value(nameColumn).toString(), q.value(nameColumn + 1).toString()});
            DrSums &t = sums[{*as, family, source, code}];
            t.quantity += add.quantity;
            t.physical += add.physical;
            t.value += add.value;
        }
    };
    read(purchaseSql(), 0);
    read(movementSql(), 1);

    double grandQ = 0, grandF = 0, grandS = 0;
    int lastDepartment = 0;
    auto it = sums.begin();
    // The map is ordered by reported department first, so each pass of this loop takes one
    // unbroken run of entries and leaves the iterator at the next department.
    while (it != sums.end()) {
        const int department = std::get<0>(it->first);
        lastDepartment = department;
        const QString name = departments.count(department) ? departments[department].name : QString();
        double q = 0, ph = 0, v = 0;
        // An index, not a reference, because the rows appended below may move the vector's
        // storage.
        size_t header = rows_.size();
        ReceiptRow h;
        h.kind = ReceiptRowKind::Header;
        h.Pkodas = department;
        h.Kodas = department;
        h.Pavad = name;
        rows_.push_back(h);
        // Goods code to index in rows_, so that purchases, movements and different source
        // departments of one item meet in one row. The indexes hold only until the sort below. The
        // sort is needed because entries arrive by family and source first: item 7 bought comes
        // before item 5 moved. It must also run before the total row is added, as that row has no
        // code to compare.
        std::map<qint64, size_t> goodsRows;
        for (; it != sums.end() && std::get<0>(it->first) == department; ++it) {
            const qint64 code = std::get<3>(it->first);
            const DrSums &s = it->second;
            // Department totals gather the unrounded sums, whereas the goods rows round at every
            // addition, so a total can differ slightly from the sum of the rows above it.
            q += s.quantity;
            ph += s.physical;
            v += s.value;
            if (p_.shortForm)
                continue;
            auto row = goodsRows.find(code);
            if (row == goodsRows.end()) {
                ReceiptRow g;
                g.Pkodas = department;
                g.Kodas = code;
                const DrGoods item = goods.value(code);
                g.Pavad = item.name;
                g.Mvnt = item.unit.left(5);
                rows_.push_back(g);
                row = goodsRows.emplace(code, rows_.size() - 1).first;
            }
            // The price is the average over all that has been merged so far: 5 bought for 108
            // gives 21.6, and a movement of 3 worth 20 then makes it 128 / 8 = 16.
            ReceiptRow &g = rows_[row->second];
            g.Kiekis = core::RoundToDecimals(qd, g.Kiekis.value_or(0) + s.quantity);
            g.FizinisKiekis = core::RoundToDecimals(qd, g.FizinisKiekis.value_or(0) + s.physical);
            g.Suma = r2(g.Suma.value_or(0) + s.value);
            // A net quantity of 0 keeps the price the row had.
            if (*g.Kiekis != 0)
                g.Kaina = core::RoundToDecimals(pd, *g.Suma / *g.Kiekis);
        }
        // Goods rows in goods-code order within the department.
        if (!p_.shortForm)
            std::stable_sort(rows_.begin() + qsizetype(header) + 1, rows_.end(),
                             [](const ReceiptRow &a, const ReceiptRow &b) { return *a.Kodas < *b.Kodas; });
        grandQ += q;
        grandF += ph;
        grandS += v;
        // A department whose quantity and value both cancel out, such as 5 bought for 100 and 5
        // returned for 100, gets no totals. Its heading and any goods rows stay, and the short
        // form then shows the heading without figures. A value left over at zero quantity still
        // brings the totals.
        if (std::abs(q) >= 1e-5 || std::abs(v) >= 0.01) {
            const auto totals = [&](ReceiptRow &r) {
                r.Kiekis = core::RoundToDecimals(qd, q);
                r.FizinisKiekis = core::RoundToDecimals(qd, ph);
                r.Suma = r2(v);
            };
            if (p_.shortForm) {
                // The short form has no separate total row; the figures go into the heading row
                // itself.
                totals(rows_[header]);
            } else {
                ReceiptRow t;
                t.kind = ReceiptRowKind::DepartmentTotal;
                t.Pkodas = department;
                t.Pavad = QStringLiteral("Iš viso:  ") + name;
                totals(t);
                rows_.push_back(t);
                ReceiptRow e;
                e.kind = ReceiptRowKind::Empty;
                e.Pkodas = department;
                rows_.push_back(e);
            }
        }
    }
    // Added even when nothing was received, so an empty period gives a single row of zeros with
    // department code 0. Otherwise the row carries the last department's code.
    ReceiptRow total;
    total.kind = ReceiptRowKind::GrandTotal;
    total.Pkodas = lastDepartment;
    total.Pavad = QStringLiteral("Iš viso:");
    total.Kiekis = core::RoundToDecimals(qd, grandQ);
    total.FizinisKiekis = core::RoundToDecimals(qd, grandF);
    total.Suma = r2(grandS);
    rows_.push_back(total);

    if (table_) {
        const auto opt = [](const std::optional<double> &v) { return v ? QVariant(*v) : QVariant(); };
        // The callback builds each record from its row index. Nr is set to the position counted
        // from 1, which preserves the report's order in the table; the row kind is not stored.
        table_->replaceRows(qint64(rows_.size()), [&](qint64 i, QVariantList &v) {
            const ReceiptRow &r = rows_[size_t(i)];
            v = {QVariant(i + 1), r.Pkodas, r.Kodas ? QVariant(*r.Kodas) : QVariant(), r.Pavad, r.Mvnt,
                 opt(r.Kaina),    opt(r.Kiekis), opt(r.FizinisKiekis), opt(r.Suma)};
        });
    }
}

// Labels take rows 1 to 3, titles row 4, and the report's rows follow from row 5, one sheet row
// each, blank separators included.
void writeDepartmentReceiptsSheet(excel::Sheet &s, const DepartmentReceipts &report) {
    s.setText(QStringLiteral("A1"), report.params().heading);
    s.setText(QStringLiteral("D1"), report.LabelPadalinys);
    s.setText(QStringLiteral("B2"), DepartmentReceipts::caption());
    s.setText(QStringLiteral("D2"), report.LabelGrupe);
    s.setText(QStringLiteral("A3"), report.LabelLaikotarpis);
    const QStringList titles = DepartmentReceipts::titles();
    for (int c = 0; c < titles.size(); ++c)
        s.setText(4, c + 1, titles[c]);
    s.setVerticalAlignment(QStringLiteral("A4:G4"), excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(QStringLiteral("A4:G4"), excel::Outline | excel::InsideVertical);
    s.setBold(QStringLiteral("A1:I4"));
    // Builds the number format from a count of decimals: 3 gives 0.000, and 0 gives a plain 0
    // without a point.
    const auto format = [](int decimals) {
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    };
    const QString priceFormat = format(report.params().decimals.purchasePrice);
    const QString quantityFormat = format(report.params().decimals.quantity);
    int row = 5;
    for (const ReceiptRow &r : report.rows()) {
        if (r.Kodas)
            s.setNumber(row, 1, double(*r.Kodas));
        s.setText(row, 2, r.Pavad);
        s.setText(row, 3, r.Mvnt);
        // Headings of the detailed form have no quantity and skip these cells. Total rows have a
        // quantity but no price, so only their price cell stays blank.
        if (r.Kiekis) {
            if (r.Kaina) {
                s.setNumberFormat(excel::Range(row, 4), priceFormat);
                s.setNumber(row, 4, *r.Kaina);
            }
            s.setNumberFormat(excel::Range(row, 5), quantityFormat);
            s.setNumber(row, 5, *r.Kiekis);
            s.setNumberFormat(excel::Range(row, 6), quantityFormat);
            s.setNumber(row, 6, r.FizinisKiekis.value_or(0));
        }
        if (r.Suma) {
            s.setNumberFormat(excel::Range(row, 7), QStringLiteral("0.00"));
            s.setNumber(row, 7, *r.Suma);
        }
        ++row;
    }
    s.setColumnWidth(QStringLiteral("A:A"), 8);
    s.setColumnWidth(QStringLiteral("B:B"), 30);
    s.setColumnWidth(QStringLiteral("C:G"), 10);
}

// Expects a calculated report; before Calculate the sheet would hold just the labels and titles.
QString ExportDepartmentReceiptsToExcel(const DepartmentReceipts &report) {
    excel::Workbook book = core::StartExcel(QStringLiteral("Pajamos pagal padalinius"));
    writeDepartmentReceiptsSheet(book.activeSheet(), report);
    return core::FinishExcel(book, QStringLiteral("PadalPajam"));
}

}  // namespace stock
