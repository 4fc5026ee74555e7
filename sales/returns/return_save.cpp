#include "sales/returns/return_save.h"

#include "core/ledger/closing_date.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "platform/db/table.h"
#include "sales/invoice/invoice_numbers.h"
#include "sales/invoice/own_paid.h"
#include "sales/returns/return_model.h"
#include "sales/returns/returned_amounts.h"
#include "stock/lot_engine.h"
#include "stock/lot_read.h"

#include <QMap>
#include <QSet>

#include <cmath>
#include <optional>
#include <tuple>

namespace sales {

EGrazinamaPerDaug::EGrazinamaPerDaug(int goods)
    : SaveAbort(QStringLiteral("Negalima grąžinti daugiau negu parduota. Prekė:") + QString::number(goods)) {}

namespace {

QString rsL(const char *s) { return QString::fromLatin1(s); }
double rsMoney(double v) { return documents::round2(v); }

struct RsChecked {
    QList<SalesReturnLine> lines;
    QList<SalesReturnAccount> accounts;
    ReturnTotals totals;
    bool confirm = false;
    bool post = false;
    bool linesDropped = false;
};

// The goods of the first lot of the return's receiving purchase that was
// issued from; 0 when none (or no stored confirmed return).
int rsIssuedLot(const QString &folder, int returnNumber) {
    int purchase = 0;
    {
        db::Table h(folder, rsL(ddf::pard1::table_));
        h.open(db::OpenMode::ReadOnly);
        if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pard1::TPoz, "T") ||
            !core::sourceMarkIs(h, ddf::pard1::Tipas, "G"))
            return 0;
        purchase = int(h.field(rsL(ddf::pard1::RPoz)).asInteger());
    }
    if (purchase == 0) return 0;
    db::Table lots(folder, stock::LotTable());
    lots.open(db::OpenMode::ReadOnly);
    for (const stock::Lot &l : stock::ReceiptLots(lots, purchase))
        if (l.Dtipas == stock::kSalesReturnLots && l.Pardkie > 0.000001) return l.Prkodas;
    return 0;
}

void rsRemoveRange(const QString &folder, const char *table, int number) {
    db::Table t(folder, rsL(table));
    t.open();
    t.setRange({number}, {number});
    core::removeSourceRange(t);
}

void rsRemoveKey(const QString &folder, const char *table, int number) {
    db::Table t(folder, rsL(table));
    t.open();
    if (t.findKey({number})) {
        core::holdSourceRecord(t);
        t.remove();
    }
}

void rsCheck(SalesReturnModel &m, core::Checks &c, RsChecked &out) {
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    out = RsChecked();
    if (m.buyer == 0) {
        c.refuse(core::Ask::refusal(0, QStringLiteral("Būtina nurodyti pirkėją")));
        return;
    }
    if (cs.dateWindow && (m.date < cs.TIK_DATA_E1 || m.date > cs.TIK_DATA_E2)) {
        c.confirm(core::Ask::question(1, m.date));
        if (c.ended()) return;
    }
    out.confirm = m.confirmed;
    if (out.confirm) {
        QString from;
        {
            db::Table s(folder, rsL(ddf::PARDSASK::table_));
            s.open(db::OpenMode::ReadOnly);
            if (!s.isEmpty()) from = s.field(rsL(ddf::PARDSASK::Fdata)).asString().trimmed();
        }
        if (from <= m.date) {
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
        db::Table sask(folder, rsL(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        QSet<QString> seen;
        for (const SalesReturnAccount &a : out.accounts) {
            const QString account = a.Saskaita.trimmed();
            if (seen.contains(account)) continue;
            seen.insert(account);
            if (account.isEmpty() || !sask.findKey({account})) {
                c.refuse(core::Ask::refusal(8, account));
                return;
            }
        }
    }
    // The invoices the rows return from: stored, confirmed, of the buyer.
    {
        db::Table invoices(folder, rsL(ddf::pard1::table_));
        invoices.open(db::OpenMode::ReadOnly);
        QSet<int> seen;
        for (const SalesReturnLine &l : m.lines()) {
            if (l.Kodas == 0 || seen.contains(l.Faktnr)) continue;
            seen.insert(l.Faktnr);
            if (!invoices.findKey({l.Faktnr}) || !core::sourceMarkIs(invoices, ddf::pard1::TPoz, "T") ||
                core::sourceMarkIs(invoices, ddf::pard1::Tipas, "G") ||
                invoices.field(rsL(ddf::pard1::TpKodas)).asInteger() != m.buyer) {
                c.refuse(core::Ask::refusal(0, QStringLiteral("Faktūros Nr. ") + QString::number(l.Faktnr) +
                                                   QStringLiteral(" nėra arba ji nepatvirtinta.")));
                return;
            }
        }
    }
    if (!m.isNew) {
        if (const int goods = rsIssuedLot(folder, m.number)) {
            c.refuse(core::Ask::refusal(25, QStringLiteral(" Prekė: ") + QString::number(goods)));
            return;
        }
    }
    for (const SalesReturnLine &l : m.lines()) {
        if (!m.settings.keepZeroQuantities && l.GrazKiekis < 0.000001) {
            out.linesDropped = true;
            continue;
        }
        out.lines << l;
    }
    out.totals = m.totals;
}

// More returned than the invoice sold less what the earlier confirmed
// returns took back, per invoice and goods.
void rsCheckQuantities(SalesReturnModel &m, const QList<SalesReturnLine> &lines) {
    QMap<std::pair<int, int>, double> returning;
    for (const SalesReturnLine &l : lines)
        if (l.Kodas != 0) returning[{l.Faktnr, l.Kodas}] += l.GrazKiekis;
    db::Table sold(m.dataFolder(), rsL(ddf::pard2::table_));
    sold.open(db::OpenMode::ReadOnly);
    sold.setIndexFields(QStringLiteral("FaktNr;PrKodas;Kaina"));
    QHash<int, QList<EarlierReturn>> earlier;
    for (auto it = returning.constBegin(); it != returning.constEnd(); ++it) {
        const auto [invoice, goods] = it.key();
        double left = 0;
        sold.setRange({invoice, goods}, {invoice, goods});
        for (sold.first(); !sold.eof(); sold.next()) left += sold.field(rsL(ddf::pard2::PrKiekis)).asFloat();
        if (!earlier.contains(invoice)) earlier.insert(invoice, m.earlierReturns(invoice));
        for (const EarlierReturn &e : earlier.value(invoice))
            if (e.goods == goods) left -= e.quantity;
        if (it.value() > left + 0.01) throw EGrazinamaPerDaug(goods);
    }
}

struct RsAccountKey {
    QString account;
    int side = 1, department = 0, project = 0, object = 0;
    QString item;
    bool operator<(const RsAccountKey &o) const {
        return std::tie(account, side, department, project, object, item) <
               std::tie(o.account, o.side, o.department, o.project, o.object, o.item);
    }
};

// pard3.db rows, the receiving purchase's pirkim3.db rows and the lines of
// the type-2 operation, each account row on the side its sums give.
void rsWriteAccounts(SalesReturnModel &m, const RsChecked &ck, int purchase, const QString &comment) {
    const QString folder = m.dataFolder();
    QMap<RsAccountKey, double> own, received;
    documents::PostingBuilder operation(2, m.number);
    operation.setHeader(m.date, m.date, comment, QString::number(m.number));
    for (const SalesReturnAccount &a : ck.accounts) {
        const documents::SideAmount s = documents::sideOf(a.Dsuma, a.Ksuma);
        const double amount = rsMoney(s.amount);
        own[{a.Saskaita.trimmed(), int(s.side), a.Pkodas, a.Projekt, a.Objekt, a.Istraipsnis.trimmed()}] += amount;
        if (ck.confirm) received[{a.Saskaita.trimmed(), int(s.side), a.Pkodas, 0, 0, QString()}] += amount;
        if (ck.post && !a.Saskaita.trimmed().isEmpty())
            operation.add({a.Saskaita.trimmed(), s.side, amount, a.Pkodas, a.Projekt, a.Objekt, a.KSask.trimmed(), QString()});
    }
    {
        db::Table t(folder, rsL(ddf::pard3::table_));
        t.open();
        for (auto it = own.constBegin(); it != own.constEnd(); ++it) {
            db::EditGuard row(t, db::EditGuard::Start::Insert);
            using namespace ddf::pard3;
            t.field(FaktNr).setAsInteger(m.number);
            t.field(Bsask).setAsString(it.key().account);
            t.field(Sapoz).setAsInteger(it.key().side);
            t.field(Pkodas).setAsInteger(it.key().department);
            t.field(Projekt).setAsInteger(it.key().project);
            t.field(Objekt).setAsInteger(it.key().object);
            t.field(Istraipsnis).setAsString(it.key().item);
            t.field(FaktD).setAsString(m.date);
            t.field(Suma).setAsFloat(rsMoney(it.value()));
            row.post();
        }
    }
    if (ck.confirm) {
        db::Table t(folder, rsL(ddf::pirkim3::table_));
        t.open();
        for (auto it = received.constBegin(); it != received.constEnd(); ++it) {
            db::EditGuard row(t, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim3;
            t.field(Faktnr).setAsInteger(purchase);
            t.field(Bsask).setAsString(it.key().account);
            t.field(Sapoz).setAsInteger(it.key().side);
            t.field(Pkodas).setAsInteger(it.key().department);
            t.field(Faktd).setAsString(m.date);
            t.field(Suma).setAsFloat(rsMoney(it.value()));
            row.post();
        }
    }
    core::LedgerPosting posting(folder);
    if (ck.post)
        operation.post(posting);
    else
        operation.remove(posting);
}

// The purchase number the stored return had (0 none); null when a lot of it
// was issued from.
std::optional<int> rsTakeBack(const QString &folder, int returnNumber) {
    int purchase = 0;
    {
        db::Table h(folder, rsL(ddf::pard1::table_));
        h.open(db::OpenMode::ReadOnly);
        if (!h.findKey({returnNumber}) || !core::sourceMarkIs(h, ddf::pard1::TPoz, "T") ||
            !core::sourceMarkIs(h, ddf::pard1::Tipas, "G"))
            return 0;
        purchase = int(h.field(rsL(ddf::pard1::RPoz)).asInteger());
    }
    ApplyReturnedAmounts(folder, StoredReturnAmounts(folder, returnNumber), -1);
    if (purchase != 0) {
        if (!stock::LotEngine(folder, stock::Formats::company()).removeReceipt(stock::kSalesReturnLots, purchase, true))
            return std::nullopt;
        rsRemoveRange(folder, ddf::pirkim2::table_, purchase);
        rsRemoveRange(folder, ddf::pirkim3::table_, purchase);
        rsRemoveKey(folder, ddf::pirkim1::table_, purchase);
    }
    return purchase;
}

}  // namespace

bool TakeBackStoredReturn(const QString &folder, int returnNumber) { return rsTakeBack(folder, returnNumber).has_value(); }

ReturnSaveOutcome SaveReturnBody(SalesReturnModel &m, const core::Answers &answers,
                                 const std::function<void()> &beforeCommit) {
    if (!m.modified) return ReturnSaveOutcome::NothingToSave;
    const core::CompanySettings &cs = core::companySettings();
    const QString folder = m.dataFolder();
    if (m.isNew) {
        const core::Answers saved = m.answers;
        m.answers = answers;
        const bool ok = m.CheckReturnNumber();
        m.answers = saved;
        if (!ok) return ReturnSaveOutcome::Stopped;
    }
    RsChecked ck;
    if (core::answerChecks([&](core::Checks &c) { rsCheck(m, c, ck); }, answers))
        return ReturnSaveOutcome::Stopped;

    for (const char *table : {ddf::pard1::table_, ddf::pard2::table_, ddf::pard3::table_, ddf::pirkim1::table_,
                              ddf::pirkim2::table_}) {
        db::Table t(folder, rsL(table));
        t.open(db::OpenMode::ReadOnly);
        if (core::WaitForTableUnlock(t)) return ReturnSaveOutcome::Stopped;
    }

    const int number = m.number;
    const double rate = m.rate == 0 ? 1 : m.rate;
    const int units = m.units == 0 ? 1 : m.units;
    auto inCurrency = [&](double v) { return m.currency != 0 ? v / rate * units : v; };
    int purchase = 0;
    double costTotal = 0;
    {
        documents::DocumentSave save(m.pdbPath());
        const documents::NumberSeries returns{folder, rsL(ddf::pard1::table_), QString(), {}, rsL(ddf::pard1::FaktNr)};
        if (m.isNew && documents::numberTaken(returns, number)) {
            save.rollback();
            answers.show(core::Ask::refusal(4, QString::number(number)));
            m.number = int(documents::lastNumber(returns)) + 1;
            m.numberText = QString::number(m.number);
            return ReturnSaveOutcome::Stopped;
        }
        const std::optional<int> stored = rsTakeBack(folder, number);
        if (!stored) throw SaveAbort(core::errorTextByCode(25, QString()));
        if (m.isNew) {
            documents::raiseTableCounter(folder, rsL(ddf::PARDSASK::table_), rsL(ddf::PARDSASK::Knygnr), number);
            if (!m.series.isEmpty() && !m.documentNumber.trimmed().isEmpty()) KeepDocumentSeries(folder, m.documentNumber);
        }
        for (const char *table : {ddf::pard2::table_, ddf::pard3::table_, ddf::pard4::table_})
            rsRemoveRange(folder, table, number);
        // A return has no part of its own; what receipts paid on it stays.
        const PaidAmounts paidByOthers = PaidByOthers(folder, number);
        rsRemoveKey(folder, ddf::pard1::table_, number);
        rsCheckQuantities(m, ck.lines);

        if (ck.confirm) {
            qint64 wanted = *stored;
            if (wanted == 0) {
                db::Table s(folder, rsL(ddf::PIRKSASK::table_));
                s.open(db::OpenMode::ReadOnly);
                wanted = (s.isEmpty() ? 0 : s.field(rsL(ddf::PIRKSASK::Faktnr)).asInteger()) + 1;
            }
            const documents::NumberSeries purchases{folder, rsL(ddf::pirkim1::table_), QString(), {},
                                                    rsL(ddf::pirkim1::FaktNr)};
            purchase = int(documents::takeNumber(purchases, wanted, 0));
            documents::raiseTableCounter(folder, rsL(ddf::PIRKSASK::table_), rsL(ddf::PIRKSASK::Faktnr), purchase);
        }

        const bool internal = m.buyerKind == kInternalDepartment;
        const ReturnTotals &t = ck.totals;
        {
            // The cost the lots take back, as the lines write it.
            for (const SalesReturnLine &l : ck.lines)
                if (l.Kodas != 0 && ck.confirm && std::fabs(l.GrazKiekis) >= 1e-7)
                    costTotal += rsMoney(core::RoundToDecimals(cs.company.Pirk_Kain, l.Savikaina) * l.GrazKiekis);
            if (!ck.confirm) costTotal = t.cost;
            db::Table h(folder, rsL(ddf::pard1::table_));
            h.open();
            db::EditGuard row(h, db::EditGuard::Start::Insert);
            using namespace ddf::pard1;
            h.field(FaktNr).setAsInteger(number);
            h.field(FaktD).setAsString(m.date);
            h.field(OData).setAsString(m.date);
            h.field(TpKodas).setAsInteger(m.buyer);
            h.field(TPav).setAsString(m.buyerDepartmentName.isEmpty()
                                          ? m.buyerName
                                          : m.buyerName + QStringLiteral("  (") + m.buyerDepartmentName + u')');
            h.field(Tekstas).setAsString(m.comment);
            h.field(PKodas).setAsInteger(m.department);
            h.field(TpPadalinys).setAsInteger(m.buyerDepartment);
            h.field(Sutartis).setAsInteger(m.contract);
            h.field(Agentas).setAsInteger(m.agent);
            h.field(MTerm).setAsString(m.returnTerm);
            h.field(BSask).setAsString(m.debtAccount);
            h.field(DVieta).setAsInteger(core::session().userId);
            h.field(KData).setAsDate(core::today());
            h.field(VKodas).setAsInteger(m.currency);
            h.field(Vkursas).setAsFloat(rate);
            h.field(Vkiekis).setAsInteger(units);
            const double total = internal ? t.cost : t.grand + t.discount;
            h.field(Suma).setAsFloat(rsMoney(total));
            h.field(Vsuma).setAsFloat(rsMoney(internal ? t.cost : inCurrency(total)));
            if (!internal) h.field(NuolaidSuma).setAsFloat(rsMoney(t.discount));
            h.field(PVMSu).setAsFloat(rsMoney(t.vat));
            h.field(TarosSuma).setAsFloat(rsMoney(t.packaging));
            h.field(BuhPoz).setAsBoolean(ck.confirm && ck.post);
            if (ck.confirm) {
                h.field(TPoz).setAsString(QStringLiteral("T"));
                h.field(RPoz).setAsInteger(purchase);
            }
            // The paid amounts as numbers, as the debt recalculation writes them.
            h.field(ASuma).setAsFloat(rsMoney(paidByOthers.paid));
            h.field(Vapsuma).setAsFloat(rsMoney(paidByOthers.currencyPaid));
            if (ck.confirm && core::paidInFull(rsMoney(total), rsMoney(paidByOthers.paid)))
                h.field(APoz).setAsString(QStringLiteral("A"));
            h.field(Tipas).setAsString(QStringLiteral("G"));
            h.field(GrazFaktura).setAsInteger(m.invoiceText.trimmed().toInt());
            h.field(DokumentoNr).setAsString(m.documentNumber);
            row.post();
        }

        {
            db::Table lines(folder, rsL(ddf::pard2::table_));
            lines.open();
            db::Table received(folder, rsL(ddf::pirkim2::table_));
            received.open();
            stock::LotEngine lots(folder, stock::Formats::company());
            int counter = 0;
            for (const SalesReturnLine &l : ck.lines) {
                if (l.Kodas == 0) continue;
                if (l.Kiekis - l.GrazKiekis < -0.01) {
                    m.confirmed = false;
                    throw EGrazinamaPerDaug(l.Kodas);
                }
                const double cost = core::RoundToDecimals(cs.company.Pirk_Kain, l.Savikaina);
                const double price = core::RoundToDecimals(cs.company.Pard_Kain, l.Kaina);
                const double quantity = core::RoundToDecimals(cs.company.Pr_Kiek, l.GrazKiekis);
                {
                    db::EditGuard row(lines, db::EditGuard::Start::Insert);
                    using namespace ddf::pard2;
                    lines.field(FaktNr).setAsInteger(number);
                    lines.field(EilNr).setAsInteger(counter);
                    lines.field(PrKodas).setAsInteger(l.Kodas);
                    lines.field(PKodas).setAsInteger(l.Pkodas);
                    lines.field(FaktD).setAsString(m.date);
                    lines.field(Savik).setAsFloat(cost);
                    lines.field(Kaina).setAsFloat(price);
                    lines.field(PrKiekis).setAsFloat(quantity);
                    lines.field(Proc).setAsFloat(core::RoundToDecimals(cs.company.Pr_Kiek, l.Kiekis));
                    lines.field(PrSuma).setAsFloat(rsMoney(l.Suma));
                    lines.field(Vsuma).setAsFloat(rsMoney(inCurrency(l.Suma)));
                    lines.field(Vkaina).setAsFloat(core::RoundToDecimals(cs.company.Pard_Kain, inCurrency(l.Kaina)));
                    lines.field(PVMsuma).setAsFloat(rsMoney(l.PVMSuma));
                    lines.field(PVM).setAsInteger(l.Pvm);
                    lines.field(GrazFaktura).setAsInteger(l.Faktnr);
                    lines.field(Proc2).setAsFloat(rsMoney(l.Proc));
                    if (ck.confirm) lines.field(TPoz).setAsString(QStringLiteral("T"));
                    lines.field(TekstoNr).setAsInteger(l.TekstoNr);
                    lines.field(Sutartis).setAsInteger(m.contract);
                    lines.field(Projekt).setAsInteger(l.Projekt);
                    lines.field(Objekt).setAsInteger(l.Objekt);
                    lines.field(Istraipsnis).setAsString(l.Istraipsnis);
                    row.post();
                }
                if (ck.confirm && std::fabs(l.GrazKiekis) >= 1e-7) {
                    // The goods come back at the cost of the lot they left.
                    const int department = m.settings.returnDepartment != 0 ? m.settings.returnDepartment : l.Pkodas;
                    const double sum = rsMoney(cost * quantity);
                    {
                        db::EditGuard row(received, db::EditGuard::Start::Insert);
                        using namespace ddf::pirkim2;
                        received.field(FaktNr).setAsInteger(purchase);
                        received.field(EilNr).setAsInteger(counter);
                        received.field(PrKodas).setAsInteger(l.Kodas);
                        received.field(Pkodas).setAsInteger(department);
                        received.field(FaktD).setAsString(m.date);
                        received.field(PrKaina).setAsFloat(cost);
                        received.field(Vkaina).setAsFloat(cost);
                        received.field(PrKiekis).setAsFloat(quantity);
                        received.field(PrSuma).setAsFloat(sum);
                        received.field(Vsuma).setAsFloat(sum);
                        received.field(PardKaina).setAsFloat(price);
                        received.field(PerkainKaina).setAsFloat(price);
                        received.field(PardSuma).setAsFloat(rsMoney(l.Suma));
                        received.field(PerkainSuma).setAsFloat(rsMoney(l.Suma));
                        received.field(TPoz).setAsString(QStringLiteral("T"));
                        received.field(TekstoNr).setAsInteger(l.TekstoNr);
                        received.field(Projekt).setAsInteger(l.Projekt);
                        received.field(Objekt).setAsInteger(l.Objekt);
                        received.field(Istraipsnis).setAsString(l.Istraipsnis);
                        row.post();
                    }
                    stock::NewLot lot;
                    lot.kind = stock::kSalesReturnLots;
                    lot.document = purchase;
                    lot.line = counter;
                    lot.department = department;
                    lot.goods = l.Kodas;
                    lot.date = m.date;
                    lot.quantity = l.GrazKiekis;
                    lot.price = cost;
                    lot.sum = sum;
                    lot.salePrice = price;
                    lot.textNumber = l.TekstoNr;
                    lot.user = QString::number(core::session().userId);
                    lots.receive(lot);
                }
                ++counter;
            }
        }

        if (ck.confirm) {
            db::Table p(folder, rsL(ddf::pirkim1::table_));
            p.open();
            db::EditGuard row(p, db::EditGuard::Start::Insert);
            using namespace ddf::pirkim1;
            p.field(FaktNr).setAsInteger(purchase);
            p.field(FaktD).setAsString(m.date);
            p.field(TpKodas).setAsInteger(m.buyer);
            p.field(TPav).setAsString(m.buyerName + QStringLiteral(" (pard.grąžinimas)"));
            p.field(PKodas).setAsInteger(m.settings.returnDepartment != 0 ? m.settings.returnDepartment : m.department);
            p.field(TFaktNr).setAsString(m.documentNumber.trimmed().isEmpty() ? QString::number(number)
                                                                               : m.documentNumber);
            p.field(DVieta).setAsInteger(core::session().userId);
            p.field(KData).setAsDate(core::today());
            p.field(Suma).setAsFloat(rsMoney(costTotal));
            p.field(Vsuma).setAsFloat(rsMoney(costTotal));
            p.field(SandSuma).setAsFloat(rsMoney(costTotal));
            p.field(TPoz).setAsString(QStringLiteral("T"));
            p.field(Gpoz).setAsString(QStringLiteral("P"));
            row.post();
            // The returned invoices are paid by what came back.
            ApplyReturnedAmounts(folder, StoredReturnAmounts(folder, number), 1);
        }

        rsWriteAccounts(m, ck, purchase,
                        QString::number(m.buyer) + QStringLiteral("  ") + m.buyerName + QStringLiteral(" - grąžinimas"));
        save.commit(beforeCommit);
    }
    for (const char *table : {ddf::pard1::table_, ddf::pirkim1::table_}) core::noteTableWritten(rsL(table));
    if (ck.linesDropped) m.setLines(ck.lines);
    m.isNew = false;
    m.storedConfirmed = m.confirmed = ck.confirm;
    m.posted = ck.confirm && ck.post;
    m.purchase = purchase;
    m.modified = m.changed = false;
    m.caption = QStringLiteral("Pardavimo grąžinimas");
    return ReturnSaveOutcome::Saved;
}

bool DeleteReturnBody(SalesReturnModel &m, const core::Answers &answers, const std::function<void()> &beforeCommit) {
    if (m.isNew) return false;
    const QString folder = m.dataFolder();
    const int number = m.number;
    const std::optional<core::Ask> stop = core::answerChecks(
        [&](core::Checks &c) {
            if (const int goods = rsIssuedLot(folder, number)) {
                c.refuse(core::Ask::refusal(25, QStringLiteral(" Prekė: ") + QString::number(goods)));
                return;
            }
            c.confirm(core::Ask::question(3));
        },
        answers);
    if (stop) return false;
    {
        documents::DocumentSave save(m.pdbPath());
        if (!rsTakeBack(folder, number)) throw SaveAbort(core::errorTextByCode(25, QString()));
        core::LedgerPosting(folder).RemoveOperation(2, number);
        for (const char *table : {ddf::pard2::table_, ddf::pard3::table_, ddf::pard4::table_})
            rsRemoveRange(folder, table, number);
        rsRemoveKey(folder, ddf::pard1::table_, number);
        save.commit(beforeCommit);
    }
    for (const char *table : {ddf::pard1::table_, ddf::pirkim1::table_}) core::noteTableWritten(rsL(table));
    m.NewReturn();
    m.isNew = true;
    m.modified = m.changed = false;
    return true;
}

}  // namespace sales
