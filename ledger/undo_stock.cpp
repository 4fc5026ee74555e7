#include "ledger/undo_stock.h"

#include "core/company_settings.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "platform/db/db.h"

#include <QList>

#include <cmath>
#include <memory>

namespace ledger {

namespace {

using namespace ddf;

QString stockTable(const char *table) { return QString::fromLatin1(table); }

// A held source record ends the whole deletion: skipping it would commit a
// half-undone document.
void holdRecord(db::Table &t) {
    if (core::WaitForRecordUnlock(t))
        throw db::DbError(db::ErrorCode::RecordLocked, QStringLiteral("Įrašas užblokuotas"));
}

int quantityDecimals() { return core::companySettings().company.Pr_Kiek; }

QString costText(double price) {
    return QString::number(price, 'f', core::companySettings().company.Pirk_Kain);
}

double stockMoney(double v) { return core::RoundToDecimals(2, v); }

// A text "T"/"G" mark compared as the documents write it.
bool markIs(db::Table &t, const char *field, const char *mark) {
    return t.field(field).asString().trimmed().compare(QLatin1String(mark), Qt::CaseInsensitive) == 0;
}

void clearMark(db::Table &t, const char *field) {
    holdRecord(t);
    db::EditGuard edit(t);
    t.field(field).clear();
    edit.post();
}

// Deletes every record in the table's current range.
void removeAllInRange(db::Table &t) {
    t.first();
    while (!t.eof()) {
        holdRecord(t);
        t.remove();
    }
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
        for (; !t_.eof(); t_.next()) {
            const double issued = t_.field(PrekJud::PardKie).asFloat();
            if (std::abs(issued) < 0.00009)
                continue;
            if (q < issued) {
                lower(q, s);
                break;
            }
            q -= issued;
            s -= t_.field(PrekJud::PardSum).asFloat();
            clear();
        }
        t_.cancelRange();
    }

    // Lines without a lot reference: the lots of the department and goods
    // whose cost reads as the line's price.
    void giveBackByPrice(int department, qint64 goods, double price, double q, double s, bool movement) {
        t_.setIndexFields(movement ? QStringLiteral("Pkodas;Prkodas;Kaina;Data") : QStringLiteral("Pkodas;Prkodas;Data"));
        const double threshold = movement ? 0.00009 : 0.000009;
        const QString priceText = costText(price);
        t_.setRange({department, goods}, {department, goods});
        for (t_.first(); !t_.eof() && std::abs(q) > 1e-9; t_.next()) {
            const double issued = t_.field(PrekJud::PardKie).asFloat();
            if (costText(t_.field(PrekJud::Kaina).asFloat()) != priceText || std::abs(issued) < threshold)
                continue;
            if (q <= issued) {
                lower(q, s);
                break;
            }
            q -= issued;
            s -= t_.field(PrekJud::PardSum).asFloat();
            clear();
        }
        t_.cancelRange();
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
        removeAllInRange(t_);
        t_.cancelRange();
        return true;
    }

private:
    void lower(double q, double s) {
        holdRecord(t_);
        db::EditGuard edit(t_);
        t_.field(PrekJud::PardKie).setAsFloat(core::RoundToDecimals(qd_, t_.field(PrekJud::PardKie).asFloat() - q));
        t_.field(PrekJud::PardSum).setAsFloat(stockMoney(t_.field(PrekJud::PardSum).asFloat() - s));
        t_.field(PrekJud::PardPoz).setAsBoolean(false);
        edit.post();
    }
    void clear() {
        holdRecord(t_);
        db::EditGuard edit(t_);
        t_.field(PrekJud::PardKie).setAsFloat(0);
        t_.field(PrekJud::PardSum).setAsFloat(0);
        t_.field(PrekJud::PardPoz).setAsBoolean(false);
        edit.post();
    }

    db::Table t_;
    int qd_;
};

// Lowers the paid amounts of an advance payment or receipt by what an
// invoice used of it.
void giveBackAdvance(db::Table &payments, qint64 number, double amount, double paymentCurrencyAmount) {
    if (!payments.findKey({number}))
        return;
    holdRecord(payments);
    db::EditGuard edit(payments);
    payments.field(QStringLiteral("ASuma")).setAsFloat(stockMoney(payments.field(QStringLiteral("ASuma")).asFloat() - amount));
    payments.field(QStringLiteral("AVsuma"))
        .setAsFloat(stockMoney(payments.field(QStringLiteral("AVsuma")).asFloat() - paymentCurrencyAmount));
    edit.post();
}

// A document line's lot reference counts when it names a document.
bool hasLotReference(db::Table &t, const char *field) { return t.field(field).asInteger() != 0; }

void undoWriteOffDocument(const QString &folder, qint64 number) {
    int department = 0;
    bool hasDepartment = false;
    db::Table head(folder, stockTable(Atsnur1::table_));
    head.open();
    if (head.findKey({number})) {
        department = int(head.field(Atsnur1::Pkodas).asInteger());
        hasDepartment = true;
        clearMark(head, Atsnur1::Tpoz);
    }
    db::Table lines(folder, stockTable(atsnur2::table_));
    lines.open();
    lines.setRange({number}, {number});
    lines.first();
    if (lines.eof())
        return;
    const bool referenced = hasLotReference(lines, atsnur2::FaktNr);
    Lots lots(folder);
    for (; !lines.eof(); lines.next()) {
        const qint64 goods = lines.field(atsnur2::Prkodas).asInteger();
        const double q = lines.field(atsnur2::Prkiekis).asFloat();
        const double s = lines.field(atsnur2::PrSuma).asFloat();
        if (referenced)
            lots.giveBackToLot(int(lines.field(atsnur2::Dtipas).asInteger()), lines.field(atsnur2::FaktNr).asInteger(),
                               lines.field(atsnur2::FaktEilNr).asInteger(), goods, q, s);
        else if (hasDepartment)
            lots.giveBackByPrice(department, goods, lines.field(atsnur2::PrKaina).asFloat(), q, s, false);
        clearMark(lines, atsnur2::Tpoz);
    }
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
                removeAllInRange(lines);
                holdRecord(heads);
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
        clearMark(invoices, pard1::TPoz);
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
            holdRecord(returned);
            db::EditGuard edit(returned);
            returned.field(pard1::ASuma).setAsFloat(stockMoney(returned.field(pard1::ASuma).asFloat() - amount));
            returned.field(pard1::Vapsuma).setAsFloat(stockMoney(returned.field(pard1::Vapsuma).asFloat() - currencyAmount));
            returned.field(pard1::APoz).clear();
            edit.post();
        }
        clearMark(lines, pard2::TPoz);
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

    db::Table advances(folder, stockTable(pard5::table_));
    advances.open();
    advances.setRange({ctx.Dnum}, {ctx.Dnum});
    advances.first();
    if (!advances.eof()) {
        db::Table receipts(folder, stockTable(ipl1::table_));
        receipts.open();
        for (; !advances.eof(); advances.next())
            giveBackAdvance(receipts, advances.field(pard5::MokNr).asInteger(),
                            advances.field(pard5::Suma).asFloat() + advances.field(pard5::KursoPasikeit).asFloat(),
                            advances.field(pard5::SumMokVal).asFloat());
    }
    return true;
}

bool UndoPurchaseInvoice(UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    db::Table book(folder, stockTable(pirknyg1::table_));
    book.open();
    if (book.findKey({ctx.Dnum}) && std::abs(book.field(pirknyg1::ASuma).asFloat()) > 0.001) {
        db::Table payments(folder, stockTable(mok2::table_));
        payments.open();
        payments.setIndexFields(QStringLiteral("Gkodas;TfaktNr"));
        const QVariant client = book.field(pirknyg1::TpKodas).asInteger();
        const QVariant number = book.field(pirknyg1::TFaktNr).asString();
        payments.setRange({client, number}, {client, number});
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
        db::Table lines(folder, stockTable(pirkim2::table_));
        lines.open();
        lines.setRange({invoice}, {invoice});
        lines.first();
        std::unique_ptr<Lots> lots;
        for (; !lines.eof(); lines.next()) {
            if (isReturn) {
                if (!lots)
                    lots = std::make_unique<Lots>(folder);
                lots->giveBackToLot(1, lines.field(pirkim2::GrazFaktura).asInteger(), lines.field(pirkim2::EilNr).asInteger(),
                                    lines.field(pirkim2::PrKodas).asInteger(), lines.field(pirkim2::PrKiekis).asFloat(),
                                    lines.field(pirkim2::PrSuma).asFloat());
            }
            clearMark(lines, pirkim2::TPoz);
        }
        holdRecord(invoices);
        db::EditGuard edit(invoices);
        invoices.field(pirkim1::TPoz).clear();
        invoices.field(pirkim1::PKnyg).clear();
        edit.post();
    }

    {
        db::Table used(folder, stockTable(pirkim5::table_));
        used.open();
        used.setIndexFields(QStringLiteral("SaskNr"));
        used.setRange({ctx.Dnum}, {ctx.Dnum});
        used.first();
        if (!used.eof()) {
            db::Table payments(folder, stockTable(mok1::table_));
            payments.open();
            for (; !used.eof(); used.next())
                giveBackAdvance(payments, used.field(pirkim5::MokNr).asInteger(),
                                used.field(pirkim5::Suma).asFloat() + used.field(pirkim5::KursoPasikeit).asFloat(),
                                used.field(pirkim5::SumMokVal).asFloat());
        }
    }

    // Every cost invoice goes with the purchase, however many there are.
    if (!costInvoices.isEmpty()) {
        db::Table costLines(folder, stockTable(pirknyg2::table_));
        costLines.open();
        for (const qint64 n : costInvoices) {
            if (book.findKey({n})) {
                holdRecord(book);
                book.remove();
            }
            costLines.setRange({n}, {n});
            removeAllInRange(costLines);
        }
    }

    if (book.findKey({ctx.Dnum})) {
        db::Table terms(folder, stockTable(Mter::table_));
        terms.open();
        const bool isReturn = terms.findKey({book.field(pirknyg1::MTerm).asString()}) && markIs(terms, Mter::Tipas, "G");
        clearMark(book, pirknyg1::TPoz);
        if (isReturn) {
            const double sum = book.field(pirknyg1::Suma).asFloat();
            const double currencySum = book.field(pirknyg1::Vsuma).asFloat();
            db::Table returned(folder, stockTable(pirknyg1::table_));
            returned.open();
            returned.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
            const QVariant client = book.field(pirknyg1::TpKodas).asInteger();
            const QVariant number = book.field(pirknyg1::TFaktNr).asString();
            returned.setRange({client, number}, {client, number});
            returned.first();
            // The return itself carries the same supplier and number.
            while (!returned.eof() && returned.field(pirknyg1::FaktNr).asInteger() == ctx.Dnum)
                returned.next();
            if (!returned.eof()) {
                holdRecord(returned);
                db::EditGuard edit(returned);
                returned.field(pirknyg1::ASuma).setAsFloat(stockMoney(returned.field(pirknyg1::ASuma).asFloat() - sum));
                returned.field(pirknyg1::Vapsuma).setAsFloat(stockMoney(returned.field(pirknyg1::Vapsuma).asFloat() - currencySum));
                returned.field(pirknyg1::APoz).clear();
                edit.post();
            }
        }
    }

    if (invoices.findKey({ctx.Dnum})) {
        holdRecord(invoices);
        db::EditGuard edit(invoices);
        invoices.field(pirkim1::TPoz).clear();
        invoices.field(pirkim1::PKnyg).clear();
        edit.post();
    }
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
        bool ok = false;
        consumed = receipts.field(pirkim1::PFaktNr).asString().trimmed().toLongLong(&ok);
        if (!ok)
            consumed = 0;
        if (!Lots(folder).removeReceipt(1, ctx.Dnum, false))
            return false;
        db::Table lines(folder, stockTable(pirkim2::table_));
        lines.open();
        lines.setRange({ctx.Dnum}, {ctx.Dnum});
        for (lines.first(); !lines.eof(); lines.next())
            clearMark(lines, pirkim2::TPoz);
        holdRecord(receipts);
        db::EditGuard edit(receipts);
        receipts.field(pirkim1::TPoz).clear();
        receipts.field(pirkim1::PKnyg).clear();
        edit.post();
    }
    db::Table accountLines(folder, stockTable(pirkim3::table_));
    accountLines.open();
    accountLines.setRange({ctx.Dnum}, {ctx.Dnum});
    removeAllInRange(accountLines);
    undoWriteOffDocument(folder, consumed);
    return true;
}

bool UndoStockMovement(UndoContext &ctx) {
    const QString &folder = ctx.dataFolder;
    Lots lots(folder);
    if (!lots.removeReceipt(2, ctx.Dnum, true))
        return false;
    int sender = 0;
    bool hasSender = false;
    db::Table head(folder, stockTable(Pvid1::table_));
    head.open();
    if (head.findKey({ctx.Dnum})) {
        sender = int(head.field(Pvid1::Siuntejas).asInteger());
        hasSender = true;
        clearMark(head, Pvid1::Tpoz);
    }
    db::Table lines(folder, stockTable(pvid2::table_));
    lines.open();
    lines.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
    lines.setRange({ctx.Dnum}, {ctx.Dnum});
    lines.first();
    if (lines.eof())
        return true;
    const bool referenced = hasLotReference(lines, pvid2::FaktNr);
    for (; !lines.eof(); lines.next()) {
        const qint64 goods = lines.field(pvid2::Prkodas).asInteger();
        const double q = lines.field(pvid2::Prkiekis).asFloat();
        const double s = lines.field(pvid2::Prsuma).asFloat();
        if (referenced)
            lots.giveBackToLot(int(lines.field(pvid2::Dtipas).asInteger()), lines.field(pvid2::FaktNr).asInteger(),
                               lines.field(pvid2::FaktEilnr).asInteger(), goods, q, s);
        clearMark(lines, pvid2::Tpoz);
        if (!referenced && hasSender)
            lots.giveBackByPrice(sender, goods, lines.field(pvid2::Kaina).asFloat(), q, s, true);
    }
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
