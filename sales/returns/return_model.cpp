#include "sales/returns/return_model.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ddf/rows/pard1.h"
#include "ddf/rows/pard2.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/document_steps.h"
#include "documents/work_table.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "sales/returns/return_save.h"
#include "stock/lot.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <cmath>

namespace sales {

namespace {

QString rmL(const char *s) { return QString::fromLatin1(s); }

using T = db::FieldType;
using documents::WorkField;

db::TableDef rmLinesDef() {
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc), WorkField("Kodas", T::Integer),
                WorkField("Pavadinimas", T::Alpha, 60), WorkField("Vnt", T::Alpha, 5),
                WorkField("Savikaina", T::Number), WorkField("Kaina", T::Number),
                WorkField("Kiekis", T::Number), WorkField("GrazKiekis", T::Number),
                WorkField("Suma", T::Number), WorkField("Pvm", T::Short), WorkField("Pkodas", T::Integer),
                WorkField("Faktnr", T::Integer), WorkField("SasD", T::Alpha, 10),
                WorkField("SasK", T::Alpha, 10), WorkField("SasP", T::Alpha, 10),
                WorkField("SkolSask", T::Alpha, 10), WorkField("NurMetodas", T::Short),
                WorkField("PVMSuma", T::Number), WorkField("TekstoNr", T::Integer),
                WorkField("Tara", T::Logical), WorkField("Proc", T::Number), WorkField("Projekt", T::Short),
                WorkField("Objekt", T::Short), WorkField("Istraipsnis", T::Alpha, 10)};
    d.indexes = {documents::WorkKey()};
    return d;
}

QVariantList rmLineValues(const SalesReturnLine &r) {
    return {documents::rowNumber(r.Nr), r.Kodas,    r.Pavadinimas, r.Vnt,     r.Savikaina,  r.Kaina,
            r.Kiekis,     r.GrazKiekis, r.Suma,     r.Pvm,         r.Pkodas,  r.Faktnr,     r.SasD,
            r.SasK,       r.SasP,       r.SkolSask, r.NurMetodas,  r.PVMSuma, r.TekstoNr,   r.Tara,
            r.Proc,       r.Projekt,    r.Objekt,   r.Istraipsnis};
}

SalesReturnLine rmLineFrom(const QVariantList &v) {
    SalesReturnLine r;
    auto i = [&v](int p) { return v.value(p).toInt(); };
    auto f = [&v](int p) { return v.value(p).toDouble(); };
    auto s = [&v](int p) { return v.value(p).toString(); };
    r.Nr = i(0); r.Kodas = i(1); r.Pavadinimas = s(2); r.Vnt = s(3); r.Savikaina = f(4); r.Kaina = f(5);
    r.Kiekis = f(6); r.GrazKiekis = f(7); r.Suma = f(8); r.Pvm = i(9); r.Pkodas = i(10); r.Faktnr = i(11);
    r.SasD = s(12); r.SasK = s(13); r.SasP = s(14); r.SkolSask = s(15); r.NurMetodas = i(16); r.PVMSuma = f(17);
    r.TekstoNr = i(18); r.Tara = v.value(19).toBool(); r.Proc = f(20); r.Projekt = i(21); r.Objekt = i(22);
    r.Istraipsnis = s(23);
    return r;
}

db::TableDef rmAccountsDef() {
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc), WorkField("Saskaita", T::Alpha, 10),
                WorkField("KSask", T::Alpha, 10), WorkField("Pkodas", T::Integer),
                WorkField("Projekt", T::Short), WorkField("Objekt", T::Short),
                WorkField("Istraipsnis", T::Alpha, 10), WorkField("Dsuma", T::Number),
                WorkField("Ksuma", T::Number), WorkField("Turinys", T::Alpha, 60)};
    d.indexes = {documents::WorkKey()};
    return d;
}

QVariantList rmAccountValues(const SalesReturnAccount &r) {
    return {QVariant(), r.Saskaita, r.KSask, r.Pkodas, r.Projekt, r.Objekt, r.Istraipsnis, r.Dsuma, r.Ksuma, r.Turinys};
}

SalesReturnAccount rmAccountFrom(const QVariantList &v) {
    SalesReturnAccount r;
    r.Saskaita = v.value(1).toString();
    r.KSask = v.value(2).toString();
    r.Pkodas = v.value(3).toInt();
    r.Projekt = v.value(4).toInt();
    r.Objekt = v.value(5).toInt();
    r.Istraipsnis = v.value(6).toString();
    r.Dsuma = v.value(7).toDouble();
    r.Ksuma = v.value(8).toDouble();
    r.Turinys = v.value(9).toString();
    return r;
}

bool rmIsWhole(const QString &text, int *value) {
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok;
}

}  // namespace

ReturnSettings ReturnSettings::read(const QString &pdbPath) {
    ReturnSettings s;
    s.salePrices = core::companySettings().PirkimaiPardKaina;
    if (pdbPath.isEmpty() || !QFileInfo::exists(pdbPath)) return s;
    ini::IniFile f(pdbPath);
    s.returnDepartment = f.readInteger(QStringLiteral("Padalinys"), QStringLiteral("PardGraz"), 0);
    s.settlementWarning = f.readInteger(QStringLiteral("FAKTURA"), QStringLiteral("PardGrazPerspetiSuder"), 0) != 0;
    s.keepZeroQuantities = f.readInteger(QStringLiteral("FAKTURA"), QStringLiteral("GrazinimeNulinKiekiai"), 1) != 0;
    s.salePrices = f.readBool(QStringLiteral("Pirkimai"), QStringLiteral("PirkimaiPardKaina"), false);
    s.contractShown = f.readBool(QStringLiteral("SUTARTYS"), QStringLiteral("PARDAVIME"), false);
    return s;
}

SalesReturnModel::SalesReturnModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : OpenReturn({"GrazPrekes", "GrazBuh", rmLinesDef(), rmAccountsDef(), ddf::pard1::table_, ddf::pard1::FaktNr},
                 QStringLiteral("Pardavimo grąžinimas"), dataFolder, workFolder, pdbPath) {
    settings = ReturnSettings::read(pdbPath_);
}

SalesReturnModel::~SalesReturnModel() = default;

QList<SalesReturnLine> SalesReturnModel::lines() const {
    QList<SalesReturnLine> out;
    for (const QVariantList &v : lines_->rows()) out << rmLineFrom(v);
    return out;
}

void SalesReturnModel::setLines(const QList<SalesReturnLine> &rows) {
    QList<QVariantList> v;
    for (const SalesReturnLine &r : rows) v << rmLineValues(r);
    lines_->replace(v);
}

void SalesReturnModel::updateLine(const SalesReturnLine &row) { lines_->update(row.Nr, rmLineValues(row)); }

QList<SalesReturnAccount> SalesReturnModel::accounts() const {
    QList<SalesReturnAccount> out;
    for (const QVariantList &v : accounts_->rows()) out << rmAccountFrom(v);
    return out;
}

void SalesReturnModel::setAccounts(const QList<SalesReturnAccount> &rows) {
    QList<QVariantList> v;
    for (const SalesReturnAccount &r : rows) v << rmAccountValues(r);
    accounts_->replace(v);
}

QString SalesReturnModel::proposeNumber() const {
    qint64 lastReturn = 0, lastInvoice = 0;
    {
        db::Table s(dataFolder_, rmL(ddf::PARDSASK::table_));
        s.open(db::OpenMode::ReadOnly);
        if (!s.isEmpty()) {
            lastReturn = s.field(rmL(ddf::PARDSASK::Knygnr)).asInteger();
            lastInvoice = s.field(rmL(ddf::PARDSASK::Faktnr)).asInteger();
        }
    }
    db::Table p(dataFolder_, rmL(ddf::pard1::table_));
    p.open(db::OpenMode::ReadOnly);
    qint64 n = lastReturn + 1;
    if (p.findKey({n})) {
        n = lastInvoice + 1;
        if (p.findKey({n})) {
            p.last();
            n = p.field(rmL(ddf::pard1::FaktNr)).asInteger() + 1;
        }
    }
    return QString::number(n);
}

void SalesReturnModel::NewReturn() {
    clearBuffers();
    isNew = true;
    modified = changed = confirmed = storedConfirmed = posted = linesLoaded = false;
    buyer = contract = agent = department = buyerDepartment = 0;
    buyerName.clear();
    invoiceText.clear();
    departmentName.clear();
    buyerDepartmentName.clear();
    comment.clear();
    documentNumber.clear();
    series.clear();
    seriesNumber = 0;
    debtAccount.clear();
    departmentSuffix.clear();
    departmentStockAccount.clear();
    buyerKind = 0;
    buyerAccount.clear();
    purchase = 0;
    currency = 0;
    rate = 1;
    units = 1;
    totals = ReturnTotals();
    date = documents::NewDocumentDate();
    numberText = proposeNumber();
    number = numberText.toInt();
    caption = QStringLiteral("Pardavimo grąžinimas - naujas");
}

void SalesReturnModel::readBuyer() {
    buyerKind = 0;
    buyerAccount.clear();
    core::ReferenceLookups refs(dataFolder_);
    if (const auto c = refs.findClient(buyer)) {
        buyerName = c->TPav;
        buyerKind = c->Poztp;
        buyerAccount = c->Ksask1.trimmed();
    }
    refs.CloseLookupTables();
}

bool SalesReturnModel::LeaveBuyer(int code) {
    if (code == buyer && !buyerName.isEmpty()) return true;
    core::ReferenceLookups refs(dataFolder_);
    const auto c = refs.findClient(code);
    refs.CloseLookupTables();
    if (!c) {
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    const bool other = code != buyer;
    buyer = code;
    buyerName = c->TPav;
    buyerKind = c->Poztp;
    buyerAccount = c->Ksask1.trimmed();
    if (other) {
        clearBuffers();
        totals = ReturnTotals();
        linesLoaded = false;
        SetModified();
    }
    return true;
}

bool SalesReturnModel::LeaveDepartment(int code) {
    departmentSuffix.clear();
    departmentStockAccount.clear();
    departmentName.clear();
    if (code != department) SetModified();
    department = code;
    if (code == 0 || readOnly()) return true;
    core::ReferenceLookups refs(dataFolder_);
    const auto d = refs.findDepartment(code);
    refs.CloseLookupTables();
    if (!d) {
        answers.show(core::Ask::refusal(7, QString::number(code)));
        return false;
    }
    departmentName = d->Pava;
    departmentSuffix = d->Subsask.trimmed();
    departmentStockAccount = d->Bsask.trimmed();
    return true;
}

void SalesReturnModel::LeaveBuyerDepartment(int code) {
    buyerDepartment = code;
    buyerDepartmentName.clear();
    if (code == 0) return;
    db::Table t(dataFolder_, rmL(ddf::tiekpadal::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({buyer, code})) buyerDepartmentName = t.fieldByPos(2).asString();
}

void SalesReturnModel::LeaveDocumentNumber(const QString &text) {
    documentNumber = text;
    const QString code = text.trimmed();
    if (code.isEmpty()) return;
    db::Table d(dataFolder_, rmL(ddf::DokumentNr::table_));
    d.open(db::OpenMode::ReadOnly);
    if (!d.findKey({code})) return;
    const qint64 next = d.field(rmL(ddf::DokumentNr::Numeris)).asInteger() + 1;
    int width = 1;
    db::Table p(dataFolder_, rmL(ddf::param::table_));
    p.open(db::OpenMode::ReadOnly);
    if (p.findKey({106})) {
        bool ok = false;
        const int w = p.field(rmL(ddf::param::Pav2)).asString().trimmed().toInt(&ok);
        if (ok && w > 0) width = w;
    }
    series = code;
    seriesNumber = next;
    documentNumber = code + QString::number(next).rightJustified(width, QLatin1Char('0'));
    SetModified();
}

void SalesReturnModel::LeaveInvoice(const QString &text) {
    if (text != invoiceText) {
        invoiceText = text;
        linesLoaded = false;
        SetModified();
    }
    int invoice = 0;
    if (!linesLoaded && !readOnly() && rmIsWhole(text, &invoice)) LoadInvoiceLines(invoice);
}

QList<EarlierReturn> SalesReturnModel::earlierReturns(int invoice) const {
    // The rows of confirmed returns of the invoice, other than this one.
    QList<EarlierReturn> out;
    QHash<int, bool> counts;
    db::Table heads(dataFolder_, rmL(ddf::pard1::table_));
    heads.open(db::OpenMode::ReadOnly);
    db::Table rows(dataFolder_, rmL(ddf::pard2::table_));
    rows.open(db::OpenMode::ReadOnly);
    rows.setIndexFields(QStringLiteral("GrazFaktura;PrKodas"));
    rows.setRange({invoice}, {invoice});
    for (rows.first(); !rows.eof(); rows.next()) {
        const int returnNumber = int(rows.field(rmL(ddf::pard2::FaktNr)).asInteger());
        if (returnNumber == number && !isNew) continue;
        if (!counts.contains(returnNumber))
            counts.insert(returnNumber, heads.findKey({returnNumber}) &&
                                            heads.field(rmL(ddf::pard1::TPoz)).asString().trimmed() == QLatin1String("T") &&
                                            heads.field(rmL(ddf::pard1::Tipas)).asString().trimmed() == QLatin1String("G"));
        if (counts.value(returnNumber))
            out.append({int(rows.field(rmL(ddf::pard2::PrKodas)).asInteger()), rows.field(rmL(ddf::pard2::Savik)).asFloat(),
                        rows.field(rmL(ddf::pard2::PrKiekis)).asFloat()});
    }
    return out;
}

struct SalesReturnModel::AccountLookups {
    explicit AccountLookups(const QString &folder) : refs(folder), sask(folder, rmL(ddf::SASK::table_)) {
        sask.open(db::OpenMode::ReadOnly);
    }
    ~AccountLookups() { refs.CloseLookupTables(); }
    core::ReferenceLookups refs;
    db::Table sask;
};

void SalesReturnModel::FillLineAccounts(SalesReturnLine &l) {
    AccountLookups lookups(dataFolder_);
    fillLineAccounts(l, lookups);
}

void SalesReturnModel::fillLineAccounts(SalesReturnLine &l, AccountLookups &lookups) {
    const core::CompanySettings &cs = core::companySettings();
    const auto g = lookups.refs.findGoodsItem(l.Kodas);
    db::Table &sask = lookups.sask;
    auto exists = [&sask](const QString &a) { return !a.trimmed().isEmpty() && sask.findKey({a.trimmed()}); };
    auto position = [&cs](int n) { return cs.salesAccount(n - 100).trimmed(); };
    const QString s = departmentSuffix;
    QString pardSa, pardSvk, pirkSa;
    if (g) {
        l.Pavadinimas = g->PrPav;
        l.Vnt = g->Vienet;
        l.NurMetodas = g->NurasMetodas;
        l.Tara = g->Tara;
        pardSa = g->PardSa.trimmed();
        pardSvk = g->PardSvk.trimmed();
        pirkSa = g->PirkSa.trimmed();
    } else {
        l.Pavadinimas = QStringLiteral("Nerasta");
    }
    const QString base = !position(116).isEmpty() ? position(116) : pardSa;
    l.SasP = exists(base + s) ? base + s : exists(base) ? base : position(105);
    l.SasD = exists(pardSvk + s) ? pardSvk + s : exists(pardSvk) ? pardSvk : position(104);
    QString stock = departmentStockAccount;
    if (stock.isEmpty()) stock = exists(pirkSa + s) ? pirkSa + s : pirkSa;
    l.SasK = exists(stock) ? stock : position(103);
}

ReturnRecalcContext SalesReturnModel::recalcContext() const {
    const core::CompanySettings &cs = core::companySettings();
    ReturnRecalcContext c;
    c.buyerKind = buyerKind;
    c.buyerAccount = buyerAccount;
    c.returnDepartment = settings.returnDepartment;
    c.salePrices = settings.salePrices;
    c.discountMode = cs.company.AntkPozymis;
    c.discountAccount = cs.salesAccount(12).trimmed();
    c.unsoldVatAccount = cs.salesAccount(15).trimmed();
    const QString payable = cs.salesAccount(2).trimmed();
    db::Table sask(dataFolder_, rmL(ddf::SASK::table_));
    sask.open(db::OpenMode::ReadOnly);
    db::Table codes(dataFolder_, rmL(ddf::pvm::table_));
    codes.open(db::OpenMode::ReadOnly);
    for (codes.first(); !codes.eof(); codes.next()) {
        ReturnVatCode v;
        v.added = codes.field(rmL(ddf::pvm::PVMPr1)).asFloat();
        v.contained = codes.field(rmL(ddf::pvm::PVMPr2)).asFloat();
        const QString account = codes.field(rmL(ddf::pvm::Pvmpard)).asString().trimmed();
        v.salesAccount = !account.isEmpty() && sask.findKey({account}) ? account : payable;
        c.vatCodes.insert(int(codes.field(rmL(ddf::pvm::PVMKod)).asInteger()), v);
    }
    return c;
}

void SalesReturnModel::RecalcReturn() {
    QList<SalesReturnLine> rows = lines();
    ReturnRecalcResult r = sales::RecalcReturn(rows, recalcContext());
    // The accounts' names, one look-up per account.
    QHash<QString, QString> names;
    db::Table sask(dataFolder_, rmL(ddf::SASK::table_));
    sask.open(db::OpenMode::ReadOnly);
    for (SalesReturnAccount &a : r.accounts) {
        if (!names.contains(a.Saskaita))
            names.insert(a.Saskaita, sask.findKey({a.Saskaita}) ? sask.field(rmL(ddf::SASK::SAPAV)).asString() : QString());
        a.Turinys = names.value(a.Saskaita);
    }
    setLines(rows);
    setAccounts(r.accounts);
    totals = r.totals;
}

void SalesReturnModel::LoadInvoiceLines(int invoice) {
    const core::CompanySettings &cs = core::companySettings();
    if (settings.settlementWarning) {
        db::Table acts(dataFolder_, rmL(ddf::Suder2::table_));
        acts.open(db::OpenMode::ReadOnly);
        acts.setIndexFields(QStringLiteral("SaskNr"));
        acts.setRange({invoice}, {invoice});
        for (acts.first(); !acts.eof(); acts.next())
            if (acts.field(rmL(ddf::Suder2::Tipas)).asInteger() == 2) {
                answers.show(core::Ask::notice(0, QStringLiteral("Pagal šią faktūrą yra skolų suderinimo aktas - ") +
                                                      acts.field(rmL(ddf::Suder2::Numeris)).asString()));
                break;
            }
    }
    ddf::rows::pard1 h;
    {
        db::Table t(dataFolder_, rmL(ddf::pard1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({invoice})) return;
        h.read(t);
    }
    LeaveBuyerDepartment(h.TpPadalinys);
    debtAccount = h.BSask.trimmed();
    currency = h.VKodas;
    units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    rate = h.Vkursas == 0 ? 1 : h.Vkursas;
    if (h.TPoz.trimmed() != QLatin1String("T") || h.TpKodas != buyer || h.FaktD > date ||
        h.Tipas.trimmed() == QLatin1String("G"))
        return;
    contract = h.Sutartis;
    agent = h.Agentas;
    if (department == 0 && h.PKodas != 0) LeaveDepartment(h.PKodas);
    const bool hasDiscount = std::fabs(h.NuolaidSuma) > 0.009;
    const bool discountMode = cs.company.AntkPozymis == 1;

    QList<SalesReturnLine> rows;
    for (const SalesReturnLine &r : lines())
        if (r.Faktnr != invoice) rows << r;

    // The invoice's links to its lots, read once.
    struct Link {
        int kind, document, line, goods, invoiceLine;
        double quantity, cost;
    };
    QList<Link> links;
    {
        db::Table t(dataFolder_, rmL(ddf::pard4::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({invoice}, {invoice});
        for (t.first(); !t.eof(); t.next())
            links.append({int(t.field(rmL(ddf::pard4::Dtipas)).asInteger()), int(t.field(rmL(ddf::pard4::Pirknr)).asInteger()),
                          int(t.field(rmL(ddf::pard4::Eilnr)).asInteger()), int(t.field(rmL(ddf::pard4::Prkodas)).asInteger()),
                          int(t.field(rmL(ddf::pard4::EilNr2)).asInteger()), t.field(rmL(ddf::pard4::Prkiekis)).asFloat(),
                          t.field(rmL(ddf::pard4::Prsuma)).asFloat()});
    }
    db::Table purchases(dataFolder_, rmL(ddf::pirkim2::table_));
    purchases.open(db::OpenMode::ReadOnly);
    db::Table movements(dataFolder_, rmL(ddf::pvid2::table_));
    movements.open(db::OpenMode::ReadOnly);
    movements.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
    QList<SalesReturnLine> added;
    AccountLookups lookups(dataFolder_);
    db::Table t(dataFolder_, rmL(ddf::pard2::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("FaktNr;PrKodas;Kaina"));
    t.setRange({invoice}, {invoice});
    for (t.first(); !t.eof(); t.next()) {
        ddf::rows::pard2 s;
        s.read(t);
        const double q = s.PrKiekis;
        const double p = s.Proc != 0 && q > 0 ? core::RoundToDecimals(cs.company.Pard_Kain, s.PrSuma / q) : s.Kaina;
        // The links of this line; older links without a line number by goods.
        bool byLine = false;
        for (const Link &k : links) byLine = byLine || (k.invoiceLine == s.EilNr && k.goods == s.PrKodas);
        double a = 0;
        for (const Link &k : links) {
            if (k.goods != s.PrKodas || (byLine ? k.invoiceLine != s.EilNr : k.invoiceLine != 0)) continue;
            if (std::fabs(q - a) <= 0.0001) break;
            a += k.quantity;
            SalesReturnLine r;
            r.Kodas = s.PrKodas;
            double cost = k.quantity != 0 ? k.cost / k.quantity : 0;
            if (stock::IsReceiptLot(k.kind)) {
                if (purchases.findKey({k.document, k.line, s.PrKodas})) {
                    cost = purchases.field(rmL(ddf::pirkim2::PrKaina)).asFloat();
                    r.TekstoNr = int(purchases.field(rmL(ddf::pirkim2::TekstoNr)).asInteger());
                }
            } else if (movements.findKey({k.document, k.line, s.PrKodas})) {
                cost = movements.field(rmL(ddf::pvid2::Kaina)).asFloat();
                r.TekstoNr = int(movements.field(rmL(ddf::pvid2::TekstoNr)).asInteger());
            }
            r.Savikaina = core::RoundToDecimals(cs.company.Pirk_Kain, cost);
            r.Kaina = core::RoundToDecimals(cs.company.Pard_Kain, p);
            r.Kiekis = core::RoundToDecimals(cs.company.Pr_Kiek, std::min(q, k.quantity));
            r.Pvm = s.PVM;
            r.Pkodas = s.PKodas != 0 ? s.PKodas : h.PKodas;
            r.Projekt = s.Projekt;
            r.Objekt = s.Objekt;
            r.Istraipsnis = s.Istraipsnis;
            r.Proc = discountMode && hasDiscount ? s.Proc : 0;
            r.Faktnr = invoice;
            r.SkolSask = debtAccount;
            fillLineAccounts(r, lookups);
            added << r;
        }
    }
    // What earlier returns took back: off the rows of the cost they took
    // back first, then off the other rows of the goods in order.
    for (const EarlierReturn &e : earlierReturns(invoice)) {
        double left = e.quantity;
        for (int pass = 0; pass < 2 && left > 0.000001; ++pass)
            for (SalesReturnLine &r : added) {
                if (r.Kodas != e.goods || left <= 0.000001) continue;
                if (pass == 0 && std::fabs(r.Savikaina - e.cost) > 0.000001) continue;
                const double takes = std::min(left, r.Kiekis);
                r.Kiekis = core::RoundToDecimals(cs.company.Pr_Kiek, r.Kiekis - takes);
                left -= takes;
            }
    }
    setLines(rows + added);
    linesLoaded = true;
    RecalcReturn();
}

bool SalesReturnModel::SetReturnedQuantity(int nr, double quantity) {
    for (SalesReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        l.GrazKiekis = quantity;
        l.Suma = documents::round2(l.Kaina * quantity);
        updateLine(l);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

bool SalesReturnModel::SetLineSum(int nr, double sum) {
    const ReturnRecalcContext ctx = recalcContext();
    for (SalesReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        const double product = documents::round2(l.Kaina * l.GrazKiekis);
        l.Suma = std::fabs(sum - product) > 0.03 ? product : sum;
        l.PVMSuma = 0;
        const auto code = ctx.vatCodes.constFind(l.Pvm);
        if (code != ctx.vatCodes.constEnd() && buyerKind != kNotVatPayer && code->added != 0 &&
            buyerKind != kVatInsideA && buyerKind != kVatInsideB)
            l.PVMSuma = documents::round2((l.Suma + ReturnRowDiscount(l, ctx.discountMode)) * code->added * 0.01);
        updateLine(l);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

bool SalesReturnModel::LeaveReturnedQuantity(int nr) {
    for (SalesReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        if (l.Kiekis - l.GrazKiekis < -0.01) {
            answers.show(core::Ask::refusal(31));
            return SetReturnedQuantity(nr, l.Kiekis) && false;
        }
        return true;
    }
    return true;
}

bool SalesReturnModel::TypeVat(const QString &text) {
    if (confirmed || readOnly()) return true;
    bool ok = false;
    const double typed = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok) return false;
    const double diff = documents::round2(typed - totals.vat);
    if (std::fabs(diff) <= 0.009) return true;
    QList<SalesReturnLine> rows = lines();
    const ReturnRecalcContext ctx = recalcContext();
    for (SalesReturnLine &l : rows) {
        if (std::fabs(l.PVMSuma) <= 0.009) continue;
        const auto code = ctx.vatCodes.constFind(l.Pvm);
        if (code == ctx.vatCodes.constEnd() || code->added <= 0.009) return true;
        QList<SalesReturnAccount> acc = accounts();
        AddReturnEntry(acc, code->salesAccount, QString(), l.Pkodas, diff, 0, l.Projekt, l.Objekt, l.Istraipsnis);
        AddReturnEntry(acc, l.SkolSask, code->salesAccount, l.Pkodas, 0, diff, l.Projekt, l.Objekt, l.Istraipsnis);
        setAccounts(acc);
        l.PVMSuma += diff;
        updateLine(l);
        totals.vat = typed;
        totals.grand = totals.lineSums + totals.vat;
        SetModified();
        return true;
    }
    totals.vat = typed;
    totals.grand = totals.lineSums + totals.vat;
    SetModified();
    return true;
}

bool SalesReturnModel::LoadReturn(int returnNumber) {
    clearBuffers();
    ddf::rows::pard1 h;
    {
        db::Table t(dataFolder_, rmL(ddf::pard1::table_));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({returnNumber})) return false;
        h.read(t);
    }
    number = returnNumber;
    numberText = QString::number(returnNumber);
    isNew = false;
    date = h.FaktD;
    buyer = h.TpKodas;
    buyerName = h.TPav;
    invoiceText = h.GrazFaktura != 0 ? QString::number(h.GrazFaktura) : QString();
    contract = h.Sutartis;
    agent = h.Agentas;
    department = 0;
    LeaveDepartment(h.PKodas);
    debtAccount = h.BSask.trimmed();
    comment = h.Tekstas;
    documentNumber = h.DokumentoNr;
    series.clear();
    seriesNumber = 0;
    currency = h.VKodas;
    posted = h.BuhPoz;
    purchase = h.RPoz;
    rate = currency != 0 && h.Vkursas != 0 ? h.Vkursas : 1;
    units = currency != 0 && h.Vkiekis != 0 ? h.Vkiekis : 1;
    storedConfirmed = confirmed = h.TPoz.trimmed() == QLatin1String("T");
    if (!storedConfirmed) posted = false;
    totals = ReturnTotals();
    if (storedConfirmed) {
        totals.discount = h.NuolaidSuma;
        totals.grand = h.Suma - totals.discount;
        totals.vat = h.PVMSu;
        totals.packaging = h.TarosSuma;
        totals.lineSums = totals.grand - totals.vat;
    }
    readBuyer();
    buyerName = h.TPav;
    LeaveBuyerDepartment(h.TpPadalinys);

    QList<SalesReturnLine> rows;
    QHash<int, QString> invoiceAccounts;
    {
        AccountLookups lookups(dataFolder_);
        db::Table t(dataFolder_, rmL(ddf::pard2::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({returnNumber}, {returnNumber});
        for (t.first(); !t.eof(); t.next()) {
            ddf::rows::pard2 s;
            s.read(t);
            SalesReturnLine r;
            r.Kodas = s.PrKodas;
            r.Savikaina = s.Savik;
            r.Kaina = s.Kaina;
            r.GrazKiekis = s.PrKiekis;
            r.Kiekis = s.Proc;
            r.Suma = s.PrSuma;
            r.PVMSuma = s.PVMsuma;
            r.Pvm = s.PVM;
            r.Pkodas = s.PKodas;
            r.Faktnr = s.GrazFaktura;
            r.TekstoNr = s.TekstoNr;
            r.Proc = s.Proc2;
            r.Projekt = s.Projekt;
            r.Objekt = s.Objekt;
            r.Istraipsnis = s.Istraipsnis;
            fillLineAccounts(r, lookups);
            rows << r;
            invoiceAccounts.insert(r.Faktnr, QString());
        }
    }
    if (storedConfirmed) {
        setLines(rows);
        QList<SalesReturnAccount> acc;
        db::Table t(dataFolder_, rmL(ddf::pard3::table_));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({returnNumber}, {returnNumber});
        db::Table sask(dataFolder_, rmL(ddf::SASK::table_));
        sask.open(db::OpenMode::ReadOnly);
        for (t.first(); !t.eof(); t.next()) {
            const QString account = t.field(rmL(ddf::pard3::Bsask)).asString();
            SalesReturnAccount *row = nullptr;
            for (SalesReturnAccount &a : acc)
                if (a.Saskaita == account) row = &a;
            if (!row) {
                SalesReturnAccount n;
                n.Saskaita = account;
                n.Pkodas = int(t.field(rmL(ddf::pard3::Pkodas)).asInteger());
                n.Projekt = int(t.field(rmL(ddf::pard3::Projekt)).asInteger());
                n.Objekt = int(t.field(rmL(ddf::pard3::Objekt)).asInteger());
                n.Turinys = sask.findKey({account}) ? sask.field(rmL(ddf::SASK::SAPAV)).asString() : QString();
                acc << n;
                row = &acc.last();
            }
            const double sum = t.field(rmL(ddf::pard3::Suma)).asFloat();
            (t.field(rmL(ddf::pard3::Sapoz)).asInteger() == 1 ? row->Dsuma : row->Ksuma) += sum;
        }
        setAccounts(acc);
    } else {
        db::Table invoices(dataFolder_, rmL(ddf::pard1::table_));
        invoices.open(db::OpenMode::ReadOnly);
        for (auto it = invoiceAccounts.begin(); it != invoiceAccounts.end(); ++it)
            if (invoices.findKey({it.key()})) it.value() = invoices.field(rmL(ddf::pard1::BSask)).asString().trimmed();
        for (SalesReturnLine &r : rows) r.SkolSask = invoiceAccounts.value(r.Faktnr);
        setLines(rows);
        RecalcReturn();
    }
    linesLoaded = true;
    modified = changed = false;
    caption = QStringLiteral("Pardavimo grąžinimas");
    return true;
}

bool SalesReturnModel::SaveReturn() { return SaveReturn(answers); }

bool SalesReturnModel::SaveReturn(const core::Answers &by, const std::function<void()> &beforeCommit) {
    try {
        return SaveReturnBody(*this, by, beforeCommit) != ReturnSaveOutcome::Stopped;
    } catch (const SaveAbort &e) {
        by.show(core::Ask::refusal(40));
        by.show(core::Ask::refusal(0, e.text()));
    } catch (const db::DbError &e) {
        by.show(core::Ask::refusal(40));
        by.show(documents::SaveFailureAsk(e));
    }
    return false;
}

bool SalesReturnModel::DeleteReturn() { return DeleteReturn(answers); }

bool SalesReturnModel::DeleteReturn(const core::Answers &by, const std::function<void()> &beforeCommit) {
    try {
        return DeleteReturnBody(*this, by, beforeCommit);
    } catch (const SaveAbort &e) {
        by.show(core::Ask::refusal(0, e.text()));
    } catch (const db::DbError &e) {
        by.show(documents::SaveFailureAsk(e));
    }
    return false;
}

}  // namespace sales
