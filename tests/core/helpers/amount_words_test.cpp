// Amounts in words against hand-written examples.
#include <gtest/gtest.h>

#include <cmath>

#include "core/amount_words.h"

namespace {

// In the Lithuanian cases a currency with a leading blank is a noun to be declined, while one
// without it, such as "EUR", is written as given.
struct WordsCase {
    double amount;
    const char *currency;
    const char *expected;
};

// The noun follows the end of the number: 1 and 21 take "litas", 2345 takes "litai", and 11, 12 or
// a round 100 take "litų". Its gender changes the numeral too, as in "Viena krona" and "Dvi
// kronos". Zero is a lone "Nulis", a noun amount below one keeps only its cents, and the minus
// sign is dropped. 1.005 gives 01 ct, so the cents are rounded as typed. At 2000000000000 the
// number is written in digits.
TEST(AmountInWords, Lithuanian) {
    const WordsCase cases[] = {
        {0, " litai", "Nulis"},
        {1, " litai", "Vienas litas 00 ct"},
        {11, " litai", "Vienuolika litų 00 ct"},
        {12, " litai", "Dvylika litų 00 ct"},
        {21.50, " litai", "Dvidešimt vienas litas 50 ct"},
        {100, " litai", "Vienas šimtas litų 00 ct"},
        {1000, " litai", "Vienas tūkstantis litų 00 ct"},
        {2345.67, " litai", "Du tūkstančiai trys šimtai keturiasdešimt penki litai 67 ct"},
        {0.50, " litai", "50 ct"},
        {1.005, " eurai", "Vienas euras 01 ct"},
        {-5, " eurai", "Penki eurai 00 ct"},
        {1, " kronos", "Viena krona 00 ct"},
        {2, " kronos", "Dvi kronos 00 ct"},
        {12, " kronos", "Dvylika kronų 00 ct"},
        {1, " lėšės", "Viena lėšė 00 ct"},
        {11, " doleriai", "Vienuolika dolerių 00 ct"},
        {101, " doleriai", "Vienas šimtas vienas doleris 00 ct"},
        {300000000, " eurai", "Trys šimtai milijonu eurų 00 ct"},
        {1000000, " eurai", "Vienas milijonas eurų 00 ct"},
        {2021000, " eurai", "Du milijonai dvidešimt vienas tūkstantis eurų 00 ct"},
        {15000, " eurai", "Penkiolika tūkstančių eurų 00 ct"},
        {22.05, "EUR", "Dvidešimt du EUR 05 ct"},
        {999999999.99, " eurai",
         "Devyni šimtai devyniasdešimt devyni milijonai devyni šimtai devyniasdešimt devyni tūkstančiai "
         "devyni šimtai devyniasdešimt devyni eurai 99 ct"},
        {1000000000, " eurai", "Vienas milijardas eurų 00 ct"},
        {2000000000000.0, " eurai", "2000000000000 eurų 00 ct"},
        {600, " eurai", "Šeši šimtai eurų 00 ct"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::AmountInWords(QString::fromUtf8(c.currency), "ct", c.amount), QString::fromUtf8(c.expected))
            << c.amount;
}

// Neither NaN nor infinity has digits to spell, so both languages answer with an empty text.
TEST(AmountInWords, NotANumberGivesNoWords) {
    EXPECT_EQ(core::AmountInWords(" eurai", "ct", std::nan("")), "");
    EXPECT_EQ(core::AmountInWordsEnglish("EUR", "ct", HUGE_VAL), "");
}

TEST(AmountInWords, English) {
    const WordsCase cases[] = {
        {0, "EUR", "Zero"},
        {1, "EUR", "One EUR 00 ct"},
        {11, "EUR", "Eleven EUR 00 ct"},
        {21, "EUR", "Twenty one EUR 00 ct"},
        {100, "EUR", "One hundred EUR 00 ct"},
        {1000, "EUR", "One thousand EUR 00 ct"},
        {1000000, "EUR", "One million EUR 00 ct"},
        {1234.50, "EUR", "One thousand two hundred thirty four EUR 50 ct"},
        {0.75, "EUR", "EUR 75 ct"},
        {8, "EUR", "Eigth EUR 00 ct"},
        {-310.2, "USD", "Three hundred ten USD 20 ct"},
        {999999999.99, "EUR",
         "Nine hundred ninety nine million nine hundred ninety nine thousand nine hundred ninety nine EUR 99 ct"},
        {3000000000.0, "EUR", "Three billion EUR 00 ct"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::AmountInWordsEnglish(QString::fromUtf8(c.currency), "ct", c.amount),
                  QString::fromUtf8(c.expected))
            << c.amount;
}

}  // namespace
