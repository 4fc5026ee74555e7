/*
 * Builds the values of printed payment orders for a batch of stored payments and reads the print
 * settings from an ini file. BatchPaymentOrders resolves the payer's side once from the payment
 * method and the company record, selects the payments by number or date, then fills one order per
 * payment from the client, its payment lines and the settings. Codes not found in the dictionaries
 * are reported in the outcome's messages, and the work goes on with those fields empty. Invoice
 * texts pass through SplitInvoiceLines to fit the three purpose lines.
 */
#include "bank/orders/batch_print.h"

#include "bank/orders/order_lists.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/query.h"
#include "platform/db/sql_keys.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"

namespace bank {

namespace {

QString tb(const char *name) { return QString::fromLatin1(name); }

// One line of at most 80 characters taken off the text, broken after its last ';'.
QString takeLine(QString &rest) {
    // Without a ';' in the first 80 characters the text is put back whole and an empty line is
    // returned, so the caller moves the same text on to its next line.
    const QString chunk = rest.left(80);
    const QString after = rest.mid(80);
    const int semi = int(chunk.lastIndexOf(QLatin1Char(';')));
    if (semi < 0) {
        rest = chunk + after;
        return QString();
    }
    rest = chunk.mid(semi + 1) + after;
    return chunk.left(semi + 1);
}

}  // namespace

// Missing keys fall back to today's date in system form for Data and to false for both switches.
BatchPrintSettings ReadBatchPrintSettings(const QString &pdbPath) {
    ini::IniFile f(pdbPath);
    const QString section = QStringLiteral("EkstraPavedimai");
    BatchPrintSettings s;
    s.date = f.readString(section, QStringLiteral("Data"), core::systemDateText(core::today()));
    s.method = f.readString(section, QStringLiteral("MokBudas"));
    s.comment = f.readString(section, QStringLiteral("Komentaras"));
    s.invoiceNumbers = f.readBool(section, QStringLiteral("FakturosNr"), false);
    s.debtAccountName = f.readBool(section, QStringLiteral("KlientKort"), false);
    return s;
}

// Always returns three entries, so callers may index 0 to 2 freely. With pieces of 36 characters
// ending in " ; ", three pieces make 108: the last ';' within the first 80 is at index 70, so line
// one takes 71 characters and the remaining 37 go to line two. The third entry takes whatever is
// left and is not limited to 80.
QStringList SplitInvoiceLines(const QString &text) {
    QStringList lines{QString(), QString(), QString()};
    if (text.size() < 80) {
        lines[0] = text;
        return lines;
    }
    QString rest = text;
    lines[0] = takeLine(rest);
    if (rest.size() >= 80) {
        lines[1] = takeLine(rest);
        lines[2] = rest;
    } else {
        lines[1] = rest;
    }
    return lines;
}

BatchOrders BatchPaymentOrders(const QString &dataFolder, const BatchPrintRequest &request,
                               const BatchPrintSettings &settings) {
    BatchOrders out;
    // The method: its money account is the payer's.
    QString payerAccount;
    {
        bool ok = false;
        const int method = request.methodText.trimmed().toInt(&ok);
        db::Table m(dataFolder, tb(ddf::mokejim::table_));
        m.open(db::OpenMode::ReadOnly);
        // An unreadable or unknown method only adds a message; the payer's account then stays
        // empty and the run continues.
        if (ok && m.findKey({method})) payerAccount = m.field(QStringLiteral("asask")).asString().trimmed();
        else out.messages << QStringLiteral("Kodo ") + request.methodText + QStringLiteral(" nėra žodynuose!");
    }
    QString companyName, companyCode, payerBank;
    {
        db::Table c(dataFolder, tb(ddf::IMONE::table_));
        c.open(db::OpenMode::ReadOnly);
        c.first();
        if (!c.eof()) {
            companyName = c.field(QStringLiteral("IMPAV")).asString();
            companyCode = c.field(QStringLiteral("IMKOD")).asString();
            for (int n = 1; n <= 5; ++n)
                if (!payerAccount.isEmpty() && c.field(QStringLiteral("ASASK%1").arg(n)).asString().trimmed() == payerAccount)
                    payerBank = (c.field(QStringLiteral("BPAV%1").arg(n)).asString().trimmed() + QLatin1Char(' ') +
                                 c.field(QStringLiteral("BKOD%1").arg(n)).asString().trimmed())
                                    .trimmed();
        }
    }
    // Starting bounds for the payment number. After the split, a bound that does not read as a
    // number becomes 0.
    QString fromNumber = QStringLiteral("0"), toNumber = QStringLiteral("2147483640");
    core::SplitRange(request.numbersText.trimmed(), &fromNumber, 10, &toNumber, 10);
    const qint64 lowNumber = fromNumber.trimmed().toLongLong();
    const qint64 highNumber = toNumber.trimmed().toLongLong();
    const QString from = request.byDate ? request.from : QString();
    const QString to = request.byDate ? request.to : QStringLiteral("9999.99.99");

    db::Query q(dataFolder);
    const db::SqlTable h(dataFolder, tb(ddf::mok1::table_), QStringLiteral("h"));
    QStringList f;
    // The order of these names fixes the q.value() indexes used in the loop: 0 is Mnum, 3 is
    // Tpkodas, 5 is Suma.
    for (const char *n : {"Mnum", "Pnum", "Mdata", "Tpkodas", "VSuma", "Suma"}) f << h.field(tb(n));
    const QString range = request.byDate ? h.between(QStringLiteral("Mdata"), QStringLiteral(":a"), QStringLiteral(":b"))
                                         : h.between(QStringLiteral("Mnum"), QStringLiteral(":lo"), QStringLiteral(":hi"));
    // By date, both the date range and the number range apply, sorted by date and then number.
    // Otherwise only the number range applies, and "1 = 1" fills the second condition's place.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND %4 AND %5 = :m ORDER BY %6, %7")
                  .arg(f.join(QStringLiteral(", ")), h.from(), range,
                       request.byDate ? h.between(QStringLiteral("Mnum"), QStringLiteral(":lo"), QStringLiteral(":hi"))
                                      : QStringLiteral("1 = 1"),
                       h.field(QStringLiteral("Mbud")),
                       request.byDate ? h.key(QStringLiteral("Mdata")) : h.key(QStringLiteral("Mnum")),
                       h.key(QStringLiteral("Mnum"))));
    // :a and :b occur in the statement only when selecting by date, so they are bound only then.
    if (request.byDate) {
        q.bind(QStringLiteral(":a"), from);
        q.bind(QStringLiteral(":b"), to);
    }
    q.bind(QStringLiteral(":lo"), lowNumber);
    q.bind(QStringLiteral(":hi"), highNumber);
    bool methodNumber = false;
    const int methodCode = request.methodText.trimmed().toInt(&methodNumber);
    // A method text that is not a number is bound as an extreme negative code, so it is not taken
    // for method 0, which a failed toInt would give.
    q.bind(QStringLiteral(":m"), methodNumber ? methodCode : -2147483647);

    db::Table clients(dataFolder, tb(ddf::Pirktiek::table_));
    clients.open(db::OpenMode::ReadOnly);
    db::Table accounts(dataFolder, tb(ddf::SASK::table_));
    accounts.open(db::OpenMode::ReadOnly);
    db::Table lines(dataFolder, tb(ddf::mok2::table_));
    lines.open(db::OpenMode::ReadOnly);
    // An empty or unknown code gives nullopt, letting each caller choose its own fallback; a found
    // account with a blank name still gives that blank name.
    const auto accountName = [&accounts](const QString &code) -> std::optional<QString> {
        if (code.trimmed().isEmpty() || !accounts.findKey({code.trimmed()})) return std::nullopt;
        return accounts.field(QStringLiteral("SAPAV")).asString();
    };
    // The sign is read once from the currency with key 0 and used on every order; without that
    // record it is empty.
    const QString sign = [&] {
        db::Table v(dataFolder, tb(ddf::valiuta::table_));
        v.open(db::OpenMode::ReadOnly);
        return v.findKey({0}) ? v.field(QStringLiteral("Zenklas")).asString().trimmed() : QString();
    }();

    for (q.exec(); !q.eof(); q.next()) {
        const qint64 number = q.value(0).toLongLong();
        const qint64 client = q.value(3).toLongLong();
        const double amount = q.value(5).toDouble();
        QString name, code, account, bankName, debtAccount;
        // A client that is not found adds a message, but the order is still produced with the
        // recipient's fields empty. Client 0 is reported without a number.
        if (clients.findKey({client})) {
            name = clients.field(QStringLiteral("TPav")).asString();
            code = clients.field(QStringLiteral("Ikodas")).asString();
            account = clients.field(QStringLiteral("Sasknr1")).asString();
            bankName = clients.field(QStringLiteral("Boadr")).asString();
            debtAccount = clients.field(QStringLiteral("Ksask2")).asString().trimmed();
        } else {
            out.messages << QStringLiteral("Kodo ") + (client != 0 ? QString::number(client) : QString()) +
                                QStringLiteral(" nėra žodynuose!");
        }
        // The payment's lines in key order.
        QList<std::pair<QString, QString>> invoices;  // text piece, line account
        // Limits the lines table to this payment's number, so the loop below meets only its own
        // lines.
        lines.setRange({number}, {number});
        for (lines.first(); !lines.eof(); lines.next())
            invoices << std::make_pair(QStringLiteral("Sąsk.Nr.") + lines.field(QStringLiteral("TfaktNr")).asString() +
                                           QLatin1Char('-') + lines.field(QStringLiteral("Faktd")).asString() +
                                           QStringLiteral(" - ") +
                                           QString::number(lines.field(QStringLiteral("Suma")).asFloat(), 'f', 2) +
                                           QStringLiteral(" ; "),
                                       lines.field(QStringLiteral("Bsask")).asString());
        QString comment = settings.comment;
        // The client's debt account names the comment first, with the configured comment as
        // fallback if that account is unknown. A client without a debt account takes the name of
        // the first line's account instead, and there the fallback is an empty comment, not the
        // configured one.
        if (settings.debtAccountName) {
            if (!debtAccount.isEmpty()) comment = accountName(debtAccount).value_or(settings.comment);
            else comment = invoices.isEmpty() ? QString() : accountName(invoices.first().second).value_or(QString());
        }
        QStringList purpose{QString(), QString(), QString()};
        if (settings.invoiceNumbers) {
            QString text;
            for (const auto &i : invoices) text += i.first;
            // The joined text is cut to 255 characters before splitting, so with many invoices the
            // last piece may be incomplete.
            purpose = SplitInvoiceLines(text.left(255));
        }
        // A comment takes the first purpose line and pushes the invoice text down; its second and
        // third lines are joined so that none of it is lost.
        if (!comment.isEmpty()) purpose = QStringList{comment, purpose.at(0), purpose.at(1) + purpose.at(2)};

        payments::PaymentOrderValues v;
        // A request for zero or fewer copies still gives one.
        v.copies = std::max(1, request.copies);
        v.Edit8 = q.value(1).toString();
        v.Edit9 = core::DateToLithuanianText(db::textToDate(q.value(2).toString()));
        v.Edit10 = payments::PayerAccountGroups(payerAccount);
        v.Edit22 = companyName;
        v.Edit23 = companyCode;
        v.Edit24 = payerBank;
        v.Edit11 = payments::RecipientAccountGroups(account);
        v.Edit18 = name;
        v.Edit12 = code;
        v.Edit13 = bankName;
        v.Edit19 = QString::number(amount, 'f', 2);
        v.Edit20 = sign;
        // The words are made from the same Suma as the figures in Edit19, so the two agree on the
        // order.
        v.RichEdit3 = BaseAmountInWords(dataFolder, amount);
        v.Edit14 = purpose.at(0);
        v.Edit15 = purpose.at(1);
        v.Edit16 = purpose.at(2);
        v.words = v.RichEdit3;
        v.currencySymbol = sign;
        out.orders << v;
    }
    return out;
}

}  // namespace bank
