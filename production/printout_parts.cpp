/*
 * Supplies the pieces production reports are put together from: number and date texts, product
 * names and ready-made bands. A band is built once with empty labels named c0, c1 and so on, and
 * its beforePrint hook fills them for each data row while the report runs. rowBand and
 * groupHeading differ only in weight, position, height and whether a sum is passed, so both go
 * through textBand. The hooks own the functions given to them, so whatever those functions capture
 * must live as long as the band.
 */
#include "production/printout_parts.h"

#include "core/company_settings.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/table.h"
#include "production/production_helpers.h"
#include "production/production_parameters.h"

namespace production {

// Seventeen significant digits carry a double into text without loss, so the rounding is left to
// the format.
QString printedQuantity(double v) {
    return core::FormatNumberText(QString::number(v, 'g', 17), productionQuantityFormat());
}

QString printedPrice(double v) { return core::FormatNumberText(QString::number(v, 'g', 17), productionPriceFormat()); }

QString printedMoney(double v) { return QString::number(v, 'f', 2); }

QString listQuantity(double v) {
    return core::FormatNumberText(QString::number(v, 'g', 17), core::companySettings().quantityFormat);
}

QString listPrice(double v) {
    return core::FormatNumberText(QString::number(v, 'g', 17), core::companySettings().purchasePriceFormat);
}

QString shortDate(const QString &date) {
    QString digits = date;
    // With the dots gone, mid skips the century: 2024.03.15 becomes 20240315, then 240315. An
    // empty date stays empty.
    digits.remove(u'.');
    return digits.mid(2, 6);
}

QString listDate(const QVariant &v) {
    if (v.isNull()) return QString();
    // A column may arrive as a date or as text. Text is only trimmed, never reformatted, so it has
    // to be yyyy.mm.dd already.
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy.MM.dd"));
    return v.toString().trimmed();
}

QHash<int, QString> productNamesWithArticle(const QString &dataFolder, const std::set<int> &codes) {
    QHash<int, QString> out;
    db::Table g(dataFolder, QString::fromLatin1(ddf::prekes::table_));
    g.open(db::OpenMode::ReadOnly);
    // A code not found gets no entry. The outer trim drops the joining blank when the name or the
    // article is empty.
    for (int code : codes)
        if (g.findKey({code}))
            out.insert(code, TrimBlanks(TrimBlanks(g.field(ddf::prekes::PrPav).asString()) + u' ' +
                                        TrimBlanks(g.field(ddf::prekes::Artikulas).asString())));
    return out;
}

void showPageNumber(printforms::ReportBand &band) {
    // The page is known only while printing, hence a hook. It replaces any beforePrint the band
    // already had.
    band.beforePrint = [](printforms::ReportBand &b, printforms::ReportRun &run) {
        b.setText(QStringLiteral("page"), QStringLiteral("Lapas ") + QString::number(run.page));
    };
}

printforms::ReportBand columnTitles(const QList<PrintColumn> &columns) {
    printforms::ReportBand b;
    for (const PrintColumn &c : columns)
        printforms::addLabel(b, c.x, 2, c.w, QString::fromUtf8(c.title),
                             c.number ? printforms::ReportLabel::Right : printforms::ReportLabel::Left, true);
    printforms::addRule(b, 0, 0, kPrintWidth);
    printforms::addRule(b, 0, kPrintLine + 3, kPrintWidth);
    b.height = kPrintLine + 6;
    return b;
}

namespace {

printforms::ReportBand textBand(const QList<PrintColumn> &columns, bool bold, int y, int height,
                                std::function<QStringList(int row)> texts, std::function<double(int row)> sum) {
    printforms::ReportBand b;
    // The label's number is the column's index, which ties the i-th text to the i-th column; texts
    // must follow the column order.
    for (int i = 0; i < columns.size(); ++i)
        printforms::addLabel(b, columns[i].x, y, columns[i].w, QString(),
                             columns[i].number ? printforms::ReportLabel::Right : printforms::ReportLabel::Left, bold, 8,
                             QStringLiteral("c%1").arg(i));
    b.height = height;
    b.beforePrint = [texts = std::move(texts), sum = std::move(sum)](printforms::ReportBand &band,
                                                                     printforms::ReportRun &run) {
        const QStringList t = texts(run.row);
        for (int i = 0; i < t.size(); ++i) band.setText(QStringLiteral("c%1").arg(i), t[i]);
        // A band built without a sum function leaves its sums untouched, so a caller may set them
        // itself.
        if (sum) band.sums = {sum(run.row)};
    };
    return b;
}

}  // namespace

printforms::ReportBand rowBand(const QList<PrintColumn> &columns, std::function<QStringList(int row)> texts,
                               std::function<double(int row)> sum) {
    return textBand(columns, false, 0, kPrintLine, std::move(texts), std::move(sum));
}

printforms::ReportBand groupHeading(const QList<PrintColumn> &columns, std::function<QStringList(int row)> texts) {
    return textBand(columns, true, 2, kPrintLine + 4, std::move(texts), {});
}

}  // namespace production
