/*
 * Lays out a finished asset result as a banded report, either one line per asset or one line per
 * combination of sort fields. The layout functions only place labels; the texts are filled by
 * beforePrint callbacks while the engine prints. These callbacks share one copy of the lines and
 * one name cache through shared pointers, so they do not depend on the caller's data. Each detail
 * row hands its three amounts to the engine as sums, and the group footers and the summary read
 * them back by position. The lines must arrive already sorted, as nothing here reorders them.
 */
#include "fixedassets/reports/asset_report_printouts.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"

#include <QHash>

#include <memory>

namespace fixedassets {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::ReportShape;
using printforms::addLabel;
using printforms::addRule;

constexpr int kRow = 16;
constexpr int kMaxGroups = 10;
constexpr int kMaxColumns = 10;

// Rounds with RoundReal first, so the printed text follows the program's own rounding and not that
// of the number formatting.
QString apAmount(double v) { return QString::number(core::RoundReal(2, v), 'f', 2); }

QString apValue(const AssetBalanceLine &l, const QString &field) {
    const QVariant v = l.value(field);
    return v.isNull() ? QString() : v.toString();
}

// The names of group values, each looked up once by its key in the
// field's dictionary.
class GroupNames {
public:
    // The report kind is kept because the same field can point to different dictionaries: a reason
    // code is looked up among purchase, write-off or sale reasons.
    GroupNames(const QString &folder, AssetReport report) : folder_(folder), report_(report) {}
    // Empty when the field has no dictionary or the value none there.
    QString name(const QString &field, const QString &value) {
        // A table left null means that the field has no dictionary in this report. This is so for
        // a reason on the balances and for the state on a purchase list; the caller then prints
        // the bare value.
        const char *table = nullptr, *key = nullptr, *name = nullptr;
        const QString f = field.toLower();
        if (f == QLatin1String("matatsk") || f == QLatin1String("matatsnew"))
            table = "asmenys.db", key = "Kodas", name = "Pava";
        else if (f == QLatin1String("padal"))
            table = "Padal.db", key = "Kodas", name = "Pava";
        else if (f == QLatin1String("klase"))
            table = "klases.db", key = "klaseid", name = "pavadinima";
        else if (f == QLatin1String("itvieta"))
            table = "itvietos.db", key = "id", name = "pavadinimas";
        else if (f == QLatin1String("priezastis") && report_ == AssetReport::Purchases)
            table = "pirkprz.db", key = "pirkprzid", name = "pavadinimas";
        else if (f == QLatin1String("priezastis") && report_ == AssetReport::WriteOffs)
            table = "NurasPrz.db", key = "NurasPrzID", name = "pavadinimas";
        else if (f == QLatin1String("priezastis") && report_ == AssetReport::Sales)
            table = "PardPrz.db", key = "PardPrzID", name = "pavadinimas";
        else if (f == QLatin1String("itrusis") && report_ == AssetReport::Balances)
            table = "itrusys.db", key = "id", name = "pavadinimas";
        else if (f == QLatin1String("amsifras") && report_ == AssetReport::Balances)
            table = "itsifras.db", key = "sifrasid", name = "pavadinimas";
        else if (f == QLatin1String("stovis") && report_ == AssetReport::Balances)
            table = "stovis.db", key = "stovisid", name = "pavadinimas";
        if (!table || folder_.isEmpty() || value.isEmpty()) return QString();
        // The separator keeps field and value apart, so that two different pairs cannot join into
        // the same key.
        const QString cacheKey = f + QChar(0x1f) + value;
        const auto it = cache_.constFind(cacheKey);
        if (it != cache_.constEnd()) return *it;
        db::Query q(folder_);
        const db::SqlTable t(folder_, QString::fromLatin1(table), QStringLiteral("t"));
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(t.field(QString::fromLatin1(name)), t.from(),
                           t.where(QString::fromLatin1(key), QStringLiteral("="), QStringLiteral(":k"))));
        bool number = false;
        const int code = value.toInt(&number);
        // A value such as "12" is bound as the number 12 to match a numeric key. Classes and
        // depreciation codes are bound as text even when they look like numbers, so a code "01"
        // keeps its zero.
        q.bind(QStringLiteral("k"), f == QLatin1String("klase") || f == QLatin1String("amsifras") || !number
                                        ? QVariant(value)
                                        : QVariant(code));
        q.exec();
        const QString found = q.eof() ? QString() : q.value(0).toString();
        q.close();
        // A value without a name is stored too, as an empty text, so it is not queried again for
        // each further group.
        cache_.insert(cacheKey, found);
        return found;
    }

private:
    QString folder_;
    AssetReport report_;
    QHash<QString, QString> cache_;
};

// The page header on every page: the company, the page, the title.
void apHeading(BandedReport &r, const QString &title, const QString &subtitle, int width) {
    // The band grows with its content: without a subtitle the height is 42, with one it is 60. The
    // column header and rows need no adjustment for it here.
    ReportBand &h = r.pageHeader;
    addLabel(h, 0, 0, width - 80, core::companySettings().companyTitle, ReportLabel::Left, true, 9);
    addLabel(h, width - 80, 0, 80, QString(), ReportLabel::Right, false, 8, QStringLiteral("page"));
    // The page number is known only while printing, so the label starts empty and is filled for
    // each page.
    h.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
    };
    addLabel(h, 0, kRow + 4, width, title, ReportLabel::Center, true, 10);
    int y = 2 * kRow + 8;
    if (!subtitle.isEmpty()) {
        addLabel(h, 0, y, width, subtitle, ReportLabel::Center);
        y += kRow + 2;
    }
    h.height = y + 2;
}

// The three amounts of a row, a group or the report.
void apAmountLabels(ReportBand &b, int y, int x, int step, bool residual, bool bold) {
    // Each label is 4 narrower than the step, which keeps neighbouring right-aligned amounts
    // apart. The three names are the ones apSetAmounts fills, so both functions have to change
    // together.
    addLabel(b, x, y, step - 4, QString(), ReportLabel::Right, bold, 8, QStringLiteral("value"));
    addLabel(b, x + step, y, step - 4, QString(), ReportLabel::Right, bold, 8, QStringLiteral("depreciation"));
    if (residual) addLabel(b, x + 2 * step, y, step - 4, QString(), ReportLabel::Right, bold, 8, QStringLiteral("residual"));
}

void apSetAmounts(ReportBand &b, double value, double depreciation, double residual) {
    // Serves detail rows, group footers and the summary alike, which is why the amounts come in as
    // plain numbers and not as a line.
    b.setText(QStringLiteral("value"), apAmount(value));
    b.setText(QStringLiteral("depreciation"), apAmount(depreciation));
    b.setText(QStringLiteral("residual"), apAmount(residual));
}

// BindGroupBands: a band for each subtotal field in sort order, at most ten.
// footerText(x) tells whether the footer's text prints when its amounts
// start at x.
void apGroups(BandedReport &r, const QList<QString> &groupFields, const std::shared_ptr<QList<AssetBalanceLine>> &rows,
              const std::shared_ptr<GroupNames> &names, int amountsX, int step, bool residual, bool footerText,
              int width) {
    for (const QString &field : groupFields) {
        if (r.groups.size() >= kMaxGroups) break;  // an eleventh gets no band
        // Captures the shared pointers and the field by value: the function returns long before
        // the text is asked for. The result is "5  Name" when the dictionary knows the value 5,
        // otherwise just "5".
        auto text = [rows, names, field](int row) {
            const QString value = apValue(rows->at(row), field);
            const QString name = names->name(field, value);
            return name.isEmpty() ? value : value + QStringLiteral("  ") + name;
        };
        ReportGroup g;
        // Compared in upper case, so values that differ only in case stay in one group. A group
        // breaks when this key changes between neighbouring rows, hence the need for sorted lines.
        g.key = [rows, field](int row) { return apValue(rows->at(row), field).toUpper(); };
        g.header.height = kRow + 2;
        addLabel(g.header, 0, 2, width, QString(), ReportLabel::Left, true, 8, QStringLiteral("text"));
        g.header.beforePrint = [text](ReportBand &b, ReportRun &run) { b.setText(QStringLiteral("text"), text(run.row)); };
        g.footer.height = kRow + 4;
        addRule(g.footer, 0, 1, amountsX + 3 * step);
        // The text ends 6 before the amounts but is at least 40 wide: with no columns in the short
        // form amountsX is 5, which would otherwise give a negative width.
        addLabel(g.footer, 0, 3, std::max(amountsX - 6, 40), QString(), ReportLabel::Left, true, 8, QStringLiteral("text"));
        apAmountLabels(g.footer, 3, amountsX, step, residual, true);
        // Taken before the group is appended, so it equals the index the group will have; groupSum
        // needs this index to return the sums of the right level.
        const int level = int(r.groups.size());
        g.footer.beforePrint = [text, level, footerText](ReportBand &b, ReportRun &run) {
            // Without footerText only the words are left out; the group's amounts still print.
            b.setText(QStringLiteral("text"), footerText ? QStringLiteral("Iš viso pagal :") + text(run.row) : QString());
            apSetAmounts(b, run.groupSum(level, 0), run.groupSum(level, 1), run.groupSum(level, 2));
        };
        r.groups << g;
    }
}

void apSummary(BandedReport &r, const QString &caption, int amountsX, int step, bool residual) {
    r.summary.height = kRow + 6;
    // Uses the same geometry as the group footers, so the totals stand under the subtotals.
    addRule(r.summary, 0, 1, amountsX + 3 * step);
    addLabel(r.summary, 0, 4, std::max(amountsX - 6, 40), caption, ReportLabel::Left, true);
    apAmountLabels(r.summary, 4, amountsX, step, residual, true);
    r.summary.beforePrint = [](ReportBand &b, ReportRun &run) { apSetAmounts(b, run.total(0), run.total(1), run.total(2)); };
}

QString apTitle(const AssetPrintout &p) {
    switch (p.report) {
    case AssetReport::Purchases: return QStringLiteral("Naujai įsigytas IT");
    case AssetReport::WriteOffs: return QStringLiteral("Nurašytas IT");
    case AssetReport::Sales: return QStringLiteral("Parduotas IT");
    // Balances leave the switch because their title also depends on the form.
    case AssetReport::Balances: break;
    }
    return p.shortForm ? QStringLiteral("IT likučiai (trumpa)") : QStringLiteral("IT likučiai (detali).");
}

QList<QString> apGroupFields(const AssetPrintout &p) {
    QList<QString> out;
    for (const core::ReportField &f : p.fields) {
        // The short printout of a period always totals the responsible person.
        const bool person = p.shortForm && p.report != AssetReport::Balances &&
                            f.name.compare(QLatin1String("MatAtsnew"), Qt::CaseInsensitive) == 0;
        if (!f.group.isEmpty() || person) out << (person ? QStringLiteral("MatAtsk") : f.group);
    }
    return out;
}

BandedReport apDetailed(const AssetPrintout &p) {
    const bool balances = p.report == AssetReport::Balances;
    const bool purchases = p.report == AssetReport::Purchases;
    // The number of characters of the name that go on the first line; the rest is cut or moved to
    // the second line in beforePrint.
    const int nameLength = balances ? 34 : 40;
    // A copy on the heap, because the callbacks stored in the report still read the lines after
    // this function and its argument are gone.
    const auto rows = std::make_shared<QList<AssetBalanceLine>>(p.result.lines);
    const auto names = std::make_shared<GroupNames>(p.dataFolder, p.report);
    BandedReport r;
    const int width = r.width() - 2 * r.margin;
    const QString title = apTitle(p);
    apHeading(r, balances ? title : title + QStringLiteral("   ") + p.period, p.heading, width);

    const int step = 66;
    const int nameX = 62, valueX = 270;
    // Each position builds on the previous one: 402 for the date, then 466, 506, 550, 594 and 638
    // for the last column, which takes the rest of the width. Changing one gap moves everything to
    // its right.
    const int dateX = valueX + 2 * step, padalX = dateX + 64, vietaX = padalX + 40, personX = vietaX + 44,
              reasonX = personX + 44, lastX = reasonX + 44;
    ReportBand &c = r.columnHeader;
    c.height = kRow + 6;
    addRule(c, 0, 0, width);
    addLabel(c, 0, 3, valueX - 4, QStringLiteral("Inventorinis Nr. ir pavadinimas"), ReportLabel::Left, false, 7);
    addLabel(c, valueX, 3, step - 4, QStringLiteral("Prad.vertė"), ReportLabel::Right, false, 7);
    addLabel(c, valueX + step, 3, step - 4,
            purchases ? QStringLiteral("Užp.nusid.") : QStringLiteral("Nusidėv."), ReportLabel::Right, false, 7);
    const QString dateTitle = p.report == AssetReport::WriteOffs ? QStringLiteral("Nuraš.data")
                              : p.report == AssetReport::Sales   ? QStringLiteral("Pard.data")
                                                                 : QStringLiteral("Uzpaj.data");
    addLabel(c, dateX, 3, 62, dateTitle, ReportLabel::Left, false, 7);
    addLabel(c, padalX, 3, 38, QStringLiteral("Padal."), ReportLabel::Left, false, 7);
    addLabel(c, vietaX, 3, 42, QStringLiteral("Buv.vieta"), ReportLabel::Left, false, 7);
    addLabel(c, personX, 3, 42, QStringLiteral("Mat.ats."), ReportLabel::Left, false, 7);
    addLabel(c, reasonX, 3, 42, balances ? QStringLiteral("Klasė") : QStringLiteral("Priežast"), ReportLabel::Left, false, 7);
    addLabel(c, lastX, 3, width - lastX, purchases ? QStringLiteral("Ekspl.data") : QStringLiteral("Lik.vertė"),
            ReportLabel::Right, false, 7);
    addRule(c, 0, kRow + 4, width);

    r.rowCount = int(rows->size());
    ReportBand &d = r.detail;
    d.height = kRow;
    addLabel(d, 0, 0, nameX - 2, QString(), ReportLabel::Left, false, 8, QStringLiteral("InvNr"));
    addLabel(d, nameX, 0, valueX - nameX - 4, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
    // Lies one row down, below the normal height of the band; it gets room only when beforePrint
    // doubles the height.
    addLabel(d, nameX, kRow, valueX - nameX - 4, QString(), ReportLabel::Left, false, 8, QStringLiteral("name2"));
    addLabel(d, valueX, 0, step - 4, QString(), ReportLabel::Right, false, 8, QStringLiteral("value"));
    addLabel(d, valueX + step, 0, step - 4, QString(), ReportLabel::Right, false, 8, QStringLiteral("depreciation"));
    addLabel(d, dateX, 0, 62, QString(), ReportLabel::Left, false, 8, QStringLiteral("date"));
    addLabel(d, padalX, 0, 38, QString(), ReportLabel::Left, false, 8, QStringLiteral("Padal"));
    addLabel(d, vietaX, 0, 42, QString(), ReportLabel::Left, false, 8, QStringLiteral("ITVieta"));
    addLabel(d, personX, 0, 42, QString(), ReportLabel::Left, false, 8, QStringLiteral("MatAtsk"));
    addLabel(d, reasonX, 0, 42, QString(), ReportLabel::Left, false, 8, QStringLiteral("reason"));
    addLabel(d, lastX, 0, width - lastX, QString(), ReportLabel::Right, false, 8, QStringLiteral("last"));
    const bool twoLines = p.nameOnTwoLines;
    // Runs for each row on the same band, so it sets every text and the height anew; a second line
    // left from the row before would otherwise stay.
    d.beforePrint = [rows, nameLength, twoLines, balances, purchases](ReportBand &b, ReportRun &run) {
        const AssetBalanceLine &l = rows->at(run.row);
        // The technical description follows the name in the same column, and both together are
        // held to 255 characters before they are split.
        const QString name = (l.Pavadinimas + QLatin1Char(' ') + l.TechDuomenys).left(255);
        // The rest of a long name on a second line only when asked.
        const bool second = twoLines && name.size() > nameLength;
        b.setText(QStringLiteral("InvNr"), l.InvNr);
        // With a length of 40, a text of 50 characters puts 40 on the first line and 10 on the
        // second, and the row becomes 32 high. Without the two-line option the last 10 are not
        // printed.
        b.setText(QStringLiteral("name"), name.left(nameLength));
        b.setText(QStringLiteral("name2"), second ? name.mid(nameLength) : QString());
        b.height = second ? 2 * kRow : kRow;
        b.setText(QStringLiteral("value"), apAmount(l.PradVerte));
        b.setText(QStringLiteral("depreciation"), apAmount(l.PradNusdv));
        b.setText(QStringLiteral("date"), balances ? l.PirkData : l.Data);
        b.setText(QStringLiteral("Padal"), QString::number(l.Padal));
        b.setText(QStringLiteral("ITVieta"), QString::number(l.ITVieta));
        b.setText(QStringLiteral("MatAtsk"), QString::number(l.MatAtsk));
        b.setText(QStringLiteral("reason"), balances ? l.Klase : QString::number(l.Priezastis));
        // A purchase shows the date of putting into use in the last column, so its residual is a
        // plain zero and the third sum stays zero as well.
        const double residual = purchases ? 0.0 : l.PradVerte - l.PradNusdv;
        b.setText(QStringLiteral("last"), purchases ? l.EksplData : apAmount(residual));
        // The order is fixed: value, depreciation, residual. Footers and summary ask for them as
        // 0, 1 and 2.
        b.sums = {l.PradVerte, l.PradNusdv, residual};
    };
    // A purchase prints no residual anywhere.
    apGroups(r, apGroupFields(p), rows, names, valueX, step, !purchases, true, width);
    apSummary(r, QStringLiteral("Iš viso:"), valueX, step, !purchases);
    // apAmountLabels put the residual at 270 + 2 * 66 = 402, which in this layout is the date
    // column, so it is moved to 638 after the band is built.
    if (!purchases)
        for (ReportBand *b : {&r.summary}) {
            // The residual of the totals stands under the last column.
            for (ReportLabel &l : b->labels)
                if (l.name == QLatin1String("residual")) l.x = lastX, l.width = width - lastX;
        }
    // The same move for the group footers. It has to follow apGroups, which creates them; for
    // purchases no label has that name and the loop changes nothing.
    for (ReportGroup &g : r.groups)
        for (ReportLabel &l : g.footer.labels)
            if (l.name == QLatin1String("residual")) l.x = lastX, l.width = width - lastX;
    return r;
}

QString apColumnTitle(const QString &field) {
    const QString f = field.toLower();
    if (f == QLatin1String("invnr")) return QStringLiteral("Inv.Nr");
    if (f == QLatin1String("padal")) return QStringLiteral("Padalinys");
    if (f == QLatin1String("matatsk") || f == QLatin1String("matatsnew")) return QStringLiteral("Mat.ats");
    if (f == QLatin1String("klase")) return QStringLiteral("Klase");
    if (f == QLatin1String("itvieta")) return QStringLiteral("Buv.vieta");
    if (f == QLatin1String("priezastis")) return QStringLiteral("Priež.");
    if (f == QLatin1String("data")) return QStringLiteral("Data");
    if (f == QLatin1String("itrusis")) return QStringLiteral("Rušys");
    if (f == QLatin1String("amsifras")) return QStringLiteral("Šifras");
    if (f == QLatin1String("stovis")) return QStringLiteral("Stovis");
    // A field without a title of its own is headed by its name, so a new sort field still gets a
    // readable column.
    return field;
}

// BuildColumns: a column of 62 per sort field from 5 with a gap of 6, the
// page turned once a column starts beyond the printable width, then the
// three amounts 68 apart.
BandedReport apShort(const AssetPrintout &p) {
    // Decides the columns first, since the page orientation, the width and the place of the
    // amounts all depend on how many there are.
    const bool purchases = p.report == AssetReport::Purchases;
    const auto rows = std::make_shared<QList<AssetBalanceLine>>(p.result.lines);
    const auto names = std::make_shared<GroupNames>(p.dataFolder, p.report);
    BandedReport r;
    struct Column {
        int x;
        QString field;
    };
    QList<Column> columns;
    int x = 5;
    const int printable = r.pageWidth - 2 * r.margin;
    for (const core::ReportField &f : p.fields) {
        // A field without a name takes no column and leaves no gap, as x moves on only for a
        // column really added.
        if (f.name.isEmpty()) continue;
        if (columns.size() >= kMaxColumns) break;
        columns << Column{x, f.name};
        // Tests where the column starts, not where it ends. Three fields stand at 5, 73 and 141
        // and put the amounts at 209.
        if (x > printable) r.landscape = true;
        x += 62 + 6;
    }
    const int amountsX = x, step = 68;
    // Computed after the loop, when the orientation is settled, and widened if the amounts would
    // end beyond the page's own width.
    const int width = std::max(r.width() - 2 * r.margin, amountsX + 3 * step);
    const QString title = apTitle(p);
    const QString line = p.report == AssetReport::Balances
                             ? title + QStringLiteral("   ") + p.heading
                             : title + QStringLiteral("   ") + p.period + QStringLiteral("  ") + p.heading;
    apHeading(r, line, QString(), width);

    ReportBand &c = r.columnHeader;
    c.height = kRow + 6;
    addRule(c, 0, 0, amountsX + 3 * step);
    for (const Column &col : columns) addLabel(c, col.x, 3, 62, apColumnTitle(col.field), ReportLabel::Left, false, 7);
    addLabel(c, amountsX, 3, step - 4, QStringLiteral("Prad.vertė"), ReportLabel::Right, false, 7);
    addLabel(c, amountsX + step, 3, step - 4, QStringLiteral("Užp.nusid"), ReportLabel::Right, false, 7);
    if (!purchases) addLabel(c, amountsX + 2 * step, 3, step - 4, QStringLiteral("Lik.vertė"), ReportLabel::Right, false, 7);
    addRule(c, 0, kRow + 4, amountsX + 3 * step);

    r.rowCount = int(rows->size());
    ReportBand &d = r.detail;
    d.height = kRow;
    // The field name doubles as the label name, which lets beforePrint fill the columns by looping
    // over the same list.
    for (const Column &col : columns) addLabel(d, col.x, 0, 62, QString(), ReportLabel::Left, false, 8, col.field);
    apAmountLabels(d, 0, amountsX, step, !purchases, false);
    // The columns are captured as a copy because the local list ends with this function.
    d.beforePrint = [rows, columns, purchases](ReportBand &b, ReportRun &run) {
        const AssetBalanceLine &l = rows->at(run.row);
        for (const Column &col : columns) b.setText(col.field, apValue(l, col.field));
        const double residual = purchases ? 0.0 : l.PradVerte - l.PradNusdv;
        apSetAmounts(b, l.PradVerte, l.PradNusdv, residual);
        b.sums = {l.PradVerte, l.PradNusdv, residual};
    };
    // The footer's text would run into amounts that start at or left of 330.
    apGroups(r, apGroupFields(p), rows, names, amountsX, step, !purchases, amountsX > 330, width);
    apSummary(r, QStringLiteral("Iš viso"), amountsX, step, !purchases);
    return r;
}

}  // namespace

BandedReport BuildAssetPrintout(const AssetPrintout &p) {
    // Both forms take the same input and return a complete report, so settings common to the two
    // belong after this choice.
    BandedReport r = p.shortForm ? apShort(p) : apDetailed(p);
    // Nothing prints for an empty data set.
    r.printsWhenEmpty = false;
    return r;
}

}  // namespace fixedassets
