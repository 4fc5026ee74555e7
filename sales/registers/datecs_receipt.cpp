/*
 * Sends a sale to the register behind device_ and keeps that register's settings in an ini
 * section. Create obtains and opens the device, and Prepare loads an invoice and clears the state
 * of the showing before it. Print then sends the header, the goods lines and the subtotal while
 * adding up total_, and Pay sends the footer and the payment and hands fields of the answer to
 * side_. The flags failed_ and closed_ make Print and Pay refuse until the next Prepare. Close
 * ends a showing, End the use of the device.
 */
#include "sales/registers/datecs_receipt.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "core/lookups/payment_term_types.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/devices/devices.h"
#include "platform/ini/ini_file.h"

#include <QFile>

namespace sales::registers {

namespace {
const QString kDatecsCaption = QStringLiteral("Kasos aparato klaida");
const QString kDatecsSection = QStringLiteral("Datecs");
}  // namespace

// The section is filled in by the reader's constructor, before any value is asked for. Once set,
// stopped is not cleared again, so a single bad key silences all keys read after it.
struct OrderedSettingsReader::Impl {
    ini::IniFile file;
    QString section;
    bool stopped = false;
    explicit Impl(const QString &path) : file(path) {}
    // The value when it is there and reading has not stopped.
    std::optional<QString> value(const QString &key) {
        if (stopped || !file.valueExists(section, key)) {
            stopped = true;
            return std::nullopt;
        }
        return file.readString(section, key);
    }
};

OrderedSettingsReader::OrderedSettingsReader(const QString &iniPath, const QString &section)
    : d(std::make_unique<Impl>(iniPath)) {
    d->section = section;
}

OrderedSettingsReader::~OrderedSettingsReader() = default;

// The whole trimmed text must be an integer. With a range of 1 to 99, "120" becomes 99 and reading
// goes on, while "12a" leaves value untouched and stops the reading. std::clamp needs low to be no
// greater than high.
void OrderedSettingsReader::integer(const QString &key, int &value, int low, int high) {
    const std::optional<QString> v = d->value(key);
    if (!v) return;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok);
    if (!ok) {
        d->stopped = true;
        return;
    }
    value = std::clamp(n, low, high);
}

// No text is refused here, so only an absent key stops the reading.
void OrderedSettingsReader::text(const QString &key, QString &value) {
    if (const std::optional<QString> v = d->value(key)) value = *v;
}

void OrderedSettingsReader::lines(const QString &key, QStringList &value) {
    if (const std::optional<QString> v = d->value(key)) value = FromCommaText(*v);
}

// Any integer other than 0 counts as true, "2" and "-1" included. A word such as "true" is no
// integer: it leaves the default and stops the reading.
void OrderedSettingsReader::flag(const QString &key, bool &value) {
    const std::optional<QString> v = d->value(key);
    if (!v) return;
    bool ok = false;
    const int n = v->trimmed().toInt(&ok);
    if (!ok) {
        d->stopped = true;
        return;
    }
    value = n != 0;
}

bool WriteUserSettings(const QString &iniPath, const QString &section, const QList<SettingsValue> &values) {
    ini::IniFile file(iniPath);
    ini::IniFile::Changes changes;
    for (const SettingsValue &v : values) changes.writeString(section, v.key, v.value);
    const bool done = file.update(changes) == ini::IniFile::UpdateResult::Done;
    if (!done) {
        ShowRegisterError(QStringLiteral("Nepavyko išsaugoti nustatymų faile ") + iniPath + u'.');
        return false;
    }
    // Reached only after a successful update; the rights given here replace those the file had.
    QFile::setPermissions(iniPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// The comma text "a b","c d" shows the need: without the extra pair, reading would take its first
// and last quote for a wrapping and give back a b","c d.
QString IniValueAsIs(const QString &value) { return u'"' + value + u'"'; }

// The order of these calls is part of the behaviour. A file without CekioVirsus yields the port
// and register number, but the footer and Specializuotas keep their defaults even when their keys
// are present.
DatecsSettings ReadDatecsSettings(const QString &iniPath) {
    DatecsSettings s;
    OrderedSettingsReader r(iniPath, kDatecsSection);
    r.integer(QStringLiteral("COMPort"), s.COMPort, 1, 99);
    r.integer(QStringLiteral("AparatoNr"), s.AparatoNr, 1, 99);
    r.lines(QStringLiteral("CekioVirsus"), s.CekioVirsus);
    r.lines(QStringLiteral("CekioApacia"), s.CekioApacia);
    r.flag(QStringLiteral("Specializuotas"), s.Specializuotas);
    return s;
}

// All five keys are written together, since a key left out would end the next reading at that
// place. The flag goes out as 1 or 0 because the reader parses it as an integer.
bool WriteDatecsSettings(const QString &iniPath, const DatecsSettings &s) {
    return WriteUserSettings(iniPath, kDatecsSection,
                             {{QStringLiteral("COMPort"), QString::number(s.COMPort)},
                              {QStringLiteral("AparatoNr"), QString::number(s.AparatoNr)},
                              {QStringLiteral("CekioVirsus"), IniValueAsIs(ToCommaText(s.CekioVirsus))},
                              {QStringLiteral("CekioApacia"), IniValueAsIs(ToCommaText(s.CekioApacia))},
                              {QStringLiteral("Specializuotas"), s.Specializuotas ? QStringLiteral("1")
                                                                                  : QStringLiteral("0")}});
}

DatecsReceipt::DatecsReceipt(DatecsSettings settings) : settings_(std::move(settings)) {}

DatecsReceipt::~DatecsReceipt() { End(); }

// Returns false in every case so that callers can return its result directly. The message appears
// once until Prepare clears failed_.
bool DatecsReceipt::deviceFailed(const QString &text) {
    if (!failed_) core::prompter().message(core::MessageKind::Error, kDatecsCaption, text);
    failed_ = true;
    return false;
}

bool DatecsReceipt::Create() {
    device_ = devices::factory().createDatecsMp();
    if (!device_) {
        core::prompter().message(core::MessageKind::Error, kDatecsCaption,
                                 RegisterNotReachableText(QStringLiteral("Datecs")));
        return false;
    }
    try {
        device_->Open(settings_.COMPort, QStringLiteral("4800,n,8,1"));
        device_->init();
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
        // Without the device, the later calls that would use it leave at their null check.
        device_.reset();
        return false;
    }
    return true;
}

// Has to run before each Print, because closed_ from the last showing would refuse it. The device
// and ended_ are left alone, as they outlive a showing.
void DatecsReceipt::Prepare(DatecsInvoice invoice, InvoiceSide side) {
    invoice_ = std::move(invoice);
    side_ = std::move(side);
    total_ = 0;
    receiptOpen_ = false;
    failed_ = false;
    closed_ = false;
}

bool DatecsReceipt::Print(const std::function<void(int)> &afterLine) {
    if (!device_ || closed_ || failed_) return false;
    const int reg = settings_.AparatoNr;
    // Set before the first command, so that an error in the middle of the header still makes Close
    // send the cancel.
    receiptOpen_ = true;
    total_ = 0;
    try {
        for (const QString &l : settings_.CekioVirsus) device_->Txt(reg, l);
        if (settings_.Specializuotas) {
            if (!invoice_.termName.isEmpty())
                device_->Txt(reg, QStringLiteral("Apmokėjimas lai-"), QStringLiteral("kotarpiui:"), invoice_.termName);
            if (!invoice_.departmentName.isEmpty())
                device_->Txt(reg, QStringLiteral("Būrelis:"), invoice_.departmentName);
            if (!invoice_.ourPerson.isEmpty()) device_->Txt(reg, QStringLiteral("Vadovas:"), invoice_.ourPerson);
        }
        int sent = 0;
        for (const LineRow &l : invoice_.lines) {
            const double price = RegisterUnitPrice(l, invoice_.vat, invoice_.priceDecimals, true);
            if (l.Pvm < 1 || l.Pvm > 7) ShowRegisterError(RegisterVatCodeText(7, l));
            device_->Pardavimas(reg, RegisterCommandText(l.Pavadinimas), price, QString::number(l.Kiekis, 'g', 15),
                                l.Pvm, 1, 1);
            if (settings_.Specializuotas) {
                device_->Txt(reg, QStringLiteral("Klientas:"), invoice_.buyerName);
                device_->Txt(reg, invoice_.comment);
            }
            // Added only after the sale command returned without an error, and before afterLine,
            // so the callback already sees the total including this line.
            total_ += ReceiptTotal({l}, invoice_.vat);
            ++sent;
            if (afterLine) afterLine(sent);
            if (closed_) return false;  // cancelled while the line went
            // These are text lines only; the price went with the sale above. A Proc of -5 prints
            // "Nuolaida: 5%", and 0 prints nothing.
            if (l.Proc > 0)
                device_->Txt(reg, QStringLiteral("Antkainis: ") + QString::number(l.Proc, 'g', 15) + u'%');
            else if (l.Proc < 0)
                device_->Txt(reg, QStringLiteral("Nuolaida: ") + QString::number(-l.Proc, 'g', 15) + u'%');
        }
        device_->EkaSbtl(reg);
    } catch (const devices::DeviceError &e) {
        return deviceFailed(e.text());
    }
    return true;
}

QString DatecsReceipt::totalText() const { return RegisterAmountText(total_, invoice_.currencySign); }

bool DatecsReceipt::paymentAllowed(const QString &tenderedText) const {
    return PaymentAllowed(RegisterKind::Datecs, total_, tenderedText);
}

QString DatecsReceipt::changeText(const QString &tenderedText) const {
    return ChangeText(RegisterKind::Datecs, total_, tenderedText, invoice_.currencySign);
}

bool DatecsReceipt::Pay(bool card, const QString &tenderedText) {
    if (!device_ || closed_ || failed_) return false;
    // Cash takes its amount from tenderedText and dereferences it below, so this check must stay
    // ahead of the payment. A card payment ignores the text and uses total_, rounded to cents
    // because it is a sum of doubles.
    if (!card && !paymentAllowed(tenderedText)) return false;
    const int reg = settings_.AparatoNr;
    QString answer;
    try {
        for (const QString &l : settings_.CekioApacia) device_->Txt(reg, l, QString(), QString(), QString(), QString());
        answer = card ? device_->Kortele(reg, core::RoundToDecimals(2, total_))
                      : device_->Grynais(reg, *TenderedAmount(tenderedText));
    } catch (const devices::DeviceError &e) {
        return deviceFailed(e.text());
    }
    if (side_.setReceipt)
        side_.setReceipt(ExtractDelimitedField(answer, 2), ExtractDelimitedField(answer, 5), ReceiptDateToday());
    return true;
}

void DatecsReceipt::Close() {
    if (closed_) return;
    // Set before any command or message, so a nested call returns at once and a Print waiting in
    // afterLine stops.
    closed_ = true;
    if (!device_) return;
    const int reg = settings_.AparatoNr;
    // After an error the closing commands are still tried, so that a
    // register back on line ends the open receipt; their errors are not
    // shown again.
    if (receiptOpen_) {
        try {
            device_->Anuliuoti(1);
        } catch (const devices::DeviceError &e) {
            deviceFailed(e.text());
        }
    }
    // A separate try block, so that EkaOn is sent even when the cancel failed.
    try {
        device_->EkaOn(reg);
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
    }
}

bool CashAmountReadable(const QString &amountText) {
    if (amountText.isEmpty()) return false;
    bool ok = false;
    amountText.toDouble(&ok);
    return ok;
}

// Does not look at closed_ or failed_, so it can be used outside a receipt. A device error here
// does set failed_, which blocks Print until the next Prepare.
bool DatecsReceipt::CashIn(const QString &amountText) {
    if (!device_ || !CashAmountReadable(amountText)) return false;
    try {
        device_->Idejimas(settings_.AparatoNr, amountText);
    } catch (const devices::DeviceError &e) {
        return deviceFailed(e.text());
    }
    return true;
}

bool DatecsReceipt::CashOut(const QString &amountText) {
    if (!device_ || !CashAmountReadable(amountText)) return false;
    try {
        device_->Isemimas(settings_.AparatoNr, amountText);
    } catch (const devices::DeviceError &e) {
        return deviceFailed(e.text());
    }
    return true;
}

void DatecsReceipt::End() {
    if (ended_ || !device_) return;
    // The destructor calls End too; the flag keeps the commands from going out twice after an
    // explicit call. Errors are swallowed because an exception leaving a destructor would end the
    // program.
    ended_ = true;
    try {
        device_->EkaOn(settings_.AparatoNr);
        device_->Close();
    } catch (const devices::DeviceError &) {
    }
}

// Fills what the settings and the data folder can give; the department, person, buyer and comment
// texts stay empty for the caller to set. With a blank code, no table or no matching term,
// termName stays empty and Print leaves that text out.
DatecsInvoice DatecsInvoiceFor(const QList<LineRow> &lines, const QString &dataFolder, const QString &termCode) {
    const core::CompanySettings &s = core::companySettings();
    DatecsInvoice inv;
    inv.lines = lines;
    inv.vat = VatRows::load(dataFolder);
    inv.priceDecimals = s.company.Pard_Kain;
    inv.currencySign = s.currencySign;
    const QString code = termCode.trimmed();
    if (!code.isEmpty() && db::Folder::tableExists(dataFolder, QString::fromLatin1(ddf::Mter::table_))) {
        db::Table t(dataFolder, QString::fromLatin1(ddf::Mter::table_));
        t.open(db::OpenMode::ReadOnly);
        if (core::FindPaymentTerm(t, code))
            inv.termName = t.field(QString::fromLatin1(ddf::Mter::Pavad)).asString().trimmed();
    }
    return inv;
}

}  // namespace sales::registers
