/*
 * Prepares, checks and draws payment orders in two layouts, a classic one and a bilingual one.
 * PaymentOrderValuesOf turns the payment data into the texts of the forms,
 * PaymentOrderAccountRefusal tells whether the account numbers fit the chosen layout, and
 * DrawPaymentOrders puts the copies on pages, two to a page. Both layouts write through one
 * TextPen, whose current line and font size carry over from step to step and from copy to copy.
 * The currency names pass through a shared state that each load may replace, so the order of
 * loading and reading matters. A print job itself goes to a printer function installed beforehand.
 */
#include "payments/print/payment_order_print.h"

#include "core/amount_words.h"
#include "core/company_settings.h"
#include "core/currency_rates.h"
#include "core/dates.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "payments/print/text_page.h"
#include "printforms/canvas.h"

namespace payments {

namespace {

// Rounds first and then shows two decimals in any case, so 345.5 becomes "345.50".
QString poAmountText(double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); }

// A date that does not read as yyyy.MM.dd gives an empty text, so the order is printed without a
// date.
QString poDateInWords(const QString &date) {
    const QDate d = QDate::fromString(date, QStringLiteral("yyyy.MM.dd"));
    return d.isValid() ? core::DateToLithuanianText(d) : QString();
}

// The words of an amount in the base currency: its sign when it is "EUR",
// otherwise its name and cents name.
QString poBaseWords(double amount, const QString &dataFolder) {
    const QString sign = core::companySettings().currencySign;
    if (sign == QLatin1String("EUR")) return core::AmountInWords(sign, QStringLiteral("ct"), amount);
    // This replaces the names in the shared state with those of currency 0. A caller that still
    // needs another currency's names or symbol must have copied them before.
    core::LoadCurrencyNames(dataFolder, 0);
    const core::CurrencyState &c = core::currencyState();
    // Blank names fall back to the sign and to "ct", so the words never lack a unit when the
    // currency has no names.
    const QString name = c.CurrencyName.trimmed().isEmpty() ? sign : c.CurrencyName;
    const QString cents = c.CentsName.trimmed().isEmpty() ? QStringLiteral("ct") : c.CentsName;
    return core::AmountInWords(QStringLiteral(" ") + name, cents, amount);
}

// Here `from` counts from 1, while mid() counts from 0. A group that starts past the end of the
// text comes out empty.
QString poGroup(const QString &s, int from, int count) { return s.mid(from - 1, count); }

QString poWithoutBlanks(const QString &s) { return core::RemoveBlanks(s); }

// The classic layout's two parts of a padded account label.
void poAccountParts(const QString &label, QString *part1, QString *part2) {
    // A label under 16 characters stays whole on the first line. A longer one is cut after 9, so
    // 20 characters become 9 and 11; the second part takes at most 16, which leaves out whatever
    // follows the 25th character.
    if (label.size() < 16) {
        *part1 = label;
        part2->clear();
        return;
    }
    *part1 = label.left(9);
    *part2 = label.mid(9, 16).trimmed();
}

QString poRefusalText(const QString &account, int most) {
    return QStringLiteral("Sąskaitos numeris ") + account + QStringLiteral(" netelpa į blanko laukelį (daugiausia ") +
           QString::number(most) + QStringLiteral(" simbolių).");
}

// Line measures of a page, in the units of the page height. DrawPaymentOrders takes the line step
// from h and the start of the lower classic copy from half; the layouts shift texts by hh.
struct PoMeasures {
    int h = 100;   // line height
    int hh = 0;    // half a line
    int perPage = 60;
    int half = 30;
};

// Without a measured line height the step is 100 and hh stays 0, so the half-line shifts
// disappear. With a height of 100 on a page 6120 high, 6120 / 102 gives 60 lines and a half of 30.
PoMeasures poMeasuresOf(const TextPage &page) {
    PoMeasures m;
    const int measured = page.lineHeight;
    m.hh = measured / 2;
    if (measured > 0) {
        m.h = measured;
        m.perPage = page.pageHeight / (m.h + 2);
    } else {
        m.h = 100;
        m.perPage = page.pageHeight != 0 ? page.pageHeight / 100 : 60;
    }
    m.half = m.perPage / 2;
    return m;
}

// The classic layout. It keeps references to the pen, the measures and the values, so these must
// outlive it; DrawPaymentOrders creates one for each copy and drops it after draw().
class PoClassicOrder {
public:
    PoClassicOrder(TextPen &pen, const PoMeasures &m, const PaymentOrderValues &v) : p_(pen), m_(m), v_(v) {}

    // Works strictly downwards: everything is placed relative to the pen's current line, so an
    // added or removed next() shifts all that follows and breaks the frames whose heights are
    // given in lines.
    void draw() {
        QString payer1, payer2, rec1, rec2;
        poAccountParts(v_.Label10, &payer1, &payer2);
        poAccountParts(v_.Label19, &rec1, &rec2);
        p_.bold(50, QStringLiteral("MOKĖJIMO PAVEDIMAS Nr.") + v_.Edit1);
        p_.next();
        p_.text(50, v_.Label2);
        p_.next(2);
        p_.text(120, QStringLiteral("DEBETAS"));
        p_.text(160, QStringLiteral("SUMA"));
        p_.next();
        p_.bold(0, QStringLiteral("Mokėtojas :"));
        p_.text(25, v_.Label35);
        // The frame is drawn ahead of its contents and reaches 11 lines down, to the line where
        // hline(0, 145) closes the recipient's bank. Changing the number of lines in between means
        // changing both 11s.
        over(110, 185, 11);
        vline(145, 11);
        p_.next();
        p_.text(0, v_.Label4);
        p_.next();
        p_.text(115, payer1);
        p_.text(155, v_.Label13);
        p_.next();
        p_.text(0, v_.Label6);
        p_.text(115, payer2);
        over(85, 110, 2);
        p_.next();
        // The bank code goes half a line up because its two-line frame began on the line before;
        // that centres it between the two lines. For the recipient's bank the same place is
        // reached by going half a line down from the frame's first line.
        up(90, v_.Label9);
        p_.text(0, v_.Label7);
        p_.next();
        hline(0, 185);
        p_.next();
        p_.bold(0, QStringLiteral("Gavėjas      :"));
        p_.text(25, v_.Label36);
        p_.text(120, QStringLiteral("KREDITAS"));
        p_.text(147, QStringLiteral("__% bauda ar delsp.už"));
        p_.next();
        p_.text(0, v_.Label15);
        hline(110, 145);
        p_.text(147, QStringLiteral("__dieną(-ų) nuo______"));
        p_.next();
        down(115, rec1);
        p_.textAtY(173, p_.y(p_.line) + 3 * p_.unit(), QStringLiteral("data"));
        p_.next();
        p_.text(0, v_.Label16);
        over(85, 110, 2);
        down(90, v_.Label18);
        down(115, rec2);
        p_.text(147, QStringLiteral("Suma"));
        p_.next();
        p_.text(0, v_.Label17);
        // The second tall frame starts here and holds the fees, the total, the order of payment
        // and the payment code, 12 lines in all. The short lines from 145 to 185 below divide it.
        over(145, 185, 12);
        vline(165, 12);
        p_.next();
        hline(0, 145);
        up(147, QStringLiteral("Komisiniai"));
        p_.next();
        p_.text(0, v_.Label21);
        up(147, QStringLiteral("mokesčiai"));
        p_.next();
        p_.text(0, v_.Label22);
        hline(145, 185);
        p_.next();
        hline(0, 145);
        up(147, QStringLiteral("Bendra"));
        p_.next();
        p_.text(0, QStringLiteral("Mokėjimo paskirtis. Prekių dokumentų datos, numeriai:"));
        up(147, QStringLiteral("suma"));
        p_.next();
        p_.text(0, v_.Edit3);
        hline(145, 185);
        p_.next();
        p_.text(0, v_.Edit4);
        up(147, QStringLiteral("Mokėjimo"));
        p_.next();
        p_.text(0, v_.Edit5);
        up(147, QStringLiteral("eiliškumas"));
        p_.next();
        p_.text(0, v_.Edit7);
        hline(145, 185);
        p_.next();
        up(147, QStringLiteral("Įmokos"));
        p_.next();
        up(147, QStringLiteral("kodas"));
        up(167, v_.Edit6);
        p_.next(2);
        p_.text(40, QStringLiteral("Kliento parašai"));
        p_.text(95, QStringLiteral("Pavedimo atlikimo data"));
        p_.next(2);
        p_.text(20, QStringLiteral("A. V."));
        p_.text(95, QStringLiteral("Banko parašai"));
    }

private:
    int y() const { return p_.y(p_.line); }
    void up(double at, const QString &t) { p_.textAtY(at, y() - m_.hh, t); }
    void down(double at, const QString &t) { p_.textAtY(at, y() + m_.hh, t); }
    void hline(double from, double to) { p_.hline(from, to, y()); }
    // The height is counted in lines from the current one, and the pen's line does not move, so
    // texts can be written into the frame afterwards.
    void over(double from, double to, int lines) { p_.rect(from, to, y(), p_.y(p_.line + lines)); }
    void vline(double at, int lines) { p_.vline(at, y(), p_.y(p_.line + lines)); }

    TextPen &p_;
    const PoMeasures &m_;
    const PaymentOrderValues &v_;
};

// The bilingual layout: a Lithuanian caption in size 10 and below it the English one in size 8.
// Like the classic one it only refers to the pen, measures and values it is given.
class PoBilingualOrder {
public:
    PoBilingualOrder(TextPen &pen, const PoMeasures &m, const PaymentOrderValues &v) : p_(pen), m_(m), v_(v) {}

    void draw() {
        p_.bold(15, QStringLiteral("MOKĖJIMO NURODYMAS Nr."));
        p_.bold(130, QStringLiteral("Data"));
        box(75, 115, 80, v_.Edit8);
        box(140, 190, 145, v_.Edit9);
        small();
        p_.text(39, QStringLiteral("PAYMENT ORDER No."));
        p_.text(130, QStringLiteral("Date"));
        p_.next();
        p_.setSize(10);

        p_.bold(20, QStringLiteral("Mokėjimo rūšis"));
        down(58, QStringLiteral("Paprastas/Standart"));
        down(108, QStringLiteral("Skubus/Urgent"));
        // Two small boxes stand at 50 and 100, each 5 wide. The X goes 2 to the right of a box's
        // left edge, at 102 for an urgent payment and at 52 otherwise.
        for (double from : {50.0, 100.0}) p_.rect(from, from + 5, value(), p_.y(p_.line + 2));
        down(v_.urgent ? 102 : 52, QStringLiteral("X"));
        small();
        p_.text(20, QStringLiteral("Type of payment"));
        p_.next();
        p_.setSize(10);
        p_.hline(0, 190, value());
        p_.next();

        party(QStringLiteral("MOKĖTOJAS/PAYER"), v_.Edit10, v_.Edit22, v_.Edit23, QStringLiteral("Mokėtojo kredito įstaiga"),
              v_.Edit24, QStringLiteral("Payer`s credit institution"));
        p_.next();
        p_.setSize(10);
        down(0, QStringLiteral("Kliento kodas gavėjo informacinėje sistemoje/Client`s code in beneficiary`s "
                               "information system"));
        // This box is drawn empty, as the values hold no client code to put in it.
        box(150, 190, 0, QString());
        p_.next(2);
        p_.hline(0, 190, value());
        p_.next();

        party(QStringLiteral("GAVĖJAS/BENEFICIARY"), v_.Edit11, v_.Edit18, v_.Edit12,
              QStringLiteral("Gavėjo kredito įstaiga"), v_.Edit13, QStringLiteral("Beneficiary`s credit institution"));
        p_.next();
        p_.setSize(10);
        p_.hline(0, 190, value());
        p_.next();

        p_.bold(0, QStringLiteral("Suma skaitmenimis"));
        p_.bold(65, QStringLiteral("Valiutos kodas"));
        p_.bold(120, QStringLiteral("Įmokos kodas"));
        box(33, 60, 35, v_.Edit19);
        box(90, 110, 95, v_.Edit20);
        box(145, 190, 150, v_.Edit21);
        small();
        p_.text(0, QStringLiteral("Amount in digits"));
        p_.text(65, QStringLiteral("Currency code"));
        p_.text(120, QStringLiteral("Reference No."));
        p_.next();
        p_.setSize(10);
        p_.rect(33, 190, value() - 15, p_.y(p_.line + 3));
        p_.next();
        // Only a line break inside RichEdit3 moves words to the second line. value() gives an
        // empty text when there is no such line, and a third line is not printed.
        const QStringList words = v_.RichEdit3.split(QLatin1Char('\n'));
        p_.bold(0, QStringLiteral("Suma žodžiais"));
        p_.text(35, words.value(0));
        small();
        p_.text(0, QStringLiteral("Amount in words"));
        // The English caption and the second line of words share a line, so the size returns to 10
        // between them without a next().
        p_.setSize(10);
        p_.text(35, words.value(1));
        p_.next();

        // The fourth purpose line is optional: the frame is 5 lines deep with it and 4 without.
        // The same flag adds the extra next() further down, so the frame and the text keep in
        // step.
        const bool fourth = !v_.Edit17.isEmpty();
        p_.rect(40, 190, value() - 15, p_.y(p_.line + (fourth ? 5 : 4)));
        p_.next();
        p_.bold(0, QStringLiteral("Mokėjimo paskirtis"));
        p_.text(45, v_.Edit14);
        small();
        p_.text(0, QStringLiteral("Details of payment"));
        p_.setSize(10);
        p_.text(45, v_.Edit15);
        p_.next();
        p_.text(45, v_.Edit16);
        p_.next();
        if (fourth) {
            p_.text(45, v_.Edit17);
            p_.next();
        }
        p_.bold(0, QStringLiteral("Mokėtojo parašas(-ai)"));
        p_.bold(100, QStringLiteral("Kredito įstaigos darbuotojo parašas,spaudas"));
        small();
        p_.text(0, QStringLiteral("Payer`s signature(s)"));
        p_.text(100, QStringLiteral("Credit institution representative`s signature and seal"));
        p_.next();
        p_.text(0, QStringLiteral("A.V./Seal"));
        p_.text(20, QStringLiteral("__________________   __________________"));
        p_.text(110, QStringLiteral("A.V./Seal    ____________________________"));
        p_.setSize(10);
        // The next copy on the page starts from where the pen stops here, since DrawPaymentOrders
        // does not move it for this layout.
        p_.next(3);
    }

private:
    // Values and boxes sit half a line below the captions' line, so that they fall between the
    // Lithuanian and the English caption.
    int value() const { return p_.y(p_.line) + m_.hh; }
    void down(double at, const QString &t) { p_.textAtY(at, value(), t); }
    // Goes to the next line as well as changing the size. The size stays 8 until setSize(10) is
    // called, which is why that call follows before the next larger text.
    void small() {
        p_.next();
        p_.setSize(8);
    }
    // A box on the current line with its value.
    void box(double from, double to, double at, const QString &t) {
        p_.rect(from, to, value() - 15, p_.y(p_.line + 2));
        p_.textAtY(at, value(), t);
    }
    // The block of a payer or a recipient: title, account, name, code and bank.
    void party(const QString &title, const QString &account, const QString &name, const QString &code,
               const QString &institutionCaption, const QString &institution, const QString &institutionEnglish) {
        p_.setBold(true);
        down(0, title);
        p_.text(60, QStringLiteral("Sąskaitos Nr."));
        p_.setBold(false);
        const int top = value() - 15, bottom = p_.y(p_.line + 2);
        // Five groups of four cells: each group starts 21 after the one before, is 20 wide and
        // leaves a gap of 1. The last is 21 wide so that it ends at the right margin, 190.
        for (double from : {85.0, 106.0, 127.0, 148.0, 169.0}) {
            const double to = from == 169.0 ? 190.0 : from + 20;
            p_.rect(from, to, top, bottom);
            for (int k = 1; k <= 3; ++k) p_.vline(from + 5 * k, top, bottom);
        }
        // Each character stands 1 to the right of its cell's left edge: the group at 106 has cells
        // at 106, 111, 116 and 121, hence 107, 112, 117 and 122. The groups above and these places
        // must change together.
        static const double kAt[] = {86, 91, 96, 101, 107, 112, 117, 122, 128, 133,
                                     138, 143, 149, 154, 159, 164, 170, 175, 180, 185};
        // The account arrives in groups parted by blanks, which must go before the characters are
        // dealt out to the cells. A short account leaves the last cells empty, and nothing is
        // drawn after the 20th character.
        const QString chars = core::RemoveBlanks(account);
        for (int k = 0; k < 20 && k < chars.size(); ++k) down(kAt[k], QString(chars.at(k)));
        small();
        p_.text(60, QStringLiteral("Account No."));
        p_.next();
        p_.setSize(10);
        p_.text(0, QStringLiteral("Vardas ir pavardė/Pavadinimas"));
        box(53, 190, 55, name);
        small();
        p_.text(0, QStringLiteral("Name and surname/Company name"));
        p_.next();
        p_.setSize(10);
        p_.text(0, QStringLiteral("Fizinio/Juridinio asmens kodas"));
        box(53, 75, 55, code);
        p_.text(80, institutionCaption);
        box(118, 190, 120, institution);
        small();
        p_.text(0, QStringLiteral("Personal/Legal antity`s code"));
        // The block ends on the English caption line in size 8, so the caller goes on with next()
        // and setSize(10).
        p_.text(80, institutionEnglish);
    }

    TextPen &p_;
    const PoMeasures &m_;
    const PaymentOrderValues &v_;
};

}  // namespace

QString PaymentAmountWords(int currency, double amount, const QString &dataFolder) {
    if (currency == 0) return poBaseWords(amount, dataFolder);
    core::LoadCurrencyNames(dataFolder, currency);
    const core::CurrencyState &c = core::currencyState();
    return core::AmountInWords(QStringLiteral(" ") + c.CurrencyName, c.CentsName, amount);
}

// Takes the first 20 characters in fours and drops the rest. "ABCDEFGHIJ" becomes "ABCD EFGH IJ"
// with two blanks at the end, as the empty groups are joined too.
QString PayerAccountGroups(const QString &a) {
    return QStringList{poGroup(a, 1, 4), poGroup(a, 5, 4), poGroup(a, 9, 4), poGroup(a, 13, 4), poGroup(a, 17, 4)}.join(
        QLatin1Char(' '));
}

// Unlike the payer's, the last group takes up to 20 characters, so 36 are kept. The excess of a
// long account thus stays in the text and is counted by PaymentOrderAccountRefusal.
QString RecipientAccountGroups(const QString &a) {
    return QStringList{poGroup(a, 1, 4), poGroup(a, 5, 4), poGroup(a, 9, 4), poGroup(a, 13, 4), poGroup(a, 17, 20)}.join(
        QLatin1Char(' '));
}

// Up to 69 characters stay on one line; from 70 on the text is cut at a word within 65. The second
// line starts at the length of the first, so no character is lost as long as TruncateAtWord
// returns an unchanged beginning of the text.
void SplitAmountWords(const QString &words, QString *line1, QString *line2) {
    if (words.size() < 70) {
        *line1 = words;
        line2->clear();
        return;
    }
    *line1 = core::TruncateAtWord(words, 65);
    *line2 = words.mid(line1->size()) + QStringLiteral("        ");
}

// A name of up to 50 characters goes whole into the second part and leaves the first empty, so on
// the classic order it stands on the line below the bank caption. Only a longer one is split, at a
// word near the 20th character.
void SplitBankName(const QString &name, QString *part1, QString *part2) {
    if (name.size() > 50) {
        *part1 = core::TruncateAtWord(name, 20);
        *part2 = name.mid(part1->size());
    } else {
        part1->clear();
        *part2 = name;
    }
}

// Fills the texts of all the layouts at once, whichever will be printed, so one payment value may
// go into several fields. The shared currency state is read here too, and the calls below may load
// it anew.
PaymentOrderValues PaymentOrderValuesOf(const PaymentOrderData &d, const QString &dataFolder) {
    const core::CompanySettings &s = core::companySettings();
    PaymentOrderValues v;
    v.data = d;
    v.copies = d.copies;
    const QString date = poDateInWords(d.paymentDate);
    core::LoadCurrencyNames(dataFolder, d.currency);
    // The symbol and name are taken right after their load, because making the words loads names
    // again, and for the net words those of the base currency.
    v.currencySymbol = core::currencyState().CurrencySymbol;
    v.currencyName = core::currencyState().CurrencyName;
    v.words = PaymentAmountWords(d.currency, d.amount, dataFolder);
    QString line1, line2;
    SplitAmountWords(v.words, &line1, &line2);
    QString payer1, payer2, recipient1, recipient2;
    SplitBankName(d.payerBankInfo, &payer1, &payer2);
    SplitBankName(d.recipientBankInfo, &recipient1, &recipient2);
    // The padding makes the four indexes below valid even when the payment has no purpose lines;
    // lines after the fourth are left out.
    const QStringList purpose = d.purpose + QStringList{QString(), QString(), QString(), QString()};

    v.Edit1 = d.documentNumber;
    v.Label2 = date;
    v.Label35 = s.company.IMPAV;
    v.Label4 = s.company.Imkod;
    v.Label6 = QStringLiteral("Mokėtojo bankas : ") + QStringLiteral("  ") + payer1;
    v.Label7 = payer2;
    v.Label9 = d.payerBankCode;
    v.Label10 = core::PadNumberLeft(d.payerAccount, 10);
    v.RichEdit1 = d.payerAccount;
    v.Label13 = poAmountText(d.amount);
    v.Label36 = d.recipientName;
    v.Label15 = d.recipientCode;
    v.Label16 = QStringLiteral("Gavėjo bankas :  ") + QStringLiteral("  ") + recipient1;
    v.Label17 = recipient2;
    v.Label18 = d.recipientBankCode;
    v.Label19 = core::PadNumberLeft(d.recipientAccount, 10);
    v.RichEdit2 = d.recipientAccount;
    v.Label21 = QStringLiteral("Suma žodžiais: ") + line1;
    v.Label22 = line2;
    v.Edit3 = purpose[0];
    v.Edit4 = purpose[1];
    v.Edit5 = purpose[2];
    v.Edit7 = purpose[3];
    v.Edit6 = d.paymentCode;

    v.EMokPav = s.company.IMPAV;
    v.EMokGatve = s.company.ImAdr;
    v.EMokAS = core::PadNumberLeft(d.payerAccount, 10).trimmed();
    v.EMokBPav = d.payerBankInfo;
    v.EMokBAdr = d.payerBankAddress;
    v.EMokBSWIFT = d.payerBankSwift;
    v.EGavPav = d.recipientName;
    v.EGavGatve = d.recipientStreet;
    v.EGavSalis = d.recipientCountry;
    v.EGavAS = core::PadNumberLeft(d.recipientAccount, 10).trimmed();
    v.EGavBPav = d.recipientBankInfo;
    v.EGavBKodas = d.recipientBankCode;
    v.EGavBSWIFT = d.recipientBankSwift;
    v.EGavBGatve = d.recipientBankAddress;
    v.EGavBMiestas = d.recipientBankCity;
    v.EGavBSalis = d.recipientBankCountry;
    // The first two purpose lines share one line of the memo and the third gets its own; the
    // fourth is not included.
    v.Memo1 = purpose[0] + QStringLiteral(" ") + purpose[1] + QStringLiteral("\n") + purpose[2];

    v.Edit8 = d.documentNumber;
    v.Edit9 = date;
    v.Edit10 = PayerAccountGroups(d.payerAccount);
    v.Edit22 = s.company.IMPAV;
    v.Edit23 = s.company.Imkod;
    v.Edit24 = d.payerBankInfo;
    v.Edit11 = RecipientAccountGroups(d.recipientAccount);
    v.Edit18 = d.recipientName;
    v.Edit12 = d.recipientCode;
    v.Edit13 = d.recipientBankInfo;
    v.Edit19 = poAmountText(d.amount);
    v.Edit20 = v.currencySymbol;
    v.Edit21 = d.paymentCode;
    v.RichEdit3 = v.words;
    v.Edit14 = purpose[0];
    v.Edit15 = purpose[1];
    v.Edit16 = purpose[2];
    v.Edit17 = purpose[3];

    v.fullAddress = d.recipientStreet + QStringLiteral(" ") + v.EGavMiestas + QStringLiteral("  ") + d.recipientCountry;
    // The net amount is the amount less growerVat, so 121 with 21 gives the words of 100. They are
    // in the base currency whatever d.currency is.
    v.netWords = poBaseWords(d.amount - d.growerVat, dataFolder);
    return v;
}

// Returns the message for the first account that is too long, the payer's before the recipient's,
// or nullopt when both fit. A length equal to the limit still fits.
std::optional<QString> PaymentOrderAccountRefusal(const PaymentOrderValues &v, bool bilingual) {
    if (bilingual) {
        for (const QString &a : {v.Edit10, v.Edit11}) {
            const QString chars = poWithoutBlanks(a);
            if (chars.size() > kBilingualAccountLength) return poRefusalText(chars, kBilingualAccountLength);
        }
        return std::nullopt;
    }
    for (const QString &a : {v.Label10, v.Label19}) {
        // The labels were padded on the left, so the outer blanks are removed before counting;
        // blanks inside the account still count.
        const QString account = a.trimmed();
        if (account.size() > kClassicAccountLength) return poRefusalText(account, kClassicAccountLength);
    }
    return std::nullopt;
}

void DrawPaymentOrders(printforms::Canvas &canvas, const TextPage &page, const PaymentOrderValues &v, bool bilingual,
                       int copies, const std::function<void()> &newPage) {
    const PoMeasures m = poMeasuresOf(page);
    TextPen pen(canvas, page, 10, m.h);
    pen.line = 1;
    for (int i = 1; i <= copies; ++i) {
        // Copies go in pairs, so a new page starts before the 3rd, the 5th and so on. The caller
        // must have the first page open already: five copies call newPage twice.
        if (i % 2 == 1 && i != 1) {
            if (newPage) newPage();
            pen.line = 1;
        }
        if (bilingual) {
            PoBilingualOrder(pen, m, v).draw();
        } else {
            PoClassicOrder(pen, m, v).draw();
            pen.line = pen.line > m.half ? 2 : m.half + 3;
        }
    }
}

namespace {

// The one printer function of the program, empty until SetPaymentOrdersPrinter assigns it. Being a
// local static, it is created at first use and does not depend on the start-up order of other
// globals.
PaymentOrdersPrinter &installedPrinter() {
    static PaymentOrdersPrinter printer;
    return printer;
}

}  // namespace

void SetPaymentOrdersPrinter(PaymentOrdersPrinter printer) { installedPrinter() = std::move(printer); }

core::PageDescription PrintPaymentOrdersJob(const QList<PaymentOrderValues> &orders, bool bilingual,
                                            const QString &pdfPath) {
    // An empty std::function would throw when called, so without an installed printer nothing is
    // printed and a default page description comes back.
    return installedPrinter() ? installedPrinter()(orders, bilingual, pdfPath) : core::PageDescription();
}

}  // namespace payments
