/*
 * Fills the numbered slots of a printed settlement act and lists those slots for the form
 * designer. Kopijuoti sets the company's values, then branches on the type of the print source: a
 * full act goes through fromAct, one client of a debt summary through fromSummary. Both write
 * header slots and add one row per document, using the same slot numbers for the same meaning so
 * that one form can serve both. Totals gathered while walking the rows go into header slots
 * afterwards. The slot numbers in the menu tables must match those written by the fill methods.
 */
#include "debts/acts/act_container.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "debts/acts/settlement_act.h"
#include "debts/settlement_act_names.h"
#include "debts/summary/debt_summary.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"

#include <cmath>
#include <optional>

namespace debts {

namespace {

// Rounding is done by the core routine before formatting, so the formatting only prints the two
// decimals. The separator is a point whatever the locale.
QString slotAmount(double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); }

// Text that is empty or not a real date in the form yyyy.MM.dd gives an empty string, so the slot
// prints blank.
QString lithuanianDate(const QString &text) {
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

// The currency record with key 0 supplies the sign of the base currency; without that record the
// base counts as litas.
QString baseSign(const QString &folder) {
    db::Table t(folder, QString::fromLatin1(ddf::valiuta::table_));
    t.open(db::OpenMode::ReadOnly);
    return t.findKey({0}) ? t.field(QString::fromLatin1(ddf::valiuta::Zenklas)).asString().trimmed()
                          : QStringLiteral("LTL");
}

// Empty or non-numeric text gives no value instead of 0, so a missing code cannot be taken for
// code 0. " 12 " gives 12, "12a" gives nothing.
std::optional<int> wholeCode(const QString &text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

QString EuroLitasOf(double base) {
    double rate = core::companySettings().EuruKursas.toDouble();
    // A rate of 0 means none is set; the fallback also keeps the division below from dividing by
    // zero.
    if (rate == 0) rate = 3.4528;
    // The rate is litas per euro, so the base decides the direction. At 3.4528, 100 becomes 345.28
    // when the base is the euro and 28.96 when it is not.
    const bool euro = baseSign(core::session().dataFolder) == QLatin1String("EUR");
    return slotAmount(euro ? base * rate : base / rate);
}

TSudContainer::TSudContainer() : Container(Kind::Detail) {}

// The company's values are set for every source. A null source or one of another type matches
// neither cast and leaves the act's own slots and rows unfilled.
void TSudContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    if (const auto *a = dynamic_cast<const ActPrintSource *>(source))
        fromAct(*a);
    else if (const auto *s = dynamic_cast<const SummaryActPrintSource *>(source))
        fromSummary(*s);
}

void TSudContainer::fromAct(const ActPrintSource &s) {
    const SettlementAct &act = s.act;
    const ActHeader &h = act.header;
    const QString folder = core::session().dataFolder;
    // No bank chosen: the first.
    printforms::SetCompanyBankVariables(*this, h.Bankas >= 0 && h.Bankas <= 4 ? h.Bankas : 0);
    setSlot(0, QString::number(h.Numeris));
    setSlot(40, h.AktoNumeris);
    setSlot(41, h.Data);
    setSlot(81, h.OperData);
    setSlot(1, lithuanianDate(h.Data));
    const ActSums sums = act.SumActLines();
    // The four totals are rounded before they are subtracted, so the printed differences agree
    // with the printed totals.
    const double a = core::RoundToDecimals(2, sums.DSuma), b = core::RoundToDecimals(2, sums.KSuma);
    const double c = core::RoundToDecimals(2, sums.DApmSuma), d = core::RoundToDecimals(2, sums.KApmSuma);
    setSlot(34, slotAmount(a));
    setSlot(35, slotAmount(b));
    setSlot(30, slotAmount(a - b));
    setSlot(31, slotAmount(c));
    setSlot(32, slotAmount(d));
    setSlot(33, slotAmount(c - d));
    setSlot(36, slotAmount(a - c));
    setSlot(37, slotAmount(b - d));
    // What is left of the debit less what is left of the credit. With a = 500, b = 200, c = 150
    // and d = 100, slot 36 shows 350.00, slot 37 100.00 and slot 38 250.00. A larger credit
    // remainder makes it negative.
    const double balance = a - c - (b - d);
    setSlot(38, slotAmount(balance));
    setSlot(76, core::AmountInWords(baseSign(folder), QStringLiteral("ct"), balance));
    setSlot(50, s.notes);
    // Only a three-party act has a supplier of its own; otherwise the client also fills the
    // supplier slots.
    const QString supplier = h.Trisalis ? h.supplier : h.client;
    setSlot(60, supplier);
    db::Table clients(folder, QString::fromLatin1(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    // Slot 60 keeps the code as entered, but a code that is no whole number or is not in the table
    // leaves slots 61 and 100 to 110 unset.
    const std::optional<int> supplierCode = wholeCode(supplier);
    if (supplierCode && clients.findKey({*supplierCode})) {
        setSlot(61, clients.field(QString::fromLatin1(ddf::Pirktiek::TPav)).asString().trimmed());
        static const std::pair<int, const char *> fields[] = {
            {100, ddf::Pirktiek::Ikodas}, {101, ddf::Pirktiek::Kontakt}, {102, ddf::Pirktiek::Adres},
            {103, ddf::Pirktiek::Gatve},  {104, ddf::Pirktiek::Telef},   {105, ddf::Pirktiek::Fax},
            {106, ddf::Pirktiek::Boadr},  {107, ddf::Pirktiek::Banki},   {108, ddf::Pirktiek::Sasknr1},
            {109, ddf::Pirktiek::Sutad},  {110, ddf::Pirktiek::Sutart},
        };
        for (const auto &[slotNo, field] : fields)
            setSlot(slotNo, clients.field(QString::fromLatin1(field)).asString().trimmed());
    }
    setSlot(63, h.Asmuo);
    setSlot(64, h.KlientoAsmuo);
    setSlot(62, h.TiekejoAsmuo);
    setSlot(70, h.contract);
    setSlot(71, h.SkoluData);
    printforms::VariableFillers fill(folder);
    fill.OpenClientVariablesTable();
    // A client code that is no whole number is passed as kNoCode. The call has to stand between
    // opening and closing the client table.
    fill.SetBuyerVariables(*this, wholeCode(h.client).value_or(printforms::kNoCode));
    fill.CloseClientVariablesTable();

    db::Table departments(folder, QString::fromLatin1(ddf::Padal::table_));
    departments.open(db::OpenMode::ReadOnly);
    db::Table currencies(folder, QString::fromLatin1(ddf::valiuta::table_));
    currencies.open(db::OpenMode::ReadOnly);
    const SettlementActTypeNamesData &words = SettlementActTypeNames();
    // Running totals of the rows; they reach header slots 73 to 75 and 82 only after the loop.
    double debitCurrency = 0, creditCurrency = 0, euro = 0;
    for (const ActLine &l : act.lines) {
        printforms::TEilute &row = rows().AddRow();
        // Any kind other than 1, 2 or 3 gets the last word, iplauka.
        const QString word = l.Tipas == 1 ? words.pirkimas : l.Tipas == 2 ? words.pardavimas
                             : l.Tipas == 3 ? words.mokejimas : words.iplauka;
        row.AddValue(65, word.left(10));
        row.AddValue(42, l.FaktNr);
        row.AddValue(43, l.Data);
        if (currencies.findKey({l.VKodas}))
            row.AddValue(66, currencies.field(QString::fromLatin1(ddf::valiuta::Zenklas)).asString().trimmed());
        row.AddValue(67, QString::number(l.VKursas, 'f', 4));
        // VSuma carries no side of its own, so the non-zero base amount decides whether it goes to
        // the debit slot 68 or the credit slot 72.
        if (l.DSuma != 0) {
            row.AddValue(68, slotAmount(l.VSuma));
            debitCurrency += l.VSuma;
        }
        if (l.KSuma != 0) {
            row.AddValue(72, slotAmount(l.VSuma));
            creditCurrency += l.VSuma;
        }
        row.AddValue(44, slotAmount(l.DSuma));
        // Covered amounts that are empty or zero leave their slot blank, whereas the document
        // amounts in 44 and 45 print 0.00. The covered currency amount in 69 is left out only when
        // empty, so a stored zero does print.
        if (l.DApmSuma.value_or(0) != 0) row.AddValue(46, slotAmount(*l.DApmSuma));
        row.AddValue(45, slotAmount(l.KSuma));
        if (l.KApmSuma.value_or(0) != 0) row.AddValue(47, slotAmount(*l.KApmSuma));
        if (l.VApmSuma) row.AddValue(69, slotAmount(*l.VApmSuma));
        const QString converted = EuroLitasOf(l.DSuma - l.KSuma);
        row.AddValue(83, converted);
        // The rounded text is summed, not the exact value, so slot 82 equals the sum of the
        // printed column. Two litas rows of 0.50 at 3.4528 show 0.14 each and total 0.28, where
        // converting 1.00 at once would give 0.29.
        euro += converted.toDouble();
        row.AddValue(79, QString::number(l.PKodas));
        if (departments.findKey({l.PKodas}))
            row.AddValue(78, departments.field(QString::fromLatin1(ddf::Padal::Pava)).asString().trimmed());
    }
    setSlot(73, slotAmount(debitCurrency));
    setSlot(74, slotAmount(creditCurrency));
    setSlot(75, slotAmount(debitCurrency - creditCurrency));
    setSlot(82, slotAmount(euro));
}

// A summary carries fewer data than an act: the first bank is used, the act date also serves as
// the operation date, and the balances go straight into the remainder slots 36 to 38, with no
// covered amounts.
void TSudContainer::fromSummary(const SummaryActPrintSource &s) {
    const QString folder = core::session().dataFolder;
    printforms::SetCompanyBankVariables(*this, 0);
    setSlot(41, s.actDate);
    setSlot(81, s.actDate);
    setSlot(71, s.debtDate);
    setSlot(1, lithuanianDate(s.actDate));
    setSlot(36, slotAmount(s.debit));
    setSlot(37, slotAmount(s.credit));
    setSlot(38, slotAmount(s.debit - s.credit));
    setSlot(60, QString::number(s.client));
    setSlot(61, s.clientName);
    setSlot(76, core::AmountInWords(baseSign(folder), QStringLiteral("ct"), s.debit - s.credit));
    printforms::VariableFillers fill(folder);
    fill.OpenClientVariablesTable();
    fill.SetBuyerVariables(*this, int(s.client));
    fill.CloseClientVariablesTable();
    double euro = 0;
    int written = 0;
    for (const DebtDocumentRow &r : s.summary.documentRows(s.client)) {
        const double balance = r.DebetoLikutis - r.KreditoLikutis;
        // Documents settled to within 0.001 give no row and add nothing to the total.
        if (std::fabs(balance) <= 0.001) continue;
        printforms::TEilute &row = rows().AddRow();
        // Kind 2 prefers DokumentoNr and falls back to DokumentNr when that is blank; other kinds
        // use DokumentNr directly.
        row.AddValue(42, r.DokumentTipas == 2 && !r.DokumentoNr.trimmed().isEmpty() ? r.DokumentoNr : r.DokumentNr);
        row.AddValue(43, r.DokumentData);
        // Kinds 2 and 5 print the signed balance as debit, the rest its absolute value as credit.
        // A kind 1 document with 80 open on the credit side has balance -80 and prints 80.00 in
        // slot 45, while slot 83 keeps the minus.
        if (r.DokumentTipas == 2 || r.DokumentTipas == 5)
            row.AddValue(44, slotAmount(balance));
        else
            row.AddValue(45, slotAmount(std::fabs(balance)));
        const QString converted = EuroLitasOf(balance);
        row.AddValue(83, converted);
        euro += converted.toDouble();
        ++written;
    }
    // With no row written, slot 82 stays unset instead of showing 0.00.
    if (written > 0) setSlot(82, slotAmount(euro));
}

printforms::VariablesMenus settlementActVariablesMenus() {
    struct Entry {
        int slot;
        const char *caption;
        const char *submenu;
    };
    static const Entry head[] = {
        {0, "Numeris", nullptr},
        {40, "Akto numeris", nullptr},
        {41, "Sutrumpinta data", nullptr},
        {1, "Pilna data", nullptr},
        {60, "Kodas", "Tiekėjo duomenys"},
        {61, "Pavadinimas", "Tiekėjo duomenys"},
        {100, "Įmonės kodas", "Tiekėjo duomenys"},
        {101, "Kontaktas", "Tiekėjo duomenys"},
        {102, "Miestas/šalis", "Tiekėjo duomenys"},
        {103, "Gatvė", "Tiekėjo duomenys"},
        {104, "Telefonas", "Tiekėjo duomenys"},
        {105, "Faksas", "Tiekėjo duomenys"},
        {106, "Banko pavadinimas", "Tiekėjo duomenys"},
        {107, "Banko kodas", "Tiekėjo duomenys"},
        {108, "Atsiskaitomoji sąskaita", "Tiekėjo duomenys"},
        {109, "Sutarties data", "Tiekėjo duomenys"},
        {110, "Sutarties numeris", "Tiekėjo duomenys"},
        {34, "Debetas", nullptr},
        {35, "Kreditas", nullptr},
        {30, "Debetas-kreditas", nullptr},
        {73, "Debetas valiuta", nullptr},
        {74, "Kreditas valiuta", nullptr},
        {75, "Likutis valiuta", nullptr},
        {31, "Dengiamas debetas", nullptr},
        {32, "Dengiamas kreditas", nullptr},
        {33, "Dengimo skirtumas", nullptr},
        {36, "Liko debeto", nullptr},
        {37, "Liko kredito", nullptr},
        {38, "Likutis", nullptr},
        {76, "Likučio suma žodžiais", nullptr},
        {82, "Likutis EUR (LTL)", nullptr},
        {50, "Pastabos", nullptr},
        {63, "Atsakingas asmuo", nullptr},
        {64, "Kliento asmuo", nullptr},
        {62, "Tiekėjo asmuo", nullptr},
        {70, "Sutartis", nullptr},
        {71, "Skolų data", nullptr},
        {81, "Operacijos data", nullptr},
    };
    static const Entry detail[] = {
        {65, "Dokumento tipas", nullptr},      {42, "Faktūros numeris", nullptr},
        {43, "Data", nullptr},                 {66, "Valiuta", nullptr},
        {67, "Kursas", nullptr},               {68, "Debeto suma valiuta", nullptr},
        {72, "Kredito suma Valiuta", nullptr}, {44, "Debetas", nullptr},
        {46, "Deng. debetas", nullptr},        {45, "Kreditas", nullptr},
        {47, "Deng. kreditas", nullptr},       {69, "Dengiama suma valiuta", nullptr},
        {83, "Debetas-Kreditas EUR (LTL)", nullptr},
    };
    printforms::VariablesMenus m;
    // An entry with a submenu gets a second, longer text that names its group, such as "Tiekėjo
    // duomenys: Kodas", because captions like "Kodas" say nothing on their own. The literals hold
    // Lithuanian letters, hence fromUtf8.
    auto add = [](QList<printforms::VariableItem> &menu, const Entry &e) {
        const QString caption = QString::fromUtf8(e.caption);
        menu << printforms::VariableItem{
            caption, e.submenu ? QString::fromUtf8(e.submenu) + QStringLiteral(": ") + caption : caption, e.slot};
    };
    for (const Entry &e : head) add(m.header, e);
    for (const Entry &e : detail) add(m.rows, e);
    // The company group goes in at the front first; the buyer group is then placed at the index
    // equal to the company group's size, so directly behind it. With 12 company items the buyer's
    // start at index 12 and the act's own entries follow. Swapping the two calls would break that
    // order.
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    printforms::InsertSharedGroup(
        m.header, int(printforms::SharedVariablesMenu(printforms::SharedGroup::Company).items.size()),
        printforms::SharedGroup::Buyer);
    return m;
}

void registerSettlementActPrinting() {
    // The factory makes a new container on each call, so no slots or rows carry over from one
    // print to the next.
    printforms::RegisterContainer(kSettlementActDocumentType, [] { return std::make_unique<TSudContainer>(); });
    printforms::RegisterVariablesMenus(kSettlementActDocumentType, settlementActVariablesMenus());
}

}  // namespace debts
