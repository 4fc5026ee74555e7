// The data engine's value types: error codes, field and table definitions and
// record filters, shared by the engine's other public headers. Headers that
// need only these include this file alone.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace db {

// ---------------------------------------------------------------- errors

// Codes in the manner of the old engine, so the message layer can translate.
enum class ErrorCode : int {
    None = 0,
    KeyViolation = 0x2601,
    RequiredField = 0x2704,
    RecordLocked = 0x2801,
    UnlockFailed = 0x2802,
    TableBusy = 0x2803,
    DirBusy = 0x2804,
    FileLocked = 0x2805,
    DirReadOnly = 0x2904,
    DbReadOnly = 0x2905,
    FieldReadOnly = 0x2906,
    NoSuchTable = 0x2A04,
    TableExists = 0x2A05,
    TableReadOnly = 0x2A0B,
    IndexReadOnly = 0x2A0F,
    NoSuchIndex = 0x2A0D,
    NoSuchField = 0x2A0E,
    InvalidFieldType = 0x2A10,
    NotEditing = 0x2A20,
    NoCurrentRecord = 0x2A21,
    BadArgument = 0x2A22,
    ConvertError = 0x2A30,  // text could not be converted to the field's type
    NotAllowed = 0x2A40,    // a statement Query does not run (structure, files, settings)
    SqlError = 0x3000,
    IoError = 0x3001,
};

class DbError : public std::runtime_error {
public:
    DbError(ErrorCode code, const QString &message);
    ErrorCode code() const { return code_; }
    int codeValue() const { return static_cast<int>(code_); }
    QString message() const { return message_; }

private:
    ErrorCode code_;
    QString message_;
};

// ---------------------------------------------------------------- structure

enum class FieldType {
    Alpha,     // A: text of size n; longer values are cut
    Number,    // N
    Money,     // $
    Bcd,       // #
    Short,     // S
    Integer,   // I
    AutoInc,   // +
    Date,      // D: text yyyy.mm.dd
    Time,      // T: text hh:nn:ss
    DateTime,  // @: text yyyy.mm.dd hh:nn:ss
    Logical,   // L: 0/1
    Memo,      // M
    FmtMemo,   // F
    Graphic,   // G
    Ole,       // O
    Binary,    // B
    Bytes,     // Y
};

// The structure-file letter of a type; false when the letter is unknown.
bool fieldTypeFromLetter(QChar letter, FieldType *type);
QChar fieldTypeLetter(FieldType type);
bool isTextType(FieldType t);     // Alpha, Memo, FmtMemo
bool isNumericType(FieldType t);  // Number, Money, Bcd, Short, Integer, AutoInc, Logical
bool isDateLikeType(FieldType t); // Date, Time, DateTime
bool isBlobType(FieldType t);     // Graphic, Ole, Binary, Bytes

struct FieldDef {
    QString name;
    FieldType type = FieldType::Alpha;
    int size = 0;  // counts for Alpha (and Bytes)
    bool required = false;
};

struct IndexDef {
    QString name;        // primary: the field list text itself ("Dtip;Dnum")
    QStringList fields;  // in key order
    bool primary = false;
    bool unique = false;  // primary implies unique
    bool caseInsensitive = false;
    bool descending = false;
};

struct TableDef {
    QList<FieldDef> fields;
    QList<IndexDef> indexes;  // primary first when present

    int fieldIndex(const QString &name) const;  // -1 when missing (case-insensitive)
    const IndexDef *primary() const;
};

// ---------------------------------------------------------------- filters

// Structured record filter; compiled to SQL with bound values.
struct Condition {
    enum Op { Eq, Ne, Lt, Le, Gt, Ge, IsNull, NotNull, StartsWith, EndsWith, Contains, And, Or, Not };
    Op op = And;
    QString field;
    QVariant value;
    bool caseInsensitive = false;
    QList<Condition> children;  // And / Or / Not

    static Condition eq(const QString &f, const QVariant &v) { return leaf(Eq, f, v); }
    static Condition ne(const QString &f, const QVariant &v) { return leaf(Ne, f, v); }  // blanks included
    static Condition lt(const QString &f, const QVariant &v) { return leaf(Lt, f, v); }
    static Condition le(const QString &f, const QVariant &v) { return leaf(Le, f, v); }
    static Condition gt(const QString &f, const QVariant &v) { return leaf(Gt, f, v); }
    static Condition ge(const QString &f, const QVariant &v) { return leaf(Ge, f, v); }
    static Condition isNull(const QString &f) { return leaf(IsNull, f, {}); }
    static Condition notNull(const QString &f) { return leaf(NotNull, f, {}); }
    static Condition startsWith(const QString &f, const QString &v, bool ci = false);
    static Condition endsWith(const QString &f, const QString &v, bool ci = false);
    static Condition contains(const QString &f, const QString &v, bool ci = false);
    static Condition all(const QList<Condition> &c);
    static Condition any(const QList<Condition> &c);
    static Condition negate(const Condition &c);
    bool isEmpty() const { return op == And && children.isEmpty(); }

private:
    static Condition leaf(Op op, const QString &f, const QVariant &v);
};

}  // namespace db
