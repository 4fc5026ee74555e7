/*
 * Turns the data of a bank payment into a one-sheet workbook laid out like a paper payment order.
 * WritePaymentOrderWorkbook starts the book, has PaymentOrderSheetWords spell the amount, lets
 * FillPaymentOrderSheet write the cells and hands the book over for finishing. Texts and frames
 * use fixed positions, so a text moved to another row needs its frame moved too. The amount in
 * digits arrives as a ready text, while the words are made from the number in the data.
 */
#include "payments/print/payment_order_excel.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/excel_handover.h"

namespace payments {

namespace {

struct ExCell {
    int row, column;
    QString text;
};

void exFrame(excel::Sheet &s, const char *range, unsigned edges) {
    s.setVerticalAlignment(excel::Range(range), excel::VerticalAlignment::Center);
    s.setBorders(excel::Range(range), edges, excel::BorderStyle::Thin);
}

}  // namespace

QString PaymentOrderSheetWords(const PaymentOrderData &d, const QString &dataFolder) {
    // Currency 0 is the base currency: its sign comes from the company settings, so no names are
    // loaded for it.
    if (d.currency == 0) return core::AmountInWords(core::companySettings().currencySign, QStringLiteral("ct"), d.amount);
    // The names land in the shared currency state, so this load has to come before the state is
    // read.
    core::LoadCurrencyNames(dataFolder, d.currency);
    const core::CurrencyState &c = core::currencyState();
    return core::AmountInWords(QStringLiteral(" ") + c.CurrencyName, c.CentsName, d.amount);
}

void FillPaymentOrderSheet(excel::Sheet &s, const PaymentOrderData &d, const QString &amountText,
                           const QString &words) {
    const core::CompanyRecord &company = core::companySettings().company;
    const QDate date = QDate::fromString(d.paymentDate, QStringLiteral("yyyy.MM.dd"));
    auto put = [&](const QList<ExCell> &cells) {
        for (const ExCell &c : cells) s.setText(c.row, c.column, c.text);
    };
    constexpr unsigned kBox = excel::EdgeLeft | excel::EdgeRight | excel::EdgeTop | excel::EdgeBottom;
    s.setColumnWidth(excel::Range("A:F"), 12);
    put({{1, 2, QStringLiteral("MOKĖJIMO PAVEDIMAS Nr.") + d.documentNumber},
         {2, 2, date.isValid() ? core::DateToLithuanianText(date) : QString()},
         {4, 1, QStringLiteral("Mokėtojas: ") + company.IMPAV},
         {4, 6, QStringLiteral("DEBETAS")},
         {4, 7, QStringLiteral("   SUMA")}});
    // The two frames overlap in G5:H14; the left edge of the second one draws the line between
    // column F and the amounts.
    exFrame(s, "F5:H14", kBox);
    exFrame(s, "G5:H25", kBox);
    put({{5, 1, company.Imkod},
         {7, 1, QStringLiteral("Mokėtojo bankas: ")},
         {7, 6, d.payerAccount},
         {7, 7, amountText}});
    exFrame(s, "E7:E8", kBox);
    put({{8, 1, d.payerBankInfo}, {8, 5, d.payerBankCode}});
    exFrame(s, "A9:H9", excel::EdgeTop);
    put({{10, 1, QStringLiteral("Gavėjas: ") + (d.client != 0 ? d.clientName : QString())},
         {10, 6, QStringLiteral("KREDITAS")},
         {10, 7, QStringLiteral("__% bauda ar delsp.už")},
         {11, 1, d.recipientCode}});
    exFrame(s, "F11:F11", excel::EdgeTop);
    put({{11, 7, QStringLiteral("__dieną(ų) nuo____")},
         {13, 1, QStringLiteral("Gavėjo bankas: ")},
         {13, 6, d.recipientAccount},
         {13, 7, QStringLiteral("Suma")}});
    exFrame(s, "E13:E14", kBox);
    put({{14, 1, d.recipientBankInfo}, {14, 5, d.recipientBankCode}});
    exFrame(s, "A15:H15", excel::EdgeTop);
    put({{15, 7, QStringLiteral("Komisiniai")},
         {16, 1, QStringLiteral("Suma žodžiais: ") + words},
         {16, 7, QStringLiteral("Mokesčiai")}});
    exFrame(s, "A18:H18", excel::EdgeTop);
    // Four empty lines are appended so that purpose[0] to purpose[3] exist for a list of any
    // length. Two given lines leave two cells empty, and a fifth line is not written.
    const QStringList purpose = d.purpose + QStringList{QString(), QString(), QString(), QString()};
    put({{18, 7, QStringLiteral("Bendra")},
         {19, 1, QStringLiteral("Mokėjimo paskirtis. Prekių dokumentų datos,numeriai:")},
         {19, 7, QStringLiteral("Suma")},
         {20, 1, purpose[0]},
         {21, 1, purpose[1]},
         {22, 1, purpose[2]},
         {23, 1, purpose[3]},
         {21, 7, QStringLiteral("Mokėjimo")},
         {22, 7, QStringLiteral("eiliškumas")},
         {24, 7, QStringLiteral("Įmokos")},
         {25, 7, QStringLiteral("Kodas")},
         {25, 8, d.paymentCode},
         {26, 2, QStringLiteral("Kliento parašai")},
         {26, 4, QStringLiteral("Pavedimo atlikimo data")},
         {28, 2, QStringLiteral("A.V.")},
         {28, 4, QStringLiteral("Banko parašai")}});
}

QString WritePaymentOrderWorkbook(const PaymentOrderData &d, const QString &amountText, const QString &dataFolder) {
    // A blank payer account means a cash payment. Leaving before StartExcel means no workbook is
    // opened for it.
    if (d.payerAccount.trimmed().isEmpty()) return QString();
    excel::Workbook book = core::StartExcel(QStringLiteral("Pavedimas"));
    FillPaymentOrderSheet(book.activeSheet(), d, amountText, PaymentOrderSheetWords(d, dataFolder));
    return core::FinishExcel(book, QStringLiteral("PAVEDIM"));
}

}  // namespace payments
