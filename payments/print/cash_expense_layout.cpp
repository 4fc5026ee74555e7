/*
 * Turns a cash order or a payment into the printed cash expense order in three steps: order data
 * fills an editable form, the form or the cash order model becomes a flat set of print values, and
 * one routine draws either kind. The drawing reads just those values and the page measures, so
 * lookups, currency names and company settings are resolved beforehand. Both kinds share the same
 * table and captions and differ in start line, margin and a few offsets. Below the basis lines
 * each position is counted from where they ended.
 */
#include "payments/print/cash_expense_layout.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "payments/cash/cash_order.h"
#include "payments/print/text_page.h"
#include "printforms/canvas.h"

namespace payments {

namespace {

// Text that doesn't parse as yyyy.MM.dd gives an empty string, so the date is left out of the
// print.
QString ceDateInWords(const QString &date) {
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

QString ceAmountColumn(double amount) {
    return QStringLiteral("        ") + QString::number(core::RoundToDecimals(2, amount), 'f', 2);
}

}  // namespace

// With neither a client nor an employee, the recipient and the identity text stay empty. A client
// takes precedence when both are set.
CashExpenseForm CashExpenseFormOf(const PaymentOrderData &d, const QString &dataFolder) {
    CashExpenseForm f;
    f.data = d;
    f.EditNr = d.documentNumber;
    f.LabelData = ceDateInWords(d.paymentDate);
    f.EditKsask = d.correspondentAccount;
    // Rounded once and kept, so the figure in the table and the words are made from the same
    // amount.
    f.amount = core::RoundToDecimals(2, d.amount);
    f.EditSuma = core::PadNumberLeft(QString::number(f.amount, 'f', 2), 10);
    // Four empty strings are appended so that indexes 0 to 3 exist even when the purpose list is
    // shorter.
    const QStringList purpose = d.purpose + QStringList{QString(), QString(), QString(), QString()};
    f.EditPagrindas = purpose[0];
    f.EditPagrindas2 = purpose[1];
    f.EditPagrindas3 = purpose[2];
    f.EditPagrindas4 = purpose[3];
    if (d.client != 0) {
        f.EditGavejas = d.clientName;
        f.EditPagal = d.payerBankInfo;
    } else if (d.employee != 0) {
        core::ReferenceLookups refs(dataFolder);
        const auto e = refs.findEmployee(d.employee);
        refs.CloseLookupTables();
        // The fields after Kodas: Pava, Pareig, Pasas, PasasIsduotas, AKodas, ...
        const QString position = e ? (*e)[1] : QString();
        // When the employee isn't found, the position is empty and the name still follows the two
        // blanks; the identity text stays empty.
        f.EditGavejas = position + QStringLiteral("  ") + d.employeeName;
        if (e) f.EditPagal = (*e)[2] + QStringLiteral("  ") + (*e)[3] + QStringLiteral("  ") + (*e)[4];
    }
    return f;
}

CashExpensePrint CashExpensePrintOf(const CashOrderModel &m) {
    const core::CompanySettings &s = core::companySettings();
    CashExpensePrint p;
    p.form = CashExpensePrint::Form::Document;
    p.heading = s.companyTitle;
    p.number = m.numberText;
    p.dateText = m.dateText();
    p.account = m.account;
    p.amount = m.amount;
    // An amount that rounds to 0.00 leaves the table cell empty, though the words are still made.
    // The payment form keeps the default and prints the zero.
    p.amountShown = core::RoundToDecimals(2, m.amount) != 0;
    p.currencySign = s.currencySign;
    p.centsName = QStringLiteral("ct");
    p.recipient = m.recipient;
    p.basis = QStringList{m.basis};
    p.words = core::AmountInWords(QStringLiteral(" ") + s.currencySign, QStringLiteral("ct"), m.amount);
    p.annex = m.annex;
    p.manager = s.company.Imvad;
    p.finance = s.company.Imfin;
    p.cashier = s.company.Imkasa;
    p.receivedInWords = s.OrdSumaGavau;
    p.identity = m.identity;
    return p;
}

CashExpensePrint CashExpensePrintOf(const CashExpenseForm &f, const QString &dataFolder) {
    const core::CompanySettings &s = core::companySettings();
    CashExpensePrint p;
    p.form = CashExpensePrint::Form::Payment;
    p.heading = s.companyTitle;
    p.number = f.EditNr;
    p.dateText = f.LabelData;
    p.account = f.EditKsask;
    p.amount = f.amount;
    p.analyticCode = f.EditAsfras;
    p.purposeCode = f.EditPsifras;
    p.recipient = f.EditGavejas;
    p.basis = QStringList{f.EditPagrindas};
    // Empty lines are dropped, not kept as gaps: with the second empty and the third filled, the
    // third prints directly under the first.
    for (const QString &more : {f.EditPagrindas2, f.EditPagrindas3, f.EditPagrindas4})
        if (!more.isEmpty()) p.basis << more;
    // Must come before currencyState() is read, since the sign and cents name below are those of
    // the currency just loaded.
    core::LoadCurrencyNames(dataFolder, f.data.currency);
    const core::CurrencyState &c = core::currencyState();
    p.currencySign = c.CurrencySymbol;
    p.centsName = c.CentsName;
    // Currency 0 is the base currency: its words use the company's sign and "ct" whatever was
    // loaded. Another currency shows its symbol in the table but its full name in the words.
    if (f.data.currency == 0) {
        if (p.centsName.isEmpty()) p.centsName = QStringLiteral("ct");
        p.words = core::AmountInWords(s.currencySign, QStringLiteral("ct"), f.amount);
    } else {
        p.words = core::AmountInWords(QStringLiteral(" ") + c.CurrencyName, c.CentsName, f.amount);
    }
    p.annex = f.EditPriedelis;
    p.manager = s.company.Imvad;
    p.finance = s.company.Imfin;
    p.cashier = s.company.Imkasa;
    p.receivedInWords = s.OrdSumaGavau;
    p.identity = f.EditPagal;
    return p;
}

void DrawCashExpenseOrder(printforms::Canvas &canvas, const TextPage &page, const CashExpensePrint &p) {
    const bool document = p.form == CashExpensePrint::Form::Document;
    // A line height of zero or less would collapse the lines onto each other, so 100 is used
    // instead.
    const int h = page.lineHeight > 0 ? page.lineHeight : 100;
    TextPen pen(canvas, page, document ? 30 : 15, h);
    const int u = pen.unit();
    // The document starts on line 0, the payment form one line lower.
    const int o = document ? 0 : 1;
    // A size-9 caption below a line: 2 pixels in the document, two units in the form.
    const int below = document ? 2 : 2 * u;
    // Restores size 10 afterwards, because the texts that follow rely on it. It takes its line as
    // an argument and leaves the pen's current line alone.
    auto caption = [&](double at, int line, int offset, const QString &t) {
        pen.setSize(9);
        pen.textAtY(at, pen.y(line) + offset, t);
        pen.setSize(10);
    };
    // pen.text() takes no line of its own, so each row is selected here first.
    auto at = [&](int l) { pen.line = l; };

    at(o);
    pen.text(0, p.heading);
    at(o + 1);
    pen.bold(50, QStringLiteral("KASOS IŠLAIDŲ ORDERIS Nr.  ") + p.number);
    at(o + 2);
    pen.text(60, p.dateText);

    // The table.
    const int top = pen.y(o + 4), bottom = pen.y(o + 11);
    pen.rect(0, 160, top, bottom);
    for (int mm : {40, 80, 120}) pen.vline(mm, top, bottom);
    at(o + 5);
    pen.text(5, QStringLiteral("Koresponduojanti"));
    pen.text(45, QStringLiteral("Analitinės"));
    pen.text(90, QStringLiteral("Suma"));
    pen.text(130, QStringLiteral("Tikslinės"));
    at(o + 6);
    pen.text(10, QStringLiteral("sąskaita,"));
    pen.text(45, QStringLiteral("apskaitos"));
    // Only the heading of the amount column is split into currency and cents, at 105; the amount
    // below runs across both.
    pen.hline(80, 120, pen.y(o + 6));
    pen.vline(105, pen.y(o + 6), pen.y(o + 8));
    pen.text(130, QStringLiteral("paskirties"));
    at(o + 7);
    pen.text(10, QStringLiteral("subsąskaita"));
    pen.text(45, QStringLiteral("šifras"));
    pen.text(90, p.currencySign);
    pen.text(107, p.centsName);
    pen.text(135, QStringLiteral("šifras"));
    pen.hline(0, 160, pen.y(o + 8));
    at(o + 9);
    pen.text(10, p.account);
    pen.text(45, p.analyticCode);
    if (p.amountShown) pen.text(90, ceAmountColumn(p.amount));
    pen.text(130, p.purposeCode);

    at(o + 12);
    pen.text(0, QStringLiteral("Išduoti             ") + p.recipient);
    pen.hline(15, 160, pen.y(o + 13));
    caption(60, o + 13, below, QStringLiteral("(vardas, pavardė)"));
    at(o + 14 + (document ? 0 : 1));
    const int basisLine = pen.line;
    pen.text(0, QStringLiteral("Pagrindas     ") + p.basis.value(0));
    pen.hline(20, 160, pen.y(basisLine + 1));
    int b = basisLine + 2;
    for (int i = 1; i < p.basis.size(); ++i) {
        at(b);
        pen.text(20, p.basis[i]);
        pen.hline(20, 160, pen.y(b + 1));
        b += 2;
    }

    at(b);
    pen.text(document ? 10 : 0, p.words);
    pen.hline(0, 160, pen.y(b + 1));
    caption(60, b + 1, below, QStringLiteral("(suma žodžiais)"));
    at(b + 2);
    pen.text(0, QStringLiteral("Priedėlis  ") + p.annex);
    pen.hline(20, 160, pen.y(b + 3));
    at(b + 4);
    pen.text(0, p.manager + QStringLiteral(" _____________ ") + p.finance + QStringLiteral(" _____________"));
    at(b + 6);
    // A company setting decides whether the received amount is printed in words or left as a blank
    // to fill in by hand.
    if (p.receivedInWords) {
        pen.text(0, (document ? QStringLiteral("Gavau : ") : QStringLiteral("Gavau :   ")) + p.words);
        if (!document) pen.hline(15, 160, pen.y(b + 7));
    } else {
        pen.text(0, QStringLiteral("Gavau  ____________________________________________________________________ ") +
                        p.currencySign + QStringLiteral(" ____ ") + p.centsName);
    }
    caption(60, b + 7, document ? 6 : 6 * u, QStringLiteral("(suma žodžiais)"));
    at(b + 8);
    pen.text(0, QStringLiteral("________ m. _________________ mėn. ______ d.                  Gavėjo parašas "
                               "__________________"));
    at(b + 10);
    pen.text(0, QStringLiteral("Pagal         ") + p.identity);
    pen.hline(15, 160, pen.y(b + 11));
    caption(25, b + 11, below,
            QStringLiteral("(gavėjo asmenį liudijančio dokumento pavadinimas, Nr., išdavimo data ir vieta)"));
    at(b + 13);
    pen.text(40, QStringLiteral("Išdavė kasininkas ") + p.cashier + QStringLiteral("_________________________"));
}

}  // namespace payments
