/*
 * Holds a purchase return as an open document: header fields and totals in members, lines and
 * account entries in buffer tables. Lines come from an invoice through LoadInvoiceLines, from
 * single entry through AppendLine and EnterGoodsCode, or from a stored return through loadStored.
 * Changing a goods code or price writes the line to the buffer first, and RecalcReturn then
 * rebuilds entries and totals from all lines. The mode, by invoice or Fifo, decides where accounts
 * and prices come from. writeBody passes saving and deleting on to the functions of the save step.
 */
#include "purchases/returns/return_model.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ddf/rows/pirkim1.h"
#include "ddf/rows/pirkim2.h"
#include "documents/amounts.h"
#include "documents/document_steps.h"
#include "documents/returns/return_columns.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "platform/ini/ini_file.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/returns/return_save.h"
#include "stock/lot_read.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cmath>
#include <optional>

namespace purchases {

namespace {

QString pmL(const char *s) { return QString::fromLatin1(s); }

using T = db::FieldType;
using L = PurchaseReturnLine;

// Each entry ties a buffer column to the struct member of the same name. A line travels through
// the buffer between almost all steps, so a member added to the struct but not here loses its
// value on the way. Nr stands apart as the row's key, by which updateLine finds it.
const documents::ReturnColumns<L> pmLines(
    {{"Kodas", T::Integer, 0, &L::Kodas}, {"Pavadinimas", T::Alpha, 60, &L::Pavadinimas}, {"Vnt", T::Alpha, 5, &L::Vnt},
     {"Kaina", T::Number, 0, &L::Kaina}, {"Kiekis", T::Number, 0, &L::Kiekis},
     {"GrazKiekis", T::Number, 0, &L::GrazKiekis}, {"Suma", T::Number, 0, &L::Suma}, {"Pvm", T::Short, 0, &L::Pvm},
     {"Pkodas", T::Integer, 0, &L::Pkodas}, {"Faktnr", T::Integer, 0, &L::Faktnr}, {"SasD", T::Alpha, 10, &L::SasD},
     {"SasP", T::Alpha, 10, &L::SasP}, {"SasK", T::Alpha, 10, &L::SasK}, {"SkolSask", T::Alpha, 10, &L::SkolSask},
     {"PVMSuma", T::Number, 0, &L::PVMSuma}, {"SaskNr", T::Integer, 0, &L::SaskNr}, {"EilNr", T::Integer, 0, &L::EilNr},
     {"Tara", T::Logical, 0, &L::Tara}, {"TekstoNr", T::Integer, 0, &L::TekstoNr},
     {"Tekstas", T::Alpha, 50, &L::Tekstas}, {"Sand", T::Logical, 0, &L::Sand},
     {"PardKaina", T::Number, 0, &L::PardKaina}, {"PardSuma", T::Number, 0, &L::PardSuma},
     {"PirkimKaina", T::Number, 0, &L::PirkimKaina}, {"VKaina", T::Number, 0, &L::VKaina},
     {"VSuma", T::Number, 0, &L::VSuma}, {"Artikulas", T::Alpha, 20, &L::Artikulas}},
    &L::Nr);

using A = PurchaseReturnAccount;
// The entries have no key member: in this class they are read and replaced as a whole list, not
// row by row.
const documents::ReturnColumns<A> pmAccounts({{"Saskaita", T::Alpha, 10, &A::Saskaita}, {"KSask", T::Alpha, 10, &A::KSask},
                                               {"Pkodas", T::Integer, 0, &A::Pkodas}, {"Dsuma", T::Number, 0, &A::Dsuma},
                                               {"Ksuma", T::Number, 0, &A::Ksuma}, {"Pozymis", T::Alpha, 1, &A::Pozymis},
                                               {"Turinys", T::Alpha, 60, &A::Turinys}});

}  // namespace

PurchaseReturnSettings PurchaseReturnSettings::read(const QString &pdbPath) {
    PurchaseReturnSettings s;
    documents::ReadReturnSettings(s, pdbPath, "PIRKIME");
    return s;
}

// The ini counter comes first, and -1 stands for none: no path, no file or no such key. Nothing is
// written or reserved, so the number is only a proposal and two windows open at once can be given
// the same one.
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
        // An empty table counts as 0, which makes 1 the first number tried.
        counter = s.isEmpty() ? 0 : int(s.field(pmL(ddf::PARDSASK::Faktnr)).asInteger());
    }
    // From the counter's next on, the first number the number check takes:
    // purchase invoices share the header table.
    db::Table h(folder, pmL(ddf::pirkim1::table_));
    h.open(db::OpenMode::ReadOnly);
    int n = counter + 1;
    // The cursor lands on n or on the next higher number, and both move on together until they
    // part. With counter 10 and the numbers 11, 12 and 14 stored, n goes from 11 to 13 and stops
    // there, as the cursor then stands on 14.
    for (h.findNearest({n}); !h.eof() && h.field(pmL(ddf::pirkim1::FaktNr)).asInteger() == n; h.next()) ++n;
    return n;
}

// Uses the column definitions pmLines and pmAccounts, which are objects of this file, so a model
// must not be built while another file's static objects are still being initialised.
PurchaseReturnModel::PurchaseReturnModel(const QString &dataFolder, const QString &workFolder, const QString &pdbPath)
    : OpenReturn({"GrazPrekesPirk", "GrazBuhPirk", pmLines.def(), pmAccounts.def(), ddf::pirkim1::table_,
                  ddf::pirkim1::FaktNr, ddf::pirkim2::table_, ddf::pirkim3::table_, true, true},
                 QStringLiteral("Pirkimo grąžinimas"), dataFolder, workFolder, pdbPath) {
    // Read once at construction; a change made to the ini file later does not reach this model by
    // itself.
    settings = PurchaseReturnSettings::read(pdbPath_);
    lookups_ = std::make_unique<DbPurchaseLookups>(dataFolder_);
}

// Defined in this file, where the lookup type is complete, as deleting it through a unique_ptr
// requires.
PurchaseReturnModel::~PurchaseReturnModel() = default;

QList<PurchaseReturnLine> PurchaseReturnModel::lines() const { return pmLines.rows(*lines_); }
PurchaseReturnLine PurchaseReturnModel::lineOf(const QVariantList &row) const { return pmLines.from(row); }
void PurchaseReturnModel::setLines(const QList<PurchaseReturnLine> &rows) { pmLines.replace(*lines_, rows); }
// The row is found by Nr, so it has to be one read from the buffer; a freshly built line does not
// qualify.
void PurchaseReturnModel::updateLine(const PurchaseReturnLine &row) { lines_->update(row.Nr, pmLines.values(row)); }
QList<PurchaseReturnAccount> PurchaseReturnModel::accounts() const { return pmAccounts.rows(*accounts_); }
void PurchaseReturnModel::setAccounts(const QList<PurchaseReturnAccount> &rows) { pmAccounts.replace(*accounts_, rows); }

int PurchaseReturnModel::proposeNumber() const { return ProposePurchaseReturnNumber(dataFolder_, pdbPath_); }

// Besides the fields, the lookups are reset, so that the new return reads the dictionaries anew
// and not as the former document saw them. The mode goes back to ByInvoice.
void PurchaseReturnModel::NewReturn() {
    startNew();
    lookups_->reset();
    supplier = matAts = invoiceBook = bookNumber = supplierKind = 0;
    supplierName.clear();
    supplierDocument.clear();
    vatAccount.clear();
    mode = ReturnMode::ByInvoice;
    totals = PurchaseReturnTotals();
    number = proposeNumber();
    numberText = QString::number(number);
}

// Only a new return can change its mode; a stored one derives it from its invoice text. Going to
// Fifo drops the invoice text and the loaded mark, but the lines already in the buffer stay.
void PurchaseReturnModel::SetMode(ReturnMode m) {
    if (!isNew || m == mode) return;
    mode = m;
    if (m == ReturnMode::Fifo) {
        invoiceText.clear();
        linesLoaded = false;
    }
    SetModified();
}

// The client's own Ksask2 is taken only if that account exists. Otherwise purchase account 1 of
// the company settings is used, without a check of its own.
QString PurchaseReturnModel::supplierDebtAccount() {
    QString account;
    if (const auto c = lookups_->client(supplier)) account = c->Ksask2.trimmed();
    if (!lookups_->accountExists(account)) account = core::companySettings().purchaseAccount(1).trimmed();
    return account;
}

// A supplier that is not found leaves the kind at 0.
void PurchaseReturnModel::readSupplier() {
    supplierKind = 0;
    if (const auto c = lookups_->client(supplier)) supplierKind = c->Poztp;
}

bool PurchaseReturnModel::LeaveSupplier(int code) { return leavePartner(code, supplier, supplierName, supplierKind); }

std::optional<core::CurrentClientRecord> PurchaseReturnModel::findPartner(int code) { return lookups_->client(code); }

// Buffered lines belong to the former supplier, so they go together with the totals. Emptying
// debtAccount makes the next line look the account up for the new supplier; left filled, it would
// keep the old one.
void PurchaseReturnModel::partnerTaken(const core::CurrentClientRecord &, bool other) {
    if (!other) return;
    if (lines_->count() > 0) {
        clearBuffers();
        totals = PurchaseReturnTotals();
    }
    debtAccount.clear();
    linesLoaded = false;
    SetModified();
}

std::optional<core::CurrentDepartmentRecord> PurchaseReturnModel::findDepartment(int code) {
    return lookups_->department(code);
}

bool PurchaseReturnModel::takesInvoiceLines() const { return mode == ReturnMode::ByInvoice; }

// Fills what follows from the goods code and the mode. It overwrites the line's own values, so a
// caller with stored values has to set them afterwards. For a code not found the name becomes
// "Nerasta" and the other goods fields keep what they had.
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
    l.SasK = stockAccount(pirkSa, [this](const QString &a) { return lookups_->accountExists(a); },
                          cs.purchaseAccount(3).trimmed());
    if (mode == ReturnMode::Fifo) {
        // Tried from the most specific account down: with PardSvk "5001" and the suffix "02" that
        // is "500102", then "5001", then sales account 4 of the company settings.
        const QString difference = lookups_->accountExists(pardSvk + s) ? pardSvk + s
                                   : lookups_->accountExists(pardSvk)   ? pardSvk
                                                                        : cs.salesAccount(4).trimmed();
        l.SasD = l.SasP = difference;
        if (g) l.Pvm = g->PVMKodas;
        l.Pkodas = department;
        if (settings.salePrices && g) l.PardKaina = g->RKaina;
        // Looked up once and kept in debtAccount, so further lines of the same supplier need no
        // lookup.
        if (debtAccount.isEmpty()) debtAccount = supplierDebtAccount();
        l.SkolSask = debtAccount;
    }
}

PurchaseReturnContext PurchaseReturnModel::recalcContext() { return recalcContext(lines()); }

// Gathers the settings, accounts and VAT rates the calculation needs besides the lines. The set
// makes each VAT code a single lookup however many lines use it. A code that is not found is left
// out of the map, so users of the context have to reckon with a missing entry.
PurchaseReturnContext PurchaseReturnModel::recalcContext(const QList<PurchaseReturnLine> &rows) {
    const core::CompanySettings &cs = core::companySettings();
    PurchaseReturnContext c;
    c.supplierKind = supplierKind;
    c.salePrices = settings.salePrices;
    c.unsoldVatAccount = cs.salesAccount(15).trimmed();
    c.markupAccount = cs.salesAccount(14).trimmed();
    c.discountAccount = cs.purchaseAccount(13).trimmed();
    QSet<int> codes;
    for (const PurchaseReturnLine &l : rows) codes.insert(l.Pvm);
    for (const int code : codes) {
        const auto v = lookups_->vatCode(code);
        if (!v) continue;
        PurchaseReturnVatCode x;
        x.added = v->Pvmpr1;
        x.contained = v->Pvmpr2;
        // The code's own purchase account counts only if it exists, else purchase account 2 steps
        // in; the sales account is taken over unchecked.
        x.purchaseAccount = lookups_->accountExists(v->Pvmpirk.trimmed()) ? v->Pvmpirk.trimmed()
                                                                          : cs.purchaseAccount(2).trimmed();
        x.salesAccount = v->Pvmpard.trimmed();
        c.vatCodes.insert(code, x);
    }
    return c;
}

// The function returned holds a pointer to this model and must not be called once the model is
// gone.
std::function<QString(const QString &)> PurchaseReturnModel::accountNamer() {
    return [this](const QString &account) { return lookups_->accountName(account); };
}

// The calculation changes the rows in place and returns entries and totals, which then replace the
// buffers whole. Entries added by hand, such as those of bookVatDifference, are therefore lost
// with the next recalculation.
void PurchaseReturnModel::RecalcReturn() {
    QList<PurchaseReturnLine> rows = lines();
    PurchaseReturnRecalc r = RecalcPurchaseReturn(rows, recalcContext());
    for (PurchaseReturnAccount &a : r.accounts) a.Turinys = lookups_->accountName(a.Saskaita);
    setLines(rows);
    setAccounts(r.accounts);
    totals = r.totals;
    // With no VAT account in the result the earlier one stays, and is not blanked.
    if (!r.vatAccount.isEmpty()) vatAccount = r.vatAccount;
}

// The buffers and totals are emptied before the invoice is looked at, so a missing or refused
// invoice leaves the return without lines. A refused one still passes on its book, Matats and
// supplier's document number; a missing one passes on nothing.
void PurchaseReturnModel::LoadInvoiceLines(int invoice) {
    const core::CompanySettings &cs = core::companySettings();
    clearBuffers();
    totals = PurchaseReturnTotals();
    ddf::rows::pirkim1 h;
    const InvoiceHeader taken = takeInvoiceHeader(invoice, supplier, [&h](db::Table &t) { h.read(t); });
    if (taken == InvoiceHeader::Missing) return;
    if (debtAccount.isEmpty()) debtAccount = supplierDebtAccount();
    invoiceBook = h.PKnyga;
    matAts = h.Matats;
    supplierDocument = h.TFaktNr;
    if (taken == InvoiceHeader::Refused) return;
    core::ReferenceLookups refs(dataFolder_);
    db::Table lots(dataFolder_, stock::LotTable());
    lots.open(db::OpenMode::ReadOnly);
    QList<PurchaseReturnLine> rows;
    forEachStoredLine(invoice, [&](db::Table &t) {
        ddf::rows::pirkim2 s;
        s.read(t);
        PurchaseReturnLine r;
        r.Kodas = s.PrKodas;
        FillLineAccounts(r);
        const std::optional<stock::Lot> lot =
            stock::FindLinkedLot(lots, {stock::kPurchaseLots, invoice, s.EilNr, s.PrKodas}, s.Pkodas);
        r.Kaina = core::RoundToDecimals(cs.company.Pirk_Kain, s.PrKaina);
        // The quantity open for return is what the linked lot has left, or the invoiced quantity
        // if there is no such lot. A lot with Kiekis 10 and Pardkie 3 gives 7.
        r.Kiekis = core::RoundToDecimals(cs.company.Pr_Kiek, lot ? lot->Kiekis - lot->Pardkie : s.PrKiekis);
        r.Pvm = s.PVM;
        r.EilNr = s.EilNr;
        // A line without a department of its own (0) takes that of the invoice header.
        r.Pkodas = s.Pkodas != 0 ? s.Pkodas : h.PKodas;
        r.Faktnr = invoice;
        r.SaskNr = invoiceBook;
        r.SkolSask = debtAccount;
        r.TekstoNr = s.TekstoNr;
        if (s.TekstoNr != 0) r.Tekstas = refs.goodsText(s.PrKodas, s.TekstoNr);
        r.PardKaina = s.PardKaina;
        r.PirkimKaina = s.PirkKaina;
        rows << r;
    });
    refs.CloseLookupTables();
    // Has to come before RecalcReturn, which reads the lines back from the buffer and would
    // otherwise find it empty.
    setLines(rows);
    linesLoaded = true;
    RecalcReturn();
}

// The row's number is returned for the methods that take nr. The line has no goods yet, so nothing
// is recalculated until a code is entered.
int PurchaseReturnModel::AppendLine() {
    PurchaseReturnLine l;
    l.Pkodas = department;
    if (debtAccount.isEmpty()) debtAccount = supplierDebtAccount();
    l.SkolSask = debtAccount;
    return lines_->append(pmLines.values(l));
}

// Works on a copy of the line, which has to be written back before RecalcReturn reads the buffer
// again; without that the new code would be lost. False means that no line has this number.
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
    // The key search goes by the active index, so the article index has to be chosen before
    // findKey.
    g.setIndexFields(QStringLiteral("Artikulas"));
    // An unknown article leaves the line as it was. If several goods share an article, just one of
    // them is taken.
    if (!g.findKey({article.trimmed()})) return false;
    return EnterGoodsCode(nr, int(g.field(pmL(ddf::prekes::PrKodas)).asInteger()));
}

bool PurchaseReturnModel::SetPrice(int nr, double price) {
    const core::CompanySettings &cs = core::companySettings();
    for (PurchaseReturnLine l : lines()) {
        if (l.Nr != nr) continue;
        l.Kaina = price;
        l.PirkimKaina = core::RoundToDecimals(cs.company.Pirk_Kain, price);
        // The sum uses the price as entered, not the rounded one: 1.2345 for 100 pieces gives
        // 123.45, whereas a price rounded to 1.23 would give 123.00.
        l.Suma = documents::round2(l.Kaina * l.GrazKiekis);
        updateLine(l);
        SetModified();
        RecalcReturn();
        return true;
    }
    return false;
}

// Changes only the row handed in, and storing it is left to the caller. With PardKaina 2.50 a
// quantity of 3 sets PardSuma to 7.50.
void PurchaseReturnModel::quantityEntered(QVariantList &row, double quantity) {
    PurchaseReturnLine l = pmLines.from(row);
    l.PardSuma = documents::round2(quantity * l.PardKaina);
    row = pmLines.values(l);
}

double PurchaseReturnModel::lineVat(const QVariantList &row) {
    const RowVat v = PurchaseReturnRowVat(pmLines.from(row), recalcContext());
    // VAT that does not apply or is already contained in the price counts as 0; only VAT added on
    // top is returned.
    return v.applies && !v.contained ? documents::round2(v.vat) : 0;
}

std::optional<QString> PurchaseReturnModel::addedVatAccount(int vatCode) {
    const PurchaseReturnContext ctx = recalcContext();
    const auto code = ctx.vatCodes.constFind(vatCode);
    // A rate of up to 0.009 counts as none, as does a code missing from the context; both give no
    // account.
    if (code == ctx.vatCodes.constEnd() || code->added <= 0.009) return std::nullopt;
    return code->purchaseAccount;
}

// The same difference goes to the VAT account and to the line's debt account, on opposite sides,
// so the entries stay in balance. The totals are not touched here.
void PurchaseReturnModel::bookVatDifference(const QVariantList &row, const QString &vatAccount, double diff) {
    const PurchaseReturnLine l = pmLines.from(row);
    QList<PurchaseReturnAccount> acc = accounts();
    AddReturnEntry(acc, vatAccount, l.SkolSask, l.Pkodas, 0, diff);
    AddReturnEntry(acc, l.SkolSask, QString(), l.Pkodas, diff, 0);
    setAccounts(acc);
}

documents::ReturnTotalsCommon &PurchaseReturnModel::shownTotals() { return totals; }

bool PurchaseReturnModel::LoadReturn(int returnNumber) { return loadStored(returnNumber, false); }

bool PurchaseReturnModel::ShowSavedReturn(int returnNumber, const QList<ddf::rows::pirkim2> *written) {
    return loadStored(returnNumber, true, written);
}

// Common path of LoadReturn and ShowSavedReturn. When written is given, the lines are taken from
// those rows and the line table is not read again; otherwise they come from the table.
bool PurchaseReturnModel::loadStored(int returnNumber, bool afterOwnSave, const QList<ddf::rows::pirkim2> *written) {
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
    // The header's fields shown, read alone: each further field a cursor
    // reads costs it a statement.
    ddf::rows::pirkim1 h;
    // A field not listed here keeps its default in h, so one newly used below has to be added to
    // this list as well.
    const auto readShown = [&h](db::Table &t) {
        db::RowReader r(t);
        r.get(h.TpKodas, "TpKodas");
        r.get(h.TPav, "TPav");
        r.get(h.PKnyga, "PKnyga");
        r.get(h.Suma, "Suma");
        r.get(h.PVMsu, "PVMsu");
        r.get(h.TarosSuma, "TarosSuma");
        r.get(h.PardSuma, "PardSuma");
        r.get(h.Matats, "Matats");
        r.get(h.TFaktNr, "TFaktNr");
        r.get(h.GrazFaktura, "GrazFaktura");
    };
    if (!showStoredHeader(returnNumber, readShown)) {
        // After an own save the buffers were not emptied above, so it is done here; the commit
        // then makes the emptying last.
        if (afterOwnSave) clearBuffers();
        buffers.commit();
        return false;
    }
    supplier = h.TpKodas;
    supplierName = h.TPav;
    invoiceText = h.GrazFaktura.trimmed();
    supplierDocument = h.TFaktNr;
    matAts = h.Matats;
    bookNumber = h.PKnyga;
    // The mode is not read as a field of its own: an empty invoice text means Fifo. It has to be
    // set before the lines are built, because FillLineAccounts and the line prices depend on it.
    mode = invoiceText.isEmpty() ? ReturnMode::Fifo : ReturnMode::ByInvoice;
    // Whether the return is confirmed is known only after the header is read, so the emptying left
    // out above is made up for here.
    if (afterOwnSave && !storedConfirmed) clearBuffers();
    readSupplier();
    totals = PurchaseReturnTotals();
    // A confirmed return shows the sums stored in its header, for instance 100 and 21 as a grand
    // total of 121. For an unconfirmed one the totals stay at their initial values here.
    if (storedConfirmed) {
        totals.lineSums = h.Suma;
        totals.vat = h.PVMsu;
        totals.grand = h.Suma + h.PVMsu;
        totals.packaging = h.TarosSuma;
        totals.saleSums = h.PardSuma;
    }
    core::ReferenceLookups refs(dataFolder_);
    QList<PurchaseReturnLine> rows;
    QSet<int> invoices;
    const auto line = [&](const ddf::rows::pirkim2 &s) {
        // The goods' own fields first, the stored ones over them.
        PurchaseReturnLine r;
        r.Kodas = s.PrKodas;
        FillLineAccounts(r);
        r.GrazKiekis = s.PrKiekis;
        r.PardKaina = s.PardKaina;
        r.PardSuma = s.PardSuma;
        r.PVMSuma = s.PVMsuma;
        r.Pvm = s.PVM;
        r.Pkodas = s.Pkodas;
        r.EilNr = s.EilNr;
        r.Faktnr = s.GrazFaktura;
        r.SaskNr = s.GrazSaskaita;
        r.TekstoNr = s.TekstoNr;
        r.PirkimKaina = s.PirkKaina;
        if (mode == ReturnMode::ByInvoice) {
            r.Kaina = s.PrKaina;
            // In this mode the stored PiSuma is read as the quantity that was open for return, not
            // as an amount.
            r.Kiekis = s.PiSuma;
            r.Suma = s.PrSuma;
        } else {
            r.Kaina = s.PirkKaina;
            // In Fifo mode the sum is worked out and not read: 3 pieces at 2.50 give 7.50.
            r.Suma = documents::round2(r.GrazKiekis * r.Kaina);
        }
        if (r.TekstoNr != 0) r.Tekstas = refs.goodsText(r.Kodas, r.TekstoNr);
        rows << r;
        invoices.insert(r.Faktnr);
    };
    if (written) {
        for (const ddf::rows::pirkim2 &s : *written) line(s);
    } else {
        std::optional<StoredLineReader> read;
        forEachStoredLine(returnNumber, [&](db::Table &t) {
            // The reader needs an open table, so it is built at the first line and reused for the
            // rest.
            if (!read) read.emplace(t);
            line(read->at(t));
        });
    }
    refs.CloseLookupTables();
    if (!storedConfirmed && mode == ReturnMode::ByInvoice) {
        // Lines of an unconfirmed return can come from different invoices, so each takes the debt
        // account of its own. An invoice without an entry in the hash leaves the account empty.
        const QHash<int, QString> accounts = invoiceDebtAccounts(invoices);
        for (PurchaseReturnLine &r : rows) r.SkolSask = accounts.value(r.Faktnr);
    } else if (!storedConfirmed) {
        // Without invoices all lines share the supplier's account, looked up afresh and put over
        // the one FillLineAccounts set.
        const QString account = supplierDebtAccount();
        for (PurchaseReturnLine &r : rows) r.SkolSask = account;
    }
    setLines(rows);
    showStoredRows(returnNumber);
    buffers.commit();
    return true;
}

// False has two meanings: with abort set, a SaveAbort was thrown and its text is to be shown; with
// abort untouched, the step was stopped or not carried out. Other exceptions pass on to the
// caller.
bool PurchaseReturnModel::writeBody(bool save, const core::Answers &by, const std::function<void()> &beforeCommit,
                                    std::optional<QString> &abort) {
    try {
        return save ? SaveReturnBody(*this, by, beforeCommit) != SaveOutcome::Stopped
                    : DeleteReturnBody(*this, by, beforeCommit);
    } catch (const SaveAbort &e) {
        abort = e.text();
    }
    return false;
}

}  // namespace purchases
