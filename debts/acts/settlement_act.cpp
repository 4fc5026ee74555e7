/*
 * Settles debts against each other: open documents become act lines, covered amounts are set on
 * the debit and credit sides, and a confirmed act marks the documents as paid and posts to the
 * ledger. Header, lines and the rates of the header's date are shared state that the methods read
 * and change in place. BuildAccountRows turns covered lines into account rows, and SaveAct then
 * runs the write in one transaction: act tables first, then the documents' paid amounts, then the
 * ledger operation. An unconfirmed act stops after its own tables. Mode and loaded number change
 * once the commit has succeeded.
 */
#include "debts/acts/settlement_act.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/ledger/ledger_posting.h"
#include "core/ledger/source_records.h"
#include "core/lookups/payment_term_types.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "debts/acts/open_documents.h"
#include "documents/document_save.h"
#include "documents/spending.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace debts {

namespace {

QString tableText(const char *n) { return QString::fromLatin1(n); }
double actMoney(double v) { return core::RoundToDecimals(2, v); }
// Sums are compared through this text, so two totals count as equal when they agree to the cent,
// whatever noise the additions left in the doubles.
QString actAmountText(double v) { return QString::number(actMoney(v), 'f', 2); }

// Keeps "nothing covered" (null) apart from a stored 0; setOptional is the way back.
std::optional<double> optionalFloat(const db::Field &f) {
    if (f.isNull()) return std::nullopt;
    return f.asFloat();
}
void setOptional(db::Field f, const std::optional<double> &v) {
    if (v)
        f.setAsFloat(*v);
    else
        f.clear();
}

// The act's rows of one table under a number, removed.
void removeActRows(const QString &folder, const char *table, int numeris) {
    db::Table t(folder, tableText(table));
    t.open();
    // The range on Numeris takes in the rows of this one act, so the removal cannot reach a
    // neighbouring number.
    t.setIndexFields(QStringLiteral("Numeris"));
    t.setRange({numeris}, {numeris});
    core::removeSourceRange(t);
}

// Text that is not a whole number gives 0, the same as no code: " 12 " gives 12, "12a" and "" give
// 0.
int codeOf(const QString &typed) {
    bool ok = false;
    const int v = typed.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// What differs between the four kinds of document an act can cover: where the row lies, which
// column holds the amount paid in currency, whether the row carries a paid mark, and the start of
// the message when it is gone.
struct DocumentKind {
    const char *table;
    const char *key;
    const char *paidCurrency;
    bool paidMark;
    const char *missing;
};
// Tipas counts from 1, so the order of the array is part of the stored data's meaning. A value out
// of range is clamped: 0 reads as 1 and 9 as 4.
const DocumentKind &kindOf(int tipas) {
    static const DocumentKind kinds[] = {
        {ddf::pirknyg1::table_, ddf::pirknyg1::FaktNr, ddf::pirknyg1::Vapsuma, true, "Nerasta pirkimo sąskaita Nr. "},
        {ddf::pard1::table_, ddf::pard1::FaktNr, ddf::pard1::Vapsuma, true, "Nerasta pardavimo faktūra Nr. "},
        {ddf::mok1::table_, ddf::mok1::Mnum, ddf::mok1::AVsuma, false, "Nerastas mokėjimas Nr. "},
        {ddf::ipl1::table_, ddf::ipl1::Mnum, ddf::ipl1::AVsuma, false, "Nerasta įplauka Nr. "},
    };
    return kinds[std::clamp(tipas, 1, 4) - 1];
}

// A covered line's amount in the document's currency at the act date's rate.
double coveredCurrency(const ActLine &l, double rate) { return actMoney(l.coveredOrZero() / rate); }

// The act's question ended the save with a "Ne".
struct ActNotSaved {};

}  // namespace

SettlementAct::SettlementAct(const QString &dataFolder) : dataFolder_(dataFolder) {}

// Takes the last row in the table's own order and adds one; an empty table gives 1. The number is
// read, not reserved, which is why SaveAct checks it again inside its transaction.
int SettlementAct::nextNumber() const {
    db::Table t(dataFolder_, tableText(ddf::Suder1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.last();
    return t.eof() || t.bof() || t.isEmpty() ? 1 : int(t.field(tableText(ddf::Suder1::Numeris)).asInteger()) + 1;
}

// Turns the object into a new act but keeps the parties, the contract and, unless the act before
// was confirmed, the lines with their covered amounts.
void SettlementAct::NewAct(const QString &periodEnd) {
    // Read before mode_ is overwritten; the decision at the end depends on it.
    const bool wasConfirmed = mode_ == ActMode::Confirmed;
    mode_ = ActMode::New;
    loadedNumber_ = 0;
    header.Numeris = nextNumber();
    header.AktoNumeris = QString::number(header.Numeris);
    const QString today = db::dateToText(core::today());
    // Dates are text with the year first, so comparing text compares dates. With today 2024.05.10,
    // a period end of 2024.04.30 is taken, while 2024.12.31 gives today.
    header.Data = !periodEnd.isEmpty() && periodEnd <= today ? periodEnd : today;
    header.OperData = header.Data;
    confirm = false;
    accounts.clear();
    // Rates belong to header.Data, so this has to follow the date being set.
    reloadRates();
    // A confirmed act's amounts are already in its documents.
    if (wasConfirmed) CollectOpenDocuments();
    modified_ = false;
}

// Returns false with the object untouched when the number is not found, because the header is
// first read into a local. A confirmed act or a debt reconciliation shows its lines as stored; any
// other act collects the open documents afresh and lays the stored covered amounts over them.
bool SettlementAct::LoadAct(int numeris) {
    namespace S1 = ddf::Suder1;
    db::Table h(dataFolder_, tableText(S1::table_));
    h.open(db::OpenMode::ReadOnly);
    if (!h.findKey({numeris})) return false;
    ActHeader a;
    a.Numeris = numeris;
    a.Data = h.field(tableText(S1::Data)).asString();
    a.OperData = h.field(tableText(S1::OperData)).asString();
    a.AktoNumeris = h.field(tableText(S1::AktoNumeris)).asString();
    a.Asmuo = h.field(tableText(S1::Asmuo)).asString();
    a.client = h.field(tableText(S1::KlientoKodas)).asString();
    a.supplier = h.field(tableText(S1::TiekejoKodas)).asString();
    a.KlientoAsmuo = h.field(tableText(S1::KlientoAsmuo)).asString();
    a.TiekejoAsmuo = h.field(tableText(S1::TiekejoAsmuo)).asString();
    // Null becomes an empty string, which WriteActTables writes back as null.
    a.contract = h.field(tableText(S1::Sutartis)).isNull() ? QString() : h.field(tableText(S1::Sutartis)).asString();
    a.SkoluSuderinimas = h.field(tableText(S1::SkoluSuderinimas)).asBoolean();
    a.Trisalis = h.field(tableText(S1::Trisalis)).asBoolean();
    a.SkoluData = a.SkoluSuderinimas ? h.field(tableText(S1::SkoluData)).asString() : QString();
    const qint64 bank = h.field(tableText(S1::Bankas)).asInteger();
    // A null or a value outside 0 to 4 becomes -1, the same rule WriteActTables applies when it
    // stores the field.
    a.Bankas = !h.field(tableText(S1::Bankas)).isNull() && bank >= 0 && bank <= 4 ? int(bank) : -1;
    const bool confirmed = core::sourceMarkIs(h, S1::TPoz, "T");
    header = a;
    confirm = confirmed;
    mode_ = confirmed ? ActMode::Confirmed : ActMode::Saved;
    loadedNumber_ = numeris;
    reloadRates();

    namespace S2 = ddf::Suder2;
    db::Table l(dataFolder_, tableText(S2::table_));
    l.open(db::OpenMode::ReadOnly);
    // The index begins with Numeris, so findNearest lands on the act's first row and keyMatches
    // ends the walk at the next act.
    l.setIndexFields(QStringLiteral("Numeris;Tipas;FaktNr;SaskNr"));
    std::vector<ActLine> stored;
    const QVariantList key{numeris};
    for (l.findNearest(key); !l.eof() && l.keyMatches(key); l.next()) {
        ActLine r;
        r.Tipas = int(l.field(tableText(S2::Tipas)).asInteger());
        r.FaktNr = l.field(tableText(S2::FaktNr)).asString();
        r.SaskNr = l.field(tableText(S2::SaskNr)).asInteger();
        r.Data = l.field(tableText(S2::Data)).asString();
        r.DSuma = l.field(tableText(S2::DSuma)).asFloat();
        r.KSuma = l.field(tableText(S2::KSuma)).asFloat();
        r.VSuma = l.field(tableText(S2::VSuma)).asFloat();
        r.DApmSuma = optionalFloat(l.field(tableText(S2::DApmSuma)));
        r.KApmSuma = optionalFloat(l.field(tableText(S2::KApmSuma)));
        r.VApmSuma = optionalFloat(l.field(tableText(S2::VApmSuma)));
        r.PKodas = int(l.field(tableText(S2::PKodas)).asInteger());
        r.VKodas = int(l.field(tableText(S2::Vkodas)).asInteger());
        r.VKursas = l.field(tableText(S2::VKursas)).asFloat();
        stored.push_back(r);
    }
    // Stable, so rows that actLineBefore holds equal stay in index order.
    std::stable_sort(stored.begin(), stored.end(), actLineBefore);
    if (confirmed || a.SkoluSuderinimas) {
        lines = std::move(stored);
    } else {
        CollectOpenDocuments();
        // A line is the same document when kind, document number and SaskNr all agree. Stored
        // lines whose document is no longer open fall away, and newly open documents appear
        // uncovered. Just the covered amounts are carried over; open sums and rates are those
        // collected now.
        for (ActLine &r : lines) {
            const auto it = std::find_if(stored.begin(), stored.end(), [&r](const ActLine &s) {
                return s.Tipas == r.Tipas && s.FaktNr == r.FaktNr && s.SaskNr == r.SaskNr;
            });
            if (it == stored.end()) continue;
            r.DApmSuma = it->DApmSuma;
            r.KApmSuma = it->KApmSuma;
            r.VApmSuma = it->VApmSuma;
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) lines[i].Nr = int(i) + 1;
    accounts.clear();
    // The account rows of an unconfirmed act are not read, since SaveAct builds them again from
    // the lines.
    if (confirmed) {
        namespace S3 = ddf::Suder3;
        db::Table s(dataFolder_, tableText(S3::table_));
        s.open(db::OpenMode::ReadOnly);
        for (s.findNearest(key); !s.eof() && s.keyMatches(key); s.next()) {
            ActAccountRow row;
            row.Saskaita = s.field(tableText(S3::Saskaita)).asString();
            row.Tipas = int(s.field(tableText(S3::Tipas)).asInteger());
            row.Padalinys = int(s.field(tableText(S3::Padalinys)).asInteger());
            row.Dsuma = s.field(tableText(S3::DSuma)).asFloat();
            row.Ksuma = s.field(tableText(S3::KSuma)).asFloat();
            accounts.push_back(row);
        }
    }
    modified_ = false;
    return true;
}

// Changes header.Numeris as it checks: a free number is taken over, a taken one is replaced by the
// next number, and text that is no number leaves the header alone. A loaded act may keep its own
// number. Zero or less can pass here and is replaced in SaveAct.
NumberCheck SettlementAct::CheckNumber(const QString &typed) {
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    if (!ok) return NumberCheck::NotANumber;
    header.Numeris = n;
    if (n == loadedNumber_ && mode_ != ActMode::New) return NumberCheck::Ok;
    db::Table t(dataFolder_, tableText(ddf::Suder1::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({n})) return NumberCheck::Ok;
    header.Numeris = nextNumber();
    return NumberCheck::Taken;
}

// Replaces all lines, so covered amounts typed in the old ones are lost unless the caller puts
// them back, as LoadAct does.
void SettlementAct::CollectOpenDocuments() {
    OpenDocumentsQuery q = openDocumentsQuery(dataFolder_);
    q.client = header.client;
    // In an act between two parties the client is also the supplier; the header's supplier counts
    // only with Trisalis set.
    q.supplier = header.Trisalis ? header.supplier : header.client;
    q.contract = header.contract;
    q.debtDate = header.SkoluSuderinimas ? header.SkoluData : QString();
    q.printedSalesNumbers = printedSalesNumbers;
    OpenDocuments found = debts::CollectOpenDocuments(q);
    lines = std::move(found.lines);
    missingTerms_ = found.missingTerms;
}

// Lines with no covered amount count as 0. The totals are not rounded here; those who compare them
// go through actAmountText.
ActSums SettlementAct::SumActLines() const {
    ActSums s;
    for (const ActLine &l : lines) {
        s.DSuma += l.DSuma;
        s.KSuma += l.KSuma;
        s.DApmSuma += l.DApmSuma.value_or(0);
        s.KApmSuma += l.KApmSuma.value_or(0);
    }
    return s;
}

// Sets one covered cell and keeps the line's currency amount in step. A 0, an empty value or a
// column with no open sum all end as "none", so a covered line can be told by the value being
// there. A row out of range throws from at() before anything changes.
void SettlementAct::setCovered(size_t row, bool debitColumn, std::optional<double> value) {
    ActLine &l = lines.at(row);
    modified_ = true;
    const double open = debitColumn ? l.DSuma : l.KSuma;
    if (open == 0 || !value || *value == 0) value.reset();
    (debitColumn ? l.DApmSuma : l.KApmSuma) = value;
    // The currency amount follows the line's own side; an entry in the other column leaves it
    // alone.
    if (debitColumn != l.debitSide()) return;
    const double rate = CurrencyRate(l);
    if (value && rate != 0)
        l.VApmSuma = actMoney(*value / rate);
    else
        l.VApmSuma.reset();
}

// Covers the line's whole currency sum at the act date's rate: 80.00 at 1.25 gives 100.00. With
// the rate missing the product is 0, which setCovered turns into none.
void SettlementAct::takeWhole(size_t row, bool debitColumn) {
    const ActLine &l = lines.at(row);
    setCovered(row, debitColumn, actMoney(CurrencyRate(l) * l.VSuma));
}

// Lines with nothing open on this side come out cleared. Returns the side's new total.
double SettlementAct::takeSideWhole(bool debit) {
    for (size_t i = 0; i < lines.size(); ++i) setCovered(i, debit, debit ? lines[i].DSuma : lines[i].KSuma);
    const ActSums s = SumActLines();
    return debit ? s.DApmSuma : s.KApmSuma;
}

// Spreads a typed total over the side's lines from the top and returns what was placed, which
// falls short of the target when the lines run out. If the side already has that total to the
// cent, the existing spread is left as it is.
double SettlementAct::typeTotal(bool debit, double target) {
    const ActSums before = SumActLines();
    const double current = debit ? before.DApmSuma : before.KApmSuma;
    if (actAmountText(current) == actAmountText(target)) return current;
    for (size_t i = 0; i < lines.size(); ++i) setCovered(i, debit, std::nullopt);
    double allocated = 0;
    for (size_t i = 0; i < lines.size() && actAmountText(allocated) != actAmountText(target); ++i) {
        const double v = debit ? lines[i].DSuma : lines[i].KSuma;
        const double rest = target - allocated;
        double covered = v;
        // A line of the target's sign is cut to what is left; one of the opposite sign is taken
        // whole and widens the rest. For a target of 100 over -20 and 150, the first gives -20,
        // the rest becomes 120, and the second is cut to 120.
        if ((v > 0 && target > 0) || (v < 0 && target < 0)) covered = std::fabs(v) > std::fabs(rest) ? rest : v;
        setCovered(i, debit, covered);
        allocated += covered;
    }
    return allocated;
}

// Spreads the total of the larger side, by absolute value, over the smaller one: debit 120 and
// credit 80 makes credit aim for 120. The sides can still differ if the smaller side has too
// little open.
void SettlementAct::equalize() {
    const ActSums s = SumActLines();
    const QString d = actAmountText(s.DApmSuma), k = actAmountText(s.KApmSuma);
    if (d == k) return;
    if (std::fabs(s.DApmSuma) > std::fabs(s.KApmSuma))
        typeTotal(false, d.toDouble());
    else
        typeTotal(true, k.toDouble());
}

void SettlementAct::reloadRates() {
    rates_.clear();
    // The date is remembered so that BuildAccountRows can notice that header.Data has moved on.
    // With no date the cache stays empty, and CurrencyRate gives 0 for each currency.
    ratesDate_ = header.Data;
    if (ratesDate_.isEmpty()) return;
    db::Query q(dataFolder_);
    const db::SqlTable v(dataFolder_, tableText(ddf::vkursas::table_), QStringLiteral("v"));
    q.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                  .arg(v.field(tableText(ddf::vkursas::Kodas)), v.field(tableText(ddf::vkursas::Kursas)), v.from(),
                       v.where(tableText(ddf::vkursas::Data), QStringLiteral("="), QStringLiteral(":d"))));
    q.bind(QStringLiteral("d"), ratesDate_);
    for (q.exec(); !q.eof(); q.next()) rates_.insert(q.value(0).toInt(), q.value(1).toDouble());
}

// Stores the rate for the header's date, then recalculates the currency amounts of the lines in
// that currency. Without a date there is no key to store under, so nothing happens.
void SettlementAct::setRate(int code, double kursas) {
    if (header.Data.isEmpty()) return;
    {
        db::Transaction tx;
        db::Table v(dataFolder_, tableText(ddf::vkursas::table_));
        v.open();
        // One row per currency and date: an existing rate is held and edited, otherwise a row is
        // inserted.
        const bool found = v.findKey({code, header.Data});
        if (found) core::holdSourceRecord(v);
        db::EditGuard e(v, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        v.field(tableText(ddf::vkursas::Kodas)).setAsInteger(code);
        v.field(tableText(ddf::vkursas::Data)).setAsString(header.Data);
        v.field(tableText(ddf::vkursas::Kursas)).setAsFloat(kursas);
        e.post();
        tx.commit();
    }
    // Runs after the block has committed and closed its table, so the query reads the new rate.
    reloadRates();
    for (ActLine &l : lines) {
        if (l.VKodas != code) continue;
        const double rate = CurrencyRate(l);
        // The typed rate is tested as well, because CurrencyRate turns a stored 0 into 1 for dates
        // from 2015.01.01.
        if (kursas == 0 || rate == 0)
            l.VApmSuma = 0.0;
        else if (l.covered())
            l.VApmSuma = *l.covered() / rate;
    }
}

// Gives the factor from the line's currency to the accounting currency: 1 when the line has no
// currency code, 0 when no rate is stored for the date, which callers treat as missing.
double SettlementAct::CurrencyRate(const ActLine &line) const {
    if (line.VKodas == 0) return 1;
    const auto it = rates_.constFind(line.VKodas);
    if (it == rates_.constEnd()) return 0;
    // The stored rate changes direction at this date. A stored 1.25 is used as 1.25 before it and
    // as 1 / 1.25 = 0.8 from it on.
    if (ratesDate_ < QLatin1String("2015.01.01")) return *it;
    return *it == 0 ? 1 : 1 / *it;
}

// The part of a covered amount that comes from the rate having moved since the document. For 100
// covered, a document rate of 1.20 and an act rate of 1.25: (1 - 0.96) * 100 = 4.00. A missing
// rate stops a strict call and counts as no difference otherwise.
double SettlementAct::RateDifference(const ActLine &line, bool strict, double amount) const {
    if (line.VKodas == 0) return 0;
    const double rate = CurrencyRate(line);
    if (rate == 0) {
        if (!strict) return 0;
        throw ActError(QStringLiteral("Puslapyje \"Valiutų kursai\" nurodykite valiutos ") + currencySign(line.VKodas) +
                       QStringLiteral(" kursą."));
    }
    return actMoney((1 - line.VKursas / rate) * amount);
}

// Adds to the row with the same account, side and department, or starts one. Side 1 uses just the
// debit argument and other sides just the credit, so callers may pass the same sum in both.
void SettlementAct::addAccount(const QString &account, int side, int department, double debit, double credit) {
    auto it = std::find_if(accounts.begin(), accounts.end(), [&](const ActAccountRow &r) {
        return r.Saskaita == account && r.Tipas == side && r.Padalinys == department;
    });
    if (it == accounts.end()) {
        ActAccountRow r;
        r.Saskaita = account;
        r.Tipas = side;
        r.Padalinys = department;
        accounts.push_back(r);
        // push_back may move the rows, so the iterator is taken anew.
        it = accounts.end() - 1;
    }
    if (side == 1)
        it->Dsuma += debit;
    else
        it->Ksuma += credit;
}

// Builds the act's bookkeeping from scratch out of the covered lines. For a debit-side line
// covered by 100 with a difference of 4, the document's account gets 96 on credit, the gain
// account 4 on credit, and the settlement account 100 on debit. With strict, a missing rate throws
// and the rows are left half built.
void SettlementAct::BuildAccountRows(bool strict) {
    const core::CompanySettings &s = core::companySettings();
    const QString gainAccount = s.salesAccount(8).trimmed();
    const QString lossAccount = s.salesAccount(9).trimmed();
    const QString settlement = s.salesAccount(10).trimmed();
    if (ratesDate_ != header.Data) reloadRates();
    accounts.clear();
    double gain = 0, loss = 0, q = 0, r = 0;
    for (const ActLine &l : lines) {
        if (!l.hasCovered()) continue;
        const double amount = l.coveredOrZero();
        // Covering a debit-side document credits its account and a credit-side one debits it; a
        // negative amount swaps the sides, since the row itself carries the absolute value.
        const int side = l.debitSide() ? (amount >= 0 ? 2 : 1) : (amount >= 0 ? 1 : 2);
        double difference = RateDifference(l, strict, amount);
        const double book = std::fabs(amount - difference);
        // On the credit side a higher rate means more is owed, so the same movement turns from
        // gain into loss.
        if (!l.debitSide()) difference = -difference;
        addAccount(l.Bsask, side, l.PKodas, book, book);
        if (difference > 0)
            gain += difference;
        else
            loss += -difference;
        // The settlement rows carry the covered sums only: the rate
        // differences are on the gain and loss rows, and the operation balances.
        q += l.DApmSuma.value_or(0);
        r += l.KApmSuma.value_or(0);
    }
    if (gain != 0) addAccount(gainAccount, 2, 0, 0, gain);
    if (loss != 0) addAccount(lossAccount, 1, 0, loss, 0);
    // The two rows stay separate because addAccount keeps sides apart. One of them may come out as
    // 0, which PostActOperation skips.
    if (!settlement.isEmpty() && (q != 0 || r != 0)) {
        addAccount(settlement, 2, 0, 0, r);
        addAccount(settlement, 1, 0, q, 0);
    }
    // Amounts as posted; a cent left between the rounded sides goes to the
    // gain or loss account.
    double debit = 0, credit = 0;
    for (ActAccountRow &row : accounts) {
        row.Dsuma = actMoney(row.Dsuma);
        row.Ksuma = actMoney(row.Ksuma);
        debit += row.Dsuma;
        credit += row.Ksuma;
    }
    // Debit 100.01 against credit 100.00 leaves 0.01, which is added to credit on the gain
    // account; a shortfall of debit goes to the loss account. addAccount merges it into a row
    // already there.
    const double left = actMoney(debit - credit);
    if (left > 0)
        addAccount(gainAccount, 2, 0, 0, left);
    else if (left < 0)
        addAccount(lossAccount, 1, 0, -left, 0);
    for (ActAccountRow &row : accounts)
        if (row.Tipas == 2) row.Tekstas = settlement;
}

QString SettlementAct::currencySign(int code) const {
    db::Table t(dataFolder_, tableText(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({code}) ? t.field(tableText(ddf::valiuta::Zenklas)).asString().trimmed() : QString();
}

QString SettlementAct::clientName(qint64 code) const {
    db::Table t(dataFolder_, tableText(ddf::Pirktiek::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({code}) ? t.field(tableText(ddf::Pirktiek::TPav)).asString().trimmed() : QString();
}

// Returns false when a question is answered with a no, and throws when the save is refused. Checks
// and questions come first, so most refusals happen before anything is written. Once the write has
// begun, both ways out restore lines and header.
bool SettlementAct::SaveAct(const std::function<void()> &beforeCommit,
                            const std::function<bool(const QString &dates)> &askDate, const core::Answers &answers) {
    refusedCode = documents::CodePlace();
    // The parties the window looked up when their edits were left (an empty
    // edit or 0 is none); looked up again inside the write.
    documents::StoredCodes codes;
    {
        const auto party = [&](const QString &typed, const char *field) {
            const QString t = typed.trimmed();
            if (!t.isEmpty() && t != QLatin1String("0"))
                codes.addTyped(documents::CodeKind::Client, t, {tableText(field)});
        };
        party(header.client, ddf::Suder1::KlientoKodas);
        if (header.Trisalis) party(header.supplier, ddf::Suder1::TiekejoKodas);
        if (const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(dataFolder_)) {
            refusedCode = unknown->place;
            throw ActError(unknown->message.shownText());
        }
    }
    const ActSums sums = SumActLines();
    // Compared to the cent, and just for confirming: an act with unequal sides can still be saved
    // unconfirmed, so the tick is taken off before the error.
    if (confirm && actAmountText(sums.DApmSuma) != actAmountText(sums.KApmSuma)) {
        confirm = false;
        throw ActError(QString::fromUtf8(kUnequalCoveredSums));
    }
    const core::CompanySettings &cs = core::companySettings();
    // Both the act date and the operation date must lie inside the window. The question is skipped
    // when the caller gives no askDate.
    if (cs.dateWindow && askDate) {
        const QString &from = cs.TIK_DATA_E1, &to = cs.TIK_DATA_E2;
        const QString &d = header.Data, &o = header.OperData;
        if ((d < from || d > to || o < from || o > to) && !askDate(d + QStringLiteral(" ; ") + o)) return false;
    }
    try {
        // The rows must exist before WriteActTables stores them. Only a confirming save is strict
        // about missing rates.
        BuildAccountRows(confirm);
    } catch (const ActError &) {
        confirm = false;
        throw;
    }
    // What the act covers is asked about before the write, from the walk
    // the write makes again: no question waits while the write holds the
    // data folder.
    documents::SpendingAnswers spending(answers);
    if (confirm)
        for (const auto &[s, left] : SpentDocuments())
            if (!spending.accept(s, left)) return false;
    // A rollback does not reach memory, while the write may change the currency amounts, the
    // number and the act's text number.
    const std::vector<ActLine> keptLines = lines;
    const ActHeader keptHeader = header;
    bool codeGone = false;
    try {
        if (confirm)
            for (ActLine &l : lines)
                if (l.hasCovered()) {
                    // Fixes the currency amount at the act date's rate before the tables are
                    // written, so the stored line and the amount added to the document are the
                    // same.
                    const double rate = CurrencyRate(l);
                    if (rate != 0) l.VApmSuma = coveredCurrency(l, rate);
                }
        documents::DocumentSave save{QString()};
        if (const std::optional<documents::UnknownCode> gone = codes.firstGoneInWrite(dataFolder_)) {
            save.rollback();
            refusedCode = gone->place;
            codeGone = true;
            throw ActError(gone->message.shownText());
        }
        {
            // The number is taken again inside the transaction.
            db::Table t(dataFolder_, tableText(ddf::Suder1::table_));
            t.open();
            // An act saved again under the number it was loaded with may overwrite itself; any
            // other existing number belongs to another act.
            const bool own = mode_ != ActMode::New && header.Numeris == loadedNumber_;
            if (header.Numeris <= 0 || (!own && t.findKey({header.Numeris}))) {
                // The text number follows the new number if it merely repeated the old one or was
                // empty. With 12 taken and 15 next, "12" becomes "15", while "A-7" stays.
                if (header.AktoNumeris == QString::number(header.Numeris)) header.AktoNumeris.clear();
                header.Numeris = nextNumber();
                if (header.AktoNumeris.isEmpty()) header.AktoNumeris = QString::number(header.Numeris);
            }
        }
        // Read again where no other station writes: a change since the
        // question asks again, a credit spent meanwhile is refused.
        if (confirm)
            for (const auto &[s, left] : SpentDocuments())
                if (!spending.accept(s, left)) throw ActNotSaved{};
        // The act's rows go first; the next two steps change documents and the ledger, and a throw
        // from either reaches the handlers below before the commit.
        WriteActTables();
        if (confirm) {
            ApplyCoveredAmounts();
            PostActOperation();
        }
        save.commit(beforeCommit);
    } catch (const ActNotSaved &) {
        lines = keptLines;
        header = keptHeader;
        return false;
    } catch (...) {
        lines = keptLines;
        header = keptHeader;
        // Refused as the checks refuse a party, the box stays as ticked.
        if (!codeGone) confirm = false;
        throw;
    }
    // Set after the commit, so a failed save leaves the act in the mode and under the loaded
    // number it had.
    mode_ = confirm ? ActMode::Confirmed : ActMode::Saved;
    loadedNumber_ = header.Numeris;
    modified_ = false;
    return true;
}

// Works inside SaveAct's transaction. The header row is edited in place, while lines and account
// rows are removed and inserted again, so rows dropped since the last save do not linger.
void SettlementAct::WriteActTables() {
    namespace S1 = ddf::Suder1;
    // A saved act that got another number moves: its rows under the old one are removed, or it
    // would exist twice.
    if (mode_ == ActMode::Saved && loadedNumber_ != 0 && loadedNumber_ != header.Numeris) {
        removeActRows(dataFolder_, ddf::Suder2::table_, loadedNumber_);
        removeActRows(dataFolder_, ddf::Suder3::table_, loadedNumber_);
        removeActRows(dataFolder_, S1::table_, loadedNumber_);
    }
    {
        db::Table h(dataFolder_, tableText(S1::table_));
        h.open();
        const bool found = h.findKey({header.Numeris});
        if (found) core::holdSourceRecord(h);
        db::EditGuard e(h, found ? db::EditGuard::Start::Edit : db::EditGuard::Start::Insert);
        h.field(tableText(S1::Numeris)).setAsInteger(header.Numeris);
        h.field(tableText(S1::Data)).setAsString(header.Data);
        h.field(tableText(S1::OperData)).setAsString(header.OperData);
        h.field(tableText(S1::AktoNumeris)).setAsString(header.AktoNumeris);
        h.field(tableText(S1::Asmuo)).setAsString(header.Asmuo);
        h.field(tableText(S1::KlientoKodas)).setAsInteger(codeOf(header.client));
        h.field(tableText(S1::KlientoAsmuo)).setAsString(header.KlientoAsmuo);
        // Mirrors CollectOpenDocuments: without a third party the client's code is stored as the
        // supplier too.
        h.field(tableText(S1::TiekejoKodas)).setAsInteger(codeOf(header.Trisalis ? header.supplier : header.client));
        h.field(tableText(S1::TiekejoAsmuo)).setAsString(header.TiekejoAsmuo);
        if (header.contract.trimmed().isEmpty())
            h.field(tableText(S1::Sutartis)).clear();
        else
            h.field(tableText(S1::Sutartis)).setAsInteger(codeOf(header.contract));
        if (!header.SkoluData.isEmpty()) h.field(tableText(S1::SkoluData)).setAsString(header.SkoluData);
        h.field(tableText(S1::SkoluSuderinimas)).setAsBoolean(header.SkoluSuderinimas);
        h.field(tableText(S1::Trisalis)).setAsBoolean(header.Trisalis);
        // This mark is what LoadAct and DeleteAct read to tell a confirmed act.
        h.field(tableText(S1::TPoz)).setAsString(confirm ? QStringLiteral("T") : QString());
        h.field(tableText(S1::Bankas)).setAsInteger(header.Bankas >= 0 && header.Bankas <= 4 ? header.Bankas : -1);
        e.post();
    }
    namespace S2 = ddf::Suder2;
    removeActRows(dataFolder_, S2::table_, header.Numeris);
    {
        db::Table t(dataFolder_, tableText(S2::table_));
        t.open();
        for (const ActLine &l : lines) {
            // A debt reconciliation stores each line, covered or not, because LoadAct shows its
            // stored lines instead of collecting again. Other acts need just the covered ones.
            if (!header.SkoluSuderinimas && !l.hasCovered()) continue;
            db::EditGuard e(t, db::EditGuard::Start::Insert);
            t.field(tableText(S2::Numeris)).setAsInteger(header.Numeris);
            t.field(tableText(S2::Tipas)).setAsInteger(l.Tipas);
            t.field(tableText(S2::FaktNr)).setAsString(l.FaktNr);
            t.field(tableText(S2::SaskNr)).setAsInteger(l.SaskNr);
            t.field(tableText(S2::Data)).setAsString(l.Data);
            setOptional(t.field(tableText(S2::DApmSuma)), l.DApmSuma);
            setOptional(t.field(tableText(S2::KApmSuma)), l.KApmSuma);
            t.field(tableText(S2::DSuma)).setAsFloat(l.DSuma);
            t.field(tableText(S2::KSuma)).setAsFloat(l.KSuma);
            setOptional(t.field(tableText(S2::VApmSuma)), l.VApmSuma);
            t.field(tableText(S2::PKodas)).setAsInteger(l.PKodas);
            t.field(tableText(S2::Vkodas)).setAsInteger(l.VKodas);
            t.field(tableText(S2::VKursas)).setAsFloat(l.VKursas);
            t.field(tableText(S2::VSuma)).setAsFloat(actMoney(l.VSuma));
            e.post();
        }
    }
    namespace S3 = ddf::Suder3;
    removeActRows(dataFolder_, S3::table_, header.Numeris);
    db::Table t(dataFolder_, tableText(S3::table_));
    t.open();
    for (const ActAccountRow &r : accounts) {
        db::EditGuard e(t, db::EditGuard::Start::Insert);
        t.field(tableText(S3::Numeris)).setAsInteger(header.Numeris);
        t.field(tableText(S3::Saskaita)).setAsString(r.Saskaita);
        t.field(tableText(S3::Tipas)).setAsInteger(r.Tipas);
        t.field(tableText(S3::DSuma)).setAsFloat(r.Dsuma);
        t.field(tableText(S3::KSuma)).setAsFloat(r.Ksuma);
        t.field(tableText(S3::Padalinys)).setAsInteger(r.Padalinys);
        e.post();
    }
}

// Lists what the act would take from each document, paired with what the document has open now.
// SaveAct walks it twice, before the write and inside it, so a change between the two shows up in
// the second walk.
QList<std::pair<documents::Spending, double>> SettlementAct::SpentDocuments() const {
    // The act covers purchases and advance payments and receipts by Suma -
    // ASuma, sales by the sales rule (a return term gives back its paid part).
    // One cursor per document kind and the terms read once, only for a sale.
    std::map<const char *, std::unique_ptr<db::Table>> tables;
    std::optional<core::PaymentTermTypes> terms;
    QList<std::pair<documents::Spending, double>> out;
    for (const ActLine &l : lines) {
        if (!l.hasCovered()) continue;
        const double rate = CurrencyRate(l);
        if (rate == 0) continue;  // the write refuses it
        const DocumentKind &k = kindOf(l.Tipas);
        // The map compares pointers, not text. That works because kindOf returns entries of one
        // static array, so a table name has the same address each time.
        std::unique_ptr<db::Table> &table = tables[k.table];
        if (!table) {
            table = std::make_unique<db::Table>(dataFolder_, tableText(k.table));
            table->open(db::OpenMode::ReadOnly);
        }
        db::Table &d = *table;
        if (!d.findKey({l.SaskNr})) continue;  // the write says it is missing
        const double sum = d.field(QStringLiteral("Suma")).asFloat();
        const double paid = d.field(QStringLiteral("ASuma")).asFloat();
        double open = sum - paid;
        if (l.Tipas == 2) {
            if (!terms) terms.emplace(dataFolder_);
            const bool returned = terms->isReturn(d.field(tableText(ddf::pard1::MTerm)).asString());
            open = documents::salesDocumentOpen(sum, paid, returned);
        }
        // What the write adds to the document's paid amount (a confirmed
        // act's covered currency amounts at the act date's rate).
        const double taking = actMoney(l.rate() * coveredCurrency(l, rate));
        const bool advance = l.Tipas == 3 || l.Tipas == 4;
        // Besides advances, a document with a negative open sum is a credit that can be used up.
        const bool credit = advance || l.open() < 0;
        // Covering less than nothing of a debt spends nothing.
        if (!credit && taking <= 0) continue;
        // Negative credits are turned positive so that they compare like advances: open -50 and
        // taking -20 become 50 and 20.
        const double sign = credit && !advance ? -1 : 1;
        out.append({{QString::fromLatin1(k.table) + QLatin1Char(':') + QString::number(l.SaskNr), l.FaktNr.trimmed(),
                     credit, sign * l.open(), sign * taking},
                    sign * open});
    }
    return out;
}

// Raises the paid amounts of each covered document. It adds to what the row holds, so a second run
// for the same act would count it twice. A missing rate or document throws, and SaveAct gives up
// the whole save.
void SettlementAct::ApplyCoveredAmounts() {
    for (const ActLine &l : lines) {
        if (!l.hasCovered()) continue;
        const double rate = CurrencyRate(l);
        if (rate == 0)
            throw ActError(QStringLiteral("Puslapyje \"Valiutų kursai\" nurodykite valiutos ") + currencySign(l.VKodas) +
                           QStringLiteral(" kursą."));
        // As written to the act's line: what the undo takes back.
        const double x = l.VApmSuma.value_or(coveredCurrency(l, rate));
        const DocumentKind &k = kindOf(l.Tipas);
        db::Table d(dataFolder_, tableText(k.table));
        d.open();
        if (!d.findKey({l.SaskNr}))
            throw ActError(QString::fromUtf8(k.missing) + l.FaktNr + QLatin1Char('.'));
        core::holdSourceRecord(d);
        db::EditGuard e(d);
        db::Field paid = d.field(QStringLiteral("ASuma"));
        // The two columns grow at different scales: ASuma by the currency amount times the line's
        // own rate, the currency column by the amount itself. For 80.00 at 1.20 that is 96.00 and
        // 80.00.
        paid.setAsFloat(actMoney(paid.asFloat() + l.rate() * x));
        db::Field paidCurrency = d.field(tableText(k.paidCurrency));
        paidCurrency.setAsFloat(actMoney(paidCurrency.asFloat() + x));
        // The act settles in the document's currency: its mark by that, set
        // or cleared by the one rule of every writer of the mark.
        if (k.paidMark) {
            // Reads the currency amount after this act's share has been added, so the step has to
            // follow the assignment above.
            if (core::paidInFull(d.field(QStringLiteral("Vsuma")).asFloat(), paidCurrency.asFloat()))
                d.field(QStringLiteral("APoz")).setAsString(QStringLiteral("A"));
            else
                d.field(QStringLiteral("APoz")).clear();
        }
        e.post();
    }
}

// Turns the account rows into one ledger operation under the act's number, so BuildAccountRows
// must have run for the current lines.
void SettlementAct::PostActOperation() {
    core::OperationHeader h;
    h.Dtip = kSettlementActOperation;
    h.Dnum = header.Numeris;
    h.Odata = header.Data;
    h.Rdata = header.OperData;
    h.Koment = (header.client.trimmed() + QLatin1Char(' ') + clientName(codeOf(header.client))).left(255);
    h.Dokumentas = QString::number(header.Numeris);
    QList<core::OperationLine> posted;
    for (const ActAccountRow &r : accounts) {
        core::OperationLine o;
        o.Bsask = r.Saskaita;
        o.Pkodas = r.Padalinys != 0 ? QString::number(r.Padalinys) : QString();
        o.Rdata = header.Data;
        // A row's side is taken from the amount that is not 0: 1 for debit, 2 for credit. Rows
        // with neither are left out.
        if (r.Dsuma != 0) {
            o.Sapoz = 1;
            o.Suma = r.Dsuma;
        } else if (r.Ksuma != 0) {
            o.Sapoz = 2;
            o.Suma = r.Ksuma;
        } else {
            continue;
        }
        posted << o;
    }
    core::LedgerPosting posting(dataFolder_);
    posting.ReplaceOperation(h, posted, core::HeaderFields::Posting);
}

// Deletes the act under header.Numeris, unless its stored mark says confirmed, in which case it
// returns false and removes nothing.
bool SettlementAct::DeleteAct() {
    const int numeris = header.Numeris;
    documents::DocumentSave save{QString()};
    {
        db::Table h(dataFolder_, tableText(ddf::Suder1::table_));
        h.open();
        // Read again inside the transaction: confirmed meanwhile, it stays.
        if (h.findKey({numeris}) && core::sourceMarkIs(h, ddf::Suder1::TPoz, "T")) return false;
    }
    removeActRows(dataFolder_, ddf::Suder2::table_, numeris);
    removeActRows(dataFolder_, ddf::Suder3::table_, numeris);
    removeActRows(dataFolder_, ddf::Suder1::table_, numeris);
    save.commit();
    // The header and lines stay in memory, now as a new act: a later save inserts them rather than
    // looking for the deleted rows.
    mode_ = ActMode::New;
    loadedNumber_ = 0;
    modified_ = false;
    return true;
}

}  // namespace debts
