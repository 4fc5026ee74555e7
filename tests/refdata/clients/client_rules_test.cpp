/*
 * Checks three client rules that take plain values and need no data folder: building a mailto
 * address from stored text, choosing the code of an imported client and finding the next row for a
 * standing payment. The tests run tables of inputs and expected results, and a failed case prints
 * its input. One more test repeats the payment rule until its range is used up.
 */
#include "refdata/client_rules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Semicolons and commas both separate addresses, and empty pieces are dropped. Characters such as
// ?, &, # and line breaks are percent-encoded, so they stay part of the address instead of
// starting a mail header: "?cc=" becomes "%3Fcc%3D".
TEST(ClientMailto, EncodesEachAddressAndJoinsThem) {
    struct Case {
        const char *stored;
        const char *url;
    } cases[] = {
        {"", "mailto:"},
        {"  ", "mailto:"},
        {"info@vilkas.lt", "mailto:info@vilkas.lt"},
        {" info@vilkas.lt ", "mailto:info@vilkas.lt"},
        {"a@x.lt;b@y.lt", "mailto:a@x.lt,b@y.lt"},
        {"a@x.lt, b@y.lt;;", "mailto:a@x.lt,b@y.lt"},
        {"a@x.lt?cc=boss@x.lt", "mailto:a@x.lt%3Fcc%3Dboss@x.lt"},
        {"a@x.lt&body=hi", "mailto:a@x.lt%26body%3Dhi"},
        {"a@x.lt\r\nBcc: c@z.lt", "mailto:a@x.lt%0D%0ABcc:%20c@z.lt"},
        {"jonas#1@x.lt", "mailto:jonas%231@x.lt"},
        {"100%@x.lt", "mailto:100%25@x.lt"},
        {"žiedas@ąžuolas.lt", "mailto:%C5%BEiedas@%C4%85%C5%BEuolas.lt"},
        {"o'brien+tag@x.lt", "mailto:o'brien+tag@x.lt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refdata::ClientMailtoUrl(QString::fromUtf8(c.stored)), QString::fromLatin1(c.url))
            << c.stored;
}

// After trimming, only whole numbers from 1 to 2147483647 serve as codes; anything else gives
// highest + 1. "1e9" and "nan" are listed because a floating-point parser would accept them.
TEST(ImportedClientCode, UsesTheCompanyCodeOnlyWhenItFitsAClientCode) {
    struct Case {
        const char *companyCode;
        qint64 highest;
        qint64 code;
    } cases[] = {
        {"123456789", 40, 123456789},
        {" 123456789 ", 40, 123456789},
        {"2147483647", 40, 2147483647},
        {"2147483648", 40, 41},   // one past the largest client code
        {"38001010123", 40, 41},  // an 11-digit personal code
        {"LT12345", 40, 41},
        {"12 345", 40, 41},
        {"0", 40, 41},
        {"-5", 40, 41},
        {"", 0, 1},
        {"abc", 0, 1},
        {"nan", 0, 1},
        {"1e9", 0, 1},
        {"12345678901234567890", 0, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refdata::ImportedClientCode(QString::fromLatin1(c.companyCode), c.highest), c.code)
            << c.companyCode;
}

// Kind 1 owns rows 110 to 299 and kind 2 rows 300 to 489. With no row used the first one is given,
// and after the last there is none, so kind 1 never runs into the rows of kind 2.
TEST(StandingPaymentParamRow, FillsTheWholeRangeOfEachKind) {
    struct Case {
        int kind;
        std::optional<int> highestUsed;
        std::optional<int> row;
    } cases[] = {
        {1, std::nullopt, 110}, {1, 110, 111}, {1, 297, 298}, {1, 298, 299},
        {1, 299, std::nullopt}, {2, std::nullopt, 300}, {2, 300, 301}, {2, 488, 489},
        {2, 489, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(refdata::NewStandingPaymentParamRow(c.kind, c.highestUsed), c.row)
            << c.kind << " " << c.highestUsed.value_or(-1);
}

TEST(StandingPaymentParamRow, TheHundredAndNinetiethPaymentTakesRow299) {
    std::optional<int> highest;
    int written = 0;
    // Each returned row is fed back as the highest used, until the range is full: 299 - 110 + 1 =
    // 190 rows.
    while (const std::optional<int> row = refdata::NewStandingPaymentParamRow(1, highest)) {
        highest = *row;
        ++written;
    }
    EXPECT_EQ(written, 190);
    EXPECT_EQ(highest, 299);
}

}  // namespace
