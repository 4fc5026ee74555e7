// The client card without its window: one client of Pirktiek.db with its
// other bank accounts (tieksask.db) and its own departments (tiekpadal.db),
// each table's edits kept in a cache until one save writes all three.
#pragma once

#include "refdata/model_helpers.h"
#include "core/forward.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace refdata {

class ClientCardModel : public DetailCardModel {
public:
    explicit ClientCardModel(const QString &folder);
    ~ClientCardModel() override;

    // The client fields the card edits, with their limits.
    static core::DictionaryDescription description();

    core::DictionaryCardModel &client() { return *card_; }
    const core::DictionaryCardModel &client() const { return *card_; }
    core::GridEditModel &accounts() { return *accounts_; }
    core::GridEditModel &departments() { return *departments_; }

    // The list's index fields as handed over: exactly "TPAV" makes the moves
    // follow the names, anything else the codes.
    void setListIndexFields(const QString &fields);
    bool followsNames() const { return followsNames_; }

    // Shows the stored client with its accounts and departments; false (and
    // nothing changed) when there is none.
    bool load(qint64 code);
    qint64 code() const;
    bool hasClient() const { return card_->hasRow(); }
    bool isCopy() const { return copyCode_ >= 0; }
    qint64 copyCode() const { return copyCode_; }

    // The highest client code + 1 (1 for an empty table).
    static qint64 nextClientCode(const QString &folder);
    // "Naujas": an empty client under the next code, no accounts, no departments.
    void startNew();
    // "Kopija": a new client under the next code with exactly TPav, Adres,
    // Kontakt, Telef, Fax, Ksask1-Ksask4, Ikodas and Pnuol of the shown one,
    // and the bank code and account of its first 30 accounts. False when no
    // client is shown.
    bool startCopy();

    // Typed text of a client field (limits as the description says; dates
    // yyyy.mm.dd, numbers with ',' or '.'). A new client's code carries its
    // cached accounts and departments along; a main bank code found in
    // banks.db fills the bank's name. Returns the text the field keeps.
    QString setText(const QString &field, const QString &text);

    // Checks the code and the debt accounts Ksask1 and Ksask2, stamps the
    // dates and writes the client, its accounts and its departments in one
    // transaction. A refusal shows its message (a repeated key: the failing
    // table's), keeps every edit and names the field to focus.
    SaveResult save() override;

    // A client named by a purchase or a sale gives message 15; otherwise
    // question 7 and, on "Taip", the client, its accounts and its departments
    // go in one transaction and the card shows the next client. "Ne" writes
    // nothing, not even the pending edits. True when deleted.
    bool remove();

    // Steps in the order followed; false when there is nowhere to go.
    bool move(Move where) override;
    void discard() override;

    // Leaving an account field (Ksask1-Ksask4): a non-empty account missing
    // from the chart gives message 8; false then.
    bool checkAccountField(const QString &field);
    // The symbol of the client's currency; empty for none or "0". An unknown
    // code gives message 7 and none.
    std::optional<QString> currencySymbol();
    // Leaving the company code: another client with it gives the warning
    // (the card still saves). Returns that client.
    std::optional<qint64> warnAboutCompanyCode();
    // The name an account row shows for its bank code.
    QString bankName(const QString &bankCode) const;
    // The name shown beside Miestas (the city's) and Agentas or
    // Vadybininkas (the employee's); empty for an empty or unknown code.
    QString codeName(const QString &field) const;
    // "mailto:" with the client's addresses.
    QString mailtoUrl() const;

private:
    void showDetails(qint64 code, bool stored);

    std::unique_ptr<core::GridEditModel> accounts_;
    std::unique_ptr<core::GridEditModel> departments_;
    bool followsNames_ = false;
    qint64 copyCode_ = -1;
    mutable QHash<QString, QString> bankNames_;
};

}  // namespace refdata
