#include "purchases/returns/return_model.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ddf/rows/pirkim1.h"
#include "ddf/rows/pirkim2.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/document_steps.h"
#include "documents/work_table.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/returns/return_save.h"
#include "stock/lot_read.h"

#include <QFileInfo>
#include <QHash>

#include <cmath>

namespace purchases {

namespace {

QString pmL(const char *s) { return QString::fromLatin1(s); }

using T = db::FieldType;
using documents::WorkField;

db::TableDef pmLinesDef() {
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc), WorkField("Kodas", T::Integer),
                WorkField("Pavadinimas", T::Alpha, 60), WorkField("Vnt", T::Alpha, 5),
                WorkField("Kaina", T::Number), WorkField("Kiekis", T::Number),
                WorkField("GrazKiekis", T::Number), WorkField("Suma", T::Number), WorkField("Pvm", T::Short),
                WorkField("Pkodas", T::Integer), WorkField("Faktnr", T::Integer),
                WorkField("SasD", T::Alpha, 10), WorkField("SasP", T::Alpha, 10),
                WorkField("SasK", T::Alpha, 10), WorkField("SkolSask", T::Alpha, 10),
                WorkField("PVMSuma", T::Number), WorkField("SaskNr", T::Integer),
                WorkField("EilNr", T::Integer), WorkField("Tara", T::Logical),
                WorkField("TekstoNr", T::Integer), WorkField("Tekstas", T::Alpha, 50),
                WorkField("Sand", T::Logical), WorkField("PardKaina", T::Number),
                WorkField("PardSuma", T::Number), WorkField("PirkimKaina", T::Number),
                WorkField("VKaina", T::Number), WorkField("VSuma", T::Number),
                WorkField("Artikulas", T::Alpha, 20)};
    d.indexes = {documents::WorkKey()};
    return d;
}

QVariantList pmLineValues(const PurchaseReturnLine &r) {
    return {documents::rowNumber(r.Nr), r.Kodas,  r.Pavadinimas, r.Vnt,        r.Kaina,     r.Kiekis,    r.GrazKiekis,
            r.Suma,     r.Pvm,      r.Pkodas,    r.Faktnr,      r.SasD,       r.SasP,      r.SasK,      r.SkolSask,
            r.PVMSuma,  r.SaskNr,   r.EilNr,     r.Tara,        r.TekstoNr,   r.Tekstas,   r.Sand,      r.PardKaina,
            r.PardSuma, r.PirkimKaina, r.VKaina, r.VSuma,       r.Artikulas};
}

PurchaseReturnLine pmLineFrom(const QVariantList &v) {
    auto i = [&v](int p) { return v.value(p).toInt(); };
    auto f = [&v](int p) { return v.value(p).toDouble(); };
    auto s = [&v](int p) { return v.value(p).toString(); };
    PurchaseReturnLine r;
    r.Nr = i(0); r.Kodas = i(1); r.Pavadinimas = s(2); r.Vnt = s(3); r.Kaina = f(4); r.Kiekis = f(5);
    r.GrazKiekis = f(6); r.Suma = f(7); r.Pvm = i(8); r.Pkodas = i(9); r.Faktnr = i(10); r.SasD = s(11);
    r.SasP = s(12); r.SasK = s(13); r.SkolSask = s(14); r.PVMSuma = f(15); r.SaskNr = i(16); r.EilNr = i(17);
    r.Tara = v.value(18).toBool(); r.TekstoNr = i(19); r.Tekstas = s(20); r.Sand = v.value(21).toBool();
    r.PardKaina = f(22); r.PardSuma = f(23); r.PirkimKaina = f(24); r.VKaina = f(25); r.VSuma = f(26);
    r.Artikulas = s(27);
    return r;
}

db::TableDef pmAccountsDef() {
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc), WorkField("Saskaita", T::Alpha, 10),
                WorkField("KSask", T::Alpha, 10), WorkField("Pkodas", T::Integer),
                WorkField("Dsuma", T::Number), WorkField("Ksuma", T::Number),
                WorkField("Pozymis", T::Alpha, 1), WorkField("Turinys", T::Alpha, 60)};
    d.indexes = {documents::WorkKey()};
    return d;
}

QVariantList pmAccountValues(const PurchaseReturnAccount &r) {
    return {QVariant(), r.Saskaita, r.KSask, r.Pkodas, r.Dsuma, r.Ksuma, r.Pozymis, r.Turinys};
}

PurchaseReturnAccount pmAccountFrom(const QVariantList &v) {
    PurchaseReturnAccount r;
    r.Saskaita = v.value(1).toString();
    r.KSask = v.value(2).toString();
    r.Pkodas = v.value(3).toInt();
    r.Dsuma = v.value(4).toDouble();
    r.Ksuma = v.value(5).toDouble();
    r.Pozymis = v.value(6).toString();
    r.Turinys = v.value(7).toString();
    return r;
}

}  // namespace

PurchaseReturnSettings PurchaseReturnSettings::read(const QString &pdbPath) {
    PurchaseReturnSettings s;
    s.salePrices = core::companySettings().PirkimaiPardKaina;
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return s;
    ini::IniFile f(pdbPath);
    s.keepZeroQuantities = f.readInteger(QStringLiteral("FAKTURA"), QStringLiteral("GrazinimeNulinKiekiai"), 1) != 0;
    s.salePrices = f.readBool(QStringLiteral("Pirkimai"), QStringLiteral("PirkimaiPardKaina"), false);
    s.contractShown = f.readBool(QStringLiteral("SUTARTYS"), QStringLiteral("PIRKIME"), false);
    return s;
}

int ProposePurchaseReturnNumber(const QString &folder, const QString &pdbPath) {
    int counter = -1;
    if (!pdbPath.isEmpty() && QFileInfo::exists(pdbPath)) {
        ini::IniFile f(pdbPath);
        f.reload();
        counter = f.readInteger(QStringLiteral("FAKTURA_Nr"), QStringLiteral("PardFakturosNr"), -1);
    }
    if (counter == -1) {
        db::Table s(folder, pmL(ddf::PARDSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        counter = s.isEmpty() ? 0 : int(s.field(pmL(ddf::PARDSASK::Faktnr)).asInteger());
    }
    return counter + 1;
}

PurchaseReturnModel::PurchaseReturnModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : OpenReturn({"GrazPrekesPirk", "GrazBuhPirk", pmLinesDef(), pmAccountsDef(), ddf::pirkim1::table_,
                  ddf::pirkim1::FaktNr},
                 QStringLiteral("Pirkimo grąžinimas"), dataFolder, workFolder, pdbPath) {
    settings = PurchaseReturnSettings::read(pdbPath_);
    lookups_ = std::make_unique<DbPurchaseLookups>(dataFolder_);
}

PurchaseReturnModel::~PurchaseReturnModel() = default;

QList<PurchaseReturnLine> PurchaseReturnModel::lines() const {
    QList<PurchaseReturnLine> out;
    for (const QVariantList &v : lines_->rows()) out << pmLineFrom(v);
    return out;
}

void PurchaseReturnModel::setLines(const QList<PurchaseReturnLine> &rows) {
    QList<QVariantList> v;
    for (const PurchaseReturnLine &r : rows) v << pmLineValues(r);
    lines_->replace(v);
}

void PurchaseReturnModel::updateLine(const PurchaseReturnLine &row) { lines_->update(row.Nr, pmLineValues(row)); }

QList<PurchaseReturnAccount> PurchaseReturnModel::accounts() const {
    QList<PurchaseReturnAccount> out;
    for (const QVariantList &v : accounts_->rows()) out << pmAccountFrom(v);
    return out;
}

void PurchaseReturnModel::setAccounts(const QList<PurchaseReturnAccount> &rows) {
    QList<QVariantList> v;
    for (const PurchaseReturnAccount &r : rows) v << pmAccountValues(r);
    accounts_->replace(v);
}

int PurchaseReturnModel::proposeNumber() const { return ProposePurchaseReturnNumber(dataFolder_, pdbPath_); }

void PurchaseReturnModel::NewReturn() {
    clearBuffers();
    lookups_->reset();
    isNew = true;
    modified = changed = confirmed = storedConfirmed = posted = linesLoaded = false;
    supplier = department = contract = matAts = invoiceBook = bookNumber = supplierKind = 0;
    supplierName.clear();
    invoiceText.clear();
    departmentName.clear();
    supplierDocument.clear();
    comment.clear();
    debtAccount.clear();
    departmentSuffix.clear();
    departmentStockAccount.clear();
    vatAccount.clear();
    currency = 0;
    rate = 1;
    units = 1;
    mode = ReturnMode::ByInvoice;
    totals = PurchaseReturnTotals();
    date = documents::NewDocumentDate();
    number = proposeNumber();
    numberText = QString::number(number);
    caption = QStringLiteral("Pirkimo grąžinimas - naujas");
}

void PurchaseReturnModel::SetMode(ReturnMode m) {
    if (!isNew || m == mode) return;
    mode = m;
    if (m == ReturnMode::Fifo) {
        invoiceText.clear();
        linesLoaded = false;
    }
    SetModified();
}

QString PurchaseReturnModel::supplierDebtAccount() {
    QString account;
    if (const auto c = lookups_->client(supplier)) account = c->Ksask2.trimmed();
    if (!lookups_->accountExists(account)) account = core::companySettings().purchaseAccount(1).trimmed();
    return account;
}

void PurchaseReturnModel::readSupplier() {
    supplierKind = 0;
    if (const auto c = lookups_->client(supplier)) supplierKind = c->Poztp;
}

bool PurchaseReturnModel::LeaveSupplier(int code) {
    if (code == supplier && !supplierName.isEmpty()) return true;
    const auto c = lookups_->client(code);
    if (!c) {
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    const bool other = code != supplier;
    supplier = code;
    supplierName = c->TPav;
    supplierKind = c->Poztp;
    if (other) {
        if (lines_->count() > 0) {
            clearBuffers();
            totals = PurchaseReturnTotals();
        }
        debtAccount.clear();
        linesLoaded = false;
        SetModified();
    }
    return true;
}

bool PurchaseReturnModel::LeaveDepartment(int code) {
    departmentSuffix.clear();
    departmentStockAccount.clear();
    departmentName.clear();
    if (code != department) SetModified();
    department = code;
    if (code == 0) return true;
    const auto d = lookups_->department(code);
    if (!d) {
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    departmentName = d->Pava;
    departmentSuffix = d->Subsask.trimmed();
    departmentStockAccount = d->Bsask.trimmed();
    return true;
}

void PurchaseReturnModel::LeaveInvoice(const QString &text) {
    if (text != invoiceText) {
        invoiceText = text;
        linesLoaded = false;
        SetModified();
    }
    bool ok = false;
    const int invoice = text.trimmed().toInt(&ok);
    if (!linesLoaded && !readOnly() && mode == ReturnMode::ByInvoice && ok) LoadInvoiceLines(invoice);
}

void PurchaseReturnModel::FillLineAccounts(PurchaseReturnLine &l) {
    const core::CompanySettings &cs = core::companySettings();
    const auto g = lookups_->goodsItem(l.Kodas);
    QString pirkSa, pardSvk;
    if (g) {
        l.Pavadinimas = g->PrPav;
        l.Vnt = g->Vienet;
        l.Sand = g->Stocked;
        l.Tara = g->Tara;
        l.Artikulas = g->Artikulas;
        pirkSa = g->PirkSa.trimmed();
        pardSvk = g->PardSvk.trimmed();
    } else {
        l.Pavadinimas = QStringLiteral("Nerasta");
    }
    const QString s = departmentSuffix;
    QString stock = departmentStockAccount;
    if (stock.isEmpty()) stock = lookups_->accountExists(pirkSa + s) ? pirkSa + s : pirkSa;
    l.SasK = lookups_->accountExists(stock) ? stock : cs.purchaseAccount(3).trimmed();
    if (mode == ReturnMode::Fifo) {
        const QString difference = lookups_->accountExists(pardSvk + s) ? pardSvk + s
                                   : lookups_->accountExists(pardSvk)   ? pardSvk
                                                                        : cs.salesAccount(4).trimmed();
        l.SasD = l.SasP = difference;
        if (g) l.Pvm = g->PVMKodas;
        l.Pkodas = department;
        if (settings.salePrices && g) l.PardKaina = g->RKaina;
        if (debtAccount.isEmpty()) debtAccount = supplierDebtAccount();
        l.SkolSask = debtAccount;
    }
}

PurchaseReturnContext PurchaseReturnModel::recalcContext() {
    const core::CompanySettings &cs = core::companySettings();
    PurchaseReturnContext c;
    c.supplierKind = supplierKind;
    c.salePrices = settings.salePrices;
    c.unsoldVatAccount = cs.salesAccount(15).trimmed();
    c.markupAccount = cs.salesAccount(14).trimmed();
    c.discountAccount = cs.purchaseAccount(13).trimmed();
    QSet<int> codes;
    for (const PurchaseReturnLine &l : lines()) codes.insert(l.Pvm);
    for (const int code : codes) {
        const auto v = lookups_->vatCode(code);
        if (!v) continue;
        PurchaseReturnVatCode x;
        x.added = v->Pvmpr1;
        x.contained = v->Pvmpr2;
        x.purchaseAccount = lookups_->accountExists(v->Pvmpirk.trimmed()) ? v->Pvmpirk.trimmed()
                                                                          : cs.purchaseAccount(2).trimmed();
        x.salesAccount = v->Pvmpard.trimmed();
        c.vatCodes.insert(code, x);
    }
    return c;
}

void PurchaseReturnModel::RecalcReturn() {
    QList<PurchaseReturnLine> rows = lines();
    PurchaseReturnRecalc r = RecalcPurchaseReturn(rows, recalcContext());
    for (PurchaseReturnAccount &a : r.accounts) a.Turinys = lookups_->accountName(a.Saskaita);
    setLines(rows);
    setAccounts(r.accounts);
    totals = r.totals;
    if (!r.vatAccount.isEmpty()) vatAccount = r.vatAccount;
}

void PurchaseReturnModel::LoadInvoiceLines(int invoice) {
    const core::CompanySettings &cs = core::companySettings();
    clearBuffers();
    totals = PurchaseReturnTotals();
    ddf::rows::pirkim1 h;
    {
        db::Table t(dataFolder_, pmL(ddf::pirkim1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({invoice})) return;
        h.read(t);
    }
    debtAccount = h.BSask.trimmed();
    if (debtAccount.isEmpty()) debtAccount = supplierDebtAccount();
    invoiceBook = h.PKnyga;
    matAts = h.Matats;
    currency = h.VKodas;
    units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    supplierDocument = h.TFaktNr;
    if (h.TPoz.trimmed() != QLatin1String("T") || h.TpKodas != supplier || h.FaktD > date ||
        h.Tipas.trimmed() == QLatin1String("G"))
        return;
    contract = h.Sutartis;
    if (department == 0 && h.PKodas != 0) LeaveDepartment(h.PKodas);
    core::ReferenceLookups refs(dataFolder_);
    db::Table lots(dataFolder_, stock::LotTable());
    lots.open(db::OpenMode::ReadOnly);
    QList<PurchaseReturnLine> rows;
    db::Table t(dataFolder_, pmL(ddf::pirkim2::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setRange({invoice}, {invoice});
    for (t.first(); !t.eof(); t.next()) {
        ddf::rows::pirkim2 s;
        s.read(t);
        PurchaseReturnLine r;
        r.Kodas = s.PrKodas;
        FillLineAccounts(r);
        const std::optional<stock::Lot> lot =
            stock::FindLinkedLot(lots, {stock::kPurchaseLots, invoice, s.EilNr, s.PrKodas}, s.Pkodas);
        r.Kaina = core::RoundToDecimals(cs.company.Pirk_Kain, s.PrKaina);
        r.Kiekis = core::RoundToDecimals(cs.company.Pr_Kiek, lot ? lot->Kiekis - lot->Pardkie : s.PrKiekis);
        r.Pvm = s.PVM;
        r.EilNr = s.EilNr;
        r.Pkodas = s.Pkodas != 0 ? s.Pkodas : h.PKodas;
        r.Faktnr = invoice;
        r.SaskNr = invoiceBook;
        r.SkolSask = debtAccount;
        r.TekstoNr = s.TekstoNr;
        if (s.TekstoNr != 0) r.Tekstas = refs.goodsText(s.PrKodas, s.TekstoNr);
        r.PardKaina = s.PardKaina;
        r.PirkimKaina = s.PirkKaina;
        rows << r;
    }
    refs.CloseLookupTables();
    setLines(rows);
    linesLoaded = true;
    RecalcReturn();
}

int PurchaseReturnModel::AppendLine() {
    PurchaseReturnLine l;
    l.Pkodas = department;
    if (debtAccount.isEmpty()) debtAccount = supplierDebtAccount();
    l.SkolSask = debtAccount;
    return lines_->append(pmLineValues(l));
}

bool PurchaseReturnModel::EnterGoodsCode(int nr, int code) {
    for (PurchaseReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        l.Kodas = code;
        FillLineAccounts(l);
        updateLine(l);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

bool PurchaseReturnModel::EnterArticle(int nr, const QString &article) {
    db::Table g(dataFolder_, pmL(ddf::prekes::table_));
    g.open(db::OpenMode::ReadOnly);
    g.setIndexFields(QStringLiteral("Artikulas"));
    if (!g.findKey({article.trimmed()})) return false;
    return EnterGoodsCode(nr, int(g.field(pmL(ddf::prekes::PrKodas)).asInteger()));
}

bool PurchaseReturnModel::SetPrice(int nr, double price) {
    const core::CompanySettings &cs = core::companySettings();
    for (PurchaseReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        l.Kaina = price;
        l.PirkimKaina = core::RoundToDecimals(cs.company.Pirk_Kain, price);
        l.Suma = documents::round2(l.Kaina * l.GrazKiekis);
        updateLine(l);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

bool PurchaseReturnModel::SetReturnedQuantity(int nr, double quantity) {
    for (PurchaseReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        l.GrazKiekis = quantity;
        l.PardSuma = documents::round2(quantity * l.PardKaina);
        l.Suma = documents::round2(quantity * l.Kaina);
        updateLine(l);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

bool PurchaseReturnModel::SetLineSum(int nr, double sum) {
    const PurchaseReturnContext ctx = recalcContext();
    for (PurchaseReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        const double product = documents::round2(l.Kaina * l.GrazKiekis);
        l.Suma = std::fabs(sum - product) > 0.03 ? product : sum;
        const RowVat v = PurchaseReturnRowVat(l, ctx);
        l.PVMSuma = v.applies && !v.contained ? documents::round2(v.vat) : 0;
        updateLine(l);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

bool PurchaseReturnModel::LeaveReturnedQuantity(int nr) {
    if (mode != ReturnMode::ByInvoice) return true;
    for (const PurchaseReturnLine &l : lines()) {
        if (l.Nr != nr) continue;
        if (l.Kiekis - l.GrazKiekis < -0.01) {
            answers.show(core::Ask::refusal(31));
            SetReturnedQuantity(nr, l.Kiekis);
            return false;
        }
    }
    return true;
}

bool PurchaseReturnModel::TypeVat(const QString &text) {
    if (confirmed || readOnly()) return true;
    bool ok = false;
    const double typed = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok) return false;
    const double diff = documents::round2(typed - totals.vat);
    if (std::fabs(diff) <= 0.009) return true;
    const PurchaseReturnContext ctx = recalcContext();
    for (PurchaseReturnLine l : lines()) {
        if (std::fabs(l.PVMSuma) <= 0.009) continue;
        const auto code = ctx.vatCodes.constFind(l.Pvm);
        if (code == ctx.vatCodes.constEnd() || code->added <= 0.009) return true;
        QList<PurchaseReturnAccount> acc = accounts();
        AddReturnEntry(acc, code->purchaseAccount, l.SkolSask, l.Pkodas, 0, diff);
        AddReturnEntry(acc, l.SkolSask, QString(), l.Pkodas, diff, 0);
        setAccounts(acc);
        l.PVMSuma += diff;
        updateLine(l);
        break;
    }
    totals.vat = typed;
    totals.grand = totals.lineSums + totals.vat;
    SetModified();
    return true;
}

bool PurchaseReturnModel::LoadReturn(int returnNumber) { return loadStored(returnNumber, false); }

bool PurchaseReturnModel::ShowSavedReturn(int returnNumber) { return loadStored(returnNumber, true); }

bool PurchaseReturnModel::loadStored(int returnNumber, bool afterOwnSave) {
    // The buffers emptied and filled in one write of the work folder, not
    // one durable commit for each.
    db::Transaction buffers{db::Transaction::Deferred{}};
    // Right after this window's own save the dictionaries it read for the
    // save are current, and a confirmed return's lines and accounts are
    // replaced below whole: neither is dropped first.
    if (!afterOwnSave) {
        clearBuffers();
        lookups_->reset();
    }
    ddf::rows::pirkim1 h;
    {
        db::Table t(dataFolder_, pmL(ddf::pirkim1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({returnNumber})) {
            if (afterOwnSave) clearBuffers();
            buffers.commit();
            return false;
        }
        h.read(t);
    }
    number = returnNumber;
    numberText = QString::number(returnNumber);
    isNew = false;
    date = h.FaktD;
    supplier = h.TpKodas;
    supplierName = h.TPav;
    invoiceText = h.GrazFaktura.trimmed();
    department = 0;
    LeaveDepartment(h.PKodas);
    comment = h.Tekstas;
    contract = h.Sutartis;
    debtAccount = h.BSask.trimmed();
    currency = h.VKodas;
    rate = currency != 0 && h.Vkursas != 0 ? h.Vkursas : 1;
    units = currency != 0 && h.Vkiekis != 0 ? h.Vkiekis : 1;
    posted = h.BuhPoz;
    supplierDocument = h.TFaktNr;
    matAts = h.Matats;
    bookNumber = h.PKnyga;
    mode = invoiceText.isEmpty() ? ReturnMode::Fifo : ReturnMode::ByInvoice;
    storedConfirmed = confirmed = h.TPoz.trimmed() == QLatin1String("T");
    if (!storedConfirmed) posted = false;
    if (afterOwnSave && !storedConfirmed) clearBuffers();
    readSupplier();
    totals = PurchaseReturnTotals();
    if (storedConfirmed) {
        totals.lineSums = h.Suma;
        totals.vat = h.PVMsu;
        totals.grand = h.Suma + h.PVMsu;
        totals.packaging = h.TarosSuma;
        totals.saleSums = h.PardSuma;
    }
    core::ReferenceLookups refs(dataFolder_);
    QList<PurchaseReturnLine> rows;
    QHash<int, QString> invoiceAccounts;
    {
        db::Table t(dataFolder_, pmL(ddf::pirkim2::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({returnNumber}, {returnNumber});
        for (t.first(); !t.eof(); t.next()) {
            ddf::rows::pirkim2 s;
            s.read(t);
            PurchaseReturnLine r;
            r.Kodas = s.PrKodas;
            FillLineAccounts(r);
            r.GrazKiekis = s.PrKiekis;
            if (mode == ReturnMode::ByInvoice) {
                r.Kaina = s.PrKaina;
                r.Kiekis = s.PiSuma;
                r.Suma = s.PrSuma;
            } else {
                r.Kaina = s.PirkKaina;
                r.Suma = documents::round2(r.GrazKiekis * r.Kaina);
            }
            r.PardKaina = s.PardKaina;
            r.PardSuma = s.PardSuma;
            r.PVMSuma = s.PVMsuma;
            r.Pvm = s.PVM;
            r.Pkodas = s.Pkodas;
            r.EilNr = s.EilNr;
            r.Faktnr = s.GrazFaktura;
            r.SaskNr = s.GrazSaskaita;
            r.TekstoNr = s.TekstoNr;
            if (s.TekstoNr != 0) r.Tekstas = refs.goodsText(s.PrKodas, s.TekstoNr);
            r.PirkimKaina = s.PirkKaina;
            rows << r;
            invoiceAccounts.insert(r.Faktnr, QString());
        }
    }
    refs.CloseLookupTables();
    if (storedConfirmed) {
        setLines(rows);
        QList<PurchaseReturnAccount> acc;
        db::Table t(dataFolder_, pmL(ddf::pirkim3::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({returnNumber}, {returnNumber});
        for (t.first(); !t.eof(); t.next()) {
            const QString account = t.field(pmL(ddf::pirkim3::Bsask)).asString();
            const int dep = int(t.field(pmL(ddf::pirkim3::Pkodas)).asInteger());
            PurchaseReturnAccount *row = nullptr;
            for (PurchaseReturnAccount &a : acc)
                if (a.Saskaita == account && a.Pkodas == dep) row = &a;
            if (!row) {
                PurchaseReturnAccount n;
                n.Saskaita = account;
                n.Pkodas = dep;
                n.Turinys = lookups_->accountName(account);
                acc << n;
                row = &acc.last();
            }
            const double sum = t.field(pmL(ddf::pirkim3::Suma)).asFloat();
            (t.field(pmL(ddf::pirkim3::Sapoz)).asInteger() == 1 ? row->Dsuma : row->Ksuma) += sum;
        }
        setAccounts(acc);
    } else {
        if (mode == ReturnMode::ByInvoice) {
            db::Table invoices(dataFolder_, pmL(ddf::pirkim1::table_));
            invoices.open(db::OpenMode::ReadOnly);
            for (auto it = invoiceAccounts.begin(); it != invoiceAccounts.end(); ++it)
                if (invoices.findKey({it.key()})) it.value() = invoices.field(pmL(ddf::pirkim1::BSask)).asString().trimmed();
            for (PurchaseReturnLine &r : rows) r.SkolSask = invoiceAccounts.value(r.Faktnr);
        } else {
            const QString account = supplierDebtAccount();
            for (PurchaseReturnLine &r : rows) r.SkolSask = account;
        }
        setLines(rows);
        RecalcReturn();
    }
    linesLoaded = true;
    modified = changed = false;
    caption = QStringLiteral("Pirkimo grąžinimas");
    buffers.commit();
    return true;
}

bool PurchaseReturnModel::SaveReturn() { return SaveReturn(answers); }

bool PurchaseReturnModel::SaveReturn(const core::Answers &by, const std::function<void()> &beforeCommit) {
    try {
        return SaveReturnBody(*this, by, beforeCommit) != SaveOutcome::Stopped;
    } catch (const SaveAbort &e) {
        by.show(core::Ask::refusal(40));
        by.show(core::Ask::refusal(0, e.text()));
    } catch (const db::DbError &e) {
        by.show(core::Ask::refusal(40));
        by.show(documents::SaveFailureAsk(e));
    }
    return false;
}

bool PurchaseReturnModel::DeleteReturn() { return DeleteReturn(answers); }

bool PurchaseReturnModel::DeleteReturn(const core::Answers &by, const std::function<void()> &beforeCommit) {
    try {
        return DeleteReturnBody(*this, by, beforeCommit);
    } catch (const SaveAbort &e) {
        by.show(core::Ask::refusal(0, e.text()));
    } catch (const db::DbError &e) {
        by.show(documents::SaveFailureAsk(e));
    }
    return false;
}

}  // namespace purchases
