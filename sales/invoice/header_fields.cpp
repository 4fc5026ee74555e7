/*
 * Turns what the user types in the header edits of a sales invoice into header codes, names and
 * recalculated amounts. The "typed" methods just set flags; the exit methods act on them, parse
 * the text, look the code up in the reference tables, write model.header and ask the model for a
 * new currency, due date or totals. Leaving the contract or order edit runs the buyer and term
 * exits as if typed, then copies the goods rows into invoice lines. showLookups goes the other
 * way, from a stored header to the texts. Several checks report failure through focusBack as well
 * as through their result.
 */
#include "sales/invoice/header_fields.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "documents/document_steps.h"
#include "documents/stored_codes.h"
#include "platform/db/table.h"
#include "sales/invoice/invoice_model.h"
#include "sales/invoice/totals.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <limits>

namespace sales {

namespace {

// Highest department code Edit13Exit accepts: 32760 passes, 32761 is refused with a message.
constexpr int kHfMaxDepartment = 32760;
// Amounts up to this count as none. It lies just under one cent, so 0.01 is still an amount while
// rounding noise is not.
constexpr double kHfNoAmount = 0.009;

QString hfL(const char *s) { return QString::fromLatin1(s); }

// A text of blanks counts as empty, so spaces left in an edit do not start a look-up.
bool hfEmpty(const QString &s) { return s.trimmed().isEmpty(); }

// One contract goods row with its item's name and unit.
struct HfContractLine {
    int code = 0;
    // proc decides in LoadContractLines whether the stored sum is taken over or price times
    // quantity is used instead.
    double price = 0, quantity = 0, sum = 0, proc = 0;
    // A department of 0 means the row has none of its own; the line then takes the department of
    // the invoice.
    int vat = 0, department = 0, projekt = 0, objekt = 0;
};

// The current version of a contract or order; false when there is none.
struct HfContract {
    // Part of the range that selects the goods rows, so the lines come from the same version as
    // this header.
    int pakeitimas = 0;
    int client = 0;
    QString term;
    // An area above 0 makes Edit31Exit treat the contract as rent; a rate above kHfNoAmount makes
    // it compute late interest.
    double area = 0, rate = 0, proc = 0;
    QString sutNumeris, date, komentaras, driver;
    // In these codes 0 means not filled in, except for rusis, which is shown and stored as it is.
    int asmuo = 0, buyerDepartment = 0, rusis = 0, department = 0;
};

// Callers pass kind 0 for contracts and 2 for orders. When nothing is found c keeps its defaults,
// so the result must be tested before its fields are used.
bool hfCurrentContract(const QString &folder, int number, int kind, HfContract &c) {
    using namespace ddf::sutart1;
    db::Table t(folder, hfL(table_));
    t.open(db::OpenMode::ReadOnly);
    // The order of the index fields must match the order of the values in setRange below: number,
    // kind, then the flag of the latest version.
    t.setIndexFields(QStringLiteral("Numeris;PirkPard;Paskutinis"));
    // Both ends are the same, so the range holds just the rows flagged as latest for this number
    // and kind; the first of them is taken.
    t.setRange({number, kind, true}, {number, kind, true});
    t.first();
    if (t.eof()) return false;
    c.pakeitimas = int(t.field(hfL(Pakeitimas)).asInteger());
    c.client = int(t.field(hfL(Klientas)).asInteger());
    c.term = t.field(hfL(MTer)).asString().trimmed();
    c.area = t.field(hfL(NuomPlotas)).asFloat();
    c.rate = t.field(hfL(tarifas)).asFloat();
    c.proc = t.field(hfL(Proc)).asFloat();
    c.sutNumeris = t.field(hfL(SutNumeris)).asString();
    c.date = t.field(hfL(Data)).asString();
    c.komentaras = t.field(hfL(Komentaras)).asString();
    c.driver = t.field(hfL(Vairuotojas)).asString();
    c.asmuo = int(t.field(hfL(Asmuo)).asInteger());
    c.buyerDepartment = int(t.field(hfL(TpPadalinys)).asInteger());
    c.rusis = int(t.field(hfL(Rusis)).asInteger());
    c.department = int(t.field(hfL(Padalinys)).asInteger());
    return true;
}

}  // namespace

// ---------------------------------------------------------------- texts

HeaderPick headerPickerFor(HeaderEdit edit, QChar key, bool numpadPlus) {
    // The key and the number pad plus are separate inputs. Agent, currency and language look at
    // numpadPlus alone, so a '+' passed without that flag opens nothing there.
    const bool plus = key == QLatin1Char('+');
    const bool plusOrStar = plus || key == QLatin1Char('*');
    auto dict = [](int kind) { return HeaderPick{HeaderPick::Dictionary, kind}; };
    // A key that does not suit the edit breaks out of the switch and ends at the empty pick below.
    // Buyer is the one edit where '+' and '*' open different pickers.
    switch (edit) {
        case HeaderEdit::Buyer:
            if (plus) return dict(10);
            if (key == QLatin1Char('*')) return HeaderPick{HeaderPick::BuyerDepartments, 0};
            break;
        case HeaderEdit::Term: if (plus) return dict(14); break;
        case HeaderEdit::Comment: if (plusOrStar) return dict(9); break;
        case HeaderEdit::Department:
        case HeaderEdit::DebtDepartment: if (plus) return dict(16); break;
        case HeaderEdit::Employee: if (plusOrStar) return dict(26); break;
        case HeaderEdit::PriceList: if (plus) return dict(21); break;
        // Contract and order share one picker. The 0 and 2 are the same kinds that Edit31Exit and
        // Edit32Exit later search with.
        case HeaderEdit::Contract: if (plus) return HeaderPick{HeaderPick::ContractPicker, 0}; break;
        case HeaderEdit::Order: if (plus) return HeaderPick{HeaderPick::ContractPicker, 2}; break;
        case HeaderEdit::DocumentNumber: if (plusOrStar) return dict(53); break;
        case HeaderEdit::Responsible: if (plusOrStar) return dict(1); break;
        case HeaderEdit::Excise: if (plusOrStar) return dict(51); break;
        case HeaderEdit::Driver: if (plusOrStar) return dict(29); break;
        case HeaderEdit::BuyerDepartment: if (plus) return HeaderPick{HeaderPick::BuyerDepartments, 0}; break;
        case HeaderEdit::Agent: if (numpadPlus) return dict(1); break;
        case HeaderEdit::Currency: if (numpadPlus) return dict(17); break;
        case HeaderEdit::Language: if (numpadPlus) return HeaderPick{HeaderPick::LanguageList, 0}; break;
    }
    return HeaderPick{};
}

// Blanks around the number are ignored: " 12 " gives 12, while "A1" and an empty text give
// notNumber. A typed number equal to notNumber cannot be told apart from a bad text, so callers
// choose a value that suits them.
int headerCode(const QString &text, int notNumber) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : notNumber;
}

// A blank text stays as it is, a text that is not a number becomes "-999", and a number is cut to
// 16 bits: "12" stays "12", but "40000" wraps to "-25536". What comes back is therefore blank or a
// valid number, which EditRusisUExit relies on.
QString orderKindText(const QString &text) {
    if (hfEmpty(text)) return text;
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return QString::number(ok ? int(qint16(v)) : -999);
}

// Codes 1 to 29 pass; 0 stands for no language and also replaces a bad text, a negative code or 30
// and above.
int languageCode(const QString &text) {
    const int v = headerCode(text, 0);
    return v < 0 || v > 29 ? 0 : v;
}

// Takes the last number used and gives the next: series "AB" with 41 becomes "AB00042". Five
// digits is a minimum, so 99999 is followed by "100000" uncut.
QString seriesNumberText(const QString &series, int lastNumber) {
    return series + QString::number(lastNumber + 1).rightJustified(5, QLatin1Char('0'));
}

// Pads to five characters, so 7.5 becomes " 7.50". NuolEditExit trims the text before parsing it,
// so the leading blank does no harm there.
QString surchargeText(double percent) { return QString::asprintf("%5.2f", percent); }

// ---------------------------------------------------------------- header

HeaderFields::HeaderFields(InvoiceModel &m) : model(m) {}

// dateChanged starts as true so that the first exit from the invoice date also fills the operation
// date, even if the user leaves the proposed date as it is.
void HeaderFields::newInvoiceStarted() {
    dateChanged = true;
    carrierChanged = false;
    headerCheck = false;
    model.vatCorrected = false;
    series.clear();
    baseShown = false;
}

// A contract belongs to one buyer, so typing another drops its text and its number together. The
// look-up itself waits for Edit3Exit, which headerCheck switches on.
void HeaderFields::buyerTyped() {
    contractText.clear();
    model.header.Sutartis = 0;
    model.changed = true;
    headerCheck = true;
    advancesStale = true;
}

// Shares headerCheck with the buyer edit: Edit2Exit then applies the currency again, and the next
// Edit3Exit reloads the buyer. LoadBuyer clears the flag.
void HeaderFields::operationDateTyped() {
    model.changed = true;
    headerCheck = true;
}

// The flag is used up by the next Edit2Exit, which copies the date to the operation date once.
void HeaderFields::invoiceDateTyped() {
    model.changed = true;
    dateChanged = true;
}

// Buyer 0 is tested first, so no advances are searched for an invoice without a buyer.
void HeaderFields::applyAdvanceRule() {
    advanceShown = model.header.TpKodas != 0 && model.HasUnusedAdvance(model.header.TpKodas);
}

void HeaderFields::Edit2Exit(const QString &typed) {
    model.header.FaktD = core::NormalizeDateText(typed);
    // Runs once per typed date. An operation date the user changes afterwards is kept until the
    // invoice date is typed again.
    if (dateChanged) {
        model.header.OData = model.header.FaktD;
        dateChanged = false;
        if (!hfEmpty(buyerText)) applyAdvanceRule();
        // An invoice that already has a due date gets it computed again from the term, now that
        // the invoice date has moved.
        if (!model.dueDate.isEmpty()) Edit7Exit();
    }
    if (headerCheck) model.ApplyCurrency(true);
}

// Writes the operation date alone; a newly typed invoice date overwrites it in Edit2Exit.
void HeaderFields::Edit9Exit(const QString &typed) { model.header.OData = core::NormalizeDateText(typed); }

// Without a typed change it reports success and leaves the buyer's data alone, so tabbing through
// the edit does not overwrite terms the user has adjusted.
bool HeaderFields::Edit3Exit() {
    if (!headerCheck) return true;
    return LoadBuyer();
}

// Looks up the code in buyerText and spreads the client's data over the header and the edits. It
// is also called by the contract and order exits, which put the code into buyerText first. An
// unknown code clears the buyer and returns false.
bool HeaderFields::LoadBuyer() {
    InvoiceModel &m = model;
    // A text that is not a number becomes -2, so it gets the error message below; a typed -1 is
    // the one failing code that stays silent.
    const int code = headerCode(buyerText, -2);
    core::ReferenceLookups look(m.dataFolder());
    const auto c = look.findClient(code, priceList);
    if (c) {
        m.header.TpKodas = code;
        m.header.TPav = c->TPav;
        buyerName = c->TPav;
        buyerType = c->Poztp;
        buyerDiscount = c->Pnuol;
        priceList = c->PriceList;
        // Buyers of types 12 and 13 get no VAT position; showLookups applies the same rule, so
        // both places must change together.
        buyerVatPosition = buyerType == 12 || buyerType == 13 ? QString() : c->PozPVM;
        if (priceList != 0) {
            priceListText = QString::number(priceList);
            priceListName = look.findPriceListName(priceList).value_or(QString());
        }
        // Filled just when empty, so a recipient entered by hand survives a reload of the buyer.
        // The comment text below follows the same rule.
        if (hfEmpty(m.header.APard))
            m.header.APard = (buyerType == 8 ? QStringLiteral("Asmens kodas  ") : QString()) + c->Kontakt;
        if (hfEmpty(m.header.Tekstas)) m.header.Tekstas = c->ContractText;
        if (!hfEmpty(c->Mterm)) {
            termText = c->Mterm.trimmed();
            // SetDueDate takes no argument, so the term has to be in the header before the call.
            m.header.MTerm = termText;
            m.SetDueDate();
        }
        employeeCodeText = c->Agentas.trimmed();
        const int agent = headerCode(employeeCodeText);
        if (agent > 0) {
            if (const auto e = look.findEmployee(agent)) m.header.APirk = (*e)[1] + QStringLiteral("  ") + (*e)[0];
        }
        m.surchargeEdit = surchargeText(buyerDiscount);
        // For this type the buyer's employee is also the responsible person. responsibleExit
        // checks the code, fills the name and account, and recalculates the totals if there are
        // lines.
        if (buyerType == 14) {
            responsibleText = employeeCodeText;
            responsibleExit();
        }
    } else {
        if (code != -1) core::ShowErrorByCode(7, buyerText.trimmed());
        // The failed code is removed from both the edit and the header, so no invoice keeps a
        // number without a client behind it.
        focusBack = true;
        buyerText.clear();
        buyerName.clear();
        m.header.TpKodas = 0;
    }
    // An unknown buyer leaves the invoice currency as it was. The code must be set before
    // ApplyCurrency, and TpKodas before applyAdvanceRule, which reads it.
    m.header.VKodas = c ? c->Vkodas : m.header.VKodas;
    currencyText = QString::number(m.header.VKodas);
    m.ApplyCurrency(true);
    applyAdvanceRule();
    buyerEmail = c ? c->Epastas.trimmed() : QString();
    emailShown = !buyerEmail.isEmpty();
    // The buyer is now up to date, so the next Edit3Exit does nothing until something is typed
    // again.
    headerCheck = false;
    if (c) refreshDebt();
    return c.has_value();
}

// Works for a new invoice with the button shown; otherwise the caption stays as it is. Without the
// debt service the caption is the bare word, with it for example "Skola - 125.50".
void HeaderFields::refreshDebt() {
    if (!model.isNew || !debtButtonShown) return;
    if (!model.services.clientDebt) {
        debtCaption = QStringLiteral("Skola");
        return;
    }
    const double debt = model.services.clientDebt(model.header);
    debtCaption = QStringLiteral("Skola - ") + QString::number(debt, 'f', 2);
}

// The term goes into the header first because SetDueDate works from there. If it is refused, the
// user gets a message and focusBack, and the totals are not touched.
bool HeaderFields::Edit7Exit() {
    model.header.MTerm = termText.trimmed();
    if (!model.SetDueDate()) {
        core::ShowErrorByCode(7, termText.trimmed());
        focusBack = true;
        return false;
    }
    if (!model.readOnly() && model.lineCount() > 0) model.RecalcTotals();
    return true;
}

// Reads the code from header.PKodas, not from the edit, so the caller must store it first. A miss
// is reported through focusBack, which Edit13Exit turns into its result.
void HeaderFields::lookUpDepartment(bool showMessage) {
    core::ReferenceLookups look(model.dataFolder());
    const auto d = look.findDepartment(model.header.PKodas);
    if (d) {
        departmentName = d->Pava;
        departmentSubaccount = d->Subsask;
        departmentAccount = d->Bsask;
    } else {
        if (showMessage) core::ShowErrorByCode(7, QString::number(model.header.PKodas));
        focusBack = true;
    }
}

bool HeaderFields::Edit13Exit() {
    departmentSubaccount.clear();
    departmentAccount.clear();
    departmentAccountText.clear();
    // 0 is no department, as nothing typed is.
    const bool none = documents::NoCodeTyped(departmentText);
    if (none || model.readOnly()) {
        if (none) {
            departmentName.clear();
            model.header.PKodas = 0;
        }
        return true;
    }
    const int code = headerCode(departmentText, 0);
    // Refused before anything is stored, so the header keeps its former department.
    if (code > kHfMaxDepartment) {
        core::ShowErrorByCode(0, QStringLiteral("Kodas negali būti didesnis kaip ") + QString::number(kHfMaxDepartment));
        departmentText.clear();
        focusBack = true;
        return false;
    }
    model.header.PKodas = code;
    // Reset so that its value after the look-up tells about this look-up and not an earlier
    // failure.
    focusBack = false;
    lookUpDepartment(true);
    const bool found = !focusBack;
    // Lines are recalculated just for a real change of department on an invoice with an amount.
    // The absolute value lets a negative net, such as -50, count too.
    if (code != previousDepartment && std::fabs(model.totals.net) > 0.001) {
        previousDepartment = code;
        recalcEveryLine(true);
        model.RecalcTotals();
    } else {
        previousDepartment = code;
    }
    return found;
}

// Works on a copy of the lines and writes it back at the end. With stock, the service may return
// false and the line is then dropped; without the matching service the lines stay as they were.
void HeaderFields::recalcEveryLine(bool withStock) {
    QList<LineRow> rows = model.lines();
    QList<LineRow> kept;
    for (LineRow &r : rows) {
        bool keep = true;
        if (withStock && model.services.recalcLine) keep = model.services.recalcLine(model.header, r);
        else if (!withStock && model.services.recalcLineWithoutStock) model.services.recalcLineWithoutStock(model.header, r);
        if (keep) kept << r;
    }
    model.setLines(kept);
}

// Fills the receiving person from the employee's record. An unknown code leaves the header as it
// was.
void HeaderFields::AsmuoEditExit() {
    if (hfEmpty(employeeCodeText) || model.readOnly()) return;
    core::ReferenceLookups look(model.dataFolder());
    const int code = headerCode(employeeCodeText);
    const auto e = look.findEmployee(code);
    if (!e) {
        if (code != -1) core::ShowErrorByCode(7, employeeCodeText.trimmed());
        return;
    }
    const QString text = (*e)[1] + QStringLiteral("  ") + (*e)[0];
    model.header.APirk = text;
    // The employee becomes the agent as well, but an agent already entered is not replaced.
    if (hfEmpty(agentText)) {
        agentText = QString::number(code);
        model.header.Agentas = code;
        agentName = (*e)[0];
    }
}

bool HeaderFields::NuolEditExit() {
    if (model.readOnly()) return true;
    bool ok = false;
    const double v = model.surchargeEdit.trimmed().toDouble(&ok);
    if (!ok) {
        // Must run before the clear, since the rejected text is passed to it.
        model.RejectAmountText(model.surchargeEdit);
        model.surchargeEdit.clear();
        focusBack = true;
        return false;
    }
    model.surchargeEdit = surchargeText(v);
    return true;
}

// A text that is not a number means no price list and brings no message. An unknown number does
// bring one, and its code still stays in priceList.
void HeaderFields::Edit12Exit() {
    priceList = headerCode(priceListText);
    if (priceList == -1) {
        priceListName.clear();
        return;
    }
    core::ReferenceLookups look(model.dataFolder());
    const auto name = look.findPriceListName(priceList);
    if (!name) core::ShowErrorByCode(7, QString::number(priceList));
    priceListName = name.value_or(QString());
}

// ---------------------------------------------------------------- contracts

void HeaderFields::Edit31Exit() {
    // The interest is computed before the goods rows are copied but added after them:
    // LoadContractLines may delete the existing lines on the user's answer, and an interest line
    // added earlier would go with them.
    InvoiceModel &m = model;
    double interest = 0;
    QString interestCode;
    bool rent = false;
    m.header.Sutartis = headerCode(contractText, 0);
    if (!hfEmpty(contractText)) {
        // A text that is not a number matches no contract.
        bool ok = false;
        const int number = contractText.trimmed().toInt(&ok);
        HfContract c;
        if (ok && hfCurrentContract(m.dataFolder(), number, 0, c)) {
            // A buyer already typed is kept; the contract's client is used for an empty edit.
            // Edit32Exit differs: there the order's client replaces the buyer.
            if (hfEmpty(buyerText)) {
                buyerText = QString::number(c.client);
                LoadBuyer();
            }
            // Set after LoadBuyer, which writes the client's own term; in this order the
            // contract's term wins.
            termText = c.term;
            Edit7Exit();
            contractRate_ = c.rate;
            rent = c.area > 0;
            // Needs a rate, a buyer and the interest service. The buyer must be loaded by now,
            // because header.TpKodas is passed on.
            if (c.rate > kHfNoAmount && !hfEmpty(buyerText) && lateInterest) {
                interestCode = lateInterest->GetInterestGoodsCode();
                // -99 marks a goods code that is not a number. The code is then emptied below,
                // which leads to message 38 instead of a line if there is interest to charge.
                const int goods = headerCode(interestCode, -99);
                // The tables must be open around the computation and are closed again straight
                // after it.
                lateInterest->OpenTables();
                interest = lateInterest->ComputeLateInterest(m.header.TpKodas, number, c.rate, m.header.FaktD,
                                                             interestCode);
                lateInterest->CloseTables();
                if (goods == -99) interestCode.clear();
            }
        }
    }
    if (contractLinesTransfer) LoadContractLines(contractText, 0, rent);
    if (interest > kHfNoAmount) {
        if (hfEmpty(interestCode)) {
            core::ShowErrorByCode(38);
        } else {
            LineRow line;
            line.Kodas = headerCode(interestCode);
            if (m.services.fillLineFromItem) m.services.fillLineFromItem(m.header, line);
            // The item's data is filled in first and the amounts are set over it. One unit is sold
            // at the interest: with four price decimals, 12.345678 gives a price of 12.3457 and a
            // sum of 12.35.
            line.Kiekis = 1;
            line.Kaina = core::RoundToDecimals(core::companySettings().company.Pard_Kain, interest);
            line.Suma = core::RoundToDecimals(2, interest);
            line.Pkodas = m.header.PKodas;
            line.Proc = 0;
            if (m.services.recalcLineWithoutStock) m.services.recalcLineWithoutStock(m.header, line);
            m.appendLine(line);
            m.RecalcTotals();
        }
    }
    // The contract number and buyer may have changed, so the advances are read again if they are
    // shown or already loaded.
    if (advanceShown || !m.advances().isEmpty())
        if (m.services.loadClientAdvances) m.setAdvances(m.services.loadClientAdvances(m.header));
}

void HeaderFields::Edit32Exit() {
    // The same path as for a contract, with kind 2 and without rent or interest. The order's
    // client replaces the buyer, and the order's term is set after LoadBuyer so that it overrides
    // the client's.
    InvoiceModel &m = model;
    m.header.Uzsakymas = headerCode(orderText, 0);
    if (!hfEmpty(orderText)) {
        bool ok = false;
        const int number = orderText.trimmed().toInt(&ok);
        HfContract c;
        if (ok && hfCurrentContract(m.dataFolder(), number, 2, c)) {
            buyerText = QString::number(c.client);
            LoadBuyer();
            termText = c.term;
            Edit7Exit();
        }
    }
    if (orderLinesTransfer) LoadContractLines(orderText, 2, false);
}

// Returns the number of lines added, 0 when the text holds no number, and -1 when the user
// cancels. It also copies the contract's comment, agent, surcharge, driver and departments to the
// header, even if there are no goods rows.
int HeaderFields::LoadContractLines(const QString &numberText, int kind, bool rent) {
    InvoiceModel &m = model;
    bool ok = false;
    const int number = numberText.trimmed().toInt(&ok);
    if (hfEmpty(numberText) || !ok) return 0;
    const core::CompanySettings &cs = core::companySettings();
    HfContract c;
    const bool found = hfCurrentContract(m.dataFolder(), number, kind, c);
    QList<HfContractLine> src;
    if (found) {
        using namespace ddf::sutart3;
        db::Table t(m.dataFolder(), hfL(table_));
        t.open(db::OpenMode::ReadOnly);
        // The range holds the rows of this one version. Here kind comes before number, unlike in
        // hfCurrentContract.
        t.setRange({kind, number, c.pakeitimas}, {kind, number, c.pakeitimas});
        for (t.first(); !t.eof(); t.next()) {
            HfContractLine l;
            l.code = int(t.field(hfL(PrKodas)).asInteger());
            l.price = t.field(hfL(Kaina)).asFloat();
            l.quantity = t.field(hfL(Kiekis)).asFloat();
            l.sum = t.field(hfL(Suma)).asFloat();
            l.vat = int(t.field(hfL(PVMKodas)).asInteger());
            l.proc = t.field(hfL(Proc)).asFloat();
            l.department = int(t.field(hfL(Padalinys)).asInteger());
            l.projekt = int(t.field(hfL(Projekt)).asInteger());
            l.objekt = int(t.field(hfL(Objekt)).asInteger());
            src << l;
        }
    }
    // Asked just when there are goods rows to bring and lines already present. Nothing has been
    // written yet, so Cancel leaves the invoice untouched; Yes empties it, and No adds the new
    // lines after the old ones.
    if (!src.isEmpty() && m.lineCount() > 0) {
        const core::Answer answer =
            core::AskByCode(0, QStringLiteral("Ar prieš įrašant sutarties prekes, ištrinti esančias prekes?"));
        if (answer == core::Answer::Cancel) return -1;
        if (answer == core::Answer::Yes) m.setLines({});
    }
    if (found) {
        InvoiceHeader &h = m.header;
        const QString comment = core::FillDocumentComment(c.date, c.sutNumeris, c.komentaras, kind != 0);
        // An existing comment is kept and the new one is joined to it after a semicolon.
        h.Tekstas = hfEmpty(h.Tekstas) ? comment : h.Tekstas + QStringLiteral(";  ") + comment;
        // An empty code of the contract empties the edit.
        const auto codeText = [](int code) { return code != 0 ? QString::number(code) : QString(); };
        agentText = codeText(c.asmuo);
        m.surchargeEdit = surchargeText(c.proc);
        buyerDepartmentText = codeText(c.buyerDepartment);
        driverText = c.driver;
        if (kind != 0) {
            orderKind = QString::number(c.rusis);
            h.UzsakRusis = c.rusis;
            // An invoice may not be dated before its order: an order of 2024.03.15 moves an
            // invoice of 2024.03.01 to the 15th. This is a text comparison, which follows the
            // calendar as long as both texts hold year, month and day with leading zeros.
            if (h.FaktD < c.date) {
                h.FaktD = c.date;
                h.OData = c.date;
            }
        } else {
            contractKind = QString::number(c.rusis);
            h.SutartRusis = c.rusis;
        }
        departmentText = codeText(c.department);
        // The exits check the texts set above, fill the names and write the header, as after
        // typing. They must run before the lines are built, because a line without its own
        // department takes header.PKodas.
        VairuotEditExit();
        buyerDepartmentExit();
        Edit13Exit();
        AgentasEditExit();
    }
    // The goods data: one look-up per distinct item.
    core::ReferenceLookups look(m.dataFolder());
    QHash<int, core::CurrentGoodsRecord> goods;
    // An unknown code gives an empty record, so its line still appears, with a blank name and
    // unit.
    auto item = [&](int code) {
        if (!goods.contains(code))
            if (const auto g = look.findGoodsItem(code)) goods.insert(code, *g);
        return goods.value(code);
    };
    const int priceDecimals = cs.company.Pard_Kain;
    // The lines are written once, after the loop.
    QList<LineRow> appended;
    // The service gets the finished line, so amounts and codes must be set before this call.
    auto post = [&](LineRow &line) {
        if (m.services.recalcLineWithoutStock) m.services.recalcLineWithoutStock(m.header, line);
        appended << line;
    };
    if (rent) {
        struct RentRow {
            QString headerDate;
            int department = 0, code = 0;
            double quantity = 0, rate = 0, sum = 0;
            QString date;
        };
        QList<RentRow> rows;
        QSet<int> distributed;
        {
            using namespace ddf::nuoma2;
            db::Table n2(m.dataFolder(), hfL(table_));
            n2.open(db::OpenMode::ReadOnly);
            // Sorting by date within the contract puts the latest row last, and the choice of the
            // period below depends on that.
            n2.setIndexFields(QStringLiteral("sutartis;data"));
            n2.setRange({number}, {number});
            db::Table n1(m.dataFolder(), hfL(ddf::nuoma1::table_));
            n1.open(db::OpenMode::ReadOnly);
            QHash<int, std::pair<bool, RentRow>> heads;  // one look-up per distribution
            for (n2.first(); !n2.eof(); n2.next()) {
                const int nr = int(n2.field(hfL(ddf::nuoma2::nr)).asInteger());
                if (!heads.contains(nr)) {
                    RentRow h;
                    // A distribution counts if its head exists and is flagged paskirstyta. A
                    // failed result is remembered too, so its other rows are skipped without
                    // another search.
                    bool ok2 = n1.findKey({nr}) && n1.field(hfL(ddf::nuoma1::paskirstyta)).asBoolean();
                    if (ok2) {
                        h.headerDate = n1.field(hfL(ddf::nuoma1::data)).asString();
                        h.department = int(n1.field(hfL(ddf::nuoma1::padalinys)).asInteger());
                    }
                    heads.insert(nr, {ok2, h});
                }
                const auto &head = heads.value(nr);
                if (!head.first) continue;
                RentRow r = head.second;
                r.code = int(n2.field(hfL(PrKodas)).asInteger());
                r.quantity = n2.field(hfL(kiekis)).asFloat();
                r.rate = n2.field(hfL(tarifas)).asFloat();
                r.sum = n2.field(hfL(suma)).asFloat();
                r.date = n2.field(hfL(data)).asString();
                rows << r;
            }
        }
        if (!rows.isEmpty()) {
            // The first seven characters are year and month: a last date of 2024.05.31 gives
            // 2024.05. Rows of earlier months are passed over, so one invoice bills the latest
            // month alone.
            const QString period = rows.last().date.left(7);
            for (const RentRow &r : rows) {
                if (r.date.left(7) != period) continue;
                const core::CurrentGoodsRecord g = item(r.code);
                LineRow line;
                line.Kodas = r.code;
                // Called first, because the assignments after it replace the item's defaults with
                // the values of the distribution.
                if (m.services.fillLineFromItem) m.services.fillLineFromItem(m.header, line);
                line.Pavadinimas = g.PrPav;
                line.Vnt = g.Vienet;
                line.Kiekis = core::RoundToDecimals(cs.company.Pr_Kiek, r.quantity);
                line.Kaina = core::RoundToDecimals(priceDecimals, r.rate);
                line.Suma = core::RoundToDecimals(2, r.sum);
                line.Pvm = g.PVMKodas;
                line.GaliojaIki = r.date;
                line.Sutartis = number;
                line.Pkodas = r.department;
                post(line);
            }
        }
    } else {
        for (const HfContractLine &l : src) {
            const core::CurrentGoodsRecord g = item(l.code);
            LineRow line;
            line.Kodas = l.code;
            if (m.services.fillLineFromItem) m.services.fillLineFromItem(m.header, line);
            line.Pavadinimas = g.PrPav;
            line.Vnt = g.Vienet;
            line.Kiekis = core::RoundToDecimals(cs.company.Pr_Kiek, l.quantity);
            line.Proc = core::RoundToDecimals(2, l.proc);
            line.Kaina = core::RoundToDecimals(priceDecimals, l.price);
            // Without a percent the stored sum is taken over. With one, the sum is price times
            // quantity: 10 by 3 gives 30, whatever sum the contract row holds, and the percent
            // travels separately in Proc.
            line.Suma = std::fabs(l.proc) <= kHfNoAmount ? core::RoundToDecimals(2, l.sum)
                                                          : core::RoundToDecimals(2, l.price * l.quantity);
            // Brings the price in line with the sum: 10.00 for 3 units at four decimals gives
            // 3.3333. The quantity test prevents a division by zero, and lines with a percent keep
            // the contract's price.
            if (line.Kiekis != 0 && priceDecimals > 2 && std::fabs(line.Proc) < 0.01)
                line.Kaina = core::RoundToDecimals(priceDecimals, line.Suma / line.Kiekis);
            line.Pvm = l.vat;
            line.Projekt = l.projekt;
            line.Objekt = l.objekt;
            // Lines copied from an order do not carry its number; just the header holds it.
            if (kind == 0) line.Sutartis = number;
            line.Pkodas = l.department != 0 ? l.department : m.header.PKodas;
            post(line);
        }
    }
    look.CloseLookupTables();
    // Added in one go, so the totals are computed once for the whole set. They are computed even
    // when nothing was added, since old lines may have been deleted and the header changed.
    m.appendLines(appended);
    m.RecalcTotals();
    return int(appended.size());
}

void HeaderFields::DokumEditExit() {
    const QString typed = documentNumberText.trimmed();
    // The typed text is stored first, so a number that matches no series stays exactly as entered.
    model.header.DokumentoNr = documentNumberText;
    if (typed.isEmpty()) return;
    using namespace ddf::DokumentNr;
    db::Table t(model.dataFolder(), hfL(table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({typed})) return;
    series = t.field(hfL(Serija)).asString().trimmed();
    // A typed series key is replaced by the next number of that series. The table is open for
    // reading, so the stored counter does not move here.
    documentNumberText = seriesNumberText(series, int(t.field(hfL(Numeris)).asInteger()));
    model.header.DokumentoNr = documentNumberText;
}

// Fills the edits from the header without changing the model. Code 0 is shown as an empty edit,
// except for the currency, where 0 is a code of its own. Names are cleared first so that nothing
// of the invoice shown before remains.
void HeaderFields::showLookups() {
    const InvoiceHeader &h = model.header;
    buyerText = h.TpKodas != 0 ? QString::number(h.TpKodas) : QString();
    buyerName = h.TPav;
    termText = h.MTerm;
    departmentText = h.PKodas != 0 ? QString::number(h.PKodas) : QString();
    contractText = h.Sutartis != 0 ? QString::number(h.Sutartis) : QString();
    orderText = h.Uzsakymas != 0 ? QString::number(h.Uzsakymas) : QString();
    documentNumberText = h.DokumentoNr;
    agentText = h.Agentas != 0 ? QString::number(h.Agentas) : QString();
    driverText = h.Vairuotojas;
    responsibleText = h.MatAts != 0 ? QString::number(h.MatAts) : QString();
    debtDepartmentText = h.SkolPkodas != 0 ? QString::number(h.SkolPkodas) : QString();
    buyerEmail.clear();
    emailShown = false;
    responsibleName.clear();
    departmentAccountText.clear();
    cargo1.clear();
    cargo2.clear();
    buyerDepartmentText = h.TpPadalinys != 0 ? QString::number(h.TpPadalinys) : QString();
    currencyText = QString::number(h.VKodas);
    // Without this, Edit13Exit would take the department of the newly shown invoice for a change
    // and recalculate its lines.
    previousDepartment = h.PKodas;
    departmentName.clear();
    agentName.clear();
    buyerDepartmentName.clear();
    driverName.clear();
    car.clear();
    // An invoice without a number stops here with blank names, and no table is opened.
    if (h.FaktNr == 0) return;
    core::ReferenceLookups look(model.dataFolder());
    if (h.TpKodas != 0) {
        if (const auto c = look.findClient(h.TpKodas)) {
            buyerType = c->Poztp;
            buyerDiscount = c->Pnuol;
            priceList = c->PriceList;
            buyerVatPosition = buyerType == 12 || buyerType == 13 ? QString() : c->PozPVM;
            buyerEmail = c->Epastas.trimmed();
            emailShown = !buyerEmail.isEmpty();
        }
    }
    if (h.MatAts != 0)
        if (const auto e = look.findEmployee(h.MatAts)) {
            // Elements 0 and 5 are the same name and account that responsibleExit takes, so both
            // places must agree.
            responsibleName = (*e)[0];
            departmentAccountText = (*e)[5];
        }
    if (h.PKodas != 0)
        if (const auto d = look.findDepartment(h.PKodas)) {
            departmentName = d->Pava;
            departmentSubaccount = d->Subsask;
            departmentAccount = d->Bsask;
        }
    if (h.Agentas != 0)
        if (const auto e = look.findEmployee(h.Agentas)) agentName = (*e)[0];
    if (h.TpPadalinys != 0) {
        using namespace ddf::tiekpadal;
        db::Table t(model.dataFolder(), hfL(table_));
        t.open(db::OpenMode::ReadOnly);
        // A department is identified by client and code together; the code alone could find
        // another client's department.
        t.setFilter(db::Condition::all({db::Condition::eq(hfL(TpKodas), h.TpKodas),
                                        db::Condition::eq(hfL(PadalKodas), h.TpPadalinys)}));
        t.first();
        if (!t.eof()) buyerDepartmentName = t.field(hfL(Pavadinimas)).asString();
    }
    // Driver codes are text: "A1" is as good a code as "12".
    const QString driver = h.Vairuotojas.trimmed();
    if (!driver.isEmpty()) {
        using namespace ddf::Vairuotojai;
        db::Table t(model.dataFolder(), hfL(table_));
        t.open(db::OpenMode::ReadOnly);
        if (t.findKey({driver})) {
            driverName = t.field(hfL(Pavarde)).asString();
            car = t.field(hfL(Transportas)).asString() + QStringLiteral("  ") + t.field(hfL(Numeris)).asString();
        }
    }
}

// ---------------------------------------------------------------- boxes

bool HeaderFields::Box1Click(bool checked) {
    // The result is the state the box should show after the click. An invoice with neither lines
    // nor BuhPoz cannot be confirmed, and the message appears just when the user tries to check
    // the box.
    InvoiceModel &m = model;
    if (m.lineCount() == 0 && !m.header.BuhPoz) {
        if (checked) core::ShowErrorByCode(0, documents::NoLinesToConfirmText(), core::MessageKind::Information);
        return false;
    }
    // A posted or locked invoice keeps its box checked, whatever was clicked.
    if (m.posted || m.locked) return true;
    m.header.TPoz = checked ? QStringLiteral("T") : QString();
    m.changed = true;
    return checked;
}

// Returns the state to show. Once the invoice is confirmed the click is undone by returning the
// stored value.
bool HeaderFields::Box4Click(bool checked) {
    InvoiceModel &m = model;
    if (m.confirmed) return m.paidInAdvance;
    m.paidInAdvance = checked;
    m.header.Avans = checked ? 1 : 0;
    // The totals are left alone when the advances are on differing accounts, though the new choice
    // is still stored.
    if (m.lineCount() > 0 && !m.totals.differingAdvanceAccounts) m.RecalcTotals();
    m.changed = true;
    return checked;
}

// ---------------------------------------------------------------- totals panel

void HeaderFields::vatEntered() {
    // Replaces the text with the current VAT at two decimals, so editing starts from the amount in
    // the totals.
    if (hfEmpty(vatText) || model.readOnly()) return;
    vatText = QString::number(model.totals.vat, 'f', 2);
    model.vatCorrected = true;
}

// Carries a typed VAT into the totals, the header, the account rows and one goods line, changing
// them in place through the pointers, which must not be null. Raising VAT from 21.00 to 21.01 adds
// 0.01 to the first "v" row and to the first "1" row, on opposite sides, so the entries still
// balance.
void ApplyTypedVat(double typed, TypedVatInvoice inv) {
    InvoiceHeader &h = *inv.header;
    ShownTotals &totals = *inv.totals;
    // Must be read before baseVat is overwritten below, as the whole correction is the difference
    // from it.
    const double oldBase = totals.baseVat;
    const bool foreign = h.VKodas != 0;
    const int units = h.Vkiekis == 0 ? 1 : h.Vkiekis;
    // The rate applies to Vkiekis units, with 0 taken as 1 to avoid dividing by zero. A typed 21
    // at rate 85 for 100 units gives 17.85 in the base currency.
    const double base = foreign ? core::RoundToDecimals(2, typed * h.Vkursas / units) : typed;
    const double d = core::RoundToDecimals(2, base - oldBase);
    // When prices already include VAT, a new VAT just shifts the split between net and tax, so
    // gross and grand total stay.
    if (!inv.pricesWithVat) {
        totals.gross = totals.net + typed;
        // The base grand total moves with the base VAT; an excise in it stays.
        totals.grandTotal += d;
    }
    totals.vat = typed;
    totals.baseVat = base;
    h.PVMSu = base;
    // Term type "G" swaps debit and credit for the corrections below.
    const bool reversed = inv.termType == QLatin1String("G");
    // The same difference is needed twice: d1 for the buyer's or income row, d2 for the VAT row.
    // Each is set to 0 once used, so the first matching row takes it and later ones are left
    // alone.
    double d1 = d, d2 = d;
    QList<AccountRow> &rows = *inv.accounts;
    QList<LineRow> &lines = *inv.lines;
    for (AccountRow &r : rows) {
        if (r.Otipas == QLatin1String("v") && !inv.pricesWithVat && d1 != 0) {
            (reversed ? r.Ksuma : r.Dsuma) += d1;
            d1 = 0;
        } else if (r.Otipas.trimmed().isEmpty() && inv.pricesWithVat && d1 != 0) {
            (reversed ? r.Dsuma : r.Ksuma) -= d1;
            d1 = 0;
        } else if (r.Otipas == QLatin1String("1") && d2 != 0) {
            (reversed ? r.Dsuma : r.Ksuma) += d2;
            // The current (first) goods line, or the first with VAT.
            int at = lines.isEmpty() ? -1 : 0;
            // If the first line carries no VAT, the first with more than 0.05 takes the
            // difference; if there is none, no line changes.
            if (at == 0 && std::fabs(lines[0].PVMSuma) <= kHfNoAmount) {
                at = -1;
                for (int i = 0; i < lines.size(); ++i)
                    if (std::fabs(lines[i].PVMSuma) > 0.05) {
                        at = i;
                        break;
                    }
            }
            if (at >= 0) lines[at].PVMSuma = core::RoundToDecimals(2, lines[at].PVMSuma + d2);
            d2 = 0;
        }
    }
    // Still unused when there was no "v" row to take it; the difference then goes on an account
    // row of its own.
    if (std::fabs(d1) > kHfNoAmount && !inv.pricesWithVat)
        AddAccountLine(rows, core::companySettings().salesAccount(2), kCredit, d1, inv.personAccount, 0, 0,
                       QString(), h.PKodas);
}

// A typed VAT is accepted when VAT is added on top or the prices include it; otherwise the edit is
// left without effect. Account rows and lines are copies that must be written back, while header
// and totals are changed directly.
bool HeaderFields::vatExit() {
    InvoiceModel &m = model;
    if (!m.totals.vatOnlyAdded && !m.pricesWithVat) return true;
    model.vatCorrected = true;
    bool ok = false;
    const double typed = vatText.trimmed().toDouble(&ok);
    if (!ok) {
        m.RejectAmountText(vatText);
        vatText.clear();
        focusBack = true;
        return false;
    }
    QList<AccountRow> rows = m.accountRows();
    QList<LineRow> lines = m.lines();
    ApplyTypedVat(typed, {&m.header, &m.totals, &rows, &lines, m.termType, m.pricesWithVat, departmentAccountText});
    m.setAccountRows(rows);
    m.setLines(lines);
    vatText = QString::number(typed, 'f', 2);
    return true;
}

bool HeaderFields::Edit26Exit() {
    const QString t = currencyText.trimmed();
    const int code = headerCode(t, 0);
    // headerCode gives 0 for a bad text, so the text itself is compared: "0" is accepted as a
    // currency, while "" and "abc" are refused.
    if (model.readOnly() || (code == 0 && t != QLatin1String("0"))) return false;
    model.header.VKodas = code;
    model.ApplyCurrency(true);
    if (model.lineCount() > 0) model.RecalcTotals();
    return true;
}

void HeaderFields::CheckBox1MouseUp(bool checked) {
    model.buyerPaysVat = checked;
    model.header.IsKur = checked ? 1 : 0;
    if (model.lineCount() > 0) model.RecalcTotals();
}

// Switches the shown totals between the invoice and the base currency. The returned caption names
// the currency the next click leads to, not the one now shown.
QString HeaderFields::ValLtClick() {
    const InvoiceModel &m = model;
    baseShown = !baseShown;
    const int units = m.header.Vkiekis == 0 ? 1 : m.header.Vkiekis;
    const double k = baseShown ? m.header.Vkursas / units : 1.0;
    // A stored invoice shows its own base net, not its shown net converted back.
    const double net = baseShown && m.totals.fromStoredHeader ? m.totals.baseNet
                                                              : core::RoundToDecimals(2, m.totals.net * k);
    // VAT is not converted here: both amounts are held in the totals, so a typed correction is
    // shown to the cent.
    const double vat = baseShown ? m.totals.baseVat : m.totals.vat;
    const double packaging = m.totals.packaging;
    auto money = [](double v, int width) { return QString::number(v, 'f', 2).rightJustified(width, QLatin1Char(' ')); };
    isVisoText = money(net, 12);
    vatTotalText = money(vat, 10);
    bendraSumaText = money(net + vat - packaging, 12);
    const QString base = core::companySettings().currencySign;
    return QStringLiteral("Perskaičiuoti į ") + (baseShown ? m.currencySign : base);
}

void HeaderFields::Edit15Exit() {
    language = languageCode(languageText);
    if (language == 0) {
        languageName.clear();
        return;
    }
    // The language list is not read here yet: the code stands for its
    // name.
    languageName = QString::number(language);
}

// ---------------------------------------------------------------- page "Kita"

void HeaderFields::buyerDepartmentExit() {
    // The one edit a posted invoice takes: its save writes the department
    // alone.
    const int before = model.header.TpPadalinys;
    auto noteChange = [this, before]() {
        if (model.header.TpPadalinys == before) return;
        model.changed = true;
        if (model.readOnly() && !model.isNew) model.buyerDepartmentOnly = true;
    };
    // Tests locked and not readOnly, unlike the other exits; that is what lets a posted invoice
    // through.
    if (model.locked) return;
    if (hfEmpty(buyerDepartmentText)) {
        model.header.TpPadalinys = 0;
        buyerDepartmentName.clear();
        noteChange();
        return;
    }
    using namespace ddf::tiekpadal;
    const int dept = headerCode(buyerDepartmentText, 0);
    model.header.TpPadalinys = dept;
    // Must follow the assignment, as it compares the header with the earlier value. A code without
    // a matching record stays in the header with an empty name and no message.
    noteChange();
    db::Table t(model.dataFolder(), hfL(table_));
    t.open(db::OpenMode::ReadOnly);
    t.setFilter(db::Condition::all({db::Condition::eq(hfL(TpKodas), model.header.TpKodas),
                                    db::Condition::eq(hfL(PadalKodas), dept)}));
    t.first();
    buyerDepartmentName = t.eof() ? QString() : t.field(hfL(Pavadinimas)).asString();
}

void HeaderFields::AgentasEditExit() {
    if (model.readOnly()) return;
    const int code = headerCode(agentText);
    // A text that is not a number clears the agent. An unknown number brings a message but is
    // stored all the same, unlike in responsibleExit.
    model.header.Agentas = code == -1 ? 0 : code;
    core::ReferenceLookups look(model.dataFolder());
    const auto e = look.findEmployee(code);
    if (!e && code != -1 && code != 0) core::ShowErrorByCode(7, agentText.trimmed());
    agentName = e ? (*e)[0] : QString();
}

void HeaderFields::EditRusisUExit() {
    orderKind = orderKindText(orderKind);
    // A blank text leaves the header's kind as it was. After orderKindText the conversion cannot
    // fail; "abc" has become -999 by then.
    if (!hfEmpty(orderKind)) model.header.UzsakRusis = orderKind.toInt();
}

// An unknown code is stored as 0. The employee's account goes to departmentAccountText, which
// vatExit hands on for the VAT entry, and the totals are recalculated because the responsible
// person has changed.
void HeaderFields::responsibleExit() {
    if (model.readOnly()) return;
    const int code = headerCode(responsibleText);
    core::ReferenceLookups look(model.dataFolder());
    const auto e = look.findEmployee(code);
    if (!e && code != -1 && code != 0) core::ShowErrorByCode(7, responsibleText.trimmed());
    model.header.MatAts = e ? code : 0;
    responsibleName = e ? (*e)[0] : QString();
    departmentAccountText = e ? (*e)[5] : QString();
    if (model.lineCount() > 0) model.RecalcTotals();
}

void HeaderFields::debtDepartmentExit() {
    if (model.readOnly()) return;
    const int code = headerCode(debtDepartmentText, 0);
    if (code != model.header.SkolPkodas) model.changed = true;
    model.header.SkolPkodas = code;
    // The debt department affects the totals just for a budget institution, so others are spared
    // the recalculation.
    if (budgetInstitution && model.lineCount() > 0) model.RecalcTotals();
}

QString HeaderFields::rateText() const { return QString::number(model.header.Vkursas, 'f', 12); }

void HeaderFields::EditAkcizoKodasExit() {
    using namespace ddf::Akcizai;
    // Stays as the shown rate when the code is empty or not in the table.
    exciseRateText = QStringLiteral("0.00");
    if (hfEmpty(exciseCodeText)) return;
    db::Table t(model.dataFolder(), hfL(table_));
    t.open(db::OpenMode::ReadOnly);
    if (t.findKey({exciseCodeText.trimmed()}))
        exciseRateText = QString::number(t.field(hfL(AkcizoTarifas)).asFloat(), 'f', 2);
}

// ---------------------------------------------------------------- page "Važtaraštis"

void HeaderFields::showWaybillPage() {
    const core::CompanySettings &cs = core::companySettings();
    // The list is the own company, then the buyer. It is rebuilt on each showing, so it follows a
    // new buyer until the carrier has been changed.
    if (!carrierChanged) {
        carriers = QStringList{cs.company.IMPAV, model.header.TPav};
        carrierIndex = 0;
    }
    if (hfEmpty(loadingPlace))
        loadingPlace = cs.company.ImAdr + QStringLiteral(" ") + core::today().toString(QStringLiteral("yyyy.MM.dd"));
    // A place already entered is kept. Otherwise the address of the buyer's department is used, or
    // the client's own if the invoice names no department; a department that is not found leaves
    // the place empty.
    if (hfEmpty(unloadingPlace)) {
        if (model.header.TpPadalinys != 0) {
            using namespace ddf::tiekpadal;
            db::Table t(model.dataFolder(), hfL(table_));
            t.open(db::OpenMode::ReadOnly);
            t.setFilter(db::Condition::all({db::Condition::eq(hfL(TpKodas), model.header.TpKodas),
                                            db::Condition::eq(hfL(PadalKodas), model.header.TpPadalinys)}));
            t.first();
            if (!t.eof())
                unloadingPlace = t.field(hfL(Adresas1)).asString() + QStringLiteral("  ") +
                                 t.field(hfL(Adresas2)).asString();
        } else if (model.header.TpKodas != 0) {
            core::ReferenceLookups look(model.dataFolder());
            if (const auto c = look.findClient(model.header.TpKodas))
                unloadingPlace = c->Adres + QStringLiteral("  ") + c->Gatve;
        }
    }
}

void HeaderFields::VairuotEditExit() {
    if (model.readOnly()) return;
    model.header.Vairuotojas = driverText.trimmed();
    // Cleared before the search, so an unknown code does not keep the name and car of the previous
    // driver. The code itself stays in the header.
    driverName.clear();
    car.clear();
    const QString code = driverText.trimmed();
    if (code.isEmpty()) return;
    using namespace ddf::Vairuotojai;
    db::Table t(model.dataFolder(), hfL(table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({code})) return;
    driverName = t.field(hfL(Pavarde)).asString();
    car = t.field(hfL(Transportas)).asString() + QStringLiteral("  ") + t.field(hfL(Numeris)).asString();
}

// Gives 0 while the invoice number is empty or not a plain number.
int HeaderFields::waybillInvoiceNumber() const { return headerCode(model.numberText, 0); }

}  // namespace sales
