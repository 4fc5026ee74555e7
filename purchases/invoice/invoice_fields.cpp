// The purchase invoice model's edit rules: header fields left, the boxes,
// the goods lines, the additional costs and the advances.
#include "purchases/invoice/invoice_model.h"

#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "ddf/rows/mok1.h"
#include "documents/amounts.h"
#include "documents/document_steps.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "purchases/invoice/line_arithmetic.h"
#include "purchases/invoice/purchase_lookups.h"
#include "purchases/invoice/purchase_settings.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace purchases {

namespace {

// Applies the user's edits to an open purchase invoice and brings the dependent values into step.
// A typical handler checks that the edit is allowed, reads rows from the work tables, changes
// them, writes them back and then calls Recalculate, in that order, because Recalculate is given
// no rows. The flags quantitiesBox, bookBox and costsDistributed together decide whether line sums
// still follow quantity and price. Remembered values carry an expiry, text, discount or department
// from one line to the next. Cost distribution and advance covering are pure functions that take
// the state refreshed by fillRecalcState.
QString ifL(const char *s) { return QString::fromLatin1(s); }

constexpr int kDepartmentLimit = 32760;

// Takes a comma or a point as the decimal sign: "12,50" gives 12.5. Empty text and grouped digits
// fail, as "1.234,5" turns into "1.234.5". The target is written even on failure, so the result
// must be tested before the value is used.
bool parseAmount(const QString &text, double *value) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    *value = t.toDouble(&ok);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------- line values

double PurchaseInvoiceModel::unitCost(const LineRow &l) {
    const std::optional<VatCode> vat = lookups_->vatCode(l.Pvm);
    // An unknown VAT code is passed on as a null pointer. The pointer looks into the local
    // optional, which therefore has to stay alive until the call returns.
    return ComputeUnitCost(l, vat ? &*vat : nullptr, core::companySettings().company.Pirk_Kain);
}

double PurchaseInvoiceModel::baseUnitCost(const LineRow &l) {
    // Takes the unit cost in the invoice currency and converts it with the header's rate and
    // units, rounded by the purchase price decimals. baseSum makes the same call and picks the
    // line sum from the result.
    return ComputeBaseValues(l, unitCost(l), InvoiceCurrency{header.VKodas, header.Vkursas, header.Vkiekis},
                             core::companySettings().company.Pirk_Kain)
        .KainLt;
}

double PurchaseInvoiceModel::baseSum(const LineRow &l) {
    return ComputeBaseValues(l, unitCost(l), InvoiceCurrency{header.VKodas, header.Vkursas, header.Vkiekis},
                             core::companySettings().company.Pirk_Kain)
        .SumLt;
}

// ---------------------------------------------------------------- header fields

bool PurchaseInvoiceModel::LeaveSupplier() {
    const core::CompanySettings &cs = core::companySettings();
    // Code 0 means no supplier chosen: nothing is looked up and no error is shown, but the method
    // still clears the name and returns false.
    const std::optional<core::CurrentClientRecord> c =
        header.TpKodas != 0 ? lookups_->client(header.TpKodas) : std::nullopt;
    SetModified();
    advancesStale = true;
    if (!c) {
        if (header.TpKodas != 0) showOrError(7, QString::number(header.TpKodas));
        header.TpKodas = 0;
        supplierName.clear();
        return false;
    }
    // The order matters: the term is copied before SetDueDate and the currency before
    // ShowCurrency, since both work from the header rather than from arguments.
    header.TPav = c->TPav;
    header.MTerm = c->Mterm.trimmed();
    SetDueDate();
    header.VKodas = c->Vkodas;
    readSupplier();
    ShowCurrency(true);
    advanceIndicator = false;
    db::Table p(dataFolder_, ifL(ddf::mok1::table_));
    p.open(db::OpenMode::ReadOnly);
    p.setIndexFields(ifL(ddf::mok1::Tpkodas));
    p.setRange({header.TpKodas}, {header.TpKodas});
    // Walks the supplier's payments only until the first open advance is found, as the indicator
    // needs no more than a yes or no.
    for (p.first(); !p.eof() && !advanceIndicator; p.next()) {
        ddf::rows::mok1 m;
        m.read(p);
        // An advance counts while more than 0.009 of it is unused: with Suma 100.00 and ASuma
        // 99.99 one cent is left and it counts, with 99.995 it does not. Payments dated after the
        // invoice are left out unless TLKPozymis is set.
        advanceIndicator = m.Tpoz.trimmed() == QLatin1String("T") && m.Avans == 1 && m.Suma - m.ASuma > 0.009 &&
                           (cs.TLKPozymis || m.Mdata <= header.FaktD);
    }
    return true;
}

bool PurchaseInvoiceModel::LeaveDepartment() {
    // The values derived from the former department are cleared before any check, so no exit from
    // this method leaves its suffix or accounts in force.
    departmentSuffix.clear();
    departmentAccount.clear();
    state.settlementAccount.clear();
    if (header.PKodas == 0) {
        departmentName.clear();
        return true;
    }
    // 32760 itself is accepted; 32761 is refused, and the code is set back to 0 so it cannot reach
    // the lines.
    if (header.PKodas > kDepartmentLimit) {
        showOrError(0, QStringLiteral("Kodas negali būti didesnis kaip ") + QString::number(kDepartmentLimit));
        header.PKodas = 0;
        departmentName.clear();
        return false;
    }
    if (!lookups_->department(header.PKodas)) {
        showOrError(7, QString::number(header.PKodas));
        return false;
    }
    readDepartment();
    // FillLineFromGoods gives this department to new lines whose goods have none of their own,
    // ahead of the header's.
    rememberedDepartment = header.PKodas;
    SetModified();
    return true;
}

bool PurchaseInvoiceModel::LeaveTerm() {
    if (!SetDueDate()) return false;
    SetModified();
    // Once costs are distributed the lines carry cost shares, so a changed term moves only the due
    // date and starts no recalculation.
    if (editable && lineCount() > 0 && !costsDistributed) Recalculate(true);
    return true;
}

void PurchaseInvoiceModel::LeaveDebtDepartment() {
    // An unknown code raises no message here; it only leaves debtDepartmentFound false. The
    // recalculation runs even for an invoice without lines.
    debtDepartmentFound = header.SkolPkodas != 0 && lookups_->department(header.SkolPkodas).has_value();
    SetModified();
    if (editable) Recalculate(true);
}

void PurchaseInvoiceModel::LeavePerson() {
    personName.clear();
    personAccount.clear();
    if (header.Matats != 0) {
        if (const auto e = core::ReferenceLookups(dataFolder_).findEmployee(header.Matats)) {
            // The employee record is read by position: 0 is the name, 5 the account. For an
            // unknown code both stay empty from the clearing above, while the code remains in the
            // header.
            personName = (*e)[0];
            personAccount = (*e)[5].trimmed();
        } else {
            showOrError(7, QString::number(header.Matats));
        }
    }
    SetModified();
    if (editable && lineCount() > 0) Recalculate(true);
}

void PurchaseInvoiceModel::LeaveCurrency(const QString &text) {
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    // Text that is not a whole number, empty text included, leaves the currency as it was. "0" is
    // valid and means the base currency, for which no rate is applied.
    if (!ok && text.trimmed() != QLatin1String("0")) return;
    header.VKodas = code;
    ShowCurrency(true);
    if (lineCount() > 0) Recalculate(true);
}

void PurchaseInvoiceModel::LeaveInvoiceDate(bool changed) {
    const QString normal = core::NormalizeDateText(header.FaktD);
    // The date is put into its normal form even when it was not changed; if it cannot be
    // normalized, the typed text stays.
    if (!normal.isEmpty()) header.FaktD = normal;
    if (!changed) return;
    header.Odata = header.FaktD;
    SetModified();
    // Exchange rates are taken at the invoice date, so a new date calls for the currency to be
    // read again, and the due date is then set anew.
    ShowCurrency(true);
    SetDueDate();
}

bool PurchaseInvoiceModel::SupplierInvoiceNumberExists() const {
    // A blank number is never treated as a repeat. Otherwise any stored invoice with the same
    // supplier and number is a match; nothing here leaves out the invoice being edited.
    if (header.TFaktNr.trimmed().isEmpty()) return false;
    db::Table t(dataFolder_, ifL(ddf::pirknyg1::table_));
    t.open(db::OpenMode::ReadOnly);
    t.setIndexFields(QStringLiteral("TpKodas;TFaktNr"));
    return t.findKey({header.TpKodas, header.TFaktNr});
}

bool PurchaseInvoiceModel::SetTypedVat(const QString &text) {
    vatByHand = true;
    double typed = 0;
    if (!parseAmount(text, &typed)) {
        showOrError(5, text);
        return false;
    }
    const double units = header.Vkiekis == 0 ? 1 : header.Vkiekis;
    // Converts the typed VAT with the rate for the given number of units, 0 units counting as 1.
    // Typed 21.00 at a rate of 90 for 100 units gives 21 * 90 / 100 = 18.90.
    const double base = header.VKodas != 0 ? documents::round2(typed * header.Vkursas / units) : typed;
    // Old less new, so a lowered VAT gives a positive difference that is subtracted below. From
    // 21.00 to 20.99 the difference is 0.01, which passes the 0.009 limit and ticks the booking
    // box; a float residue smaller than a cent does not.
    const double difference = totals.baseVat - base;
    SetModified();
    if (std::fabs(difference) > 0.009) ClickBookBox(true);
    totals.vat = typed;
    totals.baseVat = base;
    QList<AccountRow> rows = accountRows();
    bool debitTaken = false, creditTaken = false;
    for (AccountRow &r : rows) {
        // Only the first row marked 1 (debit) and the first marked 2 (credit) take the difference,
        // once each. Spreading it over further rows would count it several times.
        if (!debitTaken && r.Pvm == 1) {
            r.Dsuma -= difference;
            debitTaken = true;
            QList<LineRow> ls = lines();
            // currentLine is a position in the list, not an Nr, and may be out of date, hence the
            // range check. When it fits no line, only the account rows are corrected.
            if (currentLine >= 0 && currentLine < ls.size()) {
                ls[currentLine].PVMSuma -= difference;
                updateLine(ls.at(currentLine));
            }
        } else if (!creditTaken && r.Pvm == 2) {
            r.Ksuma -= difference;
            creditTaken = true;
        }
    }
    if (!debitTaken && std::fabs(difference) > 0.009)
        MergeAccountLine(rows, core::companySettings().purchaseAccount(2), kCreditSide, difference,
                         ifL(kVatMark), 2, state.settlementAccount, 0, 0, 0, QString());
    // The rows are written directly instead of through Recalculate, which rebuilds the account
    // rows.
    setAccountRows(rows);
    return true;
}

void PurchaseInvoiceModel::ClickQuantitiesBox(bool checked) {
    // In these states the box is held ticked and the invoice locked, whichever way it was clicked.
    if (confirmed || lotsIssued || production || returnDocument) {
        quantitiesBox = true;
        ApplyEditLock(false);
        return;
    }
    quantitiesBox = checked;
    ApplyEditLock(!checked);
    modified = true;
}

void PurchaseInvoiceModel::ClickBookBox(bool checked) {
    if (production || returnDocument) return;
    // Without lines there is nothing to book: the box goes back to unticked, and the message
    // appears only when the user tried to tick it.
    if (lineCount() == 0) {
        if (checked) core::ShowErrorByCode(0, documents::NoLinesToConfirmText(), core::MessageKind::Information);
        bookBox = false;
        return;
    }
    if (confirmed) {
        bookBox = true;
        ApplyEditLock(false);
        return;
    }
    // With lots issued the box itself may change either way, but the invoice stays locked in both
    // cases.
    if (lotsIssued) {
        bookBox = checked;
        ApplyEditLock(false);
        return;
    }
    bookBox = checked;
    if (checked) {
        ApplyEditLock(false);
    } else {
        ApplyEditLock(true);
        // Unticking opens the invoice for editing again and ends the hand-typed VAT, so the flag
        // set by SetTypedVat does not outlast the booking box.
        vatByHand = false;
    }
    modified = true;
}

void PurchaseInvoiceModel::ClickAdvanceBox(bool checked) {
    if (confirmed) return;
    advanceFlag = checked;
    header.Avans = checked ? 1 : 0;
    // The settlement account has to be chosen first, because both branches below depend on it.
    if (header.TpKodas != 0) SelectSettlementAccount();
    if (lineCount() > 0 && !costsDistributed) {
        Recalculate(true);
    } else if (costsDistributed && advanceFlag) {
        // After a distribution no recalculation runs here, so on ticking the box the new
        // settlement account is put straight into the posting rows of the invoice's own supplier.
        // Rows with the VAT mark keep their credit account.
        QList<CostAccountRow> rows = costAccountRows();
        for (CostAccountRow &c : rows)
            if (c.Tiekejas == header.TpKodas && c.Otipas != QLatin1String(kVatMark)) c.Ksask = state.settlementAccount;
        setCostAccountRows(rows);
    }
}

void PurchaseInvoiceModel::ClickBuyerPaysVat(bool checked) {
    buyerPaysVat = checked;
    SetModified();
    if (lineCount() > 0) Recalculate(true);
}

// ---------------------------------------------------------------- lines

bool PurchaseInvoiceModel::FillLineFromGoods(LineRow &l) {
    const core::CompanySettings &cs = core::companySettings();
    const std::optional<core::CurrentGoodsRecord> g = lookups_->goodsItem(l.Kodas);
    if (!g) {
        // An unknown code leaves a visible "Nerasta" as the name and the rest of the line
        // untouched, so a quantity or price already typed is not lost.
        l.Pavadinimas = QStringLiteral("Nerasta");
        return false;
    }
    const int defaultVat = supplierKind == 11 ? 0 : g->PVMKodas;
    double price = g->Kaina;
    // The goods price is in base currency and is turned into the invoice currency: 45 at a rate of
    // 90 for 100 units gives 45 / 90 * 100 = 50. A rate of 0 skips the step, which would otherwise
    // divide by zero.
    if (header.Vkursas != 0)
        price = core::RoundToDecimals(cs.company.Pirk_Kain,
                                      price / header.Vkursas * (header.Vkiekis == 0 ? 1 : header.Vkiekis));
    const QString costAccount = cs.purchaseAccount(3).trimmed();
    QString account = g->PirkSa.trimmed();
    if (!lookups_->accountExists(account)) account = costAccount;
    // The department's own account wins over the goods' account. Failing that, the department
    // suffix is appended, but only if the longer account exists: "6001" with suffix "02" becomes
    // "600102" or stays "6001".
    if (!departmentAccount.isEmpty()) {
        account = departmentAccount;
    } else if (!departmentSuffix.isEmpty() && lookups_->accountExists(account + departmentSuffix)) {
        account += departmentSuffix;
    }
    // Checked a second time because the department's account was taken above without a check; an
    // account that does not exist falls back to the general cost account.
    if (!lookups_->accountExists(account)) account = costAccount;
    l.Pavadinimas = g->PrPav;
    l.Vnt = g->Vienet;
    // A goods record without a price keeps the price already on the line.
    if (price > 0) l.Kaina = price;
    bool ok = false;
    const int ownVat = supplierVatCode.toInt(&ok);
    // A numeric VAT code of the supplier goes before the default, even when the supplier kind has
    // set that default to 0.
    l.Pvm = ok && !supplierVatCode.isEmpty() ? ownVat : defaultVat;
    l.Poz = g->Poz;
    l.Bsask = account;
    l.Sand = g->Stocked;
    l.Tara = g->Tara;
    l.Padalinys = g->Pkodas.trimmed().toInt();
    l.PardKaina = g->KainaSuPVM;
    l.Artikulas = g->Artikulas;
    if (cs.budgetInstitution || cs.IslaiduStraipsniai) {
        l.Istraipsnis = g->Istraipsnis;
        l.Fondas = g->Fondas;
    }
    if (l.GaliojaIki.trimmed().isEmpty()) {
        // Goods with NuomosIslKodas and no expiry remembered yet get the first seven characters of
        // the invoice date, such as "2024-05" from "2024-05-17". That value is then remembered for
        // later lines too.
        if (rememberedExpiry.isEmpty() && g->NuomosIslKodas > 0) rememberedExpiry = header.FaktD.left(7);
        l.GaliojaIki = rememberedExpiry;
    }
    if (cs.PrekesSvoris) {
        l.Netto1 = g->Svoris;
        l.Brutto1 = g->SvorisBrutto;
    }
    if (l.Tekstas.trimmed().isEmpty()) l.Tekstas = rememberedText;
    // The department comes from the goods, then from the last one used, then from the header;
    // DokPadalVienas overrides all three with the header's. SubSask is looked up afterwards
    // because it belongs to the final choice.
    if (l.Padalinys == 0) l.Padalinys = rememberedDepartment != 0 ? rememberedDepartment : header.PKodas;
    if (cs.DokPadalVienas) l.Padalinys = header.PKodas;
    l.SubSask.clear();
    if (l.Padalinys != 0)
        if (const auto d = lookups_->department(l.Padalinys)) l.SubSask = d->Subsask.trimmed();
    if (l.Projekt == 0 && !cs.Pirkimai_Projektas.trimmed().isEmpty()) l.Projekt = cs.Pirkimai_Projektas.trimmed().toInt();
    if (l.Nuolaida == 0 && rememberedDiscount != 0) l.Nuolaida = rememberedDiscount;
    return true;
}

LineRow PurchaseInvoiceModel::NewLine() const {
    LineRow l;
    // New lines start out chosen, so a cost distribution includes them unless the user clears the
    // mark.
    l.Pazymeta = true;
    l.Sutartis = header.Sutartis;
    return l;
}

bool PurchaseInvoiceModel::EnterGoodsCode(int nr, int code) {
    QList<LineRow> rows = lines();
    auto it = std::find_if(rows.begin(), rows.end(), [nr](const LineRow &r) { return r.Nr == nr; });
    if (it == rows.end()) return false;
    it->Kodas = code;
    FillLineFromGoods(*it);
    // Sums are worked out only while nothing has fixed them: with either box ticked or costs
    // distributed, the stored sums stay even though the goods changed.
    if (!quantitiesBox && !bookBox && !costsDistributed) {
        const std::optional<VatCode> vat = lookups_->vatCode(it->Pvm);
        ComputeLineSums(*it, vat ? &*vat : nullptr, core::companySettings().company.Pirk_Kain);
    }
    // The row is stored before Recalculate. The result is true even for goods that were not found,
    // since the line exists and now holds the code.
    updateLine(*it);
    SetModified();
    currentLine = int(it - rows.begin());
    Recalculate(false);
    return true;
}

void PurchaseInvoiceModel::LeaveLineColumn(int nr, const QString &column) {
    if (!editable) return;
    const core::CompanySettings &cs = core::companySettings();
    // The typed value is not a parameter: it must already be in the work table when this is
    // called, as the line is read from there.
    QList<LineRow> rows = lines();
    auto it = std::find_if(rows.begin(), rows.end(), [nr](const LineRow &r) { return r.Nr == nr; });
    if (it == rows.end()) return;
    currentLine = int(it - rows.begin());
    LineRow &l = *it;
    const int weightDecimals = cs.company.Svoris_Decm;
    const std::optional<VatCode> vat = lookups_->vatCode(l.Pvm);
    const bool sumsFollow = !quantitiesBox && !bookBox && !costsDistributed;
    auto is = [&column](const char *name) { return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    // This local flag hides the model's totals member for the rest of the method. It says whether
    // the edited column calls for a recalculation at the end.
    bool totals = false;
    if (is("Kodas")) {
        EnterGoodsCode(nr, l.Kodas);
        // EnterGoodsCode has stored and recalculated the line itself. Going on to the updateLine
        // at the end would put this older copy back over it.
        return;
    }
    if (is("Padalinys")) {
        l.SubSask.clear();
        if (l.Padalinys != 0)
            if (const auto d = lookups_->department(l.Padalinys)) l.SubSask = d->Subsask.trimmed();
        rememberedDepartment = l.Padalinys;
        totals = true;
    } else if (is("Kiekis") || is("Pvm") || is("Kaina")) {
        if (is("Kiekis") && cs.PrekesSvoris) {
            l.Netto2 = core::RoundToDecimals(weightDecimals, l.Netto1 * l.Kiekis);
            l.Brutto2 = core::RoundToDecimals(weightDecimals, l.Brutto1 * l.Kiekis);
        }
        if (sumsFollow) ComputeLineSums(l, vat ? &*vat : nullptr, cs.company.Pirk_Kain);
        SetModified();
        totals = true;
    } else if (is("Suma")) {
        if (l.Sand && l.Kiekis < 0) showOrError(0, QStringLiteral("Negali būti neigiamas kiekis!"));
        LeaveLineSum(l, vat ? &*vat : nullptr, cs.company.Pirk_Kain);
        SetModified();
        totals = true;
    } else if (is("GaliojaIki")) {
        if (!l.GaliojaIki.trimmed().isEmpty()) {
            // For goods marked "S" a seven-character value is taken as it is, so "2024-05" stays a
            // month. Other lengths are normalized as dates, and text that cannot be normalized is
            // kept as typed.
            if (l.Poz.trimmed() == QLatin1String("S") && l.GaliojaIki.trimmed().size() != 7) {
                const QString normal = core::NormalizeDateText(l.GaliojaIki);
                if (!normal.isEmpty()) l.GaliojaIki = normal;
            }
            rememberedExpiry = l.GaliojaIki;
        }
    } else if (is("Tekstas")) {
        // Clearing the text on one line does not clear the remembered text; the next new line
        // still receives it.
        if (!l.Tekstas.trimmed().isEmpty()) rememberedText = l.Tekstas;
    } else if (is("Nuolaida")) {
        // A discount of 0 is remembered too, and that is how carrying it on ends, because
        // FillLineFromGoods copies only a nonzero one.
        rememberedDiscount = l.Nuolaida;
        if (sumsFollow) ComputeLineSums(l, vat ? &*vat : nullptr, cs.company.Pirk_Kain);
        SetModified();
        totals = true;
    } else if (is("PardKaina")) {
        l.PardSuma = documents::round2(l.PardKaina * l.Kiekis);
        SetModified();
        totals = true;
    } else if (is("Netto1") || is("Brutto1")) {
        // With a quantity of practically zero the total weight is left alone instead of being
        // overwritten with 0.
        if (std::fabs(l.Kiekis) >= 0.000001) {
            if (is("Netto1")) l.Netto2 = core::RoundToDecimals(weightDecimals, l.Netto1 * l.Kiekis);
            else l.Brutto2 = core::RoundToDecimals(weightDecimals, l.Brutto1 * l.Kiekis);
        }
    } else if (is("Netto2") || is("Brutto2")) {
        const double whole = is("Netto2") ? l.Netto2 : l.Brutto2;
        // The reverse direction: a typed total gives the weight per unit, 10 over a quantity of 4
        // being 2.5. A zero quantity gives 0 in place of a division by zero.
        const double unit = l.Kiekis == 0 ? 0 : core::RoundToDecimals(weightDecimals, whole / l.Kiekis);
        double &perUnit = is("Netto2") ? l.Netto1 : l.Brutto1;
        if (std::fabs(unit - perUnit) > 0.000001) perUnit = unit;
    } else if (is("Artikulas")) {
        db::Table g(dataFolder_, ifL(ddf::prekes::table_));
        g.open(db::OpenMode::ReadOnly);
        g.setIndexFields(ifL(ddf::prekes::Artikulas));
        if (!l.Artikulas.trimmed().isEmpty() && g.findKey({l.Artikulas.trimmed()})) {
            const int code = int(g.field(ifL(ddf::prekes::PrKodas)).asInteger());
            // EnterGoodsCode reads the line afresh, so it is stored first. The return then keeps
            // this copy from overwriting the filled-in line. An article that is not found falls
            // through and is stored as plain text.
            updateLine(l);
            EnterGoodsCode(nr, code);
            return;
        }
    }
    // Weights and totals are worked out from the stored rows, so the line has to be written before
    // both calls.
    updateLine(l);
    sumWeights();
    if (totals) Recalculate(false);
}

bool PurchaseInvoiceModel::DeleteLine(int nr) {
    // Removing a line after a distribution would take its cost share with it, so the distribution
    // has to be reset first.
    if (!editable || costsDistributed) return false;
    const QList<LineRow> rows = lines();
    auto it = std::find_if(rows.begin(), rows.end(), [nr](const LineRow &r) { return r.Nr == nr; });
    if (it == rows.end()) return false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Ar tikrai pašalinti iš pirkimo prekę:") +
                                                  QString::number(it->Kodas))) != core::Answer::Yes)
        return false;
    // The line's goods text goes with the save that no longer stores it.
    removeLine(nr);
    SetModified();
    // Removal shifts the positions of the lines behind it, so the old position could point at
    // another line.
    currentLine = 0;
    Recalculate(false);
    return true;
}

void PurchaseInvoiceModel::IncludeVatInCost() {
    const int decimals = core::companySettings().company.Pirk_Kain;
    QList<LineRow> rows = lines();
    for (LineRow &l : rows) {
        if (std::fabs(l.PVMSuma) <= 0.009) continue;
        // The VAT becomes part of the cost: quantity 10, Suma 100 and PVMSuma 21 give Suma 121 and
        // Kaina 12.1, with the VAT amount and code set to 0. Suma must be raised first, as the
        // price is derived from it.
        l.Suma = documents::round2(l.Suma + l.PVMSuma);
        l.Kaina = l.Kiekis == 0 ? 0 : core::RoundToDecimals(decimals, l.Suma / l.Kiekis);
        l.PVMSuma = 0;
        l.Pvm = 0;
    }
    setLines(rows);
    SetModified();
    Recalculate(true);
}

void PurchaseInvoiceModel::SumUpGoods() {
    const int decimals = core::companySettings().company.Pirk_Kain;
    const QString folder = workFolder_;
    db::Folder::emptyTable(folder, summedGoodsTable());
    {
        db::Table w(folder, summedGoodsTable());
        w.open();
        for (const LineRow &l : lines()) {
            // The price as the grid shows it, with the price decimals.
            const double price = core::RoundToDecimals(decimals, l.Kaina);
            // Lines merge when goods, department and rounded price all agree. With three price
            // decimals, 1.234 and 1.2341 fall together, while a real price difference keeps the
            // lines apart.
            if (w.findKey({l.Kodas, l.Padalinys, price})) {
                db::EditGuard e(w);
                // Only quantities and sums are added up. VAT code, account, project, text and the
                // other columns stay those of the first line of the group.
                w.field(QStringLiteral("Kiekis")).setAsFloat(w.field(QStringLiteral("Kiekis")).asFloat() + l.Kiekis);
                w.field(QStringLiteral("FizinisKiekis"))
                    .setAsFloat(w.field(QStringLiteral("FizinisKiekis")).asFloat() + l.FizinisKiekis);
                w.field(QStringLiteral("Suma")).setAsFloat(w.field(QStringLiteral("Suma")).asFloat() + l.Suma);
                w.field(QStringLiteral("PVMSuma")).setAsFloat(w.field(QStringLiteral("PVMSuma")).asFloat() + l.PVMSuma);
                e.post();
            } else {
                w.appendRecord({l.Kodas, l.Padalinys, price, l.Kiekis, l.FizinisKiekis, l.Suma, l.Pvm, l.Projekt,
                                l.Objekt, l.Bsask, l.SubSask, l.PVMSuma, l.Tara, l.TekstoNr, l.Tekstas, l.Sand});
            }
        }
    }
    QList<LineRow> rows;
    db::Table w(folder, summedGoodsTable());
    w.open(db::OpenMode::ReadOnly);
    for (w.first(); !w.eof(); w.next()) {
        LineRow l = NewLine();
        l.Kodas = int(w.fieldByPos(0).asInteger());
        // The goods data goes in first to supply what the table does not hold, such as name and
        // unit. The stored values then follow, so that they win over the defaults; the other way
        // round, edited prices and accounts would be lost.
        FillLineFromGoods(l);
        l.Padalinys = int(w.fieldByPos(1).asInteger());
        l.Kaina = w.fieldByPos(2).asFloat();
        l.Kiekis = w.fieldByPos(3).asFloat();
        l.FizinisKiekis = w.fieldByPos(4).asFloat();
        l.Suma = w.fieldByPos(5).asFloat();
        l.Pvm = int(w.fieldByPos(6).asInteger());
        l.Projekt = int(w.fieldByPos(7).asInteger());
        l.Objekt = int(w.fieldByPos(8).asInteger());
        l.Bsask = w.fieldByPos(9).asString();
        l.SubSask = w.fieldByPos(10).asString();
        l.PVMSuma = w.fieldByPos(11).asFloat();
        l.Tara = w.fieldByPos(12).asBoolean();
        l.TekstoNr = int(w.fieldByPos(13).asInteger());
        l.Tekstas = w.fieldByPos(14).asString();
        l.Sand = w.fieldByPos(15).asBoolean();
        rows << l;
    }
    w.close();
    setLines(rows);
    modified = true;
    Recalculate(false);
}

// ---------------------------------------------------------------- costs and advances

void PurchaseInvoiceModel::CostRowChanged(CostRow &c, const QString &field) {
    auto is = [&field](const char *name) { return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Kodas") && editable) {
        if (const std::optional<CostCode> code = lookups_->costCode(c.Kodas)) {
            c.Bsask = code->Bsask;
            c.PVMkodas = code->PVM;
            SetModified();
        }
    } else if (is("Vkodas") && editable) {
        // The base currency needs no lookup: rate 1 for 1 unit leaves the amount unchanged in a
        // conversion.
        if (c.Vkodas == 0) {
            c.Vkursas = 1;
            c.Vkiekis = 1;
        } else {
            const std::pair<double, int> r = rateAtInvoiceDate()(c.Vkodas);
            c.Vkursas = r.first;
            c.Vkiekis = r.second;
        }
        SetModified();
    } else if (is("Tiekejas") && editable) {
        // An existing account is never replaced. A blank or unknown one is taken from the
        // supplier's Ksask2, then from the general purchase account; with no supplier on the row,
        // the invoice's own settlement account is used.
        if (c.Bsask.trimmed().isEmpty() || !lookups_->accountExists(c.Bsask)) {
            if (c.Tiekejas != 0) {
                const std::optional<core::CurrentClientRecord> client = lookups_->client(c.Tiekejas);
                c.Bsask = client ? client->Ksask2.trimmed() : QString();
                if (!lookups_->accountExists(c.Bsask)) c.Bsask = core::companySettings().purchaseAccount(1).trimmed();
            } else {
                SelectSettlementAccount();
                c.Bsask = state.settlementAccount;
            }
        }
        SetModified();
    } else if (is("Suma")) {
        const std::optional<VatCode> vat = lookups_->vatCode(c.PVMkodas);
        // VAT on the cost by the first rate of its code: 200 at 21 percent gives 42.00. An unknown
        // code or a zero rate gives 0.
        c.PVMSuma = vat && vat->Pvmpr1 != 0 ? documents::round2(c.Suma * vat->Pvmpr1 / 100) : 0;
        SetModified();
    } else if (is("Vkursas") || is("Tfaktnr") || is("PVMkodas")) {
        SetModified();
    }
    // A row with Nr 0 is not in the work table yet, so the changes stay in the caller's c alone.
    if (c.Nr != 0) updateCost(c);
}

bool PurchaseInvoiceModel::DeleteCostRow(int nr) {
    const QList<CostRow> rows = costs();
    auto it = std::find_if(rows.begin(), rows.end(), [nr](const CostRow &r) { return r.Nr == nr; });
    // A cost already distributed sits in the line costs and posting rows, so it cannot be deleted
    // until ResetDistribution has taken it out.
    if (it == rows.end() || it->Paskirstyta || !editable) return false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Ar tikrai pašalinti išlaidų eilutę:") + it->Kodas)) !=
        core::Answer::Yes)
        return false;
    totals.costsDocument = documents::round2(totals.costsDocument - it->Suma);
    totals.costsBase = documents::round2(totals.costsBase - CostBaseAmount(*it));
    QList<CostRow> kept;
    for (const CostRow &r : rows)
        if (r.Nr != nr) kept << r;
    setCosts(kept);
    SetModified();
    return true;
}

void PurchaseInvoiceModel::DistributeCosts(int method) {
    // A negative method does nothing. 1 distributes by quantity and any other value by sum.
    if (method < 0 || !editable) return;
    QList<CostRow> costRows = costs();
    if (costRows.isEmpty()) return;
    fillRecalcState();
    QList<LineRow> rows = lines();
    QList<CostAccountRow> accounts = costAccountRows();
    const DistributionOutcome out = purchases::DistributeCosts(
        rows, costRows, accounts, method == 1 ? DistributionMethod::ByQuantity : DistributionMethod::BySum, state);
    // A refused cost is reported but does not stop the others; what could be distributed is still
    // written below.
    for (const QString &code : out.refused) showOrError(core::kMsgNoLinesForCost, code);
    costsChanged = true;
    setLines(rows);
    setCosts(costRows);
    setCostAccountRows(accounts);
    totals.costsDocument = out.documentTotal;
    totals.costsBase = out.baseTotal;
    totals.otherSuppliersCosts = out.otherSuppliers;
    // The lines count as carrying costs only if at least one row was really distributed. When all
    // were refused, quantities and prices go on driving the sums.
    if (std::any_of(costRows.begin(), costRows.end(), [](const CostRow &c) { return c.Paskirstyta; }))
        costsDistributed = true;
    SetModified();
    Recalculate(true);
}

void PurchaseInvoiceModel::ResetDistribution() {
    if (!editable) return;
    fillRecalcState();
    QList<LineRow> rows = lines();
    QList<CostRow> costRows = costs();
    QList<CostAccountRow> accounts = costAccountRows();
    purchases::ResetDistribution(rows, costRows, accounts, state);
    costsChanged = true;
    // Nothing is distributed any more: the goods amounts are the user's again.
    costsDistributed = false;
    // Only the results of the distribution are zeroed. The cost totals stay, because the cost rows
    // themselves remain and can be distributed again.
    totals.costDifference = 0;
    totals.otherSuppliersCosts = 0;
    setLines(rows);
    setCosts(costRows);
    setCostAccountRows(accounts);
    SetModified();
    Recalculate(true);
}

void PurchaseInvoiceModel::CoverAdvances() {
    if (!editable) return;
    QList<AdvanceRow> rows = advances();
    if (rows.isEmpty()) return;
    fillRecalcState();
    const core::CompanySettings &cs = core::companySettings();
    // Covering by expense item is dropped as soon as other suppliers' costs reach a cent; the
    // invoice is then covered as a whole.
    const bool byItem = cs.AvansaiPagalIstraip && totals.otherSuppliersCosts < 0.01;
    const QList<LineRow> ls = lines();
    if (byItem) {
        // The sums by expense item the covering reads.
        QMap<QString, double> sums;
        // Items are trimmed, so "A1" and "A1 " add up in one sum: lines of 100 + 21 and 50 + 10.50
        // give 181.50.
        for (const LineRow &l : ls) sums[l.Istraipsnis.trimmed()] += l.Suma + l.PVMSuma;
        db::Folder::emptyTable(workFolder_, itemSumsTable());
        db::Table t(workFolder_, itemSumsTable());
        t.open();
        for (auto it = sums.constBegin(); it != sums.constEnd(); ++it) t.appendRecord({it.key(), it.value()});
    }
    CoverWithAdvances(rows, ls, totals.net, totals.vat, state, byItem, rateAtInvoiceDate());
    setAdvances(rows);
    Recalculate(true);
    SetModified();
}

void PurchaseInvoiceModel::SetCoveredPurchase(int nr, double covered) {
    QList<AdvanceRow> rows = advances();
    auto it = std::find_if(rows.begin(), rows.end(), [nr](const AdvanceRow &r) { return r.Nr == nr; });
    if (it == rows.end()) return;
    // The 0.001 lets float noise through: with Suma 100, a value of 100.0005 is accepted, while
    // 120 brings the message and is cut to 100.
    if (covered > it->Suma + 0.001) {
        showOrError(27, QString());
        covered = it->Suma;
    }
    fillRecalcState();
    // Changes the row inside the local list, and updateAdvance then stores that one row. The
    // recalculation has to come after the storing to see the new amount.
    purchases::SetCoveredPurchase(*it, covered, state, rateAtInvoiceDate());
    updateAdvance(*it);
    Recalculate(true);
}

bool PurchaseInvoiceModel::DeleteAdvanceRow(int nr) {
    if (!editable) return false;
    const QList<AdvanceRow> rows = advances();
    auto it = std::find_if(rows.begin(), rows.end(), [nr](const AdvanceRow &r) { return r.Nr == nr; });
    if (it == rows.end()) return false;
    if (answers.answer(core::Ask::question(0, QStringLiteral("Ar tikrai pašalinti eilutę:") + QString::number(it->MokNr))) !=
        core::Answer::Yes)
        return false;
    QList<AdvanceRow> kept;
    for (const AdvanceRow &r : rows)
        if (r.Nr != nr) kept << r;
    // The table is refilled without the row before the recalculation, so the deleted advance no
    // longer counts towards the covered amount.
    setAdvances(kept);
    Recalculate(true);
    return true;
}

}  // namespace purchases
