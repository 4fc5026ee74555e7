/*
 * Drives one receipt on the register from connection to closing, through a device object obtained
 * from the factory. Start must succeed first, then SendLines sends the lines and builds the total,
 * Pay closes the receipt against that total, and Finish releases the device. Three flags tie the
 * steps together: failed_ and finished_ block further sending and payment, while receiptOpen_
 * tells Finish whether a receipt must be cancelled. Device exceptions are caught in each step and
 * turned into a false result or ignored during closing.
 */
#include "sales/registers/sa97_receipt.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "platform/devices/devices.h"

namespace sales::registers {

namespace {
const QString kCaption = QStringLiteral("Kasos aparato klaida");
}

Sa97Receipt::Sa97Receipt(Setup setup) : setup_(std::move(setup)) {}

Sa97Receipt::~Sa97Receipt() { Finish(); }

void Sa97Receipt::deviceFailed(const QString &text) {
    // Only the first failure is shown; later ones on the same receipt stay silent.
    if (!failed_) core::prompter().message(core::MessageKind::Error, kCaption, text);
    failed_ = true;
}

bool Sa97Receipt::Start() {
    device_ = devices::factory().createSa97();
    if (!device_) {
        core::prompter().message(core::MessageKind::Error, kCaption,
                                 RegisterNotReachableText(QStringLiteral("POS SA97")));
        // With no device there is nothing to close, so the receipt is marked finished directly.
        finished_ = true;
        return false;
    }
    try {
        if (device_->Init(setup_.port, 9600, 4) != 0) {
            core::prompter().message(core::MessageKind::Error, kCaption,
                                     QStringLiteral("Kasos aparatas neinitializuojasi. Galimos problemos: kita "
                                                    "aplikacija nenaudoja kasos aparatą, jis yra išjungtas, neturi "
                                                    "ryšio su kompiuteriu."));
            Finish();
            return false;
        }
        device_->Display(QStringLiteral("     Pasiruosta       spausdinti  ceki"));
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
        Finish();
        return false;
    }
    return true;
}

bool Sa97Receipt::SendLines(const std::function<void(int)> &afterLine) {
    if (!device_ || finished_ || failed_) return false;
    // The total restarts here because payment and change are judged by the lines of this run.
    total_ = 0;
    try {
        device_->FBegin();
        int sent = 0;
        for (const LineRow &l : setup_.lines) {
            // The afterLine callback may lead to Finish, which closes the device, so the flag is
            // checked again before each line.
            if (finished_) return false;  // closed while the lines went out
            const double price = RegisterUnitPrice(l, setup_.vat, setup_.priceDecimals, true);
            // Open from the first line sent, so that a register failing on it
            // still gets the cancel.
            receiptOpen_ = true;
            device_->FOperation(l.Pavadinimas, QString::number(l.Kiekis, 'g', 15), price, 0);
            total_ += ReceiptTotal({l}, setup_.vat);
            ++sent;
            if (afterLine) afterLine(sent);
        }
        device_->Display(QStringLiteral("  SUMA APMOKEJIMUI        ") + totalText());
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
        return false;
    }
    return true;
}

QString Sa97Receipt::totalText() const { return RegisterAmountText(total_, setup_.currencySign); }

bool Sa97Receipt::paymentAllowed(const QString &tenderedText) const {
    return PaymentAllowed(RegisterKind::Sa97, total_, tenderedText);
}

QString Sa97Receipt::changeText(const QString &tenderedText) const {
    return ChangeText(RegisterKind::Sa97, total_, tenderedText, setup_.currencySign);
}

bool Sa97Receipt::Pay(const QString &tenderedText) {
    if (!device_ || finished_ || failed_ || !paymentAllowed(tenderedText)) return false;
    try {
        device_->Ffinish(*TenderedAmount(tenderedText), 0, QStringLiteral("Grynais"), 0);
    } catch (const devices::DeviceError &e) {
        deviceFailed(e.text());
        return false;
    }
    // Reached only when the register accepted the payment. After a failure the flag stays set, and
    // Finish cancels the unpaid receipt.
    receiptOpen_ = false;
    return true;
}

void Sa97Receipt::Finish() {
    if (finished_ || !device_) return;
    // Set before the device is called, so a second call, such as the destructor's after an
    // explicit close, returns at once.
    finished_ = true;
    // A register that stopped answering has shown its error already; the
    // cancel and close are still tried so that a register back on line ends
    // the open receipt.
    if (receiptOpen_) {
        try {
            device_->FCancel();
        } catch (const devices::DeviceError &) {
        }
        receiptOpen_ = false;
    }
    // Closing has its own try block, so it is attempted even when the cancel failed. Nothing may
    // escape, as the destructor also comes through here.
    try {
        device_->Close();
    } catch (const devices::DeviceError &) {
    }
}

// The lines are copied as given, without dropping blank ones, and the VAT rows are read now, so
// later edits do not reach the receipt.
Sa97Receipt::Setup Sa97SetupFor(const QList<LineRow> &lines, const QString &dataFolder) {
    const core::CompanySettings &s = core::companySettings();
    Sa97Receipt::Setup setup;
    setup.lines = lines;
    setup.vat = VatRows::load(dataFolder);
    setup.priceDecimals = s.company.Pard_Kain;
    setup.currencySign = s.currencySign;
    setup.port = s.PossaCom;
    return setup;
}

}  // namespace sales::registers
