#include "purchases/invoice/line_transfer.h"

#include "core/company_settings.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/excel/workbook_reader.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/purchase_lookups.h"
#include "stock/reports/goods_list.h"

#include <cmath>

namespace purchases {

namespace {

constexpr int kLtNoGoods = -999;

QString ltL(const char *s) { return QString::fromLatin1(s); }

// A cell's number; an empty or unreadable one 0.
double ltNumber(const QString &text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// A project or object criterion: a whole number, else none.
int ltWhole(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

}  // namespace

LineTransfer::LineTransfer(PurchaseInvoiceModel &invoice) : invoice_(invoice) {}

LineTransfer::~LineTransfer() = default;

int LineTransfer::resolve(const QString &code) const {
    const QString outside = code.trimmed();
    if (!mapLooked_) {
        mapLooked_ = true;
        const QString folder = invoice_.dataFolder();
        if (db::Folder::tableExists(folder, ltL(ddf::prekiukodai::table_))) {
            map_ = std::make_unique<db::Table>(folder, ltL(ddf::prekiukodai::table_));
            map_->open(db::OpenMode::ReadOnly);
        }
    }
    if (map_ && map_->findKey({1, outside}))
        return int(map_->field(ltL(ddf::prekiukodai::PrekesKodas)).asInteger());
    bool ok = false;
    const int own = outside.toInt(&ok);
    return ok ? own : kLtNoGoods;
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
        all += pending_;
        invoice_.setLines(all);
        pending_.clear();
        invoice_.SetModified();
    }
    invoice_.Recalculate(true);
}

bool LineTransfer::append(int goods, const QString &shownCode, double quantity, double price, int project,
                          int object) {
    const core::CompanyRecord &c = core::companySettings().company;
    LineRow l = invoice_.NewLine();
    l.Kodas = goods;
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
    RunExcelRows(cells);
    return true;
}

void LineTransfer::RunExcelRows(const excel::SheetCells &cells) {
    begin();
    const int priceDecimals = core::companySettings().company.Pirk_Kain;
    for (int r = 1; r <= cells.lastRow(); ++r) {
        const QString code = cells.text(r, 1).trimmed();
        if (code.isEmpty())
            break;
        const int goods = resolve(code);
        const std::optional<core::CurrentGoodsRecord> g = invoice_.lookups().goodsItem(goods);
        if (!g) {
            Memo1 << QStringLiteral("Nerastas prekės kodas: ") + code;
            continue;
        }
        const double quantity = ltNumber(cells.text(r, 2));
        const double amount = ltNumber(cells.text(r, 4));
        double price = ltNumber(cells.text(r, 3));
        if (price < 0.000001) {
            if (std::fabs(amount) <= 0.009)
                price = g->Kaina;
            else if (std::fabs(quantity) <= 0.009)
                price = 0;
            else
                price = core::RoundToDecimals(priceDecimals, amount / quantity);
        }
        if (quantity > 0)
            append(goods, code, quantity, price, 0, 0);
    }
    finish();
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
        if (r.Kodas.trimmed().isEmpty() || r.Kiekis.value_or(0) <= 0.009)
            continue;
        append(resolve(r.Kodas), r.Kodas.trimmed(), *r.Kiekis, r.KainaBePVM.value_or(0), p, o);
    }
    finish();
}

void LineTransfer::RunWriteOff(const QList<TransferSourceLine> &lines) {
    begin();
    for (const TransferSourceLine &l : lines) {
        if (l.code.trimmed().isEmpty() || l.quantity <= 0.009)
            continue;
        bool ok = false;
        const int goods = l.code.trimmed().toInt(&ok);
        append(ok ? goods : kLtNoGoods, l.code.trimmed(), l.quantity, l.price, l.project, l.object);
    }
    finish();
}

}  // namespace purchases
