/*
 * Builds a control report that compares each tenant's indirect charges per unit of area with a
 * given coefficient. One query fetches the department's distribution lines for a range of months,
 * sorted by tenant; a single pass then sums each tenant's run of lines into a row. A total row
 * follows, and a difference row when the total ratio exceeds the coefficient. Cells are padded to
 * fixed widths as text.
 */
#include "rent/distribution_control.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

namespace rent {

namespace {

QString ctlName(const char *n) { return QString::fromLatin1(n); }
QString ctlAmount(double v, int width) { return QString::number(v, 'f', 2).rightJustified(width, u' '); }

// Text that is not a whole number, including empty text, gives -1, which the caller treats as no
// department to look up.
int ctlWholeNumber(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

// A zero area gives 0 instead of a division by zero. An amount of 100 over an area of 30 gives
// 3.33.
double ctlRatio(double amount, double area) { return area == 0 ? 0.0 : core::RoundToDecimals(2, amount / area); }

// The star counts towards the width of 8: 3.33 against a coefficient of 3.00 becomes "3.33*" with
// three spaces before it. A ratio equal to the coefficient gets no star.
QString ctlRatioCell(double ratio, double coefficient) {
    return (QString::number(ratio, 'f', 2) + (ratio > coefficient ? QStringLiteral("*") : QString())).rightJustified(8, u' ');
}

}  // namespace

QString controlCoefficientText(const QString &typed) { return core::FormatNumberText(typed.trimmed(), QStringLiteral("0.00")); }

ControlReport BuildDistributionControl(const QString &dataFolder, const ControlParams &params, core::WorkProgress *progress) {
    ControlReport report;
    report.department = ctlWholeNumber(params.departmentText);
    if (report.department >= 0) {
        db::Table p(dataFolder, ctlName(ddf::Padal::table_));
        p.open(db::OpenMode::ReadOnly);
        if (p.findKey({report.department})) report.departmentName = p.field(ctlName(ddf::Padal::Pava)).asString();
    }
    const QString coefficientText = params.coefficientText.trimmed();
    // An empty coefficient counts as 0, so every positive ratio is then marked.
    const double coefficient = coefficientText.isEmpty() ? 0.0 : core::RoundToDecimals(2, coefficientText.toDouble());

    // The lines of the department's distributions in the months, each with its
    // item's kind and its tenant's name.
    const db::SqlTable l(dataFolder, ctlName(ddf::nuoma2::table_), QStringLiteral("l"));
    const db::SqlTable h(dataFolder, ctlName(ddf::nuoma1::table_), QStringLiteral("h"));
    const db::SqlTable n(dataFolder, ctlName(ddf::nuomisl::table_), QStringLiteral("n"));
    const db::SqlTable c(dataFolder, ctlName(ddf::Pirktiek::table_), QStringLiteral("c"));
    QString confirmed;
    // 0 keeps headers whose paskirstyta is set, 1 those where it is zero or null, and any other
    // value adds no condition.
    if (params.documents == 0) confirmed = QStringLiteral(" AND COALESCE(%1, 0) <> 0").arg(h.field(ctlName(ddf::nuoma1::paskirstyta)));
    if (params.documents == 1) confirmed = QStringLiteral(" AND COALESCE(%1, 0) = 0").arg(h.field(ctlName(ddf::nuoma1::paskirstyta)));
    // The first arg() call fills %1 to %9 and the second %10 to %18, so the arguments must stay in
    // placeholder order. The left joins keep lines whose item or tenant record is missing. Sorting
    // by tenant first is what lets the loop below group adjacent rows; date and number then decide
    // which line is a tenant's last.
    const QString sql =
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 JOIN %8 ON %9 LEFT JOIN %10 ON %11 LEFT JOIN %12 ON %13 "
                       "WHERE %14 AND %15 AND %16 AND %17 AND %18")
            .arg(l.field(ctlName(ddf::nuoma2::Tpkodas)), l.field(ctlName(ddf::nuoma2::kiekis)), l.field(ctlName(ddf::nuoma2::tarifas)),
                 l.field(ctlName(ddf::nuoma2::NuomPlotas)), n.field(ctlName(ddf::nuomisl::Pozymis)), c.field(ctlName(ddf::Pirktiek::TPav)),
                 h.from(), l.from(), l.where(ctlName(ddf::nuoma2::nr), QStringLiteral("="), h.field(ctlName(ddf::nuoma1::nr))))
            .arg(n.from(), n.where(ctlName(ddf::nuomisl::Kodas), QStringLiteral("="), h.field(ctlName(ddf::nuoma1::IslKodas))),
                 c.from(), c.where(ctlName(ddf::Pirktiek::Tpkodas), QStringLiteral("="), l.field(ctlName(ddf::nuoma2::Tpkodas))),
                 h.where(ctlName(ddf::nuoma1::padalinys), QStringLiteral("="), QStringLiteral(":d")),
                 l.field(ctlName(ddf::nuoma2::data)) + QStringLiteral(" <= :to"),
                 l.field(ctlName(ddf::nuoma2::data)) + QStringLiteral(" >= :from"),
                 // A line's month is its header's: the header's bounds find the
                 // department's months by its index.
                 h.key(ctlName(ddf::nuoma1::data)) + QStringLiteral(" <= :to"),
                 h.key(ctlName(ddf::nuoma1::data)) + QStringLiteral(" >= :from")) +
        confirmed +
        QStringLiteral(" ORDER BY %1, %2, %3")
            .arg(l.field(ctlName(ddf::nuoma2::Tpkodas)), l.field(ctlName(ddf::nuoma2::data)), l.field(ctlName(ddf::nuoma2::nr)));

    struct Row {
        int client = 0;
        double quantity = 0, tariff = 0, area = 0;
        bool indirect = false;
        QString name;
    };
    // All lines are read before any are summed, which gives the progress scope its total.
    QList<Row> rows;
    {
        db::Query q(dataFolder);
        q.prepare(sql);
        q.bind(QStringLiteral("d"), report.department);
        // Only the first seven characters are compared, so "2024-03-15" is bound as "2024-03".
        // Both ends of the range are included.
        q.bind(QStringLiteral("from"), params.from.left(7));
        q.bind(QStringLiteral("to"), params.to.left(7));
        for (q.exec(); !q.eof(); q.next()) {
            Row r;
            r.client = int(q.value(0).toLongLong());
            r.quantity = q.value(1).toDouble();
            r.tariff = q.value(2).toDouble();
            r.area = q.value(3).toDouble();
            // A missing item kind reads as null and makes the line not indirect.
            r.indirect = !q.value(4).isNull() && q.value(4).toLongLong() == 1;
            r.name = q.value(5).toString();
            rows << r;
        }
    }

    core::WorkProgressScope scope(progress, QStringLiteral("Prašom palaukti - skaičiuoju..."), rows.size());
    double totalArea = 0, totalAmount = 0;
    // The outer loop has no step of its own: the inner one moves i past all lines of one tenant
    // and leaves it on the next tenant's first.
    for (qsizetype i = 0; i < rows.size();) {
        const Row &first = rows.at(i);
        double amount = 0, area = 0;
        for (; i < rows.size() && rows.at(i).client == first.client; ++i) {
            // Cancelling returns the tenants finished so far, without the current one and without
            // a total row; cutShort tells the caller so.
            if (scope.stepAndCancelled(i + 1)) {
                report.cutShort = true;
                return report;
            }
            const Row &r = rows.at(i);
            if (!r.indirect) continue;
            amount += r.quantity * r.tariff;
            // The area of the tenant's last indirect line counts.
            area = r.area;
        }
        // Lines of 10 × 2.50 with area 40 and 12 × 2.50 with area 50 give an amount of 55.00, an
        // area of 50.00 and a ratio of 1.10. A tenant with no indirect lines still gets a row,
        // with zeros.
        report.rows << QStringList{QString::number(first.client).rightJustified(9, u' '), first.name, ctlAmount(area, 11),
                                   ctlAmount(amount, 11), ctlRatioCell(ctlRatio(amount, area), coefficient)};
        totalArea += area;
        totalAmount += amount;
    }
    // Taken from the summed amounts and areas, not from the tenants' rounded ratios.
    const double totalRatio = ctlRatio(totalAmount, totalArea);
    report.rows << QStringList{QString(), QStringLiteral("Iš viso:"), ctlAmount(totalArea, 11), ctlAmount(totalAmount, 11),
                               ctlRatioCell(totalRatio, coefficient)};
    // The difference is the amount above what the coefficient allows: 550 over an area of 500 at
    // 1.00 gives 50.00. The test uses the rounded ratio, so 502 over 500 rounds to 1.00 and adds
    // no row.
    if (totalRatio > coefficient)
        report.rows << QStringList{QString(), QStringLiteral("Skirtumas:"), QString(),
                                   ctlAmount(totalAmount - totalArea * coefficient, 11), QString()};
    return report;
}

}  // namespace rent
