/*
 * Turns a finished balance report into a BandedReport: page header, column header, detail, group
 * and summary bands. BuildBalancePrintout picks the detailed or the short layout, and both go
 * through bpHeading, bpGroups and bpSummary. The builders place labels by name and attach
 * callbacks that fill them row by row from a shared copy of the result lines. The callbacks
 * capture by value, so the report can outlive the BalancePrintout it was built from. Rows print in
 * the order the report gave them. Each detail row hands its amount over as sum 0, which the group
 * footers and the summary read back.
 */
#include "lowvalue/reports/balance_printouts.h"

#include "core/company_settings.h"
#include "lowvalue/batches.h"
#include "lowvalue/code_names.h"
#include "lowvalue/reports/report_support.h"

#include <QHash>

#include <memory>

namespace lowvalue {

namespace {

using printforms::BandedReport;
using printforms::ReportBand;
using printforms::ReportGroup;
using printforms::ReportLabel;
using printforms::ReportRun;
using printforms::ReportShape;
using printforms::addLabel;
using printforms::addRule;

// The height of one text row. The band heights and most vertical steps derive from it, so a detail
// row is 16 high and a two-line one 32.
constexpr int kRow = 16;
constexpr int kMaxGroups = 10;
constexpr int kMaxColumns = 10;

QString bpAmount(double v) { return QString::number(Formats::amount(v), 'f', 2); }

// A field that ReportLine::value does not know comes back as a null variant and prints blank.
QString bpValueText(const ReportLine &l, const QString &field) {
    const QVariant v = l.value(field);
    return v.isNull() ? QString() : v.toString();
}

// The group captions: the value and, for the fields that have one, the
// name from its dictionary, each value looked up once.
class GroupCaptions {
public:
    // With an empty folder no dictionary is ever opened and the captions stay the bare values.
    GroupCaptions(const QString &folder, bool writeOffReasons) : folder_(folder), writeOffReasons_(writeOffReasons) {}
    QString caption(const QString &field, const QString &value, bool withName) {
        if (!withName) return value;
        // The field is lowercased because field names are matched without regard to case
        // elsewhere. The 0x1f separator keeps field and value apart, so the same code under two
        // fields gets two entries.
        const QString key = field.toLower() + QChar(0x1f) + value;
        const auto it = cache_.constFind(key);
        if (it != cache_.constEnd()) return *it;
        // The dictionaries are opened on the first caption that needs a name, so a report without
        // named groups never opens them. The one instance then serves the later lookups.
        if (!names_ && !folder_.isEmpty()) names_ = std::make_unique<CodeNames>(folder_);
        const QString text = value + (names_ ? groupCaptionName(*names_, field, value, writeOffReasons_) : QString());
        cache_.insert(key, text);
        return text;
    }

private:
    QString folder_;
    bool writeOffReasons_;
    std::unique_ptr<CodeNames> names_;
    QHash<QString, QString> cache_;
};

// Binds a group band to each subtotal field in sort order, up to ten levels;
// the header names the value, the footer sums the amount under it.
void bpGroups(BandedReport &r, const BalancePrintout &p, const std::shared_ptr<QList<ReportLine>> &rows,
              const std::shared_ptr<GroupCaptions> &captions, const QStringList &unnamed, int sumX, int width) {
    // Without subtotals the report has no groups at all, and only the summary shows a sum.
    if (!p.settings.subtotals) return;
    for (const core::ReportField &f : p.settings.fields) {
        // A sort field without a group name still orders the rows, but gets no band.
        if (f.group.isEmpty()) continue;
        if (r.groups.size() >= kMaxGroups) break;  // an eleventh subtotal line gets no band
        const QString field = f.group;
        // Fields listed in unnamed show the bare value. The comparison ignores case, so "Pavad"
        // matches "pavad".
        bool withName = true;
        for (const QString &u : unnamed)
            if (field.compare(u, Qt::CaseInsensitive) == 0) withName = false;
        // Shared by the header and the footer below. It captures the lists through shared pointers
        // because it runs while printing, after the builder has returned.
        auto text = [rows, captions, field, withName](int row) {
            return captions->caption(field, bpValueText(rows->at(row), field), withName);
        };
        ReportGroup g;
        // Uppercased like the keys of brGroup, so values that differ only in case fall under one
        // band, in line with the case-blind ordering of the rows.
        g.key = [rows, field](int row) { return bpValueText(rows->at(row), field).toUpper(); };
        g.header.height = kRow + 2;
        addLabel(g.header, 0, 2, width, QString(), ReportLabel::Left, true, 8, QStringLiteral("value"));
        g.header.beforePrint = [text](ReportBand &b, ReportRun &run) { b.setText(QStringLiteral("value"), text(run.row)); };
        g.footer.height = kRow + 4;
        addLabel(g.footer, 0, 2, sumX - 6, QString(), ReportLabel::Left, true, 8, QStringLiteral("caption"));
        addLabel(g.footer, sumX, 2, 65, QString(), ReportLabel::Right, true, 8, QStringLiteral("sum"));
        // Must be read before the group is appended: the size at this point is the index the group
        // is about to get, 0 for the first, 1 for the second. The footer asks for its sum by that
        // index.
        const int level = int(r.groups.size());
        g.footer.beforePrint = [text, level](ReportBand &b, ReportRun &run) {
            b.setText(QStringLiteral("caption"), QStringLiteral("Iš viso pagal :") + text(run.row));
            b.setText(QStringLiteral("sum"), bpAmount(run.groupSum(level, 0)));
        };
        r.groups << g;
    }
}

// Lays the lines out downward and sets the height from the last position. With title and subtitle
// on one line y goes 0, 20, 40 and the height is 42; on two lines it goes 0, 20, 40, 58 and the
// height is 60.
void bpHeading(BandedReport &r, const QString &title, const QString &subtitle, int width, bool titleWithSubtitle) {
    ReportBand &h = r.pageHeader;
    int y = 0;
    addLabel(h, 0, y, width - 80, core::companySettings().companyTitle, ReportLabel::Left, true, 9);
    h.labels << ReportLabel{};
    // The reference points into the label list, so it has to be filled in completely before the
    // next addLabel, which may move the list's storage.
    ReportLabel &page = h.labels.last();
    page.x = width - 80;
    page.y = y;
    page.width = 80;
    page.height = 14;
    page.pointSize = 8;
    page.align = ReportLabel::Right;
    page.name = QStringLiteral("page");
    // The page number is known only while printing, so the label is left empty here and filled by
    // its name.
    h.beforePrint = [](ReportBand &b, ReportRun &run) {
        b.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
    };
    y += kRow + 4;
    if (titleWithSubtitle) {
        addLabel(h, 0, y, width, title + subtitle, ReportLabel::Center, true, 10);
        y += kRow + 4;
    } else {
        addLabel(h, 0, y, width, title, ReportLabel::Center, true, 10);
        y += kRow + 4;
        addLabel(h, 0, y, width, subtitle, ReportLabel::Center);
        y += kRow + 2;
    }
    h.height = y + 2;
}

// The total sits at sumX with width 65, the same place as the amount column and the group sums, so
// all three line up when the caller passes the same sumX.
void bpSummary(BandedReport &r, const QString &caption, int sumX) {
    r.summary.height = kRow + 6;
    addRule(r.summary, 0, 1, sumX + 65);
    addLabel(r.summary, 0, 4, sumX - 6, caption, ReportLabel::Left, true);
    addLabel(r.summary, sumX, 4, 65, QString(), ReportLabel::Right, true, 8, QStringLiteral("total"));
    r.summary.beforePrint = [](ReportBand &b, ReportRun &run) { b.setText(QStringLiteral("total"), bpAmount(run.total(0))); };
}

QString bpDetailedTitle(BalanceReportKind kind) {
    // Balances and AtDate share the default title.
    switch (kind) {
    case BalanceReportKind::Opening: return QStringLiteral("TT. Pradiniai likučiai (detali).");
    case BalanceReportKind::Acquisitions: return QStringLiteral("TT. Pirkimai. ");
    case BalanceReportKind::WriteOffs: return QStringLiteral("TT. Nurašymas. ");
    default: return QStringLiteral("TT.  Likučiai .(detali).");
    }
}

// The detailed printouts: the balances' (card, name, unit, price, quantity,
// value), the opening balances' with the department, person, account and
// fund, and the period reports' in landscape with the date, document and
// supplier or reason too.
BandedReport bpDetailed(const BalancePrintout &p) {
    const BalanceReportKind kind = p.kind;
    // period covers the two reports over a date range. It brings landscape, the date and document
    // columns and the last column; accounts, which includes period, brings department, person,
    // account and fund.
    const bool period = kind == BalanceReportKind::Acquisitions || kind == BalanceReportKind::WriteOffs;
    const bool accounts = period || kind == BalanceReportKind::Opening;
    const Formats fm = Formats::company();
    // A copy of the lines on the heap, which the callbacks keep alive after this function returns.
    const auto rows = std::make_shared<QList<ReportLine>>(p.result.lines);
    const auto captions = std::make_shared<GroupCaptions>(p.dataFolder, kind == BalanceReportKind::WriteOffs);
    // The period reports and the opening balances cut names at 30.
    const int nameLength = period || kind == BalanceReportKind::Opening ? 30 : 50;
    const bool twoLines = p.settings.nameOnTwoLines;

    BandedReport r;
    r.landscape = period;
    const int width = r.width() - 2 * r.margin;
    bpHeading(r, bpDetailedTitle(kind), p.settings.subtitle, width, false);

    // Columns: card number and name, unit, price, quantity, value, then the extra ones.
    const int nameW = period ? 250 : accounts ? 250 : 420;
    // Each position follows from the one before. With a name width of 250 the unit is at 314,
    // price 350, quantity 416, amount 476 and the extra columns start at 546. With 420 the amount
    // is at 646.
    const int unitX = 60 + nameW + 4, priceX = unitX + 36, qtyX = priceX + 66, sumX = qtyX + 60;
    int x = sumX + 70;
    // field does double duty: it names the detail label and is the key passed to
    // ReportLine::value. A column whose field is not known there would stay blank.
    struct Extra {
        int x, w;
        QString title;
        QString field;
    };
    QList<Extra> extras;
    if (accounts) {
        extras << Extra{x, 46, QStringLiteral("Padal"), QStringLiteral("Pkodas")};
        extras << Extra{x + 48, 50, QStringLiteral("Mat.ats."), QStringLiteral("MatAts")};
        extras << Extra{x + 100, 56, QStringLiteral("B.sąsk."), QStringLiteral("tsask")};
        extras << Extra{x + 158, 56, QStringLiteral("Fondas"), QStringLiteral("fondas")};
        // Keeps x at the next free position. In a period report it goes from 546 to 762 here and
        // to 888 after the next block, where the last column begins and takes the rest of the
        // width.
        x += 216;
    }
    if (period) {
        extras << Extra{x, 72, QStringLiteral("Data"), QStringLiteral("Data")};
        extras << Extra{x + 74, 50, QStringLiteral("Dok.Nr"), QStringLiteral("DNum")};
        x += 126;
    }
    const int lastX = x;
    const QString lastTitle = kind == BalanceReportKind::WriteOffs ? QStringLiteral("Priežastis. Kodas ir pavadinimas")
                                                                   : QStringLiteral("Tiekėjo kodas ir pavadinimas");
    ReportBand &c = r.columnHeader;
    c.height = kRow + 6;
    addRule(c, 0, 0, width);
    addLabel(c, 0, 3, 60 + nameW, QStringLiteral("Kortelės Nr. ir pavadinimas"));
    addLabel(c, priceX, 3, 64, QStringLiteral("Kaina"), ReportLabel::Right);
    addLabel(c, qtyX, 3, 58, QStringLiteral("Kiekis"), ReportLabel::Right);
    addLabel(c, sumX, 3, 65, QStringLiteral("Suma"), ReportLabel::Right);
    for (const Extra &e : extras) addLabel(c, e.x, 3, e.w, e.title);
    if (period) addLabel(c, lastX, 3, width - lastX, lastTitle);
    addRule(c, 0, kRow + 4, width);

    // Supplier or reason names, each looked up once.
    auto lastTexts = std::make_shared<QHash<int, QString>>();
    if (period && !p.dataFolder.isEmpty()) {
        CodeNames names(p.dataFolder);
        for (const ReportLine &l : *rows) {
            // The same choice between reason and supplier is made again in the detail callback.
            // The two must agree, or the callback would look up codes that were never stored.
            const int code = kind == BalanceReportKind::WriteOffs ? l.Priezastis : l.TPkodas;
            if (lastTexts->contains(code)) continue;
            QString name;
            if (kind == BalanceReportKind::WriteOffs) {
                if (const auto w = names.writeOffReason(code)) name = w->Pavad;
            } else {
                name = names.supplier(code).value_or(QString());
            }
            // Code 0 counts as no supplier or reason and prints blank. Code 12 prints as the
            // number, a space and the name, and a code without a dictionary entry prints the
            // number alone.
            lastTexts->insert(code, code ? QString::number(code) + QLatin1Char(' ') + name : QString());
        }
    }

    r.rowCount = int(rows->size());
    ReportBand &d = r.detail;
    d.height = kRow;
    addLabel(d, 0, 0, 58, QString(), ReportLabel::Left, false, 8, QStringLiteral("KortNr"));
    addLabel(d, 60, 0, nameW, QString(), ReportLabel::Left, false, 8, QStringLiteral("name"));
    addLabel(d, unitX, 0, 34, QString(), ReportLabel::Right, false, 8, QStringLiteral("unit"));
    addLabel(d, priceX, 0, 64, QString(), ReportLabel::Right, false, 8, QStringLiteral("Kaina"));
    addLabel(d, qtyX, 0, 58, QString(), ReportLabel::Right, false, 8, QStringLiteral("Kiekis"));
    addLabel(d, sumX, 0, 65, QString(), ReportLabel::Right, false, 8, QStringLiteral("Suma"));
    for (const Extra &e : extras) addLabel(d, e.x, 0, e.w, QString(), ReportLabel::Left, false, 8, e.field);
    if (period) addLabel(d, lastX, 0, width - lastX, QString(), ReportLabel::Left, false, 8, QStringLiteral("last"));
    // Lies one row down, outside the normal band height of 16. The callback makes room by doubling
    // the height when the label has text.
    addLabel(d, 60, kRow, nameW, QString(), ReportLabel::Left, false, 8, QStringLiteral("name2"));
    d.beforePrint = [rows, fm, extras, nameLength, twoLines, lastTexts, kind](ReportBand &b, ReportRun &run) {
        const ReportLine &l = rows->at(run.row);
        // Name and article number are joined first and cut afterwards, so the article number
        // counts towards the length limit. Trimming removes the space left when one of them is
        // empty.
        const QString name = (l.pavad + QLatin1Char(' ') + l.Artikulas).trimmed();
        b.setText(QStringLiteral("KortNr"), l.KortNr);
        b.setText(QStringLiteral("name"), name.left(nameLength));
        b.setText(QStringLiteral("unit"), l.Matvnt);
        b.setText(QStringLiteral("Kaina"), fm.priceText(l.Kaina));
        b.setText(QStringLiteral("Kiekis"), fm.quantityText(l.Kiekis));
        b.setText(QStringLiteral("Suma"), bpAmount(l.Suma));
        for (const Extra &e : extras) b.setText(e.field, bpValueText(l, e.field));
        const int code = kind == BalanceReportKind::WriteOffs ? l.Priezastis : l.TPkodas;
        // Outside the period reports the hash is empty, so this yields an empty string.
        b.setText(QStringLiteral("last"), lastTexts->value(code));
        // The rest of a long name on a second line only when asked.
        const bool second = twoLines && name.size() > nameLength;
        // In the opening balances a name of 42 characters prints 30 on the first line and 12 here,
        // if two lines are on. With them off the 12 are cut.
        b.setText(QStringLiteral("name2"), second ? name.mid(nameLength) : QString());
        // Set for both cases, so the height never depends on what an earlier row left in the band.
        b.height = second ? 2 * kRow : kRow;
        // Position 0 in this list is what groupSum(level, 0) and total(0) refer to. A further sum
        // would have to be added behind it.
        b.sums = {l.Suma};
    };
    bpGroups(r, p, rows, captions, {QStringLiteral("pavad")}, sumX, width);
    bpSummary(r, QStringLiteral("Iš viso:"), sumX);
    return r;
}

// Only the opening balances are told by kind. The others go by titleMode, and bpShort also uses
// mode 2 to decide that reasons are named from the write-off reasons.
QString bpShortTitle(const BalancePrintout &p) {
    if (p.kind == BalanceReportKind::Opening) return QStringLiteral("TT. Pradiniai likučiai (trumpa)");
    switch (p.settings.titleMode) {
    case 1: return QStringLiteral("TT. Pirkimai.  ");
    case 2: return QStringLiteral("TT. Nurašymas. ");
    default: return QStringLiteral("TT.Likučiai (trumpa)  ");
    }
}

// The short printout: one column per sort field placed at run time from
// x 5 with a gap of 6, the page turned once a column starts beyond 190,
// then the amount.
BandedReport bpShort(const BalancePrintout &p) {
    const auto rows = std::make_shared<QList<ReportLine>>(p.result.lines);
    // The write-off report names its reasons from the write-off reasons.
    const auto captions = std::make_shared<GroupCaptions>(p.dataFolder, p.settings.titleMode == 2);
    BandedReport r;
    struct Column {
        int x, w;
        QString field;
    };
    QList<Column> columns;
    int x = 5;
    const int gap = 6;
    for (const core::ReportField &f : p.settings.fields) {
        if (f.name.isEmpty()) continue;
        // A field beyond the tenth gets no column, although the lines may still be split by it.
        if (columns.size() >= kMaxColumns) break;
        const ReportColumn c = reportColumn(f.name);
        columns << Column{x, c.width, f.name};
        // Tests where the column starts, before x moves on. With four columns 60 wide the starts
        // are 5, 71, 137 and 203, so the fourth turns the page. The amount column is not tested.
        if (x > 190) r.landscape = true;
        x += c.width + gap;
    }
    const int sumX = x;
    // The page width is read after the orientation is settled. If the columns run wider than the
    // page, the heading is laid out over their width instead.
    const int width = std::max(r.width() - 2 * r.margin, sumX + 65);
    bpHeading(r, bpShortTitle(p), p.settings.subtitle, width, true);

    ReportBand &c = r.columnHeader;
    c.height = kRow + 6;
    addRule(c, 0, 0, sumX + 65);
    for (const Column &col : columns) addLabel(c, col.x, 3, col.w, reportColumn(col.field).title);
    addLabel(c, sumX, 3, 65, QStringLiteral("Suma"), ReportLabel::Right);
    addRule(c, 0, kRow + 4, sumX + 65);

    r.rowCount = int(rows->size());
    ReportBand &d = r.detail;
    d.height = kRow;
    for (const Column &col : columns) addLabel(d, col.x, 0, col.w, QString(), ReportLabel::Left, false, 8, col.field);
    addLabel(d, sumX, 0, 65, QString(), ReportLabel::Right, false, 8, QStringLiteral("LSuma"));
    d.beforePrint = [rows, columns](ReportBand &b, ReportRun &run) {
        const ReportLine &l = rows->at(run.row);
        for (const Column &col : columns) b.setText(col.field, bpValueText(l, col.field));
        b.setText(QStringLiteral("LSuma"), bpAmount(l.Suma));
        b.sums = {l.Suma};
    };
    // Dates and document numbers join the name as values shown without a dictionary lookup. The
    // group header is given the width up to the amount column.
    bpGroups(r, p, rows, captions, {QStringLiteral("pavad"), QStringLiteral("Data"), QStringLiteral("DNum")}, sumX,
             sumX);
    bpSummary(r, QStringLiteral("Iš viso"), sumX);
    return r;
}

}  // namespace

BandedReport BuildBalancePrintout(const BalancePrintout &p) {
    return p.params.form == ReportForm::Short ? bpShort(p) : bpDetailed(p);
}

}  // namespace lowvalue
