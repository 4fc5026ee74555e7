/*
 * Holds a payment's header state and answers its edits, filling in the steps that
 * MoneyDocumentModel leaves to the payment side. An edit stores the typed value, marks the payment
 * modified and, where the paid documents depend on that value, lists them again. Listing reads the
 * header through listingInput; buildAccountLines turns the header and the paid rows into account
 * lines, and accountLinesBuilt takes their totals back into the model. The client sets the advance
 * account and the grower flag, which both of these read, so the client has to be filled in before
 * them.
 */
#include "payments/payment_model.h"

#include "contracts/contract_settings.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "ddf/rows/mok1.h"
#include "payments/account_lines.h"
#include "payments/document_chooser.h"
#include "payments/money_side.h"
#include "payments/paid_document_parts.h"
#include "payments/payment_internal.h"
#include "payments/payment_numbers.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

#include <cmath>

namespace payments {

using namespace detail;

// Both defaults are optional. Without an ini path the template stays empty and Edit6Exit then
// leaves the comment alone; without a company row, the Mpavsk column or a value above 0,
// copiesText stays "1".
PaymentModel::PaymentModel(const QString &dataFolder, const QString &workFolder)
    : MoneyDocumentModel(kPaymentMoneySide, dataFolder, workFolder) {
    const QString pdb = core::session().pdbPath;
    if (!pdb.isEmpty()) {
        ini::IniFile f(pdb);
        f.reload();
        commentTemplate = f.readString(QStringLiteral("MokPavedim"), QStringLiteral("MokKomentaras"), QString());
    }
    db::Table company(dataFolder_, tableName(ddf::IMONE::table_));
    company.open(db::OpenMode::ReadOnly);
    if (!company.isEmpty() && company.hasField(QStringLiteral("Mpavsk"))) {
        company.first();
        const qint64 copies = company.field(QStringLiteral("Mpavsk")).asInteger();
        if (copies > 0) copiesText = QString::number(copies);
    }
}

PaymentModel::~PaymentModel() = default;

void PaymentModel::clearSideClient() {
    supplierAdvanceAccount.clear();
    grower = false;
}

// ---------------------------------------------------------------- new and show

void PaymentModel::clearSideHeader() {
    documentNumber.clear();
    // -1 means that no number is known; showSideHeader sets the same value when the stored text
    // does not read as a number.
    documentNumberValue = -1;
    recipientAccount.clear();
    contractNumber.clear();
    debtAccount.clear();
    plannedRemainder.clear();
    baseAmount = 0;
}

// A VAT offset is filled in through the same handlers that a typed method and client go through,
// so names, accounts and the list come about as for a payment entered by hand. Without an offset
// only startNew and the flags at the end apply.
void PaymentModel::StartNewPayment(bool copyRequested, const VatOffset *offset) {
    growerVat = 0;
    startNew(copyRequested);
    if (offset) {
        clientText = QString::number(offset->supplier);
        clientName = offset->supplierName;
        paymentDate = operationDate = offset->date;
        comment = QString::fromUtf8(kVatOffsetComment);
        Edit4Exit(QString::number(kVatOffsetMethod));
        // Edit6Exit overwrites the comment when a comment template is set, so the offset's own
        // text is put aside and restored.
        const QString keepComment = comment;
        Edit6Exit(clientText);
        comment = keepComment;
        listed = false;
        listOpen();
        // This is a local copy: the changed sum reaches the work table only through store, which
        // has to come before the account lines are built. Only the first row with the supplier's
        // invoice number gets the VAT; if none matches, the rows go back as they were.
        QList<PaidRow> rows = documents_->rows();
        for (PaidRow &r : rows)
            if (r.Tfaktnr.trimmed() == offset->supplierInvoiceNumber.trimmed()) {
                r.MokSuma = offset->vat;
                break;
            }
        documents_->store(rows);
        BuildAccountLines();
    }
    // The flags are set last because the handlers above mark the payment modified. A plain new
    // payment thus starts unmodified, while one filled from an offset starts modified.
    advance = false;
    sentBox = false;
    isNew = true;
    modified = offset != nullptr;
}

// A fresh payment starts with no method or bank account, whatever startNew left in them; a copy
// keeps them.
void PaymentModel::Nforma(bool copyRequested) {
    StartNewPayment(copyRequested);
    if (!copyRequested) {
        methodText.clear();
        bankAccount.clear();
    }
}

bool PaymentModel::ShowPayment(qint64 payment) { return showDocument(payment); }

void PaymentModel::showSideHeader(const ddf::rows::mok1 &h) {
    bool ok = false;
    documentNumberValue = h.Pnum.trimmed().toLongLong(&ok);
    // A failed conversion yields 0, which could pass for a real number, so it is replaced by -1.
    if (!ok) documentNumberValue = -1;
    recipientAccount = h.TSask;
    core::ReferenceLookups refs(dataFolder_);
    if (h.Tpkodas != 0) {
        if (const auto c = refs.findClient(h.Tpkodas)) {
            clientName = c->TPav;
            clientKind = c->Poztp;
            // The client's own account is used only if accountInChart accepts it, otherwise the
            // company's purchase account 5 is. Edit6Exit makes the same choice, and the two have
            // to stay alike.
            supplierAdvanceAccount = accountInChart(dataFolder_, c->Ksask4)
                                         ? c->Ksask4.trimmed()
                                         : core::companySettings().purchaseAccount(5).trimmed();
            // The account stored with the payment wins; the client's present one only fills a
            // blank.
            if (recipientAccount.trimmed().isEmpty()) recipientAccount = c->Sasknr1;
            grower = c->Poztp == 12;
        }
    }
    if (h.MatAts != 0) {
        if (const auto e = refs.findEmployee(h.MatAts)) {
            employeeName = (*e)[0];
            employeeCode = (*e)[4];
            employeeBank = (*e)[7];
            // As with the client, an account that accountInChart refuses gives way to a company
            // account, here purchase account 11.
            employeeAccount = accountInChart(dataFolder_, (*e)[5])
                                  ? (*e)[5].trimmed()
                                  : core::companySettings().purchaseAccount(11).trimmed();
        }
    }
    refs.CloseLookupTables();
    sentBox = h.Ipoz.trimmed() == QLatin1String("T");
}

// A copy is a new payment: unconfirmed and unposted.
void PaymentModel::shownAsCopy() {
    confirmed = posted = false;
    confirmBox = false;
}

// The grower's VAT lines are not stored: they follow the lines again.
void PaymentModel::storedAccountsRead() {
    if (!grower) return;
    PaymentAccountInputs in;
    in.rows = documents_->rows();
    in.grower = true;
    growerVat = BuildPaymentAccountLines(in).growerVat;
}

void PaymentModel::methodRead(const core::CurrentPaymentMethodRecord &m) { methodBankCode = m.BankoKodas.trimmed(); }

// A debt in a currency is converted at the rate now in currencyState: 200 at a rate of 4 for 10
// units gives 200 * 4 / 10 = 80. Units below 1 count as 1, which also keeps the division from
// meeting 0. Currency 0 takes the base debt as it is.
double PaymentModel::listedDebt(bool, int docCurrency, double ownDebt, double baseDebt) const {
    const core::CurrencyState &cs = core::currencyState();
    return docCurrency != 0 ? ownDebt * cs.CurrencyRate / (cs.RateUnits < 1 ? 1 : cs.RateUnits) : baseDebt;
}

QString PaymentModel::advanceAccount(int department) const {
    return ResolveCreditorAccount(dataFolder_, supplierAdvanceAccount, department, false, 0, supplierAdvanceAccount);
}

// ---------------------------------------------------------------- listing

PaymentListingInput PaymentModel::listingInput() const {
    PaymentListingInput in;
    fillListingInput(in);
    in.debtAccount = debtAccount;
    in.supplierAdvanceAccount = supplierAdvanceAccount;
    core::ReferenceLookups refs(dataFolder_);
    // The model keeps only the supplier's advance account, so the buyer's is looked up for each
    // listing. Without a client record it stays as fillListingInput left it.
    if (const auto c = refs.findClient(in.client)) in.buyerAdvanceAccount = c->Ksask3;
    refs.CloseLookupTables();
    return in;
}

void PaymentModel::ListOpenDocuments() { listOpen(); }
void PaymentModel::ListRefundableReceipts() { listRefundable(); }
// The namespace qualifier is needed: inside the class the bare name finds the member function,
// which takes no input and goes through listOpen.
Listing PaymentModel::openListing() { return payments::ListOpenDocuments(listingInput()); }
Listing PaymentModel::refundableListing() { return payments::ListRefundableReceipts(listingInput()); }

AccountLinesResult PaymentModel::buildAccountLines() {
    const core::CompanySettings &s = core::companySettings();
    PaymentAccountInputs in;
    fillAccountInputs(in);
    in.supplierAdvanceAccount = supplierAdvanceAccount;
    // A debt account that accountInChart refuses is passed on as empty, and so is the double
    // booking's debit account below.
    in.debtAccount = accountInChart(dataFolder_, debtAccount) ? debtAccount.trimmed() : QString();
    in.negativeSums = s.MokNeigSumos;
    in.doubleBooking = s.MokDvigubaBuh;
    in.doubleDebitAccount = accountInChart(dataFolder_, s.MokDvigubaDsask) ? s.MokDvigubaDsask.trimmed() : QString();
    in.gainAccount = s.purchaseAccount(7).trimmed();
    in.lossAccount = s.purchaseAccount(8).trimmed();
    in.purchaseVatAccount = s.purchaseAccount(2).trimmed();
    if (grower) {
        core::ReferenceLookups refs(dataFolder_);
        const auto c = refs.findClient(client());
        refs.CloseLookupTables();
        in.grower = true;
        db::Table vat(dataFolder_, tableName(ddf::pvm::table_));
        vat.open(db::OpenMode::ReadOnly);
        // A successful findKey leaves the table on the client's VAT row, which the reads below
        // rely on. If the client or the row is not found, the grower flag is still passed, with
        // the VAT account and rate left at their defaults.
        if (c && vat.findKey({c->PozPVM.toInt()})) {
            in.growerVatAccount = vat.field(ddf::pvm::Pvmpirk).asString().trimmed();
            const double added = vat.field(ddf::pvm::PVMPr1).asFloat();
            // PVMPr1 comes first and PVMPr2 stands in only when it is 0: 6 and 9 give 6, 0 and 9
            // give 9.
            in.growerVatRate = added != 0 ? added : vat.field(ddf::pvm::PVMPr2).asFloat();
        }
    }
    return BuildPaymentAccountLines(in);
}

void PaymentModel::accountLinesBuilt(const AccountLinesResult &out) {
    // amount is also what distributed() gives the base class, so each build of the lines sets the
    // payment's sum anew.
    amount = out.amount;
    baseAmount = out.baseTotal;
    lineCount = out.lineCount;
    growerVat = out.growerVat;
}

// ---------------------------------------------------------------- header edits

void PaymentModel::showPlannedSums() {
    // Cleared first, so that the early returns for a missing or empty table leave the text hidden.
    plannedRemainder.clear();
    if (!db::Folder::tableExists(dataFolder_, tableName(ddf::MokKSum::table_))) return;
    {
        db::Table t(dataFolder_, tableName(ddf::MokKSum::table_));
        t.open(db::OpenMode::ReadOnly);
        if (t.isEmpty()) return;
    }
    double planned = 0;
    {
        const db::SqlTable k(dataFolder_, tableName(ddf::MokKSum::table_), QStringLiteral("k"));
        db::Query q(dataFolder_);
        q.prepare(QStringLiteral("SELECT sum(%1) FROM %2 WHERE %3")
                      .arg(k.field(QStringLiteral("Suma")), k.from(),
                           k.where(QStringLiteral("Mbud"), QStringLiteral("="), QStringLiteral(":m"))));
        q.bind(QStringLiteral(":m"), method());
        q.exec();
        if (!q.eof()) planned = q.value(0).toDouble();
    }
    double paid = 0;
    // What was paid is summed only against a plan of about a cent or more. With a planned sum of
    // 0, paid stays 0 and the text reads "Likutis: 0.00".
    if (std::fabs(planned) > 0.009) {
        const db::SqlTable m(dataFolder_, tableName(ddf::mok1::table_), QStringLiteral("m"));
        db::Query q(dataFolder_);
        q.prepare(QStringLiteral("SELECT sum(%1) FROM %2 WHERE %3 AND %4 = 'T'")
                      .arg(m.field(QStringLiteral("Suma")), m.from(),
                           m.where(QStringLiteral("Mbud"), QStringLiteral("="), QStringLiteral(":m")),
                           m.field(QStringLiteral("Tpoz"))));
        q.bind(QStringLiteral(":m"), method());
        q.exec();
        if (!q.eof()) paid = q.value(0).toDouble();
    }
    // Planned 1000 and paid 250.50 give "Likutis: 749.50"; payments beyond the plan make the
    // figure negative.
    plannedRemainder = QStringLiteral("Likutis: ") + QString::number(money(planned - paid), 'f', 2);
}

void PaymentModel::methodTyped(const core::CurrentPaymentMethodRecord &m) {
    // A stored payment keeps its number when its method is changed. A new one takes the next after
    // the method's last, 42 after 41, and nothing is written back to the method here.
    if (!isNew) return;
    documentNumberValue = m.LastNum + 1;
    documentNumber = QString::number(documentNumberValue);
    showPlannedSums();
}

// The comment template: a text, a client field between "[" and "]" (a field
// of PIRKTIEK.DB by name, nothing else), a further text.
QString PaymentModel::filledComment(int clientCode) const {
    const int open = commentTemplate.indexOf(u'[');
    if (open < 0) return commentTemplate;
    const int close = commentTemplate.indexOf(u']', open);
    if (close < 0) return commentTemplate;
    const QString field = commentTemplate.mid(open + 1, close - open - 1).trimmed();
    core::ReferenceLookups refs(dataFolder_);
    const QString value = refs.clientField(clientCode, field);
    refs.CloseLookupTables();
    // A blank client field empties the whole comment, so that no sentence with a gap in it is
    // left.
    if (value.trimmed().isEmpty()) return QString();
    // Only the first pair of brackets is replaced: "Nr. [X], ačiū" with the value 15 becomes "Nr.
    // 15, ačiū". Text after that pair is copied as it stands, further brackets included.
    return commentTemplate.left(open) + value + commentTemplate.mid(close + 1);
}

bool PaymentModel::Edit6Exit(const QString &text) {
    // 0 is no client, as nothing typed is.
    clientText = documents::CodeOrNone(text);
    listed = false;
    SetModified();
    clearClient();
    if (clientText.isEmpty()) return true;
    const int code = codeOf(clientText, -2);
    core::ReferenceLookups refs(dataFolder_);
    // Codes below 1 are not looked up and end like an unknown client, with message 7.
    const auto c = code > 0 ? refs.findClient(code) : std::nullopt;
    refs.CloseLookupTables();
    // The company's account goes in first as the fallback; the client's own replaces it below only
    // if accountInChart accepts it.
    supplierAdvanceAccount = core::companySettings().purchaseAccount(5).trimmed();
    if (!commentTemplate.isEmpty()) comment = filledComment(code);
    if (!c) {
        core::ShowErrorByCode(7, clientText);
        return false;
    }
    if (accountInChart(dataFolder_, c->Ksask4)) supplierAdvanceAccount = c->Ksask4.trimmed();
    clientName = c->TPav;
    clientKind = c->Poztp;
    grower = c->Poztp == 12;
    recipientAccount = c->Sasknr1;
    // Listing comes last because listingInput reads the advance account set above.
    relist();
    return true;
}

// By name: the account Asask, the bank code Bankas, the personal code AKodas.
bool PaymentModel::EditAsmuoExit(const QString &text) {
    std::optional<core::CurrentEmployeeRecord> e;
    if (!typedEmployee(text, e)) return false;
    // The text was accepted but names no employee, so there is nothing to fill in.
    if (!e) return true;
    employeeCode = (*e)[4];
    employeeBank = (*e)[7];
    // With a client on the payment the recipient account stays the client's. Only a payment
    // without one takes the employee's account and is listed again.
    if (client() == 0) {
        relist();
        recipientAccount = (*e)[6];
    }
    return true;
}

bool PaymentModel::Edit15Exit(const QString &text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok) {
        core::ShowErrorByCode(3, text);
        return false;
    }
    // The text and the value are kept side by side, so "007" stays as typed while the value is 7.
    // Text that is not a number leaves both as they were.
    documentNumber = text.trimmed();
    documentNumberValue = n;
    SetModified();
    return true;
}

// Blank text is accepted and other unreadable text returns false, but either way the costs are set
// and the account lines rebuilt first.
bool PaymentModel::Edit11Exit(const QString &text) {
    double value = 0;
    const bool ok = readAmount(text, &value);
    costs = value;
    SetModified();
    BuildAccountLines();
    return ok || text.trimmed().isEmpty();
}

// Takes the contract's row marked Paskutinis = 1 on the side that fits the payment: PirkPard 0 for
// a refund, otherwise 1. If there is no such row, the contract number and the comment stay
// unchanged.
void PaymentModel::contractChosen(int contract) {
    const db::SqlTable c(dataFolder_, tableName(ddf::sutart1::table_), QStringLiteral("c"));
    db::Query q(dataFolder_);
    q.prepare(QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 AND %6 = 1 AND %7")
                  .arg(c.field(QStringLiteral("SutNumeris")), c.field(QStringLiteral("Data")),
                       c.field(QStringLiteral("Komentaras")), c.from(),
                       c.where(QStringLiteral("Numeris"), QStringLiteral("="), QStringLiteral(":n")),
                       c.field(QStringLiteral("Paskutinis")),
                       c.where(QStringLiteral("PirkPard"), QStringLiteral("="), QStringLiteral(":p"))));
    q.bind(QStringLiteral(":n"), contract);
    q.bind(QStringLiteral(":p"), refund ? 0 : 1);
    q.exec();
    if (q.eof()) return;
    contractNumber = q.value(0).toString();
    const QString text2 = q.value(2).toString();
    // The contract's own comment wins over the settings' template. When the template is used that
    // comment is blank, which is why [komentaras] is replaced by nothing; "Sutartis [numeris]"
    // with number A-5 gives "Sutartis A-5".
    if (!text2.trimmed().isEmpty()) {
        comment = text2;
    } else {
        QString t = contracts::ContractSettings().fakturosKomentaras;
        t.replace(QStringLiteral("[data]"), q.value(1).toString(), Qt::CaseInsensitive);
        t.replace(QStringLiteral("[numeris]"), contractNumber, Qt::CaseInsensitive);
        t.replace(QStringLiteral("[komentaras]"), QString(), Qt::CaseInsensitive);
        comment = t;
    }
}

bool PaymentModel::EditSkolosSaskExit(const QString &text) {
    // Leaving the edit without a change must neither mark the payment modified nor list its
    // documents again.
    if (debtAccount == text.trimmed()) return true;
    debtAccount = text.trimmed();
    SetModified();
    // The open documents are listed by debt account, so a new one calls for a new list; a refund
    // or a payment without a client keeps its rows.
    if (!refund && client() != 0) relist();
    return true;
}

namespace {
// Why a tick stays off: the box alone would give no sign of it.
constexpr char kNoLinesToConfirm[] =
    "Mokėjimas neturi eilučių: pirmiausia nurodykite apmokamus dokumentus arba mokėjimo kodą.";
constexpr char kConfirmAfterSent[] = "Patvirtinti galima tik išsiųstą mokėjimą: pirmiausia pažymėkite „Išsiųsti“.";
}  // namespace

// An empty text means that confirming is allowed. Missing lines are named before the unticked sent
// box, since Box2Click would refuse that tick without lines anyway.
QString PaymentModel::confirmRefusal() const {
    if (documents_->count() == 0) return QString::fromUtf8(kNoLinesToConfirm);
    if (!sentBox) return QString::fromUtf8(kConfirmAfterSent);
    return QString();
}

// Returns the state the box ends in, which can differ from the click: without lines it goes off,
// with a message only for a tick, and on a posted payment it stays on together with the
// confirmation.
bool PaymentModel::Box2Click(bool checked) {
    if (documents_->count() == 0) {
        if (checked) core::ShowErrorByCode(0, QString::fromUtf8(kNoLinesToConfirm), core::MessageKind::Information);
        return sentBox = false;
    }
    if (posted) {
        confirmBox = true;
        return sentBox = true;
    }
    sentBox = checked;
    // confirmRefusal demands a sent payment, so taking the sent tick away takes the confirmation
    // with it.
    if (!checked) confirmBox = false;
    SetModified();
    return sentBox;
}

void PaymentModel::F4() {
    db::Table s(dataFolder_, tableName(ddf::PIRKSASK::table_));
    s.open(db::OpenMode::ReadOnly);
    if (s.isEmpty()) return;
    s.first();
    const QString from = s.field(ddf::PIRKSASK::Mdata).asString().trimmed();
    // The dates are compared as text, which follows the calendar only while both are written year
    // first in one format: "2024.01.01" is above "2023.12.31". An empty start date releases
    // nothing, and only the model's flag changes here.
    if (!from.isEmpty() && from > operationDate) posted = false;
}

// ---------------------------------------------------------------- rows

void PaymentModel::newCodeRow(PaidRow &r) {
    const core::CompanySettings &s = core::companySettings();
    if (!debtAccount.trimmed().isEmpty()) r.IStraipsnis = debtAccount.trimmed();
    // The default purchase project goes only to rows of an advance or of a payment by code; a
    // setting that is not a whole number gives project 0.
    if ((advance || byCode) && !s.Pirkimai_Projektas.trimmed().isEmpty()) r.Projekt = s.Pirkimai_Projektas.toInt();
}

void PaymentModel::SBLyguClick() {
    // Adds up the debt of all the listed rows, whether or not a sum is being paid on them;
    // openDebt() hands the base class this same total.
    totalDebt = 0;
    for (const PaidRow &r : documents_->rows()) totalDebt += r.Skola;
}

}  // namespace payments
