// The write-off's imports: a workbook of codes, prices and quantities (read
// as the movement's, through the stock document's workbook lines), a
// text file of articles and quantities issued oldest lot first, and the
// data collector's count written off as shortages. They only add rows to
// the line buffer; nothing is stored until the save.
#include "stock/write_off_model.h"

#include "core/lookups/reference_lookups.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/work_rows.h"
#include "platform/db/table.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"
#include "stock/collector_file.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"


#include <cmath>

namespace stock {

namespace {

using namespace ddf;

QString wiT(const char *t) { return QString::fromLatin1(t); }

constexpr char kNotFound[] = "Nerastas prekės kodas: ";

// A quantity of the text format: a number, else the text before the comma,
// a point and at most three characters after it. Only a finite quantity
// above 0 within a number field's range is taken ("nan", "inf", "1e300" and
// -7 are none): false otherwise.
bool wiQuantity(const QString &text, double *quantity) {
    return core::ReadFileField(text, core::FileNumberRule(core::FileNumberForm::Point).commaFallBack(3), quantity) &&
           *quantity > 0.0000009;
}

// "Eilutė 7 praleista: blogas kiekis „nan“".
QString wiBadQuantity(int line, const QString &text) {
    return QStringLiteral("Eilutė %1 praleista: blogas kiekis „%2“").arg(line).arg(text.trimmed().left(40));
}

bool wiGoodsExists(db::Table &goods, int code) { return goods.findKey({code}); }

}  // namespace

void WriteOffModel::importExcel(const QString &path) {
    importMessages.clear();
    if (path.trimmed().isEmpty())
        return;
    QList<WorkbookLine> read;
    if (!readWorkbookLines(path, &read))
        return;
    db::Table goods(dataFolder_, wiT(prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    documents::OneWorkWrite write;  // the rows' lines in one write
    for (const WorkbookLine &l : std::as_const(read)) {
        const int code = l.code.value_or(-9999);
        if (!wiGoodsExists(goods, code)) {
            importMessages << QString::fromUtf8(kNotFound) + l.codeText;
            continue;
        }
        if (l.quantity <= 0.0000009) {
            importMessages << wiBadQuantity(l.row, l.quantityText);
            continue;
        }
        WriteOffLine row;
        goodsEvent(row, code);
        row.Kain = row.Kaina = f_.price(l.price);
        row.Nr = appendLine(row);
        balanceOf(row, false);
        row.Kiekis = f_.quantity(l.quantity);
        row.Suma = std::abs(row.Kiekis - row.Likutis) < 0.000001 ? round2(row.LikSuma) : round2(row.Kaina * row.Kiekis);
        updateLine(row);
    }
    write.commit();
    SetChanged();
    Totals();
}

void WriteOffModel::ImportText(const QString &path, const QString &separator) {
    importMessages.clear();
    if (path.trimmed().isEmpty())
        return;
    const input::OutsideFile file = input::ReadOutsideFile(path);
    if (!file.ok()) {
        answers.show(core::Ask::notice(0, file.message));
        return;
    }
    const QString text = text::decodeUtf8OrCp1257(file.bytes);
    const QString sep = separator.isEmpty() ? QStringLiteral(";") : separator;
    db::Table goods(dataFolder_, wiT(prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    goods.setIndexFields(QStringLiteral("Artikulas"));
    db::Table lots(dataFolder_, LotTable());
    lots.open(db::OpenMode::ReadOnly);
    QList<WriteOffLine> rows;
    int lineNumber = 0;
    for (QString l : text.split(u'\n')) {
        ++lineNumber;
        l = l.left(255);
        if (l.endsWith(u'\r'))
            l.chop(1);
        const int first = l.indexOf(sep);
        if (first < 0)
            continue;
        const QString article = l.left(first);
        const int second = l.indexOf(sep, first + 1);
        if (second < 0)
            continue;
        double quantity = 0;
        if (!wiQuantity(l.mid(second + 1), &quantity)) {
            importMessages << wiBadQuantity(lineNumber, l.mid(second + 1));
            continue;
        }
        if (!goods.findKey({article}) || goods.field(prekes::Artikulas).asString() != article) {
            importMessages << QString::fromUtf8(kNotFound) + article;
            continue;
        }
        const double rest = fifoRows(lots, int(goods.field(prekes::PrKodas).asInteger()), quantity, rows);
        if (rest >= 0.000001)
            importMessages << QStringLiteral("Nepakanka likučio: ") + article + u' ' + f_.quantityText(rest);
    }
    appendLines(rows);
    SetChanged();
    Totals();
}

double WriteOffModel::fifoRows(db::Table &lots, int goods, double quantity, QList<WriteOffLine> &out) {
    // Nothing to take for a quantity that is none (a NaN would take every lot whole).
    if (!(quantity > 0) || !std::isfinite(quantity))
        return 0;
    double x = quantity;
    const IssueRequest q{IssueKind::WriteOffFifo, departmentCode(), goods, 0, date, 0};
    for (const Lot &lot : ServingLots(lots, q, f_.lots)) {
        if (x < 0.000001)
            break;
        const double remaining = lot.Kiekis - lot.Pardkie;
        const double price = f_.price(lot.Kaina);
        const double value = lot.Suma - lot.PardSum;
        const double take = remaining > x ? x : remaining;
        const double amount = remaining > x ? round2(x * price) : value;
        WriteOffLine row;
        goodsEvent(row, goods);
        row.Kain = row.Kaina = price;
        row.Kiekis = f_.quantity(take);
        row.Likutis = f_.quantity(remaining);
        row.LikSuma = value;
        row.Suma = round2(amount);
        out << row;
        x -= take;
    }
    return std::max(0.0, x);
}

double WriteOffModel::WriteOffQuantityFifo(int goods, double quantity) {
    db::Table &lots = reads_->table(LotTable());
    QList<WriteOffLine> rows;
    const double rest = fifoRows(lots, goods, quantity, rows);
    appendLines(rows);
    return rest;
}

double WriteOffModel::shortageRows(db::Table &lots, int goods, double counted, QList<WriteOffLine> &out) {
    double balance = 0;
    for (const Lot &lot : ServingLots(lots, {IssueKind::WriteOffFifo, departmentCode(), goods, 0, date, 0}, f_.lots))
        balance += lot.Kiekis - lot.Pardkie;
    // A count at or above the balance is no shortage: no row.
    const double shortage = balance - counted;
    if (shortage < 0.000001)
        return 0;
    return fifoRows(lots, goods, shortage, out);
}

void WriteOffModel::WriteOffShortage(int goods, double counted) {
    db::Table &lots = reads_->table(LotTable());
    QList<WriteOffLine> rows;
    shortageRows(lots, goods, counted, rows);
    appendLines(rows);
}

void WriteOffModel::importCollector(const std::function<bool(int, int)> &progress) {
    importMessages.clear();
    const CollectorFile file = ReadCollectorFile(dataFolder_);
    if (!file.ok) {
        answers.show(core::Ask::notice(0, file.error));
        return;
    }
    if (lineCount() > 0 && answers.answer(core::Ask::question(12)) == core::Answer::Yes)
        work_.empty(linesTable_);
    db::Table goods(dataFolder_, wiT(prekes::table_));
    goods.open(db::OpenMode::ReadOnly);
    db::Table lots(dataFolder_, LotTable());
    lots.open(db::OpenMode::ReadOnly);
    const int total = int(file.counts.size());
    int step = 0;
    QList<WriteOffLine> rows;
    for (const CollectorCount &count : file.counts) {
        if (progress && !progress(++step, total))
            break;
        if (!wiGoodsExists(goods, count.Kodas)) {
            importMessages << QString::fromUtf8(kNotFound) + QString::number(count.Kodas);
            continue;
        }
        shortageRows(lots, count.Kodas, count.Kiekis, rows);
    }
    // The rows added so far stay, also after a cancel.
    appendLines(rows);
    SetChanged();
    Totals();
}

}  // namespace stock
