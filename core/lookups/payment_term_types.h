// The payment terms' types (Mter.db Tipas: "N" normal, "K" cash, "G" return,
// "L" charity) by term code, read once for a listing, a save or a
// recalculation, so that every reader of a document's term takes it by one
// rule: the code and the type compared without the blanks around them or
// the case of their letters (the term card keeps both in upper case; a
// lower-case "g" the card itself shows as a return is one). Where two
// stored codes read as one ("G" and "g"), the first in key order is the
// term. Report SQL reads the terms by the same rule through
// PaymentTermsSql and TermCodeSql.
#pragma once

#include "platform/forward.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace core {

class PaymentTermTypes {
public:
    // No terms: no term is a return.
    PaymentTermTypes() = default;
    // Mter.db of the data folder, walked once.
    explicit PaymentTermTypes(const QString &dataFolder);

    // A code or a type as the rule reads it: without the blanks around it,
    // its letters a-z in upper case (as SQL's upper(trim()) reads it).
    static QString key(const QString &text);

    // The term's type in upper case; nothing for no term or one not in the
    // dictionary.
    std::optional<QString> find(const QString &term) const;
    // The same, "" for no term or one not in the dictionary.
    QString of(const QString &term) const { return find(term).value_or(QString()); }
    QString of(const QVariant &term) const { return term.isNull() ? QString() : of(term.toString()); }
    // A return term ("G"): a purchase document on it is a return to the supplier.
    bool isReturn(const QString &term) const { return of(term) == QLatin1String("G"); }
    bool isReturn(const QVariant &term) const { return of(term) == QLatin1String("G"); }
    // The term's days (Dienos); 0 for no term or one not in the dictionary.
    int days(const QString &term) const;
    // The return term: the stored code (trimmed) of the first code in key
    // order whose reading no earlier code of another type takes; nothing
    // when there is none.
    const std::optional<QString> &firstReturn() const { return firstReturn_; }

private:
    struct Term {
        QString type;
        int days = 0;
    };
    QHash<QString, Term> terms_;
    std::optional<QString> firstReturn_;
};

// Puts a cursor of Mter.db on the term the rule reads `code` as (the first
// stored code in key order that reads so); false when there is none.
bool FindPaymentTerm(db::Table &terms, const QString &code);

// The return term of the dictionary (PaymentTermTypes::firstReturn).
std::optional<QString> FirstReturnTerm(const QString &dataFolder);

// The term a return is stored under, read inside the save's write so that
// every reader of the dictionary takes the return as one: the first return
// term; with none, the term "G" ("Grąžinimas", type "G") is added first
// (`added`). Nothing when the code "G", read as the rule reads codes, is a
// term of another type.
struct ReturnTerm {
    QString code;
    bool added = false;
};
std::optional<ReturnTerm> ReturnTermForSave(const QString &dataFolder);

// The payment terms of the data folder as the rule reads them, for the FROM
// or JOIN of report SQL: "(SELECT ...) alias", one row per code as the rule
// reads it (the first stored one in key order), with the columns Kodas and
// Tipas as the rule reads them and Pavad, Dienos, Bsask as stored. Join it
// on alias.Kodas = TermCodeSql(the document's term column). The folder must
// be in use (a Query on it exists).
// The planner costs each look-up of this subquery as several rows: a statement
// that finds its rows by a date index and orders by another key may walk that
// key's index instead (keep the date's: ORDER BY +column, or join the terms last).
QString PaymentTermsSql(const QString &dataFolder, const QString &alias);
// A document's term column as the rule reads codes: upper(trim(column)).
QString TermCodeSql(const QString &column);
// "alias.Kodas = TermCodeSql(termColumn)": the condition joining them.
QString PaymentTermOn(const QString &alias, const QString &termColumn);
// "PaymentTermsSql(alias) ON PaymentTermOn(alias, termColumn)", for a LEFT
// JOIN of a document's term.
QString PaymentTermJoin(const QString &dataFolder, const QString &alias, const QString &termColumn);

}  // namespace core
