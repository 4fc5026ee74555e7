// The payment-order data of a payment (TMokejimas.PreparePaymentOrderData):
// payer and recipient with their banks, the purpose lines and the payment
// code, read from the model and the dictionaries, never from the window.
#include "payments/payment_model.h"

#include "core/company_settings.h"
#include "core/lookups/reference_lookups.h"
#include "ddf/names.h"
#include "payments/payment_internal.h"
#include "platform/db/table.h"

#include <cmath>

namespace payments {

using namespace detail;

namespace {

// found tells a missing bank from one stored with empty fields, so a caller replaces its own
// values only when a row exists.
struct BankRecord {
    bool found = false;
    QString info, address, city, country, swift;
};

// A blank code returns before the table is opened. Otherwise the trimmed code is the whole key,
// and an unknown one also comes back with found false.
BankRecord bankRecord(const QString &folder, const QString &code) {
    BankRecord b;
    if (code.trimmed().isEmpty()) return b;
    db::Table t(folder, tableName(ddf::banks::table_));
    t.open(db::OpenMode::ReadOnly);
    if (!t.findKey({code.trimmed()})) return b;
    b.found = true;
    b.info = t.field(ddf::banks::BankInfo).asString();
    b.address = t.field(ddf::banks::Adresas).asString();
    b.city = t.field(ddf::banks::Miestas).asString();
    b.country = t.field(ddf::banks::Salis).asString();
    b.swift = t.field(ddf::banks::BankSwift).asString();
    return b;
}

}  // namespace

// The payer is settled before the recipient, because an employee without a bank takes over the
// payer's bank code and text.
PaymentOrderData PaymentModel::PreparePaymentOrderData() {
    const core::CompanySettings &s = core::companySettings();
    PaymentOrderData o;
    // The account text alone decides: empty or only blanks makes it a cash payment.
    o.bankPayment = !bankAccount.trimmed().isEmpty();
    o.payerAccount = bankAccount.trimmed();
    o.amount = amount;
    o.documentNumber = documentNumber;
    o.paymentDate = paymentDate;
    o.currency = currency;
    o.payment = number;
    o.rate = rate;
    // The rate is quoted for this many units, so 0 or less becomes 1 to keep it usable as a
    // divisor.
    o.units = units < 1 ? 1 : units;
    o.client = client();
    o.clientName = clientName;
    o.employee = employee();
    o.employeeName = employeeName;
    o.growerVat = growerVat;
    bool copiesOk = false;
    const int copies = copiesText.trimmed().toInt(&copiesOk);
    // Empty or non-numeric text gives 2 copies; a typed 0 is a number and stays 0.
    o.copies = copiesOk ? copies : 2;
    const QList<PaidRow> rows = documents_->rows();

    if (o.bankPayment) {
        // The method's bank code is the fallback; the first company account equal to the payer's
        // replaces it and brings its own bank text.
        o.payerBankCode = methodBankCode;
        for (int i = 0; i < 5; ++i)
            if (!s.company.Asask[i].trimmed().isEmpty() && s.company.Asask[i].trimmed() == o.payerAccount) {
                o.payerBankCode = s.company.Bkod[i].trimmed();
                o.payerBankInfo = s.company.Bpav[i];
                break;
            }
    } else if (!rows.isEmpty()) {
        // In cash the last row's account takes the place of a bank code and goes through the same
        // bank lookup below.
        o.payerBankCode = rows.last().Bsask;
    }
    if (!rows.isEmpty()) o.correspondentAccount = rows.last().Bsask.trimmed();
    const BankRecord payerBank = bankRecord(dataFolder_, o.payerBankCode);
    if (payerBank.found) {
        o.payerBankInfo = payerBank.info;
        // The two-blank separators stay even where a part is empty.
        o.payerBankAddress = payerBank.address + QStringLiteral("  ") + payerBank.city + QStringLiteral("  ") + payerBank.country;
        o.payerBankSwift = payerBank.swift;
    }

    core::ReferenceLookups refs(dataFolder_);
    if (client() != 0) {
        const auto c = refs.findClient(client());
        o.recipientAccount = recipientAccount.trimmed();
        o.recipientName = clientName;
        if (c) {
            o.recipientCode = c->Ikodas;
            o.recipientAddress = c->Adres;
            o.recipientStreet = c->Gatve;
            o.recipientCountry = c->Salis;
            o.recipientVatCode = c->PVMMokKodas;
            // Set after the payer's bank was read, so the address wins. The cash expense form
            // prints this item as the client's identity text.
            if (!o.bankPayment && c->Poztp == 5) o.payerBankInfo = c->Adres;
            // The client record holds the bank of its first account only; another account is
            // looked up by client and account together.
            if (o.recipientAccount == c->Sasknr1.trimmed()) {
                o.recipientBankCode = c->Banki;
                o.recipientBankInfo = c->Boadr;
            } else {
                db::Table t(dataFolder_, tableName(ddf::tieksask::table_));
                t.open(db::OpenMode::ReadOnly);
                if (t.findKey({client(), o.recipientAccount})) o.recipientBankCode = t.field(ddf::tieksask::Bankas).asString();
            }
        }
    } else {
        // An employee by name: the account Asask, the bank Bankas, the personal code AKodas.
        o.recipientAccount = recipientAccount.trimmed();
        o.recipientName = employeeName;
        o.recipientCode = employeeCode;
        o.recipientBankCode = employeeBank.trimmed();
        if (o.recipientBankCode.isEmpty()) {
            o.recipientBankCode = o.payerBankCode;
            o.recipientBankInfo = o.payerBankInfo;
        }
    }
    refs.CloseLookupTables();
    const BankRecord recipientBank = bankRecord(dataFolder_, o.recipientBankCode);
    // A stored bank overrides the text taken from the client or the payer; otherwise that text
    // stays.
    if (recipientBank.found) {
        o.recipientBankInfo = recipientBank.info;
        o.recipientBankAddress = recipientBank.address;
        o.recipientBankCity = recipientBank.city;
        o.recipientBankCountry = recipientBank.country;
        o.recipientBankSwift = recipientBank.swift;
    }

    // Purpose lines: the comment, then the documents in groups of one number.
    QStringList lines{QString(), QString(), QString(), QString()};
    if (!byCode && client() != 0) lines[0] = QStringLiteral("Sąsk.Nr.:");
    const QString note = comment;
    if (!note.isEmpty()) {
        // A comment replaces the caption set above. Up to 75 characters stay on one line; one of
        // 140 is split into 75 and 60, and the last 5 are dropped.
        if (note.size() < 76) {
            lines[0] = note + QStringLiteral("  ");
        } else {
            lines[0] = note.left(75);
            lines[1] = note.mid(75, 60) + QStringLiteral("  ");
        }
    }
    int at = lines[1].isEmpty() ? 0 : 1;
    const bool many = lineCount >= 9;
    for (int i = 0; i < rows.size();) {
        const QString number = rows[i].Tfaktnr;
        double sum = 0;
        const PaidRow &first = rows[i];
        // Only neighbouring rows with the same number are summed: 100.00 and -30.00 print as one
        // 70.00. The inner loop takes at least the first row, so the outer one always advances.
        for (; i < rows.size() && rows[i].Tfaktnr == number; ++i) sum += rows[i].MokSuma;
        if (std::fabs(sum) <= 0.001) continue;
        QString text;
        if (first.byCode() || employee() != 0) {
            text = first.Tekstas + QStringLiteral("  ");
        } else {
            text = many ? first.Tfaktnr : first.Tfaktnr + QStringLiteral("-") + first.Data;
            if (!first.Tekstas.isEmpty()) text += QStringLiteral("-") + first.Tekstas + QStringLiteral("  ");
        }
        // A line of 70 with a text of 11 makes 81 and moves on. The fourth line takes all that
        // remains.
        if (lines[at].size() + text.size() > 80 && at < 3) ++at;
        lines[at] += text + QStringLiteral(" - ") + QString::number(money(sum), 'f', 2) + QStringLiteral("; ");
    }
    o.purpose = lines;
    // A row by code keeps the payment code in Data, the field printed after the number for a row
    // by document.
    if (byCode && !rows.isEmpty()) o.paymentCode = rows.last().Data;
    return o;
}

}  // namespace payments
