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
#include "ddf/rows/ipl1.h"
#include "documents/document_steps.h"
#include "payments/account_lines.h"
#include "payments/document_chooser.h"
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

using ReceiptChooserTarget = ModelChooserTarget<ReceiptModel, &ReceiptModel::totalOpenDebt>;

ReceiptModel::ReceiptModel(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      documents_(std::make_unique<PaidRowsBuffer>(BufferKind::Receipt, workFolder_)),
      accounts_(std::make_unique<AccountLinesBuffer>(BufferKind::Receipt, workFolder_)),
      chooser_(std::make_unique<ReceiptChooserTarget>(*this)) {}

ReceiptModel::~ReceiptModel() = default;

int ReceiptModel::client() const { return codeOf(clientText); }
int ReceiptModel::employee() const { return codeOf(employeeText); }
int ReceiptModel::method() const { return codeOf(methodText); }

DocumentChooserTarget &ReceiptModel::chooserTarget() { return *chooser_; }

void ReceiptModel::SetModified() { modified = true; }

void ReceiptModel::clearDocumentLines() {
    documents_->clear();
    amount = 0;
    amountToDistribute = 0;
}

void ReceiptModel::clearClient() {
    clientName.clear();
    clientAccount.clear();
    clientCode.clear();
    contractReference.clear();
    clientKind = 0;
}

// ---------------------------------------------------------------- new and show

void ReceiptModel::StartNewReceipt(bool copyRequested) {
    const qint64 shown = number;
    isNew = true;
    rate = 1;
    clearDocumentLines();
    methodSeries.clear();
    byCode = true;
    accounts_->clear();
    lateInterest = 0;
    numberLength = 0;
    if (copyRequested && shown > 0) {
        copy = true;
        ShowReceipt(shown);
    } else {
        copy = false;
        paymentDate = newDocumentDate();
        operationDate = paymentDate;
        methodText.clear();
        bankAccount.clear();
        clientText.clear();
        senderAccount.clear();
        employeeText.clear();
        comment.clear();
        contractText.clear();
        financialDepartment.clear();
        clearClient();
        employeeName.clear();
        employeePosition.clear();
        employeeAccount.clear();
        currency = 0;
        units = 1;
        amount = costs = amountToDistribute = totalOpenDebt = baseTotal = 0;
        listed = false;
        otherCurrency = false;
        paidDocumentsText.clear();
    }
    number = proposeDocumentNumber(dataFolder_, NumberedKind::Receipt);
    confirmed = posted = false;
    confirmBox = false;
    refund = false;
    advance = false;
    documentNumber.clear();
    isNew = true;
    modified = false;
}

void ReceiptModel::Nforma(bool copyRequested) {
    StartNewReceipt(copyRequested);
    methodText.clear();
    bankAccount.clear();
    moneyAccount.clear();
}

bool ReceiptModel::ShowReceipt(qint64 receipt) {
    clearDocumentLines();
    accounts_->clear();
    confirmed = false;
    currency = 0;
    rate = 1;
    units = 1;
    methodSeries.clear();
    lateInterest = 0;
    totalOpenDebt = 0;
    listed = false;
    paidDocumentsText.clear();

    ddf::rows::ipl1 h;
    {
        db::Table t(dataFolder_, tableName(ddf::ipl1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({receipt})) return false;
        h.read(t);
    }
    number = h.Mnum;
    paymentDate = h.Mdata;
    operationDate = h.Odata;
    methodText = h.Mbud != 0 ? QString::number(h.Mbud) : QString();
    bankAccount = h.Asask;
    clientText = h.Tpkodas != 0 ? QString::number(h.Tpkodas) : QString();
    employeeText = h.MatAts != 0 ? QString::number(h.MatAts) : QString();
    comment = h.Tekstas;
    contractText = h.Sutartis;
    senderAccount = h.TSask;
    financialDepartment = h.IsKur != 0 ? QString::number(h.IsKur) : QString();
    documentNumber = h.Pnum;
    currency = h.Vkodas;
    posted = h.BuhPoz;
    if (currency != 0) {
        amount = h.VSuma;
        costs = h.VIsuma;
        rate = h.Vkursas;
        units = h.Vkiekis < 1 ? 1 : h.Vkiekis;
    } else {
        amount = h.Suma;
        costs = h.Isuma;
    }
    amountToDistribute = amount;
    core::ReferenceLookups refs(dataFolder_);
    clearClient();
    employeeName.clear();
    employeePosition.clear();
    if (h.Tpkodas != 0) {
        if (const auto c = refs.findClient(h.Tpkodas)) {
            if (senderAccount.trimmed().isEmpty()) senderAccount = c->Sasknr1;
            clientName = c->TPav;
            clientKind = c->Poztp;
            clientCode = c->Ikodas;
            contractReference = c->ContractText;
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
    advance = h.Avans == 1;
    refund = h.Avans == 2;
    confirmed = h.Tpoz.trimmed() == QLatin1String("T");
    if (!confirmed) posted = false;

    if (!confirmed) Edit4Exit(methodText);
    if (!confirmed) relist();

    // The stored lines join the listed documents; the rest come as stored.
    const bool salesContracts = contracts::ContractSettings().pardavime && !advance;
    for (const PaidLine &pl : storedPaidLines(dataFolder_, ddf::ipl2::table_, receipt)) {
        const bool codeLine = pl.Mpoz.trimmed() == QLatin1String("M");
        QList<PaidRow> rows = documents_->rows();
        auto find = [&]() -> PaidRow * {
            if (codeLine) return nullptr;
            for (PaidRow &r : rows)
                if (r.sameShare(pl.FaktNr, pl.Pkodas, pl.Projekt, pl.Objekt, pl.Istraipsnis)) return &r;
            return nullptr;
        };
        PaidRow *r = find();
        if (!r && !codeLine && !confirmed && employee() == 0) {
            AddInvoiceToList(pl);
            rows = documents_->rows();
            r = find();
            if (!r) {
                for (PaidRow &x : rows)
                    if (x.Faktnr == pl.FaktNr && !x.byCode()) {
                        r = &x;
                        break;
                    }
            }
        }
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
            fresh.Skola = currency != 0 ? pl.VSuma : pl.Suma;
            fresh.SkolaDokVal = pl.SumDokVal;
            fresh.MoksumaLt = pl.Suma - pl.KursoPasikeit;
            const double shownAmount = currency != 0 ? pl.VSuma : pl.Suma;
            fresh.Vkursas = std::fabs(shownAmount) > 0.0001 ? (pl.Suma - pl.KursoPasikeit) * units / shownAmount : rate;
            r = &fresh;
        }
        r->MokSuma = currency != 0 ? pl.VSuma : pl.Suma;
        r->MokamaSumaLt = pl.Suma;
        r->IStraipsnis = pl.Istraipsnis;
        r->Projekt = pl.Projekt;
        r->Objekt = pl.Objekt;
        if (codeLine) {
            db::Table p(dataFolder_, tableName(ddf::pastmok::table_));
            p.open(db::OpenMode::ReadOnly);
            if (p.findKey({2, pl.TfaktNr.trimmed()})) r->Tekstas = p.field(ddf::pastmok::Turinys).asString();
        }
        if (salesContracts && confirmed && !codeLine) {
            db::Table inv(dataFolder_, tableName(ddf::pard1::table_));
            inv.open(db::OpenMode::ReadOnly);
            if (inv.findKey({pl.FaktNr})) r->Sutartis = int(inv.field(ddf::pard1::Sutartis).asInteger());
        }
        if (r == &fresh) rows << fresh;
        documents_->store(rows);
    }
    paidDocumentsText = paidDocumentsLine();

    // The method's money account; the stored rate of a receipt in a currency stays.
    {
        core::ReferenceLookups look(dataFolder_);
        if (const auto m = look.findPaymentMethod(method())) {
            moneyAccount = m->Bsask.trimmed();
            methodSeries = m->Serija.trimmed();
            methodBankAccount = m->Asask.trimmed();
        }
        look.CloseLookupTables();
    }
    if (currency != 0) {
        const double storedRate = h.Vkursas;
        const int storedUnits = h.Vkiekis < 1 ? 1 : h.Vkiekis;
        ShowCurrency(true);
        rate = storedRate;
        units = storedUnits;
    }
    if (confirmed) fillAccountsFromStored();
    else BuildAccountLines();
    confirmBox = confirmed;
    if (!copy) {
        isNew = false;
        modified = false;
    }
    return true;
}

void ReceiptModel::fillAccountsFromStored() {
    QList<AccountRow> rows = storedAccountRows(dataFolder_, ddf::ipl3::table_, number);
    nameAccounts(dataFolder_, rows);
    accounts_->replace(rows);
}

void ReceiptModel::AddInvoiceToList(const PaidLine &line) {
    db::Table docs(dataFolder_, tableName(advance ? ddf::parduz1::table_ : ddf::pard1::table_));
    docs.open(db::OpenMode::ReadOnly);
    if (!docs.findKey({line.FaktNr})) return;
    const int docCurrency = int(docs.field(tableName("Vkodas")).asInteger());
    const double ownDebt = docCurrency != 0 ? docs.field(tableName("VSuma")).asFloat() - docs.field(tableName("VApsuma")).asFloat()
                                            : docs.field(tableName("Suma")).asFloat() - docs.field(tableName("Asuma")).asFloat();
    const double baseDebt = docs.field(tableName("Suma")).asFloat() - docs.field(tableName("Asuma")).asFloat();
    bool found = core::FindCurrencyRate(dataFolder_, docCurrency, paymentDate, docCurrency != 0);
    if (!found && docCurrency != 0 && askRate && askRate(docCurrency, paymentDate))
        found = core::FindCurrencyRate(dataFolder_, docCurrency, paymentDate, true);
    const core::CurrencyState &cs = core::currencyState();
    double debt = found && docCurrency != 0 ? money(cs.CurrencyRate * ownDebt / (cs.RateUnits < 1 ? 1 : cs.RateUnits))
                                            : baseDebt;
    if (rate != 0) debt = money(debt / rate * units);
    totalOpenDebt += debt;
    QList<PaidRow> rows = documents_->rows();
    PaidRow *r = nullptr;
    for (PaidRow &x : rows)
        if (x.Faktnr == line.FaktNr && !x.byCode()) r = &x;
    PaidRow fresh;
    if (!r) r = &fresh;
    r->Faktnr = line.FaktNr;
    r->Tfaktnr = line.TfaktNr;
    const int department = int(docs.field(tableName("Pkodas")).asInteger());
    if (advance) {
        const int rpoz = int(docs.field(tableName("Rpoz")).asInteger());
        r->Bsask = rpoz != 0 ? QString::number(rpoz)
                             : ResolveDebtorAccount(dataFolder_, clientAccount, department, false, 0, clientAccount);
    } else {
        r->Bsask = docs.field(tableName("BSask")).asString();
        r->Sutartis = int(docs.field(tableName("Sutartis")).asInteger());
    }
    r->Pkodas = department;
    r->Data = docs.field(tableName("FaktD")).asString();
    r->Skola = debt;
    r->SkolaDokVal = ownDebt;
    r->MoksumaLt = baseDebt;
    r->Vkodas = docCurrency;
    const double revalued = docs.hasField(tableName("PerskaicKursas")) ? docs.field(tableName("PerskaicKursas")).asFloat() : 0;
    r->Vkursas = revalued != 0 ? revalued : docs.field(tableName("Vkursas")).asFloat();
    if (r == &fresh) rows << fresh;
    documents_->store(rows);
}

// ---------------------------------------------------------------- listing

void ReceiptModel::relist() {
    listed = false;
    if (refund) ListRefundablePayments();
    else ListOpenInvoices();
}

ReceiptListingInput ReceiptModel::listingInput() const {
    const core::CompanySettings &s = core::companySettings();
    ReceiptListingInput in;
    in.folder = dataFolder_;
    in.client = client();
    in.clientKind = clientKind;
    in.paymentDate = paymentDate;
    in.operationDate = operationDate;
    in.currency = currency;
    in.rate = rate;
    in.advance = advance;
    in.splitByProjects = s.MokPagalProjektus;
    in.documentNumbers = s.IplaukosPagalDokumentoNr;
    in.interest = interest;
    return in;
}

void ReceiptModel::ListOpenInvoices() {
    if (listed) return;
    otherCurrency = false;
    lateInterest = 0;
    totalOpenDebt = 0;
    clearDocumentLines();
    byCode = true;
    ReceiptListingInput in = listingInput();
    {
        core::ReferenceLookups refs(dataFolder_);
        if (const auto c = refs.findClient(in.client)) in.clientAdvanceAccount = c->Ksask3;
        refs.CloseLookupTables();
    }
    Listing l = payments::ListOpenInvoices(in);
    documents_->store(l.rows);
    totalOpenDebt = l.totalOpenDebt;
    otherCurrency = l.otherCurrency;
    byCode = l.byCode;
    lateInterest = l.lateInterest;
    interestGoodsCode = l.interestGoodsCode;
    listed = true;
    currentRow = l.rows.isEmpty() ? -1 : 0;
}

void ReceiptModel::ListRefundablePayments() {
    clearDocumentLines();
    totalOpenDebt = 0;
    byCode = false;
    otherCurrency = false;
    ReceiptListingInput in = listingInput();
    {
        core::ReferenceLookups refs(dataFolder_);
        if (const auto c = refs.findClient(in.client)) in.clientAdvanceAccount = c->Ksask4;
        refs.CloseLookupTables();
    }
    Listing l = payments::ListRefundablePayments(in);
    documents_->store(l.rows);
    totalOpenDebt = l.totalOpenDebt;
    listed = true;
    currentRow = l.rows.isEmpty() ? -1 : 0;
}

void ReceiptModel::DistributeAmount() {
    QList<PaidRow> rows = documents_->rows();
    DistributeReceiptAmount(rows, amountToDistribute);
    documents_->store(rows);
    currentRow = rows.isEmpty() ? -1 : 0;
    BuildAccountLines();
}

void ReceiptModel::BuildAccountLines() {
    const core::CompanySettings &s = core::companySettings();
    ReceiptAccountInputs in;
    in.rows = documents_->rows();
    in.currentRow = currentRow;
    in.currency = currency;
    in.rate = rate;
    in.units = units < 1 ? 1 : units;
    in.moneyAccount = moneyAccount;
    in.clientAccount = clientAccount;
    in.employeeAccount = employeeAccount;
    in.hasClient = client() != 0;
    in.hasEmployee = employee() != 0;
    in.advance = advance;
    in.refund = refund;
    in.byCode = byCode;
    in.financialDepartment = financialDepartment;
    in.costs = costs;
    in.companyType = s.companyType;
    in.departments = s.MokPagalPadalinius;
    in.methodBankAccount = methodBankAccount;
    in.methodSeries = methodSeries;
    in.gainAccount = s.salesAccount(8).trimmed();
    in.lossAccount = s.salesAccount(9).trimmed();
    in.bankChargesAccount = s.purchaseAccount(4).trimmed();
    QSet<int> invoices;
    for (const PaidRow &r : in.rows) {
        if (std::fabs(r.MokSuma) < 0.001) continue;
        if (r.Vkodas != 0 && r.Vkodas != currency && !in.currencyUnits.contains(r.Vkodas)) {
            core::FindCurrencyRate(dataFolder_, r.Vkodas, paymentDate, false);
            in.currencyUnits.insert(r.Vkodas, core::currencyState().RateUnits);
        }
        invoices.insert(r.Faktnr);
    }
    const bool eslesos = methodSeries == QLatin1String("ESLESOS") && !advance && !refund;
    if ((s.companyType == 3 && !advance) || eslesos) {
        db::Table inv(dataFolder_, tableName(ddf::pard1::table_));
        inv.open(db::OpenMode::ReadOnly);
        db::Table lines(dataFolder_, tableName(ddf::pard3::table_));
        lines.open(db::OpenMode::ReadOnly);
        db::Table sask(dataFolder_, tableName(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        for (const int f : invoices) {
            CashBasisInvoice c;
            if (inv.findKey({f})) c.net = inv.field(ddf::pard1::Suma).asFloat() - inv.field(ddf::pard1::AvSuma).asFloat();
            lines.setRange({f}, {f});
            QString firstCredit;
            for (lines.first(); !lines.eof(); lines.next()) {
                CashBasisInvoice::Line l;
                l.account = lines.field(ddf::pard3::Bsask).asString();
                l.amount = lines.field(ddf::pard3::Suma).asFloat();
                l.type = sask.findKey({l.account.trimmed()}) ? int(sask.field(ddf::SASK::SATIP).asInteger()) : 1;
                if (firstCredit.isEmpty() && lines.field(ddf::pard3::Sapoz).asInteger() == 2) firstCredit = l.account;
                c.lines << l;
            }
            in.cashBasis.insert(f, c);
            in.invoiceFirstCreditAccount.insert(f, firstCredit);
        }
    }
    AccountLinesResult out = BuildReceiptAccountLines(in);
    nameAccounts(dataFolder_, out.lines);
    documents_->store(out.rows);
    accounts_->replace(out.lines);
    amount = money(out.amount);
    baseTotal = out.baseTotal;
    amountToDistribute = amount;
}

// ---------------------------------------------------------------- header edits

bool ReceiptModel::Edit1Exit(const QString &text) {
    return !isNew || acceptTypedNumber(dataFolder_, NumberedKind::Receipt, text, number);
}

bool ReceiptModel::Edit2Exit(const QString &text) {
    const QString date = core::NormalizeDateText(text);
    const bool changed = date != paymentDate;
    paymentDate = date;
    ShowCurrency(true);
    if (changed) {
        operationDate = date;
        SetModified();
        if (client() != 0) relist();
    }
    return true;
}

bool ReceiptModel::Edit3Exit(const QString &text) {
    const QString date = core::NormalizeDateText(text);
    if (date != operationDate) {
        operationDate = date;
        SetModified();
        ShowCurrency(true);
    }
    return true;
}

bool ReceiptModel::Edit4Exit(const QString &text) {
    methodText = text.trimmed();
    if (methodText.isEmpty()) return true;
    core::ReferenceLookups look(dataFolder_);
    const auto m = look.findPaymentMethod(method());
    look.CloseLookupTables();
    if (!m) {
        core::ShowErrorByCode(7, methodText);
        return false;
    }
    numberLength = m->Ilgis > 0 ? m->Ilgis : 7;
    if (isNew) {
        const QString next = nextReceiptDocumentNumber(*m);
        if (!next.isEmpty()) documentNumber = next;
    }
    bankAccount = m->Asask.trimmed() == QLatin1String("Navision") ? QString() : m->Asask;
    methodBankAccount = m->Asask.trimmed();
    methodSeries = m->Serija.trimmed();
    moneyAccount = m->Bsask.trimmed();
    const int before = currency;
    currency = m->Vkodas;
    costs = m->Isuma;
    ShowCurrency(true);
    if (client() != 0 && currency != before) relist();
    if (std::fabs(amount) > 0.0001) BuildAccountLines();
    return true;
}

void ReceiptModel::ShowCurrency(bool reload) {
    showCurrencyRate(dataFolder_, currency, operationDate.isEmpty() ? paymentDate : operationDate, reload, askRate, rate,
                     units);
}

bool ReceiptModel::Edit6Exit(const QString &text) {
    clientText = text.trimmed();
    listed = false;
    SetModified();
    clearClient();
    const int code = clientText.isEmpty() ? -1 : codeOf(clientText, -2);
    core::ReferenceLookups refs(dataFolder_);
    const auto c = code > 0 ? refs.findClient(code) : std::nullopt;
    refs.CloseLookupTables();
    const core::CompanySettings &s = core::companySettings();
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
    if (refund) ListRefundablePayments();
    else ListOpenInvoices();
    return true;
}

bool ReceiptModel::EditAsmuoExit(const QString &text) {
    employeeText = text.trimmed();
    listed = false;
    SetModified();
    employeeName.clear();
    employeePosition.clear();
    if (!employeeText.isEmpty()) {
        core::ReferenceLookups refs(dataFolder_);
        const auto e = refs.findEmployee(codeOf(employeeText, -2));
        refs.CloseLookupTables();
        if (!e) {
            core::ShowErrorByCode(7, employeeText);
            return false;
        }
        employeeName = (*e)[0];
        employeePosition = (*e)[1];
        employeeAccount = (*e)[5].trimmed();
        if (!accountInChart(dataFolder_, employeeAccount))
            employeeAccount = core::companySettings().purchaseAccount(11).trimmed();
    }
    if (refund) ListRefundablePayments();
    else ListOpenInvoices();
    return true;
}

bool ReceiptModel::Box1Click(bool checked) {
    if (documents_->count() == 0) {
        if (checked && !confirmed)
            core::ShowErrorByCode(0, documents::NoLinesToConfirmText(), core::MessageKind::Information);
        return confirmBox = false;
    }
    if (confirmed) return confirmBox = true;
    if (checked) {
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

bool ReceiptModel::Box3Click(bool checked) {
    if (confirmed) return advance;
    advance = checked;
    if (checked) refund = false;
    if ((client() != 0 || employee() != 0) && !editLocked()) relist();
    SetModified();
    return advance;
}

bool ReceiptModel::GrazinimasBoxClick(bool checked) {
    if (confirmed) return refund;
    refund = checked;
    if (checked) advance = false;
    if (client() != 0 && !editLocked()) relist();
    SetModified();
    return refund;
}

bool ReceiptModel::Edit10Exit(const QString &text) {
    amountToDistribute = 0;
    double value = 0;
    const bool ok = readAmount(text, &value);
    if (!text.trimmed().isEmpty()) amountToDistribute = value;
    SetModified();
    if (!editLocked() && !byCode) DistributeAmount();
    else amount = amountToDistribute;
    return ok || text.trimmed().isEmpty();
}

void ReceiptModel::Edit10Plus() {
    if (editLocked()) return;
    amountToDistribute = totalOpenDebt;
    SetModified();
    DistributeAmount();
}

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

bool ReceiptModel::EditSutartisExit(const QString &text) {
    if (text.trimmed().isEmpty()) {
        contractText.clear();
        return true;
    }
    bool ok = false;
    text.trimmed().toInt(&ok);
    if (!ok) {
        core::ShowErrorByCode(3, text);
        contractText.clear();
        return false;
    }
    contractText = text.trimmed();
    SetModified();
    return true;
}

// ---------------------------------------------------------------- rows

void ReceiptModel::setPaidAmount(int nr, double value) {
    if (documents_->setAmount(nr, value)) SetModified();
}

void ReceiptModel::payRowInFull(int nr) {
    PaidRow r = documents_->row(nr);
    if (r.Nr == 0 || editLocked()) return;
    setPaidAmount(nr, r.Skola);
}

bool ReceiptModel::setRowCode(int nr, const QString &code) {
    if (advance || editLocked()) return false;
    PaidRow r = documents_->row(nr);
    if (r.Nr == 0) return false;
    db::Table p(dataFolder_, tableName(ddf::pastmok::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({2, code.trimmed()})) return false;
    r.Tfaktnr = code.trimmed();
    r.Bsask = p.field(ddf::pastmok::Bsask).asString();
    r.Tekstas = p.field(ddf::pastmok::Turinys).asString();
    r.Poz = QStringLiteral("M");
    if (r.IStraipsnis.trimmed().isEmpty()) r.IStraipsnis = p.field(ddf::pastmok::Istraipsnis).asString();
    documents_->update(r);
    SetModified();
    return true;
}

void ReceiptModel::setRowDimensions(int nr, int department, int project, int object, const QString &item) {
    if (documents_->setDimensions(nr, department, project, object, item)) SetModified();
}

void ReceiptModel::setRowText(int nr, const QString &text) {
    if (documents_->setText(nr, text)) SetModified();
}

int ReceiptModel::appendCodeRow() {
    PaidRow r;
    documents_->append(r);
    return r.Nr;
}

// ---------------------------------------------------------------- texts

QString ReceiptModel::paidDocumentsLine() const {
    QString out;
    for (const PaidRow &r : documents_->rows())
        if (std::fabs(r.MokSuma) > 0.009)
            out += r.Data + QStringLiteral("  ") + r.Tfaktnr + QStringLiteral(" - ") +
                   QString::number(money(r.MokSuma), 'f', 2) + QStringLiteral(" ");
    return out;
}

QString ReceiptModel::orderReceivedFrom() const {
    if (client() != 0) return clientCode.trimmed().isEmpty() ? clientName : clientName + QStringLiteral(" - ") + clientCode;
    return employeePosition.trimmed().isEmpty() ? employeeName : employeePosition + QStringLiteral("  ") + employeeName;
}

QString ReceiptModel::orderBasis() const {
    if (!byCode && employee() == 0) return QStringLiteral("Pagal faktūrą (-as): ") + paidDocumentsLine();
    QString text = comment.trimmed().isEmpty() ? QString() : comment + QStringLiteral("  ");
    const QList<PaidRow> rows = documents_->rows();
    if (currentRow >= 0 && currentRow < rows.size()) text += rows[currentRow].Tekstas;
    return text;
}

// ---------------------------------------------------------------- moves

bool ReceiptModel::AskSaveChanges(const core::Answers &answers) {
    return askSaveChanges(modified, amount, answers, [&] { return Uzrasyti(answers); });
}

bool ReceiptModel::move(const core::Answers &answers, int step) {
    if (!AskSaveChanges(answers)) return false;
    const qint64 target = movedDocument(dataFolder_, ddf::ipl1::table_, listOrder, number, step);
    if (target == 0) return false;
    copy = false;
    ShowReceipt(target);
    modified = false;
    return true;
}

bool ReceiptModel::Ankstesnis(const core::Answers &answers) { return move(answers, -1); }
bool ReceiptModel::Kitas(const core::Answers &answers) { return move(answers, 1); }
bool ReceiptModel::Pirmas(const core::Answers &answers) { return move(answers, -2); }
bool ReceiptModel::Paskutinis(const core::Answers &answers) { return move(answers, 2); }

}  // namespace payments
