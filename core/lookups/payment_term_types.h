// The payment terms' types (Mter.db Tipas: "N" normal, "K" cash, "G" return,
// "L" charity) by term code, read once for a listing, a save or a
// recalculation, so that every reader of a document's term takes it by one
// rule: the code and the type compared without the blanks around them or
// the case of their letters (the term card keeps both in upper case; a
// lower-case "g" the card itself shows as a return is one).
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace core {

class PaymentTermTypes {
public:
    // Mter.db of the data folder, walked once.
    explicit PaymentTermTypes(const QString &dataFolder);

    // The term's type in upper case; nothing for no term or one not in the
    // dictionary.
    std::optional<QString> find(const QString &term) const;
    // The same, "" for no term or one not in the dictionary.
    QString of(const QString &term) const { return find(term).value_or(QString()); }
    QString of(const QVariant &term) const { return term.isNull() ? QString() : of(term.toString()); }
    // A return term ("G"): a purchase document on it is a return to the supplier.
    bool isReturn(const QString &term) const { return of(term) == QLatin1String("G"); }

private:
    QHash<QString, QString> types_;
};

// The return term of the dictionary: the code of the first term of type "G"
// in key order (trimmed); nothing when there is none.
std::optional<QString> FirstReturnTerm(const QString &dataFolder);

// The term a return is stored under, read inside the save's write so that
// every reader of the dictionary takes the return as one: the first return
// term; with none, the term "G" ("Grąžinimas", type "G") is added first
// (`added`). Nothing when the code "G" is a term of another type.
struct ReturnTerm {
    QString code;
    bool added = false;
};
std::optional<ReturnTerm> ReturnTermForSave(const QString &dataFolder);

}  // namespace core
