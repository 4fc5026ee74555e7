/*
 * Holds the window logic that receipts and payments share: header edits, the listed documents with
 * the amounts paid on them, the account lines, and saving, moving and deleting. A MoneySide record
 * selects the behaviour where the two differ, and hooks such as openListing supply the rest. A
 * header edit can list the documents again, an amount is spread over the rows, and the account
 * lines are then rebuilt from those rows. The rows and the account lines live in two work buffers
 * that have to be replaced together. showDocument clears this state before filling it from
 * storage.
 */
#include "payments/money_document.h"

#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "ddf/rows/mok1.h"
#include "payments/account_lines.h"
#include "payments/document_chooser.h"
#include "payments/money_side.h"
#include "payments/open_documents.h"
#include "payments/payment_errors.h"
#include "payments/payment_internal.h"
#include "platform/db/table.h"

#include <algorithm>
#include <cmath>

namespace payments {

using namespace detail;

// The receipts' ipl1 and the payments' mok1 have the same columns; a row is
// read and written by column name.
static_assert(sizeof(ddf::rows::ipl1) == sizeof(ddf::rows::mok1));

// The sign of the rate difference matters when a stored line is shown: a line of 100 with a
// difference of 3 stands for a base debt of 97 here and 103 for a payment.
const MoneySide kReceiptMoneySide{
    .buffer = BufferKind::Receipt,
    .numbered = NumberedKind::Receipt,
    .paid = PaidSide::Receipt,
    .tables = {ddf::ipl1::table_, ddf::ipl2::table_, ddf::ipl3::table_},
    .documentsTable = ddf::pard1::table_,
    .advanceDocumentsTable = ddf::parduz1::table_,
    .journalSettings = ddf::PARDSASK::table_,
    .operation = 3,
    .departmentInKey = DepartmentInKey::First,
    .codeKind = 2,
    .rateDifferenceSign = -1,
    .codeRowsFromDictionary = false,
    .storedLinesAdd = false,
    .storedRowOwnRate = true,
    .joinsFirstRow = true,
    .relistsWithoutClient = true,
    .unitsOfOwnCurrency = false,
    .distributionToFirstRow = true,
    .rateOnPaymentDate = true,
    .dateMark = 1,
    .journalCheckedForTickedBox = false,
    .firstLineNumber = 0,
    .codeLinesDated = true,
    .departmentInRpoz = true,
    .baseUpToCentIsNone = false,
    .missingAccountName = nullptr,
    .postedReason = "Įplauka užrašyta į bendrąjį žurnalą: keisti ją galima tik pašalinus jos operaciją žurnale.",
    .confirmedReason = "Įplauka patvirtinta: patvirtinimo nuimti negalima.",
    .distributionStop = 0,
};

// Here stored lines that meet on one row add up, and code rows take their account and date from
// the pastmok dictionary, where a receipt keeps what its line stored.
const MoneySide kPaymentMoneySide{
    .buffer = BufferKind::Payment,
    .numbered = NumberedKind::Payment,
    .paid = PaidSide::Payment,
    .tables = {ddf::mok1::table_, ddf::mok2::table_, ddf::mok3::table_},
    .documentsTable = ddf::pirknyg1::table_,
    .advanceDocumentsTable = ddf::Pirkuz1::table_,
    .journalSettings = ddf::PIRKSASK::table_,
    .operation = 5,
    .departmentInKey = DepartmentInKey::Last,
    .codeKind = 1,
    .rateDifferenceSign = 1,
    .codeRowsFromDictionary = true,
    .storedLinesAdd = true,
    .storedRowOwnRate = false,
    .joinsFirstRow = false,
    .relistsWithoutClient = false,
    .unitsOfOwnCurrency = true,
    .distributionToFirstRow = false,
    .rateOnPaymentDate = false,
    .dateMark = 0,
    .journalCheckedForTickedBox = true,
    .firstLineNumber = 1,
    .codeLinesDated = false,
    .departmentInRpoz = false,
    .baseUpToCentIsNone = true,
    .missingAccountName = "Klaida",
    .postedReason = "Mokėjimas užrašytas į bendrąjį žurnalą: keisti jį galima tik pašalinus jo operaciją žurnale.",
    .confirmedReason = "Mokėjimas patvirtintas: patvirtinimas nuimamas kartu su žyme „Išsiųsti“.",
    .distributionStop = 0.09,
};

// The document as the target of the other-currency chooser.
class MoneyChooserTarget final : public DocumentChooserTarget {
public:
    explicit MoneyChooserTarget(MoneyDocumentModel &m) : m_(m) {}
    PaidRowsBuffer &chooserBuffer() override { return m_.documents(); }
    // The rate is divided by its units, so 25 for 100 units gives 0.25; zero units give 0 instead
    // of a division by zero.
    double chooserRate() const override { return m_.units != 0 ? m_.rate / m_.units : 0; }
    // Besides the same client and currency, the document has to be editable and neither an advance
    // nor a refund, since the chooser writes an ordinary document row.
    bool acceptsChoice(int client, int currency) const override {
        return !m_.editLocked() && !m_.advance && !m_.refund && m_.client() == client && m_.currency == currency;
    }
    void addToChooserTotal(double amount) override {
        m_.openDebt() += amount;
        m_.SetModified();
    }

private:
    // The model owns this target through chooser_, so the reference does not outlive it.
    MoneyDocumentModel &m_;
};

// The buffers are opened with workFolder_, and members are initialised in the order of their
// declaration, so workFolder_ has to be declared before them.
MoneyDocumentModel::MoneyDocumentModel(const MoneySide &side, const QString &dataFolder, const QString &workFolder)
    : side_(side),
      dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      documents_(std::make_unique<PaidRowsBuffer>(side.buffer, workFolder_)),
      accounts_(std::make_unique<AccountLinesBuffer>(side.buffer, workFolder_)),
      chooser_(std::make_unique<MoneyChooserTarget>(*this)) {}

MoneyDocumentModel::~MoneyDocumentModel() = default;

// A posted document locks the box whatever its tick; a confirmed one locks it while the tick is
// set.
bool MoneyDocumentModel::confirmBoxEnabled() const { return !posted && !(confirmed && confirmBox); }

QString MoneyDocumentModel::lockReason() const {
    if (isNew) return QString();
    // Posting is tested first, so a document both posted and confirmed gives the posting as its
    // reason.
    if (posted) return QString::fromUtf8(side_.postedReason);
    if (confirmed && confirmBox) return QString::fromUtf8(side_.confirmedReason);
    return QString();
}

int MoneyDocumentModel::client() const { return codeOf(clientText); }
int MoneyDocumentModel::employee() const { return codeOf(employeeText); }
int MoneyDocumentModel::method() const { return codeOf(methodText); }
DocumentChooserTarget &MoneyDocumentModel::chooserTarget() { return *chooser_; }
void MoneyDocumentModel::SetModified() { modified = true; }

// The listings start with this, so the amount and its distribution go together with the rows they
// were spread over.
void MoneyDocumentModel::clearDocumentLines() {
    documents_->clear();
    amount = 0;
    distributed() = 0;
}

void MoneyDocumentModel::clearClient() {
    clientName.clear();
    clientKind = 0;
    clearSideClient();
}

// ---------------------------------------------------------------- new and show

void MoneyDocumentModel::startNew(bool copyRequested) {
    // Kept here because number is replaced further down.
    const qint64 shown = number;
    isNew = true;
    rate = 1;
    clearDocumentLines();
    byCode = true;
    accounts_->clear();
    openDebt() = 0;
    clearShown();
    if (copyRequested && shown > 0) {
        // Set before the call, because showDocument looks at copy to decide whether the result
        // counts as stored.
        copy = true;
        showDocument(shown);
    } else {
        copy = false;
        paymentDate = newDocumentDate();
        operationDate = paymentDate;
        methodText.clear();
        bankAccount.clear();
        clientText.clear();
        employeeText.clear();
        employeeName.clear();
        comment.clear();
        contractText.clear();
        financialDepartment.clear();
        clearClient();
        clearSideHeader();
        currency = 0;
        units = 1;
        amount = costs = 0;
        listed = false;
        otherCurrency = false;
        advance = false;
        refund = false;
    }
    // Proposed after the copying, since showDocument puts the stored document's number here.
    number = proposeDocumentNumber(dataFolder_, side_.numbered);
    // A copy starts unconfirmed and unposted even when its source was both.
    confirmed = posted = false;
    confirmBox = false;
    refund = false;
    isNew = true;
    modified = false;
}

// Order matters here: the header gives the currency and rate, the listing uses them, the stored
// lines are merged into the listing, and the account lines come last. A number that is not found
// returns false after the lines and currency have been cleared.
bool MoneyDocumentModel::showDocument(qint64 stored) {
    clearDocumentLines();
    accounts_->clear();
    currency = 0;
    rate = 1;
    units = 1;
    openDebt() = 0;
    listed = false;
    // A stored document pays the documents its lines name; the listing of an
    // unconfirmed one, or a payment's code line, makes it one by code.
    byCode = false;
    clearShown();

    ddf::rows::mok1 h;
    {
        db::Table t(dataFolder_, tableName(side_.tables.header));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({stored})) return false;
        h.read(t);
    }
    number = h.Mnum;
    documentNumber = h.Pnum;
    paymentDate = h.Mdata;
    operationDate = h.Odata;
    methodText = codeText(h.Mbud);
    bankAccount = h.Asask;
    clientText = codeText(h.Tpkodas);
    employeeText = codeText(h.MatAts);
    comment = h.Tekstas;
    contractText = h.Sutartis;
    financialDepartment = codeText(h.IsKur);
    currency = h.Vkodas;
    posted = h.BuhPoz;
    // In a currency the V columns hold the amounts; a base document takes the plain ones and keeps
    // the rate and units of 1 set above.
    if (currency != 0) {
        amount = h.VSuma;
        costs = h.VIsuma;
        rate = h.Vkursas;
        units = h.Vkiekis < 1 ? 1 : h.Vkiekis;
    } else {
        amount = h.Suma;
        costs = h.Isuma;
    }
    distributed() = amount;
    clearClient();
    employeeName.clear();
    showSideHeader(h);
    // One column keeps both flags, 1 for an advance and 2 for a refund, so they exclude each
    // other.
    advance = h.Avans == 1;
    refund = h.Avans == 2;
    confirmed = h.Tpoz.trimmed() == QLatin1String("T");
    if (!confirmed) posted = false;

    // An unconfirmed document takes its method's present settings before the listing, which
    // depends on the currency and rate they set.
    if (!confirmed) Edit4Exit(methodText);
    // A confirmed document is not listed again and shows its stored lines alone.
    if (!confirmed && (client() != 0 || side_.relistsWithoutClient)) relist();

    // The stored lines join the listed documents; the rest come as stored.
    for (const PaidLine &pl : storedPaidLines(dataFolder_, side_.tables.lines, stored)) {
        const bool codeLine = pl.Mpoz.trimmed() == QLatin1String("M");
        QList<PaidRow> rows = documents_->rows();
        auto find = [&]() -> PaidRow * {
            // A code line names no document, so it becomes a row of its own.
            if (codeLine) return nullptr;
            for (PaidRow &r : rows)
                if (r.sameShare(pl.FaktNr, pl.Pkodas, pl.Projekt, pl.Objekt, pl.Istraipsnis)) return &r;
            return nullptr;
        };
        PaidRow *r = find();
        // The document may be absent from the listing, for example because it is settled by now;
        // it is then added from its own table.
        if (!r && !codeLine && !confirmed && employee() == 0) {
            addDocumentToList(pl);
            // addDocumentToList changes the buffer, not this copy, so the rows are fetched and
            // searched again.
            rows = documents_->rows();
            r = find();
            // When no row has the same share, the document number alone decides: a receipt takes
            // the first such row, a payment the last.
            if (!r)
                for (PaidRow &x : rows)
                    if (x.Faktnr == pl.FaktNr && !x.byCode()) {
                        r = &x;
                        if (side_.joinsFirstRow) break;
                    }
        }
        const double shownAmount = currency != 0 ? pl.VSuma : pl.Suma;
        PaidRow fresh;
        if (!r) {
            fresh.Faktnr = pl.FaktNr;
            fresh.Tfaktnr = pl.TfaktNr;
            fresh.Bsask = pl.Bsask;
            fresh.Poz = pl.Mpoz;
            fresh.storedAvans = pl.Avans;
            fresh.Pkodas = pl.Pkodas;
            fresh.Data = pl.Faktd;
            // A stored line shown again stands for its own amounts: its
            // amount at the document's rate and in the document's currency,
            // so saving it again gives the same line.
            fresh.Vkodas = currency;
            fresh.Skola = shownAmount;
            fresh.SkolaDokVal = pl.SumDokVal;
            fresh.MoksumaLt = pl.Suma + side_.rateDifferenceSign * pl.KursoPasikeit;
            // The rate is derived back from the line: a base debt of 25 against 100 in the
            // currency, with 100 units, gives 25. An amount near zero takes the document's rate,
            // which avoids dividing by it.
            fresh.Vkursas = side_.storedRowOwnRate && std::fabs(shownAmount) > 0.0001
                                ? fresh.MoksumaLt * units / shownAmount
                                : rate;
            r = &fresh;
        }
        // Payment lines of 30 and 20 on one row show 50; a receipt's line sets the amount instead.
        if (side_.storedLinesAdd) {
            r->MokSuma += shownAmount;
            r->MokamaSumaLt += pl.Suma;
        } else {
            r->MokSuma = shownAmount;
            r->MokamaSumaLt = pl.Suma;
        }
        r->IStraipsnis = pl.Istraipsnis;
        r->Projekt = pl.Projekt;
        r->Objekt = pl.Objekt;
        if (codeLine) {
            if (side_.codeRowsFromDictionary) byCode = true;
            db::Table p(dataFolder_, tableName(ddf::pastmok::table_));
            p.open(db::OpenMode::ReadOnly);
            // A code no longer in the dictionary leaves the row as stored.
            if (p.findKey({side_.codeKind, pl.TfaktNr.trimmed()})) {
                r->Tekstas = p.field(ddf::pastmok::Turinys).asString();
                if (side_.codeRowsFromDictionary) {
                    r->Bsask = p.field(ddf::pastmok::Bsask).asString();
                    r->Data = p.field(ddf::pastmok::Imoka).asString();
                }
            }
        } else {
            storedLineShown(*r, pl);
        }
        // The pointer tells whether the row is already in the list. The list is stored after each
        // line so that the next line can find this one.
        if (r == &fresh) rows << fresh;
        documents_->store(rows);
    }
    storedLinesShown();

    // The method's money account; the stored rate of a document in a currency stays.
    {
        core::ReferenceLookups look(dataFolder_);
        if (const auto m = look.findPaymentMethod(method())) {
            moneyAccount = m->Bsask.trimmed();
            methodBankAccount = m->Asask.trimmed();
            methodRead(*m);
        }
        look.CloseLookupTables();
    }
    if (currency != 0) {
        // The date's rate may replace rate and units here, so the stored pair is written back
        // afterwards.
        ShowCurrency(true);
        rate = h.Vkursas;
        units = h.Vkiekis < 1 ? 1 : h.Vkiekis;
    }
    // A confirmed document shows the account lines it was stored with; an unconfirmed one has them
    // built anew from the rows.
    if (confirmed) fillAccountsFromStored();
    else BuildAccountLines();
    // With both flags set the box is locked, as confirmBoxEnabled tests the pair.
    confirmBox = confirmed;
    // A copy keeps the isNew that startNew set, so it is not taken for the stored document it came
    // from.
    if (!copy) {
        isNew = false;
        modified = false;
    } else {
        shownAsCopy();
    }
    return true;
}

// Reads by number, which therefore has to be the shown document's already.
void MoneyDocumentModel::fillAccountsFromStored() {
    QList<AccountRow> rows = storedAccountRows(dataFolder_, side_.tables.operation, number);
    storedAccountsRead();
    // fromLatin1 turns the receipt side's nullptr into a null string.
    nameAccounts(dataFolder_, rows, QString::fromLatin1(side_.missingAccountName));
    accounts_->replace(rows);
}

// Adds or refreshes the row of one document and raises the open debt by what is left to pay on it.
// A document missing from its table adds nothing.
void MoneyDocumentModel::addDocumentToList(const PaidLine &line) {
    db::Table docs(dataFolder_, tableName(advance ? side_.advanceDocumentsTable : side_.documentsTable));
    docs.open(db::OpenMode::ReadOnly);
    if (!docs.findKey({line.FaktNr})) return;
    const int docCurrency = int(docs.field(QStringLiteral("Vkodas")).asInteger());
    const double baseDebt = docs.field(QStringLiteral("Suma")).asFloat() - docs.field(QStringLiteral("Asuma")).asFloat();
    // A document in the base currency has no separate debt of its own, so the base debt stands for
    // both.
    const double ownDebt = docCurrency != 0
                               ? docs.field(QStringLiteral("VSuma")).asFloat() - docs.field(QStringLiteral("VApsuma")).asFloat()
                               : baseDebt;
    bool found = core::FindCurrencyRate(dataFolder_, docCurrency, paymentDate, docCurrency != 0);
    if (!found && docCurrency != 0 && askRate && askRate(docCurrency, paymentDate))
        found = core::FindCurrencyRate(dataFolder_, docCurrency, paymentDate, true);
    double debt = listedDebt(found, docCurrency, ownDebt, baseDebt);
    // From base into this document's currency: 100 at a rate of 25 per 100 units becomes 400. A
    // rate of 0 leaves the debt unconverted.
    if (rate != 0) debt = money(debt / rate * units);
    openDebt() += debt;
    QList<PaidRow> rows = documents_->rows();
    PaidRow *r = nullptr;
    // Without a break the last matching row wins; code rows are passed over.
    for (PaidRow &x : rows)
        if (x.Faktnr == line.FaktNr && !x.byCode()) r = &x;
    PaidRow fresh;
    if (!r) r = &fresh;
    r->Faktnr = line.FaktNr;
    r->Tfaktnr = line.TfaktNr;
    const int department = int(docs.field(QStringLiteral("PKodas")).asInteger());
    r->Pkodas = department;
    r->Bsask = advance ? AdvanceRowAccounts([this](int d) { return advanceAccount(d); })
                             .of(int(docs.field(QStringLiteral("Rpoz")).asInteger()), department)
                       : docs.field(QStringLiteral("BSask")).asString();
    // A prepayment invoice has no revalued rate.
    const double revalued = docs.hasField(QStringLiteral("PerskaicKursas"))
                                ? numberOf(docs.field(QStringLiteral("PerskaicKursas")).value())
                                : 0;
    r->Vkursas = revalued != 0 && !advance ? revalued : docs.field(QStringLiteral("Vkursas")).asFloat();
    // Called before the fields below are set, so a date, debt or currency the hook wrote would be
    // overwritten.
    listedDocument(docs, *r);
    r->Data = docs.field(QStringLiteral("FaktD")).asString();
    r->Skola = debt;
    r->SkolaDokVal = ownDebt;
    r->MoksumaLt = baseDebt;
    r->Vkodas = docCurrency;
    if (r == &fresh) rows << fresh;
    documents_->store(rows);
}

// ---------------------------------------------------------------- listing

void MoneyDocumentModel::relist() {
    // listOpen returns at once while listed is set, so the flag has to be dropped to force a fresh
    // listing.
    listed = false;
    if (refund) listRefundable();
    else listOpen();
}

void MoneyDocumentModel::listOpen() {
    if (listed) return;
    otherCurrency = false;
    clearDocumentLines();
    openDebt() = 0;
    // A starting value during the listing; the listing's own answer replaces it below.
    byCode = true;
    Listing l = openListing();
    documents_->store(l.rows);
    openDebt() = l.totalOpenDebt;
    otherCurrency = l.otherCurrency;
    byCode = l.byCode;
    // The hook runs when the rows, the debt and the flags are already in place.
    listingTaken(l);
    listed = true;
    // -1 stands for no current row when nothing was listed.
    currentRow = l.rows.isEmpty() ? -1 : 0;
}

// Unlike listOpen, this does not look at listed first, so a call lists again even when a listing
// is present.
void MoneyDocumentModel::listRefundable() {
    clearDocumentLines();
    openDebt() = 0;
    byCode = false;
    otherCurrency = false;
    Listing l = refundableListing();
    documents_->store(l.rows);
    openDebt() = l.totalOpenDebt;
    listed = true;
    currentRow = l.rows.isEmpty() ? -1 : 0;
}

void MoneyDocumentModel::DistributeAmount() {
    QList<PaidRow> rows = documents_->rows();
    // Kept aside because rebuilding the account lines can change the distributed amount; it is put
    // back below when no row took anything.
    const double typed = distributed();
    // The qualifier is needed: without it the name would mean this member function.
    payments::DistributeAmount(rows, typed, side_.distributionStop);
    documents_->store(rows);
    if (side_.distributionToFirstRow) currentRow = rows.isEmpty() ? -1 : 0;
    BuildAccountLines();
    // Credits only took nothing: the amount typed stays, as with nothing listed.
    const bool taken = std::any_of(rows.cbegin(), rows.cend(), [](const PaidRow &r) { return std::fabs(r.MokSuma) > 0.001; });
    if (!taken) amount = distributed() = typed;
}

void MoneyDocumentModel::fillAccountInputs(PaidAccountInputs &in) const {
    const core::CompanySettings &s = core::companySettings();
    in.rows = documents_->rows();
    in.currentRow = currentRow;
    in.currency = currency;
    in.rate = rate;
    // Units below 1 count as 1, so the amounts can be divided by them.
    in.units = units < 1 ? 1 : units;
    in.moneyAccount = moneyAccount;
    in.employeeAccount = employeeAccount;
    in.hasClient = client() != 0;
    in.hasEmployee = employee() != 0;
    in.advance = advance;
    in.byCode = byCode;
    in.financialDepartment = financialDepartment;
    in.costs = costs;
    in.companyType = s.companyType;
    in.departments = s.MokPagalPadalinius;
    in.methodBankAccount = methodBankAccount;
    in.bankChargesAccount = s.purchaseAccount(4).trimmed();
    // Collects the rate units once for each foreign currency that has an amount paid. Rows without
    // an amount or in the base currency need none, and a receipt also passes over its own
    // currency.
    for (const PaidRow &r : in.rows) {
        if (std::fabs(r.MokSuma) < 0.001 || r.Vkodas == 0 || in.currencyUnits.contains(r.Vkodas)) continue;
        if (r.Vkodas == currency && !side_.unitsOfOwnCurrency) continue;
        core::FindCurrencyRate(dataFolder_, r.Vkodas, paymentDate, false);
        // Read straight after the lookup, because the next one overwrites the shared state.
        in.currencyUnits.insert(r.Vkodas, core::currencyState().RateUnits);
    }
}

void MoneyDocumentModel::fillListingInput(PaidListingInput &in) const {
    in.folder = dataFolder_;
    in.client = client();
    in.clientKind = clientKind;
    in.paymentDate = paymentDate;
    in.operationDate = operationDate;
    in.currency = currency;
    in.rate = rate;
    in.advance = advance;
    in.splitByProjects = core::companySettings().MokPagalProjektus;
}

// Building returns changed rows as well as lines, so both buffers are replaced from one result.
// The closing hook runs last and finds them in agreement.
void MoneyDocumentModel::BuildAccountLines() {
    AccountLinesResult out = buildAccountLines();
    nameAccounts(dataFolder_, out.lines, QString::fromLatin1(side_.missingAccountName));
    documents_->store(out.rows);
    accounts_->replace(out.lines);
    accountLinesBuilt(out);
}

// ---------------------------------------------------------------- header edits

bool MoneyDocumentModel::Edit1Exit(const QString &text) {
    // A stored document keeps its number: the typed text is accepted without being used.
    return !isNew || acceptTypedNumber(dataFolder_, side_.numbered, text, number);
}

bool MoneyDocumentModel::Edit2Exit(const QString &text) {
    const QString date = core::NormalizeDateText(text);
    // Compared after normalising, so the same date typed in another form is no change.
    const bool changed = date != paymentDate;
    paymentDate = date;
    if (rateFollowsDate(true)) ShowCurrency(true);
    if (changed) {
        operationDate = date;
        SetModified();
        if (client() != 0 && relistsOnNewDate()) relist();
    }
    return true;
}

bool MoneyDocumentModel::Edit3Exit(const QString &text) {
    const QString date = core::NormalizeDateText(text);
    const bool changed = date != operationDate;
    operationDate = date;
    if (changed) SetModified();
    if (rateFollowsDate(changed)) ShowCurrency(true);
    return true;
}

// Applies the method's accounts, currency and costs. Empty text is accepted and leaves those of
// the earlier method; an unknown code shows an error and returns false.
bool MoneyDocumentModel::Edit4Exit(const QString &text) {
    methodText = text.trimmed();
    if (methodText.isEmpty()) return true;
    core::ReferenceLookups look(dataFolder_);
    const auto m = look.findPaymentMethod(method());
    look.CloseLookupTables();
    if (!m) {
        core::ShowErrorByCode(7, methodText);
        return false;
    }
    methodTyped(*m);
    bankAccount = m->Asask.trimmed() == QLatin1String("Navision") ? QString() : m->Asask;
    methodBankAccount = m->Asask.trimmed();
    methodRead(*m);
    moneyAccount = m->Bsask.trimmed();
    const int before = currency;
    currency = m->Vkodas;
    costs = m->Isuma;
    // The rate comes before the listing, which converts the debts with it.
    ShowCurrency(true);
    // The documents are listed again when the method brought another currency, because their debts
    // are shown in it.
    if (client() != 0 && currency != before) relist();
    if (std::fabs(amount) > 0.0001) BuildAccountLines();
    return true;
}

void MoneyDocumentModel::ShowCurrency(bool reload) {
    // For a receipt an empty operation date gives way to the payment date; a payment passes the
    // operation date even when it is empty.
    const QString date = side_.rateOnPaymentDate && operationDate.isEmpty() ? paymentDate : operationDate;
    showCurrencyRate(dataFolder_, currency, date, reload, askRate, rate, units);
}

bool MoneyDocumentModel::typedEmployee(const QString &text, std::optional<core::CurrentEmployeeRecord> &found) {
    // 0 is no person, as nothing typed is.
    employeeText = documents::CodeOrNone(text);
    SetModified();
    employeeName.clear();
    found.reset();
    // Accepted with found left empty, so a true result alone does not mean that there is a record.
    if (employeeText.isEmpty()) return true;
    core::ReferenceLookups refs(dataFolder_);
    found = refs.findEmployee(codeOf(employeeText, -2));
    refs.CloseLookupTables();
    if (!found) {
        core::ShowErrorByCode(7, employeeText);
        return false;
    }
    employeeName = (*found)[0];
    employeeAccount = (*found)[5].trimmed();
    // An account that is not in the chart is replaced by the one from the company settings.
    if (!accountInChart(dataFolder_, employeeAccount))
        employeeAccount = core::companySettings().purchaseAccount(11).trimmed();
    return true;
}

// Returns the state the box has to show, which can differ from the click. The stored confirmation
// is not changed here.
bool MoneyDocumentModel::Box1Click(bool checked) {
    const QString refusal = confirmRefusal();
    if (!refusal.isEmpty()) {
        // The reason is shown just for an attempt to tick; otherwise the box is cleared silently.
        if (checked && !confirmed) core::ShowErrorByCode(0, refusal, core::MessageKind::Information);
        return confirmBox = false;
    }
    if (confirmed) return confirmBox = true;
    if (checked) {
        // Checks the account lines as last built; the first account missing from the chart unticks
        // the box.
        for (const AccountRow &a : accounts_->rows()) {
            if (!accountInChart(dataFolder_, a.Saskaita)) {
                core::ShowErrorByCode(9, QString());
                checked = false;
                break;
            }
        }
    }
    confirmBox = checked;
    SetModified();
    return confirmBox;
}

bool MoneyDocumentModel::Box3Click(bool checked) {
    if (confirmed) return advance;
    advance = checked;
    // Advance and refund exclude each other, and both flags are settled before the listing that
    // reads them.
    if (checked) refund = false;
    // An employee is enough to list again here, while the refund box below needs a client.
    if ((client() != 0 || employee() != 0) && !editLocked()) relist();
    SetModified();
    return advance;
}

bool MoneyDocumentModel::GrazinimasBoxClick(bool checked) {
    if (confirmed) return refund;
    refund = checked;
    if (checked) advance = false;
    if (client() != 0 && !editLocked()) relist();
    SetModified();
    return refund;
}

bool MoneyDocumentModel::Edit10Exit(const QString &text) {
    // Empty text therefore means zero and is accepted.
    distributed() = 0;
    double value = 0;
    const bool ok = readAmount(text, &value);
    if (!text.trimmed().isEmpty()) distributed() = value;
    SetModified();
    // The amount is spread over the listed documents; for a document by code, or a locked one, it
    // becomes the document's amount as it stands.
    if (!editLocked() && !byCode) DistributeAmount();
    else amount = distributed();
    return ok || text.trimmed().isEmpty();
}

void MoneyDocumentModel::Edit10Plus() {
    if (editLocked()) return;
    // The whole open debt is distributed, as if it had been typed into the amount field.
    distributed() = openDebt();
    SetModified();
    DistributeAmount();
}

bool MoneyDocumentModel::EditSutartisExit(const QString &text) {
    if (text.trimmed().isEmpty()) {
        contractText.clear();
        contractCleared();
        return true;
    }
    bool ok = false;
    const int contract = text.trimmed().toInt(&ok);
    if (!ok) {
        core::ShowErrorByCode(3, text);
        contractText.clear();
        return false;
    }
    // Compared as text, so leaving the field unchanged does not run contractChosen again, while 07
    // after 7 does.
    const bool changed = contractText != text.trimmed();
    contractText = text.trimmed();
    SetModified();
    if (changed) contractChosen(contract);
    return true;
}

// ---------------------------------------------------------------- rows

void MoneyDocumentModel::setPaidAmount(int nr, double value) {
    if (documents_->setAmount(nr, value)) SetModified();
}

void MoneyDocumentModel::payRowInFull(int nr) {
    PaidRow r = documents_->row(nr);
    // Nr 0 means that the buffer has no such row.
    if (r.Nr == 0 || editLocked()) return;
    setPaidAmount(nr, r.Skola);
}

// Turns the row into a code row with the dictionary's account and text. Nothing is written when
// the code is unknown, the document is an advance or editing is locked.
bool MoneyDocumentModel::setRowCode(int nr, const QString &code) {
    if (advance || editLocked()) return false;
    PaidRow r = documents_->row(nr);
    if (r.Nr == 0) return false;
    db::Table p(dataFolder_, tableName(ddf::pastmok::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({side_.codeKind, code.trimmed()})) return false;
    if (side_.codeRowsFromDictionary) r.Data = p.field(ddf::pastmok::Imoka).asString();
    r.Tfaktnr = code.trimmed();
    r.Bsask = p.field(ddf::pastmok::Bsask).asString();
    r.Tekstas = p.field(ddf::pastmok::Turinys).asString();
    // This mark is what showDocument later recognises a stored code line by.
    r.Poz = QStringLiteral("M");
    // An item already entered on the row is kept; the dictionary's fills an empty one.
    if (r.IStraipsnis.trimmed().isEmpty()) r.IStraipsnis = p.field(ddf::pastmok::Istraipsnis).asString();
    documents_->update(r);
    SetModified();
    return true;
}

void MoneyDocumentModel::setRowDimensions(int nr, int department, int project, int object, const QString &item) {
    if (documents_->setDimensions(nr, department, project, object, item)) SetModified();
}

void MoneyDocumentModel::setRowText(int nr, const QString &text) {
    if (documents_->setText(nr, text)) SetModified();
}

int MoneyDocumentModel::appendCodeRow() {
    PaidRow r;
    newCodeRow(r);
    documents_->append(r);
    return r.Nr;
}

// ---------------------------------------------------------------- moves, save and delete

bool MoneyDocumentModel::AskSaveChanges(const core::Answers &answers) {
    // The save is handed over as a callback, to be run if the answer asks for it.
    return askSaveChanges(modified, amount, answers, [&] { return Uzrasyti(answers); });
}

bool MoneyDocumentModel::move(const core::Answers &answers, int step) {
    // The changes are settled first, because showing the target discards the current state.
    if (!AskSaveChanges(answers)) return false;
    const qint64 target = movedDocument(dataFolder_, side_.tables.header, listOrder, number, step);
    // 0 means there is nowhere to go, and the present document stays shown.
    if (target == 0) return false;
    // Cleared first, or showDocument would treat the target as a copy and leave isNew unchanged.
    copy = false;
    showDocument(target);
    modified = false;
    return true;
}

bool MoneyDocumentModel::Ankstesnis(const core::Answers &answers) { return move(answers, -1); }
bool MoneyDocumentModel::Kitas(const core::Answers &answers) { return move(answers, 1); }
bool MoneyDocumentModel::Pirmas(const core::Answers &answers) { return move(answers, -2); }
bool MoneyDocumentModel::Paskutinis(const core::Answers &answers) { return move(answers, 2); }

bool MoneyDocumentModel::Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    // Just the Stopped outcome counts as a failure; other outcomes report success.
    return saveShowingFailure(answers, [&] { return saveDocument(answers, beforeCommit) != SaveOutcome::Stopped; });
}

bool MoneyDocumentModel::Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit) {
    // A new document has nothing stored to delete.
    if (isNew || !deleteEnabled()) return false;
    const std::optional<qint64> next = deleteAsked(answers, dataFolder_, side_.paid, side_.tables, number, beforeCommit);
    // No value means that nothing was deleted; a value of 0 means that no other document is left
    // to show, so a new one is started.
    if (!next) return false;
    copy = false;
    if (*next != 0) showDocument(*next);
    else startNewDocument(false);
    modified = false;
    return true;
}

}  // namespace payments
