/*
 * Fills the print containers of the payment documents: the receipt, its list of paid documents,
 * the payment order, the cash expense order and the advance journal. Kopijuoti receives a print
 * source, finds its concrete type by dynamic_cast and writes texts into numbered slots, with one
 * row for each line in the two Detail containers. The menu functions offer those slots by caption,
 * so a slot number is the contract between the two halves and must change in both. Within
 * Kopijuoti the order matters where company values are written first and then overridden, and
 * where currency names pass through shared session state. registerPaymentPrinting ties containers
 * and menus to their document types.
 */
#include "payments/container/payment_containers.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/session_state.h"
#include "ddf/names.h"
#include "ddf/rows/ipl1.h"
#include "payments/payment_internal.h"
#include "payments/receipt_model.h"
#include "platform/db/table.h"
#include "printforms/fillers.h"

#include <cmath>

namespace payments {

using namespace detail;

namespace {

// core::RoundToDecimals decides the rounding, and the formatting then only pads to two places, so
// 12.5 becomes "12.50". The decimal separator is a point in every locale.
QString pcAmount(double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); }

// The text must be a real date in the form yyyy.MM.dd. An empty text or "2024.02.30" gives an
// empty string, so the slot prints blank and nothing fails.
QString pcInWords(const QString &date) {
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

// The strings are held as copies because the session keeps a single currency state that the next
// load overwrites. The cash order needs two currencies at the same time.
struct PcCurrencyWords {
    QString symbol, name, cents;
};

// Loads the currency into the shared core::currencyState() and copies its names out. As a side
// effect, the shared state stays on whichever code was asked for last.
PcCurrencyWords pcCurrencyOf(const QString &folder, int code) {
    core::LoadCurrencyNames(folder, code);
    const core::CurrencyState &c = core::currencyState();
    return {c.CurrencySymbol, c.CurrencyName, c.CentsName};
}

// Characters 1..20 of an account, one a slot from `first`.
void pcAccountCharacters(printforms::Container &c, int first, const QString &account) {
    // All 20 slots are written even for a short account, so no character of an earlier value can
    // remain. "LT12" from slot 110 fills 110 to 113 and blanks 114 to 129; characters after the
    // twentieth are dropped.
    for (int i = 0; i < 20; ++i) c.setSlot(first + i, i < account.size() ? QString(account.at(i)) : QString());
}

// The amount goes in figures to slot 176 and in words to 177. The payment order passes false for
// words, and its menu accordingly offers 176 alone.
void pcEuroLitas(printforms::Container &c, double base, bool words) {
    c.setSlot(176, EuroLitasAmount(base));
    if (words) c.setSlot(177, EuroLitasWords(base));
}

// The names of projects and objects by code (second field), each table
// opened once for the Kopijuoti.
class PcDimensionNames {
public:
    // Both tables are opened at once, whether or not a name is asked for later, so an instance is
    // created once per fill and not once per row.
    explicit PcDimensionNames(const QString &folder)
        : projects_(folder, tableName(ddf::projekt::table_)), objects_(folder, tableName(ddf::objekt::table_)) {
        projects_.open(db::OpenMode::ReadOnly);
        objects_.open(db::OpenMode::ReadOnly);
    }
    std::optional<QString> project(int code) { return name(projects_, code); }
    std::optional<QString> object(int code) { return name(objects_, code); }

private:
    // One helper serves both tables because each keeps the name in its second field, and position
    // 1 counts from zero. An unknown code gives nullopt rather than an empty text, which lets the
    // callers leave the slot unset.
    static std::optional<QString> name(db::Table &t, int code) {
        if (!t.findKey({code})) return std::nullopt;
        return t.fieldByPos(1).asString();
    }
    db::Table projects_;
    db::Table objects_;
};

QString pcFolderOf(const QString &folder) { return folder.isEmpty() ? core::session().dataFolder : folder; }

// The client group, or without a client the employee's position and name in 15.
void pcSenderVariables(printforms::Container &c, const QString &folder, int client, int employee,
                     const QString &employeeName) {
    // A client takes precedence: the employee code and name are then ignored and the buyer group
    // alone describes the sender.
    if (client != 0) {
        printforms::VariableFillers fill(folder);
        fill.OpenClientVariablesTable();
        fill.SetBuyerVariables(c, client);
        fill.CloseClientVariablesTable();
        return;
    }
    core::ReferenceLookups refs(folder);
    // Code 0 means that no employee was chosen, so -1 is looked up in its place and a row stored
    // under 0 is not matched. When nobody is found, slot 15 keeps what it had.
    const auto e = refs.findEmployee(employee == 0 ? -1 : employee);
    refs.CloseLookupTables();
    if (!e) return;
    // A name handed in by the caller wins over the one in the employee table. Slot 15 gets the
    // position, two spaces and the name, or the name alone when the position is blank.
    const QString name = employeeName.isEmpty() ? (*e)[0] : employeeName;
    c.setSlot(15, (*e)[1].trimmed().isEmpty() ? name : (*e)[1] + QStringLiteral("  ") + name);
}

// ---------------------------------------------------------------- type 4

void pcReceiptFromWindow(printforms::Container &c, const ReceiptWindowSource &s) {
    // Everything here comes from the window's current values, so edits not yet saved are printed
    // too. Only names, currency and company or client details are looked up.
    ReceiptModel &m = s.model;
    const QString folder = m.dataFolder();
    PcDimensionNames names(folder);
    c.setSlot(31, pcInWords(m.paymentDate));
    c.setSlot(32, m.paymentDate);
    c.setSlot(0, QString::number(m.number));
    c.setSlot(38, s.texts.purpose);
    c.setSlot(40, s.texts.invoices);
    c.setSlot(101, m.documentNumber);
    c.setSlot(102, m.comment);
    c.setSlot(103, s.values.correspondentAccount);
    c.setSlot(104, s.texts.receivedFrom);
    c.setSlot(105, s.texts.basis);
    c.setSlot(106, s.texts.annex);
    printforms::SetCompanyVariables(c);
    printforms::SetCompanyBankByAccount(c, m.bankAccount.trimmed());
    const PcCurrencyWords cur = pcCurrencyOf(folder, m.currency);
    // The amount in the receipt's own currency uses that currency's symbol and cents. Slot 108
    // below uses the company's currency sign with a fixed "ct" for the base amount.
    c.setSlot(34, core::AmountInWords(cur.symbol, cur.cents, m.amount));
    c.setSlot(35, cur.symbol);
    c.setSlot(33, pcAmount(m.amount));
    c.setSlot(107, pcAmount(s.values.baseAmount));
    c.setSlot(108, core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), s.values.baseAmount));
    if (m.currency == 0) pcEuroLitas(c, s.values.baseAmount, true);
    // Text that is no whole number is passed as kNoCode, so it does not fall back to the employee.
    // Only a blank client text does that. A typed 0 arrives as client 0 and employee 0, which ends
    // in a lookup of code -1.
    if (!m.clientText.trimmed().isEmpty())
        pcSenderVariables(c, folder, wholeNumber(m.clientText).value_or(printforms::kNoCode), 0, QString());
    else
        pcSenderVariables(c, folder, 0, m.employee(), m.employeeName);
    pcAccountCharacters(c, 110, m.bankAccount);
    pcAccountCharacters(c, 140, m.senderAccount);
    // The list must stay in this local variable, because line below points into it until the slots
    // are written.
    const QList<PaidRow> rows = m.documents().rows();
    // The project and object come from the first row that pays at least a cent, in either
    // direction; 0.009 keeps floating point residue from counting as a payment. With 0.00, 0.00
    // and 15.20 the third row is taken. When no row pays anything the last one is used, and with
    // no rows slots 170 to 173 are not written.
    const PaidRow *line = nullptr;
    for (const PaidRow &r : rows)
        if (std::fabs(r.MokSuma) > 0.009) {
            line = &r;
            break;
        }
    if (!line && !rows.isEmpty()) line = &rows.last();
    if (line) {
        c.setSlot(170, codeText(line->Projekt));
        if (const auto n = names.project(line->Projekt)) c.setSlot(171, *n);
        c.setSlot(172, codeText(line->Objekt));
        if (const auto n = names.object(line->Objekt)) c.setSlot(173, *n);
    }
}

// Prints a receipt by number from the stored tables, without a window. The header and the lines
// are read independently: if the header row is not found, the lines are still searched and slot 40
// is still written.
void pcReceiptFromTables(printforms::Container &c, const StoredReceiptSource &s) {
    const QString folder = pcFolderOf(s.dataFolder);
    db::Table head(folder, tableName(ddf::ipl1::table_));
    head.open(db::OpenMode::ReadOnly);
    if (head.findKey({s.number})) {
        ddf::rows::ipl1 h;
        h.read(head);
        c.setSlot(31, pcInWords(h.Mdata));
        c.setSlot(0, QString::number(s.number));
        c.setSlot(32, h.Mdata);
        // The stored text serves as both the purpose here and the comment in slot 102; the window
        // supplies these two separately.
        c.setSlot(38, h.Tekstas);
        c.setSlot(101, h.Pnum);
        c.setSlot(102, h.Tekstas);
        printforms::SetCompanyVariables(c);
        printforms::SetCompanyBankByAccount(c, h.Asask);
        const PcCurrencyWords cur = pcCurrencyOf(folder, h.Vkodas);
        c.setSlot(34, core::AmountInWords(cur.symbol, cur.cents, h.VSuma));
        c.setSlot(35, cur.symbol);
        c.setSlot(33, pcAmount(h.VSuma));
        c.setSlot(107, pcAmount(h.Suma));
        c.setSlot(108, core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), h.Suma));
        // The stored amount is in the base currency whatever the receipt's currency.
        pcEuroLitas(c, h.Suma, true);
        // The client code decides: when it is set, the employee is passed as 0, otherwise the
        // responsible employee MatAts is used. The empty name makes the lookup take the name from
        // the employee table.
        pcSenderVariables(c, folder, h.Tpkodas, h.Tpkodas != 0 ? 0 : h.MatAts, QString());
        // Received from repeats the sender's name in slot 15, so this must follow
        // pcSenderVariables.
        c.setSlot(104, c.slot(15));
        pcAccountCharacters(c, 110, h.Asask);
        pcAccountCharacters(c, 140, h.TSask);
    }
    db::Table lines(folder, tableName(ddf::ipl2::table_));
    lines.open(db::OpenMode::ReadOnly);
    // The same number at both ends limits the table to this receipt's lines, and first() then goes
    // to the first line inside that range.
    lines.setRange({s.number}, {s.number});
    QString paid;
    lines.first();
    // Project, object and correspondent account are taken from the first stored line whatever its
    // amount, unlike the window, which looks for the first paying row. They must be read before
    // the loop below moves the cursor.
    if (!lines.eof()) {
        PcDimensionNames names(folder);
        const int project = int(lines.field(ddf::ipl2::Projekt).asInteger());
        const int object = int(lines.field(ddf::ipl2::Objekt).asInteger());
        c.setSlot(170, lines.field(ddf::ipl2::Projekt).asString());
        if (const auto n = names.project(project)) c.setSlot(171, *n);
        c.setSlot(172, lines.field(ddf::ipl2::Objekt).asString());
        if (const auto n = names.object(object)) c.setSlot(173, *n);
        c.setSlot(103, lines.field(ddf::ipl2::Bsask).asString());
        // Each line adds a piece such as "2024.01.15  A-7 - 12.50 " with a trailing space. Reading
        // stops once 255 characters are reached, so a receipt with many lines is not read to its
        // end.
        for (; !lines.eof() && paid.size() < 255; lines.next())
            paid += lines.field(ddf::ipl2::Faktd).asString() + QStringLiteral("  ") +
                    lines.field(ddf::ipl2::TfaktNr).asString() + QStringLiteral(" - ") +
                    pcAmount(lines.field(ddf::ipl2::Suma).asFloat()) + QStringLiteral(" ");
    }
    // The last piece may run past the limit, hence the cut to 255. Without lines the slot is set
    // to an empty text.
    c.setSlot(40, paid.left(255));
}

}  // namespace

QString EuroLitasAmount(double base) {
    const double r = core::companySettings().euroRate;
    return pcAmount(core::companySettings().currencySign == QLatin1String("EUR") ? base * r : base / r);
}

// Chooses the direction as EuroLitasAmount does, and rounds before wording so that the words agree
// with the figures in slot 176.
QString EuroLitasWords(double base) {
    const double r = core::companySettings().euroRate;
    if (core::companySettings().currencySign == QLatin1String("EUR"))
        return core::AmountInWords(QStringLiteral("LTL"), QStringLiteral("ct"), core::RoundToDecimals(2, base * r));
    return core::AmountInWords(QStringLiteral("EUR"), QStringLiteral("ct"), core::RoundToDecimals(2, base / r));
}

// ---------------------------------------------------------------- containers

TIplContainer::TIplContainer() : Container(Kind::Static) {}

void TIplContainer::Kopijuoti(const printforms::PrintSource *source) {
    // One document type accepts two sources, the open window or a stored number. A null source or
    // one of another type matches neither cast, and the container is left as it was.
    if (const auto *w = dynamic_cast<const ReceiptWindowSource *>(source)) pcReceiptFromWindow(*this, *w);
    else if (const auto *t = dynamic_cast<const StoredReceiptSource *>(source)) pcReceiptFromTables(*this, *t);
}

// The Detail kind goes with the rows that Kopijuoti adds, one for each paid document.
TIpl2Container::TIpl2Container() : Container(Kind::Detail) {}

void TIpl2Container::Kopijuoti(const printforms::PrintSource *source) {
    const auto *s = dynamic_cast<const ReceiptWindowSource *>(source);
    // Without the window source nothing at all is written, not even the company variables.
    if (!s) return;
    ReceiptModel &m = s->model;
    const QString folder = m.dataFolder();
    PcDimensionNames names(folder);
    setSlot(31, pcInWords(m.paymentDate));
    setSlot(32, m.paymentDate);
    setSlot(0, QString::number(m.number));
    setSlot(38, s->texts.purpose);
    // The header numbering differs from TIplContainer: the invoices are in 39 and the document
    // number in 40, whereas there they are in 40 and 101. A form made for one does not fit the
    // other.
    setSlot(39, s->texts.invoices);
    setSlot(40, m.documentNumber);
    setSlot(41, m.methodText);
    setSlot(42, m.employeeText);
    setSlot(43, m.employeeName);
    setSlot(44, m.comment);
    printforms::SetCompanyVariables(*this);
    printforms::SetCompanyBankByAccount(*this, m.bankAccount.trimmed());
    const PcCurrencyWords cur = pcCurrencyOf(folder, m.currency);
    setSlot(33, pcAmount(m.amount));
    setSlot(34, core::AmountInWords(cur.symbol, cur.cents, m.amount));
    setSlot(35, cur.symbol);
    printforms::VariableFillers fill(folder);
    fill.OpenClientVariablesTable();
    // The buyer lookup runs even for a blank client text, then with kNoCode. There is no fallback
    // to the employee here, who has slots 42 and 43 instead.
    fill.SetBuyerVariables(*this, wholeNumber(m.clientText).value_or(printforms::kNoCode));
    fill.CloseClientVariablesTable();
    for (const PaidRow &r : m.documents().rows()) {
        // Rows paying less than a cent are left out, and the sign does not matter: 0.00, 100.00
        // and -20.00 print as two rows, the second negative.
        if (std::fabs(r.MokSuma) <= 0.009) continue;
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(101, r.Data);
        row.AddValue(102, r.Tfaktnr);
        row.AddValue(103, pcAmount(r.MokSuma));
        row.AddValue(104, codeText(r.Pkodas));
        row.AddValue(105, codeText(r.Projekt));
        // The name values are added only when the code exists in its table, so a row with an
        // unknown project has the code in 105 and no value 110.
        if (const auto n = names.project(r.Projekt)) row.AddValue(110, *n);
        row.AddValue(106, codeText(r.Objekt));
        if (const auto n = names.object(r.Objekt)) row.AddValue(111, *n);
        row.AddValue(107, r.IStraipsnis);
        row.AddValue(108, r.Tekstas);
    }
}

TMokContainer::TMokContainer() : Container(Kind::Static) {}

void TMokContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *s = dynamic_cast<const PaymentOrderSource *>(source);
    // Without an order only the company's own details are filled in.
    if (!s) {
        printforms::SetCompanyVariables(*this);
        return;
    }
    const PaymentOrderValues &v = s->values;
    const PaymentOrderData &d = v.data;
    // The euro or litas figure is given only for currency code 0, because the conversion expects
    // an amount in the base currency.
    if (d.currency == 0) pcEuroLitas(*this, d.amount, false);
    setSlot(1, v.Label2);
    setSlot(100, v.Edit1);
    setSlot(62, d.paymentDate);
    printforms::SetCompanyVariables(*this);
    printforms::SetCompanyBankByAccount(*this, d.payerAccount.trimmed());
    setSlot(38, v.words);
    setSlot(39, v.currencySymbol);
    setSlot(61, v.currencyName);
    setSlot(37, v.Label13);
    setSlot(40, v.Memo1);
    setSlot(51, v.Edit3);
    setSlot(52, v.Edit4);
    setSlot(53, v.Edit5);
    // The payer's name is written after the company helpers, so the order's text wins over
    // anything they put in this slot.
    setSlot(5, v.EMokPav);
    // Must come after SetCompanyBankByAccount, since slot 11 is compared with what the helpers
    // left there. If the order names a different account, the account, bank name and SWIFT are
    // replaced together, so the three always belong to one bank. An equal or blank account keeps
    // the company's values.
    if (!v.EMokAS.trimmed().isEmpty() && v.EMokAS != slot(11)) {
        setSlot(11, v.EMokAS);
        setSlot(9, v.EMokBPav);
        setSlot(10, v.EMokBSWIFT);
    }
    setSlot(119, v.EMokBAdr);
    setSlot(79, v.EMokGatve);
    setSlot(70, v.EMokMiestas);
    setSlot(71, v.EMokSalis);
    // These slot numbers have meaning only within this document: 31 to 36 hold the recipient's
    // details here, but dates, sums and currency on the receipt.
    const QList<QPair<int, QString>> pairs{
        {121, v.EKorBPav},  {124, v.EKorBGatve}, {125, v.EKorBMiestas}, {126, v.EKorBSalis},
        {123, v.EKorBAS},   {122, v.EKorBSWIFT}, {135, v.EGavBKodas},   {36, v.EGavBSWIFT},
        {34, v.EGavBPav},   {55, v.EGavBGatve},  {56, v.EGavBMiestas},  {57, v.EGavBSalis},
        {33, v.EGavAS},     {127, v.EGavPav},    {130, v.EGavGatve},    {54, v.fullAddress},
        {31, v.EGavMiestas}, {32, v.EGavSalis},  {128, v.Label15},      {60, v.Edit21},
        {138, d.recipientVatCode}, {44, v.ETelefonas},
    };
    for (const auto &[slotNo, text] : pairs) setSlot(slotNo, text);
    const QString x = QStringLiteral("X");
    // Choices print as an X in one of several boxes, and the others are written empty. An urgency
    // other than 0, 1 or 2 leaves all three boxes blank.
    setSlot(41, v.urgency == 0 ? x : QString());
    setSlot(42, v.urgency == 1 ? x : QString());
    setSlot(43, v.urgency == 2 ? x : QString());
    // Each bank's charges fill exactly one box of a pair. With both flags true, 45 and 48 get the
    // X while 46 and 47 stay empty. Telex and phone below are independent and may both be marked.
    setSlot(45, v.payerChargesToPayer ? x : QString());
    setSlot(46, v.payerChargesToPayer ? QString() : x);
    setSlot(47, v.recipientChargesToRecipient ? QString() : x);
    setSlot(48, v.recipientChargesToRecipient ? x : QString());
    setSlot(50, v.telex ? x : QString());
    setSlot(49, v.phone ? x : QString());
    setSlot(131, pcAmount(d.growerVat));
    // The amount without the grower's VAT: 121.00 with VAT of 21.00 prints 100.00. The words in
    // slot 140 come ready from the source, so they have to be worked out from the same difference.
    setSlot(139, pcAmount(d.amount - d.growerVat));
    setSlot(140, v.netWords);
}

TIslOrdContainer::TIslOrdContainer() : Container(Kind::Static) {}

void TIslOrdContainer::Kopijuoti(const printforms::PrintSource *source) {
    const auto *s = dynamic_cast<const CashExpenseFormSource *>(source);
    // Done before the source is checked, so the company details are present even without an order.
    printforms::SetCompanyVariables(*this);
    if (!s) return;
    const CashExpenseForm &f = s->form;
    const PaymentOrderData &d = f.data;
    const QString folder = core::session().dataFolder;
    printforms::VariableFillers fill(folder);
    // The client table stays open until the end of the method, so a return added in between would
    // have to close it as well.
    fill.OpenClientVariablesTable();
    if (d.client != 0) fill.SetBuyerVariables(*this, d.client);
    const PcCurrencyWords cur = pcCurrencyOf(folder, d.currency);
    setSlot(100, f.EditNr);
    setSlot(62, d.paymentDate);
    setSlot(61, pcInWords(d.paymentDate));
    setSlot(37, f.EditSuma);
    setSlot(38, core::AmountInWords(QStringLiteral(" ") + cur.symbol, cur.cents, d.amount));
    // The rate is quoted for a number of units, and fewer than 1 counts as 1, which also prevents
    // division by zero. An amount of 200 at a rate of 3.5 per 100 gives 7.00. The rounded value
    // feeds slots 41 and 42 and the euro or litas slots, so they all agree.
    const double base = core::RoundToDecimals(2, d.amount * d.rate / (d.units < 1 ? 1 : d.units));
    setSlot(39, cur.symbol);
    setSlot(40, cur.name);
    setSlot(41, pcAmount(base));
    // Code 0 is the base currency. This load replaces the shared currency state, which does not
    // disturb cur because it holds copies.
    const PcCurrencyWords home = pcCurrencyOf(folder, 0);
    setSlot(42, core::AmountInWords(QStringLiteral(" ") + home.symbol, home.cents, base));
    const QList<QPair<int, QString>> pairs{
        {43, f.EditKsask},     {44, f.EditAsfras},     {45, f.EditPsifras},    {46, f.EditGavejas},
        {47, f.EditPagrindas}, {48, f.EditPagrindas2}, {49, f.EditPagrindas3}, {50, f.EditPagrindas4},
        {51, f.EditPriedelis}, {52, f.EditPagal},
    };
    for (const auto &[slotNo, text] : pairs) setSlot(slotNo, text);
    if (d.currency == 0) pcEuroLitas(*this, base, true);
    fill.CloseClientVariablesTable();
}

TAvApZurContainer::TAvApZurContainer() : Container(Kind::Detail) {}

void TAvApZurContainer::Kopijuoti(const printforms::PrintSource *source) {
    printforms::SetCompanyVariables(*this);
    const auto *s = dynamic_cast<const AdvanceJournalSource *>(source);
    if (!s) return;
    // The values are fetched once and kept, so the totals and the rows below come from the same
    // snapshot.
    const AdvanceJournalValues v = s->values();
    setSlot(98, v.LabelLaikotarpis);
    setSlot(106, pcAmount(v.total));
    setSlot(107, v.Label1);
    setSlot(108, v.Label2);
    for (const AdvanceJournalRow &r : v.AvansApAtask) {
        printforms::TEilute &row = rows().AddRow();
        row.AddValue(99, r.Numeris);
        row.AddValue(100, r.Data);
        row.AddValue(109, r.Kodas);
        row.AddValue(102, r.Pavarde);
        row.AddValue(103, r.Bsask);
        if (!r.Suma.trimmed().isEmpty()) row.AddValue(104, pcAmount(r.Suma.toDouble()));
        row.AddValue(105, r.Komentaras);
    }
}

// ---------------------------------------------------------------- variables

namespace {

// One menu line: the slot it inserts, its caption as UTF-8 text and its submenu, where nullptr
// puts it on the top level.
struct PcMenuEntry {
    int slot;
    const char *caption;
    const char *submenu;
};

// The array size is deduced, so entries can be added to a table without keeping a count. The
// second text is the full name: "Miestas" under "Gavėjo duomenys" becomes "Gavėjo duomenys:
// Miestas", which tells apart captions repeated in several submenus.
template <size_t N>
void pcAppend(QList<printforms::VariableItem> &menu, const PcMenuEntry (&entries)[N]) {
    for (const PcMenuEntry &e : entries) {
        const QString caption = QString::fromUtf8(e.caption);
        menu << printforms::VariableItem{
            caption, e.submenu ? QString::fromUtf8(e.submenu) + QStringLiteral(": ") + caption : caption, e.slot};
    }
}

// The counterpart of pcAccountCharacters and bound to its layout: captions count from 1 and slots
// from first, so with 110 "Sąskaita1" is slot 110 and "Sąskaita20" is 129.
void pcAccountMenu(QList<printforms::VariableItem> &menu, const char *submenu, int first) {
    const QString sub = QString::fromUtf8(submenu);
    for (int i = 1; i <= 20; ++i) {
        const QString caption = QStringLiteral("Sąskaita%1").arg(i);
        menu << printforms::VariableItem{caption, sub + QStringLiteral(": ") + caption, first + i - 1};
    }
}

// The company group goes to the front and the buyer group directly behind it, ahead of the
// document's own entries. The second position is the company group's item count, so the company
// group has to be inserted first.
printforms::VariablesMenus pcWithShared(printforms::VariablesMenus m, bool buyer) {
    printforms::InsertSharedGroup(m.header, 0, printforms::SharedGroup::Company);
    if (buyer)
        printforms::InsertSharedGroup(
            m.header, int(printforms::SharedVariablesMenu(printforms::SharedGroup::Company).items.size()),
            printforms::SharedGroup::Buyer);
    return m;
}

}  // namespace

printforms::VariablesMenus receiptVariablesMenus() {
    static const PcMenuEntry head[] = {
        {0, "Numeris", nullptr},          {31, "Pilna data", nullptr},        {32, "Sutrumpinta data", nullptr},
        {33, "Suma", nullptr},            {34, "Suma žodžiais", nullptr},     {35, "Valiutos ženklas", nullptr},
        {15, "Pavadinimas", "Siuntėjo duomenys"}, {16, "Kodas", "Siuntėjo duomenys"},
        {18, "Adresas", "Siuntėjo duomenys"},     {25, "Sąskaita", "Siuntėjo duomenys"},
    };
    static const PcMenuEntry tail[] = {
        {23, "Pavadinimas", "Siuntėjo banko duomenys"}, {24, "Kodas", "Siuntėjo banko duomenys"},
        {38, "Mokėjimo paskirtis", nullptr},            {40, "Apmok. faktūros", nullptr},
        {101, "Mokėjimo dokumento numeris", nullptr},   {102, "Komentaras", nullptr},
        {103, "Korespond.sąskaita", nullptr},
    };
    static const PcMenuEntry last[] = {
        {104, "Priimta iš", nullptr},           {105, "Pagrindas", nullptr},
        {106, "Priedėlis", nullptr},            {107, "Suma pagr.valiuta", nullptr},
        {108, "Suma žodžiais pagr.valiuta", nullptr}, {170, "Pirmo apm.dok.projektas", nullptr},
        {171, "Projekto pavadinimas", nullptr}, {172, "Pirmo apm.dok.objektas", nullptr},
        {173, "Objekto pavadinimas", nullptr},  {176, "Suma EUR (LTL)", nullptr},
        {177, "Suma EUR (LTL) žodžiais", nullptr},
    };
    printforms::VariablesMenus m;
    pcAppend(m.header, head);
    // The list is split into three tables so that the account characters land between them; the
    // order of these calls is the order in the menu. The starts 110 and 140 must equal those
    // passed to pcAccountCharacters.
    pcAccountMenu(m.header, "Siuntėjo duomenys: Sąskaita po 1-ą simbolį", 110);
    pcAppend(m.header, tail);
    pcAccountMenu(m.header, "Pirkėjo sąskaita po 1-ą simboliį", 140);
    pcAppend(m.header, last);
    return pcWithShared(m, true);
}

printforms::VariablesMenus paymentOrderVariablesMenus() {
    static const PcMenuEntry head[] = {
        {100, "Numeris", nullptr},               {1, "Pilna data", nullptr},
        {62, "Sutrumpinta data", nullptr},       {37, "Suma", nullptr},
        {38, "Suma žodžiais", nullptr},          {61, "Valiutos pavadinimas", nullptr},
        {39, "Valiutos ženklas", nullptr},       {119, "Mokėtojo banko adresas", nullptr},
        {59, "Kada gautos prekės", nullptr},
        {127, "Pavadinimas", "Gavėjo duomenys"}, {128, "Kodas", "Gavėjo duomenys"},
        {54, "Pilnas adresas", "Gavėjo duomenys"}, {130, "Gatvė ir numeris", "Gavėjo duomenys"},
        {31, "Miestas", "Gavėjo duomenys"},      {32, "Šalis", "Gavėjo duomenys"},
        {33, "Sąskaita", "Gavėjo duomenys"},     {44, "Telefonas informavimui", "Gavėjo duomenys"},
        {138, "PVM kodas", "Gavėjo duomenys"},
        {34, "Pavadinimas", "Gavėjo banko duomenys"}, {58, "Pilnas adresas", "Gavėjo banko duomenys"},
        {55, "Gatvė ir numeris", "Gavėjo banko duomenys"}, {56, "Miestas", "Gavėjo banko duomenys"},
        {57, "Šalis", "Gavėjo banko duomenys"},  {135, "Kodas", "Gavėjo banko duomenys"},
        {35, "Papildomas kodas", "Gavėjo banko duomenys"}, {36, "SWIFT kodas", "Gavėjo banko duomenys"},
        {121, "Pavadinimas", "Korespond. banko duomenys"}, {124, "Gatvė ir numeris", "Korespond. banko duomenys"},
        {125, "Miestas", "Korespond. banko duomenys"}, {126, "Šalis", "Korespond. banko duomenys"},
        {122, "Kodas", "Korespond. banko duomenys"},
        {123, "Gavėjo banko sąskaita", "Korespond. banko duomenys"},
        {41, "Paprastas", "Skubos tipai"},       {42, "Skubus", "Skubos tipai"},
        {43, "Labai skubus", "Skubos tipai"},
        {45, "Mokėtojo banko - mokėtojui", "Mokesčiai"}, {46, "Mokėtojo banko - gavėjui", "Mokesčiai"},
        {47, "Gavėjo banko - mokėtojui", "Mokesčiai"},   {48, "Gavėjo banko - gavėjui", "Mokesčiai"},
        {49, "telefonu", "Gavėją informuoti"},   {50, "teleksu", "Gavėją informuoti"},
        {40, "Mokėjimo ypatumai", "Kiti duomenys"},
        {51, "Mokėjimo paskirtis (I eilutė)", "Kiti duomenys"},
        {52, "Mokėjimo paskirtis (II eilutė)", "Kiti duomenys"},
        {53, "Mokėjimo paskirtis (III eilutė)", "Kiti duomenys"},
        {60, "Mokesčio kodas", "Kiti duomenys"},
        {131, "PVM suma", nullptr},              {139, "Suma - PVM ", nullptr},
        {140, "Suma - PVM žodžiais", nullptr},   {176, "Suma EUR (LTL)", nullptr},
    };
    printforms::VariablesMenus m;
    pcAppend(m.header, head);
    return pcWithShared(m, false);
}

printforms::VariablesMenus receiptDocumentsVariablesMenus() {
    static const PcMenuEntry head[] = {
        {0, "Numeris", nullptr},          {31, "Pilna data", nullptr},        {32, "Sutrumpinta data", nullptr},
        {33, "Suma", nullptr},            {34, "Suma žodžiais", nullptr},     {35, "Valiutos ženklas", nullptr},
        {15, "Pavadinimas", "Siuntėjo duomenys"}, {16, "Kodas", "Siuntėjo duomenys"},
        {18, "Adresas", "Siuntėjo duomenys"},     {25, "Sąskaita", "Siuntėjo duomenys"},
        {23, "Pavadinimas", "Siuntėjo banko duomenys"}, {24, "Kodas", "Siuntėjo banko duomenys"},
        {38, "Mokėjimo paskirtis", nullptr}, {39, "Apmok. faktūros", nullptr},
        {40, "Mokėjimo dokumento nr.", nullptr}, {41, "Mokėjimo būdas", nullptr},
        {42, "Darbuotojo kodas", nullptr},  {43, "Darbuotojo pavardė,vardas", nullptr},
        {44, "Komentaras", nullptr},
    };
    // Row entries go to a separate menu. Their slots 110 and 111 are the project and object names
    // that Kopijuoti adds to each row, not account characters as on the receipt.
    static const PcMenuEntry rowEntries[] = {
        {101, "Dokumento data", nullptr},  {102, "Dokumento numeris", nullptr}, {103, "Apmokama suma", nullptr},
        {104, "Padalinys", nullptr},       {105, "Projektas", nullptr},         {110, "Projekto pavadinimas", nullptr},
        {106, "Objektas", nullptr},        {111, "Objekto pavadinimas", nullptr}, {107, "Išlaidų straipsnis", nullptr},
        {108, "Tekstas", nullptr},
    };
    printforms::VariablesMenus m;
    pcAppend(m.header, head);
    pcAppend(m.rows, rowEntries);
    return pcWithShared(m, false);
}

printforms::VariablesMenus advanceJournalVariablesMenus() {
    static const PcMenuEntry head[] = {
        {98, "Laikotarpis", nullptr}, {106, "Bendra suma", nullptr},
        {107, "Materialiai atskaitingas asmuo", nullptr}, {108, "Sąskaita", nullptr},
    };
    // Header and row slots interleave in one number range without overlapping: the header has 98
    // and 106 to 108, the rows have 99, 100, 102 to 105 and 109.
    static const PcMenuEntry rowEntries[] = {
        {99, "Numeris", nullptr},  {100, "Data", nullptr}, {109, "Atskaitingo asmens kodas", nullptr},
        {102, "Vardas,pavardė", nullptr}, {103, "Sąskaita", nullptr}, {104, "Suma", nullptr},
        {105, "Komentaras", nullptr},
    };
    printforms::VariablesMenus m;
    pcAppend(m.header, head);
    pcAppend(m.rows, rowEntries);
    return pcWithShared(m, false);
}

printforms::VariablesMenus cashExpenseVariablesMenus() {
    static const PcMenuEntry head[] = {
        {100, "Numeris", nullptr},          {62, "Data", nullptr},
        {61, "Pilna data", nullptr},        {37, "Suma", nullptr},
        {38, "Suma žodžiais", nullptr},     {40, "Valiutos pavadinimas", nullptr},
        {39, "Valiutos ženklas", nullptr},  {41, "Suma pagr.valiuta", nullptr},
        {42, "Suma pagr.valiuta žodžiais", nullptr}, {43, "Koresp. sąskaita", nullptr},
        {44, "Analitinės apskaitos šifras", nullptr}, {45, "Tikslinės paskirties šifras", nullptr},
        {46, "Gavėjas", nullptr},           {47, "Pagrindas 1", nullptr},
        {48, "Pagrindas 2", nullptr},       {49, "Pagrindas 3", nullptr},
        {50, "Pagrindas 4", nullptr},       {51, "Priedėlis", nullptr},
        {52, "Pagal", nullptr},             {176, "Suma EUR (LTL)", nullptr},
        {177, "Suma EUR (LTL) žodžiais", nullptr},
    };
    printforms::VariablesMenus m;
    pcAppend(m.header, head);
    // The buyer group is offered because Kopijuoti fills it whenever the order has a client.
    return pcWithShared(m, true);
}

// Each document type needs both registrations under the same constant: a factory that makes a
// fresh container on every call, and its menus. The menus are built once, here, so the shared
// groups are read at this moment and not when a menu is opened.
void registerPaymentPrinting() {
    printforms::RegisterContainer(kPaymentOrderDocumentType, [] { return std::make_unique<TMokContainer>(); });
    printforms::RegisterContainer(kReceiptDocumentType, [] { return std::make_unique<TIplContainer>(); });
    printforms::RegisterContainer(kReceiptDocumentsDocumentType, [] { return std::make_unique<TIpl2Container>(); });
    printforms::RegisterContainer(kAdvanceJournalDocumentType, [] { return std::make_unique<TAvApZurContainer>(); });
    printforms::RegisterContainer(kCashExpenseDocumentType, [] { return std::make_unique<TIslOrdContainer>(); });
    printforms::RegisterVariablesMenus(kPaymentOrderDocumentType, paymentOrderVariablesMenus());
    printforms::RegisterVariablesMenus(kReceiptDocumentType, receiptVariablesMenus());
    printforms::RegisterVariablesMenus(kReceiptDocumentsDocumentType, receiptDocumentsVariablesMenus());
    printforms::RegisterVariablesMenus(kAdvanceJournalDocumentType, advanceJournalVariablesMenus());
    printforms::RegisterVariablesMenus(kCashExpenseDocumentType, cashExpenseVariablesMenus());
}

}  // namespace payments
