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

using PaymentChooserTarget = ModelChooserTarget<PaymentModel, &PaymentModel::totalDebt>;

PaymentModel::PaymentModel(const QString &dataFolder, const QString &workFolder)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      documents_(std::make_unique<PaidRowsBuffer>(BufferKind::Payment, workFolder_)),
      accounts_(std::make_unique<AccountLinesBuffer>(BufferKind::Payment, workFolder_)),
      chooser_(std::make_unique<PaymentChooserTarget>(*this)) {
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

int PaymentModel::client() const { return codeOf(clientText); }
int PaymentModel::employee() const { return codeOf(employeeText); }
int PaymentModel::method() const { return codeOf(methodText); }
DocumentChooserTarget &PaymentModel::chooserTarget() { return *chooser_; }
void PaymentModel::SetModified() { modified = true; }

void PaymentModel::clearDocumentLines() {
    documents_->clear();
    amount = 0;
}

void PaymentModel::clearClient() {
    clientName.clear();
    supplierAdvanceAccount.clear();
    clientKind = 0;
    grower = false;
}

// ---------------------------------------------------------------- new and show

void PaymentModel::StartNewPayment(bool copyRequested, const VatOffset *offset) {
    const qint64 shown = number;
    isNew = true;
    clearDocumentLines();
    byCode = true;
    accounts_->clear();
    totalDebt = 0;
    grower = false;
    growerVat = 0;
    if (copyRequested && shown > 0) {
        copy = true;
        ShowPayment(shown);
    } else {
        copy = false;
        paymentDate = newDocumentDate();
        operationDate = paymentDate;
        methodText.clear();
        documentNumber.clear();
        documentNumberValue = -1;
        bankAccount.clear();
        clientText.clear();
        recipientAccount.clear();
        employeeText.clear();
        employeeName.clear();
        comment.clear();
        contractText.clear();
        contractNumber.clear();
        debtAccount.clear();
        financialDepartment.clear();
        plannedRemainder.clear();
        clearClient();
        currency = 0;
        rate = 1;
        units = 1;
        amount = costs = baseAmount = 0;
        listed = false;
        otherCurrency = false;
        advance = false;
        refund = false;
    }
    number = proposeDocumentNumber(dataFolder_, NumberedKind::Payment);
    confirmed = posted = false;
    confirmBox = false;
    refund = false;
    if (offset) {
        clientText = QString::number(offset->supplier);
        clientName = offset->supplierName;
        paymentDate = operationDate = offset->date;
        comment = QString::fromUtf8(kVatOffsetComment);
        Edit4Exit(QString::number(kVatOffsetMethod));
        const QString keepComment = comment;
        Edit6Exit(clientText);
        comment = keepComment;
        listed = false;
        ListOpenDocuments();
        QList<PaidRow> rows = documents_->rows();
        for (PaidRow &r : rows)
            if (r.Tfaktnr.trimmed() == offset->supplierInvoiceNumber.trimmed()) {
                r.MokSuma = offset->vat;
                break;
            }
        documents_->store(rows);
        BuildAccountLines();
    }
    advance = false;
    sentBox = false;
    isNew = true;
    modified = offset != nullptr;
}

void PaymentModel::Nforma(bool copyRequested) {
    StartNewPayment(copyRequested);
    if (!copyRequested) {
        methodText.clear();
        bankAccount.clear();
    }
}

bool PaymentModel::ShowPayment(qint64 payment) {
    clearDocumentLines();
    accounts_->clear();
    currency = 0;
    rate = 1;
    units = 1;
    grower = false;
    totalDebt = 0;
    listed = false;

    ddf::rows::mok1 h;
    {
        db::Table t(dataFolder_, tableName(ddf::mok1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({payment})) return false;
        h.read(t);
    }
    number = h.Mnum;
    documentNumber = h.Pnum;
    bool ok = false;
    documentNumberValue = h.Pnum.trimmed().toLongLong(&ok);
    if (!ok) documentNumberValue = -1;
    paymentDate = h.Mdata;
    operationDate = h.Odata;
    methodText = h.Mbud != 0 ? QString::number(h.Mbud) : QString();
    bankAccount = h.Asask;
    clientText = h.Tpkodas != 0 ? QString::number(h.Tpkodas) : QString();
    contractText = h.Sutartis;
    employeeText = h.MatAts != 0 ? QString::number(h.MatAts) : QString();
    comment = h.Tekstas;
    recipientAccount = h.TSask;
    financialDepartment = h.IsKur != 0 ? QString::number(h.IsKur) : QString();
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
    clearClient();
    employeeName.clear();
    core::ReferenceLookups refs(dataFolder_);
    if (h.Tpkodas != 0) {
        if (const auto c = refs.findClient(h.Tpkodas)) {
            clientName = c->TPav;
            clientKind = c->Poztp;
            supplierAdvanceAccount = accountInChart(dataFolder_, c->Ksask4)
                                         ? c->Ksask4.trimmed()
                                         : core::companySettings().purchaseAccount(5).trimmed();
            if (recipientAccount.trimmed().isEmpty()) recipientAccount = c->Sasknr1;
            grower = c->Poztp == 12;
        }
    }
    if (h.MatAts != 0) {
        if (const auto e = refs.findEmployee(h.MatAts)) {
            employeeName = (*e)[0];
            employeeCode = (*e)[4];
            employeeBank = (*e)[7];
            employeeAccount = accountInChart(dataFolder_, (*e)[5])
                                  ? (*e)[5].trimmed()
                                  : core::companySettings().purchaseAccount(11).trimmed();
        }
    }
    refs.CloseLookupTables();
    advance = h.Avans == 1;
    refund = h.Avans == 2;
    confirmed = h.Tpoz.trimmed() == QLatin1String("T");
    if (!confirmed) posted = false;
    sentBox = h.Ipoz.trimmed() == QLatin1String("T");

    if (!confirmed) Edit4Exit(methodText);
    if (!confirmed && client() != 0) relist();

    for (const PaidLine &pl : storedPaidLines(dataFolder_, ddf::mok2::table_, payment)) {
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
            AddDocumentToList(pl);
            rows = documents_->rows();
            r = find();
            if (!r)
                for (PaidRow &x : rows)
                    if (x.Faktnr == pl.FaktNr && !x.byCode()) r = &x;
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
            // A stored line shown again stands for its own amounts, so that
            // saving it again gives the same line.
            fresh.Vkodas = currency;
            fresh.Skola = currency != 0 ? pl.VSuma : pl.Suma;
            fresh.SkolaDokVal = pl.SumDokVal;
            fresh.MoksumaLt = pl.Suma + pl.KursoPasikeit;
            fresh.Vkursas = rate;
            r = &fresh;
        }
        r->MokSuma += currency != 0 ? pl.VSuma : pl.Suma;
        r->MokamaSumaLt += pl.Suma;
        r->Projekt = pl.Projekt;
        r->Objekt = pl.Objekt;
        r->IStraipsnis = pl.Istraipsnis;
        if (codeLine) {
            byCode = true;
            db::Table p(dataFolder_, tableName(ddf::pastmok::table_));
            p.open(db::OpenMode::ReadOnly);
            if (p.findKey({1, pl.TfaktNr.trimmed()})) {
                r->Tekstas = p.field(ddf::pastmok::Turinys).asString();
                r->Bsask = p.field(ddf::pastmok::Bsask).asString();
                r->Data = p.field(ddf::pastmok::Imoka).asString();
            }
        }
        if (r == &fresh) rows << fresh;
        documents_->store(rows);
    }
    {
        core::ReferenceLookups look(dataFolder_);
        if (const auto m = look.findPaymentMethod(method())) {
            moneyAccount = m->Bsask.trimmed();
            methodBankAccount = m->Asask.trimmed();
            methodBankCode = m->BankoKodas.trimmed();
        }
        look.CloseLookupTables();
    }
    if (currency != 0) {
        ShowCurrency(true);
        rate = h.Vkursas;
        units = h.Vkiekis < 1 ? 1 : h.Vkiekis;
    }
    if (confirmed) fillAccountsFromStored();
    else BuildAccountLines();
    confirmBox = confirmed;
    if (!copy) {
        isNew = false;
        modified = false;
    } else {
        // A copy is a new payment: unconfirmed and unposted.
        confirmed = posted = false;
        confirmBox = false;
    }
    return true;
}

void PaymentModel::fillAccountsFromStored() {
    QList<AccountRow> rows = storedAccountRows(dataFolder_, ddf::mok3::table_, number);
    if (grower) {
        // The grower's VAT lines are not stored: they follow the lines again.
        PaymentAccountInputs in;
        in.rows = documents_->rows();
        in.grower = true;
        const AccountLinesResult g = BuildPaymentAccountLines(in);
        growerVat = g.growerVat;
    }
    nameAccounts(dataFolder_, rows, QStringLiteral("Klaida"));
    accounts_->replace(rows);
}

void PaymentModel::AddDocumentToList(const PaidLine &line) {
    db::Table docs(dataFolder_, tableName(advance ? ddf::Pirkuz1::table_ : ddf::pirknyg1::table_));
    docs.open(db::OpenMode::ReadOnly);
    if (!docs.findKey({line.FaktNr})) return;
    const int docCurrency = int(docs.field(QStringLiteral("Vkodas")).asInteger());
    const double base = docs.field(QStringLiteral("Suma")).asFloat() - docs.field(QStringLiteral("Asuma")).asFloat();
    const double own = docCurrency != 0
                           ? docs.field(QStringLiteral("VSuma")).asFloat() - docs.field(QStringLiteral("VApsuma")).asFloat()
                           : base;
    bool found = core::FindCurrencyRate(dataFolder_, docCurrency, paymentDate, docCurrency != 0);
    if (!found && docCurrency != 0 && askRate && askRate(docCurrency, paymentDate))
        found = core::FindCurrencyRate(dataFolder_, docCurrency, paymentDate, true);
    const core::CurrencyState &cs = core::currencyState();
    double debt = docCurrency != 0 ? own * cs.CurrencyRate / (cs.RateUnits < 1 ? 1 : cs.RateUnits) : base;
    if (rate != 0) debt = money(debt / rate * units);
    totalDebt += debt;
    QList<PaidRow> rows = documents_->rows();
    PaidRow *r = nullptr;
    for (PaidRow &x : rows)
        if (x.Faktnr == line.FaktNr && !x.byCode()) r = &x;
    PaidRow fresh;
    if (!r) r = &fresh;
    r->Faktnr = line.FaktNr;
    r->Tfaktnr = line.TfaktNr;
    const int department = docs.hasField(QStringLiteral("PKodas")) ? int(docs.field(QStringLiteral("PKodas")).asInteger()) : 0;
    r->Bsask = advance ? ResolveCreditorAccount(dataFolder_, supplierAdvanceAccount, department, false, 0,
                                                supplierAdvanceAccount)
                       : docs.field(QStringLiteral("BSask")).asString();
    r->Pkodas = department;
    r->Data = docs.field(QStringLiteral("FaktD")).asString();
    r->Skola = debt;
    r->SkolaDokVal = own;
    r->MoksumaLt = base;
    r->Vkodas = docCurrency;
    const double revalued = docs.hasField(QStringLiteral("PerskaicKursas"))
                                ? numberOf(docs.field(QStringLiteral("PerskaicKursas")).value())
                                : 0;
    r->Vkursas = revalued != 0 && !advance ? revalued : docs.field(QStringLiteral("Vkursas")).asFloat();
    if (r == &fresh) rows << fresh;
    documents_->store(rows);
}

// ---------------------------------------------------------------- listing

PaymentListingInput PaymentModel::listingInput() const {
    PaymentListingInput in;
    in.folder = dataFolder_;
    in.client = client();
    in.clientKind = clientKind;
    in.paymentDate = paymentDate;
    in.operationDate = operationDate;
    in.currency = currency;
    in.rate = rate;
    in.advance = advance;
    in.splitByProjects = core::companySettings().MokPagalProjektus;
    in.debtAccount = debtAccount;
    in.supplierAdvanceAccount = supplierAdvanceAccount;
    core::ReferenceLookups refs(dataFolder_);
    if (const auto c = refs.findClient(in.client)) in.buyerAdvanceAccount = c->Ksask3;
    refs.CloseLookupTables();
    return in;
}

void PaymentModel::relist() {
    listed = false;
    if (refund) ListRefundableReceipts();
    else ListOpenDocuments();
}

void PaymentModel::ListOpenDocuments() {
    if (listed) return;
    clearDocumentLines();
    totalDebt = 0;
    byCode = true;
    otherCurrency = false;
    const Listing l = payments::ListOpenDocuments(listingInput());
    QList<PaidRow> rows = l.rows;
    documents_->store(rows);
    totalDebt = l.totalOpenDebt;
    otherCurrency = l.otherCurrency;
    byCode = l.byCode;
    listed = true;
    currentRow = rows.isEmpty() ? -1 : 0;
}

void PaymentModel::ListRefundableReceipts() {
    clearDocumentLines();
    totalDebt = 0;
    byCode = false;
    otherCurrency = false;
    const Listing l = payments::ListRefundableReceipts(listingInput());
    QList<PaidRow> rows = l.rows;
    documents_->store(rows);
    totalDebt = l.totalOpenDebt;
    listed = true;
    currentRow = rows.isEmpty() ? -1 : 0;
}

void PaymentModel::DistributeAmount() {
    QList<PaidRow> rows = documents_->rows();
    DistributePaymentAmount(rows, amount);
    documents_->store(rows);
    BuildAccountLines();
}

void PaymentModel::BuildAccountLines() {
    const core::CompanySettings &s = core::companySettings();
    PaymentAccountInputs in;
    in.rows = documents_->rows();
    in.currentRow = currentRow;
    in.currency = currency;
    in.rate = rate;
    in.units = units < 1 ? 1 : units;
    in.moneyAccount = moneyAccount;
    in.supplierAdvanceAccount = supplierAdvanceAccount;
    in.employeeAccount = employeeAccount;
    in.debtAccount = accountInChart(dataFolder_, debtAccount) ? debtAccount.trimmed() : QString();
    in.hasClient = client() != 0;
    in.hasEmployee = employee() != 0;
    in.advance = advance;
    in.byCode = byCode;
    in.financialDepartment = financialDepartment;
    in.costs = costs;
    in.companyType = s.companyType;
    in.departments = s.MokPagalPadalinius;
    in.negativeSums = s.MokNeigSumos;
    in.doubleBooking = s.MokDvigubaBuh;
    in.doubleDebitAccount = accountInChart(dataFolder_, s.MokDvigubaDsask) ? s.MokDvigubaDsask.trimmed() : QString();
    in.methodBankAccount = methodBankAccount;
    in.gainAccount = s.purchaseAccount(7).trimmed();
    in.lossAccount = s.purchaseAccount(8).trimmed();
    in.bankChargesAccount = s.purchaseAccount(4).trimmed();
    in.purchaseVatAccount = s.purchaseAccount(2).trimmed();
    for (const PaidRow &r : in.rows) {
        if (std::fabs(r.MokSuma) < 0.001 || r.Vkodas == 0 || in.currencyUnits.contains(r.Vkodas)) continue;
        core::FindCurrencyRate(dataFolder_, r.Vkodas, paymentDate, false);
        in.currencyUnits.insert(r.Vkodas, core::currencyState().RateUnits);
    }
    if (grower) {
        core::ReferenceLookups refs(dataFolder_);
        const auto c = refs.findClient(client());
        refs.CloseLookupTables();
        in.grower = true;
        db::Table vat(dataFolder_, tableName(ddf::pvm::table_));
        vat.open(db::OpenMode::ReadOnly);
        if (c && vat.findKey({c->PozPVM.toInt()})) {
            in.growerVatAccount = vat.field(ddf::pvm::Pvmpirk).asString().trimmed();
            const double added = vat.field(ddf::pvm::PVMPr1).asFloat();
            in.growerVatRate = added != 0 ? added : vat.field(ddf::pvm::PVMPr2).asFloat();
        }
    }
    AccountLinesResult out = BuildPaymentAccountLines(in);
    nameAccounts(dataFolder_, out.lines, QStringLiteral("Klaida"));
    documents_->store(out.rows);
    accounts_->replace(out.lines);
    amount = out.amount;
    baseAmount = out.baseTotal;
    lineCount = out.lineCount;
    growerVat = out.growerVat;
}

// ---------------------------------------------------------------- header edits

bool PaymentModel::Edit1Exit(const QString &text) {
    return !isNew || acceptTypedNumber(dataFolder_, NumberedKind::Payment, text, number);
}

bool PaymentModel::Edit2Exit(const QString &text) {
    const QString date = core::NormalizeDateText(text);
    const bool changed = date != paymentDate;
    paymentDate = date;
    if (!methodText.isEmpty()) ShowCurrency(true);
    if (changed) {
        operationDate = date;
        SetModified();
        if (client() != 0 && !sentBox) relist();
    }
    return true;
}

bool PaymentModel::Edit3Exit(const QString &text) {
    const QString date = core::NormalizeDateText(text);
    if (date != operationDate) SetModified();
    operationDate = date;
    if (!methodText.isEmpty()) ShowCurrency(true);
    return true;
}

void PaymentModel::showPlannedSums() {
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
    plannedRemainder = QStringLiteral("Likutis: ") + QString::number(money(planned - paid), 'f', 2);
}

bool PaymentModel::Edit4Exit(const QString &text) {
    methodText = text.trimmed();
    if (methodText.isEmpty()) return true;
    core::ReferenceLookups look(dataFolder_);
    const auto m = look.findPaymentMethod(method());
    look.CloseLookupTables();
    if (!m) {
        core::ShowErrorByCode(7, methodText);
        return false;
    }
    if (isNew) {
        documentNumberValue = m->LastNum + 1;
        documentNumber = QString::number(documentNumberValue);
        showPlannedSums();
    }
    bankAccount = m->Asask.trimmed() == QLatin1String("Navision") ? QString() : m->Asask;
    methodBankAccount = m->Asask.trimmed();
    methodBankCode = m->BankoKodas.trimmed();
    moneyAccount = m->Bsask.trimmed();
    const int before = currency;
    currency = m->Vkodas;
    costs = m->Isuma;
    ShowCurrency(true);
    if (client() != 0 && currency != before) relist();
    if (std::fabs(amount) > 0.0001) BuildAccountLines();
    return true;
}

void PaymentModel::ShowCurrency(bool reload) {
    showCurrencyRate(dataFolder_, currency, operationDate, reload, askRate, rate, units);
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
    if (value.trimmed().isEmpty()) return QString();
    return commentTemplate.left(open) + value + commentTemplate.mid(close + 1);
}

bool PaymentModel::Edit6Exit(const QString &text) {
    clientText = text.trimmed();
    listed = false;
    SetModified();
    clearClient();
    if (clientText.isEmpty()) return true;
    const int code = codeOf(clientText, -2);
    core::ReferenceLookups refs(dataFolder_);
    const auto c = code > 0 ? refs.findClient(code) : std::nullopt;
    refs.CloseLookupTables();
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
    relist();
    return true;
}

bool PaymentModel::EditAsmuoExit(const QString &text) {
    employeeText = text.trimmed();
    SetModified();
    employeeName.clear();
    if (employeeText.isEmpty()) return true;
    core::ReferenceLookups refs(dataFolder_);
    const auto e = refs.findEmployee(codeOf(employeeText, -2));
    refs.CloseLookupTables();
    if (!e) {
        core::ShowErrorByCode(7, employeeText);
        return false;
    }
    // By name: the account Asask, the bank code Bankas, the personal code AKodas.
    employeeName = (*e)[0];
    employeeCode = (*e)[4];
    employeeAccount = (*e)[5].trimmed();
    employeeBank = (*e)[7];
    if (!accountInChart(dataFolder_, employeeAccount))
        employeeAccount = core::companySettings().purchaseAccount(11).trimmed();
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
    documentNumber = text.trimmed();
    documentNumberValue = n;
    SetModified();
    return true;
}

bool PaymentModel::Edit10Exit(const QString &text) {
    double value = 0;
    const bool ok = readAmount(text, &value);
    amount = value;
    SetModified();
    if (!editLocked() && !byCode) DistributeAmount();
    return ok || text.trimmed().isEmpty();
}

void PaymentModel::Edit10Plus() {
    if (editLocked()) return;
    amount = totalDebt;
    SetModified();
    DistributeAmount();
}

bool PaymentModel::Edit11Exit(const QString &text) {
    double value = 0;
    const bool ok = readAmount(text, &value);
    costs = value;
    SetModified();
    BuildAccountLines();
    return ok || text.trimmed().isEmpty();
}

bool PaymentModel::EditSutartisExit(const QString &text) {
    if (text.trimmed().isEmpty()) {
        contractText.clear();
        contractNumber.clear();
        return true;
    }
    bool ok = false;
    const int contract = text.trimmed().toInt(&ok);
    if (!ok) {
        core::ShowErrorByCode(3, text);
        contractText.clear();
        return false;
    }
    const bool changed = contractText != text.trimmed();
    contractText = text.trimmed();
    SetModified();
    if (!changed) return true;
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
    if (q.eof()) return true;
    contractNumber = q.value(0).toString();
    const QString text2 = q.value(2).toString();
    if (!text2.trimmed().isEmpty()) {
        comment = text2;
    } else {
        QString t = contracts::ContractSettings().fakturosKomentaras;
        t.replace(QStringLiteral("[data]"), q.value(1).toString(), Qt::CaseInsensitive);
        t.replace(QStringLiteral("[numeris]"), contractNumber, Qt::CaseInsensitive);
        t.replace(QStringLiteral("[komentaras]"), QString(), Qt::CaseInsensitive);
        comment = t;
    }
    return true;
}

bool PaymentModel::EditSkolosSaskExit(const QString &text) {
    if (debtAccount == text.trimmed()) return true;
    debtAccount = text.trimmed();
    SetModified();
    if (!refund && client() != 0) relist();
    return true;
}

namespace {
// Why a tick stays off: the box alone would give no sign of it.
constexpr char kNoLinesToConfirm[] =
    "Mokėjimas neturi eilučių: pirmiausia nurodykite apmokamus dokumentus arba mokėjimo kodą.";
constexpr char kConfirmAfterSent[] = "Patvirtinti galima tik išsiųstą mokėjimą: pirmiausia pažymėkite „Išsiųsti“.";
}  // namespace

bool PaymentModel::Box1Click(bool checked) {
    if (documents_->count() == 0 || !sentBox) {
        if (checked && !confirmed)
            core::ShowErrorByCode(0, QString::fromUtf8(documents_->count() == 0 ? kNoLinesToConfirm : kConfirmAfterSent),
                                  core::MessageKind::Information);
        return confirmBox = false;
    }
    if (confirmed) return confirmBox = true;
    if (checked) {
        for (const AccountRow &a : accounts_->rows())
            if (!accountInChart(dataFolder_, a.Saskaita)) {
                core::ShowErrorByCode(9, QString());
                checked = false;
                break;
            }
    }
    confirmBox = checked;
    SetModified();
    return confirmBox;
}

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
    if (!checked) confirmBox = false;
    SetModified();
    return sentBox;
}

bool PaymentModel::Box3Click(bool checked) {
    if (confirmed) return advance;
    advance = checked;
    if (checked) refund = false;
    if ((client() != 0 || employee() != 0) && !editLocked()) relist();
    SetModified();
    return advance;
}

bool PaymentModel::GrazinimasBoxClick(bool checked) {
    if (confirmed) return refund;
    refund = checked;
    if (checked) advance = false;
    if (client() != 0 && !editLocked()) relist();
    SetModified();
    return refund;
}

void PaymentModel::F4() {
    db::Table s(dataFolder_, tableName(ddf::PIRKSASK::table_));
    s.open(db::OpenMode::ReadOnly);
    if (s.isEmpty()) return;
    s.first();
    const QString from = s.field(ddf::PIRKSASK::Mdata).asString().trimmed();
    if (!from.isEmpty() && from > operationDate) posted = false;
}

// ---------------------------------------------------------------- rows

void PaymentModel::setPaidAmount(int nr, double value) {
    if (documents_->setAmount(nr, value)) SetModified();
}

void PaymentModel::payRowInFull(int nr) {
    PaidRow r = documents_->row(nr);
    if (r.Nr == 0 || editLocked()) return;
    setPaidAmount(nr, r.Skola);
}

bool PaymentModel::setRowCode(int nr, const QString &code) {
    if (advance || editLocked()) return false;
    PaidRow r = documents_->row(nr);
    if (r.Nr == 0) return false;
    db::Table p(dataFolder_, tableName(ddf::pastmok::table_));
    p.open(db::OpenMode::ReadOnly);
    if (!p.findKey({1, code.trimmed()})) return false;
    r.Data = p.field(ddf::pastmok::Imoka).asString();
    r.Tfaktnr = code.trimmed();
    r.Bsask = p.field(ddf::pastmok::Bsask).asString();
    r.Tekstas = p.field(ddf::pastmok::Turinys).asString();
    r.Poz = QStringLiteral("M");
    if (r.IStraipsnis.trimmed().isEmpty()) r.IStraipsnis = p.field(ddf::pastmok::Istraipsnis).asString();
    documents_->update(r);
    SetModified();
    return true;
}

void PaymentModel::setRowDimensions(int nr, int department, int project, int object, const QString &item) {
    if (documents_->setDimensions(nr, department, project, object, item)) SetModified();
}

void PaymentModel::setRowText(int nr, const QString &text) {
    if (documents_->setText(nr, text)) SetModified();
}

int PaymentModel::appendCodeRow() {
    PaidRow r;
    const core::CompanySettings &s = core::companySettings();
    if (!debtAccount.trimmed().isEmpty()) r.IStraipsnis = debtAccount.trimmed();
    if ((advance || byCode) && !s.Pirkimai_Projektas.trimmed().isEmpty()) r.Projekt = s.Pirkimai_Projektas.toInt();
    documents_->append(r);
    return r.Nr;
}

void PaymentModel::SBLyguClick() {
    totalDebt = 0;
    for (const PaidRow &r : documents_->rows()) totalDebt += r.Skola;
}

// ---------------------------------------------------------------- moves

bool PaymentModel::AskSaveChanges(const core::Answers &answers) {
    return askSaveChanges(modified, amount, answers, [&] { return Uzrasyti(answers); });
}

bool PaymentModel::move(const core::Answers &answers, int step) {
    if (!AskSaveChanges(answers)) return false;
    const qint64 target = movedDocument(dataFolder_, ddf::mok1::table_, listOrder, number, step);
    if (target == 0) return false;
    copy = false;
    ShowPayment(target);
    modified = false;
    return true;
}

bool PaymentModel::Ankstesnis(const core::Answers &answers) { return move(answers, -1); }
bool PaymentModel::Kitas(const core::Answers &answers) { return move(answers, 1); }
bool PaymentModel::Pirmas(const core::Answers &answers) { return move(answers, -2); }
bool PaymentModel::Paskutinis(const core::Answers &answers) { return move(answers, 2); }

}  // namespace payments
