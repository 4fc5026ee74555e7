/*
 * Turns rows from a workbook, a goods list or a write-off into purchase invoice lines and adds
 * them as one batch. Each source calls begin, then append for every usable row, then finish.
 * append only collects lines in pending_, so the invoice's buffer stays as it was until finish
 * writes it and recalculates. The workbook is parsed in full before begin, so a refused one also
 * leaves Memo1 and the count of the previous run in place.
 */
#include "purchases/invoice/line_transfer.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/excel/workbook_reader.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/purchase_lookups.h"
#include "stock/reports/goods_list.h"
#include "stock/workbook_lines.h"

#include <cmath>

namespace purchases {

namespace {

constexpr int kLtNoGoods = -999;

QString ltL(const char *s) { return QString::fromLatin1(s); }

// A project or object criterion: a whole number, else none.
int ltWhole(const QString &text) {
    // Empty text, "12a" or a number too large for int gives 0, which append takes as no project or
    // object.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

LineTransfer::LineTransfer(PurchaseInvoiceModel &invoice) : invoice_(invoice) {}

// Defined here, where db::Table is a complete type, because the unique_ptr map_ needs that to
// delete it.
LineTransfer::~LineTransfer() = default;

int LineTransfer::resolve(const QString &code) const {
    const QString outside = code.trimmed();
    if (!mapLooked_) {
        // Set before the table is looked for, so a missing table is not searched for again on
        // every code. An opened map stays open across runs.
        mapLooked_ = true;
        const QString folder = invoice_.dataFolder();
        if (db::Folder::tableExists(folder, ltL(ddf::prekiukodai::table_))) {
            map_ = std::make_unique<db::Table>(folder, ltL(ddf::prekiukodai::table_));
            map_->open(db::OpenMode::ReadOnly);
        }
    }
    // The map wins over the code's own number: with a row taking "25" to 310 the result is 310,
    // without one it is 25.
    if (map_ && map_->findKey({1, outside}))
        return int(map_->field(ltL(ddf::prekiukodai::PrekesKodas)).asInteger());
    double own = 0;
    return core::ReadFileField(outside, core::FileNumberRule::whole(), &own) ? int(own) : kLtNoGoods;
}

void LineTransfer::begin() {
    Memo1.clear();
    appended_ = 0;
    pending_.clear();
}

void LineTransfer::finish() {
    if (!pending_.isEmpty()) {
        // One write of the buffer for the whole run: the new lines take the
        // next numbers in their order.
        QList<LineRow> all = invoice_.lines();
        // New lines go after the existing ones, which must be in the list because setLines is
        // given the whole buffer.
        all += pending_;
        invoice_.setLines(all);
        pending_.clear();
        invoice_.SetModified();
    }
    // Runs even when no line was appended, while SetModified is called only when there were some.
    invoice_.Recalculate(true);
}

bool LineTransfer::append(int goods, const QString &shownCode, double quantity, double price, int project,
                          int object) {
    const core::CompanyRecord &c = core::companySettings().company;
    LineRow l = invoice_.NewLine();
    l.Kodas = goods;
    // The fill comes before the assignments below, so the source's price and quantity stand
    // whatever the fill wrote. An unknown code is reported as the source spelled it, since goods
    // may be just -999.
    if (!invoice_.FillLineFromGoods(l)) {
        Memo1 << QStringLiteral("Nerastas prekės kodas: ") + shownCode;
        return false;
    }
    l.Padalinys = invoice_.header.PKodas;
    // The invoice keeps its prices with the purchase-price decimals.
    l.Kaina = core::RoundToDecimals(c.Pirk_Kain, price);
    l.Kiekis = core::RoundToDecimals(c.Pr_Kiek, quantity);
    if (project != 0)
        l.Projekt = project;
    if (object != 0)
        l.Objekt = object;
    const std::optional<VatCode> vat = invoice_.lookups().vatCode(l.Pvm);
    // Computed from the already rounded price and quantity, so the sums agree with what the line
    // stores. An unknown VAT code is passed as null.
    ComputeLineSums(l, vat ? &*vat : nullptr, c.Pirk_Kain);
    l.Nr = 0;
    pending_ << l;
    ++appended_;
    return true;
}

bool LineTransfer::RunExcel(const QString &path, QString *error) {
    excel::SheetCells cells;
    try {
        cells = excel::ReadActiveSheet(path);
    } catch (const excel::WorkbookReadError &e) {
        if (error)
            *error = QStringLiteral("Failo %1 nepavyko atidaryti: %2").arg(path, e.reason());
        return false;
    }
    const QString refusal = RunExcelRows(cells);
    if (!refusal.isEmpty() && error)
        *error = refusal;
    return refusal.isEmpty();
}

QString LineTransfer::RunExcelRows(const excel::SheetCells &cells) {
    // The whole sheet read first: a number no field keeps, or a price the
    // line's sum gives past the bound, refuses the workbook, and the invoice
    // takes none of its lines.
    struct Row {
        QString code;
        double quantity, price;
        bool cardPrice;  // no price and no sum: the goods' purchase price
    };
    const int priceDecimals = core::companySettings().company.Pirk_Kain;
    const QString price = QStringLiteral("C"), sum = QStringLiteral("D");
    QList<Row> rows;
    for (int r = 1; r <= cells.lastRow(); ++r) {
        const QString code = cells.text(r, 1).trimmed();
        if (code.isEmpty())
            break;
        core::FileLineNumbers numbers(r);
        Row row{code, numbers.read(QStringLiteral("B"), cells.text(r, 2), stock::WorkbookNumberRule()),
                numbers.read(price, cells.text(r, 3), stock::WorkbookNumberRule()), false};
        const double amount = numbers.read(sum, cells.text(r, 4), stock::WorkbookNumberRule());
        // A given price is kept, and its product with the quantity is only checked against the
        // bound. Without a price, the sum decides: quantity 3 and sum 10 with two price decimals
        // give 3.33. A quantity near zero gives price 0 instead of a division, and a sum near zero
        // as well leaves the price to the goods record.
        if (row.price >= 0.000001)
            numbers.amount(price, row.price * row.quantity);
        else if (std::fabs(amount) <= 0.009)
            row.cardPrice = true;
        else
            row.price = std::fabs(row.quantity) <= 0.009
                            ? 0
                            : numbers.amount(sum, core::RoundToDecimals(priceDecimals, amount / row.quantity));
        if (numbers.refused())
            return numbers.refusal();
        rows << row;
    }
    begin();
    for (const Row &row : std::as_const(rows)) {
        const int goods = resolve(row.code);
        // Looked up before the quantity is tested, so an unknown code is listed in Memo1 even when
        // its row has no quantity.
        const std::optional<core::CurrentGoodsRecord> g = invoice_.lookups().goodsItem(goods);
        if (!g) {
            Memo1 << QStringLiteral("Nerastas prekės kodas: ") + row.code;
            continue;
        }
        if (row.quantity > 0)
            append(goods, row.code, row.quantity, row.cardPrice ? g->Kaina : row.price, 0, 0);
    }
    finish();
    return {};
}

void LineTransfer::RunGoodsList(const stock::GoodsListRows &rows, const QString &project, const QString &object) {
    runGoodsRows(rows.size(), [&](size_t i) -> const stock::GoodsListRow & { return rows[i]; }, project, object);
}

void LineTransfer::RunGoodsList(const std::vector<stock::GoodsListRow> &rows, const QString &project,
                                const QString &object) {
    runGoodsRows(rows.size(), [&](size_t i) -> const stock::GoodsListRow & { return rows[i]; }, project, object);
}

void LineTransfer::runGoodsRows(size_t count, const std::function<const stock::GoodsListRow &(size_t)> &row,
                                const QString &project, const QString &object) {
    begin();
    const int p = ltWhole(project), o = ltWhole(object);
    for (size_t i = 0; i < count; ++i) {
        const stock::GoodsListRow &r = row(i);
        // A missing quantity counts as 0 and is skipped, so the dereference in the append call
        // below always has a value.
        if (r.Kodas.trimmed().isEmpty() || r.Kiekis.value_or(0) <= 0.009)
            continue;
        // A missing price becomes 0 here; the goods' purchase price is not taken as it is for a
        // workbook.
        append(resolve(r.Kodas), r.Kodas.trimmed(), *r.Kiekis, r.KainaBePVM.value_or(0), p, o);
    }
    finish();
}

void LineTransfer::RunWriteOff(const QList<TransferSourceLine> &lines) {
    begin();
    for (const TransferSourceLine &l : lines) {
        if (l.code.trimmed().isEmpty() || l.quantity <= 0.009)
            continue;
        // These codes bypass resolve, so the code map cannot redirect them, and each line brings
        // its own project and object.
        bool ok = false;
        const int goods = l.code.trimmed().toInt(&ok);
        append(ok ? goods : kLtNoGoods, l.code.trimmed(), l.quantity, l.price, l.project, l.object);
    }
    finish();
}

}  // namespace purchases
