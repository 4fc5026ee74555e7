/*
 * Keeps one advance report in memory while it is edited and moves it to and from the header and
 * line tables. NewReport or ShowReport sets up the state, the setters change it and mark it
 * changed, and SaveReport checks it and writes header, lines and, for an approved report with
 * lines, the ledger entries in one save. The balance of the person's account is cached: changes of
 * person, account or dates mark it stale, and saving recomputes it first because the stored sum
 * depends on it. An approved report with lines can no longer be edited.
 */
#include "budget/advance/advance_report.h"

#include "budget/advance/expense_items.h"
#include "budget/budget_names.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/ledger/closing_date.h"
#include "core/ledger/ledger_posting.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/document_error.h"
#include "documents/document_save.h"
#include "documents/numbering.h"
#include "documents/posting.h"
#include "documents/stored_codes.h"
#include "platform/db/db_types.h"
#include "platform/db/table.h"

#include <cmath>

namespace budget {

namespace {

namespace H = ddf::AvansAp1;
namespace L = ddf::AvansAp2;

QString headerTable() { return l1(H::table_); }
QString linesTable() { return l1(L::table_); }

// A typed whole number: blank is 0; false for anything else.
bool typedInteger(const QString &text, int *value) {
    // On a failed parse the value ends up 0, so callers parse into a local and copy it after
    // success.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    *value = t.toInt(&ok);
    return ok;
}

// A typed amount: ',' or '.' as the decimal point, blank is 0.
bool typedNumber(const QString &text, double *value) {
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty()) {
        *value = 0;
        return true;
    }
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok && std::isfinite(*value);
}

}  // namespace

// No report is loaded here; NewReport or ShowReport has to follow before there is one to edit.
AdvanceReport::AdvanceReport(const QString &dataFolder) : dataFolder_(dataFolder) {
    answers = core::promptAnswers();
}

AdvanceReport::~AdvanceReport() = default;

QString AdvanceReport::totalText(double amount) {
    return QString::number(core::RoundToDecimals(2, amount), 'f', 2).rightJustified(10, QLatin1Char(' '));
}

// Works from the rate for a number of units: 200 at 4.5 per 100 units is 4.5 * 200 / 100 = 9.00.
double AdvanceReport::lineSum(const AdvanceReportLine &l) {
    // A rate quoted for 0 units counts one unit.
    const int units = l.Vkiekis == 0 ? 1 : l.Vkiekis;
    return core::RoundToDecimals(2, l.Vkursas * l.Vsuma / units);
}

// ---------------------------------------------------------------- numbering

int AdvanceReport::LastReportNumber(int *lastNumeric) const {
    // Takes the record with the highest key. lastNumeric gets its ApyskNr as a number, or Nr when
    // that text is not one: with Nr 7, "15" gives 15 and "A-15" gives 7. An empty table gives 0
    // for both.
    db::Table t(dataFolder_, headerTable());
    t.open(db::OpenMode::ReadOnly);
    if (t.isEmpty()) {
        if (lastNumeric) *lastNumeric = 0;
        return 0;
    }
    t.last();
    const int nr = int(t.field(l1(H::Nr)).asInteger());
    if (lastNumeric) {
        bool ok = false;
        const int n = t.field(l1(H::ApyskNr)).asString().trimmed().toInt(&ok);
        *lastNumeric = ok ? n : nr;
    }
    return nr;
}

// The Nr set here is provisional: SaveReport takes the real one from the number series when the
// report is written.
void AdvanceReport::NewReport() {
    int lastNumeric = 0;
    const int last = LastReportNumber(&lastNumeric);
    header = AdvanceReportHeader{};
    header.Nr = last + 1;
    header.ApyskNr = QString::number(lastNumeric + 1);
    header.DataNuo = header.DataIki = core::systemDateText(core::today());
    lines.clear();
    deletedIds_.clear();
    personalCode.clear();
    approveBox = false;
    approveBoxEnabled = true;
    isNew = true;
    editable = true;
    balance = AdvanceBalance{};
    linesTotal = 0;
    balanceStale = distributionStale = false;
    lastDate_.clear();
    lastDepartment_ = lastProject_ = lastObject_ = 0;
    // The snapshot has to follow the filling of the header, since isUntouchedNew compares against
    // it. It lets a new report be left without a question even though changed is set.
    started_ = header;
    changed = true;
}

// Lines holding just the defaults from appendLine do not count as entered data; a code, a text or
// an amount does.
bool AdvanceReport::isUntouchedNew() const {
    if (!isNew || approveBox) return false;
    const AdvanceReportHeader &h = header, &s = started_;
    if (h.ApyskNr != s.ApyskNr || h.DataNuo != s.DataNuo || h.DataIki != s.DataIki || h.MatAts != s.MatAts ||
        h.Bsask != s.Bsask || h.Komentaras != s.Komentaras)
        return false;
    for (const AdvanceReportLine &l : lines)
        if (!l.IslKodas.trimmed().isEmpty() || !l.Tekstas.trimmed().isEmpty() || l.Vsuma != 0 || l.Suma != 0)
            return false;
    return true;
}

// Returns false for an unknown number with the current report left as it was, because the fields
// are read into a local header first.
bool AdvanceReport::ShowReport(int Nr) {
    db::Table t(dataFolder_, headerTable());
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({Nr})) return false;
    AdvanceReportHeader h;
    h.Nr = Nr;
    h.ApyskNr = t.field(l1(H::ApyskNr)).asString();
    h.DataNuo = t.field(l1(H::DataNuo)).asString();
    h.DataIki = t.field(l1(H::DataIki)).asString();
    h.MatAts = int(t.field(l1(H::matats)).asInteger());
    h.Pavarde = t.field(l1(H::Pavarde)).asString();
    h.Bsask = t.field(l1(H::bsask)).asString();
    h.Suma = t.field(l1(H::Suma)).asFloat();
    h.Komentaras = t.field(l1(H::Komentaras)).asString();
    h.Patvirt = t.field(l1(H::patvirt)).asBoolean();
    t.close();
    // The header has to be in place before ComputeBalance, which takes person, account and dates
    // from it.
    header = h;
    readLines(Nr);
    deletedIds_.clear();
    isNew = false;
    ComputeBalance();
    approveBox = h.Patvirt;
    approveBoxEnabled = lines.isEmpty() || !h.Patvirt;
    RecalcTotals();
    personalCode.clear();
    if (h.MatAts != 0)
        if (const auto e = core::ReferenceLookups(dataFolder_).findEmployee(h.MatAts)) personalCode = (*e)[4];
    // An approved report without lines posted nothing: it may be unticked,
    // or given lines and approved again.
    editable = !h.Patvirt || lines.isEmpty();
    // The defaults remembered for new lines belong to the report shown before and must not pass
    // into this one.
    lastDate_.clear();
    lastDepartment_ = lastProject_ = lastObject_ = 0;
    distributionStale = true;
    changed = false;
    return true;
}

void AdvanceReport::readLines(int Nr) {
    lines.clear();
    db::Table t(dataFolder_, linesTable());
    t.open(db::OpenMode::ReadOnly);
    // Giving just the first key field as both ends of the range selects the lines of this one
    // report.
    t.setRange({Nr}, {Nr});
    for (t.first(); !t.eof(); t.next()) {
        AdvanceReportLine l;
        l.ID = int(t.field(l1(L::ID)).asInteger());
        l.IslKodas = t.field(l1(L::IslKodas)).asString();
        l.Data = t.field(l1(L::Data)).asString();
        l.Tekstas = t.field(l1(L::Tekstas)).asString();
        l.Vkodas = int(t.field(l1(L::Vkodas)).asInteger());
        l.Vsuma = t.field(l1(L::Vsuma)).asFloat();
        l.Vkursas = t.field(l1(L::Vkursas)).asFloat();
        l.Vkiekis = int(t.field(l1(L::Vkiekis)).asInteger());
        l.Suma = t.field(l1(L::Suma)).asFloat();
        l.Bsask = t.field(l1(L::Bsask)).asString();
        l.Pkodas = int(t.field(l1(L::Pkodas)).asInteger());
        l.Projekt = int(t.field(l1(L::Projekt)).asInteger());
        l.Objekt = int(t.field(l1(L::Objekt)).asInteger());
        lines << l;
    }
}

// Runs the whole set of balance queries, so the setters just raise balanceStale and SaveReport
// recomputes when it is still set.
void AdvanceReport::ComputeBalance() {
    AdvanceBalanceParams p;
    p.dataFolder = dataFolder_;
    p.person = header.MatAts;
    p.account = header.Bsask;
    p.dateFrom = header.DataNuo;
    p.dateTo = header.DataIki;
    balance = ComputeAdvanceBalance(p);
    balanceStale = false;
}

void AdvanceReport::RecalcTotals() {
    double total = 0;
    for (const AdvanceReportLine &l : lines) total = core::RoundToDecimals(2, total + l.Suma);
    linesTotal = total;
}

// ---------------------------------------------------------------- moves

int AdvanceReport::neighbour(ReportMove m) const {
    // Returns 0 when there is nowhere to go, which move and Pasalinti rely on.
    db::Table t(dataFolder_, headerTable());
    t.open(db::OpenMode::ReadOnly);
    switch (m) {
    case ReportMove::First: t.first(); break;
    case ReportMove::Last: t.last(); break;
    case ReportMove::Next:
        if (isNew) return 0;
        // If the current record has been removed, the search lands on the one after it, which is
        // already the next report; stepping on is right only when the record itself was found.
        t.findNearest({header.Nr});
        if (!t.eof() && t.field(l1(H::Nr)).asInteger() == header.Nr) t.next();
        break;
    case ReportMove::Prior:
        t.findNearest({header.Nr});
        // A new report numbered 8 after a last stored 7 lies past the end, so its prior report is
        // the last record rather than one step back from there.
        if (t.eof()) t.last();
        else t.prior();
        if (t.bof()) return 0;
        break;
    }
    if (t.eof() || t.bof()) return 0;
    const int nr = int(t.field(l1(H::Nr)).asInteger());
    // Landing on the report already shown, as First does on the first one, counts as no move.
    return nr == header.Nr && !isNew ? 0 : nr;
}

bool AdvanceReport::atFirst() const { return neighbour(ReportMove::Prior) == 0; }
bool AdvanceReport::atLast() const { return neighbour(ReportMove::Next) == 0; }

// The target is found before the question about changes, so the user is not asked when there is
// nowhere to go. A refused save or a cancelled question keeps the current report.
bool AdvanceReport::move(ReportMove m) {
    refusedCode = documents::CodePlace();
    const int to = neighbour(m);
    if (to == 0) return false;
    if (!AskSaveChanges()) return false;
    return ShowReport(to);
}

// True means the caller may leave the report. Yes depends on the outcome of the save, No drops the
// edits, and another answer stays.
bool AdvanceReport::AskSaveChanges() {
    refusedCode = documents::CodePlace();
    if (!changed || isUntouchedNew()) return true;
    switch (answers.answer(core::Ask::question(2))) {
    case core::Answer::Yes: return SaveReport();
    case core::Answer::No:
        // The header edit and the cached lines dropped: the stored report
        // shown again (a new one lives only here).
        if (!isNew) ShowReport(header.Nr);
        changed = false;
        return true;
    default: return false;
    }
}

// Saves pending changes without asking, unlike move. If the save is refused, the current report
// stays and no new one is started.
bool AdvanceReport::Nforma() {
    refusedCode = documents::CodePlace();
    if (changed && !isUntouchedNew()) {
        RecalcTotals();
        if (!SaveReport()) return false;
    }
    NewReport();
    return true;
}

// ---------------------------------------------------------------- entry

void AdvanceReport::markChanged() { changed = true; }

QString AdvanceReport::standardAccount111() const { return core::companySettings().purchaseAccounts[10]; }

// The code is stored before it is looked up, so an unknown one stays in the header with an empty
// name and false is returned; SaveReport refuses it again. A blank text or 0 clears the person and
// is accepted.
bool AdvanceReport::setPerson(const QString &codeText) {
    int code = 0;
    if (!typedInteger(codeText, &code)) {
        answers.show(core::Ask::refusal(7, codeText.trimmed()));
        return false;
    }
    header.MatAts = code;
    balanceStale = distributionStale = true;
    markChanged();
    if (code == 0) {
        header.Pavarde.clear();
        personalCode.clear();
        return true;
    }
    const auto e = core::ReferenceLookups(dataFolder_).findEmployee(code);
    if (!e) {
        header.Pavarde.clear();
        personalCode.clear();
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    header.Pavarde = (*e)[0].left(30);
    personalCode = (*e)[4];
    // The account is filled in just when it is empty, so one already chosen survives a change of
    // person. The employee's own account comes before the standard one.
    if (header.Bsask.trimmed().isEmpty()) {
        const QString own = (*e)[5].trimmed();
        header.Bsask = own.isEmpty() ? standardAccount111() : own;
    }
    return true;
}

void AdvanceReport::setAccount(const QString &account) {
    header.Bsask = account.trimmed().left(10);
    balanceStale = distributionStale = true;
    markChanged();
}

// A refused text leaves the stored date and the stale marks as they were.
bool AdvanceReport::setDateFrom(const QString &typed) {
    const auto d = core::ExpandTypedDate(typed);
    if (!d) {
        answers.show(core::Ask::refusal(18, typed));
        return false;
    }
    header.DataNuo = *d;
    balanceStale = distributionStale = true;
    markChanged();
    return true;
}

// Besides closing the balance period, this date dates the ledger entries and picks the currency
// rate of lines without a date.
bool AdvanceReport::setDateTo(const QString &typed) {
    const auto d = core::ExpandTypedDate(typed);
    if (!d) {
        answers.show(core::Ask::refusal(18, typed));
        return false;
    }
    header.DataIki = *d;
    balanceStale = distributionStale = true;
    markChanged();
    return true;
}

void AdvanceReport::setReportNumber(const QString &text) {
    header.ApyskNr = text.trimmed().left(10);
    markChanged();
}

void AdvanceReport::setComment(const QString &text) {
    header.Komentaras = text.left(60);
    markChanged();
}

void AdvanceReport::setApproveBox(bool on) {
    approveBox = on;
    markChanged();
}

// New lines repeat the date, department, project and object last typed in this report; before a
// date is typed, the start date is used. Returns the index of the new line.
int AdvanceReport::appendLine() {
    AdvanceReportLine l;
    l.Data = lastDate_.isEmpty() ? header.DataNuo : lastDate_;
    l.Pkodas = lastDepartment_;
    l.Projekt = lastProject_;
    l.Objekt = lastObject_;
    lines << l;
    markChanged();
    return int(lines.size()) - 1;
}

// Code 0 is the base currency, with rate 1 for 1 unit. For others a missing rate may be supplied
// through askRate, after which the lookup is tried once more.
void AdvanceReport::applyCurrency(AdvanceReportLine &l) {
    if (l.Vkodas == 0) {
        l.Vkursas = 1;
        l.Vkiekis = 1;
        return;
    }
    const QString date = l.Data.isEmpty() ? header.DataIki : l.Data;
    bool found = core::FindCurrencyRate(dataFolder_, l.Vkodas, date, true);
    if (!found && askRate && askRate(l.Vkodas, date)) found = core::FindCurrencyRate(dataFolder_, l.Vkodas, date, true);
    // The lookup leaves its result in shared state, so it has to be read here before another
    // lookup replaces it.
    const core::CurrencyState &s = core::currencyState();
    l.Vkursas = core::RoundToDecimals(4, s.CurrencyRate);
    l.Vkiekis = s.RateUnits < 1 ? 1 : s.RateUnits;
}

// Edits a copy and stores it at the end, so a refused text leaves the line, the totals and the
// changed mark untouched. Field names are compared without regard to case.
bool AdvanceReport::setLineText(int index, const QString &field, const QString &text) {
    if (index < 0 || index >= lines.size() || !editable) return false;
    AdvanceReportLine l = lines[index];
    const QString f = field;
    auto is = [&f](const char *name) { return f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is(L::IslKodas)) {
        l.IslKodas = text.trimmed().left(15);
        // A known item overwrites text and account; an unknown code is kept and leaves both as
        // they are.
        if (const auto item = findAdvanceExpenseItem(dataFolder_, l.IslKodas)) {
            l.Tekstas = item->Tekstas.left(60);
            l.Bsask = item->Bsask;
        }
    } else if (is(L::Data)) {
        const auto d = core::ExpandTypedDate(text);
        if (!d) {
            answers.show(core::Ask::refusal(18, text));
            return false;
        }
        l.Data = *d;
        lastDate_ = *d;
    } else if (is(L::Tekstas)) {
        l.Tekstas = text.left(60);
    } else if (is(L::Bsask)) {
        l.Bsask = text.trimmed().left(10);
    } else if (is(L::Vsuma)) {
        double v = 0;
        if (!typedNumber(text, &v)) {
            answers.show(core::Ask::refusal(5, text));
            return false;
        }
        l.Vsuma = v;
        // Keeps an amount in the base currency at rate 1 for 1 unit, so that Suma equals Vsuma
        // rounded to cents.
        if (l.Vkodas == 0) l.Vkursas = 1, l.Vkiekis = 1;
    } else if (is(L::Vkodas)) {
        int code = 0;
        if (!typedInteger(text, &code)) {
            answers.show(core::Ask::refusal(6, text));
            return false;
        }
        l.Vkodas = code;
        applyCurrency(l);
    } else if (is(L::Vkursas)) {
        double v = 0;
        if (!typedNumber(text, &v)) {
            answers.show(core::Ask::refusal(5, text));
            return false;
        }
        l.Vkursas = v;
    } else if (is(L::Vkiekis)) {
        int v = 0;
        if (!typedInteger(text, &v)) {
            answers.show(core::Ask::refusal(5, text));
            return false;
        }
        l.Vkiekis = v;
    } else if (is(L::Pkodas) || is(L::Projekt) || is(L::Objekt)) {
        int v = 0;
        if (!typedInteger(text, &v)) {
            answers.show(core::Ask::refusal(6, text));
            return false;
        }
        // The value is also remembered as the default for the next appended line.
        if (is(L::Pkodas)) l.Pkodas = lastDepartment_ = v;
        else if (is(L::Projekt)) l.Projekt = lastProject_ = v;
        else l.Objekt = lastObject_ = v;
    } else {
        return false;  // Suma and the currency sign are computed
    }
    // Recomputed after a change of whichever field, so Suma follows amount, rate and units.
    l.Suma = lineSum(l);
    lines[index] = l;
    RecalcTotals();
    markChanged();
    return true;
}

// The stored row is not touched here: its ID is queued and writeReport removes it during the save,
// so dropping the changes also brings the line back. A line with ID 0 was not stored and needs no
// queueing.
bool AdvanceReport::deleteLine(int index) {
    if (index < 0 || index >= lines.size() || !editable) return false;
    if (answers.answer(core::Ask::question(7)) != core::Answer::Yes) {
        RecalcTotals();
        return false;
    }
    if (lines[index].ID != 0) deletedIds_ << lines[index].ID;
    lines.removeAt(index);
    markChanged();
    RecalcTotals();
    return true;
}

// ---------------------------------------------------------------- save

void AdvanceReport::writeReport(int Nr) {
    // Runs inside SaveReport's write, so a failure in the lines also undoes the header. A stored
    // report that has vanished raises an error, which SaveReport shows as a refusal.
    db::Table h(dataFolder_, headerTable());
    h.open();
    if (!isNew && !h.findKey({Nr}))
        throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("Dokumento nebėra: jis buvo pašalintas."));
    db::EditGuard hg(h, isNew ? db::EditGuard::Start::Insert : db::EditGuard::Start::Edit);
    if (isNew) h.field(l1(H::Nr)).setAsInteger(Nr);
    h.field(l1(H::ApyskNr)).setAsString(header.ApyskNr);
    h.field(l1(H::DataNuo)).setAsString(header.DataNuo);
    h.field(l1(H::DataIki)).setAsString(header.DataIki);
    h.field(l1(H::matats)).setAsInteger(header.MatAts);
    h.field(l1(H::Pavarde)).setAsString(header.Pavarde);
    h.field(l1(H::bsask)).setAsString(header.Bsask);
    // Documents spent in the period plus the report's own lines: 121.00 and 30.00 are stored as
    // 151.00. SaveReport has to refresh both parts before this point.
    h.field(l1(H::Suma)).setAsFloat(core::RoundToDecimals(2, balance.spent + linesTotal));
    h.field(l1(H::Komentaras)).setAsString(header.Komentaras);
    h.field(l1(H::patvirt)).setAsBoolean(approveBox);
    hg.post();

    db::Table t(dataFolder_, linesTable());
    t.open();
    // A row already removed elsewhere is passed over, since the result is the same.
    for (const int id : deletedIds_)
        if (t.findKey({Nr, id})) t.remove();
    auto put = [&t](const AdvanceReportLine &l) {
        t.field(l1(L::IslKodas)).setAsString(l.IslKodas);
        t.field(l1(L::Data)).setAsString(l.Data);
        t.field(l1(L::Tekstas)).setAsString(l.Tekstas);
        t.field(l1(L::Vkodas)).setAsInteger(l.Vkodas);
        t.field(l1(L::Vsuma)).setAsFloat(l.Vsuma);
        t.field(l1(L::Vkursas)).setAsFloat(l.Vkursas);
        t.field(l1(L::Vkiekis)).setAsInteger(l.Vkiekis);
        t.field(l1(L::Suma)).setAsFloat(l.Suma);
        t.field(l1(L::Bsask)).setAsString(l.Bsask);
        // A code of 0 means none and is stored as null.
        auto code = [&t](const char *name, int v) {
            if (v == 0) t.field(l1(name)).clear();
            else t.field(l1(name)).setAsInteger(v);
        };
        code(L::Pkodas, l.Pkodas);
        code(L::Projekt, l.Projekt);
        code(L::Objekt, l.Objekt);
    };
    for (const AdvanceReportLine &l : lines) {
        // A line whose stored row has disappeared is inserted again. The ID is not set here;
        // SaveReport reads the lines back afterwards and so learns the ones stored.
        if (l.ID != 0 && t.findKey({Nr, l.ID})) {
            db::EditGuard g(t);
            put(l);
            g.post();
        } else {
            db::EditGuard g(t, db::EditGuard::Start::Insert);
            t.field(l1(L::Nr)).setAsInteger(Nr);
            put(l);
            g.post();
        }
    }
}

// Each line gives two entries of equal amount, so the operation balances: 30.00 is credited to the
// advance account and debited to the line's expense account.
void AdvanceReport::postOperation(int Nr) {
    documents::PostingBuilder b(kAdvanceReportOperation, Nr);
    b.setHeader(header.DataIki, header.DataIki, QString::number(header.MatAts) + QStringLiteral("  ") + header.Pavarde,
                header.ApyskNr);
    for (const AdvanceReportLine &l : lines) {
        documents::PostingLine credit;
        credit.account = header.Bsask.trimmed();
        credit.side = documents::Side::Credit;
        credit.amount = l.Suma;
        credit.department = l.Pkodas;
        credit.project = l.Projekt;
        credit.object = l.Objekt;
        credit.date = header.DataIki;
        b.add(credit);
        // Copying the credit carries over amount, date, department, project and object, so the two
        // sides cannot differ in them.
        documents::PostingLine debit = credit;
        debit.account = l.Bsask.trimmed();
        debit.side = documents::Side::Debit;
        b.add(debit);
    }
    core::LedgerPosting posting(dataFolder_);
    b.post(posting);
}

// Checks come first, then one write, then the memory state. On false the edits remain in memory;
// beforeCommit is handed to the commit, after the header, lines and ledger entries have been
// written.
bool AdvanceReport::SaveReport(const std::function<void()> &beforeCommit) {
    refusedCode = documents::CodePlace();
    if (!editable) return false;
    // The person the window looked up when its field was left; looked up
    // again inside the write.
    documents::StoredCodes codes;
    if (header.MatAts != 0) codes.add(documents::CodeKind::Employee, header.MatAts, {l1(H::matats)});
    if (const std::optional<documents::UnknownCode> unknown = codes.firstUnknown(dataFolder_)) {
        refusedCode = unknown->place;
        answers.show(unknown->message);
        return false;
    }
    // Suma counts the documents spent in the period: a changed person,
    // account or date is taken into account first.
    if (balanceStale) ComputeBalance();
    RecalcTotals();
    // The closing date: a ticked report with lines dated before it is not
    // written at all.
    if (approveBox && !lines.isEmpty())
        if (const std::optional<core::Ask> closed = core::closedJournalRefusal(header.DataIki)) {
            answers.show(*closed);
            return false;
        }
    // Every expense account in the chart, else the report is saved unapproved.
    if (approveBox) {
        // The first empty or unknown account is reported and clears the tick, but the save goes
        // on, so the entered lines are kept. This has to precede the write, which stores the tick
        // and decides on posting.
        db::Table sask(dataFolder_, l1(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        for (const AdvanceReportLine &l : lines) {
            const QString a = l.Bsask.trimmed();
            if (a.isEmpty() || !sask.findKey({a})) {
                answers.show(core::Ask::refusal(8, a));
                approveBox = false;
                break;
            }
        }
    }
    // Kept in a local until the commit succeeds, so a failed save leaves the header with its
    // former number.
    int Nr = header.Nr;
    try {
        documents::DocumentSave s(QString{});
        // Repeats the earlier check because the employee may have been removed between that check
        // and the start of the write.
        if (const std::optional<documents::UnknownCode> gone = codes.firstGoneInWrite(dataFolder_)) {
            s.rollback();
            refusedCode = gone->place;
            answers.show(gone->message);
            return false;
        }
        if (isNew) {
            documents::NumberSeries series;
            series.folder = dataFolder_;
            series.table = headerTable();
            series.numberField = l1(H::Nr);
            Nr = int(documents::takeNextNumber(series));
        }
        writeReport(Nr);
        // Uses the tick as the account check left it. A report without lines can be approved but
        // posts nothing.
        if (approveBox && !lines.isEmpty()) postOperation(Nr);
        s.commit(beforeCommit);
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    // Noted after the commit, so a save that was rolled back does not announce changes.
    core::noteTableWritten(headerTable());
    core::noteTableWritten(linesTable());
    if (approveBox && !lines.isEmpty()) core::noteTableWritten(l1(ddf::Buh1::table_));
    header.Nr = Nr;
    header.Patvirt = approveBox;
    header.Suma = core::RoundToDecimals(2, balance.spent + linesTotal);
    isNew = false;
    deletedIds_.clear();
    // Replaces the lines in memory with the stored ones, which gives newly inserted lines their
    // IDs. Without it the next save would insert them a second time.
    readLines(Nr);
    editable = !approveBox || lines.isEmpty();
    approveBoxEnabled = lines.isEmpty() || !approveBox;
    changed = false;
    return true;
}

// Removal needs the tick off both on screen and as last stored, so unticking alone is not enough;
// the report has to be saved unapproved first. close is set when no report is left to show.
bool AdvanceReport::Pasalinti(bool *close) {
    *close = false;
    if (!editable || approveBox || header.Patvirt) return false;
    if (answers.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    // A new report has nothing stored to remove, so it is dropped and the last stored one is
    // shown.
    if (isNew) {
        changed = false;
        const int to = neighbour(ReportMove::Last);
        if (to == 0) *close = true;
        else ShowReport(to);
        return true;
    }
    const int gone = header.Nr;
    // The neighbour is found while the record still exists: the next one, or the prior one when
    // the last report is removed.
    int to = neighbour(ReportMove::Next);
    if (to == 0) to = neighbour(ReportMove::Prior);
    try {
        documents::DocumentSave s(QString{});
        db::Table h(dataFolder_, headerTable());
        h.open();
        // Another station may have approved it meanwhile.
        if (h.findKey({gone}) && h.field(l1(H::patvirt)).asBoolean()) {
            s.rollback();
            return false;
        }
        db::Table t(dataFolder_, linesTable());
        t.open();
        t.setRange({gone}, {gone});
        // Each removal shrinks the range, so the loop takes its first row until none is left; the
        // range keeps other reports' lines out of reach.
        while (!t.isEmpty()) {
            t.first();
            t.remove();
        }
        if (h.findKey({gone})) h.remove();
        s.commit();
    } catch (const db::DbError &e) {
        answers.show(documents::SaveFailureAsk(e));
        return false;
    }
    core::noteTableWritten(headerTable());
    core::noteTableWritten(linesTable());
    changed = false;
    // Also closes when the chosen neighbour can no longer be found.
    if (to == 0 || !ShowReport(to)) *close = true;
    return true;
}

}  // namespace budget
