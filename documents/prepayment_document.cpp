/*
 * Keeps one prepayment invoice, for sales or purchases as kind_ says, with its header in members
 * and its lines in a work buffer. The Leave methods take the window's edits: computeBase derives a
 * line's base currency amounts from rate and units, then RecalcTotals sums the buffer, so each
 * step needs the one before it. Uzrasyti checks the codes and the number, then replaces the stored
 * header and lines in one transaction, carrying over what was paid. The changed flag decides
 * whether leaving the document asks and whether a save writes.
 */
#include "documents/prepayment_document.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/ledger/source_records.h"
#include "core/lock_wait.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "ddf/names.h"
#include "documents/amounts.h"
#include "documents/document_error.h"
#include "documents/document_save.h"
#include "documents/document_steps.h"
#include "documents/empty_line.h"
#include "documents/numbering.h"
#include "documents/save_abort.h"
#include "documents/stored_codes.h"
#include "documents/work_table.h"
#include "platform/db/table.h"

#include <QDate>
#include <QHash>

#include <cmath>

namespace documents {

namespace {

QString pdL(const char *s) { return QString::fromLatin1(s); }

db::TableDef pdLinesDef() {
    using T = db::FieldType;
    // pdValues and pdFrom list the same fields by position, so a field added here must go into the
    // same place in both.
    db::TableDef d;
    d.fields = {WorkField("Nr", T::AutoInc),  WorkField("Kodas", T::Integer), WorkField("Kiekis", T::Number),
                WorkField("Kaina", T::Number), WorkField("Proc", T::Number),   WorkField("Suma", T::Number),
                WorkField("Pvm", T::Short),    WorkField("Pavadinimas", T::Alpha, 60), WorkField("Vnt", T::Alpha, 10),
                WorkField("KainLt", T::Number), WorkField("SumLt", T::Number)};
    d.indexes = {WorkKey()};
    return d;
}

QVariantList pdValues(const PrepaymentRow &r) {
    return {rowNumber(r.Nr), r.Kodas, r.Kiekis, r.Kaina, r.Proc, r.Suma, r.Pvm, r.Pavadinimas, r.Vnt, r.KainLt, r.SumLt};
}

PrepaymentRow pdFrom(const QVariantList &v) {
    PrepaymentRow r;
    WorkRowReader(v) >> r.Nr >> r.Kodas >> r.Kiekis >> r.Kaina >> r.Proc >> r.Suma >> r.Pvm >> r.Pavadinimas >> r.Vnt >>
        r.KainLt >> r.SumLt;
    return r;
}

// Accepts a decimal comma as well as a point: "12,5" gives 12.5. Empty text is no number and
// returns false, so callers that allow an empty field test for it first.
bool pdNumber(const QString &text, double *v) {
    bool ok = false;
    *v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok;
}

// Two percentages of one VAT code: added goes on top of an amount, contained is already inside it.
// With 21 in each, 100 grows by 21, while 121 holds 21.
struct PdVat {
    double added = 0, contained = 0;
};

// Reads the whole table once, so a loop over the lines finds its codes in memory.
QHash<int, PdVat> pdVatCodes(const QString &folder) {
    QHash<int, PdVat> out;
    db::Table t(folder, pdL(ddf::pvm::table_));
    t.open(db::OpenMode::ReadOnly);
    for (t.first(); !t.eof(); t.next())
        out.insert(int(t.field(pdL(ddf::pvm::PVMKod)).asInteger()),
                   {t.field(pdL(ddf::pvm::PVMPr1)).asFloat(), t.field(pdL(ddf::pvm::PVMPr2)).asFloat()});
    return out;
}

}  // namespace

PrepaymentDocument::PrepaymentDocument(const PrepaymentKind &kind, const QString &dataFolder, const QString &workFolder,
                                       const QString &pdbPath)
    : kind_(kind),
      dataFolder_(dataFolder.isEmpty() ? core::session().dataFolder : dataFolder),
      workFolder_(workFolder.isEmpty() ? core::session().workFolder : workFolder),
      pdbPath_(pdbPath.isEmpty() ? core::session().pdbPath : pdbPath) {
    answers = core::promptAnswers();
    openLines(workFolder_, pdL(kind_.buffer), pdLinesDef(), pdValues, pdFrom);
    baseSign = currencySign = core::companySettings().currencySign;
    // Called for its side effect, the value is dropped: the counter row is made here when missing,
    // before StartNew reads it or a save raises it.
    paramCounter(dataFolder_, kind_.counterCode, pdL(kind_.counterText));
}

PrepaymentDocument::~PrepaymentDocument() = default;


int PrepaymentDocument::priceDecimals() const {
    const core::CompanySettings &cs = core::companySettings();
    return kind_.sales ? cs.company.Pard_Kain : cs.company.Pirk_Kain;
}

std::array<int, 8> PrepaymentDocument::toolbarState() const {
    // A new sales document with unsaved changes can't be printed, a purchase one can. Deleting is
    // off for a new or paid document, as Pasalinti refuses both.
    const int print = kind_.sales && changed && isNew ? 0 : 1;
    return {changed ? 1 : 0, 1, isNew ? 0 : 1, isNew || paid ? 0 : 1, print, browsing ? 1 : 0, browsing ? 1 : 0, 1};
}

// Leaves number, currency, rate, units, percent and the state flags alone, so StartNew and
// LoadPrepayment set those themselves.
void PrepaymentDocument::ClearWindow() {
    lines_->clear();
    date = NewDocumentDate();
    client = department = 0;
    for (QString *text : {&clientName, &contact, &ourPerson, &supplierNumber, &term, &dueDate, &comment, &departmentName})
        text->clear();
    clientHasMail = false;
    totals = PrepaymentTotals();
}

void PrepaymentDocument::StartNew(bool asCopy) {
    const int shown = number;
    ClearWindow();
    vatFixed = paid = false;
    percent = 0;
    rate = 1;
    units = 1;
    currency = 0;
    // A copy is the shown document read back from the tables, so it holds what was last saved. The
    // lines below must follow the load, which sets number, isNew, linkedInvoice and the confirmed
    // flags for a stored document.
    if (asCopy && shown != 0) LoadPrepayment(shown);
    isNew = true;
    copy = asCopy;
    linkedInvoice = 0;
    // Only a proposal: with the counter at 41 it shows 42. The counter rises in Uzrasyti, so a new
    // document that is abandoned uses up no number.
    number = int(paramCounter(dataFolder_, kind_.counterCode, pdL(kind_.counterText))) + 1;
    numberText = QString::number(number);
    confirmed = storedConfirmed = false;
    changed = asCopy;
    caption = QStringLiteral("Sąskaita išankstiniam mokėjimui - nauja");
}

// Clears the window before it searches, so false leaves an empty header and buffer while number
// keeps its former value.
bool PrepaymentDocument::LoadPrepayment(int prepaymentNumber) {
    ClearWindow();
    double suma = 0, vat = 0;
    {
        db::Table t(dataFolder_, pdL(kind_.headerTable));
        t.open(db::OpenMode::ReadOnly);
        if (!t.findKey({prepaymentNumber})) return false;
        auto s = [&t](const char *f) { return t.field(pdL(f)).asString(); };
        auto i = [&t](const char *f) { return int(t.field(pdL(f)).asInteger()); };
        auto d = [&t](const char *f) { return t.field(pdL(f)).asFloat(); };
        number = prepaymentNumber;
        date = s("Faktd");
        client = i("Tpkodas");
        // Needed here for clientKind, which decides how RecalcTotals treats VAT. The name it reads
        // from the client's record is replaced by the one stored in the document, and so is a
        // sale's contact.
        CheckClient();
        clientName = s("Tpav");
        term = s("Mterm").trimmed();
        if (kind_.sales) {
            contact = s("Apirk");
            ourPerson = s("Apard");
        } else {
            supplierNumber = s("Tfaktnr");
        }
        comment = s("Koment");
        department = i("Pkodas");
        currency = i("Vkodas");
        paid = std::fabs(d("Asuma")) >= 0.001;
        // A missing or near zero rate becomes 1, and so do missing units, because the totals below
        // divide by the rate and multiply by the units.
        rate = d("Vkursas") < 0.001 ? 1 : d("Vkursas");
        units = i("Vkiekis") == 0 ? 1 : i("Vkiekis");
        storedConfirmed = confirmed = s("Tpoz").trimmed() == QLatin1String("T");
        linkedInvoice = i("Faktn");
        suma = d("Suma");
        vat = d("PVMSu");
    }
    numberText = QString::number(number);
    ApplyPaymentTerm();
    // With false the rate stored in the document stays, and only the currency sign and the view
    // are set. The totals are still empty, so no line is recomputed.
    ApplyCurrency(false);
    core::ReferenceLookups refs(dataFolder_);
    if (const auto c = refs.findClient(client)) {
        clientHasMail = !c->Epastas.trimmed().isEmpty();
        if (kind_.sales) percent = c->Pnuol;
    }
    // Lines often repeat an item, so a found record is kept for the next one. For a code without a
    // record value() gives an empty one, and the line shows neither name nor unit.
    QHash<int, core::CurrentGoodsRecord> goods;
    QList<PrepaymentRow> rows;
    {
        db::Table t(dataFolder_, pdL(kind_.linesTable));
        t.open(db::OpenMode::ReadOnly);
        t.setRange({prepaymentNumber}, {prepaymentNumber});
        const bool base = currency == 0;
        for (t.first(); !t.eof(); t.next()) {
            PrepaymentRow r;
            r.Kodas = int(t.field(QStringLiteral("Prkodas")).asInteger());
            if (!goods.contains(r.Kodas))
                if (const auto g = refs.findGoodsItem(r.Kodas)) goods.insert(r.Kodas, *g);
            r.Pavadinimas = goods.value(r.Kodas).PrPav;
            r.Vnt = goods.value(r.Kodas).Vienet;
            r.Kiekis = t.field(QStringLiteral("Prkiekis")).asFloat();
            if (kind_.sales) r.Proc = t.field(QStringLiteral("Proc")).asFloat();
            r.Pvm = int(t.field(QStringLiteral("Pvm")).asInteger());
            r.Kaina = t.field(base ? QStringLiteral("Prkaina") : QStringLiteral("Vkaina")).asFloat();
            if (base)
                r.Suma = t.field(QStringLiteral("Prsuma")).asFloat();
            else if (kind_.sales)
                r.Suma = t.field(QStringLiteral("Vsuma")).asFloat();
            else
                r.Suma = round2(r.Kaina * r.Kiekis);
            computeBase(r);
            rows << r;
        }
    }
    departmentName.clear();
    if (department != 0)
        if (const auto dep = refs.findDepartment(department)) departmentName = dep->Pava;
    refs.CloseLookupTables();
    setLines(rows);
    // A confirmed document shows the sums its header was saved with, so later changes to VAT codes
    // or settings don't alter it. An unconfirmed one is summed afresh from the buffer, which
    // setLines must have filled.
    if (storedConfirmed) {
        totals = PrepaymentTotals();
        totals.baseTotal = suma;
        totals.baseVat = vat;
        // Turns a base sum back into the currency, the reverse of computeBase: base 40 at rate 4
        // for 10 units is 40 / 4 * 10 = 100.
        totals.total = currency != 0 ? round2(suma / rate * units) : suma;
        totals.vat = currency != 0 ? round2(vat / rate * units) : vat;
        totals.net = round2(totals.total - totals.vat);
        totals.baseNet = round2(totals.baseTotal - totals.baseVat);
    } else {
        RecalcTotals();
    }
    isNew = copy = false;
    changed = false;
    vatFixed = false;
    caption = core::session().expenseItemTitle + QStringLiteral("Sąskaita išankstiniam mokėjimui");
    return true;
}

bool PrepaymentDocument::move(Move m) {
    if (!AskSaveChanges()) return false;
    // The move goes on as a Step by its number, so both enums must keep equal values for the same
    // direction.
    const auto found = StepToDocument(dataFolder_, pdL(kind_.headerTable), QStringLiteral("Faktnr"), listOrder,
                                      number, Step(int(m)));
    return found && LoadPrepayment(*found);
}

bool PrepaymentDocument::AskSaveChanges() {
    // A document whose net sum is under 0.001 counts as empty. Uzrasyti makes the same test, so a
    // question asked here leads to a save that doesn't stop for that reason.
    if (!changed || std::fabs(totals.net) < 0.001) return true;
    return documents::AskSaveChanges(answers, [this] { return Uzrasyti(answers); });
}

// Fills KainLt and SumLt from the line's price and sum. In the base currency they are plain
// copies; otherwise the amount is multiplied by rate and divided by units. It changes only the row
// passed in, which the caller must write back to the buffer.
void PrepaymentDocument::computeBase(PrepaymentRow &l) const {
    const int pd = priceDecimals();
    if (currency == 0) {
        l.KainLt = l.Kaina;
        l.SumLt = l.Suma;
        return;
    }
    const double u = units == 0 ? 1 : units;
    if (!kind_.sales) {
        l.KainLt = core::RoundToDecimals(pd, rate * l.Kaina / u);
        l.SumLt = round2(rate * l.Suma / u);
        return;
    }
    l.KainLt = core::RoundToDecimals(pd, l.Kaina * rate / u);
    // Without a percent the sum uses the rounded base price, so price by quantity agrees with it:
    // 1.11 at rate 3.333 is 3.70 at two decimals, and 100 pieces make 370.00, not 369.96. With a
    // percent the unit price stays unrounded until the end: 10 plus 10 % at rate 2 is 22, so 3
    // pieces make 66.
    const double unit = std::fabs(l.Proc) <= 0.009 ? l.KainLt : l.Kaina * (1 + l.Proc / 100) * rate / u;
    // Without a quantity there is nothing to multiply, so the typed sum itself is converted.
    l.SumLt = l.Kiekis != 0 ? round2(l.Kiekis * unit) : round2(l.Suma * rate / u);
}

bool PrepaymentDocument::FillLineFromItem(PrepaymentRow &l) {
    core::ReferenceLookups refs(dataFolder_);
    const auto g = refs.findGoodsItem(l.Kodas);
    refs.CloseLookupTables();
    double price = 0;
    int code = 0;
    // An unknown code gives price 0, VAT code 0 and an empty name. The caller learns of it only
    // from the false returned, as no message is shown here.
    if (g) {
        price = kind_.sales ? g->RKaina * (1 + percent / 100) : g->Kaina;
        code = g->PVMKodas;
        l.Pavadinimas = g->PrPav;
        l.Vnt = g->Vienet;
    } else {
        l.Pavadinimas.clear();
    }
    const QHash<int, PdVat> codes = pdVatCodes(dataFolder_);
    const auto vat = codes.constFind(code);
    // With AVANS_PVM_E1 off the document shows no separate VAT, so the tax goes into the price:
    // 100 with 21 added becomes 121. With it on RecalcTotals works VAT out, and adding it here
    // would count it twice.
    if (vat != codes.constEnd() && !core::companySettings().AVANS_PVM_E1) price *= 1 + vat->added / 100;
    // Goods prices are kept in the base currency, so the conversion runs the other way from
    // computeBase: 121 at rate 4 for 10 units gives 302.50. It precedes the rounding, which
    // applies to the price shown.
    if (rate >= 0.0001 && currency != 0) price = price / rate * (units == 0 ? 1 : units);
    l.Kaina = core::RoundToDecimals(priceDecimals(), price);
    l.Pvm = code;
    if (kind_.sales && percent != 0) l.Proc = core::RoundToDecimals(2, percent);
    return bool(g);
}

void PrepaymentDocument::LeaveLineColumn(int nr, const QString &column) {
    const int pd = priceDecimals();
    // The loop works on a copy of the row. Nothing is kept until updateLine, and RecalcTotals
    // reads the buffer, so that order must hold. A row number not in the buffer changes nothing.
    for (PrepaymentRow l : lines()) {
        if (l.Nr != nr) continue;
        const bool amounts = column == QLatin1String("Kiekis") || column == QLatin1String("Kaina") ||
                             column == QLatin1String("Proc");
        if (column == QLatin1String("Kodas")) {
            FillLineFromItem(l);
        } else if (amounts) {
            // A sales price is raised by the percent and rounded before it meets the quantity: 10
            // with 5 % is 10.50, and 3 pieces make 31.50.
            l.Suma = kind_.sales ? round2(core::RoundToDecimals(pd, l.Kaina * (1 + l.Proc / 100)) * l.Kiekis)
                                 : round2(l.Kaina * l.Kiekis);
        } else if (column == QLatin1String("Suma")) {
            if (kind_.sales) {
                l.Suma = round2(l.Suma);
                if (std::fabs(l.Kiekis) > 0.009) {
                    // A typed sum works back to the price: 31.50 for 3 pieces is 10.50 each, and
                    // taking 5 % out of it, 5 * 10.50 / 105 = 0.50, leaves 10. With a quantity
                    // near zero the price stays as it was.
                    l.Kaina = core::RoundToDecimals(pd, l.Suma / l.Kiekis);
                    l.Kaina = l.Kaina - l.Proc * l.Kaina / (l.Proc + 100);
                }
            } else if (std::fabs(l.Kiekis) > 0.001) {
                l.Kaina = core::RoundToDecimals(pd, l.Suma / l.Kiekis);
            }
        }
        computeBase(l);
        updateLine(l);
        SetChanged();
        RecalcTotals();
        return;
    }
}

bool PrepaymentDocument::DeleteLine(int nr) {
    if (readOnly()) return false;
    if (answers.answer(core::Ask::question(7)) != core::Answer::Yes) return false;
    lines_->remove(nr);
    SetChanged();
    RecalcTotals();
    return true;
}

// Sums the buffer in both currencies into a fresh struct that replaces totals as a whole. A VAT
// total typed by hand is lost with it, so Uzrasyti skips this call when vatFixed is set.
void PrepaymentDocument::RecalcTotals() {
    const bool avansPvm = core::companySettings().AVANS_PVM_E1;
    const QHash<int, PdVat> codes = pdVatCodes(dataFolder_);
    const double u = units == 0 ? 1 : units;
    const bool foreign = currency != 0 && rate > 0.0001;
    PrepaymentTotals t;
    for (const PrepaymentRow &l : lines()) {
        t.net += l.Suma;
        t.total += l.Suma;
        t.baseNet += l.SumLt;
        t.baseTotal += l.SumLt;
        const auto vat = codes.constFind(l.Pvm);
        // With AVANS_PVM_E1 off, or for a code missing from the VAT table, the line counts in the
        // net and total sums but brings no VAT.
        if (!avansPvm || vat == codes.constEnd()) continue;
        // VAT on top raises the total: 100 at 21 gives VAT 21 and total 121. Client kinds 8 and 9,
        // and codes with nothing to add, take the other branch, where the VAT is only shown as a
        // part of the sum and the total stays.
        if (vat->added != 0 && clientKind != 8 && clientKind != 9) {
            const double v = round2(l.Suma * vat->added / 100);
            // Converts the VAT already rounded in the currency, so the base amount follows from
            // the figure shown.
            const double base = foreign ? round2(v * rate / u) : v;
            t.vat += v;
            t.total += v;
            t.baseVat += base;
            t.baseTotal += base;
        } else {
            const double v = l.Suma * vat->contained / (vat->contained + 100);
            t.vat += v;
            t.baseVat += foreign ? round2(rate * v / u) : v;
        }
    }
    totals = t;
}

bool PrepaymentDocument::TypeVat(const QString &text) {
    double typed = 0;
    // Text that is no number leaves the totals untouched and still lets the user leave the field.
    if (readOnly() || !pdNumber(text, &typed)) return true;
    const double base = currency != 0 ? round2(typed * rate / (units == 0 ? 1 : units)) : typed;
    // Leaving the field without a real change must not set vatFixed, or the save would stop
    // recalculating. The comparison is made in the base currency, and a difference up to 0.009
    // counts as none.
    if (std::fabs(base - totals.baseVat) <= 0.009) return true;
    vatFixed = true;
    totals.vat = typed;
    totals.baseVat = base;
    totals.total = totals.net + typed;
    totals.baseTotal = base + totals.baseNet;
    SetChanged();
    return true;
}

// Sets the sign, the view and, when freshRate asks for it, the rate for the current currency and
// date. A rate that can't be found leaves the present one in force. Without a client nothing
// happens.
void PrepaymentDocument::ApplyCurrency(bool freshRate) {
    if (client == 0) return;
    baseSign = core::companySettings().currencySign;
    if (currency == 0) {
        currencySign = baseSign;
        rate = 1;
        units = 1;
        baseView = true;
    } else {
        // Called even when the rate is to be kept, because the currency's symbol is read from
        // currencyState after it.
        const bool known = core::FindCurrencyRate(dataFolder_, currency, date, freshRate);
        currencySign = core::currencyState().CurrencySymbol;
        if (freshRate && known) {
            rate = core::currencyState().CurrencyRate;
            units = core::currencyState().RateUnits;
        }
        baseView = false;
    }
    // Stored base amounts depend on the rate, so every line is recomputed and written back before
    // the totals are summed.
    if (totals.net > 0) {
        QList<PrepaymentRow> rows = lines();
        for (PrepaymentRow &r : rows) computeBase(r);
        setLines(rows);
        RecalcTotals();
    }
}

void PrepaymentDocument::ToggleBaseView() { baseView = !baseView; }

// Sets the due date and termAccount from the term. An empty term means zero days, so payment falls
// due on the document's date; an unknown one does the same but shows a refusal and returns false.
bool PrepaymentDocument::ApplyPaymentTerm() {
    termAccount = 0;
    int days = 0;
    bool ok = true;
    if (!term.trimmed().isEmpty()) {
        if (const std::optional<core::CurrentPaymentTermRecord> found =
                core::ReferenceLookups(dataFolder_).findPaymentTerm(term)) {
            days = found->Dienos;
            // Text that is no number becomes 0, and the save then writes the session's expense
            // item in place of the term's account.
            termAccount = found->Bsask.trimmed().toInt();
        } else {
            answers.show(core::Ask::refusal(7, term));
            ok = false;
        }
    }
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
    // A date that can't be parsed is copied as typed, since no days can be added to it.
    dueDate = d.isValid() ? d.addDays(days).toString(QStringLiteral("yyyy.MM.dd")) : date;
    return ok;
}

bool PrepaymentDocument::CheckClient() {
    db::Table t(dataFolder_, pdL(ddf::Pirktiek::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({client})) {
        // An unknown client gets a placeholder name and kind 0, so no kind from the client before
        // it remains to steer the VAT.
        clientName = QStringLiteral("Nerasta");
        clientKind = 0;
        answers.show(core::Ask::refusal(7, QString::number(client)));
        return false;
    }
    clientName = t.field(pdL(ddf::Pirktiek::TPav)).asString();
    clientKind = int(t.field(pdL(ddf::Pirktiek::Poztp)).asInteger());
    // Only an empty contact is filled, so one typed by the user survives a repeated check.
    if (kind_.sales && contact.trimmed().isEmpty()) contact = t.field(pdL(ddf::Pirktiek::Kontakt)).asString();
    return true;
}

bool PrepaymentDocument::CheckNumber() {
    if (!isNew) return true;
    const std::optional<int> parsed = TypedDocumentNumber(answers, numberText, number);
    if (!parsed) return false;
    const int typed = *parsed;
    number = typed;
    db::Table t(dataFolder_, pdL(kind_.headerTable));
    t.open(db::OpenMode::ReadOnly);
    // A taken number doesn't stop the user: after the message the document gets the number
    // following the table's last row, and the result is still true. If 57 is taken and the last is
    // 60, it becomes 61. Uzrasyti tests again inside its transaction, as another station may save
    // meanwhile.
    if (t.findKey({typed})) {
        answers.show(core::Ask::refusal(kind_.sales ? 6 : 4, numberText));
        t.last();
        number = int(t.field(QStringLiteral("Faktnr")).asInteger()) + 1;
        numberText = QString::number(number);
    }
    return true;
}

bool PrepaymentDocument::LeaveClient(int code) {
    // The same code is looked up again only when it has no name yet.
    if (code == client && !clientName.isEmpty()) return true;
    client = code;
    SetChanged();
    if (!CheckClient()) return false;
    core::ReferenceLookups refs(dataFolder_);
    if (const auto c = refs.findClient(code)) {
        clientHasMail = !c->Epastas.trimmed().isEmpty();
        if (kind_.sales) percent = c->Pnuol;
        // The client's own currency replaces the document's, and ApplyCurrency then takes that
        // currency's rate for the document's date.
        currency = c->Vkodas;
    }
    refs.CloseLookupTables();
    ApplyCurrency(true);
    return true;
}

bool PrepaymentDocument::LeaveDepartment(int code) {
    return LeaveDepartmentCode(answers, code, department, departmentName, changed, [this](int c) {
        core::ReferenceLookups refs(dataFolder_);
        const auto d = refs.findDepartment(c);
        refs.CloseLookupTables();
        return d;
    });
}

void PrepaymentDocument::LeaveCurrency(const QString &text) {
    bool ok = false;
    const int code = text.trimmed().toInt(&ok);
    // Currency 0 is the base currency and is taken only when typed exactly as "0". Other text that
    // gives no code leaves the currency as it was.
    if (!ok || (code == 0 && text.trimmed() != QLatin1String("0"))) return;
    if (code != currency) SetChanged();
    currency = code;
    ApplyCurrency(true);
}

bool PrepaymentDocument::LeaveRate(const QString &text) {
    double v = 0;
    if (!pdNumber(text, &v)) {
        answers.show(core::Ask::refusal(5, text));
        return false;
    }
    rate = v;
    QList<PrepaymentRow> rows = lines();
    for (PrepaymentRow &r : rows) computeBase(r);
    setLines(rows);
    RecalcTotals();
    SetChanged();
    return true;
}

// Changes no line already entered: the percent is used by FillLineFromItem when an item is next
// chosen. Empty text means none.
bool PrepaymentDocument::LeavePercent(const QString &text) {
    double v = 0;
    if (text.trimmed().isEmpty()) {
        percent = 0;
        return true;
    }
    if (!pdNumber(text, &v)) {
        answers.show(core::Ask::refusal(5, text));
        return false;
    }
    percent = v;
    return true;
}

void PrepaymentDocument::LeaveDate(const QString &text) {
    if (text == date) return;
    date = text;
    SetChanged();
    // The due date counts from the document's date and the rate belongs to it, so both are worked
    // out again. A rate typed by hand gives way to the one found for the new date.
    ApplyPaymentTerm();
    if (currency != 0) ApplyCurrency(true);
}

void PrepaymentDocument::ClickConfirm(bool checked) {
    if (lineCount() == 0) {
        if (checked) answers.show(core::Ask::refusal(0, NoLinesToConfirmText()));
        confirmed = false;
        return;
    }
    // A confirmation already stored can't be taken back by the box.
    if (storedConfirmed) return;
    confirmed = checked;
    SetChanged();
}

// ---------------------------------------------------------------- save

bool PrepaymentDocument::Uzrasyti() { return Uzrasyti(answers); }

// Returns true when saved and also when there was nothing to save. False means a check refused,
// the user declined or the write failed; changed then stays set, so the save can be tried again.
// beforeCommit is handed to the commit.
bool PrepaymentDocument::Uzrasyti(const core::Answers &by, const std::function<void()> &beforeCommit) {
    refusedCode = CodePlace();
    if (!changed || std::fabs(totals.net) < 0.001) return true;
    const core::CompanySettings &cs = core::companySettings();
    // The dates are compared as text, which gives calendar order because they are written year
    // first with fixed widths.
    if (cs.dateWindow && (date < cs.TIK_DATA_E1 || date > cs.TIK_DATA_E2) &&
        by.answer(core::Ask::question(1, date)) != core::Answer::Yes)
        return false;
    // Looked up again inside the write.
    StoredCodes codes;
    if (client != 0) codes.add(CodeKind::Client, client, {QStringLiteral("TpKodas")});
    if (department != 0) codes.add(CodeKind::Department, department, {QStringLiteral("PKodas")});
    if (const std::optional<UnknownCode> unknown = codes.firstUnknown(dataFolder_)) {
        refusedCode = unknown->place;
        by.show(unknown->message);
        return false;
    }
    {
        // Empty lines go, on either side; a code not in the goods stops.
        core::ReferenceLookups refs(dataFolder_);
        QList<PrepaymentRow> kept;
        for (const PrepaymentRow &l : lines()) {
            if (IsEmptyLine(l.Kodas, l.Suma)) continue;
            if (!refs.findGoodsItem(l.Kodas)) {
                refs.CloseLookupTables();
                by.show(core::Ask::refusal(7, QString::number(l.Kodas)));
                return false;
            }
            kept << l;
        }
        refs.CloseLookupTables();
        if (kept.size() != lineCount()) setLines(kept);
    }
    {
        // CheckClient and CheckNumber speak through the member answers, so the caller's is put in
        // its place for their run and the own one restored before any return.
        const core::Answers kept = answers;
        answers = by;
        const bool clientFound = !kind_.sales || CheckClient();
        const bool numberValid = CheckNumber();
        answers = kept;
        if (!clientFound || !numberValid) return false;
    }
    // A sale is summed again in case lines were dropped above, unless the VAT was typed by hand,
    // which the new sums would overwrite.
    if (kind_.sales && !vatFixed) RecalcTotals();
    const QList<PrepaymentRow> rows = lines();
    const QString header = pdL(kind_.headerTable);
    try {
        {
            db::Table head(dataFolder_, header);
            head.open(db::OpenMode::ReadOnly);
            // The wait comes before DocumentSave begins, so no write transaction of this save is
            // open during it. A true result ends the save with nothing written.
            if (core::WaitForTableUnlock(head)) return false;
        }
        DocumentSave save(pdbPath_);
        if (const std::optional<UnknownCode> gone = codes.firstGoneInWrite(dataFolder_)) {
            save.rollback();
            refusedCode = gone->place;
            by.show(gone->message);
            return false;
        }
        if (isNew) {
            const NumberSeries series{dataFolder_, header, QString(), {}, QStringLiteral("Faktnr")};
            // The decisive test, made where no other station can write. A taken number is replaced
            // by the last one plus one, and the counter is raised to whatever number results.
            if (numberTaken(series, number)) {
                by.show(core::Ask::refusal(kind_.sales ? 6 : 4, QString::number(number)));
                number = int(lastNumber(series)) + 1;
                numberText = QString::number(number);
            }
            raiseParamCounter(dataFolder_, kind_.counterCode, pdL(kind_.counterText), number);
        }
        // What was paid on it and the invoice made from it stay.
        struct Kept {
            bool stored = false;
            double paid = 0, paidCurrency = 0;
            QString paidMark;
            int invoice = 0;
        } kept;
        {
            db::Table t(dataFolder_, header);
            t.open();
            if (t.findKey({number})) {
                // The header is removed and inserted anew, not edited, so these values must be
                // read before the remove or the payments and the invoice link would be lost.
                kept = {true, t.field(QStringLiteral("Asuma")).asFloat(), t.field(QStringLiteral("Vapsuma")).asFloat(),
                        t.field(QStringLiteral("Apoz")).asString(), int(t.field(QStringLiteral("Faktn")).asInteger())};
                core::holdSourceRecord(t);
                t.remove();
            }
            db::Table l(dataFolder_, pdL(kind_.linesTable));
            l.open();
            l.setRange({number}, {number});
            // All old lines go, so a document that has become shorter leaves no surplus rows under
            // its number.
            core::removeSourceRange(l);
        }
        {
            db::Table t(dataFolder_, header);
            t.open();
            db::EditGuard row(t, db::EditGuard::Start::Insert);
            auto set = [&t](const char *f, const QVariant &v) { t.field(pdL(f)).setValue(v); };
            set("Faktnr", number);
            set("Faktd", date);
            set("Tpkodas", client);
            set("Tpav", clientName);
            set("Mterm", term);
            if (kind_.sales) {
                set("Apirk", contact);
                set("Apard", ourPerson);
            } else {
                set("Tfaktnr", supplierNumber);
            }
            set("Koment", comment);
            // A purchase without a department leaves the field unset instead of writing 0.
            if (kind_.sales || department != 0) set("Pkodas", department);
            // With AVANS_PVM_E1 off no VAT is stored: the currency sum is the net alone and PVMSu
            // is 0, even if a VAT total was typed.
            const double vatShown = cs.AVANS_PVM_E1 ? totals.vat : 0;
            set("Suma", round2(kind_.sales || !cs.AVANS_PVM_E1 ? totals.baseTotal : totals.baseNet + totals.baseVat));
            set("PVMSu", round2(cs.AVANS_PVM_E1 ? totals.baseVat : 0));
            set("Rpoz", termAccount != 0 ? termAccount : core::session().expenseItem.trimmed().toInt());
            set("Vkodas", currency);
            set("Dvieta", core::session().userId);
            set("Kdata", core::today());
            set("VSuma", round2(totals.net + vatShown));
            set("Vkursas", core::RoundToDecimals(4, rate));
            set("Vkiekis", units);
            // Set only on confirmation; LoadPrepayment takes "T" as confirmed and anything else as
            // not.
            if (confirmed) set("Tpoz", QStringLiteral("T"));
            if (kept.stored) {
                set("Asuma", kept.paid);
                set("Vapsuma", kept.paidCurrency);
                set("Apoz", kept.paidMark);
                set("Faktn", kept.invoice);
            }
            row.post();
            linkedInvoice = kept.invoice;
        }
        {
            db::Table t(dataFolder_, pdL(kind_.linesTable));
            t.open();
            int counter = 0;
            for (const PrepaymentRow &l : rows) {
                // A purchase line without a sum is not stored. The skip precedes the counter, so
                // the row numbers have no gaps: sums 10, 0 and 5 are stored as rows 1 and 2.
                if (!kind_.sales && std::fabs(l.Suma) < 0.000001) continue;
                db::EditGuard row(t, db::EditGuard::Start::Insert);
                auto set = [&t](const char *f, const QVariant &v) { t.field(pdL(f)).setValue(v); };
                set("Faktnr", number);
                set("Eilnr", ++counter);
                set("Prkodas", l.Kodas);
                set("Faktd", date);
                set("Prkiekis", l.Kiekis);
                set("Prkaina", l.KainLt);
                set("Prsuma", round2(l.SumLt));
                set("Pvm", l.Pvm);
                set("Vkaina", l.Kaina);
                set("Vsuma", round2(l.Suma));
                if (kind_.sales) set("Proc", l.Proc);
                if (confirmed) set("Tpoz", QStringLiteral("T"));
                row.post();
            }
        }
        save.commit(beforeCommit);
    } catch (const db::DbError &e) {
        TellSaveFailure(by, e);
        return false;
    }
    core::noteTableWritten(header);
    // The states move on only after the commit, so a failed save leaves the document new or
    // changed as it was.
    storedConfirmed = confirmed;
    isNew = copy = changed = false;
    {
        db::Table t(dataFolder_, header);
        t.open(db::OpenMode::ReadOnly);
        // Read back from the stored row, so the delete button follows what is paid in the table
        // and not what the window remembers.
        paid = t.findKey({number}) && std::fabs(t.field(QStringLiteral("Asuma")).asFloat()) >= 0.001;
    }
    caption = core::session().expenseItemTitle + QStringLiteral("Sąskaita išankstiniam mokėjimui");
    return true;
}

bool PrepaymentDocument::Pasalinti() { return Pasalinti(answers); }

bool PrepaymentDocument::Pasalinti(const core::Answers &by, const std::function<void()> &beforeCommit) {
    // A document with a payment on it is never deleted, and a new one has no rows to delete; both
    // are refused before the question.
    if (isNew || paid) return false;
    if (by.answer(core::Ask::question(3)) != core::Answer::Yes) return false;
    const QString header = pdL(kind_.headerTable);
    try {
        DocumentSave save(pdbPath_);
        db::Table l(dataFolder_, pdL(kind_.linesTable));
        l.open();
        l.setRange({number}, {number});
        // Lines and header go in one transaction, so a failure can't leave one without the other.
        core::removeSourceRange(l);
        db::Table t(dataFolder_, header);
        t.open();
        if (t.findKey({number})) {
            core::holdSourceRecord(t);
            t.remove();
        }
        save.commit(beforeCommit);
    } catch (const db::DbError &e) {
        by.show(documents::SaveFailureAsk(e));
        return false;
    }
    core::noteTableWritten(header);
    // Must be cleared before move, whose AskSaveChanges would otherwise offer to save the deleted
    // document and write it again.
    changed = false;
    // Shows the next document, else the one before it, else a new one when the table has no other
    // to load.
    if (!move(Move::Next) && !move(Move::Prior)) StartNew();
    changed = false;
    return true;
}

}  // namespace documents
