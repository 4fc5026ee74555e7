/*
 * Prints invoice lines as a fiscal receipt on a Datecs FP550 register and brings the receipt
 * number, and where needed the VAT sum, back to the invoice. The free functions convert settings,
 * lines and answers to and from the register's text; the class drives the device. Create opens the
 * port, Prepare loads an invoice and clears the receipt state, Print sends the lines and builds
 * the total, Pay settles it, and Close ends the receipt. Most commands go through one wrapper that
 * turns a device error into an empty result, and a flag shared by the methods keeps one failure
 * from being told repeatedly.
 */
#include "sales/registers/datecs_fp550_receipt.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/text_helpers.h"
#include "platform/devices/devices.h"
#include "sales/registers/datecs_receipt.h"

#include <cmath>

namespace sales::registers {

namespace {
const QString kFpCaption = QStringLiteral("Kasos aparato klaida");
// Shared by the reader and the writer, so both work on the same section of the file.
const QString kFpSection = QStringLiteral("DatecsFP550");
QString fpFlag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

// The numbers passed with each integer are its allowed range. The key names must stay equal to
// those in WriteFp550Settings, or a saved value is not found again.
Fp550Settings ReadFp550Settings(const QString &iniPath) {
    Fp550Settings s;
    OrderedSettingsReader r(iniPath, kFpSection);
    r.integer(QStringLiteral("COMPort"), s.COMPort, 1, 99);
    r.integer(QStringLiteral("KasininkoNumeris"), s.KasininkoNumeris, 1, 8);
    r.integer(QStringLiteral("KasininkoKodas"), s.KasininkoKodas, 0, 999999);
    r.integer(QStringLiteral("KasosKodas"), s.KasosKodas, 0, 999999);
    r.integer(QStringLiteral("MaxPrekesPvadinimoIlgis"), s.MaxPrekesPvadinimoIlgis, 1, 1000);
    r.flag(QStringLiteral("SpausdintiLogotipa"), s.SpausdintiLogotipa);
    r.flag(QStringLiteral("KompaktiskasCekis"), s.KompaktiskasCekis);
    r.lines(QStringLiteral("CekioVirsus"), s.CekioVirsus);
    r.lines(QStringLiteral("CekioApacia"), s.CekioApacia);
    return s;
}

// Flags are stored as 1 or 0, and the two text lists are each joined into a single comma-text
// value.
bool WriteFp550Settings(const QString &iniPath, const Fp550Settings &s) {
    return WriteUserSettings(iniPath, kFpSection,
                             {{QStringLiteral("COMPort"), QString::number(s.COMPort)},
                              {QStringLiteral("KasininkoNumeris"), QString::number(s.KasininkoNumeris)},
                              {QStringLiteral("KasininkoKodas"), QString::number(s.KasininkoKodas)},
                              {QStringLiteral("KasosKodas"), QString::number(s.KasosKodas)},
                              {QStringLiteral("MaxPrekesPvadinimoIlgis"), QString::number(s.MaxPrekesPvadinimoIlgis)},
                              {QStringLiteral("SpausdintiLogotipa"), fpFlag(s.SpausdintiLogotipa)},
                              {QStringLiteral("KompaktiskasCekis"), fpFlag(s.KompaktiskasCekis)},
                              {QStringLiteral("CekioVirsus"), IniValueAsIs(ToCommaText(s.CekioVirsus))},
                              {QStringLiteral("CekioApacia"), IniValueAsIs(ToCommaText(s.CekioApacia))}});
}

// Any payment without a case of its own is sent as P.
QChar Fp550PaymentLetter(Fp550Payment p) {
    switch (p) {
    case Fp550Payment::Card:
        return u'C';
    case Fp550Payment::GiftVoucher:
        return u'D';
    case Fp550Payment::Transfer:
        return u'N';
    default:
        return u'P';
    }
}

// Builds name, tab, VAT letter, price, star, quantity and, when there is a percentage, a comma and
// that percentage. With a name width of 20, the name Duona, VAT code 2, price 1.5, quantity 3 and
// percentage -10 give Duona, a tab, then B1.50*3,-10.00. A line with a percentage has its name cut
// at 42 characters whatever the configured width.
QString Fp550LineCommand(const LineRow &line, double price, int nameWidth) {
    const QString name = RegisterCommandText(line.Pavadinimas).left(line.Proc != 0 ? 42 : nameWidth);
    // A code outside 1-6 has no group of its own: the first group is sent.
    const QChar letter = (line.Pvm >= 1 && line.Pvm <= 6) ? QChar(u'A' + (line.Pvm - 1)) : QChar(u'A');
    QString quantity = QString::number(line.Kiekis, 'g', 15);
    quantity.replace(u',', u'.');
    // The quantity is cut to nine characters, not rounded: 0.123456789 goes as 0.1234567.
    QString out = name + u'\t' + letter + QString::number(price, 'f', 2) + u'*' + quantity.left(9);
    if (line.Proc != 0) out += u',' + QString::number(line.Proc, 'f', 2);
    return out;
}

// The cashier code is padded to at least four digits, a longer one goes whole. Cashier 2 with code
// 37 gives 2,0037,0001,I, or S at the end for a compact receipt.
QString Fp550OpenCommand(const Fp550Settings &s) {
    return QString::number(s.KasininkoNumeris) + u',' + QStringLiteral("%1").arg(s.KasininkoKodas, 4, 10, QChar(u'0')) +
           QStringLiteral(",0001,") + (s.KompaktiskasCekis ? u'S' : u'I');
}

// Adds fields 2 to 6 of the answer as whole cents, so 210 and 90 with the rest blank give 3.00.
// Blank fields are skipped, and five blank ones give 0.00, not an empty result; a single
// unreadable field makes the whole sum unknown.
std::optional<double> Fp550RegisterVat(const QString &answer) {
    qint64 cents = 0;
    for (int n = 2; n <= 6; ++n) {
        const QString f = ExtractDelimitedField(answer, n, u',').trimmed();
        if (f.isEmpty()) continue;
        double v = 0;
        if (!core::ReadFileField(f, core::FileNumberRule::whole().upTo(core::kLargestFileNumber), &v))
            return std::nullopt;
        // Summed as integers, so no rounding error builds up before the one division at the end.
        cents += qint64(v);
    }
    return double(cents) / 100.0;
}

// Skips the first three characters of the answer and reads the rest as a whole number; 41 there
// gives 42. The upper limit is one below the largest int, so adding one cannot overflow.
std::optional<int> Fp550NextReceiptNumber(const QString &answer) {
    double n = 0;
    if (!core::ReadFileField(answer.mid(3), core::FileNumberRule::whole().upTo(2147483646), &n))
        return std::nullopt;
    return int(n) + 1;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference.
const QList<Fp550CashMovement> &Fp550CashMovements() {
    static const QList<Fp550CashMovement> kMovements{
        {QStringLiteral("Pinigų įdėjimas į kasą"), QStringLiteral("+")},
        {QStringLiteral("Pinigų išėmimas iš kasos"), QStringLiteral("-")},
        {QStringLiteral("Grąžintų pinigų įdėjimas į kasą"), QStringLiteral("G+")},
        {QStringLiteral("Grąžinamų pinigų išėmimas iš kasos"), QStringLiteral("G-")},
        {QStringLiteral("Avanso įdėjimas į kasą"), QStringLiteral("A+")},
        {QStringLiteral("Avanso išėmimas iš kasos"), QStringLiteral("A-")},
        {QStringLiteral("Valiutos įdėjimas į kasą"), QStringLiteral("E+")},
        {QStringLiteral("Valiutos išėmimas iš kasos"), QStringLiteral("E-")},
    };
    return kMovements;
}

DatecsFp550Receipt::DatecsFp550Receipt(Fp550Settings settings) : settings_(std::move(settings)) {}

DatecsFp550Receipt::~DatecsFp550Receipt() { End(); }

// Shows the first failure only, until Prepare clears the flag. It returns false so that a caller
// can report and leave in one statement.
bool DatecsFp550Receipt::deviceFailed(const QString &text) {
    if (!failed_) core::prompter().message(core::MessageKind::Error, kFpCaption, text);
    failed_ = true;
    return false;
}

// An empty result means there is no device or it raised an error. A refusal by the register is
// still a value, so callers who care must look at the text. An earlier failure does not block the
// call, which lets Cancel still reach the register.
std::optional<QString> DatecsFp550Receipt::command(int number, const QString &arguments) {
    if (!device_) return std::nullopt;
    try {
        return device_->CmdLine(number, arguments);
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
        return std::nullopt;
    }
}

bool DatecsFp550Receipt::Create() {
    device_ = devices::factory().createDatecsFp550();
    if (!device_) {
        core::prompter().message(core::MessageKind::Error, kFpCaption,
                                 RegisterNotReachableText(QStringLiteral("Datecs FP550 (FP1000)")));
        return false;
    }
    QString answer;
    try {
        device_->init();
        device_->Open(settings_.COMPort, QStringLiteral("4800,n,8,1"));
        // Probes the register once the port is open. An answer of NO is told to the user below,
        // yet the device is kept and the result is true.
        answer = device_->CmdLine(33, QString());
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
        // Without a device the other methods return early instead of using a port that did not
        // open.
        device_.reset();
        return false;
    }
    if (answer == QLatin1String("NO"))
        core::prompter().message(core::MessageKind::Error, kFpCaption,
                                 QStringLiteral("Kasos aparatas nepasiekiamas: jis išjungtas arba neprijungtas "
                                                "prie kompiuterio."));
    return true;
}

// Must run before each Print, since Print refuses while the closed or failed flag is set. The
// flags are cleared before the command is sent, so that a failure of that command counts against
// the new receipt.
void DatecsFp550Receipt::Prepare(Invoice invoice, InvoiceSide side) {
    invoice_ = std::move(invoice);
    side_ = std::move(side);
    total_ = 0;
    receiptOpen_ = false;
    failed_ = false;
    closed_ = false;
    command(57, QString());
}

bool DatecsFp550Receipt::Print(const std::function<void(int)> &afterLine) {
    if (!device_ || closed_ || failed_) return false;
    // Set before the first command, so that Close still sends its closing command when printing
    // stops halfway.
    receiptOpen_ = true;
    total_ = 0;
    if (!command(43, settings_.SpausdintiLogotipa ? QStringLiteral("L1") : QStringLiteral("L0"))) return false;
    // Rows 0 to 5 come from the header texts and rows 6 and 7 from the first two footer texts. A
    // row without a text is sent empty.
    for (int i = 0; i < 8; ++i) {
        const QString text = i < 6 ? settings_.CekioVirsus.value(i) : settings_.CekioApacia.value(i - 6);
        if (!command(43, QString::number(i) + u' ' + text)) return false;
    }
    const std::optional<QString> opened = command(48, Fp550OpenCommand(settings_));
    if (!opened) return false;
    // A refused opening ends the printing, while a refused line further down is reported and the
    // loop goes on.
    if (!opened->startsWith(QLatin1String("OK"))) {
        ShowRegisterError(QStringLiteral("Nepavyko pradėti fiskalinio kvito spaudinimą, patikrinkite nustatymus."));
        return false;
    }
    int sent = 0;
    for (const LineRow &l : invoice_.lines) {
        const double price = RegisterUnitPrice(l, invoice_.vat, invoice_.priceDecimals, false);
        // The user is told about a VAT code outside the range, but the line still goes out.
        if (l.Pvm < 1 || l.Pvm > 6) ShowRegisterError(RegisterVatCodeText(6, l));
        const std::optional<QString> a = command(52, Fp550LineCommand(l, price, settings_.MaxPrekesPvadinimoIlgis));
        if (!a) return false;
        if (*a != QLatin1String("OK"))
            ShowRegisterError(QStringLiteral("Įvyko klaida spausdinant \"") + l.Pavadinimas + QStringLiteral("\" prekę!"));
        total_ += ReceiptTotal({l}, invoice_.vat);
        ++sent;
        if (afterLine) afterLine(sent);
        // The callback may lead to Close, so the flag is checked again before the next line is
        // sent.
        if (closed_) return false;  // cancelled while the line went
    }
    return command(33, QString()) && command(51, QStringLiteral("11,0"));
}

QString DatecsFp550Receipt::totalText() const { return RegisterAmountText(total_, invoice_.currencySign); }

bool DatecsFp550Receipt::paymentAllowed(const QString &tenderedText) const {
    return PaymentAllowed(RegisterKind::DatecsFp550, total_, tenderedText);
}

QString DatecsFp550Receipt::changeText(const QString &tenderedText) const {
    return ChangeText(RegisterKind::DatecsFp550, total_, tenderedText, invoice_.currencySign);
}

// Reads the register's VAT and compares it with the invoice's, then sends the payment, then asks
// for the last number. A card payment skips the check of the tendered amount.
bool DatecsFp550Receipt::Pay(Fp550Payment payment, const QString &tenderedText) {
    if (!device_ || closed_ || failed_) return false;
    if (payment != Fp550Payment::Card && !paymentAllowed(tenderedText)) return false;
    QString vatAnswer;
    try {
        vatAnswer = device_->CmdPvm();
    } catch (const devices::DeviceError &e) {
        return deviceFailed(e.text());
    }
    // An answer that holds no readable VAT leaves the invoice's own, and so
    // does one further from it than the receipt's rounding.
    if (const std::optional<double> registerVat = Fp550RegisterVat(vatAnswer)) {
        // Both this callback and the two below are optional; without this one the invoice's VAT
        // counts as 0.
        const double invoiceVat = side_.computedVat ? side_.computedVat() : 0.0;
        switch (MatchRegisterVat(*registerVat, invoiceVat, invoice_.lines)) {
        case RegisterVatMatch::Same:
            break;
        case RegisterVatMatch::Rounding:
            core::prompter().message(core::MessageKind::Warning, core::catalogueCaption(),
                                     QStringLiteral("PVM suma kasos aparate neatitinka PVM sumai programoje! Kasos "
                                                    "aparato PVM suma bus perkelta į programą. Neužmirškite "
                                                    "išsaugoti dokumento."));
            if (side_.replaceVat) side_.replaceVat(QString::number(*registerVat, 'f', 2));
            break;
        case RegisterVatMatch::Apart:
            ShowRegisterVatApart(*registerVat, invoiceVat);
            break;
        }
    }
    // The payment letter stands directly before the amount: a card and 20.00 end the command with
    // C20.00.
    if (!command(53, QStringLiteral("Mokėti\t") + Fp550PaymentLetter(payment) + tenderedText)) return false;
    const std::optional<QString> last = command(113, QString());
    if (!last) return false;
    // The register took the payment: the receipt is the invoice's even when
    // its number cannot be read; the user is told to type it from the paper.
    const std::optional<int> next = Fp550NextReceiptNumber(*last);
    if (!next)
        ShowRegisterError(QStringLiteral("Kasos aparatas nepateikė paskutinio čekio numerio (atsakymas „%1“). "
                                         "Čekio numerį įrašykite į sąskaitos laukelį „Čekio Nr.“ iš kasos čekio.")
                              .arg(*last));
    if (side_.setReceipt)
        side_.setReceipt(QString(), next ? QString::number(*next) : QStringLiteral(""), ReceiptDateToday());
    return true;
}

void DatecsFp550Receipt::Cancel() {
    command(57, QString());
    command(63, QString());
}

// The flag is set before anything is sent, so a second call does nothing, even after a device
// error. It also makes Print and Pay refuse until the next Prepare.
void DatecsFp550Receipt::Close() {
    if (closed_) return;
    closed_ = true;
    if (!device_ || !receiptOpen_) return;
    try {
        device_->CmdLine(56);
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
    }
}

void DatecsFp550Receipt::Report(int number, const QString &arguments) { command(number, arguments); }

// An empty amount is refused without reaching the register. The prefix goes directly before the
// amount, as in G-20.00, and true means that the register answered, not that it accepted.
bool DatecsFp550Receipt::CashMovement(const QString &prefix, const QString &amountText) {
    if (amountText.isEmpty()) return false;
    return command(70, prefix + amountText).has_value();
}

// Runs from the destructor as well, so the flag keeps the port from being closed twice. The device
// error is swallowed because an exception leaving a destructor would end the program.
void DatecsFp550Receipt::End() {
    if (ended_ || !device_) return;
    ended_ = true;
    try {
        device_->Close();
    } catch (const devices::DeviceError &) {
    }
}

// The VAT rows come from the given data folder, while the price decimals and currency sign come
// from the current company settings.
DatecsFp550Receipt::Invoice Fp550InvoiceFor(const QList<LineRow> &lines, const QString &dataFolder) {
    const core::CompanySettings &s = core::companySettings();
    DatecsFp550Receipt::Invoice inv;
    inv.lines = lines;
    inv.vat = VatRows::load(dataFolder);
    inv.priceDecimals = s.company.Pard_Kain;
    inv.currencySign = s.currencySign;
    return inv;
}

}  // namespace sales::registers
