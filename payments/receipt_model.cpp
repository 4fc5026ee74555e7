/*
 * Supplies the receipt side of MoneyDocumentModel: which fields are cleared and shown, what the
 * open and refundable lists are asked for, and what the account lines are built from. A typed
 * client or employee first resets the fields that depend on it, then lists open invoices or, for a
 * refund, refundable payments. The listing and account line results come back through listingTaken
 * and accountLinesBuilt, which copy the interest and the totals into the model. The text methods
 * at the end compose order wording from the rows and header fields held by then.
 */
#include "payments/receipt_model.h"

#include "contracts/contract_settings.h"
#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "ddf/rows/mok1.h"
#include "documents/document_steps.h"
#include "payments/account_lines.h"
#include "payments/document_chooser.h"
#include "payments/money_side.h"
#include "payments/paid_document_parts.h"
#include "payments/payment_errors.h"
#include "payments/payment_numbers.h"
#include "payments/payment_internal.h"
#include "platform/db/date_text.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"

#include <QSet>

#include <cmath>

namespace payments {

using namespace detail;

ReceiptModel::ReceiptModel(const QString &dataFolder, const QString &workFolder)
    : MoneyDocumentModel(kReceiptMoneySide, dataFolder, workFolder) {}

ReceiptModel::~ReceiptModel() = default;

void ReceiptModel::clearSideClient() {
    clientAccount.clear();
    clientCode.clear();
    contractReference.clear();
}

// ---------------------------------------------------------------- new and show

void ReceiptModel::clearShown() {
    confirmed = false;
    methodSeries.clear();
    lateInterest = 0;
    paidDocumentsText.clear();
}

void ReceiptModel::clearSideHeader() {
    senderAccount.clear();
    employeePosition.clear();
    employeeAccount.clear();
    baseTotal = 0;
}

// The advance mark and the document number are cleared after startNew, so a copied receipt cannot
// carry them over from its original.
void ReceiptModel::StartNewReceipt(bool copyRequested) {
    numberLength = 0;
    startNew(copyRequested);
    advance = false;
    documentNumber.clear();
}

// Goes further than StartNewReceipt by also emptying the payment method and both money accounts,
// even when a copy is requested.
void ReceiptModel::Nforma(bool copyRequested) {
    StartNewReceipt(copyRequested);
    methodText.clear();
    bankAccount.clear();
    moneyAccount.clear();
}

bool ReceiptModel::ShowReceipt(qint64 receipt) { return showDocument(receipt); }

// A client takes precedence over an employee; the employee is looked up only when the header has
// no client. A code that is not found leaves the fields as they were.
void ReceiptModel::showSideHeader(const ddf::rows::mok1 &h) {
    senderAccount = h.TSask;
    employeePosition.clear();
    core::ReferenceLookups refs(dataFolder_);
    if (h.Tpkodas != 0) {
        if (const auto c = refs.findClient(h.Tpkodas)) {
            // The account stored with the receipt wins; the client's own one fills in only when
            // that is blank.
            if (senderAccount.trimmed().isEmpty()) senderAccount = c->Sasknr1;
            clientName = c->TPav;
            clientKind = c->Poztp;
            clientCode = c->Ikodas;
            contractReference = c->ContractText;
            // The client's account is used only if the chart of accounts has it; otherwise the
            // company's sales account 7 stands in, as in Edit6Exit.
            clientAccount = accountInChart(dataFolder_, c->Ksask3) ? c->Ksask3.trimmed()
                                                                  : core::companySettings().salesAccount(7).trimmed();
        }
    } else if (h.MatAts != 0) {
        if (const auto e = refs.findEmployee(h.MatAts)) {
            employeeName = (*e)[0];
            employeePosition = (*e)[1];
            employeeAccount = (*e)[5];
        }
    }
    refs.CloseLookupTables();
}

void ReceiptModel::storedLineShown(PaidRow &r, const PaidLine &line) {
    // The contract is fetched only for a confirmed receipt that is no advance, and only with the
    // contract setting on. An invoice that is not found leaves the row's contract unchanged.
    if (!confirmed || advance || !contracts::ContractSettings().pardavime) return;
    db::Table inv(dataFolder_, tableName(ddf::pard1::table_));
    inv.open(db::OpenMode::ReadOnly);
    if (inv.findKey({line.FaktNr})) r.Sutartis = int(inv.field(ddf::pard1::Sutartis).asInteger());
}

// Composed from the rows in documents_, so those must be loaded by the time this runs.
void ReceiptModel::storedLinesShown() { paidDocumentsText = paidDocumentsLine(); }

// Trimmed because buildAccountLines compares the series for an exact match.
void ReceiptModel::methodRead(const core::CurrentPaymentMethodRecord &m) { methodSeries = m.Serija.trimmed(); }

// The rate comes from the shared currency state, not from a parameter, so it must already be the
// one for docCurrency. With a rate of 50 for 100 units, a debt of 200 becomes 50 * 200 / 100 =
// 100. Units below 1 count as 1, which avoids dividing by zero. Without a rate or a currency the
// base debt is returned as given.
double ReceiptModel::listedDebt(bool rateFound, int docCurrency, double ownDebt, double baseDebt) const {
    const core::CurrencyState &cs = core::currencyState();
    return rateFound && docCurrency != 0 ? money(cs.CurrencyRate * ownDebt / (cs.RateUnits < 1 ? 1 : cs.RateUnits))
                                         : baseDebt;
}

QString ReceiptModel::advanceAccount(int department) const {
    return ResolveDebtorAccount(dataFolder_, clientAccount, department, false, 0, clientAccount);
}

void ReceiptModel::listedDocument(db::Table &docs, PaidRow &r) {
    if (!advance) r.Sutartis = int(docs.field(QStringLiteral("Sutartis")).asInteger());
}

// ---------------------------------------------------------------- listing

ReceiptListingInput ReceiptModel::listingInput() const {
    // The part common to both listings; openListing and refundableListing each add their own
    // clientAdvanceAccount afterwards.
    ReceiptListingInput in;
    fillListingInput(in);
    in.documentNumbers = core::companySettings().IplaukosPagalDokumentoNr;
    in.interest = interest;
    return in;
}

void ReceiptModel::ListOpenInvoices() { listOpen(); }
void ReceiptModel::ListRefundablePayments() { listRefundable(); }

Listing ReceiptModel::openListing() {
    // Clears the interest of the previous list, so an old amount does not remain if the listing
    // fails; listingTaken sets the new one.
    lateInterest = 0;
    ReceiptListingInput in = listingInput();
    {
        core::ReferenceLookups refs(dataFolder_);
        if (const auto c = refs.findClient(in.client)) in.clientAdvanceAccount = c->Ksask3;
        refs.CloseLookupTables();
    }
    // The namespace must be written out: inside the class the plain name would find the member of
    // the same name, which takes no input.
    return payments::ListOpenInvoices(in);
}

void ReceiptModel::listingTaken(const Listing &l) {
    lateInterest = l.lateInterest;
    interestGoodsCode = l.interestGoodsCode;
}

Listing ReceiptModel::refundableListing() {
    ReceiptListingInput in = listingInput();
    {
        core::ReferenceLookups refs(dataFolder_);
        // Refunds take the client's Ksask4, where the open list takes Ksask3.
        if (const auto c = refs.findClient(in.client)) in.clientAdvanceAccount = c->Ksask4;
        refs.CloseLookupTables();
    }
    return payments::ListRefundablePayments(in);
}

// Gathers the inputs for BuildReceiptAccountLines, which does the building. The invoice details in
// cashBasis and invoiceFirstCreditAccount are read only in the cases tested below, which saves
// opening three tables otherwise.
AccountLinesResult ReceiptModel::buildAccountLines() {
    const core::CompanySettings &s = core::companySettings();
    ReceiptAccountInputs in;
    fillAccountInputs(in);
    in.clientAccount = clientAccount;
    in.refund = refund;
    in.methodSeries = methodSeries;
    in.gainAccount = s.salesAccount(8).trimmed();
    in.lossAccount = s.salesAccount(9).trimmed();
    // A set, so an invoice paid on several rows is read once. Amounts under 0.001 either way count
    // as unpaid, and negative payments count by their size.
    QSet<int> invoices;
    for (const PaidRow &r : in.rows)
        if (std::fabs(r.MokSuma) >= 0.001) invoices.insert(r.Faktnr);
    const bool eslesos = methodSeries == QLatin1String("ESLESOS") && !advance && !refund;
    // Company type 3 also takes this path for refunds, whereas the ESLESOS series does not; an
    // advance is left out of both.
    if ((s.companyType == 3 && !advance) || eslesos) {
        db::Table inv(dataFolder_, tableName(ddf::pard1::table_));
        inv.open(db::OpenMode::ReadOnly);
        db::Table lines(dataFolder_, tableName(ddf::pard3::table_));
        lines.open(db::OpenMode::ReadOnly);
        db::Table sask(dataFolder_, tableName(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        for (const int f : invoices) {
            CashBasisInvoice c;
            // An invoice of 121 with an AvSuma of 21 has a net of 100. If the invoice is not
            // found, net keeps its initial value.
            if (inv.findKey({f})) c.net = inv.field(ddf::pard1::Suma).asFloat() - inv.field(ddf::pard1::AvSuma).asFloat();
            lines.setRange({f}, {f});
            QString firstCredit;
            for (lines.first(); !lines.eof(); lines.next()) {
                CashBasisInvoice::Line l;
                l.account = lines.field(ddf::pard3::Bsask).asString();
                l.amount = lines.field(ddf::pard3::Suma).asFloat();
                // An account missing from the chart counts as type 1.
                l.type = sask.findKey({l.account.trimmed()}) ? int(sask.field(ddf::SASK::SATIP).asInteger()) : 1;
                // Keeps the first line with Sapoz 2 that has an account; a blank one is passed
                // over, since the test is for an empty text.
                if (firstCredit.isEmpty() && lines.field(ddf::pard3::Sapoz).asInteger() == 2) firstCredit = l.account;
                c.lines << l;
            }
            // Stored even when the invoice or its lines were not found, so each paid invoice has
            // an entry in both maps.
            in.cashBasis.insert(f, c);
            in.invoiceFirstCreditAccount.insert(f, firstCredit);
        }
    }
    return BuildReceiptAccountLines(in);
}

// The amount is rounded before it is copied, so amountToDistribute starts out equal to the amount
// shown; baseTotal is taken as it comes.
void ReceiptModel::accountLinesBuilt(const AccountLinesResult &out) {
    amount = money(out.amount);
    baseTotal = out.baseTotal;
    amountToDistribute = amount;
}

// ---------------------------------------------------------------- header edits

void ReceiptModel::methodTyped(const core::CurrentPaymentMethodRecord &m) {
    // A method without a length of its own gets numbers of 7 places.
    numberLength = m.Ilgis > 0 ? m.Ilgis : 7;
    // A stored receipt keeps its number when the method changes, and an empty proposal leaves the
    // number already there.
    if (isNew) {
        const QString next = nextReceiptDocumentNumber(m);
        if (!next.isEmpty()) documentNumber = next;
    }
}

bool ReceiptModel::Edit6Exit(const QString &text) {
    // 0 is no client, as nothing typed is.
    clientText = documents::CodeOrNone(text);
    listed = false;
    SetModified();
    clearClient();
    // -1 stands for nothing typed and passes as no client. Any other code without a client shows
    // the error and returns false before a new list is made.
    const int code = clientText.isEmpty() ? -1 : codeOf(clientText, -2);
    core::ReferenceLookups refs(dataFolder_);
    const auto c = code > 0 ? refs.findClient(code) : std::nullopt;
    refs.CloseLookupTables();
    const core::CompanySettings &s = core::companySettings();
    // The default is set first, so it holds both for no client and for a client whose account is
    // not in the chart.
    clientAccount = s.salesAccount(7).trimmed();
    if (c) {
        if (accountInChart(dataFolder_, c->Ksask3)) clientAccount = c->Ksask3.trimmed();
        clientName = c->TPav;
        clientKind = c->Poztp;
        clientCode = c->Ikodas;
        contractReference = c->ContractText;
        senderAccount = c->Sasknr1;
    } else if (code != -1) {
        core::ShowErrorByCode(7, clientText);
        return false;
    }
    if (refund) listRefundable();
    else listOpen();
    return true;
}

// The position is cleared before the text is checked, so a refused entry does not leave the
// previous employee's position behind. Accepted text without an employee still renews the list.
bool ReceiptModel::EditAsmuoExit(const QString &text) {
    listed = false;
    employeePosition.clear();
    std::optional<core::CurrentEmployeeRecord> e;
    if (!typedEmployee(text, e)) return false;
    if (e) employeePosition = (*e)[1];
    if (refund) listRefundable();
    else listOpen();
    return true;
}

QString ReceiptModel::confirmRefusal() const {
    return documents_->count() == 0 ? documents::NoLinesToConfirmText() : QString();
}

// Blank text is accepted and the account lines are rebuilt. Text that cannot be read returns
// false, with the account lines left as they were although the receipt is already marked modified.
bool ReceiptModel::Edit12Exit(const QString &text) {
    costs = 0;
    double value = 0;
    const bool ok = readAmount(text, &value);
    costs = value;
    SetModified();
    if (!ok && !text.trimmed().isEmpty()) return false;
    BuildAccountLines();
    return true;
}

// ---------------------------------------------------------------- texts

QString ReceiptModel::paidDocumentsLine() const {
    // Rows paid 0.009 or less either way are left out. Each entry ends in a blank that separates
    // it from the next: number F-12 paid 30.5 reads, after its date, F-12 - 30.50.
    QString out;
    for (const PaidRow &r : documents_->rows())
        if (std::fabs(r.MokSuma) > 0.009)
            out += r.Data + QStringLiteral("  ") + r.Tfaktnr + QStringLiteral(" - ") +
                   QString::number(money(r.MokSuma), 'f', 2) + QStringLiteral(" ");
    return out;
}

// The client wins over the employee, and a blank client code or position is dropped together with
// its separator.
QString ReceiptModel::orderReceivedFrom() const {
    if (client() != 0) return clientCode.trimmed().isEmpty() ? clientName : clientName + QStringLiteral(" - ") + clientCode;
    return employeePosition.trimmed().isEmpty() ? employeeName : employeePosition + QStringLiteral("  ") + employeeName;
}

// The invoice list serves when documents are not chosen by code and there is no employee.
// Otherwise the comment is followed by the text of the current row, with currentRow checked
// against the rows because it may point outside them.
QString ReceiptModel::orderBasis() const {
    if (!byCode && employee() == 0) return QStringLiteral("Pagal faktūrą (-as): ") + paidDocumentsLine();
    QString text = comment.trimmed().isEmpty() ? QString() : comment + QStringLiteral("  ");
    const QList<PaidRow> rows = documents_->rows();
    if (currentRow >= 0 && currentRow < rows.size()) text += rows[currentRow].Tekstas;
    return text;
}

}  // namespace payments
