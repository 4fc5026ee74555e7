/*
 * Keeps one open sales return: its header fields, its goods lines and the ledger entries made from
 * them. Lines and entries live in two work tables, read and replaced through the column maps
 * below. Lines come either from an invoice being returned, split by the lots it was sold from and
 * lessened by earlier returns, or from a stored return. After an invoice is loaded, the
 * recalculation reads the lines back and rewrites lines, entries and totals together. The buyer
 * has to be known before the buyer's department is looked up, since the department key includes
 * it.
 */
#include "sales/returns/return_model.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ddf/rows/pard1.h"
#include "ddf/rows/pard2.h"
#include "documents/amounts.h"
#include "documents/document_steps.h"
#include "documents/returns/return_columns.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "sales/returns/return_save.h"
#include "stock/lot.h"

#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <cmath>

namespace sales {

namespace {

using T = db::FieldType;
using L = SalesReturnLine;

// Ties each work table column to its struct field, so one list serves reading, writing and the
// table's definition. Nr is given apart from the columns because it is the key by which updateLine
// finds its row.
const documents::ReturnColumns<L> rmLines(
    {{"Kodas", T::Integer, 0, &L::Kodas}, {"Pavadinimas", T::Alpha, 60, &L::Pavadinimas},
     {"Vnt", T::Alpha, 5, &L::Vnt}, {"Savikaina", T::Number, 0, &L::Savikaina}, {"Kaina", T::Number, 0, &L::Kaina},
     {"Kiekis", T::Number, 0, &L::Kiekis}, {"GrazKiekis", T::Number, 0, &L::GrazKiekis}, {"Suma", T::Number, 0, &L::Suma}, {"Pvm", T::Short, 0, &L::Pvm},
     {"Pkodas", T::Integer, 0, &L::Pkodas}, {"Faktnr", T::Integer, 0, &L::Faktnr},
     {"SasD", T::Alpha, 10, &L::SasD}, {"SasK", T::Alpha, 10, &L::SasK}, {"SasP", T::Alpha, 10, &L::SasP},
     {"SkolSask", T::Alpha, 10, &L::SkolSask}, {"NurMetodas", T::Short, 0, &L::NurMetodas},
     {"PVMSuma", T::Number, 0, &L::PVMSuma}, {"TekstoNr", T::Integer, 0, &L::TekstoNr}, {"Tara", T::Logical, 0, &L::Tara},
     {"Proc", T::Number, 0, &L::Proc}, {"Projekt", T::Short, 0, &L::Projekt}, {"Objekt", T::Short, 0, &L::Objekt},
     {"Istraipsnis", T::Alpha, 10, &L::Istraipsnis}},
    &L::Nr);

using A = SalesReturnAccount;
// No key field is given here: entries are not updated one by one but replaced as a whole list by
// setAccounts.
const documents::ReturnColumns<A> rmAccounts(
    {{"Saskaita", T::Alpha, 10, &A::Saskaita}, {"KSask", T::Alpha, 10, &A::KSask}, {"Pkodas", T::Integer, 0, &A::Pkodas},
     {"Projekt", T::Short, 0, &A::Projekt}, {"Objekt", T::Short, 0, &A::Objekt},
     {"Istraipsnis", T::Alpha, 10, &A::Istraipsnis}, {"Dsuma", T::Number, 0, &A::Dsuma},
     {"Ksuma", T::Number, 0, &A::Ksuma}, {"Turinys", T::Alpha, 60, &A::Turinys}});

QString rmL(const char *s) { return QString::fromLatin1(s); }

}  // namespace

// The shared settings are read by the documents helper, which hands the open ini file to the
// callback for the two keys that only sales returns have. Without those keys the department is 0
// and the settlement notice is off.
ReturnSettings ReturnSettings::read(const QString &pdbPath) {
    ReturnSettings s;
    documents::ReadReturnSettings(s, pdbPath, "PARDAVIME", [&s](ini::IniFile &f) {
        s.returnDepartment = f.readInteger(QStringLiteral("Padalinys"), QStringLiteral("PardGraz"), 0);
        s.settlementWarning = f.readInteger(QStringLiteral("FAKTURA"), QStringLiteral("PardGrazPerspetiSuder"), 0) != 0;
    });
    return s;
}

SalesReturnModel::SalesReturnModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : OpenReturn({"GrazPrekes", "GrazBuh", rmLines.def(), rmAccounts.def(), ddf::pard1::table_, ddf::pard1::FaktNr,
                  ddf::pard2::table_, ddf::pard3::table_, false, false},
                 QStringLiteral("Pardavimo grąžinimas"), dataFolder, workFolder, pdbPath) {
    settings = ReturnSettings::read(pdbPath_);
}

// Turns a SaveAbort thrown inside the save or the delete into its text in abort and a false
// result; other exceptions pass through. False with abort still unset means the body ended without
// success and without such a text, as when the save reports Stopped.
bool SalesReturnModel::writeBody(bool save, const core::Answers &by, const std::function<void()> &beforeCommit,
                                 std::optional<QString> &abort) {
    try {
        if (save) return SaveReturnBody(*this, by, beforeCommit) != ReturnSaveOutcome::Stopped;
        return DeleteReturnBody(*this, by, beforeCommit);
    } catch (const SaveAbort &e) {
        abort = e.text();
        return false;
    }
}

QList<SalesReturnLine> SalesReturnModel::lines() const { return rmLines.rows(*lines_); }
SalesReturnLine SalesReturnModel::lineOf(const QVariantList &row) const { return rmLines.from(row); }
void SalesReturnModel::setLines(const QList<SalesReturnLine> &rows) { rmLines.replace(*lines_, rows); }
// The row's Nr must be that of a row already in the work table.
void SalesReturnModel::updateLine(const SalesReturnLine &row) { lines_->update(row.Nr, rmLines.values(row)); }
QList<SalesReturnAccount> SalesReturnModel::accounts() const { return rmAccounts.rows(*accounts_); }
void SalesReturnModel::setAccounts(const QList<SalesReturnAccount> &rows) { rmAccounts.replace(*accounts_, rows); }

// Tries the number after the last return, then the one after the last invoice, then the one after
// the highest stored. With 40 and 900 in PARDSASK it proposes 41; if 41 is taken, 901; if that is
// taken too, the last key plus one. An empty PARDSASK starts the trial at 1. Nothing is written,
// so the number is not reserved.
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
    startNew();
    buyer = agent = buyerDepartment = buyerKind = purchase = 0;
    buyerName.clear();
    buyerDepartmentName.clear();
    documentNumber.clear();
    series.clear();
    seriesNumber = 0;
    buyerAccount.clear();
    totals = ReturnTotals();
    // The text and the integer are set together because the number is kept in both forms, and
    // earlierReturns compares the integer.
    numberText = proposeNumber();
    number = numberText.toInt();
}

// A buyer code that is not found leaves the name as it was, with kind 0 and no account.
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

bool SalesReturnModel::LeaveBuyer(int code) { return leavePartner(code, buyer, buyerName, buyerKind); }

std::optional<core::CurrentClientRecord> SalesReturnModel::findPartner(int code) {
    core::ReferenceLookups refs(dataFolder_);
    const auto c = refs.findClient(code);
    refs.CloseLookupTables();
    return c;
}

// The buyer's account is refreshed in any case. When other is set, the loaded rows belong to
// another buyer's invoices, so buffers, totals and the loaded mark are dropped with them.
void SalesReturnModel::partnerTaken(const core::CurrentClientRecord &client, bool other) {
    buyerAccount = client.Ksask1.trimmed();
    if (!other) return;
    clearBuffers();
    totals = ReturnTotals();
    linesLoaded = false;
    SetModified();
}

std::optional<core::CurrentDepartmentRecord> SalesReturnModel::findDepartment(int code) {
    core::ReferenceLookups refs(dataFolder_);
    const auto d = refs.findDepartment(code);
    refs.CloseLookupTables();
    return d;
}

// The key is the buyer and the department code together, so buyer must already hold the right
// client. An unknown code is kept with an empty name, and code 0 means no department.
void SalesReturnModel::LeaveBuyerDepartment(int code) {
    buyerDepartment = code;
    buyerDepartmentName.clear();
    if (code == 0) return;
    db::Table t(dataFolder_, rmL(ddf::tiekpadal::table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({buyer, code})) buyerDepartmentName = t.fieldByPos(2).asString();
}

// Text that is a series code in DokumentNr is replaced by the next number of that series; other
// text stands as typed. With code AB, a last number of 41 and a width of 6 the result is AB000042.
// The counter in DokumentNr is only read here, so the new value travels in seriesNumber.
void SalesReturnModel::LeaveDocumentNumber(const QString &text) {
    documentNumber = text;
    const QString code = text.trimmed();
    if (code.isEmpty()) return;
    db::Table d(dataFolder_, rmL(ddf::DokumentNr::table_));
    d.open(db::OpenMode::ReadOnly);
    if (!d.findKey({code})) return;
    const qint64 next = d.field(rmL(ddf::DokumentNr::Numeris)).asInteger() + 1;
    // Width 1 means no padding, and it stays when parameter 106 is absent, not a number or not
    // positive. A number longer than the width is not cut.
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

QList<EarlierReturn> SalesReturnModel::earlierReturns(int invoice) const {
    // The rows of confirmed returns of the invoice, other than this one.
    QList<EarlierReturn> out;
    // Remembers for each return number whether its header is a confirmed return, so a return with
    // many rows has its header looked up once.
    QHash<int, bool> counts;
    db::Table heads(dataFolder_, rmL(ddf::pard1::table_));
    heads.open(db::OpenMode::ReadOnly);
    db::Table rows(dataFolder_, rmL(ddf::pard2::table_));
    rows.open(db::OpenMode::ReadOnly);
    rows.setIndexFields(QStringLiteral("GrazFaktura;PrKodas"));
    rows.setRange({invoice}, {invoice});
    for (rows.first(); !rows.eof(); rows.next()) {
        const int returnNumber = int(rows.field(rmL(ddf::pard2::FaktNr)).asInteger());
        // A new return's number is only a proposal, so a stored row with the same number belongs
        // to another return and must still count. Only a return already stored skips its own rows.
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

// Keeps the reference tables and the chart of accounts open over a run of lines, so that loading
// many rows does not reopen them for each. The destructor closes the look-up tables on every way
// out of the scope.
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

// Fills what follows from the goods code and the company settings: name, unit, write-off method,
// packaging mark and the three accounts. Kodas must be set before the call. When the goods are not
// found, the name says so, the unit, method and mark keep their values, and the accounts fall back
// to the settings.
void SalesReturnModel::fillLineAccounts(SalesReturnLine &l, AccountLookups &lookups) {
    const core::CompanySettings &cs = core::companySettings();
    const auto g = lookups.refs.findGoodsItem(l.Kodas);
    db::Table &sask = lookups.sask;
    // A blank account counts as absent without a look-up. Each test moves the cursor of the shared
    // table, so nothing may rely on its position afterwards.
    auto exists = [&sask](const QString &a) { return !a.trimmed().isEmpty() && sask.findKey({a.trimmed()}); };
    auto position = [&cs](int n) { return cs.salesAccount(n - 100).trimmed(); };
    const QString s = departmentSuffix;
    l.Pavadinimas = g ? g->PrPav : QStringLiteral("Nerasta");
    if (g) {
        l.Vnt = g->Vienet;
        l.NurMetodas = g->NurasMetodas;
        l.Tara = g->Tara;
    }
    // A sales account set at position 116 goes before the goods' own sales account.
    const QString base = !position(116).isEmpty() ? position(116) : g ? g->PardSa.trimmed() : QString();
    // The account with the department suffix is tried first, then the plain one, then the
    // company's default. With base 500 and suffix 1, the line gets 5001 if the chart of accounts
    // has it, else 500 if it has that, else position 105.
    l.SasP = exists(base + s) ? base + s : exists(base) ? base : position(105);
    const QString pardSvk = g ? g->PardSvk.trimmed() : QString();
    // Same order of choice as for the sales account, but there is no company setting that goes
    // before the goods' own account.
    l.SasD = exists(pardSvk + s) ? pardSvk + s : exists(pardSvk) ? pardSvk : position(104);
    l.SasK = stockAccount(g ? g->PirkSa.trimmed() : QString(), exists, position(103));
}

// Gathers all that the recalculation needs from the tables and settings, so that the calculation
// itself gets plain values. It is built anew on each call and reads the whole VAT code table,
// which makes it costly inside a loop over rows.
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
        // A VAT code whose own account is blank or not in the chart of accounts posts to the
        // general account at position 2.
        v.salesAccount = !account.isEmpty() && sask.findKey({account}) ? account : payable;
        c.vatCodes.insert(int(codes.field(rmL(ddf::pvm::PVMKod)).asInteger()), v);
    }
    return c;
}

// The table and the cache are held by shared pointers because the returned function outlives this
// call and its copies must share them. An account not found is remembered too, with an empty name.
std::function<QString(const QString &)> SalesReturnModel::accountNamer() {
    // One look-up per account.
    auto sask = std::make_shared<db::Table>(dataFolder_, rmL(ddf::SASK::table_));
    sask->open(db::OpenMode::ReadOnly);
    auto names = std::make_shared<QHash<QString, QString>>();
    return [sask, names](const QString &account) {
        if (!names->contains(account))
            names->insert(account, sask->findKey({account}) ? sask->field(rmL(ddf::SASK::SAPAV)).asString() : QString());
        return names->value(account);
    };
}

// Works on a copy of the lines and stores the copy, the entries and the totals only after the
// calculation is done. The entry list is replaced whole, so entries added by hand or by
// bookVatDifference do not stay. The free function is called with its namespace because this
// member hides its name.
void SalesReturnModel::RecalcReturn() {
    QList<SalesReturnLine> rows = lines();
    ReturnRecalcResult r = sales::RecalcReturn(rows, recalcContext());
    const std::function<QString(const QString &)> name = accountNamer();
    for (SalesReturnAccount &a : r.accounts) a.Turinys = name(a.Saskaita);
    setLines(rows);
    setAccounts(r.accounts);
    totals = r.totals;
}

// Adds the lines of one sold invoice to the return: takes over the header, splits each stored line
// by lot, takes off what earlier returns took back, then recalculates. Lines of other invoices
// already in the return stay.
void SalesReturnModel::LoadInvoiceLines(int invoice) {
    const core::CompanySettings &cs = core::companySettings();
    // The notice only informs, and loading goes on after it. One matching act is enough, so the
    // loop ends at the first.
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
    const InvoiceHeader taken = takeInvoiceHeader(invoice, buyer, [&h](db::Table &t) { h.read(t); });
    // A missing invoice changes nothing further here, while a refused one still gets its buyer
    // department shown before the method ends.
    if (taken == InvoiceHeader::Missing) return;
    LeaveBuyerDepartment(h.TpPadalinys);
    if (taken == InvoiceHeader::Refused) return;
    agent = h.Agentas;
    // A discount total below one cent counts as none.
    const bool hasDiscount = std::fabs(h.NuolaidSuma) > 0.009;
    const bool discountMode = cs.company.AntkPozymis == 1;

    QList<SalesReturnLine> rows;
    // Rows of this invoice are left out, so loading it a second time replaces its lines instead of
    // doubling them.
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
    // The field order has to match the key of document, line and goods looked up further down.
    movements.setIndexFields(QStringLiteral("Nr;Eilnr;Prkodas"));
    QList<SalesReturnLine> added;
    AccountLookups lookups(dataFolder_);
    // Each stored line gives one return row per lot link, because every lot has its own cost. A
    // line with no matching link gives no row.
    forEachStoredLine(invoice, [&](db::Table &t) {
        ddf::rows::pard2 s;
        s.read(t);
        const double q = s.PrKiekis;
        // On a line with a discount percent the price is worked out from the sum actually charged:
        // a sum of 90 for 10 pieces gives 9. The quantity test keeps the division from a zero
        // divisor.
        const double p = s.Proc != 0 && q > 0 ? core::RoundToDecimals(cs.company.Pard_Kain, s.PrSuma / q) : s.Kaina;
        // The links of this line; older links without a line number by goods.
        bool byLine = false;
        for (const Link &k : links) byLine = byLine || (k.invoiceLine == s.EilNr && k.goods == s.PrKodas);
        double a = 0;
        for (const Link &k : links) {
            if (k.goods != s.PrKodas || (byLine ? k.invoiceLine != s.EilNr : k.invoiceLine != 0)) continue;
            // Stops once the links taken cover the quantity sold. For 5 sold and links of 3 and 2,
            // two rows are made and a further link is ignored. The tolerance absorbs
            // floating-point remainders.
            if (std::fabs(q - a) <= 0.0001) break;
            a += k.quantity;
            SalesReturnLine r;
            r.Kodas = s.PrKodas;
            // The link's own cost per unit is the fallback, used when the lot's record is not
            // found below.
            double cost = k.quantity != 0 ? k.cost / k.quantity : 0;
            // Receipt lots have their price in the purchase lines, other lots in the movement
            // lines. Both are found by the same three-part key, and each also gives the lot's text
            // number.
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
            // The invoice header's department stands in for a line that has none of its own.
            r.Pkodas = s.PKodas != 0 ? s.PKodas : h.PKodas;
            r.Projekt = s.Projekt;
            r.Objekt = s.Objekt;
            r.Istraipsnis = s.Istraipsnis;
            // The percent is carried over only when the company works in discount mode 1 and the
            // invoice has a discount; otherwise the row goes into the recalculation with 0.
            r.Proc = discountMode && hasDiscount ? s.Proc : 0;
            r.Faktnr = invoice;
            r.SkolSask = debtAccount;
            fillLineAccounts(r, lookups);
            added << r;
        }
    }, QStringLiteral("FaktNr;PrKodas;Kaina"));
    // What earlier returns took back: off the rows of the cost they took
    // back first, then off the other rows of the goods in order.
    for (const EarlierReturn &e : earlierReturns(invoice)) {
        double left = e.quantity;
        // Say 4 were returned at cost 2.00, and the rows hold 3 at 2.00 and 5 at 2.50. The first
        // pass empties the first row, the second takes the remaining 1 from the other and leaves
        // 4. Emptied rows stay in the list with quantity 0, and a remainder that no row can cover
        // is dropped.
        for (int pass = 0; pass < 2 && left > 0.000001; ++pass)
            for (SalesReturnLine &r : added) {
                if (r.Kodas != e.goods || left <= 0.000001) continue;
                if (pass == 0 && std::fabs(r.Savikaina - e.cost) > 0.000001) continue;
                const double takes = std::min(left, r.Kiekis);
                r.Kiekis = core::RoundToDecimals(cs.company.Pr_Kiek, r.Kiekis - takes);
                left -= takes;
            }
    }
    // The rows must be stored before the recalculation, which reads them back from the work table.
    setLines(rows + added);
    linesLoaded = true;
    RecalcReturn();
}

// Gives the VAT added on top of the row, and 0 for an unknown code, a zero rate, a buyer who pays
// no VAT or one whose prices contain it. A row sum of 100 with no row discount at a rate of 21
// gives 21.00.
double SalesReturnModel::lineVat(const QVariantList &row) {
    const SalesReturnLine l = rmLines.from(row);
    const ReturnRecalcContext ctx = recalcContext();
    const auto code = ctx.vatCodes.constFind(l.Pvm);
    if (code != ctx.vatCodes.constEnd() && buyerKind != kNotVatPayer && code->added != 0 &&
        buyerKind != kVatInsideA && buyerKind != kVatInsideB)
        return documents::round2((l.Suma + ReturnRowDiscount(l, ctx.discountMode)) * code->added * 0.01);
    return 0;
}

// Books the same amount on opposite sides of the VAT account and the line's debt account, so the
// entries stay in balance. Only the entry list changes, not the line or the totals, and the next
// recalculation replaces that list.
void SalesReturnModel::bookVatDifference(const QVariantList &row, const QString &vatAccount, double diff) {
    const SalesReturnLine l = rmLines.from(row);
    QList<SalesReturnAccount> acc = accounts();
    AddReturnEntry(acc, vatAccount, QString(), l.Pkodas, diff, 0, l.Projekt, l.Objekt, l.Istraipsnis);
    AddReturnEntry(acc, l.SkolSask, vatAccount, l.Pkodas, 0, diff, l.Projekt, l.Objekt, l.Istraipsnis);
    setAccounts(acc);
}

// No value means that the code is unknown or that its added rate is practically zero, so there is
// no VAT account to book to.
std::optional<QString> SalesReturnModel::addedVatAccount(int vatCode) {
    const ReturnRecalcContext ctx = recalcContext();
    const auto code = ctx.vatCodes.constFind(vatCode);
    if (code == ctx.vatCodes.constEnd() || code->added <= 0.009) return std::nullopt;
    return code->salesAccount;
}

documents::ReturnTotalsCommon &SalesReturnModel::shownTotals() { return totals; }

// Shows a stored return. The buffers are cleared before the header is looked for, so they are
// empty even when the result is false.
bool SalesReturnModel::LoadReturn(int returnNumber) {
    clearBuffers();
    ddf::rows::pard1 h;
    if (!showStoredHeader(returnNumber, [&h](db::Table &t) { h.read(t); })) return false;
    buyer = h.TpKodas;
    buyerName = h.TPav;
    invoiceText = h.GrazFaktura != 0 ? QString::number(h.GrazFaktura) : QString();
    agent = h.Agentas;
    documentNumber = h.DokumentoNr;
    series.clear();
    seriesNumber = 0;
    purchase = h.RPoz;
    totals = ReturnTotals();
    // Only a confirmed return takes its totals from the header; for others they are zeroed here.
    // With a stored sum of 121, a discount of 10 and VAT of 21, the grand total is 111 and the
    // line sums are 90.
    if (storedConfirmed) {
        totals.discount = h.NuolaidSuma;
        totals.grand = h.Suma - totals.discount;
        totals.vat = h.PVMSu;
        totals.packaging = h.TarosSuma;
        totals.lineSums = totals.grand - totals.vat;
    }
    readBuyer();
    // readBuyer has just put in the client's present name, so the name stored with the return is
    // set again after it.
    buyerName = h.TPav;
    LeaveBuyerDepartment(h.TpPadalinys);

    QList<SalesReturnLine> rows;
    QSet<int> invoices;
    {
        // The block closes the look-up tables before the work tables are written.
        AccountLookups lookups(dataFolder_);
        forEachStoredLine(returnNumber, [&](db::Table &t) {
            // Kiekis keeps what was left to return (Proc), the discount is Proc2.
            SalesReturnLine r = rmLines.from(storedLine(
                t, {{"Kodas", "PrKodas"}, {"Savikaina", "Savik"}, {"Kaina", "Kaina"}, {"GrazKiekis", "PrKiekis"},
                    {"Kiekis", "Proc"}, {"Suma", "PrSuma"}, {"PVMSuma", "PVMsuma"}, {"Pvm", "PVM"}, {"Pkodas", "PKodas"},
                    {"Faktnr", "GrazFaktura"}, {"TekstoNr", "TekstoNr"}, {"Proc", "Proc2"}, {"Projekt", "Projekt"},
                    {"Objekt", "Objekt"}, {"Istraipsnis", "Istraipsnis"}}));
            // Names, units and the three accounts are not among the stored columns taken above, so
            // they follow the present goods records and settings.
            fillLineAccounts(r, lookups);
            rows << r;
            invoices.insert(r.Faktnr);
        });
    }
    // The debt account is not among those columns either. For an unconfirmed return it is fetched
    // once per distinct invoice and then given to each of its rows; an invoice without one leaves
    // it empty.
    if (!storedConfirmed) {
        const QHash<int, QString> accounts = invoiceDebtAccounts(invoices);
        for (SalesReturnLine &r : rows) r.SkolSask = accounts.value(r.Faktnr);
    }
    setLines(rows);
    showStoredRows(returnNumber);
    return true;
}

}  // namespace sales
