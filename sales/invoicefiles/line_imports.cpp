/*
 * Turns two outside file formats into invoice lines in two separate stages. The readers parse a
 * file into plain rows, filter them and stop at the first bad number, giving an error and no rows.
 * The line builders then look the goods up through the callbacks in the context and work out
 * prices and sums. Both builders end in the same function, so a line gets its card data and
 * rounding in one place.
 */
#include "sales/invoicefiles/line_imports.h"

#include "core/rounding.h"
#include "core/text_helpers.h"
#include "platform/dbf/dbf_table.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QBuffer>
#include <QFileInfo>

#include <cmath>

namespace sales {

namespace {

// A dBase date as the reader gives it ("yyyymmdd") in the program's form.
QString liDate(const QString &raw) {
    // "20240315" becomes "2024.03.15", the form the period limits have, so that dates can be
    // compared as text. Anything of another length is returned just trimmed.
    const QString t = raw.trimmed();
    if (t.size() == 8 && t.at(4).isDigit())
        return t.left(4) + u'.' + t.mid(4, 2) + u'.' + t.mid(6, 2);
    return t;
}

// Columns count from 1 as in the file's description: column 16 with length 13 reads characters 15
// to 27 of the string. A line that ends earlier gives a shorter or empty field.
QString liField(const QString &s, int from, int length) { return s.mid(from - 1, length).trimmed(); }

}  // namespace

RKeeperRead ReadRKeeperSales(const QString &path, const QString &from, const QString &to) {
    RKeeperRead out;
    dbf::Table t;
    if (!t.open(path)) {
        out.error = t.error();
        return out;
    }
    const int code = t.fieldIndex(QStringLiteral("Code"));
    const int count = t.fieldIndex(QStringLiteral("Count"));
    const int paid = t.fieldIndex(QStringLiteral("PaySumma"));
    const int start = t.fieldIndex(QStringLiteral("StartDate"));
    const int finish = t.fieldIndex(QStringLiteral("FinishDate"));
    const int modify = t.fieldIndex(QStringLiteral("modify"));
    const std::pair<int, const char *> needed[] = {{code, "Code"},         {count, "Count"},
                                                   {paid, "PaySumma"},     {start, "StartDate"},
                                                   {finish, "FinishDate"}, {modify, "modify"}};
    // The fields are checked once before the loop, because the records are read by these indexes.
    for (const auto &[index, name] : needed)
        if (index < 0) {
            out.error = QStringLiteral("Faile %1 nėra lauko %2.").arg(QFileInfo(path).fileName(), QLatin1String(name));
            return out;
        }
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.isDeleted(r)) continue;
        // A blank mark ("?" or nothing) is no false one.
        const QString mark = t.text(r, modify);
        if (mark.isEmpty() || mark == QLatin1String("?") || t.logical(r, modify)) continue;
        const QString s = liDate(t.text(r, start)), f = liDate(t.text(r, finish));
        // Year-first dates sort as text in calendar order. A record must lie wholly inside the
        // period: one that starts before it or ends after it is left out, even if it overlaps.
        if (s < from || f > to) continue;
        const QString c = t.text(r, code);
        if (c.isEmpty()) continue;
        RKeeperSale sale;
        // The numbers through the file-number reader: one that is none refuses the file.
        double read[3] = {0, 0, 0};
        const std::pair<int, core::FileNumberRule> numbers[] = {
            {code, core::FileNumberRule::whole()},
            {count, core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty()},
            {paid, core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty()}};
        for (int k = 0; k < 3; ++k)
            if (!core::ReadFileField(t.text(r, numbers[k].first), numbers[k].second, &read[k])) {
                // A fresh result is returned, so the rows and last date gathered up to here are
                // dropped with the refused file.
                RKeeperRead refused;
                refused.error = core::FileNumberRefusal(r + 1, t.fieldNames().value(numbers[k].first),
                                                        t.text(r, numbers[k].first));
                return refused;
            }
        sale.code = int(read[0]);
        sale.count = read[1];
        sale.paid = read[2];
        sale.finishDate = f;
        if (f > out.lastDate) out.lastDate = f;
        out.rows.append(sale);
    }
    return out;
}

std::optional<double> CollectorQuantity(const QString &text) {
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule().zeroWhenEmpty(), &v)) return std::nullopt;
    return v;
}

CollectorRead ReadCollectorFile(const QString &path, const QString &documentNumber) {
    CollectorRead out;
    input::OutsideFile file = input::ReadOutsideFile(path);
    if (!file.ok()) {
        out.error = file.message;
        return out;
    }
    // The buffer reads the bytes in place without owning them, so the file object must outlive it.
    QBuffer f(&file.bytes);
    f.open(QIODevice::ReadOnly);
    const QString wanted = documentNumber.trimmed();
    int number = 0;
    while (!f.atEnd()) {
        QByteArray bytes = f.readLine();
        // Counted before any line is skipped, so messages name the physical line of the file.
        ++number;
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        // The cut is made on bytes; Windows-1257 has one byte per character, so the columns keep
        // their places.
        const QString line = text::fromCp1257(bytes.left(255));
        CollectorRow row;
        row.line = number;
        row.document = liField(line, 1, 14);
        // Tested before the quantity is read, so a bad number in another document's line does not
        // refuse the import.
        if (!wanted.isEmpty() && row.document != wanted) continue;
        row.code = liField(line, 16, 13);
        const QString quantity = liField(line, 30, 14);
        const std::optional<double> read = CollectorQuantity(quantity);
        if (!read) {
            CollectorRead refused;
            refused.error = core::FileNumberRefusal(number, QStringLiteral("30–43"), quantity);
            return refused;
        }
        row.quantity = *read;
        if (std::abs(row.quantity) < 0.00001) continue;
        out.rows.append(row);
    }
    return out;
}

// Without an item the line still carries its code, department, quantity, price and sum, and the
// card fields keep the defaults of a new row. Price and sum are rounded separately and the sum is
// never recomputed from the rounded price.
LineRow ImportedLine(int code, const std::optional<core::CurrentGoodsRecord> &item, double quantity, double price,
                     double sum, const ImportLineContext &c) {
    LineRow l;
    l.Kodas = code;
    if (item) {
        l.Pavadinimas = item->PrPav;
        l.Vnt = item->Vienet;
        l.Pvm = item->PVMKodas;
        l.NurMetodas = item->Stocked ? item->NurasMetodas : 0;
        l.SasD = item->PardSvk;
        l.SasK = item->PirkSa;
        l.SasP = item->PardSa;
        l.Artikulas = item->Artikulas;
        if (c.costFromCard) l.Savikaina = item->Kaina;
    }
    l.Pkodas = c.department;
    l.Kaina = core::RoundToDecimals(c.priceDecimals, price);
    l.Suma = core::RoundToDecimals(2, sum);
    l.Kiekis = quantity;
    return l;
}

QList<LineRow> RKeeperLines(const QList<RKeeperSale> &rows, const ImportLineContext &c) {
    QList<LineRow> out;
    out.reserve(rows.size());
    for (const RKeeperSale &s : rows) {
        // A sale of 3 for 10.00 gets the price 3.33 at two decimals while its sum stays 10.00. The
        // count test avoids a division by zero.
        const double price = std::abs(s.count) < 0.0001 ? 0 : core::RoundToDecimals(c.priceDecimals, s.paid / s.count);
        out.append(ImportedLine(s.code, c.goods ? c.goods(s.code) : std::nullopt, s.count, price, s.paid, c));
    }
    return out;
}

QList<LineRow> CollectorLines(const QList<CollectorRow> &rows, const ImportLineContext &c, QString *refusal) {
    QList<LineRow> out;
    out.reserve(rows.size());
    for (const CollectorRow &r : rows) {
        int code = 0;
        if (c.byArticle) {
            code = c.codeOfArticle ? c.codeOfArticle(r.code) : 0;
        } else {
            double read = 0;
            // A code that is no whole number becomes 0, an unknown item, and does not refuse the
            // file as a bad quantity does.
            code = core::ReadFileField(r.code, core::FileNumberRule::whole(), &read) ? int(read) : 0;
        }
        const std::optional<core::CurrentGoodsRecord> item =
            code != 0 && c.goods ? c.goods(code) : std::optional<core::CurrentGoodsRecord>();
        if (!item) code = 0;
        double price = 0;
        if (item) {
            price = c.pricesWithVat ? item->KainaSuPVM : item->RKaina;
            // The card price stands unless the list has an entry; the pair holds the price without
            // VAT first and with VAT second.
            if (c.listPrice && c.priceList != 0)
                if (const auto p = c.listPrice(code, c.priceList)) price = c.pricesWithVat ? p->second : p->first;
        }
        const double sum = r.quantity * price;
        if (!core::FileAmountFits(sum)) {
            if (refusal) *refusal = core::FileAmountRefusal(r.line, QStringLiteral("30–43"), sum);
            // Returning an empty list drops the lines already built, so a refused file is never
            // half imported.
            return {};
        }
        out.append(ImportedLine(code, item, r.quantity, price, core::RoundToDecimals(2, sum), c));
    }
    return out;
}

}  // namespace sales
