// Small shared operations on texts and numbers: the Lithuanian letters of old
// DOS files, padding and replacing, work-table names, and the SQL condition of
// a user's list of values and ranges.
#pragma once

#include "platform/forward.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace core {

// ---- code pages: only the 18 Lithuanian letters change, every other byte passes
QByteArray DosToWin1257(const QByteArray &bytes);
QByteArray Win1257ToDos(const QByteArray &bytes);
// Text of an old DOS file, and text written for one.
QString fromDosLt(const QByteArray &bytes);
QByteArray toDosLt(const QString &text);
// a-z and the small Lithuanian letters raised; everything else unchanged.
QString UpperCaseLt(const QString &text);

// ---- numbers
// The text as a number ('.' or ',' as decimal separator), else the default.
double StrToFloatDef(const QString &text, double def);

// A number read from an outside file (bank statements, sheets, imports):
// blanks around, an optional sign, digits, and one decimal separator ('.' or
// ',' in the Decimal form, '.' only in the Point form, ',' only in the Comma
// form) with digits; the Cell form is the Point form with the exponent a
// spreadsheet writes for a general number ("1e-07", "1.5E+20"). Nothing else:
// no "nan" or "inf", no digit groups. Every importer reads its numbers
// through it (or FileLineNumbers below, built on it), so that a number it
// passes is finite and within `largest` (by default the largest amount a
// number field keeps to the cent); a minus zero reads as 0. False (and
// *value 0) for anything else.
enum class FileNumberForm { Decimal, Point, Whole, Comma, Cell };
inline constexpr double kLargestFileNumber = 999999999999.99;
bool ReadFileNumber(const QString &text, double *value, FileNumberForm form = FileNumberForm::Decimal,
                    double largest = kLargestFileNumber);

// How one field of an outside file holds its number.
struct FileNumberRule {
    FileNumberForm form = FileNumberForm::Decimal;
    // Rounded by the system's rounding to the decimals the field keeps; -1 as read.
    int decimals = -1;
    // The workstation's reading fall-back of the old imports: a text that does
    // not read is read again as the text before its first ',' + '.' + at most
    // this many characters after it; -1 none.
    int commaKeep = -1;
    bool emptyIsZero = false;  // an empty field is 0 where the layout reads it so
    bool negative = true;      // false: a value below 0 is refused
    double largest = kLargestFileNumber;

    FileNumberRule(FileNumberForm f = FileNumberForm::Decimal) : form(f) {}
    // The workstation's decimal separator alone ('.' the Point form, ',' the Comma form).
    static FileNumberRule separator(QChar decimalSeparator);
    // A whole number: a code, a count (at most the largest int).
    static FileNumberRule whole();
    FileNumberRule &zeroWhenEmpty() { emptyIsZero = true; return *this; }
    FileNumberRule &keep(int d) { decimals = d; return *this; }
    FileNumberRule &commaFallBack(int k) { commaKeep = k; return *this; }
    FileNumberRule &notNegative() { negative = false; return *this; }
    FileNumberRule &upTo(double l) { largest = l; return *this; }
};
// The text by the rule; false (and *value 0) when the rule refuses it.
bool ReadFileField(const QString &text, const FileNumberRule &rule, double *value);
// The refusal of another field of a file: "Eilutė 3, laukas 2: „x“ – ne data".
QString FileFieldRefusal(int line, const QString &field, const QString &text, const QString &why);
// The refusal of a line cut short (catalogue).
QString FileLineShortRefusal(int line, int have, int needed);
// The refusal of a field (catalogue): "Eilutė 3, laukas 6: „nan“ – ne
// skaičius"; a long text is cut so that the message keeps its end.
QString FileNumberRefusal(int line, const QString &field, const QString &text);
// An amount computed from a file's numbers (a quantity times a price, a sum
// converted by a rate, a document's total) is held to the bound of a number
// read: finite and at most kLargestFileNumber in absolute value.
bool FileAmountFits(double amount);
// The refusal of such an amount (catalogue): "Eilutė 3, laukas 5:
// „12000000000000.00“ – suma per didelė", the field the amount is computed at.
QString FileAmountRefusal(int line, const QString &field, double amount);

// The numbers of one line (or sheet row) of a file, each read by its rule.
// The first field refused is kept with the line and the field named; the
// importer refuses the line's document with refusal().
class FileLineNumbers {
public:
    explicit FileLineNumbers(int line) : line_(line) {}
    // The field's number (field from 1, or a sheet's column letter); 0 and
    // the line refused when the rule refuses it.
    double read(int field, const QString &text, const FileNumberRule &rule = {});
    double read(const QString &field, const QString &text, const FileNumberRule &rule = {});
    // Refuses the line for the field's text (a reading of its own failed).
    void refuse(const QString &field, const QString &text);
    // An amount computed from the line's numbers at the field: itself, or 0
    // and the line refused when it does not fit (FileAmountFits).
    double amount(int field, double value);
    double amount(const QString &field, double value);
    // A line cut short (fewer fields than the layout reads) is refused:
    // "Eilutė 5: laukų 8, reikia 16 – eilutė nepilna".
    void needFields(int have, int needed);
    bool refused() const { return !refusal_.isEmpty(); }
    const QString &refusal() const { return refusal_; }
    int line() const { return line_; }

private:
    int line_;
    QString refusal_;
};
// The number text formatted with a mask such as "0.00" or "#,##0.000": the
// decimals after the point, digit groups when the mask holds ','. Empty for
// an empty text or one that is not a number.
QString FormatNumberText(const QString &numberText, const QString &mask);

// ---- padding and replacing
QString PadRight(const QString &text, int length);
QString PadLeftWith(const QString &text, const QString &pad, int length);
QString PadWith(const QString &text, const QString &pad, int count, int side);
// Fixed-width printing: Width - length pairs of blanks in front (one more
// pair for a leading '-').
QString PadNumberLeft(const QString &text, int width);
// At most n characters, cut after the last separator (blank, '"', '.', ',', ';')
// near the end.
QString TruncateAtWord(const QString &text, int n);

enum ReplaceFlags { ReplaceAllFlag = 1, IgnoreCaseFlag = 2 };
QString ReplaceText(const QString &text, const QString &find, const QString &replace, int flags);
QString ReplaceFirstIgnoreCase(const QString &text, const QString &find, const QString &replace);
// Every occurrence replaced until none is left; a replacement that itself
// holds the searched text is done in one pass instead of looping forever.
QString ReplaceAll(const QString &find, const QString &replace, const QString &text);
QString RemoveBlanks(const QString &text);
int FindFirstOfChars(const QString &set, const QString &text);  // 1-based; 0 none
// "a-b" or "a:b" split at the last '-' or ':'; a text without them goes to
// both; an empty text leaves both unchanged. Each end cut to its capacity.
void SplitRange(const QString &text, QString *first, int firstCap, QString *second, int secondCap);

// The items a refusal names (cards, documents): at most kListedItems of
// them joined by ", ", then " ir kt." when there are more.
inline constexpr int kListedItems = 40;
QString ListedItems(const QStringList &items);

// ---- names and files
// Hour, minute and second unpadded (9:05:07 -> "957"), then '_' and a number
// that grows with every call, so every work table named with it is unique in
// the process even for two windows opened within one second.
QString TimeTag();
// The code character after current in 1-9, A-Z; "0" after the last. Always true.
bool NextCodeCharacter(QChar current, QChar *next);
QString AddTrailingBackslash(const QString &path);  // with the platform's separator
QString ProgramFolder();

// ---- documents and forms
struct DocumentCommentTemplates {
    QString contract = QStringLiteral("Pagal [Data] sutartį Nr. [Numeris]");
    QString order = QStringLiteral("Pagal [Data] užsakymą Nr. [Numeris]");
};
// The templates kept by the contract and order settings.
DocumentCommentTemplates &documentCommentTemplates();
QString FillDocumentComment(const QString &date, const QString &number, const QString &comment,
                            bool fromOrder);
QString PirkPardCondition(int kind);
QString CleanNameForTaxForm(const QString &text);

// ---- SQL of a value list
// Lines of SQL text holding only checked field names, keywords and '?'
// placeholders; the values typed by the user are in binds, in placeholder order.
struct SqlLines {
    QStringList lines;
    QVariantList binds;
    QString sql() const { return lines.join(QString()); }
    bool isEmpty() const { return lines.isEmpty(); }
};

// A value list typed by the user (items separated by ',' or ';', "a-b" or
// "a:b" a range) as a condition on field: " (", one line per item, ") ".
// A non-empty quote marks text values (blanks removed from the items); without
// it the values are bound as numbers where they read as numbers. Throws
// std::invalid_argument when field is not a plain (optionally qualified) name.
SqlLines BuildValueListCondition(const QString &field, const QString &valueList, const QString &quote);
// Adds " and " and the condition when the value list is not empty.
void AppendValueListCondition(const QString &field, const QString &valueList, const QString &quote,
                              SqlLines *target);
void AppendLines(SqlLines *target, const SqlLines &list);
void AppendLines(QStringList *target, const QStringList &list);
// Prepares the query with the text and binds the values (positional).
void PrepareWithBinds(db::Query &query, const SqlLines &sql);

// Returns after ms milliseconds, processing window messages meanwhile.
void WaitMilliseconds(int ms);

}  // namespace core
