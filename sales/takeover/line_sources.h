// The files the sales invoice's line take-over reads: cash-register and card
// terminal files and workbooks, each cut into source lines (goods code or
// article, quantity, price, sum) by a pure reader. A reader either gives all
// its lines or, on a value it cannot convert or a file it cannot read, none
// with a message naming the file line or sheet row.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace sales::takeover {

// The list of sources in the dialog's order.
enum class Source {
    Production = 0,
    Datecs = 1,
    UvsCash = 2,
    UvsCards = 3,
    Empirija = 4,
    Vilkasa = 5,
    Koopdi = 6,
    Euro2000 = 7,
    Omron = 8,
    Workbook = 9,
    Pelmora = 10,
    Euro2000ByArticle = 11,
};
inline constexpr int kSourceCount = 12;
QStringList SourceTexts();

struct SourceLine {
    int row = 0;          // file line, record or sheet row (from 1)
    int code = 0;         // goods code (-1: no number)
    QString article;      // looked up when byArticle
    bool byArticle = false;
    double quantity = 0;
    double price = 0;
    double sum = 0;
    double vatPercent = 0;  // Empirija: the VAT the price contains
};

struct SourceRead {
    QList<SourceLine> lines;
    QString error;  // set: nothing read
    // Pelmora: C2 without its leading "X" and D4 as written.
    QString buyerDepartment, invoiceDate;
};

// Text lines of a register file: Windows-1257, each cut at 255 characters;
// error set when the file cannot be read.
struct RegisterText {
    QStringList lines;
    QString error;
};
RegisterText ReadRegisterText(const QString &path);

// UVS: fields cut at ","; a numeric field counts only with a comma after it.
SourceRead ParseUvs(const QStringList &lines, bool cards);
// Empirija IMI bank DOS.
SourceRead ParseEmpirija(const QStringList &lines);
// VILKASA POS: ";"-separated, the article in field 4, sum in hundredths
// (field 5), quantity in thousandths (field 6).
SourceRead ParseVilkasa(const QStringList &lines);
// Omron: up to three 40-character records after the first 8 characters.
SourceRead ParseOmron(const QStringList &lines);

// dBase register tables: DATECS (Code, Quantity, Totalvalue) and the
// EURO 2000T's Eura_PLU.dbf (Kodas, Kiekis, Suma; by article: Kodas as text).
SourceRead ReadDatecs(const QString &path);
SourceRead ReadEuro2000(const QString &path, bool byArticle);
// The EURO 2000T table in the register folder.
QString Euro2000File(const QString &registerFolder);

// Workbooks (the active sheet): plain (A code, D quantity, E price, F sum,
// from row 1), Pelmora (C article or code, E quantity, from row 7, C2 and
// D4), KOOPDI (A code, B quantity, C price, from row 1 to the row of code 0).
SourceRead ParseWorkbook(const excel::SheetCells &cells);
SourceRead ParsePelmora(const excel::SheetCells &cells);
SourceRead ParseKoopdi(const excel::SheetCells &cells);

}  // namespace sales::takeover
