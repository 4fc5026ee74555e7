// The cash expense order (TKioForm, "Kasos išlaidų orderis") without its
// window: one numbered row of KASA.DB paid out of the cash desk to a person.
// Its edits as values, the confirmation box as an explicit state (armed,
// touched), the record commands and the save: the row and its ledger
// operation of type 7 (credit the cash account, debit the correspondent
// account) written in one transaction that also takes the number. A
// confirmed order stays read-only and cannot be deleted; deleting its
// operation in the ledger releases it. Also the texts dictionary ordteks.db
// of its "Pagrindas" field (TNtekstas).
#pragma once

#include "core/asks.h"

#include <QString>

#include <functional>

namespace payments {

inline constexpr int kCashOrderOperation = 7;  // Dtip of the ledger operation
inline constexpr int kCashOrderKind = 2;       // TIPAS of the rows this window writes
// The save of a confirmed order refuses when no account carries role 106.
inline constexpr char kNoCashAccountText[] = "Nenurodyta kasos sąskaita (Poz1 106).";
// Another station confirmed the order meanwhile: it is not changed or deleted.
inline constexpr char kCashOrderConfirmedText[] =
    "Orderis jau patvirtintas. Jį keisti galima tik pašalinus jo operaciją iš žurnalo.";

class CashOrderModel {
public:
    // An empty folder follows the open database.
    explicit CashOrderModel(const QString &dataFolder = QString());

    QString dataFolder() const { return dataFolder_; }

    // ---- the edits
    QString numberText;   // Edit1 "Kasos išlaidų orderis &Nr. :"
    QString date;         // the order date, yyyy.mm.dd (Label3 shows it in words)
    QString account;      // Edit2 KSASK
    double amount = 0;    // Edit4 SUMA
    QString employeeText; // Edit5 Tpkodas
    QString recipient;    // Edit6 KAM "&Išduoti : "
    QString basis;        // Edit7 PAGR "&Pagrindas : "
    QString annex;        // Edit8 PRIED "P&riedėlis : "
    QString identity;     // Edit9 PAGAL "Paga&l : "
    bool box = false;     // CheckBox1 "  Pa&tvirtinti"

    // ---- state
    qint64 number = 0;
    bool isNew = false;
    bool modified = false;
    bool confirmed = false;  // stored with Tpoz "T"
    bool editable = true;
    int armed = 0;
    bool touched = false;
    QString listOrder = QStringLiteral("Nr");  // the list's sort field names
    // The last save stopped on the correspondent account (the focus goes there).
    bool accountRefused = false;

    // The order date in words (Label3).
    QString dateText() const;
    // Edit4 as shown: "0.00" padded on the left to 10 places.
    QString amountText() const;
    // Edit1 writable: a new order only.
    bool numberEditable() const { return isNew; }
    bool deleteEnabled() const { return !isNew && editable && !confirmed; }
    // The number the next new order proposes: the last NR + 1 (1 for none).
    qint64 nextNumber() const;

    // ---- record commands
    // "Naujas" and "Kopija": a new order under the next number; a copy keeps
    // every field and the date and starts unconfirmed.
    void Nforma(bool copy);
    // Shows the stored order of that number; false when there is none.
    bool ShowOrder(qint64 nr);
    // Question 2 when modified; "Taip" saves. False: stay where it is.
    bool AskSaveChanges(const core::Answers &answers);
    // The save; false when a check refused it or it failed (message shown).
    bool Uzrasyti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    // Question 3, then the unconfirmed order's row goes. False: nothing deleted.
    bool Pasalinti(const core::Answers &answers, const std::function<void()> &beforeCommit = {});
    // The previous and next order in the list's order; false at either end.
    bool Ankstesnis(const core::Answers &answers);
    bool Kitas(const core::Answers &answers);
    void SetModified() { modified = true; }

    // ---- the edits left; false: the focus goes back to the edit
    bool Edit1Exit(const QString &text);
    bool Edit4Exit(const QString &text);
    // The employee looked up: recipient, identity and, when the account is
    // empty, the employee's account or the role 111 account.
    bool Edit5Exit(const QString &text);
    // The typed date (Edit10) expanded; false with the conversion message
    // when it is still no date (the date stays, the entry stays open).
    bool Edit10Exit(const QString &text);
    void dateBack();
    void dateForward();
    // The box's new state after it was ticked or cleared.
    bool CheckBox1Click(bool checked);

private:
    void clearEdits();
    bool move(const core::Answers &answers, int step);
    QString dataFolder_;
};

// The texts dictionary ordteks.db of the orders' "Pagrindas" field.
class OrderTexts {
public:
    explicit OrderTexts(const QString &dataFolder = QString());
    // The last code + 1; 1 for an empty table.
    int nextCode() const;
    bool codeTaken(int code) const;
    // Appends the text in one transaction; false (nothing written) when the
    // code was taken meanwhile.
    bool add(int code, const QString &text);

private:
    QString dataFolder_;
};

}  // namespace payments
