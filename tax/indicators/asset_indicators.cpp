/*
 * Works out fixed-asset figures for a period in two passes over a definition's lines and writes
 * them to a sheet or a workbook template. ComputeIndicators loads the cards once, then the first
 * pass parses each asset line into code ranges, sums the matching cards per range and stores the
 * line's total in a registry keyed by line number. The second pass evaluates sum lines from that
 * registry, so it has to run after the first. Amounts reach the rows as formatted text, and
 * ToThousands and both exports read them back from that text instead of computing again.
 */
#include "tax/indicators/asset_indicators.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/rounding.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/excel/template_filler.h"
#include "platform/excel/workbook.h"
#include "tax/amount_texts.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/period_parameters.h"
#include "tax/indicators/indicator_outputs.h"

#include <QDate>

#include <cmath>

namespace tax::assets {

namespace {

QString L(const char *name) { return QString::fromLatin1(name); }

AssetSums &operator+=(AssetSums &a, const AssetSums &b) {
    a.tangible += b.tangible;
    a.intangible += b.intangible;
    return a;
}

// A reason code or range bound: a whole number.
bool wholeNumber(const QString &text, int *out) {
    bool ok = false;
    *out = text.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

// Reads the cards joined to the per-card total of their value changes. Grouping the changes inside
// the subquery yields one total per card; joining the raw change rows would repeat a card once per
// change and count its initial value several times.
std::vector<AssetCard> ReadAssetCards(const QString &folder) {
    namespace A = ddf::AMORT;
    namespace V = ddf::ITverte;
    db::Query q(folder);
    const db::SqlTable a(folder, L(A::table_), QStringLiteral("a"));
    const db::SqlTable v(folder, L(V::table_), QStringLiteral("v"));
    // The order of this list fixes the indexes read below: InvNr is column 0, PradVerte column 8,
    // and the joined total follows as column 9. A field added here shifts the total.
    QStringList select;
    for (const char *f : {A::InvNr, A::TurtoGrupe, A::Stovis, A::PirkPriez, A::Priezastis, A::PirkData, A::NursData,
                          A::PardData, A::PradVerte})
        select << a.field(L(f));
    // Every card's value changes summed in one grouped walk of their primary index.
    const QString sql =
        QStringLiteral("SELECT %1, c.total FROM %2 LEFT JOIN (SELECT %3 AS vk, SUM(%4) AS total FROM %5 GROUP BY %6) c"
                       " ON c.vk = %7 WHERE %8 IN (1, 2)")
            .arg(select.join(QStringLiteral(", ")), a.from(), v.field(L(V::InvNr)), v.field(L(V::Suma)), v.from(),
                 v.binaryKey(L(V::InvNr)).isEmpty() ? v.field(L(V::InvNr)) : v.binaryKey(L(V::InvNr)),
                 a.field(L(A::InvNr)), a.field(L(A::TurtoGrupe)));
    q.exec(sql);
    std::vector<AssetCard> out;
    for (; !q.eof(); q.next()) {
        AssetCard c;
        c.invNr = q.value(0).toString();
        c.group = q.value(1).toInt();
        c.stovis = q.value(2).toInt();
        // A null reason becomes kNoReason and not 0, because 0 is a code that a line could select.
        c.pirkPriez = q.value(3).isNull() ? kNoReason : q.value(3).toInt();
        c.priezastis = q.value(4).isNull() ? kNoReason : q.value(4).toInt();
        c.pirkData = q.value(5).toString();
        c.nursData = q.value(6).toString().trimmed();
        c.pardData = q.value(7).toString().trimmed();
        c.value = q.value(8).toDouble() + q.value(9).toDouble();
        out.push_back(c);
    }
    return out;
}

// Peels the text from the outside in: the mode sign, then the factor, then the suma wrapper, and
// last the code list. The sign has to go first, since a leading '*' left in place would be taken
// for the start of the factor.
AssetSelection ParseAssetSelection(const QString &saskaita) {
    AssetSelection s;
    QString t = saskaita.trimmed();
    if (t.startsWith(u'-')) {
        s.mode = AssetMode::WrittenOff;
        t.remove(0, 1);
    } else if (t.startsWith(u'*')) {
        s.mode = AssetMode::Sold;
        t.remove(0, 1);
    }
    // The first '*' starts the factor, up to the next '*' and ten characters.
    if (const qsizetype star = t.indexOf(u'*'); star >= 0) {
        // For "1-3*0.5" the star is at index 3, so the factor is 0.5 and the text is cut to "1-3".
        // A second '*' ends the factor, and the text after it is dropped.
        const qsizetype next = t.indexOf(u'*', star + 1);
        const QString factor = t.mid(star + 1, next < 0 ? -1 : next - star - 1).left(10);
        t.truncate(star);
        bool ok = false;
        s.factor = numberOfText(factor, &ok);
        if (!ok) {
            s.ok = false;
            return s;
        }
    }
    if (t.contains(QLatin1String("-suma"))) {
        // "-suma(" off, and the closing bracket as for "suma(".
        s.sumOnly = s.negated = true;
        t = t.mid(6);
        if (t.endsWith(u')')) t.chop(1);
    } else if (t.contains(QLatin1String("suma"))) {
        // "suma(" is five characters long, so "suma(1;4-6)" becomes "1;4-6)" and the chop takes
        // the bracket off.
        s.sumOnly = true;
        t = t.mid(5);
        t.chop(1);
    }
    for (const QString &element : t.split(u';')) {
        if (element.trimmed().isEmpty()) continue;
        // '-' is looked for before ':'. A single code is parsed into both ends, so "5" becomes the
        // range 5 to 5.
        qsizetype at = element.indexOf(u'-');
        if (at < 0) at = element.indexOf(u':');
        int lo = 0, hi = 0;
        const bool ok = at < 0 ? wholeNumber(element, &lo) && wholeNumber(element, &hi)
                               : wholeNumber(element.left(at), &lo) && wholeNumber(element.mid(at + 1), &hi);
        if (!ok) {
            s.ok = false;
            return s;
        }
        // Ends given the wrong way round are put in order, because the range test in SumAssetItem
        // needs low before high.
        if (lo > hi) std::swap(lo, hi);
        s.items.emplace_back(lo, hi);
    }
    return s;
}

// Adds up the cards whose state, reason code and date all fit one item. The mode decides which
// code and which date count: an acquisition uses pirkPriez and pirkData, the other two use
// priezastis with nursData or pardData.
AssetSums SumAssetItem(const std::vector<AssetCard> &cards, const AssetSelection &s, std::pair<int, int> item,
                       const QString &start, const QString &end) {
    AssetSums sums;
    const double sign = s.negated ? -1 : 1;
    for (const AssetCard &c : cards) {
        if (c.group != 1 && c.group != 2) continue;
        if (s.mode == AssetMode::WrittenOff && c.stovis != 3) continue;
        if (s.mode == AssetMode::Sold && c.stovis != 4) continue;
        const int code = s.mode == AssetMode::Acquired ? c.pirkPriez : c.priezastis;
        // Items are matched independently of each other, so with "1-3;2" a card with code 2 is
        // counted in both items and twice in the line's total.
        if (code == kNoReason || code < item.first || code > item.second) continue;
        const QString &date = s.mode == AssetMode::Acquired  ? c.pirkData
                              : s.mode == AssetMode::WrittenOff ? c.nursData
                                                                : c.pardData;
        // The dates are compared as text, which follows the calendar because yyyy.mm.dd puts the
        // year first with fixed widths. A blank date sorts before any start date and leaves the
        // card out.
        if (date < start || date > end) continue;
        const double value = c.value * s.factor * sign;
        (c.group == 1 ? sums.tangible : sums.intangible) += value;
    }
    return sums;
}

// Changes the sums it is given for codes "0" and "S", so what the caller adds up or stores
// afterwards is the rounded figure. Code "1" changes the format only: 12.34 is shown with one
// decimal but stays 12.34 in the sums.
void WriteLineSums(const QString &rounding, AssetSums &sums, AssetIndicatorRow &row) {
    QString mask = QStringLiteral("0.00");
    if (rounding == u"0") {
        sums.tangible = core::RoundToDecimals(0, sums.tangible);
        sums.intangible = core::RoundToDecimals(0, sums.intangible);
        mask = QStringLiteral("0");
    } else if (rounding == u"S") {
        // Truncation drops the fraction towards zero, so 1.9 becomes 1 and -1.9 becomes -1.
        sums.tangible = std::trunc(sums.tangible);
        sums.intangible = std::trunc(sums.intangible);
        mask = QStringLiteral("0");
    } else if (rounding == u"1") {
        mask = QStringLiteral("0.0");
    }
    row.MSuma = std::fabs(sums.tangible) > 0.001 ? formatWithMask(sums.tangible, mask) : QString();
    row.NSuma = std::fabs(sums.intangible) > 0.001 ? formatWithMask(sums.intangible, mask) : QString();
}

AssetSums EvaluateSumLine(const QString &formula, const QHash<int, AssetSums> &registry) {
    AssetSums a;
    QString rest = formula;
    QChar op;
    bool first = true, anyOperator = false;
    while (true) {
        qsizetype at = -1;
        for (qsizetype i = 0; i < rest.size() && at < 0; ++i)
            if (rest.at(i) == u'+' || rest.at(i) == u'-' || rest.at(i) == u'/') at = i;
        bool number = false;
        const int line = (at < 0 ? rest : rest.left(at)).trimmed().toInt(&number);
        // An operand that is no number, or a line missing from the registry, is worth zero in both
        // columns. As a divisor it therefore makes the tangible result 0.
        const auto it = number ? registry.constFind(line) : registry.constEnd();
        const AssetSums v = it == registry.constEnd() ? AssetSums{} : it.value();
        if (first) {
            a = v;
            first = false;
        } else if (op == u'+') {
            a += v;
        } else if (op == u'-') {
            a.tangible -= v.tangible;
            a.intangible -= v.intangible;
        } else {
            a.tangible = std::fabs(v.tangible) <= 0.001 ? 0 : core::RoundToDecimals(2, a.tangible / v.tangible);
            a.intangible = 0;
        }
        if (at < 0) break;
        anyOperator = true;
        op = rest.at(at);
        rest = rest.mid(at + 1);
    }
    // A text holding just a line number does not copy that line, since at least one operator is
    // required.
    return anyOperator ? a : AssetSums{};
}

AssetIndicatorResult ComputeIndicators(const QString &folder, const PeriodParameters &params,
                                       core::WorkProgress *progress) {
    AssetIndicatorResult r;
    r.caption = params.title;
    r.companyHeading = core::companySettings().companyTitle;
    r.periodText = params.periodText;
    r.periodLabel = QStringLiteral("Ataskaitinis laikotarpis :  ") + params.periodText;
    const std::vector<DefinitionLine> lines = ReadDefinitionLines(folder, params.lineTable, DefinitionFamily::Indicators);
    const std::vector<AssetCard> cards = ReadAssetCards(folder);

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), qint64(lines.size()));
    QHash<int, AssetSums> registry;
    qint64 done = 0;
    for (const DefinitionLine &line : lines) {
        if (scope.stepAndCancelled(++done)) {
            r.cancelled = true;
            return r;
        }
        AssetIndicatorRow heading;
        heading.Nr = heading.Num = line.Numeris;
        heading.Kodas = line.Kodas;
        heading.Pavadinimas = line.Tekstas;
        heading.Kodai = line.Kodai;
        heading.SpPoz = line.SpPoz;
        heading.Saskaita = line.Saskaita.left(150);
        // The heading row is found again by index, because the detail rows pushed later can
        // reallocate the vector and would leave a reference dangling.
        const size_t headingIndex = r.rows.size();
        r.rows.push_back(heading);
        // Lines of other types get their heading row now. Those of type 2 have their amounts
        // filled in by the second pass.
        if (line.Tipas != u"1") continue;
        const QString rounding = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
        const AssetSelection s = ParseAssetSelection(line.Saskaita);
        if (!s.ok) {
            r.conversionError = line.Saskaita;
            return r;
        }
        AssetSums total;
        for (const auto &item : s.items) {
            // With detail rows the items are rounded before they are added, so the total agrees
            // with the rows above it. Under code "0" two items of 1.4 give 1 + 1 = 2, while a suma
            // line adds 2.8 first and shows 3.
            AssetSums sums = SumAssetItem(cards, s, item, params.periodStart, params.periodEnd);
            if (!s.sumOnly) {
                AssetIndicatorRow detail;
                detail.Nr = line.Numeris;
                WriteLineSums(rounding, sums, detail);
                r.rows.push_back(detail);
            }
            total += sums;
        }
        if (s.sumOnly) {
            WriteLineSums(rounding, total, r.rows[headingIndex]);
        } else {
            AssetIndicatorRow row;
            row.Nr = line.Numeris;
            row.Pavadinimas = QStringLiteral("Iš viso : ") + line.Tekstas;
            WriteLineSums(rounding, total, row);
            r.rows.push_back(row);
        }
        // Lines sharing a number add up under it, and formulas see their combined value.
        registry[line.Numeris] += total;
    }

    // Sum lines run in definition order, so one can use an earlier sum line's result, while a
    // later one is not in the registry yet and counts as zero.
    for (const DefinitionLine &line : lines) {
        if (line.Tipas != u"2") continue;
        const QString rounding = line.Apval.isEmpty() ? QStringLiteral("2") : line.Apval;
        AssetSums sums;
        if (const qsizetype percent = line.Saskaita.indexOf(u'%'); percent >= 0) {
            bool ok = false;
            int n = line.Saskaita.left(percent).trimmed().toInt(&ok);
            if (!ok) n = 99;
            const double share = numberOfText(line.Saskaita.mid(percent + 1), &ok);
            if (!ok) {
                r.conversionError = line.Saskaita;
                return r;
            }
            const AssetSums v = registry.value(n);
            sums = {v.tangible * share * 0.01, v.intangible * share * 0.01};
        } else {
            sums = EvaluateSumLine(line.Saskaita, registry);
        }
        // Each heading row with this number is written from the unrounded result. After the loop
        // sums holds the rounded figures, and those go into the registry.
        const AssetSums computed = sums;
        for (AssetIndicatorRow &row : r.rows) {
            if (row.Num != line.Numeris) continue;
            sums = computed;
            WriteLineSums(rounding, sums, row);
        }
        registry[line.Numeris] += sums;
    }
    return r;
}

// The flag makes a second call do nothing; without it the amounts would be divided by a thousand
// again. Empty amounts stay empty.
void ToThousands(AssetIndicatorResult &r) {
    if (r.thousands) return;
    r.thousands = true;
    for (AssetIndicatorRow &row : r.rows)
        for (QString *amount : {&row.MSuma, &row.NSuma})
            if (!amount->isEmpty()) *amount = formatWithMask(numberOfText(*amount) * 0.001, QStringLiteral("0.0"));
}

namespace {

// An amount text as a cell: a number, or nothing for an empty text.
excel::CellValue amountCell(const QString &text) {
    excel::CellValue v;
    bool ok = false;
    const double n = numberOfText(text, &ok);
    if (ok) {
        v.kind = excel::CellKind::Number;
        v.number = n;
    }
    return v;
}

}  // namespace

// Writes one sheet row per result row from row 6, with the amounts in columns 4 and 5. An amount
// without a number leaves its cell unwritten, so blanks do not turn into zeros.
void FillAssetIndicatorSheet(excel::Sheet &sheet, const AssetIndicatorResult &r) {
    sheet.setColumnWidth(QStringLiteral("A:A"), 6);
    sheet.setColumnWidth(QStringLiteral("B:B"), 10);
    sheet.setColumnWidth(QStringLiteral("C:C"), 50);
    sheet.setColumnWidth(QStringLiteral("D:E"), 14);
    sheet.setText(1, 1, r.companyHeading);
    sheet.setText(2, 2, r.caption);
    sheet.setText(3, 1, r.periodLabel);
    sheet.setText(3, 3, r.periodText);
    const QStringList titles{QStringLiteral("Nr"), QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"),
                             QStringLiteral("Mat.turtas"), QStringLiteral("Nemat.turtas")};
    WriteTitleRow(sheet, 4, titles);
    int row = 6;
    for (const AssetIndicatorRow &ir : r.rows) {
        sheet.setText(row, 2, ir.Kodas);
        sheet.setText(row, 3, ir.Pavadinimas);
        sheet.setNumberFormat(excel::Range(row, 4, row, 5), QStringLiteral("0.00"));
        int col = 4;
        for (const QString *amount : {&ir.MSuma, &ir.NSuma}) {
            const excel::CellValue v = amountCell(amount->trimmed());
            if (v.kind == excel::CellKind::Number) sheet.setNumber(row, col, v.number);
            ++col;
        }
        ++row;
    }
}

// Places both amounts of each result row in two neighbouring columns, moving down one row at a
// time. Headings and detail rows take a row too, so a template must be laid out for the full row
// list. The message pointer must be valid, as a bad template path writes to it.
QString ExportAssetIndicatorsToTemplate(const AssetIndicatorResult &r, const QString &templatePath,
                                        const QString &corner, const QString &workFolder, const QDate &today,
                                        QString *message) {
    QString workbook, sheet;
    if (!core::SplitTemplatePath(templatePath, &workbook, &sheet)) {
        *message = QStringLiteral("Neteisingai nurodėte Excel šablono parametrus.");
        return QString();
    }
    int column = 1, row = 1;
    core::TemplateStartCell(corner, &column, &row);
    std::vector<excel::TemplateValue> values;
    for (const AssetIndicatorRow &ir : r.rows) {
        values.push_back({row, column, amountCell(ir.MSuma)});
        values.push_back({row, column + 1, amountCell(ir.NSuma)});
        ++row;
    }
    return FillTemplateCopy(workbook, sheet, values, workFolder, today, message);
}

}  // namespace tax::assets
