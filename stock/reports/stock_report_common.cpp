/*
 * Turns typed ranges into bounds, walks the goods within them, gathers the document lines of four
 * document families and writes report rows to a temporary work table. Statements for the families
 * come from familySql, which puts their differing columns into one fixed order, so the same
 * reading code fills a DocLine for any of them. DocLineReader hands out lines item by item and
 * moves forward through the goods codes, so it is to be asked in ascending order, the order in
 * which walkGoods visits. DocLineScan instead passes all lines up to a date to a callback,
 * unsorted, with conversions done here rather than in SQL. ReportWorkTable takes rows at once or
 * holds them back until filledName is called, and drops its table when destroyed.
 */
#include "stock/reports/stock_report_common.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>
#include <unordered_map>

namespace stock {

namespace {

QString srcL(const char *name) { return QString::fromLatin1(name); }

// Parses as 64-bit and then refuses what does not fit 32 bits, so codes can later be narrowed to
// int without loss. Empty text, "12a" and 3000000000 all throw ConvertError; the message quotes
// the text as it was passed, untrimmed.
qint64 srcWholeNumber(const QString &text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        throw core::ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString());
    return v;
}

}  // namespace

// ---------------------------------------------------------------- ranges and numbers

CodeRange parseCodeRange(const QString &typed, qint64 defaultFrom, qint64 defaultTo) {
    // Blank text keeps the defaults and leaves given false, which rangeLabel shows as "all" and
    // DocLineReader takes as a request for the whole table. "7" gives 7 to 7 and "10-20" gives 10
    // to 20.
    CodeRange r;
    r.from = defaultFrom;
    r.to = defaultTo;
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return r;
    r.given = true;
    // The first dash splits the text and both halves must be numbers: "10-" and "-5" each leave an
    // empty half, which throws. Bounds are kept in the order typed, with no swap when the first is
    // larger.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        r.from = r.to = srcWholeNumber(text);
    } else {
        r.from = srcWholeNumber(text.left(dash));
        r.to = srcWholeNumber(text.mid(dash + 1));
    }
    return r;
}

QString rangeLabel(const QString &caption, const CodeRange &range, const QString &allText) {
    // A single code is shown as a range too: 7 becomes "7 - 7".
    if (!range.given)
        return caption + allText;
    return caption + QString::number(range.from) + QStringLiteral(" - ") + QString::number(range.to);
}

QString goodsRangeLabel(const CodeRange &goods, const ArticleRange &articles) {
    return rangeLabel(QStringLiteral("Prekių intervalas: "), goods, QStringLiteral("Visos prekės.")) +
           (articles.set ? articles.typed : QString());
}

QString groupRangeLabel(const CodeRange &groups) {
    return rangeLabel(QStringLiteral("Prekių grupė: "), groups, QStringLiteral("Visos grupės."));
}

QString departmentRangeLabel(const CodeRange &departments) {
    return rangeLabel(QStringLiteral("Padalinys: "), departments, QStringLiteral("Visi padaliniai."));
}

QString documentsFromLabel(const QString &documentsFrom) {
    if (documentsFrom.isEmpty())
        return QStringLiteral("Dokumentai: Visi dokumentai.");
    return QStringLiteral("Dokumentai: nuo ") + documentsFrom + QStringLiteral(" d.");
}

ArticleRange parseArticleRange(const QString &typed) {
    ArticleRange r;
    // The text is kept as typed even when it is blank, while set tells whether there is a filter
    // at all. goodsRangeLabel prints this copy, not the parsed bounds.
    r.typed = typed;
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return r;
    r.set = true;
    // Bounds stay text: "A10-A20" gives "A10" and "A20", and a value without a dash serves as
    // both. The part after the dash is cut to 10 characters.
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash < 0) {
        r.from = r.to = text;
    } else {
        r.from = text.left(dash);
        r.to = text.mid(dash + 1).left(10);
    }
    return r;
}

// One unit of the last decimal place: 2 decimals give 0.01. Values not listed, 0 and 3 among them,
// give 0.001, the same fallback to 3 places that windowDecimals uses.
double zeroThreshold(int purchasePriceDecimals) {
    switch (purchasePriceDecimals) {
    case 1: return 0.1;
    case 2: return 0.01;
    case 4: return 0.0001;
    case 5: return 0.00001;
    case 6: return 0.000001;
    case 7: return 0.0000001;
    case 8: return 0.00000001;
    default: return 0.001;
    }
}

double r2(double v) { return core::RoundToDecimals(2, v); }

QString fixedText(double v, int decimals) {
    // Rounding comes before the sign check, since a small negative such as -0.004 becomes zero
    // only once rounded to 2 places.
    double x = core::RoundToDecimals(decimals, v);
    // Negative zero compares equal to 0.0, so this assignment replaces it with a positive zero and
    // leaves other values alone.
    if (x == 0.0)
        x = 0.0;  // no "-0.00"
    return QString::number(x, 'f', std::max(0, decimals));
}

// Accepts 1 to 8 as given; anything else, such as 0 or 12, becomes 3.
int windowDecimals(int decimals) {
    switch (decimals) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: return decimals;
    default: return 3;
    }
}

QString generalNumberText(const std::optional<double> &v, QChar decimalPoint) {
    if (!v)
        return QString();
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3. Format 'g' drops
    // trailing zeros and turns to an exponent for very large or very small values.
    QString s = QString::number(*v, 'g', 15);
    if (decimalPoint != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), decimalPoint);
    return s;
}

ReportDecimals ReportDecimals::company() {
    // The three settings are passed by position, so their order here must follow the members of
    // ReportDecimals.
    const core::CompanyRecord &c = core::companySettings().company;
    return {c.Pr_Kiek, c.Pirk_Kain, c.Pard_Kain};
}

// Takes the year, month and day by position and ignores what separates them: "2024.03.15" gives
// 2024 * 10000 + 3 * 100 + 15 = 20240315. Text shorter than 10 characters gives 0, and a part that
// is not a number counts as 0.
int dateNumber(const QString &date) {
    const QString t = date.trimmed();
    if (t.size() < 10)
        return 0;
    return t.left(4).toInt() * 10000 + t.mid(5, 2).toInt() * 100 + t.mid(8, 2).toInt();
}

// The reverse of dateNumber: 20240315 splits into 2024, 202403 % 100 = 3 and 15, padded to
// "2024.03.15". Zero, the number of a missing date, gives empty text.
QString dateText(int date) {
    if (date <= 0)
        return QString();
    return QStringLiteral("%1.%2.%3")
        .arg(date / 10000, 4, 10, QLatin1Char('0'))
        .arg(date / 100 % 100, 2, 10, QLatin1Char('0'))
        .arg(date % 100, 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------- goods

namespace {

QString goodsSql(const QString &dataFolder) {
    using namespace ddf;
    // walkGoods reads the result by position, 0 to 6, so the select list and its indexes must
    // change together. The group is left joined, so goods whose group is missing still come back,
    // with NULL group columns, and count as records before being dropped.
    const db::SqlTable p(dataFolder, srcL(prekes::table_), QStringLiteral("p"));
    const db::SqlTable g(dataFolder, srcL(Lentyna::table_), QStringLiteral("g"));
    return QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 LEFT JOIN %9 ON %10 WHERE %11 ORDER BY %12")
        .arg(p.field(srcL(prekes::PrKodas)), p.field(srcL(prekes::PrPav)), p.field(srcL(prekes::Vienet)),
             p.field(srcL(prekes::LNr)), p.field(srcL(prekes::Artikulas)), g.field(srcL(Lentyna::Poz)),
             g.field(srcL(Lentyna::LPav)), p.from(), g.from())
        .arg(g.where(srcL(Lentyna::Lnr), QStringLiteral("="), p.field(srcL(prekes::LNr))),
             p.between(srcL(prekes::PrKodas), QStringLiteral(":lo"), QStringLiteral(":hi")),
             p.key(srcL(prekes::PrKodas)));
}

}  // namespace

qint64 countGoods(const QString &dataFolder, const CodeRange &goods) {
    // Counts by code range alone, just as walkGoods numbers its records before applying the
    // article and group filters. With the same range the count is therefore a fitting total for
    // that progress.
    const db::SqlTable p(dataFolder, srcL(ddf::prekes::table_), QStringLiteral("p"));
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                  .arg(p.from(), p.between(srcL(ddf::prekes::PrKodas), QStringLiteral(":lo"), QStringLiteral(":hi"))));
    q.bind(QStringLiteral("lo"), goods.from);
    q.bind(QStringLiteral("hi"), goods.to);
    q.exec();
    return q.eof() ? 0 : q.value(0).toLongLong();
}

bool walkGoods(const QString &dataFolder, const GoodsFilter &filter, core::WorkProgress &progress,
               const std::function<void(const GoodsItem &)> &visit) {
    // Returns false when the user cancels; goods already visited by then stay visited, so the
    // caller has to discard a partial result itself.
    db::Query q(dataFolder);
    q.prepare(goodsSql(dataFolder));
    q.bind(QStringLiteral("lo"), filter.goods.from);
    q.bind(QStringLiteral("hi"), filter.goods.to);
    qint64 record = 0;
    GoodsItem item;
    for (q.exec(); !q.eof(); q.next()) {
        // Records are numbered before the filters, so the number passed to progress keeps pace
        // with countGoods and jumps over filtered goods.
        ++record;
        if (filter.articles.set && !filter.articles.contains(q.value(4).toString()))
            continue;
        const int group = q.value(3).toInt();
        if (!filter.groups.contains(group))
            continue;
        // Progress and cancelling are handled only for goods that pass the article and group
        // filters, but before the stock check, so a run of goods dropped by that check can still
        // be cancelled.
        progress.step(record);
        if (progress.cancelRequested())
            return false;
        if (q.value(5).toString().trimmed() != QLatin1String("S"))
            continue;  // not stocked, or its group is missing
        item.code = q.value(0).toInt();
        item.name = q.value(1).toString();
        item.unit = q.value(2).toString();
        item.group = group;
        item.groupName = q.value(6).toString();
        // The same item object is refilled for the next row, so a visitor that wants to keep it
        // must copy it.
        visit(item);
    }
    return true;
}

// ---------------------------------------------------------------- document lines

namespace {

// The columns every family's statement gives, in this order.
enum LineColumn {
    // The values double as result positions: what familySql puts at c[LcDate] is read back with
    // q.value(LcDate). LcCount must stay last, since it sizes the column list and the read flags.
    LcGoods, LcDate, LcNumber, LcLineNo, LcLineDept, LcLineMark, LcHeadDept, LcHeadMark, LcHeadKind, LcTermKind,
    LcFlag, LcQuantity, LcPrice, LcSalePrice, LcAmount, LcCostShare, LcProfit, LcPartner, LcDocText, LcSender,
    LcReceiver, LcCount
};

// The names that each family has under a different spelling but that are used in the same way;
// lineNumber and headNumber are the two ends of the join.
struct FamilyTables {
    const char *lines, *heads, *lineGoods, *lineDate, *lineNumber, *headNumber;
};

// The names point to constants, so the struct can be copied freely. The empty result after the
// switch holds null pointers and is reached only by a value outside the enum.
FamilyTables familyTables(DocFamily f) {
    using namespace ddf;
    switch (f) {
    case DocFamily::Purchases:
        return {pirkim2::table_, pirkim1::table_, pirkim2::PrKodas, pirkim2::FaktD, pirkim2::FaktNr, pirkim1::FaktNr};
    case DocFamily::Sales:
        return {pard2::table_, pard1::table_, pard2::PrKodas, pard2::FaktD, pard2::FaktNr, pard1::FaktNr};
    case DocFamily::WriteOffs:
        return {atsnur2::table_, Atsnur1::table_, atsnur2::Prkodas, atsnur2::Data, atsnur2::Nr, Atsnur1::Nr};
    case DocFamily::Movements:
        return {pvid2::table_, Pvid1::table_, pvid2::Prkodas, pvid2::Data, pvid2::Nr, Pvid1::Nr};
    }
    return {};
}

}  // namespace

namespace {

// The columns of a family's statement (LineColumn order; "NULL" where the
// family has no such value), its tables and the order of its goods index.
struct FamilySql {
    QStringList columns;
    QString lines, heads, terms;  // FROM parts; terms: the LEFT JOIN of the payment terms, or empty
    QString join;                 // the header of a line
    // These parts carry named parameters: range needs :lo and :hi bound, lastDate needs :last. A
    // statement that uses a part must have its parameters bound before it runs.
    QString range, lastDate, order;
    QString headNumber;
};

// plain: marks, kinds and dates as stored, for a reader that turns them
// into numbers itself (scanMark, scanIs, scanDate give the same values).
FamilySql familySql(const QString &dataFolder, DocFamily family, bool withTexts, bool plain = false) {
    using namespace ddf;
    // Builds the parts, not a statement; DocLineReader::sql, headsSql and linesSql put them
    // together. Columns begin as all NULL, the family's switch case fills those it has, and the
    // columns common to the four families follow after it.
    const FamilyTables t = familyTables(family);
    const db::SqlTable l(dataFolder, srcL(t.lines), QStringLiteral("l"));
    const db::SqlTable h(dataFolder, srcL(t.heads), QStringLiteral("h"));
    const db::SqlTable m(dataFolder, srcL(Mter::table_), QStringLiteral("m"));
    FamilySql f;
    QStringList &c = f.columns;
    // Filling with NULL first keeps every position present, so a reader can ask for any LineColumn
    // whatever the family.
    c = QStringList(LcCount, QStringLiteral("NULL"));
    const auto lf = [&l](const char *name) { return l.field(srcL(name)); };
    const auto hf = [&h](const char *name) { return h.field(srcL(name)); };
    // Without texts the columns stay in place as NULL, which spares fetching strings that a report
    // does not show.
    const auto text = [&](const QString &column) { return withTexts ? column : QStringLiteral("NULL"); };
    // Marks and kinds come as small numbers and dates as yyyymmdd: a line
    // holds no text of its own.
    const auto mark = [plain](const QString &column) {
        if (plain)
            return column;
        // "T" has to be tested before the non-blank test, which it would also pass. " T " gives 2,
        // "X" gives 1, and blank gives 0; so does NULL, because comparisons with it are not true
        // and fall to ELSE. markOf casts these numbers straight to DocMark.
        return QStringLiteral("CASE WHEN trim(%1) = 'T' THEN 2 WHEN trim(%1) <> '' THEN 1 ELSE 0 END").arg(column);
    };
    const auto is = [plain](const QString &column, const char *value) {
        if (plain)
            return column;
        return QStringLiteral("CASE WHEN trim(%1) = '%2' THEN 1 ELSE 0 END").arg(column, QLatin1String(value));
    };
    const auto date = [plain](const QString &column) {
        if (plain)
            return column;
        // SQLite counts characters from 1, so "2024.03.15" is cut into 2024, 03 and 15 and joined
        // to 20240315. Being year first, these integers sort in date order.
        return QStringLiteral("CAST(substr(%1, 1, 4) || substr(%1, 6, 2) || substr(%1, 9, 2) AS INTEGER)").arg(column);
    };
    // Stays null for families without payment terms; their statement then has no terms join and
    // LcTermKind stays NULL, read as false.
    const char *headTerm = nullptr;
    switch (family) {
    case DocFamily::Purchases:
        c[LcLineNo] = lf(pirkim2::EilNr);
        c[LcLineDept] = lf(pirkim2::Pkodas);
        c[LcLineMark] = mark(lf(pirkim2::TPoz));
        c[LcHeadDept] = hf(pirkim1::PKodas);
        c[LcHeadMark] = mark(hf(pirkim1::TPoz));
        c[LcHeadKind] = is(hf(pirkim1::Tipas), "G");
        c[LcQuantity] = lf(pirkim2::PrKiekis);
        c[LcPrice] = lf(pirkim2::PrKaina);
        c[LcAmount] = lf(pirkim2::PrSuma);
        c[LcCostShare] = lf(pirkim2::PiSuma);
        c[LcPartner] = text(hf(pirkim1::TPav));
        c[LcDocText] = text(hf(pirkim1::TFaktNr));
        headTerm = pirkim1::MTerm;
        break;
    case DocFamily::Sales:
        c[LcLineNo] = lf(pard2::EilNr);
        c[LcLineDept] = lf(pard2::PKodas);
        c[LcLineMark] = mark(lf(pard2::TPoz));
        c[LcHeadDept] = hf(pard1::PKodas);
        c[LcHeadMark] = mark(hf(pard1::TPoz));
        c[LcHeadKind] = is(hf(pard1::Tipas), "G");
        // Read back as DocLine::notStocked; scanLineValues makes the same comparison with '3' for
        // plain statements, so both places must agree.
        c[LcFlag] = is(lf(pard2::PNur), "3");
        c[LcQuantity] = lf(pard2::PrKiekis);
        // In sales the common price column takes Savik, and Kaina goes to the sale price. The
        // other families fill the common price from their line's own PrKaina or Kaina and leave
        // the sale price NULL.
        c[LcPrice] = lf(pard2::Savik);
        c[LcSalePrice] = lf(pard2::Kaina);
        c[LcAmount] = lf(pard2::PrSuma);
        c[LcProfit] = lf(pard2::Pelnas);
        c[LcPartner] = text(hf(pard1::TPav));
        c[LcDocText] = text(hf(pard1::DokumentoNr));
        headTerm = pard1::MTerm;
        break;
    case DocFamily::WriteOffs:
        // These lines have no department column here, so LcLineDept stays NULL and is read as
        // DocLine::kBlank; the department comes from the header.
        c[LcLineNo] = lf(atsnur2::EilNr);
        c[LcLineMark] = mark(lf(atsnur2::Tpoz));
        c[LcHeadDept] = hf(Atsnur1::Pkodas);
        c[LcHeadMark] = mark(hf(Atsnur1::Tpoz));
        c[LcQuantity] = lf(atsnur2::Prkiekis);
        c[LcPrice] = lf(atsnur2::PrKaina);
        c[LcAmount] = lf(atsnur2::PrSuma);
        break;
    case DocFamily::Movements:
        // No department is given for the line or the header. The two sides of the movement come
        // from the header as sender and receiver instead.
        c[LcLineNo] = lf(pvid2::Eilnr);
        c[LcLineMark] = mark(lf(pvid2::Tpoz));
        c[LcHeadMark] = mark(hf(Pvid1::Tpoz));
        c[LcQuantity] = lf(pvid2::Prkiekis);
        c[LcPrice] = lf(pvid2::Kaina);
        c[LcAmount] = lf(pvid2::Prsuma);
        c[LcSender] = hf(Pvid1::Siuntejas);
        c[LcReceiver] = hf(Pvid1::Gavejas);
        break;
    }
    c[LcGoods] = lf(t.lineGoods);
    c[LcDate] = date(lf(t.lineDate));
    c[LcNumber] = lf(t.lineNumber);
    f.lines = l.from();
    f.heads = h.from();
    f.headNumber = hf(t.headNumber);
    f.join = h.where(srcL(t.headNumber), QStringLiteral("="), lf(t.lineNumber));
    // A left join, so a header without a matching payment term is kept, with LcTermKind NULL or 0.
    // The text starts with a space because it is appended directly to the FROM part.
    if (headTerm) {
        c[LcTermKind] = is(m.field(srcL(Mter::Tipas)), "G");
        f.terms = QStringLiteral(" LEFT JOIN %1 ON %2")
                      .arg(core::PaymentTermsSql(dataFolder, m.alias()),
                           core::PaymentTermOn(m.alias(), hf(headTerm)));
    }
    f.range = l.between(srcL(t.lineGoods), QStringLiteral(":lo"), QStringLiteral(":hi"));
    // The stored dates are compared as text, which gives date order only for zero-padded,
    // year-first text, so :last must come in the form yyyy.mm.dd.
    f.lastDate = lf(t.lineDate) + QStringLiteral(" <= :last");
    // The goods index gives the goods order; the indexes that also hold the
    // date and the number give the whole order, the others leave the lines
    // of each item to be sorted when read.
    f.order = l.key(srcL(t.lineGoods));
    if (family == DocFamily::Purchases || family == DocFamily::WriteOffs)
        f.order += QStringLiteral(", %1, %2").arg(l.key(srcL(t.lineDate)), l.key(srcL(t.lineNumber)));
    return f;
}

// Compares by goods, date, number and line number. Lines equal in all four are neither before nor
// after each other, so keeping their read order is left to the stable sorts that call this.
bool lineBefore(const DocLine &a, const DocLine &b) {
    if (a.goods != b.goods)
        return a.goods < b.goods;
    if (a.date != b.date)
        return a.date < b.date;
    if (a.number != b.number)
        return a.number < b.number;
    return a.lineNo < b.lineNo;
}

// Sorts the lines by goods, date, number and line, ties in the order read:
// by goods through 64-bit keys (goods, position), each item's few lines by
// the rest, and the lines moved into place once along the permutation's
// cycles, so no second copy of a year's lines is needed.
void sortLines(std::vector<DocLine> &lines) {
    // Positions are held in 32 bits and 0xffffffff is used as a marker, so the number of lines
    // must stay below that.
    const size_t n = lines.size();
    std::vector<quint64> keys(n);
    // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7fffffff, 0
    // becomes 0x80000000 and 1 becomes 0x80000001. The position in the low half makes each key
    // unique, so the plain sort still leaves lines of one item in read order.
    for (size_t i = 0; i < n; ++i)
        keys[i] = (quint64(quint32(lines[i].goods) ^ 0x80000000u) << 32) | quint64(i);
    std::sort(keys.begin(), keys.end());
    std::vector<quint32> order(n);
    // Narrowing to 32 bits drops the goods half and keeps the position.
    for (size_t i = 0; i < n; ++i)
        order[i] = quint32(keys[i]);
    // Frees the keys before the next steps; clear alone would keep the memory.
    keys.clear();
    keys.shrink_to_fit();
    // Each pass handles the run from..to of one item's lines; sorting small runs spares comparing
    // whole lines across all goods.
    for (size_t from = 0; from < n;) {
        size_t to = from + 1;
        while (to < n && lines[order[to]].goods == lines[order[from]].goods)
            ++to;
        // Only positions are moved here, not lines. They enter the run in rising order, so a
        // stable sort leaves equal lines in the order read.
        std::stable_sort(order.begin() + qsizetype(from), order.begin() + qsizetype(to),
                         [&lines](quint32 a, quint32 b) { return lineBefore(lines[a], lines[b]); });
        from = to;
    }
    // order[i] is the line that goes to place i.
    constexpr quint32 done = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        // Skips places already filled by an earlier cycle and lines that stand where they belong.
        if (order[i] == done || order[i] == i)
            continue;
        DocLine held = std::move(lines[i]);
        size_t place = i;
        while (order[place] != i) {
            const size_t source = order[place];
            lines[place] = std::move(lines[source]);
            order[place] = done;
            place = source;
        }
        lines[place] = std::move(held);
        order[place] = done;
    }
}

// The headers read whole, each once: the line columns left empty and the
// header's own number in the line number's place.
QString headsSql(const FamilySql &f) {
    QStringList columns = f.columns;
    // The FROM part below names only the headers and the payment terms, so a line column left in
    // the list would refer to a table the statement does not have. Positions stay the same, as the
    // entries are replaced and not removed.
    for (int c : {LcGoods, LcDate, LcLineNo, LcLineDept, LcLineMark, LcFlag, LcQuantity, LcPrice, LcSalePrice,
                  LcAmount, LcCostShare, LcProfit})
        columns[c] = QStringLiteral("NULL");
    columns[LcNumber] = f.headNumber;
    // There is no date limit, so headers after the last date are read as well and nothing needs
    // binding.
    return QStringLiteral("SELECT %1 FROM %2%3").arg(columns.join(QStringLiteral(", ")), f.heads, f.terms);
}

// The lines up to the last date, without their header's columns.
QString linesSql(const FamilySql &f) {
    QStringList columns = f.columns;
    // The counterpart of headsSql: columns of tables absent from this FROM part become NULL, in
    // place.
    for (int c : {LcHeadDept, LcHeadMark, LcHeadKind, LcTermKind, LcPartner, LcDocText, LcSender, LcReceiver})
        columns[c] = QStringLiteral("NULL");
    // Neither a goods range nor an order is given. DocLineReader sorts the result itself and
    // DocLineScan passes it on as it comes; both must bind :last.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(QStringLiteral(", ")), f.lines, f.lastDate);
}

}  // namespace

size_t rowsToReserve(const QString &dataFolder, const db::SqlTable &table) {
    // Takes the highest value of the table's added order as an estimate of its rows, for reserving
    // memory only. Clamping keeps a negative value from turning into a huge size_t and caps the
    // reservation at 2^24 = 16777216 entries; a longer result just grows its vector.
    constexpr qint64 kCap = qint64(1) << 24;
    db::Query q(dataFolder);
    q.prepare(QStringLiteral("SELECT max(%1) FROM %2").arg(table.addedOrder(), table.from()));
    q.exec();
    return size_t(std::clamp<qint64>(q.eof() ? 0 : q.integer(0), 0, kCap));
}

QString DocLineReader::sql(const QString &dataFolder, DocFamily family, bool withTexts) {
    // The lines are inner joined to their headers, so a line without a header drops out, as it
    // does in readWhole. The caller must bind :lo, :hi and :last.
    const FamilySql f = familySql(dataFolder, family, withTexts);
    return QStringLiteral("SELECT %1 FROM %2 JOIN %3 ON %4%5 WHERE %6 AND %7 ORDER BY %8")
        .arg(f.columns.join(QStringLiteral(", ")), f.lines, f.heads, f.join, f.terms, f.range, f.lastDate, f.order);
}

QStringList DocLineReader::tablesReadWhole() {
    using namespace ddf;
    // Covers the line and header tables named in familyTables and the payment terms joined by
    // familySql. A family or table added there has to be added here too.
    return {srcL(pirkim1::table_), srcL(pirkim2::table_), srcL(pard1::table_),
            srcL(pard2::table_),   srcL(Atsnur1::table_), srcL(atsnur2::table_),
            srcL(Pvid1::table_),   srcL(pvid2::table_),   srcL(Mter::table_)};
}

// Works in one of two ways, fixed by whole: a streamed statement for a typed range, using q, next
// and current, or all lines in memory, using all and at.
struct DocLineReader::Impl {
    QString folder;
    DocFamily family;
    CodeRange goods;
    QString lastDate;
    bool texts = false;
    bool whole = false;
    // The texts of each header read, at stable addresses.
    std::deque<DocTexts> textStore;
    // Points into textStore. A deque does not move its elements when more are appended at the end,
    // so these pointers and those in the lines hold as long as this object does.
    QHash<qint64, const DocTexts *> textsOf;
    // A range of goods: the stream and the item being read.
    db::Query q;
    // started is shared by both ways and marks that the reading has begun. exhausted and pending
    // serve the stream: pending means next holds a line already taken from the query but not yet
    // given to an item.
    bool started = false;
    bool exhausted = false;
    bool pending = false;
    DocLine next;
    std::vector<DocLine> current;
    // All goods: every line, sorted, and where the next item starts.
    std::vector<DocLine> all;
    // Moves only forward, so an item passed once is not found again.
    size_t at = 0;

    // Stores one copy of the texts for a document number, shared by all its lines. Returns null
    // when the reader was made without texts, so users of DocLine::texts must know which was asked
    // for.
    const DocTexts *keepTexts(qint64 number, const db::Query &q) {
        if (!texts)
            return nullptr;
        const auto it = textsOf.constFind(number);
        if (it != textsOf.constEnd())
            return *it;
        textStore.push_back({q.value(LcPartner).toString(), q.value(LcDocText).toString()});
        textsOf.insert(number, &textStore.back());
        return &textStore.back();
    }
};

DocLineReader::DocLineReader(const QString &dataFolder, DocFamily family, const CodeRange &goods,
                             const QString &lastDate, bool withTexts)
    : d(new Impl) {
    // Nothing is read yet; the first call of linesOf runs the statements, so database errors
    // surface there.
    d->folder = dataFolder;
    d->family = family;
    d->goods = goods;
    d->lastDate = lastDate;
    d->texts = withTexts;
    // With no typed range every line is loaded at once and the default bounds are not used. A
    // typed range is streamed, so only the lines of the item being read are held.
    d->whole = !goods.given;
}

DocLineReader::~DocLineReader() = default;

namespace {

// Depends on the CASE in familySql giving 0, 1 or 2; a NULL converts to 0, the blank mark.
DocMark markOf(const QVariant &v) { return DocMark(v.toLongLong()); }

// Serves both the joined statement and headsSql, since the positions are the same. Columns the
// family lacks are NULL and come out as 0 or false.
void readHeadValues(const db::Query &q, DocLine &l) {
    l.headDepartment = int(q.value(LcHeadDept).toLongLong());
    l.headMark = markOf(q.value(LcHeadMark));
    l.returnDocument = q.value(LcHeadKind).toLongLong() != 0;
    l.returnTerm = q.value(LcTermKind).toLongLong() != 0;
    l.sender = int(q.value(LcSender).toLongLong());
    l.receiver = int(q.value(LcReceiver).toLongLong());
}

void readLineValues(const db::Query &q, DocLine &l) {
    const auto number = [&q](int c) { return q.value(c).toDouble(); };
    l.goods = int(q.value(LcGoods).toLongLong());
    l.date = int(q.value(LcDate).toLongLong());
    l.number = q.value(LcNumber).toLongLong();
    l.lineNo = q.value(LcLineNo).toLongLong();
    // A missing department must stay distinct from a stored 0, which a plain conversion of NULL
    // would give, hence kBlank.
    const QVariant lineDept = q.value(LcLineDept);
    l.lineDepartment = lineDept.isNull() ? DocLine::kBlank : int(lineDept.toLongLong());
    l.lineMark = markOf(q.value(LcLineMark));
    l.notStocked = q.value(LcFlag).toLongLong() != 0;
    l.quantity = number(LcQuantity);
    l.price = number(LcPrice);
    l.salePrice = number(LcSalePrice);
    l.amount = number(LcAmount);
    l.costShare = number(LcCostShare);
    l.profit = number(LcProfit);
}

}  // namespace

void DocLineReader::read() {
    // Copies the query's present row into next without moving the query. The line values go first,
    // because keepTexts needs the number they set.
    readLineValues(d->q, d->next);
    readHeadValues(d->q, d->next);
    d->next.texts = d->keepTexts(d->next.number, d->q);
}

void DocLineReader::readWhole() {
    // Reads headers and lines by separate statements and joins them here through a hash, so a
    // header's values are fetched once and not again for each of its lines.
    const FamilySql f = familySql(d->folder, d->family, d->texts);
    // The headers, each read once, by number; a line takes its header's values.
    QHash<qint64, DocLine> heads;
    {
        db::Query q(d->folder);
        q.prepare(headsSql(f));
        DocLine h;
        for (q.exec(); !q.eof(); q.next()) {
            const qint64 number = q.value(LcNumber).toLongLong();
            readHeadValues(q, h);
            h.texts = d->keepTexts(number, q);
            // Inserting replaces an entry with the same number, so of two such headers the one
            // read last gives its values to the lines.
            heads.insert(number, h);
        }
    }
    d->all.reserve(
        rowsToReserve(d->folder, db::SqlTable(d->folder, srcL(familyTables(d->family).lines), QStringLiteral("l"))));
    db::Query q(d->folder);
    q.prepare(linesSql(f));
    q.bind(QStringLiteral("last"), d->lastDate);
    // A document's lines mostly stand together: its header is looked up
    // once for them (the line values are all read again for each line).
    DocLine l;
    // known tells the first row apart from a document whose number really is 0. headed remembers
    // the result of the look-up, so the following lines of a document without a header are skipped
    // without another search.
    bool headed = false, known = false;
    qint64 number = 0;
    for (q.exec(); !q.eof(); q.next()) {
        const qint64 n = q.value(LcNumber).toLongLong();
        if (!known || n != number) {
            const auto h = heads.constFind(n);
            number = n;
            known = true;
            headed = h != heads.constEnd();
            if (headed)
                l = *h;
        }
        if (!headed)
            continue;  // a line without its header
        // Overwrites the line's own fields only; the header fields and texts copied into l at the
        // last look-up remain for the whole run of lines.
        readLineValues(q, l);
        d->all.push_back(l);
    }
    // linesSql gives no order, while linesOf relies on equal goods standing together and codes
    // rising.
    sortLines(d->all);
}

// Goods must be asked for in ascending order, because both ways move only forward. Asking for the
// same item twice gives an empty result the second time.
DocLines DocLineReader::linesOf(int goods) {
    if (d->whole) {
        if (!d->started) {
            readWhole();
            d->started = true;
        }
        std::vector<DocLine> &all = d->all;
        // Passes over lines of goods that were not asked for, so over all calls the vector is gone
        // through once.
        while (d->at < all.size() && all[d->at].goods < goods)
            ++d->at;
        const size_t from = d->at;
        while (d->at < all.size() && all[d->at].goods == goods)
            ++d->at;
        return DocLines(all.data() + from, d->at - from);
    }
    // Refilled by each call, so a result in this mode is to be used before the next item is asked
    // for.
    d->current.clear();
    if (!d->started) {
        // The query was made without a folder as a member of Impl, so it gets one before it is
        // prepared.
        d->q.setFolder(d->folder);
        d->q.prepare(sql(d->folder, d->family, d->texts));
        d->q.bind(QStringLiteral("lo"), d->goods.from);
        d->q.bind(QStringLiteral("hi"), d->goods.to);
        d->q.bind(QStringLiteral("last"), d->lastDate);
        d->q.exec();
        d->started = true;
    }
    while (!d->exhausted) {
        if (!d->pending) {
            if (d->q.eof()) {
                d->exhausted = true;
                break;
            }
            const int code = d->q.value(LcGoods).toInt();
            if (code < goods) {  // an item not walked
                d->q.next();
                continue;
            }
            // The row is copied into next before the query moves on, so the query can advance at
            // once while next waits to be judged.
            read();
            d->q.next();
            d->pending = true;
        }
        // The line belongs to a later item. It stays in next with pending set, since the query has
        // already gone past its row.
        if (d->next.goods > goods)
            break;
        d->current.push_back(std::move(d->next));
        d->pending = false;
    }
    // For sales and movements the statement orders by goods alone, so date, number and line order
    // are settled here; lines equal in all of them keep their read order.
    std::stable_sort(d->current.begin(), d->current.end(), lineBefore);
    return d->current;
}

// ---------------------------------------------------------------- a typed scan

// The number first (one call into SQLite for the usual kinds), the kind
// only when it was none.
qint64 scanInteger(const db::Query &q, int c) {
    bool ok = false;
    // Text that holds a number is converted through QVariant, and text that does not gives 0, as
    // NULL does. That matches what readLineValues gets from its conversions.
    const qint64 v = q.integer(c, &ok);
    if (ok)
        return v;
    return q.kind(c) == db::Query::Kind::Null ? 0 : q.value(c).toLongLong();
}

double scanReal(const db::Query &q, int c) {
    bool ok = false;
    // The same steps as scanInteger: the direct read first, then 0 for NULL or a QVariant
    // conversion for other kinds.
    const double v = q.real(c, &ok);
    if (ok)
        return v;
    return q.kind(c) == db::Query::Kind::Null ? 0 : q.value(c).toDouble();
}

namespace {

// A text column's value (the callers know it is a text) with the spaces at
// both ends cut, as trim() cuts them.
QByteArrayView scanTrimmed(const db::Query &q, int c) {
    // A view on the query's own bytes, made without a copy, so it must be used before the query
    // moves to another row. Only spaces are cut, as SQLite's trim does, and text of nothing but
    // spaces ends up empty.
    QByteArrayView v = q.utf8(c);
    while (!v.isEmpty() && v.front() == ' ')
        v = v.sliced(1);
    while (!v.isEmpty() && v.back() == ' ')
        v.chop(1);
    return v;
}

// The mark of a TPoz column: 2 for "T", 1 for another text, 0 for blank.
DocMark scanMark(const db::Query &q, int c) {
    const db::Query::Kind kind = q.kind(c);
    if (kind == db::Query::Kind::Null)
        return MarkBlank;
    // A value stored as something other than text, such as a number, has no text bytes to view and
    // goes through QVariant instead.
    if (kind != db::Query::Kind::Text) {
        const QString t = q.value(c).toString().trimmed();
        return t == QLatin1String("T") ? MarkT : t.isEmpty() ? MarkBlank : MarkOther;
    }
    const QByteArrayView v = scanTrimmed(q, c);
    return v == QByteArrayView("T") ? MarkT : v.isEmpty() ? MarkBlank : MarkOther;
}

void scanHeadValues(const db::Query &q, DocLine &l) {
    // Reads the rows of a plain statement, where kinds arrive as stored letters. The comparisons
    // with 'G' made here are the ones familySql otherwise puts into the SQL.
    l.headDepartment = int(scanInteger(q, LcHeadDept));
    l.headMark = scanMark(q, LcHeadMark);
    l.returnDocument = scanIs(q, LcHeadKind, 'G');
    l.returnTerm = scanIs(q, LcTermKind, 'G');
    l.sender = int(scanInteger(q, LcSender));
    l.receiver = int(scanInteger(q, LcReceiver));
}

// The line's values; a column the statement leaves NULL (read[c] false)
// gives what a NULL gives without asking the engine.
void scanLineValues(const db::Query &q, DocLine &l, const bool *read) {
    l.goods = read[LcGoods] ? int(scanInteger(q, LcGoods)) : 0;
    l.date = read[LcDate] ? scanDate(q, LcDate) : 0;
    l.number = read[LcNumber] ? scanInteger(q, LcNumber) : 0;
    l.lineNo = read[LcLineNo] ? scanInteger(q, LcLineNo) : 0;
    // The flag is tested first so that a column known to be NULL is not asked for its kind. A NULL
    // becomes kBlank and not 0, as in readLineValues.
    l.lineDepartment = !read[LcLineDept] || q.kind(LcLineDept) == db::Query::Kind::Null
                           ? DocLine::kBlank
                           : int(scanInteger(q, LcLineDept));
    l.lineMark = read[LcLineMark] ? scanMark(q, LcLineMark) : MarkBlank;
    l.notStocked = read[LcFlag] && scanIs(q, LcFlag, '3');
    l.quantity = read[LcQuantity] ? scanReal(q, LcQuantity) : 0;
    l.price = read[LcPrice] ? scanReal(q, LcPrice) : 0;
    l.salePrice = read[LcSalePrice] ? scanReal(q, LcSalePrice) : 0;
    l.amount = read[LcAmount] ? scanReal(q, LcAmount) : 0;
    l.costShare = read[LcCostShare] ? scanReal(q, LcCostShare) : 0;
    l.profit = read[LcProfit] ? scanReal(q, LcProfit) : 0;
}

}  // namespace

// A date text yyyy.mm.dd as yyyymmdd: the characters 1-4, 6-7 and 9-10 taken
// as one whole number, its leading digits (0 for none).
int scanDate(const db::Query &q, int c) {
    const db::Query::Kind kind = q.kind(c);
    if (kind == db::Query::Kind::Null)
        return 0;
    const auto digit = [](char ch) { return ch >= '0' && ch <= '9'; };
    const QByteArrayView view = kind == db::Query::Kind::Text ? q.utf8(c) : QByteArrayView();
    const char *t = view.data();
    // The usual form is computed from its digits without building a string: "2024.03.15" gives
    // 20240315. The characters at positions 4 and 7 are not checked, because the SQL form skips
    // them as well.
    if (view.size() == 10 && digit(t[0]) && digit(t[1]) && digit(t[2]) && digit(t[3]) && digit(t[5]) && digit(t[6]) &&
        digit(t[8]) && digit(t[9]))
        return (t[0] - '0') * 10000000 + (t[1] - '0') * 1000000 + (t[2] - '0') * 100000 + (t[3] - '0') * 10000 +
               (t[5] - '0') * 1000 + (t[6] - '0') * 100 + (t[8] - '0') * 10 + (t[9] - '0');
    // Any other text as the statement's substr and CAST took it.
    const QString s = kind == db::Query::Kind::Text ? QString::fromUtf8(view) : q.value(c).toString();
    // Irregular text must give what the CAST in familySql gives. "2024.3.5" is cut into "2024",
    // "3." and an empty part, joined to "20243.", whose leading digits make 20243.
    const QString joined = s.mid(0, 4) + s.mid(5, 2) + s.mid(8, 2);
    qsizetype i = 0;
    while (i < joined.size() && joined[i].isSpace())
        ++i;
    bool negative = false;
    // One sign is accepted after leading spaces, as in an SQL cast to integer. The joined text has
    // at most 8 characters, so the value fits an int.
    if (i < joined.size() && (joined[i] == u'-' || joined[i] == u'+'))
        negative = joined[i++] == u'-';
    qint64 v = 0;
    for (; i < joined.size() && joined[i] >= u'0' && joined[i] <= u'9' && v < 100000000000LL; ++i)
        v = v * 10 + (joined[i].unicode() - u'0');
    return int(negative ? -v : v);
}

// Whether a kind column holds the one-letter value (spaces cut).
bool scanIs(const db::Query &q, int c, char value) {
    const db::Query::Kind kind = q.kind(c);
    if (kind == db::Query::Kind::Null)
        return false;
    if (kind != db::Query::Kind::Text)
        return q.value(c).toString().trimmed() == QString(QLatin1Char(value));
    // The length check keeps longer text that merely starts with the letter from matching; blank
    // text fails it too.
    const QByteArrayView v = scanTrimmed(q, c);
    return v.size() == 1 && v.front() == value;
}

struct DocLineScan::Impl {
    QString folder;
    DocFamily family;
    QString lastDate;
    bool texts = false;
    // Lines passed to a visitor point into this store, so their texts last as long as the scan
    // object and not just for the call.
    std::deque<DocTexts> textStore;
    std::vector<DocLineScan::Value> leftOut;
};

DocLineScan::DocLineScan(const QString &dataFolder, DocFamily family, const QString &lastDate, bool withTexts)
    : d(new Impl) {
    d->folder = dataFolder;
    d->family = family;
    d->lastDate = lastDate;
    d->texts = withTexts;
}

DocLineScan::~DocLineScan() = default;

size_t DocLineScan::rowsToReserve() const {
    // Estimates from the whole line table, without regard to the last date, so it may be well
    // above the number of lines visited.
    return stock::rowsToReserve(d->folder,
                                db::SqlTable(d->folder, srcL(familyTables(d->family).lines), QStringLiteral("l")));
}

// Replaces any earlier list and takes effect at the next run; the fields left out then arrive as
// 0.
void DocLineScan::leaveOut(std::initializer_list<Value> values) { d->leftOut.assign(values); }

void DocLineScan::run(const std::function<void(const DocLine &)> &visit) {
    // Asks for plain columns, so marks, kinds and dates come as stored and the scan functions
    // convert them.
    FamilySql f = familySql(d->folder, d->family, d->texts, true);
    for (const Value v : d->leftOut) {
        switch (v) {
        case Value::SalePrice: f.columns[LcSalePrice] = QStringLiteral("NULL"); break;
        case Value::Amount: f.columns[LcAmount] = QStringLiteral("NULL"); break;
        case Value::CostShare: f.columns[LcCostShare] = QStringLiteral("NULL"); break;
        case Value::Profit: f.columns[LcProfit] = QStringLiteral("NULL"); break;
        }
    }
    bool read[LcCount];
    // Must follow the replacements above, since the flags are taken from the final column list.
    // They cover both the columns the family lacks and those left out by the caller.
    for (int c = 0; c < LcCount; ++c)
        read[c] = f.columns[c] != QLatin1String("NULL");
    // The headers' values and texts by number (32 bytes each, sorted once:
    // a map node per header cost more than the lines' look-ups). Of two
    // headers with one number the one read last counts.
    struct Head {
        qint64 number;
        int department, sender, receiver;
        DocMark mark;
        bool returnDocument, returnTerm;
        const DocTexts *texts;
    };
    std::vector<Head> heads;
    {
        db::Query q(d->folder);
        q.prepare(headsSql(f));
        DocLine h;
        for (q.exec(); !q.eof(); q.next()) {
            // In this statement the number column holds the header's own number, put there by
            // headsSql.
            const qint64 number = scanInteger(q, LcNumber);
            scanHeadValues(q, h);
            const DocTexts *texts = nullptr;
            if (d->texts) {
                d->textStore.push_back({q.value(LcPartner).toString(), q.value(LcDocText).toString()});
                texts = &d->textStore.back();
            }
            heads.push_back({number, h.headDepartment, h.sender, h.receiver, h.headMark, h.returnDocument,
                             h.returnTerm, texts});
        }
        // Stable, so headers with the same number stay in read order and the last one read stands
        // last among them, which headOf relies on.
        std::stable_sort(heads.begin(), heads.end(), [](const Head &a, const Head &b) { return a.number < b.number; });
    }
    // The last header of the number, or none.
    const auto headOf = [&heads](qint64 number) -> const Head * {
        // upper_bound finds the first header past the number, so the one before it is the last
        // with that number, if any. With 3, 5, 5, 8: asking for 5 lands on 8 and steps back to the
        // second 5; asking for 6 steps back to 5, which does not match, and gives null.
        const auto after = std::upper_bound(heads.begin(), heads.end(), number,
                                            [](qint64 n, const Head &h) { return n < h.number; });
        return after != heads.begin() && std::prev(after)->number == number ? &*std::prev(after) : nullptr;
    };
    db::Query q(d->folder);
    q.prepare(linesSql(f));
    q.bind(QStringLiteral("last"), d->lastDate);
    // A document's lines mostly stand together: its header is looked up
    // once for them.
    DocLine l;
    // A look-up is made only when the number changes, and its failure is remembered as well. The
    // header fields set in l last until the next change.
    bool headed = false, known = false;
    qint64 number = 0;
    for (q.exec(); !q.eof(); q.next()) {
        const qint64 n = scanInteger(q, LcNumber);
        if (!known || n != number) {
            const Head *h = headOf(n);
            number = n;
            known = true;
            headed = h != nullptr;
            if (headed) {
                l.headDepartment = h->department;
                l.headMark = h->mark;
                l.returnDocument = h->returnDocument;
                l.returnTerm = h->returnTerm;
                l.sender = h->sender;
                l.receiver = h->receiver;
                l.texts = h->texts;
            }
        }
        if (!headed)
            continue;  // a line without its header
        scanLineValues(q, l, read);
        // Lines arrive in the order the statement gives them, which is not fixed by any ORDER BY.
        // The same l is refilled for the next line, so a visitor must copy what it wants to keep.
        visit(l);
    }
}

// ---------------------------------------------------------------- departments

DepartmentNames::DepartmentNames(const QString &dataFolder) : folder_(dataFolder) {}

DepartmentNames::~DepartmentNames() = default;

QString DepartmentNames::name(int code) {
    // Unknown codes are cached too, as empty names, so the table is searched once for each code.
    const auto it = names_.constFind(code);
    if (it != names_.constEnd())
        return *it;
    // The table is opened at the first name not in the cache, so a report that asks for none does
    // not open it.
    if (!table_) {
        table_ = std::make_unique<db::Table>(folder_, srcL(ddf::Padal::table_));
        table_->open(db::OpenMode::ReadOnly);
    }
    // The field is read from the record that findKey has just found, so it must not be read when
    // the search fails.
    const QString n = table_->findKey({code}) ? table_->field(srcL(ddf::Padal::Pava)).asString() : QString();
    names_.insert(code, n);
    return n;
}

// ---------------------------------------------------------------- the work table

ReportWorkTable::ReportWorkTable(const QString &workFolder, const QString &baseName, const db::TableDef &def)
    : folder_(workFolder), def_(def) {
    // Takes a new time tag until the name is free in the work folder, since reports with the same
    // base name share that folder.
    do {
        name_ = baseName + core::TimeTag() + QStringLiteral(".db");
    } while (db::Folder::tableExists(folder_, name_));
    db::Folder::createTable(folder_, name_, def_);
}

ReportWorkTable::~ReportWorkTable() {
    // The error is caught because an exception leaving a destructor would end the program.
    try {
        db::Folder::dropTable(folder_, name_);
    } catch (const db::DbError &) {
        // A table another open still holds is left to the work folder's clean-up.
    }
}

// Gives the name only and does not write rows held back by writeRowsOnDemand; filledName does
// that.
QString ReportWorkTable::sqlName() const { return db::Folder::sqlName(folder_, name_); }

db::TableDef reportTableDef(const QList<db::FieldDef> &fields) {
    // The five integer key fields come first and the report's own fields follow from position 5.
    // Rows must give their values in that order.
    db::TableDef def;
    db::IndexDef primary;
    // The index name doubles as the field list: splitting it at the semicolons gives the key
    // fields in sort order.
    primary.name = QStringLiteral("Padal;PrGrupe;PrKodas;OpKodas;EilNr");
    primary.fields = primary.name.split(QLatin1Char(';'));
    primary.primary = true;
    for (const QString &key : primary.fields)
        def.fields.append({key, db::FieldType::Integer});
    def.fields.append(fields);
    def.indexes = {primary};
    return def;
}

QString ReportWorkTable::selectInKeyOrder() const {
    const db::SqlTable w(folder_, name_, QString());
    // Columns follow the definition's order, so a reader can take them by the position of the
    // field. The order comes from the first index, which in tables made by reportTableDef is the
    // five-field primary key.
    QStringList fields, order;
    for (const db::FieldDef &f : w.def().fields)
        fields << w.field(f.name);
    for (const QString &key : w.def().indexes.front().fields)
        order << w.key(key);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
        .arg(fields.join(QStringLiteral(", ")), w.from(), order.join(QStringLiteral(", ")));
}

// Each call fills the next parameter and moves on, so a row callback must make one call for each
// field, in field order. A value that is absent still needs null, or the later ones shift.
void WorkTableRow::null() { q_.bindNull(pos_++); }
void WorkTableRow::integer(qint64 value) { q_.bindInteger(pos_++, value); }
void WorkTableRow::real(double value) { q_.bindReal(pos_++, value); }
void WorkTableRow::real(const std::optional<double> &value) {
    if (value)
        real(*value);
    else
        null();
}
void WorkTableRow::text(const QString &value) { q_.bindText(pos_++, value); }

// Stores an empty string as NULL, so the two cannot be told apart when read back.
void WorkTableRow::textOrNull(const QString &value) { value.isEmpty() ? null() : text(value); }

void ReportWorkTable::writeRows(qint64 count, const std::function<void(qint64 i, WorkTableRow &row)> &row) {
    // Drops rows still held back, which would otherwise overwrite these when filledName is next
    // called.
    pending_.reset();
    write(count, row);
}

void ReportWorkTable::write(qint64 count, const std::function<void(qint64 i, WorkTableRow &row)> &row) {
    const int width = int(def_.fields.size());
    // Many rows to one statement, in as few statements as fit.
    const qint64 perInsert = std::max(1, std::min(256, 30000 / std::max(1, width)));
    QString columns;
    for (const db::FieldDef &f : def_.fields)
        columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + u'"' + f.name + u'"';
    db::Transaction tr;
    db::Query q(folder_);
    // The new rows replace the old ones in the same transaction, committed at the end. With a
    // count of 0 this just empties the table.
    q.exec(QStringLiteral("DELETE FROM %1").arg(sqlName()));
    qint64 preparedFor = 0;
    for (qint64 done = 0; done < count;) {
        const qint64 n = std::min(perInsert, count - done);
        // The statement is rebuilt only when the batch size changes: 600 rows at 256 each run as
        // 256, 256 and 88, prepared twice.
        if (n != preparedFor) {
            QString values;
            // Parameters are numbered through the whole batch: with 3 fields, row 0 has ?1 to ?3
            // and row 1 starts at ?4. WorkTableRow gets the same starting number below.
            for (qint64 r = 0; r < n; ++r) {
                values += r ? QStringLiteral(", (") : QStringLiteral("(");
                for (int c = 0; c < width; ++c)
                    values += (c ? QStringLiteral(", ?") : QStringLiteral("?")) + QString::number(r * width + c + 1);
                values += u')';
            }
            q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(sqlName(), columns, values));
            preparedFor = n;
        }
        for (qint64 r = 0; r < n; ++r) {
            WorkTableRow values(q, int(r * width + 1));
            row(done + r, values);
        }
        q.exec();
        done += n;
    }
    tr.commit();
}

void ReportWorkTable::writeRowsOnDemand(qint64 count, std::function<void(qint64 i, WorkTableRow &row)> row) {
    // Only stores the callback, replacing one stored before. It runs later, inside filledName, so
    // whatever it refers to must still exist then.
    pending_ = Pending{count, std::move(row)};
}

QString ReportWorkTable::filledName() {
    // Once the rows are written the callback is released, and later calls return the name without
    // writing again.
    if (pending_) {
        // Kept until written: a failed write is tried again when next asked.
        write(pending_->count, pending_->row);
        pending_.reset();
    }
    return name_;
}

void ReportWorkTable::replaceRows(qint64 count, const std::function<void(qint64 i, QVariantList &values)> &row) {
    // Does the work of writeRows for callbacks that fill a list of QVariant. Rows held back are
    // dropped here for the same reason.
    pending_.reset();
    const int fields = int(def_.fields.size());
    QStringList names;
    for (int i = 0; i < fields; ++i)
        names << QLatin1Char('"') + def_.fields[i].name + QLatin1Char('"');
    // Rows go in batches, many rows to one statement: a report's tens of
    // thousands of rows are not as many statements.
    const qint64 batch = std::max(1, std::min(256, 30000 / std::max(1, fields)));
    // Builds the statement for a given number of rows, with parameters numbered row by row; the
    // binding below computes the same number from r, fields and c.
    const auto insert = [&](qint64 rows) {
        QStringList tuples;
        for (qint64 r = 0; r < rows; ++r) {
            QStringList marks;
            for (int c = 0; c < fields; ++c)
                marks << QStringLiteral("?%1").arg(r * fields + c + 1);
            tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(sqlName(), names.join(QStringLiteral(", ")), tuples.join(QStringLiteral(", ")));
    };
    db::Transaction tr;
    db::Query q(folder_);
    q.exec(QStringLiteral("DELETE FROM %1").arg(sqlName()));
    qint64 prepared = 0;
    QVariantList values;
    for (qint64 first = 0; first < count; first += batch) {
        const qint64 rows = std::min(batch, count - first);
        if (rows != prepared) {
            q.prepare(insert(rows));
            prepared = rows;
        }
        for (qint64 r = 0; r < rows; ++r) {
            // The list is reused, so it is emptied before the callback appends the next row. The
            // callback gives one value for each field, in the definition's order.
            values.clear();
            row(first + r, values);
            for (int c = 0; c < values.size(); ++c) {
                // The plain kinds without a QVariant round trip: a report
                // writes a million values.
                const int pos = int(r * fields + c + 1);
                const QVariant &v = values[c];
                switch (v.typeId()) {
                // An invalid QVariant, such as one made with no value, is stored as NULL.
                case QMetaType::UnknownType:
                    q.bindNull(pos);
                    break;
                case QMetaType::Double:
                    q.bindReal(pos, v.toDouble());
                    break;
                case QMetaType::Int:
                case QMetaType::LongLong:
                    q.bindInteger(pos, v.toLongLong());
                    break;
                case QMetaType::QString:
                    // Reads the string in place instead of copying it out; the cast is valid
                    // because the type was checked by the case label.
                    q.bindText(pos, *static_cast<const QString *>(v.constData()));
                    break;
                default:
                    // Other types, such as bool or dates, are left to the general bind.
                    q.bind(pos, v);
                }
            }
        }
        q.exec();
    }
    tr.commit();
}

}  // namespace stock
