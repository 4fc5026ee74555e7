/*
 * Prepares a receipt's cash receipt order and places its texts on a pre-printed blank that has an
 * order part and a slip part. PrepareReceiptPrint comes first: it works out the base amount and
 * fills the page texts still empty. CashReceiptOrderOf then reads that base amount, adds the
 * series and number to the same values and builds the text of each item. PlaceCashReceiptOrder
 * pairs those texts with positions from an ini file, adding the missing ones to it, and
 * DrawCashReceiptOrder converts the millimetres to dots. Nothing is drawn from the receipt model
 * directly.
 */
#include "payments/print/cash_receipt_order.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/pdb_write.h"
#include "core/rounding.h"
#include "ddf/names.h"
#include "payments/payment_internal.h"
#include "payments/receipt_model.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "printforms/canvas.h"

#include <cmath>

namespace payments {

using namespace detail;

namespace {

// Anything below a cent counts as unpaid; the absolute value lets a negative payment count as
// paid.
bool crPaid(const PaidRow &r) { return std::fabs(r.MokSuma) > 0.009; }

// The employee's account, or the accountable persons' account when it is
// not in the chart.
QString crEmployeeAccount(const QString &folder, int employee) {
    // The employee's own account is used only if the chart of accounts has it; an employee not
    // found leaves it empty before that test.
    core::ReferenceLookups refs(folder);
    const auto e = refs.findEmployee(employee);
    refs.CloseLookupTables();
    const QString own = e ? (*e)[5].trimmed() : QString();
    db::Table sask(folder, tableName(ddf::SASK::table_));
    sask.open(db::OpenMode::ReadOnly);
    return accountExists(sask, own) ? own : core::companySettings().purchaseAccount(11).trimmed();
}

// Positions are in millimetres, converted to dots when drawn. The item name is also the stem of
// its ini keys: IMONE is read from IMONE_X and IMONE_Y.
struct CrPosition {
    const char *item;
    int x, y;
};

// The defaults, in the order of printing.
constexpr CrPosition kCrOrderPositions[] = {
    {"IMONE", 40, 16},      {"Serija", 0, 0},       {"Numeris", 0, 0},   {"METAI", 75, 43},  {"MENUO", 90, 43},
    {"DIENA", 139, 43},     {"SASK", 40, 61},       {"AASIFRAS", 70, 61}, {"LT", 110, 61},   {"CT", 135, 61},
    {"TPSIFRAS", 150, 61},  {"MOKETOJAS", 55, 69},  {"MOKETOJAS1", 40, 80}, {"PAGR", 55, 89}, {"PAGR1", 55, 98},
    {"LTZ", 35, 116},       {"CTZ", 165, 116},      {"PRIED", 55, 126},  {"PRIED1", 40, 134}, {"BUH", 90, 143},
    {"KASIN", 65, 153},
};
// The slip repeats part of the order's items under the same names but in its own ini section, so
// each part is adjusted separately. The account, the figures and the codes have no place on it.
constexpr CrPosition kCrSlipPositions[] = {
    {"IMONE", 40, 174},     {"Serija", 0, 0},       {"Numeris", 0, 0},   {"MOKETOJAS", 55, 202},
    {"MOKETOJAS1", 40, 211}, {"PAGR", 55, 221},     {"PAGR1", 40, 230},  {"LTZ", 35, 250},   {"CTZ", 165, 251},
    {"METAI", 75, 260},     {"MENUO", 90, 260},     {"DIENA", 139, 260}, {"BUH", 90, 268},   {"KASIN", 65, 277},
};

// Every item of both position tables needs an entry here: an unknown name gives a null member
// pointer, and reading through it is undefined. Add a new position and its field together.
QString crItemText(const CashReceiptOrder &o, const QString &item) {
    static const QHash<QString, QString CashReceiptOrder::*> fields{
        {QStringLiteral("IMONE"), &CashReceiptOrder::lblImone},
        {QStringLiteral("Serija"), &CashReceiptOrder::LabelSerija},
        {QStringLiteral("Numeris"), &CashReceiptOrder::LabelNumeris},
        {QStringLiteral("METAI"), &CashReceiptOrder::lblMetai},
        {QStringLiteral("MENUO"), &CashReceiptOrder::lblMenuo},
        {QStringLiteral("DIENA"), &CashReceiptOrder::lblDiena},
        {QStringLiteral("SASK"), &CashReceiptOrder::lblSask},
        {QStringLiteral("AASIFRAS"), &CashReceiptOrder::ebAASifras},
        {QStringLiteral("LT"), &CashReceiptOrder::lblLt},
        {QStringLiteral("CT"), &CashReceiptOrder::lblct},
        {QStringLiteral("TPSIFRAS"), &CashReceiptOrder::ebTPSifras},
        {QStringLiteral("MOKETOJAS"), &CashReceiptOrder::ebMoketojas},
        {QStringLiteral("MOKETOJAS1"), &CashReceiptOrder::ebMoketojas1},
        {QStringLiteral("PAGR"), &CashReceiptOrder::ebPagrindas},
        {QStringLiteral("PAGR1"), &CashReceiptOrder::ebPagrindas1},
        {QStringLiteral("LTZ"), &CashReceiptOrder::lblSZLt1},
        {QStringLiteral("CTZ"), &CashReceiptOrder::lblSZct},
        {QStringLiteral("PRIED"), &CashReceiptOrder::ebPriedelis},
        {QStringLiteral("PRIED1"), &CashReceiptOrder::ebPriedelis1},
        {QStringLiteral("BUH"), &CashReceiptOrder::ebBuhalteris},
        {QStringLiteral("KASIN"), &CashReceiptOrder::ebKasininkas},
    };
    return o.*fields.value(item);
}

}  // namespace

// ---------------------------------------------------------------- the receipt's print command

ReceiptPrintValues PrepareReceiptPrint(ReceiptModel &m, ReceiptPageTexts &texts) {
    // texts is both input and output: what the caller already filled is kept, so calling again
    // doesn't overwrite a purpose, invoice list or payer that is no longer empty.
    ReceiptPrintValues v;
    const int units = m.units < 1 ? 1 : m.units;
    // The rate is for a number of units: 250.00 at 4.2 per 100 units gives 10.50. Units below 1
    // count as 1, which also avoids dividing by zero.
    v.baseAmount = m.currency == 0 ? m.amount : core::RoundToDecimals(2, m.amount * m.rate / units);
    const QList<PaidRow> rows = m.documents().rows();
    if (texts.purpose.isEmpty() && m.client() != 0) {
        core::ReferenceLookups refs(m.dataFolder());
        if (const auto c = refs.findClient(m.client())) texts.purpose = c->ContractText;
        refs.CloseLookupTables();
    }
    // The first row with a paid amount gives the account; with none it stays empty.
    for (const PaidRow &r : rows)
        if (crPaid(r)) {
            v.correspondentAccount = r.Bsask;
            break;
        }
    // Must precede the next block, which puts the invoice list into the basis.
    if (texts.invoices.isEmpty()) texts.invoices = m.paidDocumentsLine();
    // An empty payer also stands for a basis not yet made, so both are filled together. For a
    // receipt by documents the line is added to the basis; by code or from an employee the basis
    // is replaced.
    if (texts.receivedFrom.isEmpty()) {
        texts.receivedFrom = m.orderReceivedFrom();
        if (!m.byCode && m.employee() == 0) {
            texts.basis += QStringLiteral("Pagal faktūrą (-as): ") + texts.invoices;
        } else {
            texts.basis = m.comment.isEmpty() ? QString() : m.comment + QStringLiteral("  ");
            // The current row may be -1 or past the end, and then only the comment is used.
            if (m.currentRow >= 0 && m.currentRow < rows.size()) texts.basis += rows[m.currentRow].Tekstas;
        }
    }
    return v;
}

bool ReceiptThroughBank(const ReceiptModel &m) { return !m.bankAccount.trimmed().isEmpty(); }

QString BankReceiptText() {
    return QStringLiteral("Čia yra įplaukos iš banko.") + QLatin1Char('\r') + QStringLiteral("Spausdinamos tik įplaukos į kasą.");
}

void SplitUnitsAndCents(double amount, QString *units, QString *cents) {
    // Whole cents of the rounded amount, so 12.05 gives "05" and never "04".
    const qint64 allCents = std::llround(core::RoundToDecimals(2, amount) * 100);
    const qint64 whole = allCents / 100;
    // In C++ the remainder of a negative number is negative, so the sign is kept in the units
    // alone: -12.05 gives "-12" and "05".
    const qint64 rest = std::llabs(allCents % 100);
    *units = QString::number(whole);
    *cents = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

// Splits from the right, as the number part has a fixed width: "AB0001234" with length 7 gives
// "AB" and "0001234". A text no longer than the length is all number and has no series.
void SplitSeriesAndNumber(const QString &documentNumber, int length, QString *series, QString *number) {
    if (length < 0) length = 0;
    if (documentNumber.size() <= length) {
        series->clear();
        *number = documentNumber;
        return;
    }
    *series = documentNumber.left(documentNumber.size() - length);
    *number = documentNumber.right(length);
}

// v.baseAmount must already be filled; v.series and v.number are set here.
CashReceiptOrder CashReceiptOrderOf(ReceiptModel &m, ReceiptPrintValues &v, bool amountWithCurrency) {
    const core::CompanySettings &s = core::companySettings();
    const QString folder = m.dataFolder();
    CashReceiptOrder o;
    core::ReferenceLookups refs(folder);
    // Seven digits are assumed when the method isn't found or has no positive length.
    int length = 7;
    if (const auto method = refs.findPaymentMethod(m.method()); method && method->Ilgis > 0) length = method->Ilgis;
    SplitSeriesAndNumber(m.documentNumber, length, &v.series, &v.number);

    int year = 0, month = 0, day = 0;
    core::SplitDotDate(m.paymentDate, &year, &month, &day);
    o.lblImone = s.companyTitle;
    o.lblMetai = QString::number(year);
    // A month outside 1 to 12 is left empty, so the name lookup is never asked for one that
    // doesn't exist.
    o.lblMenuo = month >= 1 && month <= 12 ? core::MonthGenitive(month) : QString();
    o.lblDiena = QString::number(day);
    o.LabelSerija = v.series;
    o.LabelNumeris = v.number;

    const QList<PaidRow> rows = m.documents().rows();
    // Takes the first row whether or not it is paid, unlike the correspondent account in
    // PrepareReceiptPrint. Only a receipt from an employee falls back to another account when this
    // is blank.
    o.lblSask = rows.isEmpty() ? QString() : rows.first().Bsask;
    if (m.employee() != 0 && o.lblSask.trimmed().isEmpty()) o.lblSask = crEmployeeAccount(folder, m.employee());
    // The figures are in the base currency, while the words below are in the receipt's own.
    SplitUnitsAndCents(v.baseAmount, &o.lblLt, &o.lblct);

    if (m.client() != 0) {
        o.ebMoketojas = m.clientName;
        const auto c = refs.findClient(m.client());
        // One code at most follows the name: the VAT code, or Ikodas when the VAT code is blank.
        if (c && !c->PVMMokKodas.trimmed().isEmpty()) o.ebMoketojas += QStringLiteral(" - ") + c->PVMMokKodas;
        else if (c && !c->Ikodas.trimmed().isEmpty()) o.ebMoketojas += QStringLiteral(" - ") + c->Ikodas;
    } else {
        o.ebMoketojas = m.employeePosition.trimmed().isEmpty() ? m.employeeName
                                                               : m.employeePosition + QStringLiteral("  ") + m.employeeName;
    }
    refs.CloseLookupTables();

    o.ebPagrindas = m.comment.isEmpty() ? QString() : m.comment + QStringLiteral("  ");
    if (!m.byCode && m.employee() == 0) o.ebPagrindas += QStringLiteral("Pagal faktūrą (-as): ");
    // Only amounts above 0.001 are listed, so a row set off with a negative amount doesn't appear
    // in the basis.
    for (const PaidRow &r : rows)
        if (r.MokSuma > 0.001) o.ebPagrindas += (m.byCode ? r.Tekstas : r.Tfaktnr) + QStringLiteral("; ");

    // The words always of the received amount in the receipt's currency.
    if (amountWithCurrency) {
        // Loads the names that currencyState() then returns. The cents stay inside the words here,
        // so lblSZct remains empty.
        core::LoadCurrencyNames(folder, m.currency);
        const core::CurrencyState &c = core::currencyState();
        o.lblSZLt1 = core::AmountInWords(c.CurrencySymbol, c.CentsName, m.amount);
    } else if (core::RoundToDecimals(2, m.amount) == 0) {
        // Zero is handled apart: its words are printed whole and the cents are given as "00", with
        // no digits cut from the end.
        o.lblSZLt1 = core::AmountInWords(QString(), QString(), 0);
        o.lblSZct = QStringLiteral("00");
    } else {
        // The words end with a blank, the two cent digits and a blank.
        const QString w = core::AmountInWords(QString(), QString(), m.amount);
        // Words ending in " 05 " lose their last three characters, and the first two of those,
        // "05", go to the cents field.
        o.lblSZLt1 = w.left(w.size() - 3);
        o.lblSZct = w.mid(w.size() - 3, 2);
    }
    const QString finance = s.company.Imfin;
    // Only what follows the first colon is printed, with any blank after it; without a colon the
    // whole text is used.
    const int colon = finance.indexOf(QLatin1Char(':'));
    o.ebBuhalteris = colon >= 0 ? finance.mid(colon + 1) : finance;
    o.ebKasininkas = s.company.Imkasa;
    return o;
}

// ---------------------------------------------------------------- the blank

PositionsResult PlaceCashReceiptOrder(const QString &pdbPath, const CashReceiptOrder &order, QList<PlacedText> *out,
                                      int waitMs) {
    // Cleared at once and filled only on success, so a busy or failed update leaves no positions
    // to draw.
    out->clear();
    ini::IniFile pdb(pdbPath);
    ini::IniFile::Changes missing;
    ini::IniFile::UpdateOptions options;
    options.waitMs = waitMs;
    QList<PlacedText> placed;
    // Under the file's lock: the positions as the file has them now, and the
    // keys to add for those missing or unreadable.
    options.afterRead = [&] {
        // Starts from an empty list, so a repeated call wouldn't place the items twice.
        placed.clear();
        // A key that is missing or not a whole number yields the default; with keep set, that
        // default is also queued to be written to the file.
        auto read = [&](const QString &section, const QString &key, int def, bool keep) {
            bool ok = false;
            const int v = pdb.readString(section, key).trimmed().toInt(&ok);
            if (ok) return v;
            if (keep) missing.writeInteger(section, key, def);
            return def;
        };
        auto placeAll = [&](const QString &section, const auto &defaults) {
            for (const CrPosition &p : defaults) {
                const QString item = QString::fromLatin1(p.item);
                // The series and number are optional: their default is 0 and no keys are added for
                // them. They print only when the file gives both coordinates a value other than 0.
                const bool numbered = item == QLatin1String("Serija") || item == QLatin1String("Numeris");
                const int x = read(section, item + QStringLiteral("_X"), p.x, !numbered);
                const int y = read(section, item + QStringLiteral("_Y"), p.y, !numbered);
                if (numbered && (x == 0 || y == 0)) continue;
                placed << PlacedText{section, item, crItemText(order, item), x, y};
            }
        };
        placeAll(QStringLiteral("ORDERIS"), kCrOrderPositions);
        placeAll(QStringLiteral("KVITAS"), kCrSlipPositions);
    };
    // missing is still empty when passed in; the callback fills it during the update, so it must
    // outlive the call.
    const ini::IniFile::UpdateResult r = pdb.update(missing, options);
    if (r == ini::IniFile::UpdateResult::Busy) return PositionsResult::Busy;
    if (r != ini::IniFile::UpdateResult::Done) return PositionsResult::Failed;
    *out = placed;
    return PositionsResult::Done;
}

QString PositionsFailureText(PositionsResult result, const QString &pdbPath) {
    // Any result other than Busy is worded as a failed write.
    return core::PdbWriteFailureText(result == PositionsResult::Busy ? ini::IniFile::UpdateResult::Busy
                                                                     : ini::IniFile::UpdateResult::WriteFailed,
                                     pdbPath);
}

// Capitals with marks above and letters with tails below, so a height measured on it covers both.
QString CashReceiptHeightSample() { return QStringLiteral("ĄČĘĖĮŠŲŪŽąčęėįšųūž"); }

void DrawCashReceiptOrder(printforms::Canvas &canvas, const QList<PlacedText> &items, double dotsPerMmX,
                          double dotsPerMmY, int textHeight) {
    for (const PlacedText &p : items) {
        if (p.text.isEmpty()) continue;
        // Positions are reduced by 5 mm on both axes, and the text height is taken off y, so a
        // position marks the foot of the text. At 8 dots per mm and a height of 30, the position
        // 40, 16 is drawn at 280, 58.
        const int x = int(std::lround(dotsPerMmX * (p.x - 5)));
        const int y = int(std::lround(dotsPerMmY * (p.y - 5) - textHeight));
        canvas.drawText(x, y, p.text);
    }
}

}  // namespace payments
