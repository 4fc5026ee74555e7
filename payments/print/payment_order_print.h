// The payment order of a bank payment (TMpaved "Mokėjimo pavedimas"): the
// values of its three pages as one filling from the payment's order data
// gives them, and its printing on the canvas in the classic layout (pages 1
// and 2) or the bilingual one ("MOKĖJIMO NURODYMAS Nr." / "PAYMENT ORDER
// No."), two copies a sheet. The printing is a function of the values, so
// the bank module's batch printing fills them per payment and calls it
// without the window. An account longer than its layout's boxes is refused
// before anything is drawn.
#pragma once

#include "core/page_description.h"
#include "payments/payment_order.h"
#include "printforms/forward.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace payments {

struct TextPage;

struct PaymentOrderValues {
    // ---- page "Pagrindinė informacija" (the classic layout)
    QString Edit1;             // the payment document number
    QString Label2;            // the payment date in words
    QString Label35, Label4;   // company name, code
    QString Label6, Label7;    // "Mokėtojo bankas : " + payer bank name part 1; part 2
    QString Label9;            // payer bank code
    QString Label10;           // the company account padded to 10 places
    QString RichEdit1;         // the company account
    QString Label13;           // the amount "0.00"
    QString Label36, Label15;  // recipient name, code
    QString Label16, Label17;  // "Gavėjo bankas :  " + recipient bank name part 1; part 2
    QString Label18;           // recipient bank code
    QString Label19;           // the recipient account padded to 10 places
    QString RichEdit2;         // the recipient account
    QString Label21, Label22;  // the amount in words on two lines
    QString Edit3, Edit4, Edit5, Edit7;  // purpose lines 1 to 4
    QString Edit6;             // payment code
    // ---- page "Papildoma informacija"
    QString EMokPav, EMokGatve, EMokMiestas, EMokSalis, EMokAS, EMokBPav, EMokBAdr, EMokBSWIFT;
    QString EGavPav, EGavGatve, EGavMiestas, EGavSalis, EGavAS;
    QString EGavBPav, EGavBKodas, EGavBSWIFT, EGavBGatve, EGavBMiestas, EGavBSalis;
    QString Edit2;  // correspondent bank code
    QString EKorBPav, EKorBGatve, EKorBMiestas, EKorBSalis, EKorBSWIFT, EKorBAS;
    int urgency = 0;             // 0 "Paprastas", 1 "Skubus", 2 "Labai skubus"
    bool payerChargesToPayer = true;          // RButtonMBM, else RButtonMBG
    bool recipientChargesToRecipient = true;  // RButtonGBG, else RButtonGBM
    bool phone = false, telex = false;
    QString ETelefonas, ETelex;
    QString Memo1;  // "Mokėjimo ypatumai"
    // ---- page "Mokėjimo nurodymas" (the bilingual layout)
    QString Edit8, Edit9;   // number, date in words
    bool urgent = false;    // RadioGroup1 "Skubus"
    QString Edit10;         // payer account in groups of four
    QString Edit22, Edit23, Edit24;  // payer name, code, credit institution
    QString Edit11;         // recipient account in groups
    QString Edit18, Edit12, Edit13;  // recipient name, code, credit institution
    QString Edit19, Edit20, Edit21;  // amount, currency, payment code
    QString RichEdit3;      // the amount in words (a line break starts line 2)
    QString Edit14, Edit15, Edit16, Edit17;  // purpose lines 1 to 4
    // ---- kept by the window
    int copies = 2;
    QString words;           // W
    QString currencySymbol;
    QString currencyName;
    QString fullAddress;     // recipient street, city and country
    QString netWords;        // the amount less VAT in words
    PaymentOrderData data;   // what it was filled from
};

// The window's values at creation (TMpaved, not filled by a caller).
PaymentOrderValues PaymentOrderValuesOf(const PaymentOrderData &data, const QString &dataFolder);

// The amount in words of a payment: the base currency's sign and "ct" for a
// base sign "EUR", its name and cents name for another base sign, and for a
// foreign currency its name after one blank and its cents name.
QString PaymentAmountWords(int currency, double amount, const QString &dataFolder);
// The words on the first page's two labels: 70 characters or more are cut
// near 65 at a word, the rest followed by eight blanks on the second line.
void SplitAmountWords(const QString &words, QString *line1, QString *line2);
// Account texts of the bilingual page: groups of four characters.
QString PayerAccountGroups(const QString &account);
QString RecipientAccountGroups(const QString &account);
// A name cut for two labels: longer than 50 characters, part 1 is cut near
// 20 at a word and part 2 the rest; otherwise part 1 is empty.
void SplitBankName(const QString &name, QString *part1, QString *part2);

// Accounts the layout's boxes hold: 20 characters without blanks in the
// bilingual one, 25 in the classic one.
inline constexpr int kBilingualAccountLength = 20;
inline constexpr int kClassicAccountLength = 25;
// The refusal of an account too long for the layout; none when both fit.
std::optional<QString> PaymentOrderAccountRefusal(const PaymentOrderValues &v, bool bilingual);

// Draws `copies` orders in the layout, two a sheet; newPage starts a sheet.
// Callers check PaymentOrderAccountRefusal first.
void DrawPaymentOrders(printforms::Canvas &canvas, const TextPage &page, const PaymentOrderValues &v, bool bilingual,
                       int copies, const std::function<void()> &newPage);

// The print job of payment orders (PrintPaymentOrders of the window layer,
// installed by the payments module), for callers without the windows: the
// bank module's batch printing. Empty pages when none is installed.
using PaymentOrdersPrinter =
    std::function<core::PageDescription(const QList<PaymentOrderValues> &orders, bool bilingual, const QString &pdfPath)>;
void SetPaymentOrdersPrinter(PaymentOrdersPrinter printer);
core::PageDescription PrintPaymentOrdersJob(const QList<PaymentOrderValues> &orders, bool bilingual,
                                            const QString &pdfPath = QString());

}  // namespace payments
