#include "purchases/returns/return_save.h"

#include "core/ledger/closing_date.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "ddf/rows/pirkim1.h"
#include "ddf/rows/pirkim2.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "purchases/invoice/purchase_book.h"
#include "purchases/invoice/purchase_settings.h"
#include "purchases/invoice/stored_invoice.h"
#include "purchases/returns/return_model.h"
#include "stock/lot_engine.h"

#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <cmath>
#include <tuple>

namespace purchases {

EGrazinamaPerDaug EGrazinamaPerDaug::moreThanBought(int goods) {
    return EGrazinamaPerDaug(QStringLiteral("Negalima grąžinti daugiau negu pirkta. Prekė:") + QString::number(goods));
}

EGrazinamaPerDaug EGrazinamaPerDaug::alreadyIssued(int goods) {
    return EGrazinamaPerDaug(QStringLiteral("Negalima grąžinti,prekės jau nurašytos. Prekė:") + QString::number(goods));
}

namespace {

QString prL(const char *s) { return QString::fromLatin1(s); }
double prMoney(double v) { return documents::round2(v); }

struct PrChecked {
    QList<PurchaseReturnLine> lines;
    QList<PurchaseReturnAccount> accounts;
    PurchaseReturnTotals totals;
    bool confirm = false;
    bool post = false;
    bool linesDropped = false;
};

void prRemoveRange(const QString &folder, const char *table, int number) {
    if (number == 0) return;
    db::Table t(folder, prL(table));
    t.open();
    t.setRange({number}, {number});
    core::removeRangeAtOnce(t, [](db::Table &row) { core::holdSourceRecord(row); });
}

void prRemoveKey(const QString &folder, const char *table, int number) {
    if (number == 0) return;
    db::Table t(folder, prL(table));
    t.open();
    if (t.findKey({number})) {
        core::holdSourceRecord(t);
        t.remove();
    }
}

// What a return's mode-0 lines paid on the returned invoices' book rows, per
// book number: the line's sum + VAT, in the return's currency through its rate.
struct PrPaid {
    int book = 0;
    double base = 0, currency = 0;
};

QList<PrPaid> prPaidOnBooks(const QString &folder, int returnNumber) {
    QList<PrPaid> out;
    int currency = 0;
    double rate = 1, units = 1;
    {
        db::Table h(folder, prL(ddf::pirkim1::table_));
        h.open(db::OpenMode::ReadOnly);
        if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pirkim1::TPoz, "T") ||
            !core::sourceMarkIs(h, ddf::pirkim1::Tipas, "G"))
            return out;
        currency = int(h.field(prL(ddf::pirkim1::VKodas)).asInteger());
        rate = h.field(prL(ddf::pirkim1::Vkursas)).asFloat();
        units = double(h.field(prL(ddf::pirkim1::Vkiekis)).asInteger());
    }
    if (rate == 0) rate = 1;
    if (units == 0) units = 1;
    db::Table lines(folder, prL(ddf::pirkim2::table_));
    lines.open(db::OpenMode::ReadOnly);
    lines.setRange({returnNumber}, {returnNumber});
    for (lines.first(); !lines.eof(); lines.next()) {
        const int book = int(lines.field(prL(ddf::pirkim2::GrazSaskaita)).asInteger());
        if (book == 0) continue;
        const double r = prMoney(lines.field(prL(ddf::pirkim2::PrSuma)).asFloat() +
                                 lines.field(prL(ddf::pirkim2::PVMsuma)).asFloat());
        PrPaid *at = nullptr;
        for (PrPaid &p : out)
            if (p.book == book) at = &p;
        if (!at) {
            out.append({book, 0, 0});
            at = &out.last();
        }
        at->base = prMoney(at->base + r);
        at->currency = prMoney(at->currency + (currency != 0 ? prMoney(r / rate * units) : r));
    }
    return out;
}

void prApplyPaid(const QString &folder, const QList<PrPaid> &paid, int sign) {
    db::Table book(folder, prL(ddf::pirknyg1::table_));
    book.open();
    for (const PrPaid &p : paid) {
        if (!book.findKey({p.book})) continue;
        if (sign < 0) {
            core::takeOffPaid(book, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz}, p.base,
                              p.currency);
            continue;
        }
        core::holdSourceRecord(book);
        db::EditGuard e(book);
        const double asuma = prMoney(book.field(prL(ddf::pirknyg1::ASuma)).asFloat() + p.base);
        book.field(prL(ddf::pirknyg1::ASuma)).setAsFloat(asuma);
        book.field(prL(ddf::pirknyg1::Vapsuma)).setAsFloat(prMoney(book.field(prL(ddf::pirknyg1::Vapsuma)).asFloat() + p.currency));
        core::markPaid(book, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz});
        e.post();
    }
}

// The stored return as the save needs it: its book number and what was paid
// on its own book row beyond what it wrote there itself.
struct PrStored {
    bool exists = false;
    int book = 0;
    double paidBeyond = 0, paidBeyondCurrency = 0;
};

PrStored prReadStored(const QString &folder, int number) {
    PrStored s;
    db::Table h(folder, prL(ddf::pirkim1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({number})) return s;
    s.exists = true;
    s.book = int(h.field(prL(ddf::pirkim1::PKnyga)).asInteger());
    db::Table b(folder, prL(ddf::pirknyg1::table_));
    b.open(db::OpenMode::ReadOnly);
    if (s.book != 0 && b.findKey({s.book}) && core::sourceMarkIs(b, ddf::pirknyg1::TPoz, "T")) {
        const ReturnBookPaid own = ReturnOwnBookPaid(folder, number);
        s.paidBeyond = prMoney(b.field(prL(ddf::pirknyg1::ASuma)).asFloat() - own.paid);
        s.paidBeyondCurrency = prMoney(b.field(prL(ddf::pirknyg1::Vapsuma)).asFloat() - own.currencyPaid);
    }
    return s;
}

void prCheck(PurchaseReturnModel &m, core::Checks &c, PrChecked &out) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    out = PrChecked();
    if (m.supplier == 0) {
        c.refuse(core::Ask::refusal(0, QStringLiteral("Būtina nurodyti tiekėją")));
        return;
    }
    if (cs.dateWindow && (m.date < cs.TIK_DATA_E1 || m.date > cs.TIK_DATA_E2)) {
        c.confirm(core::Ask::question(1, m.date));
        if (c.ended()) return;
    }
    out.confirm = m.confirmed;
    if (out.confirm) {
        const PurchaseSettingsRow s = ReadPurchaseSettings(folder);
        if (s.Fdata.trimmed() <= m.date) {
            if (const std::optional<core::Ask> closed = core::closedJournalRefusal(m.date)) {
                c.refuse(*closed);
                return;
            }
            out.post = true;
        } else {
            c.confirm(core::Ask::question(8));
            if (c.ended()) return;
        }
    }
    out.accounts = m.accounts();
    if (out.confirm) {
        db::Table sask(folder, prL(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        QSet<QString> seen;
        for (const PurchaseReturnAccount &a : out.accounts) {
            const QString account = a.Saskaita.trimmed();
            if (seen.contains(account)) continue;
            seen.insert(account);
            if (account.isEmpty() || !sask.findKey({account})) {
                c.refuse(core::Ask::refusal(8, account));
                return;
            }
        }
    }
    const QList<PurchaseReturnLine> rows = m.lines();
    {
        db::Table codes(folder, prL(ddf::pvm::table_));
        codes.open(db::OpenMode::ReadOnly);
        // Each VAT code looked up once, however many rows carry it.
        QSet<int> known;
        for (const PurchaseReturnLine &l : rows) {
            if (l.Kodas == 0 || l.Pvm == 0 || known.contains(l.Pvm)) continue;
            if (!codes.findKey({l.Pvm})) {
                c.refuse(core::Ask::refusal(7, QString::number(l.Pvm)));
                return;
            }
            known.insert(l.Pvm);
        }
    }
    if (m.mode == ReturnMode::ByInvoice) {
        db::Table invoices(folder, prL(ddf::pirkim1::table_));
        invoices.open(db::OpenMode::ReadOnly);
        QSet<int> seen;
        for (const PurchaseReturnLine &l : rows) {
            if (l.Kodas == 0 || seen.contains(l.Faktnr)) continue;
            seen.insert(l.Faktnr);
            if (!invoices.findKey({l.Faktnr}) || !core::sourceMarkIs(invoices, ddf::pirkim1::TPoz, "T") ||
                core::sourceMarkIs(invoices, ddf::pirkim1::Tipas, "G") ||
                invoices.field(prL(ddf::pirkim1::TpKodas)).asInteger() != m.supplier) {
                c.refuse(core::Ask::refusal(0, QStringLiteral("Faktūros Nr. ") + QString::number(l.Faktnr) +
                                                   QStringLiteral(" nėra arba ji nepatvirtinta.")));
                return;
            }
        }
    }
    for (const PurchaseReturnLine &l : rows) {
        if (!m.settings.keepZeroQuantities && l.GrazKiekis < 0.000001) {
            out.linesDropped = true;
            continue;
        }
        out.lines << l;
    }
    out.totals = m.totals;
}

struct PrKey {
    QString account;
    int side = 1, department = 0;
    bool operator<(const PrKey &o) const {
        return std::tie(account, side, department) < std::tie(o.account, o.side, o.department);
    }
};

// The writer of one save: its numbers, cursors and the return's line counter.
class PrWriter {
public:
    PrWriter(PurchaseReturnModel &m, const PrChecked &ck, int book)
        : m_(m), ck_(ck), folder_(m.dataFolder()), book_(book), cs_(core::companySettings()),
          lines_(folder_, prL(ddf::pirkim2::table_)), lots_(folder_, stock::Formats::company()) {
        lines_.open();
        rate_ = m.rate == 0 ? 1 : m.rate;
        units_ = m.units == 0 ? 1 : m.units;
    }

    double inCurrency(double v) const { return m_.currency != 0 ? v / rate_ * units_ : v; }

    // WriteReturnLine: one line of a row as it stands (by invoice: the
    // invoice's lot reduced when the return is confirmed).
    void writeRow(PurchaseReturnLine l) {
        if (!l.Tekstas.trimmed().isEmpty()) {
            core::ReferenceLookups refs(folder_);
            l.TekstoNr = refs.storeGoodsText(l.Kodas, l.TekstoNr, 1, l.Tekstas);
            refs.CloseLookupTables();
        }
        const bool byInvoice = m_.mode == ReturnMode::ByInvoice;
        int lotKind = 0, lotLine = 0;
        if (ck_.confirm && l.Sand && byInvoice) {
            bool taken = false;
            if (!lots_.takeFromLot({stock::kPurchaseLots, l.Faktnr, l.EilNr, l.Kodas}, l.GrazKiekis, prMoney(l.Suma), &taken))
                throw EGrazinamaPerDaug::alreadyIssued(l.Kodas);
            if (taken) {
                lotKind = stock::kPurchaseLots;
                lotLine = l.EilNr;
            }
        }
        db::EditGuard row(lines_, db::EditGuard::Start::Insert);
        using namespace ddf::pirkim2;
        lines_.field(FaktNr).setAsInteger(m_.number);
        lines_.field(EilNr).setAsInteger(byInvoice ? l.EilNr : ++counter_);
        lines_.field(PrKodas).setAsInteger(l.Kodas);
        lines_.field(Pkodas).setAsInteger(l.Pkodas);
        lines_.field(FaktD).setAsString(m_.date);
        lines_.field(PirkKaina).setAsFloat(l.PirkimKaina);
        lines_.field(PrKaina).setAsFloat(core::RoundToDecimals(cs_.company.Pirk_Kain, l.Kaina));
        lines_.field(PrKiekis).setAsFloat(core::RoundToDecimals(cs_.company.Pr_Kiek, l.GrazKiekis));
        lines_.field(PrSuma).setAsFloat(prMoney(l.Suma));
        lines_.field(PiSuma).setAsFloat(core::RoundToDecimals(cs_.company.Pr_Kiek, l.Kiekis));
        lines_.field(Vkaina).setAsFloat(core::RoundToDecimals(cs_.company.Pirk_Kain, inCurrency(l.Kaina)));
        lines_.field(Vsuma).setAsFloat(prMoney(inCurrency(l.Suma)));
        lines_.field(PVMsuma).setAsFloat(prMoney(l.PVMSuma));
        lines_.field(PVM).setAsInteger(l.Pvm);
        lines_.field(GrazFaktura).setAsInteger(l.Faktnr);
        lines_.field(GrazSaskaita).setAsInteger(l.SaskNr);
        // The lot this line reduced, for the give-back of a later re-save,
        // delete or undo.
        if (lotKind != 0) {
            lines_.field(Dtipas).setAsInteger(lotKind);
            lines_.field(EilNr2).setAsInteger(lotLine);
        }
        lines_.field(TekstoNr).setAsInteger(l.TekstoNr);
        lines_.field(PardKaina).setAsFloat(l.PardKaina);
        lines_.field(PardSuma).setAsFloat(prMoney(l.PardSuma));
        lines_.field(PerkainKaina).setAsFloat(l.PardKaina);
        if (ck_.confirm) lines_.field(TPoz).setAsString(QStringLiteral("T"));
        row.post();
    }

    // A confirmed FIFO row of goods kept in stock: its quantity taken from
    // the oldest lots, one line per lot.
    QList<LotTaken> takeFromLots(const PurchaseReturnLine &l) {
        QList<LotTaken> taken;
        stock::IssueRequest q;
        q.kind = stock::IssueKind::PurchaseReturnFifo;
        q.department = l.Pkodas;
        q.goods = l.Kodas;
        q.quantity = l.GrazKiekis;
        q.upToDate = m_.date;
        const stock::IssueResult r = lots_.issue(q, [&](const stock::Portion &p) {
            const double saleSum = prMoney(p.salePrice * p.quantity);
            taken.append({p.quantity, p.cost, saleSum});
            db::EditGuard row(lines_, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim2;
            lines_.field(FaktNr).setAsInteger(m_.number);
            lines_.field(EilNr).setAsInteger(++counter_);
            lines_.field(PrKodas).setAsInteger(l.Kodas);
            lines_.field(Pkodas).setAsInteger(l.Pkodas);
            lines_.field(FaktD).setAsString(m_.date);
            lines_.field(PirkKaina).setAsFloat(l.PirkimKaina);
            lines_.field(PrKaina).setAsFloat(p.lotPrice);
            lines_.field(PrKiekis).setAsFloat(core::RoundToDecimals(cs_.company.Pr_Kiek, p.quantity));
            lines_.field(PrSuma).setAsFloat(p.cost);
            lines_.field(Vkaina).setAsFloat(core::RoundToDecimals(cs_.company.Pirk_Kain, inCurrency(p.lotPrice)));
            lines_.field(Vsuma).setAsFloat(prMoney(inCurrency(p.cost)));
            lines_.field(PVM).setAsInteger(l.Pvm);
            lines_.field(GrazFaktura).setAsInteger(p.lot.document);
            lines_.field(Dtipas).setAsInteger(p.lot.kind);
            lines_.field(EilNr2).setAsInteger(p.lot.line);
            lines_.field(PardKaina).setAsFloat(p.salePrice);
            lines_.field(PardSuma).setAsFloat(saleSum);
            lines_.field(PerkainKaina).setAsFloat(l.PardKaina);
            lines_.field(TPoz).setAsString(QStringLiteral("T"));
            row.post();
        });
        if (r.lockedOut) throw EMinusSand(QStringLiteral("Įrašas užblokuotas"));
        if (core::RoundToDecimals(cs_.company.Pr_Kiek, r.rest) > 0.000001) throw EGrazinamaPerDaug::alreadyIssued(l.Kodas);
        return taken;
    }

private:
    PurchaseReturnModel &m_;
    const PrChecked &ck_;
    QString folder_;
    int book_;
    const core::CompanySettings &cs_;
    db::Table lines_;
    stock::LotEngine lots_;
    double rate_ = 1;
    int units_ = 1;
    int counter_ = 0;
};

void prWriteAccounts(PurchaseReturnModel &m, const QList<PurchaseReturnAccount> &accounts, bool confirm, bool post,
                     int book, int storedBook) {
    const QString folder = m.dataFolder();
    QMap<PrKey, double> own, inBook;
    std::optional<documents::PostingBuilder> operation;
    if (post && book != 0) {
        operation.emplace(4, book);
        operation->setHeader(m.date, m.date,
                             QString::number(m.supplier) + QStringLiteral("  ") + m.supplierName +
                                 QStringLiteral(" - grąžinimas"),
                             QString::number(m.number));
    }
    for (const PurchaseReturnAccount &a : accounts) {
        const documents::SideAmount s = documents::sideOf(a.Dsuma, a.Ksuma);
        const double amount = prMoney(s.amount);
        const QString account = a.Saskaita.trimmed();
        own[{account, int(s.side), a.Pkodas}] += amount;
        if (confirm && s.side == documents::Side::Credit && a.Pozymis == QLatin1String(kBookMark))
            inBook[{account, 1, a.Pkodas}] += amount;
        if (operation && !account.isEmpty())
            operation->add({account, s.side, amount, a.Pkodas, 0, 0, a.KSask.trimmed(), QString()});
    }
    {
        db::Table t(folder, prL(ddf::pirkim3::table_));
        t.open();
        for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
            db::EditGuard row(t, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim3;
            t.field(Faktnr).setAsInteger(m.number);
            t.field(Bsask).setAsString(it.key().account);
            t.field(Sapoz).setAsInteger(it.key().side);
            t.field(Pkodas).setAsInteger(it.key().department);
            t.field(Faktd).setAsString(m.date);
            t.field(Suma).setAsFloat(prMoney(it.value()));
            row.post();
        }
    }
    if (confirm && book != 0) {
        db::Table t(folder, prL(ddf::pirknyg2::table_));
        t.open();
        for (auto it = inBook.constBegin(); it != inBook.constEnd(); ++it) {
            db::EditGuard row(t, db::EditGuard::Start::Insert);
            using namespace ddf::pirknyg2;
            t.field(Faktnr).setAsInteger(book);
            t.field(Bsask).setAsString(it.key().account);
            t.field(Pkodas).setAsInteger(it.key().department);
            t.field(Sapoz).setAsInteger(1);
            t.field(Odata).setAsString(m.date);
            t.field(Suma).setAsFloat(prMoney(it.value()));
            t.field(Otipas).setAsString(QString::fromLatin1(kBookMark));
            row.post();
        }
    }
    core::LedgerPosting posting(folder);
    if (operation)
        operation->post(posting);
    else if (storedBook != 0)
        posting.RemoveOperation(4, storedBook);
}

int prFileCounter(const QString &pdbPath) {
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return -1;
    ini::IniFile f(pdbPath);
    f.reload();
    return f.readInteger(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), -1);
}

}  // namespace

ReturnBookPaid ReturnOwnBookPaid(const QString &folder, int returnNumber) {
    db::Table h(folder, prL(ddf::pirkim1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pirkim1::Tipas, "G")) return {};
    const int book = int(h.field(prL(ddf::pirkim1::PKnyga)).asInteger());
    const int times = h.field(prL(ddf::pirkim1::GrazFaktura)).asString().trimmed().isEmpty() ? 2 : 1;
    db::Table b(folder, prL(ddf::pirknyg1::table_));
    b.open(db::OpenMode::ReadOnly);
    if (book == 0 || !b.findKey({book}) || !core::sourceMarkIs(b, ddf::pirknyg1::TPoz, "T")) return {};
    return {prMoney(times * b.field(prL(ddf::pirknyg1::Suma)).asFloat()),
            prMoney(times * b.field(prL(ddf::pirknyg1::Vsuma)).asFloat())};
}

void TakeBackStoredPurchaseReturn(const QString &folder, int returnNumber) {
    int book = 0;
    {
        db::Table h(folder, prL(ddf::pirkim1::table_));
        h.open(db::OpenMode::ReadOnly);
        if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pirkim1::Tipas, "G") ||
            !core::sourceMarkIs(h, ddf::pirkim1::TPoz, "T"))
            return;
        book = int(h.field(prL(ddf::pirkim1::PKnyga)).asInteger());
    }
    QList<ddf::rows::pirkim2> rows;
    {
        db::Table t(folder, prL(ddf::pirkim2::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({returnNumber}, {returnNumber});
        for (t.first(); !t.eof(); t.next()) {
            ddf::rows::pirkim2 r;
            r.read(t);
            rows << r;
        }
    }
    // The lines of this writer name the lot each took from and the book row
    // each paid; those of an older writer name neither: they took from the
    // returned purchase line's own lot and paid the book row of the same
    // supplier's invoice number the return's total.
    bool named = false;
    for (const ddf::rows::pirkim2 &r : rows) named = named || r.Dtipas != 0 || r.GrazSaskaita != 0;
    if (named) {
        prApplyPaid(folder, prPaidOnBooks(folder, returnNumber), -1);
    } else if (book != 0) {
        db::Table b(folder, prL(ddf::pirknyg1::table_));
        b.open();
        if (b.findKey({book})) {
            const double sum = b.field(prL(ddf::pirknyg1::Suma)).asFloat();
            const double currencySum = b.field(prL(ddf::pirknyg1::Vsuma)).asFloat();
            const int returned = ReturnedBookRow(folder, int(b.field(prL(ddf::pirknyg1::TpKodas)).asInteger()),
                                                 b.field(prL(ddf::pirknyg1::TFaktNr)).asString(), book);
            if (returned != 0 && b.findKey({returned}))
                core::takeOffPaid(b, {ddf::pirknyg1::ASuma, ddf::pirknyg1::Vapsuma, ddf::pirknyg1::APoz}, sum,
                                  currencySum);
        }
    }
    stock::LotEngine lots(folder, stock::Formats::company());
    for (const ddf::rows::pirkim2 &r : rows) {
        if (named && r.Dtipas != 0)
            lots.giveBack({r.Dtipas, r.GrazFaktura, r.EilNr2, r.PrKodas}, r.Pkodas, r.PrKiekis, r.PrSuma,
                          stock::GiveBack::ToLinkedLot);
        else if (!named && r.GrazFaktura != 0)
            lots.giveBack({stock::kPurchaseLots, r.GrazFaktura, r.EilNr, r.PrKodas}, 0, r.PrKiekis, r.PrSuma,
                          stock::GiveBack::OverLotsOfKey);
    }
}

SaveOutcome SaveReturnBody(PurchaseReturnModel &m, const core::Answers &answers,
                           const std::function<void()> &beforeCommit) {
    if (!m.modified) return SaveOutcome::NothingToSave;
    const QString folder = m.dataFolder();
    if (m.isNew) {
        const core::Answers saved = m.answers;
        m.answers = answers;
        const bool ok = m.CheckReturnNumber();
        m.answers = saved;
        if (!ok) return SaveOutcome::Stopped;
    }
    PrChecked ck;
    if (core::answerChecks([&](core::Checks &c) { prCheck(m, c, ck); }, answers)) {
        m.confirmed = false;
        return SaveOutcome::Stopped;
    }
    for (const char *table : {ddf::pirknyg1::table_, ddf::pirknyg2::table_, ddf::pirkim1::table_, ddf::pirkim2::table_,
                              ddf::pirkim3::table_}) {
        db::Table t(folder, prL(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return SaveOutcome::Stopped;
    }
    const int counter = m.isNew ? prFileCounter(m.pdbPath()) : -1;
    const QString supplierDocument = m.supplierDocument.trimmed().isEmpty() ? QString::number(m.number) : m.supplierDocument;
    int book = 0;
    QList<PurchaseReturnAccount> accounts = ck.accounts;
    {
        documents::DocumentSave save(m.pdbPath());
        const documents::NumberSeries returns{folder, prL(ddf::pirkim1::table_), QString(), {}, prL(ddf::pirkim1::FaktNr)};
        if (m.isNew && documents::numberTaken(returns, m.number)) {
            save.rollback();
            answers.show(core::Ask::refusal(4, QString::number(m.number)));
            m.number = int(documents::lastNumber(returns)) + 1;
            m.numberText = QString::number(m.number);
            return SaveOutcome::Stopped;
        }
        const PrStored stored = prReadStored(folder, m.number);
        TakeBackStoredPurchaseReturn(folder, m.number);
        if (m.isNew) {
            if (counter == -1)
                documents::raiseTableCounter(folder, prL(ddf::PARDSASK::table_), prL(ddf::PARDSASK::Faktnr), m.number);
            else
                save.pdbCounters().raiseTo(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), m.number);
        }
        prRemoveKey(folder, ddf::pirkim1::table_, m.number);
        prRemoveRange(folder, ddf::pirkim2::table_, m.number);
        prRemoveRange(folder, ddf::pirkim3::table_, m.number);
        prRemoveKey(folder, ddf::pirknyg1::table_, stored.book);
        prRemoveRange(folder, ddf::pirknyg2::table_, stored.book);
        if (ck.confirm) book = stored.book != 0 ? stored.book : DrawBookNumber(folder);

        const PurchaseReturnContext ctx = m.recalcContext();
        const bool fifo = m.mode == ReturnMode::Fifo;
        if (fifo) {
            accounts.clear();
            if (std::fabs(ck.totals.vat) > 0.009 && !ck.lines.isEmpty()) {
                const PurchaseReturnLine &first = ck.lines.first();
                AddReturnEntry(accounts, m.vatAccount, first.SkolSask, first.Pkodas, 0, ck.totals.vat);
                AddReturnEntry(accounts, first.SkolSask, QString(), first.Pkodas, ck.totals.vat, 0);
            }
        }
        PrWriter writer(m, ck, book);
        for (const PurchaseReturnLine &l : ck.lines) {
            if (l.Kodas == 0) continue;
            if (!fifo && l.Kiekis - l.GrazKiekis < -0.01) throw EGrazinamaPerDaug::moreThanBought(l.Kodas);
            if (ck.confirm && fifo && l.Sand) {
                BookFifoRow(accounts, l, writer.takeFromLots(l), ctx);
            } else if (ck.confirm && fifo) {
                writer.writeRow(l);
                AddReturnEntry(accounts, l.SkolSask, QString(), l.Pkodas, l.Suma, 0);
                AddReturnEntry(accounts, l.SasK, l.SkolSask, l.Pkodas, 0, l.Suma, QString::fromLatin1(kBookMark));
            } else {
                writer.writeRow(l);
            }
        }

        const PurchaseReturnTotals &t = ck.totals;
        const bool post = ck.confirm && ck.post;
        {
            db::Table h(folder, prL(ddf::pirkim1::table_));
            h.open();
            db::EditGuard row(h, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim1;
            h.field(FaktNr).setAsInteger(m.number);
            h.field(FaktD).setAsString(m.date);
            h.field(TpKodas).setAsInteger(m.supplier);
            h.field(TPav).setAsString(m.supplierName);
            h.field(PKodas).setAsInteger(m.department);
            h.field(TFaktNr).setAsString(supplierDocument);
            h.field(Tekstas).setAsString(m.comment);
            h.field(MTerm).setAsString(m.returnTerm);
            h.field(BSask).setAsString(m.debtAccount);
            h.field(DVieta).setAsInteger(core::session().userId);
            h.field(KData).setAsDate(core::today());
            h.field(Sutartis).setAsInteger(m.contract);
            if (m.matAts != 0) h.field(Matats).setAsInteger(m.matAts);
            if (book != 0) h.field(PKnyga).setAsInteger(book);
            h.field(VKodas).setAsInteger(m.currency);
            h.field(Vkursas).setAsFloat(m.rate == 0 ? 1 : m.rate);
            h.field(Vkiekis).setAsInteger(m.units == 0 ? 1 : m.units);
            h.field(Suma).setAsFloat(prMoney(t.lineSums));
            h.field(Vsuma).setAsFloat(prMoney(writer.inCurrency(t.lineSums)));
            h.field(PVMsu).setAsFloat(prMoney(t.vat));
            h.field(TarosSuma).setAsFloat(prMoney(t.packaging));
            h.field(PardSuma).setAsFloat(prMoney(t.saleSums));
            h.field(SandSuma).setAsFloat(prMoney(t.lineSums));
            if (ck.confirm) {
                h.field(TPoz).setAsString(QStringLiteral("T"));
                h.field(PKnyg).setAsString(QStringLiteral("T"));
            }
            h.field(GrazFaktura).setAsString(fifo ? QString() : m.invoiceText.trimmed());
            h.field(Tipas).setAsString(QStringLiteral("G"));
            h.field(BuhPoz).setAsBoolean(post);
            row.post();
        }
        if (ck.confirm) {
            db::Table b(folder, prL(ddf::pirknyg1::table_));
            b.open();
            db::EditGuard row(b, db::EditGuard::Start::Insert);
            using namespace ddf::pirknyg1;
            const double grand = prMoney(t.grand);
            const double grandCurrency = prMoney(writer.inCurrency(t.grand));
            // A return by FIFO stays open for its payment at twice its total,
            // one by invoice is settled; what payments added is kept.
            const double own = fifo ? 2 * grand : grand;
            const double ownCurrency = fifo ? 2 * grandCurrency : grandCurrency;
            b.field(FaktNr).setAsInteger(book);
            b.field(FaktD).setAsString(m.date);
            b.field(OData).setAsString(m.date);
            b.field(TpKodas).setAsInteger(m.supplier);
            b.field(BSask).setAsString(m.debtAccount);
            b.field(TPav).setAsString(m.supplierName);
            b.field(MTerm).setAsString(m.returnTerm);
            b.field(TFaktNr).setAsString(supplierDocument);
            b.field(Suma).setAsFloat(grand);
            b.field(Vsuma).setAsFloat(grandCurrency);
            b.field(ASuma).setAsFloat(prMoney(own + stored.paidBeyond));
            b.field(Vapsuma).setAsFloat(prMoney(ownCurrency + stored.paidBeyondCurrency));
            if (!fifo) b.field(APoz).setAsString(QStringLiteral("A"));
            if (m.matAts != 0) b.field(Matats).setAsInteger(m.matAts);
            b.field(VKodas).setAsInteger(m.currency);
            b.field(Vkursas).setAsFloat(m.rate == 0 ? 1 : m.rate);
            b.field(Vkiekis).setAsInteger(m.units == 0 ? 1 : m.units);
            b.field(PKodas).setAsInteger(m.department);
            b.field(PVMSu).setAsFloat(prMoney(t.vat));
            b.field(PardSuma).setAsFloat(prMoney(t.saleSums));
            b.field(TPoz).setAsString(QStringLiteral("T"));
            b.field(DVieta).setAsInteger(core::session().userId);
            b.field(KData).setAsDate(core::today());
            b.field(BuhPoz).setAsBoolean(post);
            row.post();
            prApplyPaid(folder, prPaidOnBooks(folder, m.number), 1);
        }
        prWriteAccounts(m, accounts, ck.confirm, post, book, stored.book != book ? stored.book : 0);
        save.commit(beforeCommit);
    }
    for (const char *table : {ddf::pirkim1::table_, ddf::pirknyg1::table_}) core::noteTableWritten(prL(table));
    if (ck.linesDropped) m.setLines(ck.lines);
    if (m.mode == ReturnMode::Fifo && ck.confirm) m.ShowSavedReturn(m.number);
    m.isNew = false;
    m.storedConfirmed = m.confirmed = ck.confirm;
    m.posted = ck.confirm && ck.post;
    m.bookNumber = book;
    m.supplierDocument = supplierDocument;
    m.modified = m.changed = false;
    m.caption = QStringLiteral("Pirkimo grąžinimas");
    return SaveOutcome::Saved;
}

bool DeleteReturnBody(PurchaseReturnModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    if (m.isNew) return false;
    const QString folder = m.dataFolder();
    const int number = m.number;
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    {
        documents::DocumentSave save(m.pdbPath());
        const PrStored stored = prReadStored(folder, number);
        TakeBackStoredPurchaseReturn(folder, number);
        if (stored.book != 0) core::LedgerPosting(folder).RemoveOperation(4, stored.book);
        prRemoveKey(folder, ddf::pirkim1::table_, number);
        prRemoveRange(folder, ddf::pirkim2::table_, number);
        prRemoveRange(folder, ddf::pirkim3::table_, number);
        prRemoveKey(folder, ddf::pirknyg1::table_, stored.book);
        prRemoveRange(folder, ddf::pirknyg2::table_, stored.book);
        save.commit(beforeCommit);
    }
    for (const char *table : {ddf::pirkim1::table_, ddf::pirknyg1::table_}) core::noteTableWritten(prL(table));
    m.NewReturn();
    m.modified = m.changed = false;
    return true;
}

}  // namespace purchases
