/*
 * Builds the production statement for one day: per goods item, the opening balance, the day's
 * receipts and issues for a chosen person, and the closing balance. Purchases, write-offs and
 * movements are read one after another, cut into groups of equal code and price, and merged into
 * one row per goods code, with a total row last. The finished rows then go to an Excel sheet or,
 * together with the heading labels, through a print source into a print container. Sheet titles,
 * slot numbers and menu entries have to stay in step with the order and numbers used where the
 * values are written.
 */
#include "production/production_statement.h"

#include "core/company_settings.h"
#include "core/lookups/payment_term_types.h"
#include "platform/db/table.h"
#include "platform/excel/workbook.h"
#include "printforms/container.h"
#include "printforms/fillers.h"
#include "printforms/registry.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "production/printout_parts.h"
#include "production/production_helpers.h"

#include <QHash>

#include <cmath>

namespace production {

namespace {

// Selects both the SQL that prepare() writes and the way walk() signs the figures, so a new source
// needs a branch in each of the two.
enum class Source { Purchases, WriteOffs, Movements };

// A price group's six figures.
struct Figures {
    // The pair without a suffix is the opening balance, A the day's receipts and S the day's
    // issues; q is quantity and v value. The same struct also holds the totals of the statement
    // and of the printout.
    double q = 0, v = 0, qA = 0, vA = 0, qS = 0, vS = 0;
};

QString nm(const char *name) { return QString::fromLatin1(name); }

const QString kMoneyFormat = QStringLiteral("0.00");

// A person field as a number: empty (or not a number) is 0.
int personOf(const QVariant &v) { return TrimBlanks(v.toString()).toInt(); }

// Collects one statement. walk() reads a source and hands each finished price group to close(),
// which adds it to rows_ and totals_. Both keep growing over the three walks, and run() gives the
// rows away at the end, so an object serves a single run().
class Statement {
public:
    Statement(const QString &folder, const ProductionStatementQuery &q) : folder_(folder), p_(q) {
        const auto &c = core::companySettings();
        quantityFormat_ = c.quantityFormat;
        priceFormat_ = c.purchasePriceFormat;
    }

    // The order of the walks decides the order of the rows: codes met in purchases come first in
    // ascending order, then codes first met in write-offs, then those first met in movements.
    // Nothing sorts the rows afterwards.
    std::vector<ProductionStatementRow> run() {
        walk(Source::Purchases);
        walk(Source::WriteOffs);
        walk(Source::Movements);
        // The total row is filled from totals_, which close() adds up unrounded, while goods rows
        // are rounded after each group. Two groups of 1.004 give a row 2.00 (1.00 + 1.004,
        // rounded) but a total of 2.01 (2.008, rounded).
        ProductionStatementRow t;
        t.total = true;
        t.Pavad = QStringLiteral("     Iš viso:");
        t.Kiekis = RoundToFormat(totals_.q, quantityFormat_);
        t.KiekisA = RoundToFormat(totals_.qA, quantityFormat_);
        t.KiekisS = RoundToFormat(totals_.qS, quantityFormat_);
        t.Suma = RoundToFormat(totals_.v, kMoney);
        t.SumaA = RoundToFormat(totals_.vA, kMoney);
        t.SumaS = RoundToFormat(totals_.vS, kMoney);
        rows_.push_back(t);
        // The total row is already in rows_ here, so it gets its closing balance and price by the
        // same formulas. Opening 7, receipts 5 and issues 2 close at 10.
        for (ProductionStatementRow &r : rows_) {
            r.KiekisL = RoundToFormat(r.Kiekis + r.KiekisA - r.KiekisS, quantityFormat_);
            r.SumaL = RoundToFormat(r.Suma + r.SumaA - r.SumaS, kMoney);
            // The price is the average of the opening balance, or of the day's receipts when there
            // is no opening quantity: 4 units worth 10 give 2.5. With neither quantity it is 0,
            // even if the day has issues. The threshold avoids dividing by the tiny remainder of a
            // floating point sum.
            const double price = std::abs(r.Kiekis) > 0.000009    ? r.Suma / r.Kiekis
                                 : std::abs(r.KiekisA) > 0.000009 ? r.SumaA / r.KiekisA
                                                                  : 0;
            r.Kaina = RoundToFormat(price, priceFormat_);
        }
        return std::move(rows_);
    }

private:
    static inline const QString kMoney = QStringLiteral("0.00");

    // The selection of the source up to the day, by goods code and price:
    // code, price, date, quantity, value, additional costs, return term,
    // person, second person, goods name, unit, group kind, goods found.
    void prepare(db::Query &q, Source s) const {
        // The aliases g, l, h and d are also written out literally in the filter fields below
        // (g.LNr, d.PrKodas, h.Pkodas), so an alias renamed here has to be renamed there too.
        const db::SqlTable g(folder_, nm(ddf::prekes::table_), QStringLiteral("g"));
        const db::SqlTable l(folder_, nm(ddf::Lentyna::table_), QStringLiteral("l"));
        // These four columns end the select list of each source and land at positions 9 to 12.
        // PrKodas comes last as the sign that the goods record exists: the left join leaves it
        // NULL when there is none.
        const QString goods = QStringLiteral("%1, %2, %3, %4")
                                  .arg(g.field(QStringLiteral("PrPav")), g.field(QStringLiteral("Vienet")),
                                       l.field(QStringLiteral("Poz")), g.field(QStringLiteral("PrKodas")));
        // Left joins keep a document line whose goods or group record is missing; an inner join
        // would silently drop its quantity from the statement.
        const auto goodsJoin = [&](const QString &code) {
            return QStringLiteral("LEFT JOIN %1 ON %2 LEFT JOIN %3 ON %4 ")
                .arg(g.from(), g.where(QStringLiteral("PrKodas"), QStringLiteral("="), code), l.from(),
                     l.where(QStringLiteral("Lnr"), QStringLiteral("="), g.field(QStringLiteral("LNr"))));
        };
        core::SqlLines sql;
        QString goodsField, departmentField;
        // The three select lists must yield the same 13 columns, because walk() reads them by
        // position. A source without additional costs, term or second person puts NULL in that
        // place.
        if (s == Source::Purchases) {
            const db::SqlTable h(folder_, nm(ddf::pirkim1::table_), QStringLiteral("h"));
            const db::SqlTable d(folder_, nm(ddf::pirkim2::table_), QStringLiteral("d"));
            const db::SqlTable t(folder_, nm(ddf::Mter::table_), QStringLiteral("t"));
            sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, NULL, %9 ")
                             .arg(d.field(QStringLiteral("PrKodas")), d.field(QStringLiteral("PrKaina")),
                                  h.field(QStringLiteral("FaktD")), d.field(QStringLiteral("PrKiekis")),
                                  d.field(QStringLiteral("PrSuma")), d.field(QStringLiteral("PiSuma")),
                                  t.field(QStringLiteral("Tipas")), h.field(QStringLiteral("Matats")), goods);
            // The payment term is a left join, so a purchase whose term is not found stays in,
            // with an empty type, and walk() counts it as an ordinary purchase.
            sql.lines << QStringLiteral("FROM %1 JOIN %2 ON %3 LEFT JOIN %4 ON %5 ")
                             .arg(h.from(), d.from(),
                                  d.where(QStringLiteral("FaktNr"), QStringLiteral("="),
                                          h.field(QStringLiteral("FaktNr"))),
                                  core::PaymentTermsSql(folder_, t.alias()),
                                  core::PaymentTermOn(t.alias(), h.field(QStringLiteral("MTerm"))))
                      << goodsJoin(d.field(QStringLiteral("PrKodas")));
            // Documents up to and including the day are taken, and only those with TPoz 'T'. The
            // earlier ones make the opening balance, those of the day the turnover.
            sql.lines << QStringLiteral("WHERE %1 AND %2 = 'T'")
                             .arg(h.where(QStringLiteral("FaktD"), QStringLiteral("<="), QStringLiteral("?1")),
                                  h.field(QStringLiteral("TPoz")));
            goodsField = QStringLiteral("d.PrKodas");
            // For purchases the department stands on the document line; the other two sources take
            // it from the header.
            departmentField = QStringLiteral("d.Pkodas");
        } else if (s == Source::WriteOffs) {
            const db::SqlTable h(folder_, nm(ddf::Atsnur1::table_), QStringLiteral("h"));
            const db::SqlTable d(folder_, nm(ddf::atsnur2::table_), QStringLiteral("d"));
            const db::SqlTable r(folder_, nm(ddf::pirkim1::table_), QStringLiteral("r"));
            // The issuing person of the production receipt carrying the
            // write-off's number: written the same day, asked for the day only.
            const QString producer =
                QStringLiteral("(SELECT %1 FROM %2 WHERE %3 = ?1 AND %4 AND %5 = 'G' AND %6 = CAST(%7 AS TEXT) LIMIT 1)")
                    .arg(r.field(QStringLiteral("DVieta")), r.from(), h.field(QStringLiteral("Data")),
                         r.where(QStringLiteral("FaktD"), QStringLiteral("="), h.field(QStringLiteral("Data"))),
                         r.field(QStringLiteral("Gpoz")), r.field(QStringLiteral("PFaktNr")), h.field(QStringLiteral("Nr")));
            sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, NULL, NULL, %6, %7, %8 ")
                             .arg(d.field(QStringLiteral("Prkodas")), d.field(QStringLiteral("PrKaina")),
                                  h.field(QStringLiteral("Data")), d.field(QStringLiteral("Prkiekis")),
                                  d.field(QStringLiteral("PrSuma")), h.field(QStringLiteral("Asmuo1")), producer, goods);
            sql.lines << QStringLiteral("FROM %1 JOIN %2 ON %3 ")
                             .arg(h.from(), d.from(),
                                  d.where(QStringLiteral("Nr"), QStringLiteral("="), h.field(QStringLiteral("Nr"))))
                      << goodsJoin(d.field(QStringLiteral("Prkodas")));
            sql.lines << QStringLiteral("WHERE %1 AND %2 = 'T'")
                             .arg(h.where(QStringLiteral("Data"), QStringLiteral("<="), QStringLiteral("?1")),
                                  h.field(QStringLiteral("Tpoz")));
            goodsField = QStringLiteral("d.Prkodas");
            departmentField = QStringLiteral("h.Pkodas");
        } else {
            const db::SqlTable h(folder_, nm(ddf::Pvid1::table_), QStringLiteral("h"));
            const db::SqlTable d(folder_, nm(ddf::pvid2::table_), QStringLiteral("d"));
            sql.lines << QStringLiteral("SELECT %1, %2, %3, %4, %5, NULL, NULL, %6, NULL, %7 ")
                             .arg(d.field(QStringLiteral("Prkodas")), d.field(QStringLiteral("Kaina")),
                                  h.field(QStringLiteral("Data")), d.field(QStringLiteral("Prkiekis")),
                                  d.field(QStringLiteral("Prsuma")), h.field(QStringLiteral("IsKur")), goods);
            sql.lines << QStringLiteral("FROM %1 JOIN %2 ON %3 ")
                             .arg(h.from(), d.from(),
                                  d.where(QStringLiteral("Nr"), QStringLiteral("="), h.field(QStringLiteral("Nr"))))
                      << goodsJoin(d.field(QStringLiteral("Prkodas")));
            sql.lines << QStringLiteral("WHERE %1 AND %2 = 'T'")
                             .arg(h.where(QStringLiteral("Data"), QStringLiteral("<="), QStringLiteral("?1")),
                                  h.field(QStringLiteral("Tpoz")));
            goodsField = QStringLiteral("d.Prkodas");
            departmentField = QStringLiteral("h.Gavejas");
        }
        // The date has to be the first bind, because the SQL text refers to it as ?1, in the
        // write-offs even twice.
        sql.binds << p_.date;
        core::AppendValueListCondition(goodsField, p_.goods, QString(), &sql);
        core::AppendValueListCondition(QStringLiteral("g.LNr"), p_.groups, QString(), &sql);
        core::AppendValueListCondition(departmentField, p_.departments, QString(), &sql);
        // Orders by code, then price. walk() finds a group's end by a change in either, so without
        // this order a group would reach close() in pieces and its zero test would judge each
        // piece alone.
        sql.lines << QStringLiteral(" ORDER BY 1, 2");
        core::PrepareWithBinds(q, sql);
    }

    // Reads one source in a single pass. Figures gather in f while code and price stay the same; a
    // change hands them to close() and starts afresh. Rows before the day go to the opening
    // balance whoever the person is. Rows of the day count only for the turnover person or the
    // balance person; those of other persons are left out.
    void walk(Source s) {
        db::Query q(folder_);
        prepare(q, s);
        q.exec();
        // Needed for the first row: code and price start at 0, so a first group with code 0 and
        // price 0 would otherwise look like one already begun and miss its name and unit.
        bool open = false;
        bool skip = false;
        int code = 0;
        double price = 0;
        QString name, unit;
        Figures f;
        // The two persons treat 0 differently. A turnover person of 0 matches documents with no
        // person, since personOf() turns an empty field into 0; a balance person of 0 switches
        // that branch off.
        const int t = p_.turnoverPerson, b = p_.balancePerson;
        for (; !q.eof(); q.next()) {
            const int c = q.value(0).toInt();
            const double pr = q.value(1).toDouble();
            // Comparing the prices exactly is enough here, as equal stored prices read back as
            // equal numbers and the query has put them side by side.
            if (!open || c != code || pr != price) {
                if (open && !skip) close(code, name, unit, f);
                open = true;
                code = c;
                price = pr;
                f = Figures{};
                // Goods without a record still get a row, named "Nerasta" and with no unit.
                const bool found = !q.value(12).isNull();
                name = found ? TrimBlanks(q.value(9).toString()) : QStringLiteral("Nerasta");
                unit = found ? TrimBlanks(q.value(10).toString()) : QString();
                // Purchases count only the goods of stocked groups.
                skip = s == Source::Purchases && TrimBlanks(q.value(11).toString()).toUpper() != QLatin1String("S");
            }
            // The group kind depends on the goods code alone, so the decision made on the first
            // row holds for the whole price group. Goods whose group was not found have an empty
            // kind and are skipped as well.
            if (skip) continue;
            // The query ends at the day, so a row that is not earlier belongs to the day itself.
            const bool before = listDate(q.value(2)) < p_.date;
            double qty = q.value(3).toDouble(), value = q.value(4).toDouble();
            if (s == Source::Purchases) {
                // A purchase under a return term counts against; its additional
                // costs only when it is a purchase.
                if (TrimBlanks(q.value(6).toString()) == QLatin1String("G")) {
                    qty = -qty;
                    value = -value;
                } else {
                    // A purchase of 10 units worth 50 with additional costs of 5 enters as 10 and
                    // 55; under a return term the same line enters as -10 and -50.
                    value += q.value(5).toDouble();
                }
                const int person = personOf(q.value(7));
                if (before) {
                    f.q += qty, f.v += value;
                } else if (person == t) {
                    f.qA += qty, f.vA += value;
                } else if (b != 0 && person == b) {
                    f.q += qty, f.v += value;
                }
            } else if (s == Source::WriteOffs) {
                // Either person is enough, and the branches exclude one another, so a line whose
                // issuing person and producer are both the turnover person is still counted once.
                const int first = personOf(q.value(7)), producer = personOf(q.value(8));
                if (before) {
                    // Write-offs lower the opening balance: 10 units bought earlier and 3 written
                    // off earlier leave 7. The day's write-offs stay positive in the issue figures
                    // and are subtracted only in the closing balance.
                    f.q -= qty, f.v -= value;
                } else if (first == t || producer == t) {
                    f.qS += qty, f.vS += value;
                } else if (b != 0 && (first == b || producer == b)) {
                    f.q -= qty, f.v -= value;
                }
            } else {
                const int receiver = personOf(q.value(7));
                // Earlier movements add to the balance as the day's add to the receipts.
                if (before) {
                    f.q += qty, f.v += value;
                } else if (receiver == t) {
                    f.qA += qty, f.vA += value;
                } else if (b != 0 && receiver == b) {
                    f.q += qty, f.v += value;
                }
            }
        }
        // The last group has no following row to trigger its close, so it is handed over here.
        // With no rows read, open is still false and nothing is added.
        if (open && !skip) close(code, name, unit, f);
        q.close();
    }

    // A price group into its goods row; a group of no quantities is dropped.
    void close(int code, const QString &name, const QString &unit, const Figures &f) {
        // The test covers one price of one source, not the goods row. A purchase of 5 and a return
        // of 5 at the same price before the day cancel out, and the group goes with any value left
        // on it, from the totals too. Goods bought in 10 and written off in 10 keep their row with
        // a zero balance, because the two come from separate walks.
        if (std::abs(f.q) < 0.000009 && std::abs(f.qA) < 0.000009 && std::abs(f.qS) < 0.000009) return;
        auto it = byCode_.constFind(code);
        if (it == byCode_.constEnd()) {
            ProductionStatementRow r;
            r.Kodas = code;
            r.Pavad = name;
            r.Mvnt = unit;
            // The hash keeps an index, not a pointer, since a growing rows_ may move its elements.
            // For the same reason the reference below is taken only after the push_back.
            it = byCode_.insert(code, rows_.size());
            rows_.push_back(r);
        }
        ProductionStatementRow &r = rows_[*it];
        r.Kiekis = RoundToFormat(r.Kiekis + f.q, quantityFormat_);
        r.KiekisA = RoundToFormat(r.KiekisA + f.qA, quantityFormat_);
        r.KiekisS = RoundToFormat(r.KiekisS + f.qS, quantityFormat_);
        r.Suma = RoundToFormat(r.Suma + f.v, kMoney);
        r.SumaA = RoundToFormat(r.SumaA + f.vA, kMoney);
        r.SumaS = RoundToFormat(r.SumaS + f.vS, kMoney);
        totals_.q += f.q, totals_.v += f.v, totals_.qA += f.qA, totals_.vA += f.vA, totals_.qS += f.qS,
            totals_.vS += f.vS;
    }

    QString folder_;
    ProductionStatementQuery p_;
    QString quantityFormat_, priceFormat_;
    std::vector<ProductionStatementRow> rows_;
    QHash<int, size_t> byCode_;
    Figures totals_;
};

}  // namespace

// The result always ends with the total row, so it holds one row even when no document matches.
std::vector<ProductionStatementRow> BuildProductionStatement(const QString &dataFolder,
                                                             const ProductionStatementQuery &q) {
    return Statement(dataFolder, q).run();
}

// Turns the typed person into the number the statement compares with. Blank gives 0; text that is
// no whole number, such as "12a", gives -999, which is not 0 and so is not mistaken for an empty
// field, and matches only documents carrying that very number.
int StatementPerson(const QString &typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : -999;
}

// Makes the heading texts shared by the sheet and the printout. Filters left blank give an empty
// label without a caption, so the heading shows only the selections that were made.
ProductionStatementLabels StatementLabels(const QString &dataFolder, const QString &date, const QString &goods,
                                          const QString &group, const QString &department, const QString &person,
                                          const QString &balancePerson) {
    ProductionStatementLabels l;
    l.date = date;
    l.caption = QStringLiteral("Gamybinė apyskaita - ") + date;
    const auto list = [](const QString &caption, const QString &text) {
        return text.trimmed().isEmpty() ? QString() : caption + text;
    };
    l.department = list(QStringLiteral("Padalinys:"), department);
    l.goods = list(QStringLiteral("Prekė:"), goods);
    l.group = list(QStringLiteral("Grupė:"), group);
    db::Table people(dataFolder, nm(ddf::asmenys::table_));
    people.open(db::OpenMode::ReadOnly);
    // Blank text gives no label; a text that is no number, or a code not in the table, gives the
    // caption alone. Otherwise the label holds the code as a number, two spaces and the name, so a
    // typed " 07" shows as 7. The name must be read after findKey(), which places the table on
    // that person's record.
    const auto personLabel = [&](const QString &caption, const QString &typed) {
        if (typed.trimmed().isEmpty()) return QString();
        bool ok = false;
        const int code = typed.trimmed().toInt(&ok);
        if (!ok || !people.findKey({code})) return caption;
        return caption + QString::number(code) + QStringLiteral("  ") + TrimBlanks(people.field(ddf::asmenys::Pava).asString());
    };
    l.person = personLabel(QStringLiteral("Atskaitingas asmuo:"), person);
    l.balancePerson = personLabel(QStringLiteral("Atskaitingas asmuo (saldo):"), balancePerson);
    return l;
}

namespace {

// Twelve titles for columns A to L. Their order has to follow the order in which
// FillStatementSheet() writes a row: code, name, unit, price, then four pairs of quantity and sum.
const QStringList &statementTitles() {
    static const QStringList t{QStringLiteral("Kodas"),         QStringLiteral("Pavadinimas"),   QStringLiteral("Mvnt"),
                               QStringLiteral("Kaina"),         QStringLiteral("Kiekis"),        QStringLiteral("Suma"),
                               QStringLiteral("Pajamų kiekis"), QStringLiteral("Pajamų suma"),   QStringLiteral("Išl.kiekis"),
                               QStringLiteral("Išl.suma"),      QStringLiteral("Lik.kiekis"),    QStringLiteral("Lik.suma")};
    return t;
}

}  // namespace

// Lays out the sheet: three heading lines, the titles in row 4 and the statement from row 5 on,
// the total row included as the last one.
void FillStatementSheet(excel::Sheet &sheet, const ProductionStatementLabels &labels,
                        const std::vector<ProductionStatementRow> &rows) {
    const auto &c = core::companySettings();
    sheet.setText("A1", c.companyTitle);
    sheet.setText("D1", labels.department);
    sheet.setText("B2", labels.caption);
    sheet.setText("D2", labels.group);
    sheet.setText("A3", labels.person);
    sheet.setText("D3", labels.balancePerson);
    for (int i = 0; i < statementTitles().size(); ++i) sheet.setText(4, i + 1, statementTitles()[i]);
    const excel::Range titles("A4:L4");
    sheet.setVerticalAlignment(titles, excel::VerticalAlignment::Center);
    sheet.setRowHeight(4, 25);
    sheet.setBorders(titles, excel::Outline | excel::InsideVertical);
    sheet.setBold(excel::Range("A1:L4"));
    int row = 5;
    for (const ProductionStatementRow &r : rows) {
        // The total row's Kodas is never set, so its cell is left blank instead of showing a
        // number that looks like a goods code.
        sheet.setText(row, 1, r.total ? QString() : QString::number(r.Kodas));
        sheet.setText(row, 2, r.Pavad);
        sheet.setText(row, 3, r.Mvnt);
        const auto put = [&](int column, double value, const QString &format) {
            sheet.setNumberFormat(excel::Range(row, column), format);
            sheet.setNumber(row, column, value);
        };
        put(4, r.Kaina, c.purchasePriceFormat);
        // Opening balance, receipts, issues and closing balance, in the order of the titles.
        // Starting at column 5, the four pairs fill E to L.
        const std::pair<double, double> pairs[] = {{r.Kiekis, r.Suma}, {r.KiekisA, r.SumaA}, {r.KiekisS, r.SumaS},
                                                   {r.KiekisL, r.SumaL}};
        int column = 5;
        for (const auto &[quantity, sum] : pairs) {
            put(column++, quantity, c.quantityFormat);
            put(column++, sum, kMoneyFormat);
        }
        ++row;
    }
    sheet.setColumnWidth(excel::Range("A:A"), 8);
    sheet.setColumnWidth(excel::Range("B:B"), 30);
    sheet.setColumnWidth(excel::Range("C:L"), 10);
}

namespace {

// Holds its own labels and rows, so the print source stays valid after the window's statement is
// rebuilt or gone.
class StatementSource : public printforms::PrintSource {
public:
    StatementSource(ProductionStatementLabels labels, std::vector<ProductionStatementRow> rows)
        : labels(std::move(labels)), rows(std::move(rows)) {}
    ProductionStatementLabels labels;
    std::vector<ProductionStatementRow> rows;
};

// TGamApyskContainer: the statement it is printed from, row by row (the
// total row left out), its labels and totals recomputed from the rows.
class TGamApyskContainer : public printforms::Container {
public:
    TGamApyskContainer() : Container(Kind::Detail) {}

protected:
    void Kopijuoti(const printforms::PrintSource *source) override {
        // Set before the source is checked: a source of another type still gets the company
        // variables, and nothing else.
        printforms::SetCompanyVariables(*this);
        const auto *s = dynamic_cast<const StatementSource *>(source);
        if (!s) return;
        printforms::VariableFillers fillers;
        // The goods tables must be open before AddGoodsValues() is called for the rows, and are
        // closed once after the last one.
        fillers.OpenGoodsVariablesTables();
        Figures sum;
        for (const ProductionStatementRow &r : s->rows) {
            // The totals are added up again below, so taking the total row in would double them
            // and print it as a goods line.
            if (r.total) continue;
            printforms::TEilute &row = rows().AddRow();
            fillers.AddGoodsValues(row, r.Kodas);
            row.AddValue(41, r.Pavad);
            // Quantities go to the odd slots 101 to 107 and sums to the even ones 102 to 108, as
            // the row menu in registerStatementPrinting() names them.
            row.AddValue(100, listPrice(r.Kaina));
            row.AddValue(101, listQuantity(r.Kiekis));
            row.AddValue(103, listQuantity(r.KiekisA));
            row.AddValue(105, listQuantity(r.KiekisS));
            row.AddValue(107, listQuantity(r.KiekisL));
            row.AddValue(102, printedMoney(r.Suma));
            row.AddValue(104, printedMoney(r.SumaA));
            row.AddValue(106, printedMoney(r.SumaS));
            row.AddValue(108, printedMoney(r.SumaL));
            sum.q += r.Kiekis, sum.qA += r.KiekisA, sum.qS += r.KiekisS;
            sum.v += r.Suma, sum.vA += r.SumaA, sum.vS += r.SumaS;
        }
        fillers.CloseGoodsVariablesTables();
        setSlot(20, s->labels.caption);
        setSlot(21, s->labels.date);
        setSlot(22, s->labels.department);
        setSlot(23, s->labels.group);
        setSlot(32, s->labels.person);
        setSlot(33, s->labels.balancePerson);
        // These totals are sums of the already rounded rows, so they agree with the printed lines
        // and may differ in the last digit from the sheet's total row.
        setSlot(24, listQuantity(sum.q));
        setSlot(25, printedMoney(sum.v));
        setSlot(26, listQuantity(sum.qA));
        setSlot(27, printedMoney(sum.vA));
        setSlot(28, listQuantity(sum.qS));
        setSlot(29, printedMoney(sum.vS));
        setSlot(30, listQuantity(sum.q + sum.qA - sum.qS));
        setSlot(31, printedMoney(sum.v + sum.vA - sum.vS));
    }
};

// Ties the container and the variable menus together: both are registered under this number.
constexpr int kStatementDocumentType = 94;

// Captions contain Lithuanian letters and are read as UTF-8; the Latin-1 conversion used for table
// names would garble them.
printforms::VariableItem variable(const char *caption, int slot) {
    return printforms::VariableItem{QString::fromUtf8(caption), QString(), slot};
}

}  // namespace

std::unique_ptr<printforms::PrintSource> StatementPrintSource(const ProductionStatementLabels &labels,
                                                              const std::vector<ProductionStatementRow> &rows) {
    return std::make_unique<StatementSource>(labels, rows);
}

// Registers how a statement is printed. The slots listed here must be those Kopijuoti() fills, 20
// to 33 for the header and 100 to 108 for a row; a number changed on one side only would offer a
// variable that gets no value.
void registerStatementPrinting() {
    printforms::VariablesMenus m;
    m.header = {variable("Ataskaitos pavadinimas", 20), variable("Data", 21),
                variable("Atskaitingas asmuo", 32),     variable("Atskaitingas asmuo (saldo)", 33),
                variable("Padalinys", 22),              variable("Grupė", 23),
                variable("Prad.likučio kiekis", 24),    variable("Prad.likučio suma", 25),
                variable("Pajamų kiekis", 26),          variable("Pajamų suma", 27),
                variable("Išlaidų kiekis", 28),         variable("Išlaidų suma", 29),
                variable("Galut.likučio kiekis", 30),   variable("Galut.likučio suma", 31)};
    // Puts the company variables in front of the statement's own. It has to follow the assignment
    // of the list, which would otherwise overwrite them; the same holds for the goods group in the
    // rows.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    m.rows = {variable("Kaina", 100),          variable("Prad.likučio kiekis", 101), variable("Prad.likučio suma", 102),
              variable("Pajamų kiekis", 103),  variable("Pajamų suma", 104),         variable("Išlaidų kiekis", 105),
              variable("Išlaidų suma", 106),   variable("Galut.likučio kiekis", 107), variable("Galut.likučio suma", 108)};
    printforms::InsertSharedGroup(m.rows, 0, printforms::SharedGroup::Goods);
    printforms::RegisterContainer(kStatementDocumentType, [] { return std::make_unique<TGamApyskContainer>(); });
    printforms::RegisterVariablesMenus(kStatementDocumentType, m);
}

}  // namespace production
