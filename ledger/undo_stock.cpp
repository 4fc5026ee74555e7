#include "ledger/undo_stock.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ledger/source_records.h"
#include "platform/db/db.h"

#include <QList>

#include <cmath>
#include <memory>
#include <optional>

namespace ledger {

namespace {

using namespace ddf;

QString stockTable(const char *table) { return QString::fromLatin1(table); }

int quantityDecimals() { return core::companySettings().company.Pr_Kiek; }

QString costText(double price) {
    return QString::number(price, 'f', core::companySettings().company.Pirk_Kain);
}

double stockMoney(double v) { return core::RoundToDecimals(2, v); }

// A text "T"/"G" mark compared as the documents write it.
bool markIs(db::Table &t, const char *field, const char *mark) {
    return t.field(field).asString().trimmed().compare(QLatin1String(mark), Qt::CaseInsensitive) == 0;
}

class Lots {
public:
    explicit Lots(const QString &folder) : t_(folder, stockTable(PrekJud::table_)), qd_(quantityDecimals()) { t_.open(); }

    // Gives q and s back to the lot a document line names.
    void giveBackToLot(int kind, qint64 document, qint64 line, qint64 goods, double q, double s) {
        t_.setIndexFields(QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"));
        t_.setRange({kind, document, line, goods}, {kind, document, line, goods});
        t_.first();
        if (t_.eof()) {
            t_.cancelRange();
            return;  // the lot is gone: nothing to give back to
        }
        if (kind != 2) {
            lower(q, s);
            t_.cancelRange();
            return;
        }
        // Several movement lots can share one key: fill them back in order.
        fillBack(q, s, 0.00009, QString());
    }

    // Lines without a lot reference: the lots of the department and goods
    // whose cost reads as the line's price.
    void giveBackByPrice(int department, qint64 goods, double price, double q, double s, bool movement) {
        t_.setIndexFields(movement ? QStringLiteral("Pkodas;Prkodas;Kaina;Data") : QStringLiteral("Pkodas;Prkodas;Data"));
        t_.setRange({department, goods}, {department, goods});
        t_.first();
        fillBack(q, s, movement ? 0.00009 : 0.000009, costText(price));
    }

    // Removes the lots a receipt brought in; refuses with message 25 when any
    // of them has been issued from.
    bool removeReceipt(int kind, qint64 document, bool nameGoods) {
        t_.setIndexFields(QStringLiteral("Dtipas;Dnum;Eilnr;Prkodas"));
        t_.setRange({kind, document}, {kind, document});
        for (t_.first(); !t_.eof(); t_.next()) {
            if (t_.field(PrekJud::PardKie).asFloat() > 0.000001) {
                const QString goods = t_.field(PrekJud::PrKodas).asString();
                t_.cancelRange();
                core::ShowErrorByCode(25, nameGoods ? QStringLiteral(" Prekė: ") + goods : QString());
                return false;
            }
        }
        removeSourceRange(t_);
        t_.cancelRange();
        return true;
    }

private:
    // Gives q and s back to the lots of the range from the current one on,
    // passing over those that issued less than minIssued (and, with a price,
    // those whose cost reads otherwise): a lot q covers is cleared, the first
    // one it does not takes the rest and ends the walk. Walking by price, a
    // lot issued exactly q takes the rest too, and the walk ends once q is
    // given back.
    void fillBack(double q, double s, double minIssued, const QString &priceText) {
        const bool byPrice = !priceText.isEmpty();
        for (; !t_.eof() && (!byPrice || std::abs(q) > 1e-9); t_.next()) {
            const double issued = t_.field(PrekJud::PardKie).asFloat();
            if (std::abs(issued) < minIssued || (byPrice && costText(t_.field(PrekJud::Kaina).asFloat()) != priceText))
                continue;
            if (q < issued || (byPrice && q == issued)) {
                lower(q, s);
                break;
            }
            q -= issued;
            s -= t_.field(PrekJud::PardSum).asFloat();
            clear();
        }
        t_.cancelRange();
    }

    void lower(double q, double s) {
        holdSourceRecord(t_);
        db::EditGuard edit(t_);
        t_.field(PrekJud::PardKie).setAsFloat(core::RoundToDecimals(qd_, t_.field(PrekJud::PardKie).asFloat() - q));
        t_.field(PrekJud::PardSum).setAsFloat(stockMoney(t_.field(PrekJud::PardSum).asFloat() - s));
        t_.field(PrekJud::PardPoz).setAsBoolean(false);
        edit.post();
    }
    void clear() {
        holdSourceRecord(t_);
        db::EditGuard edit(t_);
        t_.field(PrekJud::PardKie).setAsFloat(0);
        t_.field(PrekJud::PardSum).setAsFloat(0);
        t_.field(PrekJud::PardPoz).setAsBoolean(false);
        edit.post();
    }

    db::Table t_;
    int qd_;
};

// Advance receipts and payments spell their paid fields alike.
const PaidFields kAdvancePaid{mok1::ASuma, mok1::AVsuma};

// Every advance payment or receipt an invoice used (rows of pard5 or pirkim5,
// which share their fields) gets back what the invoice took of it.
void giveBackAdvances(const QString &folder, const char *usesTable, const QString &usesIndex, qint64 invoice,
                      const char *paymentsTable) {
    db::Table used(folder, stockTable(usesTable));
    used.open();
    if (!usesIndex.isEmpty())
        used.setIndexFields(usesIndex);
    used.setRange({invoice}, {invoice});
    used.first();
    if (used.eof())
        return;
    db::Table payments(folder, stockTable(paymentsTable));
    payments.open();
    for (; !used.eof(); used.next()) {
        if (payments.findKey({used.field(pard5::MokNr).asInteger()}))
            takeOffPaid(payments, kAdvancePaid,
                        used.field(pard5::Suma).asFloat() + used.field(pard5::KursoPasikeit).asFloat(),
                        used.field(pard5::SumMokVal).asFloat());
    }
}

// Clears the confirmation of a purchase receipt's header.
void unconfirmReceipt(db::Table &receipts) {
    holdSourceRecord(receipts);
    db::EditGuard edit(receipts);
    receipts.field(pirkim1::TPoz).clear();
    receipts.field(pirkim1::PKnyg).clear();
    edit.post();
}

// Clears the marks of the receipt's lines, then its header's; the lines of a
// return first give their quantities back to the lots they returned.
void unconfirmReceiptLines(const QString &folder, db::Table &receipts, qint64 receipt, bool isReturn) {
    db::Table lines(folder, stockTable(pirkim2::table_));
    lines.open();
    lines.setRange({receipt}, {receipt});
    std::unique_ptr<Lots> lots;
    for (lines.first(); !lines.eof(); lines.next()) {
        if (isReturn) {
            if (!lots)
                lots = std::make_unique<Lots>(folder);
            lots->giveBackToLot(1, lines.field(pirkim2::GrazFaktura).asInteger(), lines.field(pirkim2::EilNr).asInteger(),
                                lines.field(pirkim2::PrKodas).asInteger(), lines.field(pirkim2::PrKiekis).asFloat(),
                                lines.field(pirkim2::PrSuma).asFloat());
        }
        clearSourceMark(lines, pirkim2::TPoz);
    }
    unconfirmReceipt(receipts);
}

// Limits t, ordered by the index given (supplier, invoice number), to the
// supplier and invoice number of the purchase-book entry.
void rangeOnSupplierInvoice(db::Table &t, const QString &index, db::Table &book) {
    t.setIndexFields(index);
    const QVariant client = book.field(pirknyg1::TpKodas).asInteger();
    const QVariant number = book.field(pirknyg1::TFaktNr).asString();
    t.setRange({client, number}, {client, number});
}

// A document line's lot reference counts when it names a document.
bool hasLotReference(db::Table &t, const char *field) { return t.field(field).asInteger() != 0; }

// The fields of an issue document's lines (write-offs atsnur2, movements
// pvid2), which each spells its own way.
struct IssueLineFields {
    const char *goods, *quantity, *sum, *lotKind, *lotDocument, *lotLine, *price, *mark;
};

const IssueLineFields kWriteOffLine{atsnur2::Prkodas, atsnur2::Prkiekis, atsnur2::PrSuma, atsnur2::Dtipas,
                                    atsnur2::FaktNr,  atsnur2::FaktEilNr, atsnur2::PrKaina, atsnur2::Tpoz};
const IssueLineFields kMovementLine{pvid2::Prkodas, pvid2::Prkiekis, pvid2::Prsuma, pvid2::Dtipas,
                                    pvid2::FaktNr,  pvid2::FaktEilnr, pvid2::Kaina,  pvid2::Tpoz};

// Gives back what the lines of the range took, from the current line on: to
// the lots they name when the first line names one, else (with a known
// issuing department) to the department's lots whose cost reads as the
// line's price. Every line's mark is cleared.
void giveBackIssueLines(Lots &lots, db::Table &lines, const IssueLineFields &f, std::optional<int> department,
                        bool movement) {
    const bool referenced = hasLotReference(lines, f.lotDocument);
    for (; !lines.eof(); lines.next()) {
        const qint64 goods = lines.field(f.goods).asInteger();
        const double q = lines.field(f.quantity).asFloat();
        const double s = lines.field(f.sum).asFloat();
        if (referenced)
            lots.giveBackToLot(int(lines.field(f.lotKind).asInteger()), lines.field(f.lotDocument).asInteger(),
                               lines.field(f.lotLine).asInteger(), goods, q, s);
        else if (department)
            lots.giveBackByPrice(*department, goods, lines.field(f.price).asFloat(), q, s, movement);
        clearSourceMark(lines, f.mark);
    }
}

void undoWriteOffDocument(const QString &folder, qint64 number) {
    std::optional<int> department;
    db::Table head(folder, stockTable(Atsnur1::table_));
    head.open();
    if (head.findKey({number})) {
        department = int(head.field(Atsnur1::Pkodas).asInteger());
        clearSourceMark(head, Atsnur1::Tpoz);
    }
    db::Table lines(folder, stockTable(atsnur2::table_));
    lines.open();
    lines.setRange({number}, {number});
    lines.first();
    if (lines.eof())
        return;
    Lots lots(folder);
    giveBackIssueLines(lots, lines, kWriteOffLine, department, false);
}

}  // namespace

bool UndoSalesInvoice(UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    db::Table invoices(folder, stockTable(pard1::table_));
    invoices.open();
    if (invoices.findKey({ctx.Dnum})) {
        if (markIs(invoices, pard1::Tipas, "G")) {
            // The returned goods came back under a purchase receipt.
            const qint64 receipt = invoices.field(pard1::RPoz).asInteger();
            db::Table heads(folder, stockTable(pirkim1::table_));
            heads.open();
            if (heads.findKey({receipt})) {
                if (!Lots(folder).removeReceipt(1, receipt, true))
                    return false;
                db::Table lines(folder, stockTable(pirkim2::table_));
                lines.open();
                lines.setRange({receipt}, {receipt});
                removeSourceRange(lines);
                holdSourceRecord(heads);
                heads.remove();
            }
            ctx.returnDocument = true;
        }
        if (std::abs(invoices.field(pard1::ASuma).asFloat()) > 0.001) {
            const qint64 client = invoices.field(pard1::TpKodas).asInteger();
            db::Table receipts(folder, stockTable(ipl2::table_));
            receipts.open();
            receipts.setIndexFields(QStringLiteral("FaktNr"));
            receipts.setRange({ctx.Dnum}, {ctx.Dnum});
            for (receipts.first(); !receipts.eof(); receipts.next()) {
                if (receipts.field(ipl2::Gkodas).asInteger() == client && markIs(receipts, ipl2::Tpoz, "T")) {
                    core::ShowErrorByCode(14, QStringLiteral("Įplaukos Nr.") + receipts.field(ipl2::Mnum).asString());
                    return false;
                }
            }
        }
        clearSourceMark(invoices, pard1::TPoz);
    }

    db::Table lines(folder, stockTable(pard2::table_));
    lines.open();
    const bool withMarkup = lines.hasField(QStringLiteral("Proc2"));
    lines.setRange({ctx.Dnum}, {ctx.Dnum});
    db::Table returned(folder, stockTable(pard1::table_));
    returned.open();
    for (lines.first(); !lines.eof(); lines.next()) {
        if (ctx.returnDocument && returned.findKey({lines.field(pard2::GrazFaktura).asInteger()})) {
            const double markup = withMarkup ? lines.field(QStringLiteral("Proc2")).asFloat() : 0;
            const double sum = lines.field(pard2::PrSuma).asFloat();
            const double currencySum = lines.field(pard2::Vsuma).asFloat();
            const double vat = lines.field(pard2::PVMsuma).asFloat();
            const double amount = sum + core::RoundToDecimals(2, sum * markup / 100) + vat;
            const double currencyAmount = currencySum + core::RoundToDecimals(2, currencySum * markup / 100) + vat;
            takeOffPaid(returned, {pard1::ASuma, pard1::Vapsuma, pard1::APoz}, amount, currencyAmount);
        }
        clearSourceMark(lines, pard2::TPoz);
    }

    db::Table links(folder, stockTable(pard4::table_));
    links.open();
    links.setRange({ctx.Dnum}, {ctx.Dnum});
    links.first();
    if (!links.eof()) {
        Lots lots(folder);
        for (; !links.eof(); links.next())
            lots.giveBackToLot(int(links.field(pard4::Dtipas).asInteger()), links.field(pard4::Pirknr).asInteger(),
                               links.field(pard4::Eilnr).asInteger(), links.field(pard4::Prkodas).asInteger(),
                               links.field(pard4::Prkiekis).asFloat(), links.field(pard4::Prsuma).asFloat());
    }

    giveBackAdvances(folder, pard5::table_, QString(), ctx.Dnum, ipl1::table_);
    return true;
}

bool UndoPurchaseInvoice(UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    db::Table book(folder, stockTable(pirknyg1::table_));
    book.open();
    if (book.findKey({ctx.Dnum}) && std::abs(book.field(pirknyg1::ASuma).asFloat()) > 0.001) {
        db::Table payments(folder, stockTable(mok2::table_));
        payments.open();
        rangeOnSupplierInvoice(payments, QStringLiteral("Gkodas;TfaktNr"), book);
        for (payments.first(); !payments.eof(); payments.next()) {
            if (markIs(payments, mok2::Tpoz, "T") && payments.field(mok2::Avans).asInteger() != 1) {
                core::ShowErrorByCode(14, QStringLiteral("Mokėjimo Nr.") + payments.field(mok2::Mnum).asString());
                return false;
            }
        }
    }

    db::Table invoices(folder, stockTable(pirkim1::table_));
    invoices.open();
    invoices.setIndexFields(QStringLiteral("PKnyga"));
    QList<qint64> costInvoices;
    if (invoices.findKey({ctx.Dnum}) && invoices.field(pirkim1::BuhPoz).asBoolean()) {
        const qint64 invoice = invoices.field(pirkim1::FaktNr).asInteger();
        const bool isReturn = markIs(invoices, pirkim1::Tipas, "G");
        if (isReturn)
            ctx.returnDocument = true;
        {
            db::Table costs(folder, stockTable(pirkim6::table_));
            costs.open();
            costs.setRange({invoice}, {invoice});
            for (costs.first(); !costs.eof(); costs.next())
                if (const qint64 n = costs.field(pirkim6::SaskNr).asInteger())
                    costInvoices.append(n);
        }
        if (!Lots(folder).removeReceipt(1, invoice, true))
            return false;
        {
            db::Table assets(folder, stockTable(ttpirk1::table_));
            assets.open();
            assets.setIndexFields(QStringLiteral("FaktNr"));
            assets.setRange({invoice}, {invoice});
            for (assets.first(); !assets.eof(); assets.next()) {
                if (markIs(assets, ttpirk1::TPoz, "T")) {
                    core::ShowErrorByCode(0, QStringLiteral("Negalima pašalinti - dokumentas patvirtintas trump.turto modulyje."));
                    return false;
                }
            }
        }
        unconfirmReceiptLines(folder, invoices, invoice, isReturn);
    }

    giveBackAdvances(folder, pirkim5::table_, QStringLiteral("SaskNr"), ctx.Dnum, mok1::table_);

    // Every cost invoice goes with the purchase, however many there are.
    if (!costInvoices.isEmpty()) {
        db::Table costLines(folder, stockTable(pirknyg2::table_));
        costLines.open();
        for (const qint64 n : costInvoices) {
            if (book.findKey({n})) {
                holdSourceRecord(book);
                book.remove();
            }
            costLines.setRange({n}, {n});
            removeSourceRange(costLines);
        }
    }

    if (book.findKey({ctx.Dnum})) {
        db::Table terms(folder, stockTable(Mter::table_));
        terms.open();
        const bool isReturn = terms.findKey({book.field(pirknyg1::MTerm).asString()}) && markIs(terms, Mter::Tipas, "G");
        clearSourceMark(book, pirknyg1::TPoz);
        if (isReturn) {
            const double sum = book.field(pirknyg1::Suma).asFloat();
            const double currencySum = book.field(pirknyg1::Vsuma).asFloat();
            db::Table returned(folder, stockTable(pirknyg1::table_));
            returned.open();
            rangeOnSupplierInvoice(returned, QStringLiteral("TpKodas;TFaktNr"), book);
            returned.first();
            // The return itself carries the same supplier and number.
            while (!returned.eof() && returned.field(pirknyg1::FaktNr).asInteger() == ctx.Dnum)
                returned.next();
            if (!returned.eof())
                takeOffPaid(returned, {pirknyg1::ASuma, pirknyg1::Vapsuma, pirknyg1::APoz}, sum, currencySum);
        }
    }

    if (invoices.findKey({ctx.Dnum}))
        unconfirmReceipt(invoices);
    return true;
}

bool UndoStockWriteOff(UndoContext &ctx) {
    undoWriteOffDocument(ctx.dataFolder, ctx.Dnum);
    return true;
}

bool UndoProduction(UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    qint64 consumed = 0;
    db::Table receipts(folder, stockTable(pirkim1::table_));
    receipts.open();
    if (receipts.findKey({ctx.Dnum})) {
        consumed = sourceNumber(receipts.field(pirkim1::PFaktNr).asString(), 0);
        if (!Lots(folder).removeReceipt(1, ctx.Dnum, false))
            return false;
        unconfirmReceiptLines(folder, receipts, ctx.Dnum, false);
    }
    db::Table accountLines(folder, stockTable(pirkim3::table_));
    accountLines.open();
    accountLines.setRange({ctx.Dnum}, {ctx.Dnum});
    removeSourceRange(accountLines);
    undoWriteOffDocument(folder, consumed);
    return true;
}

bool UndoStockMovement(UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    Lots lots(folder);
    if (!lots.removeReceipt(2, ctx.Dnum, true))
        return false;
    std::optional<int> sender;
    db::Table head(folder, stockTable(Pvid1::table_));
    head.open();
    if (head.findKey({ctx.Dnum})) {
        sender = int(head.field(Pvid1::Siuntejas).asInteger());
        clearSourceMark(head, Pvid1::Tpoz);
    }
    db::Table lines(folder, stockTable(pvid2::table_));
    lines.open();
    lines.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
    lines.setRange({ctx.Dnum}, {ctx.Dnum});
    lines.first();
    if (lines.eof())
        return true;
    giveBackIssueLines(lots, lines, kMovementLine, sender, true);
    return true;
}

void registerStockUndoSteps() {
    registerUndoStep(2, UndoSalesInvoice);
    registerUndoStep(4, UndoPurchaseInvoice);
    registerUndoStep(8, UndoStockWriteOff);
    registerUndoStep(9, UndoStockMovement);
    registerUndoStep(11, UndoProduction);
}

}  // namespace ledger
