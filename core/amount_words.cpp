/*
 * Spells a money amount out in Lithuanian or English words, with the cents in digits. Both
 * functions turn the rounded absolute value into text through split, walk its whole part in groups
 * of three digits from the milliards down, and append words that begin with a space; finish strips
 * the first one and capitalises. The Lithuanian function also chooses group and currency forms by
 * the last digits. Beyond twelve digits the whole part stays in figures.
 */
#include "core/amount_words.h"

#include <QLocale>

#include <cmath>

#include "core/rounding.h"

namespace core {

namespace {

const char *const kLtUnitsM[10] = {"", " vienas", " du", " trys", " keturi", " penki", " šeši",
                                   " septyni", " aštuoni", " devyni"};
// Used only in the last group, where the number agrees with the currency word; the group words are
// masculine and take kLtUnitsM.
const char *const kLtUnitsF[10] = {"", " viena", " dvi", " trys", " keturios", " penkios",
                                   " šešios", " septynios", " aštuonios", " devynios"};
// Indexed by the units digit when the tens digit is 1, so 10 is entry 0 and 17 is entry 7.
const char *const kLtTeens[10] = {" dešimt", " vienuolika", " dvylika", " trylika", " keturiolika",
                                  " penkiolika", " šešiolika", " septyniolika", " aštuoniolika",
                                  " devyniolika"};
const char *const kLtTens[10] = {"", "", " dvidešimt", " trisdešimt", " keturiasdešimt",
                                 " penkiasdešimt", " šešiasdešimt", " septyniasdešimt",
                                 " aštuoniasdešimt", " devyniasdešimt"};
const char *const kEnUnits[10] = {"", " one", " two", " three", " four", " five", " six", " seven",
                                  " eigth", " nine"};
const char *const kEnTeens[10] = {" ten", " eleven", " twelve", " thirteen", " fourteen",
                                  " fifteen", " sixteen", " seventeen", " eighteen", " nineteen"};
const char *const kEnTens[10] = {"", "", " twenty", " thirty", " forty", " fifty", " sixty",
                                 " seventy", " eighty", " ninety"};

// Group words per group (milliards, millions, thousands): [one, few, many].
const char *const kLtGroups[3][3] = {
    {" milijardas", " milijardai", " milijardų"},
    {" milijonas", " milijonai", " milijonu"},
    {" tūkstantis", " tūkstančiai", " tūkstančių"},
};
const char *const kEnGroups[3] = {" billion", " million", " thousand"};

constexpr int kGroups = 4;  // milliards, millions, thousands, the last group

struct Split {
    QString whole;  // digits of the whole part
    QString cents;  // two digits
    bool inWords = true;
    // Pads to 12 digits, so "1234" reads as 000 000 001 234: group 2 is 001 and group 3 is 234.
    // Valid only while inWords holds, since a longer text is not padded and the groups would
    // shift.
    int digit(int group, int place) const {  // place 0 hundreds, 1 tens, 2 units
        const QString d = whole.rightJustified(kGroups * 3, QLatin1Char('0'));
        return d.at(group * 3 + place).digitValue();
    }
};

Split split(double amount) {
    Split s;
    // The sign is dropped, and rounding comes before the split, so 1.999 gives "2" and "00" rather
    // than 100 cents.
    const QString text = QString::number(RoundToDecimals(2, std::fabs(amount)), 'f', 2);
    const int p = text.indexOf(QLatin1Char('.'));
    s.whole = text.left(p);
    s.cents = text.mid(p + 1, 2);
    s.inWords = s.whole.size() <= kGroups * 3;
    return s;
}

QString u(const char *s) { return QString::fromUtf8(s); }

QString finish(const QString &w) {
    QString r = w.mid(1);
    if (!r.isEmpty()) r[0] = r.at(0).toUpper();
    return r;
}

}  // namespace

QString AmountInWords(const QString &currencyWord, const QString &centsWord, double amount) {
    if (amount == 0) return QStringLiteral("Nulis");
    if (!std::isfinite(amount)) return QString();
    const Split s = split(amount);
    const bool feminineCurrency =
        currencyWord.endsWith(u("ės")) || currencyWord.endsWith(QLatin1String("os"));
    QString w;
    int lastT = 0, lastU = 0;
    if (!s.inWords) {
        w = QLatin1Char(' ') + s.whole;
        // The last two digits are still needed, to choose the currency form below.
        lastT = s.whole.at(s.whole.size() - 2).digitValue();
        lastU = s.whole.at(s.whole.size() - 1).digitValue();
    } else {
        for (int g = 0; g < kGroups; ++g) {
            const int h = s.digit(g, 0), t = s.digit(g, 1), un = s.digit(g, 2);
            const bool last = g == kGroups - 1;
            if (h == 1) w += u(" vienas šimtas");
            else if (h > 1) w += u(kLtUnitsM[h]) + u(" šimtai");
            if (t == 1) w += u(kLtTeens[un]);
            else if (t > 1) w += u(kLtTens[t]);
            if (t != 1) w += u((last && feminineCurrency) ? kLtUnitsF[un] : kLtUnitsM[un]);
            if (!last && (h || t || un)) {
                // Many after 0 or a teen, one after 1, few otherwise: 20 and 11 give "tūkstančių",
                // 21 "tūkstantis", 22 "tūkstančiai".
                const int form = (un == 0 || t == 1) ? 2 : (un == 1 ? 0 : 1);
                w += u(kLtGroups[g][form]);
            }
            if (last) {
                lastT = t;
                lastU = un;
            }
        }
    }
    // Below one unit the currency word is left out: 0.50 gives only "50" and the cents word.
    if (s.whole != QLatin1String("0")) {
        const bool many = lastU == 0 || lastT == 1;
        const bool one = !many && lastU == 1;
        // Expects the plural form and returns it unchanged for few: "litai" stays for 22, becomes
        // "litas" for 21 and "litų" for 11.
        auto declined = [&](int endingLength, const QString &manyEnd, const QString &oneEnd) {
            const QString stem = currencyWord.left(currencyWord.size() - endingLength);
            return many ? stem + manyEnd : one ? stem + oneEnd : currencyWord;
        };
        // "iai" must be tested before "ai", which such a word also ends in: "doleriai" would
        // otherwise give "dolerias" and not "doleris".
        if (currencyWord.endsWith(QLatin1String("iai"))) w += declined(3, u("ių"), u("is"));
        else if (currencyWord.endsWith(QLatin1String("ai"))) w += declined(2, u("ų"), u("as"));
        else if (currencyWord.endsWith(u("ės"))) w += declined(2, u("ių"), u("ė"));
        else if (currencyWord.endsWith(QLatin1String("os"))) w += declined(2, u("ų"), u("a"));
        else w += QLatin1Char(' ') + currencyWord;
    }
    w += QLatin1Char(' ') + s.cents + QLatin1Char(' ') + centsWord;
    return finish(w);
}

QString AmountInWordsEnglish(const QString &currencyName, const QString &centsName, double amount) {
    if (amount == 0) return QStringLiteral("Zero");
    if (!std::isfinite(amount)) return QString();
    const Split s = split(amount);
    QString w;
    if (!s.inWords) {
        w = QLatin1Char(' ') + s.whole;
    } else {
        for (int g = 0; g < kGroups; ++g) {
            const int h = s.digit(g, 0), t = s.digit(g, 1), un = s.digit(g, 2);
            if (h == 1) w += QStringLiteral(" one hundred");
            else if (h > 1) w += u(kEnUnits[h]) + QStringLiteral(" hundred");
            if (t == 1) w += u(kEnTeens[un]);
            else if (t > 1) w += u(kEnTens[t]);
            if (t != 1) w += u(kEnUnits[un]);
            if (g < kGroups - 1 && (h || t || un)) w += u(kEnGroups[g]);
        }
    }
    w += QLatin1Char(' ') + currencyName + QLatin1Char(' ') + s.cents + QLatin1Char(' ') + centsName;
    return finish(w);
}

}  // namespace core
