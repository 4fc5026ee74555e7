#include "payments/undo_steps.h"

#include "core/messages.h"
#include "ddf/names.h"
#include "core/ledger/source_records.h"
#include "payments/paid_amounts.h"
#include "platform/db/table.h"

#include <optional>

namespace payments {

namespace {

constexpr int kReceipt = 3;
constexpr int kPayment = 5;

// The tables of one side; headers and paid-document lines of receipts and
// payments share their fields, as do the two advance-use tables.
struct Side {
    bool receipt;
    const char *header;
    const char *lines;
    const char *advanceUses;
    int ordinaryCode;  // revaluation side of an ordinary document
    int advanceCode;   // of an advance or other-side document
};

const Side kReceiptSide{true, ddf::ipl1::table_, ddf::ipl2::table_, ddf::pard5::table_, 2, 1};
const Side kPaymentSide{false, ddf::mok1::table_, ddf::mok2::table_, ddf::pirkim5::table_, 1, 2};

struct Document {
    qint64 number = 0;
    qint64 currency = 0;
    int kind = 0;  // Avans: 0 ordinary, 1 advance, 2 settling the other side
    qint64 client = 0;
    QString date;
    int sideCode = 0;
    bool revaluation = false;
};

class PaymentUndo {
public:
    PaymentUndo(const core::UndoContext &ctx, const Side &side)
        : folder_(ctx.dataFolder), side_(side), header_(ctx.dataFolder, QString::fromLatin1(side.header)),
          lines_(ctx.dataFolder, QString::fromLatin1(side.lines)),
          rows_(ctx.dataFolder, QString::fromLatin1(ddf::kursoitaka2::table_)) {
        doc_.number = ctx.Dnum;
    }

    bool run() {
        header_.open();
        lines_.open();
        lines_.setRange({doc_.number}, {doc_.number});
        rows_.open();
        rows_.setIndexFields(QStringLiteral("Tpkodas;Faktnr;Data"));
        doc_.sideCode = side_.ordinaryCode;
        if (header_.findKey({doc_.number}) && !undoHeader())
            return false;
        undoLines();
        return true;
    }

private:
    bool undoHeader() {
        using namespace ddf::ipl1;
        doc_.kind = int(header_.field(Avans).asInteger());
        if (doc_.kind == 1 && advanceUsed())
            return false;
        doc_.currency = header_.field(Vkodas).asInteger();
        doc_.client = header_.field(Tpkodas).asInteger();
        doc_.date = header_.field(Mdata).asString();
        doc_.sideCode = doc_.kind == 0 ? side_.ordinaryCode : side_.advanceCode;
        if (!checkRevaluations())
            return false;
        core::holdSourceRecord(header_);
        if (doc_.revaluation) {
            header_.remove();
            removeAccountLines();
            return true;
        }
        db::EditGuard edit(header_);
        header_.field(Tpoz).clear();
        if (!side_.receipt)
            header_.field(Ipoz).clear();
        edit.post();
        return true;
    }

    // A revaluation's document goes whole: its account lines too, so a later
    // document of the same number does not find them.
    void removeAccountLines() {
        db::Table accounts(folder_, QString::fromLatin1(side_.receipt ? ddf::ipl3::table_ : ddf::mok3::table_));
        accounts.open();
        accounts.setRange({doc_.number}, {doc_.number});
        core::removeSourceRange(accounts);
    }

    bool advanceUsed() {
        db::Table uses(folder_, QString::fromLatin1(side_.advanceUses));
        uses.open(db::OpenMode::ReadOnly);
        uses.setIndexFields(QStringLiteral("MokNr"));
        if (!uses.findKey({doc_.number}))
            return false;
        core::ShowErrorByCode(0, QStringLiteral("Avansas panaudotas faktūroje: ") + uses.fieldByPos(0).asString());
        return true;
    }

    // Whether a revaluation row counts for this document: its side, and
    // advances for advance documents, invoices for ordinary ones.
    bool rowCounts() {
        using namespace ddf::kursoitaka2;
        if (rows_.field(Tipas).asInteger() != doc_.sideCode)
            return false;
        return (rows_.field(Avansas).asInteger() == 1) == (doc_.kind != 0);
    }

    // Finds whether a revaluation made this document and refuses when a later
    // revaluation covers one of the documents it paid.
    bool checkRevaluations() {
        using namespace ddf::ipl2;
        for (lines_.first(); !lines_.eof(); lines_.next()) {
            const QString mark = lines_.field(Mpoz).asString();
            if (doc_.kind == 0 ? !mark.isEmpty() : mark == QLatin1String("M"))
                continue;
            const QVariantList key{doc_.client, lines_.field(TfaktNr).asString()};
            for (rows_.findNearest(key); !rows_.eof() && rows_.keyMatches(key); rows_.next()) {
                if (!rowCounts())
                    continue;
                const qint64 by = rows_.field(ddf::kursoitaka2::MokNr).asInteger();
                if (by == doc_.number)
                    doc_.revaluation = true;
                if (rows_.field(ddf::kursoitaka2::Data).asString() > doc_.date) {
                    core::ShowErrorByCode(28, QString::number(by));
                    return false;
                }
            }
        }
        return true;
    }

    // Deletes this document's revaluation rows of one paid document and gives
    // the rate of the latest remaining one (0 when none remains).
    double latestRemainingRate(const QString &paidNumber) {
        using namespace ddf::kursoitaka2;
        const int ownKind = doc_.kind == 2 ? 1 : 0;
        double rate = 0;
        QString latest;
        const QVariantList key{doc_.client, paidNumber};
        rows_.findNearest(key);
        while (!rows_.eof() && rows_.keyMatches(key)) {
            if (rows_.field(Tipas).asInteger() != doc_.sideCode) {
                rows_.next();
                continue;
            }
            if (rows_.field(MokNr).asInteger() == doc_.number && rows_.field(Avansas).asInteger() == ownKind) {
                core::holdSourceRecord(rows_);
                rows_.remove();
                continue;
            }
            const QString date = rows_.field(Data).asString();
            if (date > latest) {
                latest = date;
                rate = rows_.field(Kursas).asFloat();
            }
            rows_.next();
        }
        return rate;
    }

    // The paid amounts go through the rules the save adds them by; a
    // revaluation's document gives each paid document the rate of the latest
    // revaluation left.
    void undoLines() {
        using namespace ddf::ipl2;
        const PaidDocument paid{side_.receipt ? PaidSide::Receipt : PaidSide::Payment, doc_.number, doc_.kind,
                                doc_.client, doc_.currency, doc_.revaluation};
        lines_.first();
        while (!lines_.eof()) {
            PaidLine line;
            line.read(lines_);
            std::optional<double> rate;
            if (doc_.revaluation && doc_.kind != 1) rate = latestRemainingRate(line.TfaktNr);
            takeOffPaid(folder_, paid, line, rate);
            core::holdSourceRecord(lines_);
            if (doc_.revaluation) {
                lines_.remove();
                continue;
            }
            {
                db::EditGuard edit(lines_);
                lines_.field(Tpoz).clear();
                edit.post();
            }
            lines_.next();
        }
    }

    QString folder_;
    const Side &side_;
    db::Table header_;
    db::Table lines_;
    db::Table rows_;
    Document doc_;
};

}  // namespace

bool UndoPaymentDocument(core::UndoContext &ctx) {
    PaymentUndo undo(ctx, ctx.Dtip == kReceipt ? kReceiptSide : kPaymentSide);
    return undo.run();
}

namespace {

constexpr int kCashOrder = 7;
constexpr int kPaymentRequest = 20;

bool undoCashOrder(core::UndoContext &c) {
    core::clearHeaderMark(c.dataFolder, c.Dnum, ddf::KASA::table_, ddf::KASA::NR, ddf::KASA::Tpoz);
    return true;
}

bool undoPaymentRequest(core::UndoContext &c) {
    core::clearHeaderMark(c.dataFolder, c.Dnum, ddf::Mparaiska1::table_, ddf::Mparaiska1::Nr, ddf::Mparaiska1::Tpoz);
    return true;
}

}  // namespace

void registerPaymentUndoSteps() {
    core::registerUndoStep(kReceipt, UndoPaymentDocument);
    core::registerUndoStep(kPayment, UndoPaymentDocument);
    core::registerUndoStep(kCashOrder, undoCashOrder);
    core::registerUndoStep(kPaymentRequest, undoPaymentRequest);
}

}  // namespace payments
