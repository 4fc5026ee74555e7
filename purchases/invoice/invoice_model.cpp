/*
 * Holds one purchase invoice while it is shown, entered and changed, with its lines, costs,
 * advances and posting rows in buffers. Showing or creating an invoice clears the buffers and
 * derived fields, then reads the header, then what hangs on it (supplier, term, currency,
 * department), and only then the lines and costs. Each calculation copies header and derived
 * fields into a RecalcState, runs the free functions of this namespace on it and brings the result
 * back through applyRecalc. The flags isNew, copy, confirmed and marksModified steer locking,
 * loading and the save question, so the order in which they are set matters. Saving and deleting
 * are passed on to SaveInvoiceBody and DeleteInvoiceBody.
 */
#include "purchases/invoice/invoice_model.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "ddf/rows/Pirkuz1.h"
#include "ddf/rows/mok1.h"
#include "ddf/rows/pirkim2.h"
#include "ddf/rows/pirkim3.h"
#include "ddf/rows/pirkim6.h"
#include "ddf/rows/pirkim7.h"
#include "ddf/rows/pirkuz2.h"
#include "ddf/rows/pirknyg1.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/document_steps.h"
#include "documents/invoice_core.h"
#include "documents/numbering.h"
#include "documents/save_abort.h"
#include "documents/stored_rows.h"
#include "platform/db/table.h"
#include "purchases/invoice/advances.h"
#include "purchases/invoice/invoice_save.h"
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/invoice/purchase_settings.h"
#include "stock/lot_read.h"

#include <cmath>

namespace purchases {

namespace {

QString imL(const char *s) { return QString::fromLatin1(s); }

constexpr char kTitle[] = "Pirkimo faktūra";
constexpr char kNewTitle[] = "Pirkimo faktūra - nauja";

documents::NumberSeries invoiceSeries(const QString &folder) {
    return {folder, imL(ddf::pirkim1::table_), QString(), {}, imL(ddf::pirkim1::FaktNr)};
}

// The title prefix of a chosen expense item goes in front of the caption.
QString withExpensePrefix(const QString &caption) {
    const QString prefix = core::session().expenseItemTitle;
    // The startsWith test keeps the prefix from being put in front twice when a caption already
    // carries it.
    if (prefix.isEmpty() || caption.startsWith(prefix)) return caption;
    return prefix + caption;
}

}  // namespace

// Empty arguments fall back to the session's folders. The lookups are built from the member
// dataFolder_, so that member has to be initialised before them.
PurchaseInvoiceModel::PurchaseInvoiceModel(const QString &dataFolder, const QString &workFolder,
                                           const QString &pdbPath)
    : dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      pdbPath_(pdbPath.isEmpty() ? core::session().pdbPath : pdbPath),
      lookups_(std::make_unique<DbPurchaseLookups>(dataFolder_)) {
    answers = core::promptAnswers();
    // The state holds a plain pointer to the lookups owned here, so it has to be set again
    // whenever state is replaced.
    state.lookups = lookups_.get();
    baseSign = currencySign = core::companySettings().currencySign;
    createBuffers();
}

PurchaseLookups &PurchaseInvoiceModel::lookups() { return *lookups_; }

// ---------------------------------------------------------------- state

bool PurchaseInvoiceModel::numberEditable() const { return isNew && !core::companySettings().NegalimaKeistiNr; }

// The first entry follows modified, the third is off for a new invoice, and the fourth needs both
// deleteAllowed and an invoice already stored; the others stay 1.
std::array<int, 8> PurchaseInvoiceModel::toolbarState() const {
    return {modified ? 1 : 0, 1, isNew ? 0 : 1, deleteAllowed && !isNew ? 1 : 0, 1, 1, 1, 1};
}

// Clears what is derived from an invoice but leaves header, isNew, copy, marksModified and the
// number text alone; the callers set those themselves, before or after.
void PurchaseInvoiceModel::resetState() {
    confirmed = posted = costsDistributed = costsChanged = vatByHand = lotsIssued = false;
    production = returnDocument = advanceFlag = quantitiesBox = bookBox = buyerPaysVat = false;
    advanceIndicator = false;
    advancesOpen = false;
    baseView = false;
    bookNumberLabel.clear();
    termType = imL(kTermNormal);
    termAccount.clear();
    dueDate.clear();
    supplierName.clear();
    supplierKind = 0;
    supplierVatCode.clear();
    debtClient = 0;
    debtClientAccount.clear();
    departmentName.clear();
    departmentSuffix.clear();
    departmentAccount.clear();
    personName.clear();
    personAccount.clear();
    debtDepartmentFound = false;
    currencySign = baseSign;
    unitsPerEuro = 1;
    totals = PurchaseTotals();
    state = RecalcState();
    // The fresh RecalcState above lost the lookups pointer, and the calculations need it.
    state.lookups = lookups_.get();
    closeAfterSave = false;
}

void PurchaseInvoiceModel::showOrError(int code, const QString &text) {
    answers.show(core::Ask::notice(code, text));
}

// The fields are cleared first, so an empty or unknown supplier leaves no name or VAT code of the
// previous one. The debt client is the supplier itself unless the rule at the end replaces it.
void PurchaseInvoiceModel::readSupplier() {
    supplierName.clear();
    supplierKind = 0;
    supplierVatCode.clear();
    debtClient = header.TpKodas;
    debtClientAccount.clear();
    if (header.TpKodas == 0) return;
    const std::optional<core::CurrentClientRecord> c = lookups_->client(header.TpKodas);
    if (!c) return;
    supplierName = c->TPav;
    supplierKind = c->Poztp;
    supplierVatCode = c->PozPVM.trimmed();
    const PurchaseSettingsRow s = ReadPurchaseSettings(dataFolder_);
    // For a supplier of kind 6 the debt is carried by the client named in the settings, with that
    // client's Ksask2 as the account; an unknown client there leaves the account empty.
    if (s.PavNr != 0 && supplierKind == 6) {
        debtClient = s.PavNr;
        const std::optional<core::CurrentClientRecord> d = lookups_->client(s.PavNr);
        debtClientAccount = d ? d->Ksask2.trimmed() : QString();
    }
}

void PurchaseInvoiceModel::readDepartment() {
    departmentName.clear();
    departmentSuffix.clear();
    departmentAccount.clear();
    if (header.PKodas == 0) return;
    if (const std::optional<core::CurrentDepartmentRecord> d = lookups_->department(header.PKodas)) {
        departmentName = d->Pava;
        departmentSuffix = d->Subsask.trimmed();
        departmentAccount = d->Bsask.trimmed();
    }
}

// The state is a snapshot and does not follow later changes of the header or flags, so this runs
// again before each calculation.
void PurchaseInvoiceModel::fillRecalcState() {
    const PurchaseSettingsRow s = ReadPurchaseSettings(dataFolder_);
    state.settings = nullptr;
    state.lookups = lookups_.get();
    state.supplier = header.TpKodas;
    state.supplierKind = supplierKind;
    state.termType = termType;
    state.termAccount = termAccount;
    state.advanceFlag = advanceFlag;
    state.headerDepartment = header.PKodas;
    state.departmentSuffix = departmentSuffix;
    state.personGiven = header.Matats != 0;
    state.personAccount = personAccount;
    // A debt department that the lookup did not find is passed as 0, the same as none.
    state.debtDepartment = debtDepartmentFound ? header.SkolPkodas : 0;
    state.expenseItemPick = core::session().expenseItem.trimmed().toInt();
    state.vatByHand = vatByHand;
    // Taken before applyRecalc writes totals.vat anew, so a VAT amount typed by hand reaches the
    // calculation.
    state.typedVat = totals.vat;
    state.buyerPaysVat = buyerPaysVat;
    state.costsChanged = costsChanged;
    state.debtClientSet = debtClient != 0 && debtClient != header.TpKodas;
    state.debtClientAccount = debtClientAccount;
    state.settingsDebtClient = s.PavNr;
    state.settingsDebtClientAccount.clear();
    if (s.PavNr != 0)
        if (const auto d = lookups_->client(s.PavNr)) state.settingsDebtClientAccount = d->Ksask2.trimmed();
    state.currency = header.VKodas;
    // A rate or unit count of 0 is read as 1, since amounts are converted by dividing by the one
    // and multiplying by the other.
    state.rate = header.Vkursas == 0 ? 1 : header.Vkursas;
    state.units = header.Vkiekis == 0 ? 1 : header.Vkiekis;
    state.currentLine = currentLine;
    state.advancesOpen = advancesOpen;
    state.costsTotal = totals.costsBase;
    state.otherSuppliersCosts = totals.otherSuppliersCosts;
    state.invoiceDate = header.FaktD;
}

void PurchaseInvoiceModel::SelectSettlementAccount() {
    fillRecalcState();
    // The namespace has to be written out: inside the class the bare name finds this method, which
    // takes no argument. The chosen account comes back in state.settlementAccount.
    purchases::SelectSettlementAccount(state);
}

// With full false only the lines and the main totals are renewed; account rows, rate effect and
// cost difference stay from the last full calculation.
void PurchaseInvoiceModel::applyRecalc(const RecalcResult &r, bool full) {
    for (const int code : r.unknownVatCodes) showOrError(7, QString::number(code));
    // The old and new lists are both handed over, so the buffer write can be limited to lines that
    // differ.
    writeChangedLines(lines(), r.lines);
    totals.net = r.net;
    totals.vat = r.vat;
    totals.baseNet = r.baseNet;
    totals.baseVat = r.baseVat;
    totals.discount = r.discount;
    totals.packaging = r.packaging;
    totals.saleSum = r.saleSum;
    totals.advancesCovered = r.advancesCovered;
    if (!full) return;
    totals.advanceRateEffect = r.advanceRateEffect;
    totals.costDifference = r.costDifference;
    QList<AccountRow> rows = r.accounts;
    for (AccountRow &a : rows) a.Pavadinimas = lookups_->accountName(a.Saskaita);
    setAccountRows(rows);
    // Rows that came from the cost distribution or carry an expense code are kept, and the rest
    // are replaced by the new posting rows. Without this filter each recalculation would add its
    // posting rows once more.
    if (costsChanged) {
        QList<CostAccountRow> kept;
        for (const CostAccountRow &c : costAccountRows())
            if (c.fromDistribution || !c.IslKod.isEmpty()) kept << c;
        setCostAccountRows(kept + r.postingRows);
    }
}

// Advances take part only while their list is open. A full calculation may say that the advance
// flag should change, and then a second pass follows with the new flag.
void PurchaseInvoiceModel::Recalculate(bool full) {
    fillRecalcState();
    const RecalcResult r =
        purchases::Recalculate(lines(), costs(), advancesOpen ? advances() : QList<AdvanceRow>(), state, full);
    applyRecalc(r, full);
    // The second pass is for full calculations of an unconfirmed invoice whose flag really
    // changes. Its own box4 is not examined, so the two passes cannot go on in a loop.
    if (!full || !r.box4 || *r.box4 == advanceFlag || confirmed) return;
    // Box4 follows the advances; its click rule may recalculate once more.
    advanceFlag = *r.box4;
    header.Avans = advanceFlag ? 1 : 0;
    if (header.TpKodas != 0) SelectSettlementAccount();
    if (lineCount() > 0 && !costsDistributed) {
        // Filled again because the first applyRecalc changed totals that the state copies, such as
        // the VAT.
        fillRecalcState();
        applyRecalc(purchases::Recalculate(lines(), costs(), advancesOpen ? advances() : QList<AdvanceRow>(), state,
                                           true),
                    true);
    } else if (costsDistributed && advanceFlag) {
        // With costs already distributed their rows are not calculated anew; only the supplier's
        // own rows get the new settlement account, and rows with the VAT mark keep theirs.
        QList<CostAccountRow> rows = costAccountRows();
        for (CostAccountRow &c : rows)
            if (c.Tiekejas == header.TpKodas && c.Otipas != QLatin1String(kVatMark)) c.Ksask = state.settlementAccount;
        setCostAccountRows(rows);
    }
}

// Does the calculation of Recalculate without touching lines, totals or the advance flag: the
// second pass works on a copy of the state, and the outcome is returned. A change to the two-pass
// rule there has to be made here as well.
PurchaseInvoiceModel::Recomputed PurchaseInvoiceModel::recompute() {
    fillRecalcState();
    Recomputed out;
    out.state = state;
    out.advanceFlag = advanceFlag;
    // The rows are read once, so both passes work on the same data.
    const QList<LineRow> rows = lines();
    const QList<CostRow> costRows = costs();
    const QList<AdvanceRow> offered = advancesOpen ? advances() : QList<AdvanceRow>();
    out.result = purchases::Recalculate(rows, costRows, offered, out.state, true);
    if (out.result.box4 && *out.result.box4 != advanceFlag && !confirmed) {
        out.advanceFlag = *out.result.box4;
        out.state.advanceFlag = out.advanceFlag;
        if (header.TpKodas != 0) purchases::SelectSettlementAccount(out.state);
        if (!rows.isEmpty() && !costsDistributed)
            out.result = purchases::Recalculate(rows, costRows, offered, out.state, true);
    }
    return out;
}

void PurchaseInvoiceModel::sumWeights() {
    // When the weight setting is off, the weight totals are left as they are, not set to 0.
    if (!core::companySettings().PrekesSvoris) return;
    double net = 0, gross = 0;
    for (const LineRow &l : lines()) {
        net += l.Netto2;
        gross += l.Brutto2;
    }
    totals.netWeight = net;
    totals.grossWeight = gross;
}

// Deleting also needs marksModified, so a caller that changes that flag should do so first or set
// deleteAllowed itself.
void PurchaseInvoiceModel::ApplyEditLock(bool makeEditable) {
    editable = makeEditable;
    deleteAllowed = makeEditable && marksModified;
}

void PurchaseInvoiceModel::SetModified() {
    // While marksModified is off, as for a confirmed invoice on show, changes do not count and no
    // save question follows.
    if (!marksModified || modified) return;
    modified = true;
    deleteAllowed = true;
}

// True tells the caller to go on. An invoice without lines is left without a question, and after
// Yes the result of the save decides, so a failed save keeps the user on the invoice.
bool PurchaseInvoiceModel::AskSaveChanges() {
    if (!modified || lineCount() == 0) return true;
    switch (answers.answer(core::Ask::question(2))) {
    case core::Answer::Yes: return Uzrasyti();
    case core::Answer::No: return true;
    default: return false;
    }
}

bool PurchaseInvoiceModel::closeQuestion() { return AskSaveChanges(); }

// With these three flags cleared the number can no longer be edited and AskSaveChanges has nothing
// to ask.
void PurchaseInvoiceModel::Nutr() {
    isNew = false;
    modified = false;
    copy = false;
}

// ---------------------------------------------------------------- numbers, term, currency

void PurchaseInvoiceModel::CheckInvoiceNumber() {
    // Only a new invoice can take another number; for a stored one the typed text is not looked
    // at.
    if (!isNew) return;
    bool ok = false;
    const qint64 typed = numberText.trimmed().toLongLong(&ok);
    // Text that is no number is reported and the edit goes back to the number held in the header.
    if (!ok) {
        showOrError(3, numberText);
        numberText = QString::number(header.FaktNr);
        return;
    }
    header.FaktNr = int(typed);
    const documents::NumberSeries series = invoiceSeries(dataFolder_);
    if (typed >= 1 && documents::numberTaken(series, typed)) {
        showOrError(4, QString::number(typed));
        // A taken number is reported and replaced by a free one after it, so the user need not
        // search.
        header.FaktNr = int(documents::freeNumberAfter(series, typed, 9));
    }
    // The text is written back from the number, so an entry such as " 007 " is shown as 7.
    numberText = QString::number(header.FaktNr);
}

bool PurchaseInvoiceModel::SetDueDate() {
    const QString code = header.MTerm.trimmed();
    // The call fills term type, term account and due date in one go; an unknown code is reported
    // and gives false.
    if (!documents::TakeDueTerm(dataFolder_, code, header.FaktD, termType, termAccount, dueDate)) {
        showOrError(7, QStringLiteral("Mok.term.") + code);
        return false;
    }
    // The purchase reads the term's type in capitals.
    termType = termType.toUpper();
    return true;
}

void PurchaseInvoiceModel::ShowCurrency(bool takeRate) {
    if (header.TpKodas == 0) return;
    // A code with no sign at rate 1 is no currency here.
    documents::ShowHeaderCurrency(dataFolder_, header.FaktD, takeRate, true, baseSign,
                                  {header.VKodas, header.Vkursas, header.Vkiekis, currencySign, unitsPerEuro});
    // Only a positive net sum is recalculated. While an invoice is being shown, this is called
    // with the totals just reset and the lines not yet loaded, so nothing is calculated too early.
    if (totals.net > 0) Recalculate(true);
}

// Shows the postings as stored instead of calculating them: Sapoz 1 puts the sum on the debit
// side, any other value on the credit side. The totals are then taken from the header.
void PurchaseInvoiceModel::ShowAccountLines() {
    QList<AccountRow> rows;
    documents::ForEachStoredRow<ddf::rows::pirkim3>(dataFolder_, header.FaktNr, [&](const ddf::rows::pirkim3 &s) {
        AccountRow r;
        r.Saskaita = s.Bsask.trimmed();
        (s.Sapoz == 1 ? r.Dsuma : r.Ksuma) = s.Suma;
        r.Ksask = QString::number(s.Sapoz);
        r.Pkodas = s.Pkodas;
        r.Projekt = s.Projekt;
        r.Objekt = s.Objekt;
        r.Pkn = s.Otipas;
        r.Pavadinimas = lookups_->accountName(r.Saskaita);
        rows << r;
    });
    setAccountRows(rows);
    totals.baseVat = header.PVMsu;
    totals.baseNet = header.Suma;
    totals.net = header.VKodas == 0 ? header.Suma : header.Vsuma;
    // The header keeps VAT in the base currency only, so it is turned back into the document's:
    // 210.00 at a rate of 2.5 for 1 unit gives 84.00. The test on the rate prevents a division by
    // zero.
    totals.vat = header.VKodas != 0 && header.Vkursas > 0.000001
                     ? documents::round2(header.PVMsu / header.Vkursas * (header.Vkiekis == 0 ? 1 : header.Vkiekis))
                     : header.PVMsu;
}

// Folder and date are copied into the returned function, so it keeps the date of this moment and
// does not depend on the model staying alive.
RateAt PurchaseInvoiceModel::rateAtInvoiceDate() const {
    const QString folder = dataFolder_;
    const QString date = header.FaktD;
    return [folder, date](int currency) -> std::pair<double, int> {
        if (currency == 0) return {1.0, 1};
        // The rate found is left in the shared currency state, so it is read straight away, before
        // another lookup can replace it. Fewer than 1 unit counts as 1.
        core::FindCurrencyRate(folder, currency, date, true);
        const core::CurrencyState &c = core::currencyState();
        return {c.CurrencyRate, c.RateUnits < 1 ? 1 : c.RateUnits};
    };
}

// ---------------------------------------------------------------- showing

void PurchaseInvoiceModel::loadLines() {
    const core::CompanySettings &cs = core::companySettings();
    const int priceDecimals = cs.company.Pirk_Kain;
    const bool currency = header.VKodas != 0;
    const double rate = header.Vkursas == 0 ? 1 : header.Vkursas;
    const double units = header.Vkiekis == 0 ? 1 : header.Vkiekis;
    QList<LineRow> rows;
    core::ReferenceLookups refs(dataFolder_);
    documents::ForEachStoredRow<ddf::rows::pirkim2>(dataFolder_, header.FaktNr, [&](const ddf::rows::pirkim2 &s) {
        LineRow l;
        double price = 0;
        // PiSuma is the line's share of the distributed costs. A single line with more than 0.001
        // of it marks the whole invoice as distributed, which ShowInvoice tests afterwards.
        if (std::fabs(s.PiSuma) <= 0.001) {
            price = s.PirkKaina != 0 ? s.PirkKaina : s.PrKaina;
        } else {
            costsDistributed = costsChanged = true;
            // The stored purchase price comes first, then sum by quantity, then PrKaina. With two
            // decimals, a sum of 100 for 3 units gives 33.33; a quantity of 0 goes to the last
            // choice.
            price = s.PirkKaina != 0 ? s.PirkKaina
                    : s.PrKiekis != 0 ? core::RoundToDecimals(priceDecimals, s.PrSuma / s.PrKiekis)
                                      : s.PrKaina;
        }
        l.Kodas = s.PrKodas;
        l.Kiekis = s.PrKiekis;
        l.FizinisKiekis = s.FizinisKiekis;
        // Adds to a total that resetState has emptied, so loading the lines twice without a reset
        // would double it.
        totals.physicalQuantity += s.FizinisKiekis;
        // In a currency invoice the stored currency amounts are taken as they are; the price
        // worked out above serves the base currency only.
        if (currency) {
            l.Kaina = s.Vkaina;
            l.Suma = s.Vsuma;
        } else if (returnDocument) {
            l.Suma = s.PrSuma;
            l.Kaina = price;
            // In a return whose VAT code has a non-zero Pvmpr2, the VAT is put into the sum and
            // the price is derived from it: 100 with 21 VAT for 10 units gives a sum of 121 and a
            // price of 12.1.
            const std::optional<VatCode> vat = lookups_->vatCode(s.PVM);
            if (vat && vat->Pvmpr2 != 0) {
                l.Suma += s.PVMsuma;
                if (s.PrKiekis != 0) l.Kaina = l.Suma / s.PrKiekis;
            }
        } else {
            // The shown sum includes the line's share of costs, while the price stays the purchase
            // price without it.
            l.Suma = s.PrSuma + s.PiSuma;
            l.Kaina = price;
        }
        if (!returnDocument) {
            // The cost share is kept twice, in the document's currency and in the base one: 50 at
            // a rate of 2.5 for 1 unit is 20.
            l.Pisl = documents::round2(s.PiSuma / rate * units);
            l.PislLt = s.PiSuma;
        }
        l.Pvm = s.PVM;
        l.Sutartis = s.Sutartis;
        l.Padalinys = s.Pkodas;
        l.GaliojaIki = s.GaliojaIki;
        l.Projekt = s.Projekt;
        l.Objekt = s.Objekt;
        l.Istraipsnis = s.Istraipsnis;
        l.Fondas = s.Fondas;
        l.PardKaina = s.PardKaina;
        l.PardSuma = s.PardSuma;
        l.Nuolaida = s.Nuolaida;
        l.PVMSuma = s.PVMsuma;
        l.Bsask = s.bsask.trimmed();
        l.Pazymeta = !confirmed;
        if (s.TekstoNr != 0) {
            l.Tekstas = refs.goodsText(l.Kodas, s.TekstoNr);
            // A copy takes the wording but not the number of the stored text, so the two invoices
            // do not share one text record.
            l.TekstoNr = copy ? 0 : s.TekstoNr;
        }
        // Weights are stored for the whole line and the weight of one unit is derived: 12 for 4
        // units gives 3. With quantity 0 only the line weights are filled.
        if (std::fabs(s.NettoSvoris) > 0.00001 || std::fabs(s.BruttoSvoris) > 0.00001) {
            if (l.Kiekis != 0) {
                l.Netto1 = core::RoundToDecimals(cs.company.Svoris_Decm, s.NettoSvoris / l.Kiekis);
                l.Brutto1 = core::RoundToDecimals(cs.company.Svoris_Decm, s.BruttoSvoris / l.Kiekis);
            }
            l.Netto2 = s.NettoSvoris;
            l.Brutto2 = s.BruttoSvoris;
        }
        // Name, unit and article are not read from the invoice row but from the goods item as it
        // is now; if the item is not found they stay empty.
        if (const std::optional<core::CurrentGoodsRecord> g = lookups_->goodsItem(l.Kodas)) {
            documents::TakeGoodsNames(*g, l.Pavadinimas, l.Vnt, l.Artikulas, l.Tara);
            l.Poz = g->Poz;
            l.Sand = g->Stocked;
        }
        if (l.Padalinys != 0)
            if (const auto d = lookups_->department(l.Padalinys)) l.SubSask = d->Subsask.trimmed();
        rows << l;
    });
    refs.CloseLookupTables();
    setLines(rows);
}

void PurchaseInvoiceModel::loadCosts() {
    QList<CostRow> rows;
    documents::ForEachStoredRow<ddf::rows::pirkim6>(dataFolder_, header.FaktNr, [&](const ddf::rows::pirkim6 &s) {
        CostRow c;
        c.Kodas = s.IslKod.trimmed();
        c.Suma = s.Vsuma;
        c.Vkodas = s.Vkodas;
        c.Vkursas = s.Vkursas;
        c.Tiekejas = s.Tpkodas;
        c.Tfaktnr = s.Tfaktnr;
        c.Bsask = s.Bsask.trimmed();
        c.Vkiekis = s.Vkiekis;
        c.PVMkodas = s.PVMkodas;
        c.PVMSuma = s.PVMsuma;
        c.Paskirstyta = s.Paskirstyta;
        // A cost not yet distributed starts out ticked for distribution, a distributed one
        // unticked.
        c.Paskirstyti = !s.Paskirstyta;
        c.Tiekejas2 = s.Tpkodas;
        c.PaskirstytaSuma = s.Suma;
        c.SaskNr = s.SaskNr;
        // Only distributed costs of a supplier other than the invoice's own count here. They are
        // added unrounded and rounded once after the loop, so small differences do not pile up.
        if (c.Paskirstyta && c.Tiekejas != 0 && c.Tiekejas != header.TpKodas)
            totals.otherSuppliersCosts += CostBaseAmount(c);
        rows << c;
    });
    totals.otherSuppliersCosts = documents::round2(totals.otherSuppliersCosts);
    setCosts(rows);
}

void PurchaseInvoiceModel::LoadAdvances() {
    const core::CompanySettings &cs = core::companySettings();
    advancesOpen = true;
    advancesStale = false;
    // A confirmed invoice is offered no advances: the list is opened but empty, and
    // layStoredCoverings then fills in what was covered.
    if (confirmed) {
        setAdvances({});
        return;
    }
    AdvanceQuery q;
    q.supplier = header.TpKodas;
    q.invoiceDate = header.FaktD;
    q.contract = header.Sutartis != 0 ? QString::number(header.Sutartis) : QString();
    // A new invoice is not stored yet, so 0 is passed instead of its proposed number.
    q.invoice = isNew ? 0 : header.FaktNr;
    q.byContract = cs.AvansaiPagalSutartis;
    q.byLines = cs.MokPagalProjektus;
    setAdvances(SupplierAdvances(dataFolder_, q));
}

// Needs LoadAdvances to have run, since it lays the stored coverings over the rows that call put
// into the buffer.
void PurchaseInvoiceModel::layStoredCoverings() {
    QList<AdvanceRow> rows = advances();
    LayCoverings(rows, StoredCoverings(dataFolder_, header.FaktNr), confirmed, dataFolder_);
    setAdvances(rows);
}

// Loads the invoice whose number stands in header.FaktNr. When it is not found the result is false
// and the model is left cleared, with only the number kept.
bool PurchaseInvoiceModel::ShowInvoice() {
    const core::CompanySettings &cs = core::companySettings();
    // Number and copy flag are put aside, as the header is replaced before it is read.
    const int number = header.FaktNr;
    const bool asCopy = copy;
    ClearBuffers();
    resetState();
    header = PurchaseHeader();
    header.FaktNr = number;
    numberText = QString::number(number);
    bool found = false;
    {
        db::Table t(dataFolder_, imL(ddf::pirkim1::table_));
        t.open(db::OpenMode::ReadOnly);
        found = t.findKey({number});
        if (found) header.read(t);
    }
    if (!found) return false;
    if (header.Odata.trimmed().isEmpty()) header.Odata = header.FaktD;
    production = header.Gpoz.trimmed() == QLatin1String("G");
    returnDocument = header.Tipas.trimmed() == QLatin1String("G");
    posted = header.BuhPoz;
    advanceFlag = header.Avans == 1;
    confirmed = header.PKnyg.trimmed() == QLatin1String("T");
    quantitiesBox = header.TPoz.trimmed() == QLatin1String("T");
    buyerPaysVat = header.IsKur == kBuyerPaysVatMark;
    bookNumberLabel = header.PKnyga != 0 ? QStringLiteral("Sąsk.Nr.") + QString::number(header.PKnyga) : QString();
    // These steps need the header just read and have to come before loadLines, which uses the
    // rate, the confirmed flag and the return flag.
    readSupplier();
    SetDueDate();
    ShowCurrency(true);
    // A stored rate or unit count of 0 becomes 1, because the cost total further down is divided
    // by the rate.
    if (header.VKodas != 0) {
        if (header.Vkiekis == 0) header.Vkiekis = 1;
        if (header.Vkursas == 0) header.Vkursas = 1;
    } else {
        header.Vkursas = 1;
        header.Vkiekis = 1;
    }
    readDepartment();
    rememberedDepartment = header.PKodas;
    if (header.Matats != 0)
        if (const auto e = core::ReferenceLookups(dataFolder_).findEmployee(header.Matats)) {
            personName = (*e)[0];
            personAccount = (*e)[5].trimmed();
        }
    debtDepartmentFound = header.SkolPkodas != 0 && lookups_->department(header.SkolPkodas).has_value();
    // Set before the lines are loaded, as loadLines decides by it whether to keep the text
    // numbers.
    copy = asCopy;
    loadLines();
    // The totals are first taken as stored. An open invoice without distributed costs has them
    // calculated afresh further down; the others keep these.
    totals.vat = header.PVMsu;
    totals.net = header.VKodas == 0 ? header.Suma : header.Vsuma;
    totals.costDifference = header.IslPaklaida;
    totals.packaging = header.TarosSuma;
    totals.advancesCovered = header.AvSuma;
    totals.saleSum = header.PardSuma;
    totals.discount = header.NuolaidSuma;
    // The advance list is opened during loading only if the invoice has something covered.
    if (std::fabs(header.AvSuma) > 0.001) {
        LoadAdvances();
        layStoredCoverings();
    }
    loadCosts();
    totals.costsBase = header.ISuma;
    totals.costsDocument = header.VKodas != 0 ? documents::round2(header.ISuma / header.Vkursas * header.Vkiekis)
                                              : header.ISuma;
    // The distributed costs' rows by account, which a save of the invoice
    // books again (also a confirmed one, re-saved after F4).
    QList<CostAccountRow> stored;
    // The flag was set by loadLines from the cost shares of the lines, so this test works only
    // after it.
    if (costsDistributed) {
        documents::ForEachStoredRow<ddf::rows::pirkim7>(dataFolder_, number, [&](const ddf::rows::pirkim7 &s) {
            CostAccountRow r;
            r.Tiekejas = s.Tiekejas;
            r.IslKod = s.IslKod.trimmed();
            r.Pkodas = s.Pkodas;
            r.Bsask = s.Bsask.trimmed();
            r.Ksask = s.Ksask.trimmed();
            r.Suma = s.Suma;
            r.Otipas = s.Otipas.trimmed();
            r.fromDistribution = !r.IslKod.isEmpty();
            stored << r;
        });
    }
    // A confirmed or production invoice shows its stored postings and is not recalculated, so its
    // figures stay as booked. An open one with stored cost rows also shows them; any other is
    // calculated anew.
    if (confirmed || production) {
        setCostAccountRows(stored);
        ShowAccountLines();
    } else {
        SelectSettlementAccount();
        if (!stored.isEmpty()) {
            setCostAccountRows(stored);
            ShowAccountLines();
        } else {
            Recalculate(true);
        }
    }
    sumWeights();
    // A lot of this receipt with a quantity already issued locks the invoice, and UnlockForEditing
    // refuses it too.
    if (quantitiesBox && !posted) {
        db::Table lots(dataFolder_, stock::LotTable());
        lots.open(db::OpenMode::ReadOnly);
        for (const stock::Lot &l : stock::ReceiptLots(lots, number))
            if (l.Pardkie > 0.000001) lotsIssued = true;
    }
    bookBox = confirmed;
    if (copy) {
        ApplyEditLock(true);
    } else {
        isNew = false;
        if (quantitiesBox || lotsIssued || confirmed) {
            ApplyEditLock(false);
        } else {
            ApplyEditLock(true);
            // Set directly, because ApplyEditLock looks at marksModified, which may still hold the
            // value of the invoice shown before.
            deleteAllowed = true;
        }
        modified = false;
    }
    title = withExpensePrefix(QString::fromUtf8(kTitle));
    // Production and return documents are locked last, so this overrides the choice made above.
    if (production) {
        ApplyEditLock(false);
        title += QStringLiteral(" - gamyba");
    }
    if (returnDocument) {
        ApplyEditLock(false);
        title += QStringLiteral(" - grąžinimas");
    }
    vatByHand = false;
    // From here on SetModified works for an open invoice or a copy and does nothing for a
    // confirmed one.
    marksModified = !confirmed || copy;
    // The indicator lights when the book entry has more than 0.01 unpaid and the supplier has a
    // confirmed advance with more than 0.009 left; the search ends at the first such advance.
    if (cs.TLKPozymis && header.PKnyga != 0) {
        db::Table book(dataFolder_, imL(ddf::pirknyg1::table_));
        book.open(db::OpenMode::ReadOnly);
        if (book.findKey({header.PKnyga}) &&
            book.field(imL(ddf::pirknyg1::Suma)).asFloat() - book.field(imL(ddf::pirknyg1::ASuma)).asFloat() > 0.01) {
            db::Table p(dataFolder_, imL(ddf::mok1::table_));
            p.open(db::OpenMode::ReadOnly);
            p.setIndexFields(imL(ddf::mok1::Tpkodas));
            p.setRange({header.TpKodas}, {header.TpKodas});
            for (p.first(); !p.eof() && !advanceIndicator; p.next()) {
                ddf::rows::mok1 m;
                m.read(p);
                advanceIndicator = m.Tpoz.trimmed() == QLatin1String("T") && m.Avans == 1 && m.Suma - m.ASuma > 0.009;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------- new

void PurchaseInvoiceModel::NewInvoice(bool asCopy) {
    const core::CompanySettings &cs = core::companySettings();
    const PurchaseHeader shown = header;
    ClearBuffers();
    resetState();
    rememberedText.clear();
    isNew = true;
    copy = asCopy;
    marksModified = true;
    lotsIssued = false;
    if (asCopy) {
        header = shown;
        // The source is read again from the database by its number, so changes not saved in the
        // shown invoice do not reach the copy.
        ShowInvoice();
        isNew = true;
        copy = true;
        lotsIssued = false;
        // The copy must not inherit the state of its source: confirmation, posting, book number
        // and paid or covered sums are cleared.
        confirmed = false;
        posted = false;
        header.TPoz.clear();
        header.PKnyg.clear();
        header.PKnyga = 0;
        header.BuhPoz = false;
        header.ASuma = header.VApsuma = header.AvSuma = 0;
        bookNumberLabel.clear();
        // Follows the clearing of confirmed and the setting of isNew, since a confirmed invoice
        // would get an empty list and a stored number would be passed to the query.
        LoadAdvances();
        advanceIndicator = !advances().isEmpty();
        advanceFlag = false;
        header.Avans = 0;
        marksModified = true;
        // A copy counts as changed from the start, so leaving it asks about saving; an empty new
        // invoice does not.
        modified = true;
    } else {
        header = PurchaseHeader();
        header.FaktD = documents::NewDocumentDate();
        header.Odata = header.FaktD;
        if (cs.Pirkim != 0) {
            header.PKodas = cs.Pirkim;
            readDepartment();
            rememberedDepartment = header.PKodas;
        }
        dueDate = header.FaktD;
        modified = false;
    }
    title = withExpensePrefix(QString::fromUtf8(kNewTitle));
    // The next number is the last one in the settings plus 1. It is set only now because
    // ShowInvoice needed the source's number in the header.
    header.FaktNr = ReadPurchaseSettings(dataFolder_).Faktnr + 1;
    numberText = QString::number(header.FaktNr);
    confirmed = false;
    quantitiesBox = bookBox = false;
    // Lifts the lock that ShowInvoice may have put on when the source was confirmed, issued or a
    // return.
    ApplyEditLock(true);
    advancesStale = true;
}

void PurchaseInvoiceModel::NewFromPrepaymentInvoice(int prepayment) {
    const core::CompanySettings &cs = core::companySettings();
    ClearBuffers();
    resetState();
    header = PurchaseHeader();
    title = withExpensePrefix(QString::fromUtf8(kNewTitle));
    isNew = true;
    copy = false;
    marksModified = true;
    header.FaktNr = ReadPurchaseSettings(dataFolder_).Faktnr + 1;
    numberText = QString::number(header.FaktNr);
    ApplyEditLock(true);
    modified = true;
    prepaymentNumber = prepayment;
    prepaymentLinkPending = true;
    // Set after resetState, which would clear it.
    closeAfterSave = true;
    db::Table u1(dataFolder_, imL(ddf::Pirkuz1::table_));
    u1.open(db::OpenMode::ReadOnly);
    // If the prepayment is not found, the header keeps its empty values and the form still opens
    // as a new invoice.
    if (u1.findKey({prepayment})) {
        ddf::rows::Pirkuz1 p;
        p.read(u1);
        header.FaktD = header.Odata = p.Faktd;
        header.TpKodas = p.Tpkodas;
        header.TPav = p.Tpav;
        header.MTerm = p.Mterm.trimmed();
        header.TFaktNr = p.Tfaktnr;
        header.VKodas = p.Vkodas;
        header.PKodas = p.Pkodas;
        header.Vkursas = p.Vkursas == 0 ? 1 : p.Vkursas;
        header.Vkiekis = p.Vkiekis == 0 ? 1 : p.Vkiekis;
    }
    u1.close();
    readSupplier();
    readDepartment();
    rememberedDepartment = header.PKodas;
    const bool ownVat = cs.AVANS_PVM_E1;
    QList<LineRow> rows;
    documents::ForEachStoredRow<ddf::rows::pirkuz2>(dataFolder_, prepayment, [&](const ddf::rows::pirkuz2 &p) {
        LineRow l;
        l.Kodas = p.Prkodas;
        FillLineFromGoods(l);
        const std::optional<core::CurrentGoodsRecord> g = lookups_->goodsItem(p.Prkodas);
        // The prepayment's own VAT code is used only under the setting; otherwise the goods item's
        // code applies, or 0 when the item is unknown.
        l.Pvm = ownVat ? p.Pvm : (g ? g->PVMKodas : 0);
        const bool base = header.VKodas == 0;
        double price = base ? p.Prkaina : p.Vkaina;
        const double sum = base ? p.Prsuma : p.Vsuma;
        const std::optional<VatCode> vat = lookups_->vatCode(l.Pvm);
        // Without VAT on prepayments the prepayment's prices and sums hold
        // the VAT added at the code's rate; the invoice takes them without it.
        const bool vatInside = !ownVat && vat && vat->Pvmpr2 == 0;
        // A price of 121 with 21 percent inside becomes 100; rounding to the purchase decimals
        // comes after this.
        if (vatInside) price = documents::withoutAddedVat(price, vat->Pvmpr1);
        l.Kaina = core::RoundToDecimals(cs.company.Pirk_Kain, price);
        l.Kiekis = p.Prkiekis;
        // A price that rounds to less than 0.001 cannot give back the sum, so the stored sum is
        // kept, with the VAT taken out if it was inside.
        if (l.Kaina >= 0.001)
            ComputeLineSums(l, vat ? &*vat : nullptr, cs.company.Pirk_Kain);
        else
            l.Suma = vatInside ? documents::round2(documents::withoutAddedVat(sum, vat->Pvmpr1)) : sum;
        rows << l;
    });
    setLines(rows);
    // Called without taking a rate, since the rate came with the prepayment.
    ShowCurrency(false);
    SelectSettlementAccount();
    Recalculate(true);
    SetDueDate();
    quantitiesBox = bookBox = false;
}

// ---------------------------------------------------------------- moves

QString PurchaseInvoiceModel::pirkim1IndexFields() const {
    return listOrder.trimmed().isEmpty() ? QStringLiteral("FaktNr") : listOrder.trimmed();
}

// False means the invoice on show stays: the save question was cancelled, the save failed, or
// there is no document in that direction.
bool PurchaseInvoiceModel::move(Move m) {
    if (!AskSaveChanges()) return false;
    const auto number =
        documents::StepToDocument(dataFolder_, imL(ddf::pirkim1::table_), imL(ddf::pirkim1::FaktNr),
                                  pirkim1IndexFields(), header.FaktNr, documents::Step(int(m)));
    if (!number) return false;
    header.FaktNr = *number;
    copy = false;
    ShowInvoice();
    // Whatever loading did to the flag, the invoice just shown has no changes of the user yet.
    modified = false;
    return true;
}

bool PurchaseInvoiceModel::UnlockForEditing() {
    const PurchaseSettingsRow s = ReadPurchaseSettings(dataFolder_);
    // Opens the lock only for a stored invoice dated before Fdata that is neither posted nor has
    // goods issued. The dates are compared as text, which orders them rightly only when the year
    // comes first.
    if (isNew || s.Fdata.isEmpty() || !(s.Fdata > header.FaktD) || posted || lotsIssued) return false;
    ApplyEditLock(true);
    // Set after ApplyEditLock, so for a confirmed invoice deleting stays off until the first
    // change, when SetModified allows it.
    marksModified = true;
    return true;
}

// ---------------------------------------------------------------- save and delete

bool PurchaseInvoiceModel::Uzrasyti() { return Uzrasyti(answers); }

// Any outcome other than Stopped counts as saved. The answers are passed in, so a caller can
// supply its own in place of the model's.
bool PurchaseInvoiceModel::Uzrasyti(const core::Answers &by, const std::function<void()> &beforeCommit) {
    // Message 40, then the reason in the words every document's save uses.
    return documents::SaveOrShowWhy(
        by, [&] { return SaveInvoiceBody(*this, by, beforeCommit) != SaveOutcome::Stopped; });
}

bool PurchaseInvoiceModel::Pasalinti() { return Pasalinti(answers); }

// A SaveAbort shows its own text as a refusal and a database error goes through the wording used
// for failed saves; both give false. Other exceptions pass on to the caller.
bool PurchaseInvoiceModel::Pasalinti(const core::Answers &by, const std::function<void()> &beforeCommit) {
    try {
        return DeleteInvoiceBody(*this, by, beforeCommit);
    } catch (const SaveAbort &e) {
        by.show(core::Ask::refusal(0, e.text()));
    } catch (const db::DbError &e) {
        by.show(documents::SaveFailureAsk(e));
    }
    return false;
}

}  // namespace purchases
