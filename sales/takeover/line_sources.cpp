/*
 * Turns register files, dBase tables and workbook cells into one common form, a list of source
 * lines with a code or article, quantity, price and sum. Text formats are first cut into lines by
 * ReadRegisterText and then parsed by position; dBase fields are found by name, workbook cells by
 * column. Numbers pass through the shared file-number reader, and the first one that must be a
 * number and is not stops the parser. Each parser then clears the lines it had gathered, so a
 * caller has to look at the error before using the lines.
 */
#include "sales/takeover/line_sources.h"

#include "core/text_helpers.h"
#include "platform/dbf/dbf_table.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"

#include <QDir>
#include <QBuffer>
#include <QFileInfo>

#include <cmath>
#include <optional>

namespace sales::takeover {

namespace {

QString lsConversion(int row, const QString &field, const QString &text) {
    return core::FileNumberRefusal(row, field, text) + QStringLiteral(". Eilutės neperkeltos.");
}

// A number of a file: the comma-separated formats take only a decimal point,
// the others a point or a comma.
// Through the file-number reader: finite and within an amount field's range.
std::optional<double> lsNumber(const QString &text, bool commaToo) {
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule(commaToo ? core::FileNumberForm::Decimal : core::FileNumberForm::Point),
                             &v))
        return std::nullopt;
    return v;
}

// A whole number; nothing when the text is none.
std::optional<int> lsInteger(const QString &text) {
    double v = 0;
    if (!core::ReadFileField(text, core::FileNumberRule::whole(), &v)) return std::nullopt;
    return int(v);
}

// Either value alone is enough to keep a line, and the sign does not matter: quantity 0 with sum
// -5 counts, 0.005 with 0.009 does not.
bool lsCounts(double quantity, double sum) { return std::fabs(quantity) > 0.009 || std::fabs(sum) > 0.009; }

// Field n (from 1) of a line cut at ",": its text and whether a comma
// follows it (only then does a numeric field count).
struct LsField {
    QString text;
    bool closed = false;
};
// Cutting "7,2.5" gives two parts: field 1 is closed by the comma, field 2 is the last part and
// stays open. A field past the end comes back empty and open.
LsField lsField(const QStringList &parts, int n) {
    if (n > parts.size()) return {};
    return {parts.at(n - 1), n < parts.size()};
}

// A numeric field of a comma-separated line: 0 without its comma; false
// (and the error set) when it is no number.
bool lsClosedNumber(const QStringList &parts, int n, int row, double &into, QString &error) {
    // An open field is not even converted, so a cut-off last number gives 0 and no error.
    const LsField f = lsField(parts, n);
    if (!f.closed) {
        into = 0;
        return true;
    }
    const auto v = lsNumber(f.text, false);
    if (!v) {
        error = lsConversion(row, QString::number(n), f.text);
        return false;
    }
    into = *v;
    return true;
}

}  // namespace

// The position in this list is the number of the Source value, so both must be changed together.
QStringList SourceTexts() {
    return {QStringLiteral("Gamybos dokumentų"),
            QStringLiteral("Kasos aparatų DATECS MP-500T"),
            QStringLiteral("Kasos aparatų (Uvs-ka  GRYNI)"),
            QStringLiteral("Kasos aparatų (Uvs-ka  KORTELES)"),
            QStringLiteral("Empirija IMI bank DOS"),
            QStringLiteral("\"VILKASA\" POS kasos aparato"),
            QStringLiteral("KOOPDI formatas"),
            QStringLiteral("\"EURO 2000T Alpha\" kasos aparato"),
            QStringLiteral("\"Omron\" kasos aparato"),
            QStringLiteral("Iš EXCEL-io bylos"),
            QStringLiteral("Iš EXCEL-io bylos (Pelmora)"),
            QStringLiteral("\"EURO 2000T Alpha\" pagal artikulą")};
}

RegisterText ReadRegisterText(const QString &path) {
    RegisterText out;
    input::OutsideFile file = input::ReadOutsideFile(path);
    if (!file.ok()) {
        out.error = file.message;
        return out;
    }
    // The buffer reads straight from file.bytes, so the file object has to outlive the loop.
    QBuffer f(&file.bytes);
    f.open(QIODevice::ReadOnly);
    while (!f.atEnd()) {
        QByteArray bytes = f.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
        // The cut is made on the bytes before decoding; Windows-1257 has one byte per character,
        // so 255 bytes are 255 characters.
        out.lines.append(text::fromCp1257(bytes.left(255)));
    }
    return out;
}

// Fields 3, 4 and 5 are price, quantity and sum. For "12,x,2.50,4,10.00," the line is code 12,
// price 2.50, quantity 4 and sum 10; without the last comma the sum would be 0, and the quantity
// alone would keep the line.
SourceRead ParseUvs(const QStringList &lines, bool cards) {
    SourceRead out;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!line.contains(u',')) continue;
        const QStringList parts = line.split(u',');
        SourceLine l;
        l.row = i + 1;
        // A code that is no number does not refuse the file: it becomes -1, and the line goes on
        // to the goods look-up.
        l.code = lsInteger(parts.at(0)).value_or(-1);
        auto number = [&](int n, double &into) { return lsClosedNumber(parts, n, l.row, into, out.error); };
        if (!number(3, l.price) || !number(4, l.quantity) || !number(5, l.sum)) break;
        // For cards fields 7 and 8 replace the quantity and sum just read. Fields 3 to 5 are still
        // converted first, so a bad number there refuses a card file too.
        if (cards && (!number(7, l.quantity) || !number(8, l.sum))) break;
        if (lsCounts(l.quantity, l.sum)) out.lines.append(l);
    }
    // The break above only ends the loop; the lines gathered before the bad one are dropped here.
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

SourceRead ParseEmpirija(const QStringList &lines) {
    SourceRead out;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.contains(QLatin1String("failas")) || !line.contains(u',')) continue;
        const QStringList parts = line.split(u',');
        if (parts.size() <= 15) continue;  // no comma after the code
        SourceLine l;
        l.row = i + 1;
        QString code = parts.at(14);
        // The quotes go first, then one leading character that is no digit: "A123" in quotes
        // becomes A123 and then 123.
        if (code.startsWith(u'"')) code = code.mid(1, code.size() - 2);
        if (!code.isEmpty() && !code.at(0).isDigit()) code.remove(0, 1);
        l.code = lsInteger(code).value_or(-1);
        auto number = [&](int n, double &into) { return lsClosedNumber(parts, n, l.row, into, out.error); };
        // Quantity, price and the VAT per cent; the format's sum is not read here and is worked
        // out by the take-over.
        if (!number(17, l.quantity) || !number(21, l.price) || !number(22, l.vatPercent)) break;
        out.lines.append(l);
    }
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

SourceRead ParseVilkasa(const QStringList &lines) {
    SourceRead out;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed().isEmpty()) continue;
        // At most six fields; what follows a sixth ";" is not read.
        const QStringList parts = lines.at(i).split(u';');
        // A field the line does not have reads as empty text, which keeps parts.at inside its
        // range.
        auto field = [&](int n) { return n <= parts.size() ? parts.at(n - 1).left(255) : QString(); };
        SourceLine l;
        l.row = i + 1;
        l.byArticle = true;
        l.article = field(4).trimmed();
        const auto quantity = lsNumber(field(6), true);
        const auto sum = lsNumber(field(5), true);
        if (!quantity || !sum) {
            // The quantity is reported first when both values are bad, though its field comes
            // after the sum.
            out.error = lsConversion(l.row, !quantity ? QStringLiteral("6") : QStringLiteral("5"), !quantity ? field(6) : field(5));
            break;
        }
        // The file holds whole units of the smallest step: 1500 is a quantity of 1.5 and 1999 a
        // sum of 19.99.
        l.quantity = *quantity * 0.001;
        l.sum = *sum * 0.01;
        out.lines.append(l);
    }
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

SourceRead ParseOmron(const QStringList &lines) {
    SourceRead out;
    // The inner break leaves only the record loop, so the error is tested here to stop the
    // remaining lines as well.
    for (int i = 0; i < lines.size() && out.error.isEmpty(); ++i) {
        const QString rest = lines.at(i).mid(8);
        for (int k = 0; k < 3; ++k) {
            // Inside a record, counted from 0: the mark at 0-2, the article at 3-18, the quantity
            // at 20-28 and the sum at 29-39. The error text names the same places counted from 1.
            const QString rec = rest.mid(40 * k, 40);
            // The first record without the mark ends the line; later ones are not tried. Past the
            // end of a short line mid gives empty text, which ends it the same way.
            if (rec.left(3) != QLatin1String("306")) break;
            const auto quantity = lsNumber(rec.mid(20, 9), true);
            const auto sum = lsNumber(rec.mid(29, 11), true);
            if (!quantity || !sum) {
                out.error = lsConversion(i + 1, !quantity ? QStringLiteral("21–29") : QStringLiteral("30–40"),
                                         !quantity ? rec.mid(20, 9) : rec.mid(29, 11));
                break;
            }
            SourceLine l;
            l.row = i + 1;
            l.quantity = *quantity * 0.001;
            l.sum = *sum * 0.01;
            // An empty record is passed over, but the next one of the same line is still read.
            if (!lsCounts(l.quantity, l.sum)) continue;
            l.byArticle = true;
            // Leading zeros are filling and are cut, but the last character stays:
            // 0000000000000420 becomes 420, and sixteen zeros become 0.
            QString article = rec.mid(3, 16);
            while (article.size() > 1 && article.startsWith(u'0')) article.remove(0, 1);
            l.article = article;
            out.lines.append(l);
        }
    }
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

namespace {

SourceRead lsDbf(const QString &path, const char *codeName, const char *quantityName, const char *sumName,
                 bool byArticle) {
    SourceRead out;
    dbf::Table t;
    if (!t.open(path)) {
        out.error = t.error();
        return out;
    }
    const int code = t.fieldIndex(QLatin1String(codeName));
    const int quantity = t.fieldIndex(QLatin1String(quantityName));
    const int sum = t.fieldIndex(QLatin1String(sumName));
    // The fields are checked before any record is read, so a table of another layout is refused by
    // the name of its first absent field.
    const std::pair<int, const char *> needed[] = {{code, codeName}, {quantity, quantityName}, {sum, sumName}};
    for (const auto &[index, name] : needed)
        if (index < 0) {
            out.error = QStringLiteral("Faile %1 nėra lauko %2.").arg(QFileInfo(path).fileName(), QLatin1String(name));
            return out;
        }
    out.lines.reserve(t.recordCount());
    for (int r = 0; r < t.recordCount(); ++r) {
        if (t.isDeleted(r)) continue;
        SourceLine l;
        // Deleted records are skipped but still counted, so the row in a message is the record's
        // place in the table.
        l.row = r + 1;
        // The numbers through the file-number reader; one that is none
        // refuses the file.
        const auto number = [&](int field, double *v) {
            // An empty cell is 0 here, and lines with zero quantity and sum are kept, unlike in
            // the UVS and Omron parsers.
            if (core::ReadFileField(t.text(r, field), core::FileNumberRule(core::FileNumberForm::Point).zeroWhenEmpty(), v))
                return true;
            out.error = lsConversion(r + 1, t.fieldNames().value(field), t.text(r, field));
            return false;
        };
        if (byArticle) {
            l.byArticle = true;
            // Kept as text, so leading zeros of an article survive; the code stays 0 and is not
            // used as a number.
            l.article = t.text(r, code).trimmed();
        } else {
            double c = 0;
            if (!number(code, &c)) break;
            l.code = int(std::llround(c));
        }
        if (!number(quantity, &l.quantity) || !number(sum, &l.sum)) break;
        out.lines.append(l);
    }
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

}  // namespace

SourceRead ReadDatecs(const QString &path) { return lsDbf(path, "Code", "Quantity", "Totalvalue", false); }

SourceRead ReadEuro2000(const QString &path, bool byArticle) {
    return lsDbf(path, "Kodas", "Kiekis", "Suma", byArticle);
}

QString Euro2000File(const QString &registerFolder) {
    // The name is matched without regard to case. When nothing is found the expected path is still
    // returned, so that the caller can report that file as missing.
    const QString found = dbf::findFileIgnoringCase(registerFolder, QStringLiteral("Eura_PLU.dbf"));
    return found.isEmpty() ? QDir(registerFolder).filePath(QStringLiteral("Eura_PLU.dbf")) : found;
}

namespace {

// A cell read as a number: empty is 0; text that is no number, nothing.
std::optional<double> lsCell(const excel::SheetCells &cells, int row, int column) {
    const QString t = cells.text(row, column).trimmed();
    if (t.isEmpty()) return 0.0;
    return lsNumber(t, true);
}

}  // namespace

SourceRead ParseWorkbook(const excel::SheetCells &cells) {
    SourceRead out;
    for (int row = 1; row <= cells.lastRow(); ++row) {
        const QString a = cells.text(row, 1).trimmed();
        // The first empty cell in column A ends the list, even when rows follow it.
        if (a.isEmpty()) break;
        const auto code = lsInteger(a);
        if (!code) continue;  // a title or "Suma"
        SourceLine l;
        l.row = row;
        l.code = *code;
        const auto q = lsCell(cells, row, 4), p = lsCell(cells, row, 5), s = lsCell(cells, row, 6);
        if (!q || !p || !s) {
            // Names the leftmost bad column, in the same order as the test above.
            const int column = !q ? 4 : !p ? 5 : 6;
            out.error = lsConversion(row, excel::columnName(column), cells.text(row, column));
            break;
        }
        l.quantity = *q;
        l.price = *p;
        l.sum = *s;
        // Zero and negative quantities are left out, but their cells are converted first and can
        // still refuse the sheet.
        if (l.quantity > 0) out.lines.append(l);
    }
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

SourceRead ParsePelmora(const excel::SheetCells &cells) {
    SourceRead out;
    QString department = cells.text(2, 3).trimmed();
    // Only one leading capital X is cut: X12 becomes 12. The text is turned into a number later,
    // by the take-over.
    if (department.startsWith(u'X')) department.remove(0, 1);
    out.buyerDepartment = department;
    out.invoiceDate = cells.text(4, 4).trimmed();
    for (int row = 7; row <= cells.lastRow(); ++row) {
        const QString c = cells.text(row, 3).trimmed();
        if (c.isEmpty()) break;
        SourceLine l;
        l.row = row;
        l.byArticle = true;  // an article first, else the code
        l.article = c;
        // Both forms are filled because the goods table is not read here: the take-over tries the
        // article and falls back on this code, with -1 meaning there is no such fallback.
        l.code = lsInteger(c).value_or(-1);
        // An empty quantity is none (the line left out); one that is no number refuses the sheet.
        const std::optional<double> quantity = lsCell(cells, row, 5);
        if (!quantity) {
            out.error = lsConversion(row, excel::columnName(5), cells.text(row, 5));
            break;
        }
        l.quantity = *quantity;
        if (l.quantity > 0) out.lines.append(l);
    }
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

SourceRead ParseKoopdi(const excel::SheetCells &cells) {
    SourceRead out;
    for (int row = 1;; ++row) {
        // Unlike the plain workbook, a title in column A is not skipped: text that is no number in
        // any of the three cells refuses the sheet.
        const auto code = lsCell(cells, row, 1), q = lsCell(cells, row, 2), p = lsCell(cells, row, 3);
        if (!code || !q || !p) {
            const int column = !code ? 1 : !q ? 2 : 3;
            out.error = lsConversion(row, excel::columnName(column), cells.text(row, column));
            break;
        }
        SourceLine l;
        l.row = row;
        l.code = int(std::llround(*code));
        l.quantity = *q;
        l.price = *p;
        if (l.quantity > 0) out.lines.append(l);
        // An empty A cell reads as 0 and so ends the list as well. The row test is a second stop,
        // one row past the last.
        if (l.code == 0 || row > cells.lastRow()) break;
    }
    if (!out.error.isEmpty()) out.lines.clear();
    return out;
}

}  // namespace sales::takeover
