#include "payments/paid_amounts.h"

#include "core/ledger/source_records.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "payments/payment_internal.h"
#include "platform/db/table.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace payments {

using namespace detail;

namespace {


bool isReceipt(const PaidDocument &d) { return d.side == PaidSide::Receipt; }

// Sales invoices and purchase-book entries spell their paid fields alike, as
// do the two prepayment-invoice tables and the two headers.
const core::PaidFields kInvoicePaid{ddf::pard1::ASuma, ddf::pard1::Vapsuma, ddf::pard1::APoz,
                                    ddf::pard1::PerskaicKursas};
const core::PaidFields kPrepaidPaid{ddf::parduz1::Asuma, ddf::parduz1::Vapsuma, ddf::parduz1::Apoz};
const core::PaidFields kOtherSidePaid{ddf::ipl1::ASuma, ddf::ipl1::AVsuma, nullptr, ddf::ipl1::PerskaicKursas};

// The amount in the paid document's own currency: the line's amount in the
// document's currency when the currencies differ.
double currencyAmount(db::Table &t, const char *currencyField, const PaidDocument &d, const PaidLine &l) {
    return t.field(currencyField).asInteger() != d.currency ? l.SumDokVal : l.VSuma;
}

bool confirmedRecord(db::Table &t, const char *field) { return core::sourceMarkIs(t, field, "T"); }

// Adds to the paid fields of the record the table stands on, after the wait
// for it; the mark "A" set or cleared by what is now paid (an overpaid
// document loses it, as the debt recalculation decides).
void addToRecord(db::Table &t, const core::PaidFields &f, double amount, double inCurrency) {
    core::holdSourceRecord(t);
    db::EditGuard edit(t);
    const double paid = core::RoundToDecimals(2, t.field(f.paid).asFloat() + amount);
    t.field(f.paid).setAsFloat(paid);
    t.field(f.currencyPaid).setAsFloat(core::RoundToDecimals(2, t.field(f.currencyPaid).asFloat() + inCurrency));
    core::markPaid(t, f);
    edit.post();
}

const char *prepaidTable(const PaidDocument &d) { return isReceipt(d) ? ddf::parduz1::table_ : ddf::Pirkuz1::table_; }

// An advance line pays a prepayment invoice of its own client only: a
// number alone (an advance formed without one names 0 or 1) may be another
// client's.
bool ownPrepayment(db::Table &t, const PaidDocument &d) {
    return t.field(ddf::parduz1::Tpkodas).asInteger() == d.client;
}
const char *otherHeaderTable(const PaidDocument &d) { return isReceipt(d) ? ddf::mok1::table_ : ddf::ipl1::table_; }

// The number of the document a refund line settles: the line's FaktNr, or
// its shown number when it has none.
qint64 otherSideNumber(const PaidLine &l) {
    return l.FaktNr != 0 ? l.FaktNr : core::sourceNumber(l.TfaktNr, -999);
}

// The sales invoice of an ordinary receipt line; a revaluation's line names
// it by its shown number.
qint64 invoiceNumber(const PaidDocument &d, const PaidLine &l) {
    return d.revaluation ? core::sourceNumber(l.TfaktNr, 0) : l.FaktNr;
}

// The purchase-book entries an ordinary payment line pays: the entry its
// FaktNr names; a line without one (and a revaluation's line, whose FaktNr
// only counts its lines) by supplier, supplier number and date.
template <typename Visit>
void visitBookEntries(const QString &folder, const PaidDocument &d, const PaidLine &l, Visit visit) {
    db::Table book(folder, tableName(ddf::pirknyg1::table_));
    book.open();
    if (l.FaktNr != 0 && !d.revaluation) {
        if (book.findKey({l.FaktNr})) visit(book);
        return;
    }
    book.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
    const QVariantList key{d.client, l.TfaktNr};
    for (book.findNearest(key); !book.eof() && book.keyMatches(key); book.next())
        if (book.field(ddf::pirknyg1::FaktD).asString() == l.Faktd) visit(book);
}

bool isReturnEntry(const core::PaymentTermTypes &terms, db::Table &book) {
    return terms.isReturn(book.field(ddf::pirknyg1::MTerm).asString());
}

}  // namespace

double paidBase(PaidSide side, const PaidLine &line) {
    return side == PaidSide::Receipt ? line.Suma - line.KursoPasikeit : line.Suma + line.KursoPasikeit;
}

bool linePays(const PaidDocument &doc, const PaidLine &line) {
    return doc.client != 0 && line.Mpoz.trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) != 0;
}

// The open cursors of PaidAmounts, by table name, and the payment terms'
// types, read at the first purchase-book entry.
struct PaidAmounts::Tables {
    std::map<QString, std::unique_ptr<db::Table>> open;
    std::optional<core::PaymentTermTypes> terms;
    const core::PaymentTermTypes &termTypes(const QString &folder) {
        if (!terms) terms.emplace(folder);
        return *terms;
    }
    db::Table &at(const QString &folder, const char *name) {
        const QString n = tableName(name);
        auto it = open.find(n);
        if (it == open.end()) {
            auto t = std::make_unique<db::Table>(folder, n);
            t->open();
            it = open.emplace(n, std::move(t)).first;
        }
        return *it->second;
    }
};

PaidAmounts::PaidAmounts(const QString &folder) : folder_(folder), tables_(std::make_unique<Tables>()) {}
PaidAmounts::~PaidAmounts() = default;

void addPaid(const QString &folder, const PaidDocument &d, const PaidLine &l) { PaidAmounts(folder).add(d, l); }

void PaidAmounts::add(const PaidDocument &d, const PaidLine &l) {
    const QString &folder = folder_;
    if (!linePays(d, l)) return;
    const double base = paidBase(d.side, l);
    if (d.kind == 1) {
        db::Table &t = tables_->at(folder, prepaidTable(d));
        if (t.findKey({l.FaktNr}) && ownPrepayment(t, d) && confirmedRecord(t, ddf::parduz1::Tpoz))
            addToRecord(t, kPrepaidPaid, base, currencyAmount(t, ddf::parduz1::Vkodas, d, l));
        return;
    }
    if (d.kind == 2) {
        db::Table &t = tables_->at(folder, otherHeaderTable(d));
        if (t.findKey({otherSideNumber(l)}))
            addToRecord(t, kOtherSidePaid, base, currencyAmount(t, ddf::ipl1::Vkodas, d, l));
        return;
    }
    if (isReceipt(d)) {
        db::Table &t = tables_->at(folder, ddf::pard1::table_);
        if (!t.findKey({invoiceNumber(d, l)}) || !confirmedRecord(t, ddf::pard1::TPoz))
            throw PaidDocumentMissing{l.FaktNr};
        addToRecord(t, kInvoicePaid, base, currencyAmount(t, ddf::pard1::VKodas, d, l));
        return;
    }
    bool found = false;
    const auto pay = [&](db::Table &book) {
        if (found || !confirmedRecord(book, ddf::pirknyg1::TPoz)) return;
        found = true;
        using namespace ddf::pirknyg1;
        // A credit written as a negative total is open by it already.
        if (std::fabs(book.field(ASuma).asFloat()) < 0.001 && book.field(Suma).asFloat() > 0 &&
            isReturnEntry(tables_->termTypes(folder), book)) {
            core::holdSourceRecord(book);
            db::EditGuard edit(book);
            book.field(ASuma).setAsFloat(core::RoundToDecimals(2, 2 * book.field(Suma).asFloat()));
            edit.post();
        }
        addToRecord(book, kInvoicePaid, base, currencyAmount(book, VKodas, d, l));
    };
    if (l.FaktNr != 0 && !d.revaluation) {
        // The entry by its number on the cursor kept open, as the other sides do.
        db::Table &book = tables_->at(folder, ddf::pirknyg1::table_);
        if (book.findKey({l.FaktNr})) pay(book);
    } else {
        visitBookEntries(folder, d, l, pay);
    }
    if (!found) throw PaidDocumentMissing{l.FaktNr};
}

std::optional<PaidAmounts::Found> PaidAmounts::openNow(const PaidDocument &d, const PaidLine &l) {
    if (!linePays(d, l)) return std::nullopt;
    const auto found = [](const char *table, qint64 number, double open) {
        return Found{QString::fromLatin1(table) + QLatin1Char(':') + QString::number(number), open};
    };
    if (d.kind == 1) {
        db::Table &t = tables_->at(folder_, prepaidTable(d));
        if (t.findKey({l.FaktNr}) && ownPrepayment(t, d) && confirmedRecord(t, ddf::parduz1::Tpoz))
            return found(prepaidTable(d), l.FaktNr,
                         t.field(ddf::parduz1::Suma).asFloat() - t.field(ddf::parduz1::Asuma).asFloat());
        return std::nullopt;
    }
    if (d.kind == 2) {
        db::Table &t = tables_->at(folder_, otherHeaderTable(d));
        if (t.findKey({otherSideNumber(l)}))
            return found(otherHeaderTable(d), otherSideNumber(l),
                         t.field(ddf::ipl1::Suma).asFloat() - t.field(ddf::ipl1::ASuma).asFloat());
        return std::nullopt;
    }
    if (isReceipt(d)) {
        db::Table &t = tables_->at(folder_, ddf::pard1::table_);
        if (!t.findKey({invoiceNumber(d, l)})) return std::nullopt;
        const bool isReturn = tables_->termTypes(folder_).isReturn(t.field(ddf::pard1::MTerm).asString());
        return found(ddf::pard1::table_, invoiceNumber(d, l),
                     salesDocumentOpen(t.field(ddf::pard1::Suma).asFloat(), t.field(ddf::pard1::ASuma).asFloat(), isReturn));
    }
    std::optional<Found> open;
    const auto read = [&](db::Table &book) {
        if (open || !confirmedRecord(book, ddf::pirknyg1::TPoz)) return;
        const double paid = book.field(ddf::pirknyg1::ASuma).asFloat();
        open = found(ddf::pirknyg1::table_, book.field(ddf::pirknyg1::FaktNr).asInteger(),
                     bookEntryOpen(book.field(ddf::pirknyg1::Suma).asFloat(), paid,
                                   isReturnEntry(tables_->termTypes(folder_), book), std::fabs(paid) >= 0.001));
    };
    if (l.FaktNr != 0 && !d.revaluation) {
        db::Table &book = tables_->at(folder_, ddf::pirknyg1::table_);
        if (book.findKey({l.FaktNr})) read(book);
    } else {
        visitBookEntries(folder_, d, l, read);
    }
    return open;
}

void takeOffPaid(const QString &folder, const PaidDocument &d, const PaidLine &l, std::optional<double> revaluedRate) {
    if (!linePays(d, l)) return;
    const double base = paidBase(d.side, l);
    if (d.kind == 1) {
        db::Table t(folder, tableName(prepaidTable(d)));
        t.open();
        if (t.findKey({l.FaktNr}) && ownPrepayment(t, d))
            core::takeOffPaid(t, kPrepaidPaid, base, currencyAmount(t, ddf::parduz1::Vkodas, d, l));
        return;
    }
    if (d.kind == 2) {
        db::Table t(folder, tableName(otherHeaderTable(d)));
        t.open();
        if (t.findKey({otherSideNumber(l)}))
            core::takeOffPaid(t, kOtherSidePaid, base, currencyAmount(t, ddf::ipl1::Vkodas, d, l), revaluedRate);
        return;
    }
    if (isReceipt(d)) {
        db::Table t(folder, tableName(ddf::pard1::table_));
        t.open();
        if (t.findKey({invoiceNumber(d, l)}))
            core::takeOffPaid(t, kInvoicePaid, base, currencyAmount(t, ddf::pard1::VKodas, d, l), revaluedRate);
        return;
    }
    visitBookEntries(folder, d, l, [&](db::Table &book) {
        core::takeOffPaid(book, kInvoicePaid, base, currencyAmount(book, ddf::pirknyg1::VKodas, d, l), revaluedRate);
    });
}

std::optional<StoredPaidDocument> readStoredPaidDocument(const QString &folder, PaidSide side, qint64 number) {
    db::Table h(folder, tableName(side == PaidSide::Receipt ? ddf::ipl1::table_ : ddf::mok1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({number})) return std::nullopt;
    using namespace ddf::ipl1;
    StoredPaidDocument s;
    s.doc.side = side;
    s.doc.number = number;
    s.doc.kind = int(h.field(Avans).asInteger());
    s.doc.client = h.field(Tpkodas).asInteger();
    s.doc.currency = h.field(Vkodas).asInteger();
    s.confirmed = confirmedRecord(h, Tpoz);
    return s;
}

std::optional<StoredPaidLines> storedConfirmedPaid(const QString &folder, PaidSide side, qint64 number) {
    const std::optional<StoredPaidDocument> stored = readStoredPaidDocument(folder, side, number);
    if (!stored || !stored->confirmed) return std::nullopt;
    StoredPaidLines out{stored->doc, {}};
    db::Table lines(folder, tableName(side == PaidSide::Receipt ? ddf::ipl2::table_ : ddf::mok2::table_));
    lines.open(db::OpenMode::ReadOnly);
    lines.setRange({number}, {number});
    for (lines.first(); !lines.eof(); lines.next()) {
        PaidLine l;
        l.read(lines);
        if (l.Tpoz.trimmed() == QLatin1String("T")) out.lines << l;
    }
    return out;
}

void reverseStoredPaid(const QString &folder, PaidSide side, qint64 number) {
    if (const std::optional<StoredPaidLines> stored = storedConfirmedPaid(folder, side, number))
        for (const PaidLine &l : stored->lines) takeOffPaid(folder, stored->doc, l);
}

}  // namespace payments
