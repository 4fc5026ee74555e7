// Tpirkforma ("Pirkimų sąskaitos") and Tpardforma ("Pardavimų sąskaitos"):
// the default ledger accounts of purchase and sales documents (roles Poz1 /
// Poz2 of SASK.DB and the 10-character slots of PIRKSASK.DB / PARDSASK.DB)
// and the last document numbers. Window-free.
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace refdata {

class DefaultAccounts {
public:
    enum class Side { Purchase, Sales };

    // The number edits of each side, in the window's order.
    enum Number {
        // purchase
        PurchaseInvoiceNr,   // PIRKSASK Faktnr
        PurchaseBookNr,      // PIRKSASK Knygnr
        PaymentNr,           // PIRKSASK Moknr
        PurchasePrepayNr,    // param.db 102 Pav2
        ImportVatClient,     // PIRKSASK PavNr
        // sales
        SalesInvoiceNr,      // PARDSASK Faktnr
        SalesPrepayNr,       // param.db 103 Pav2
        ReceiptNr,           // PARDSASK Moknr
        SalesReturnNr,       // PARDSASK Knygnr
        WriteOffNr,          // param.db 104 Pav2
        MovementNr,          // param.db 105 Pav2
        DocumentSeries,      // param.db 106 Lauk1
        DocumentNumber,      // param.db 106 Lauk2
        DocumentNumberLength,// param.db 106 Pav2
        NumberCount
    };

    static constexpr int kSlot = 10;  // characters per account slot

    DefaultAccounts(Side side, const QString &dataFolder);

    Side side() const { return side_; }
    int accountCount() const { return side_ == Side::Purchase ? 15 : 17; }
    int advanceIndex() const { return side_ == Side::Purchase ? 4 : 6; }
    static bool numberBelongsTo(Number n, Side side) {
        return side == Side::Purchase ? n <= ImportVatClient : n >= SalesInvoiceNr;
    }

    // Appends the numbering records this side shows when missing, then fills
    // the accounts from the roles, the VAT code and the numbers.
    void load();

    std::vector<QString> accounts;  // index = role - 101
    QString vatCode;                // purchase only: PIRKSASK's eighth field
    QString numbers[NumberCount];

    // An account edit's text: over 10 characters gives error 21 and is cut.
    QString limitAccount(const QString &text) const;
    // Leaving an account edit: a code missing from SASK.DB gives error 8 (the
    // text stays and may be saved). True when found or empty.
    bool checkAccount(const QString &text) const;

    // Saves everything in one transaction: the numbering records, the roles
    // (all reset, then tagged in the side's order), the settings record (a
    // last number only when it was changed here, over the record as it is
    // now). Then refills the shared account array. A failure shows its message,
    // writes nothing and returns false.
    bool save();
    // After a refused save: the edit to focus (an account index, or
    // NumberCount + number), -1 when none.
    int failedEdit() const { return failedEdit_; }

    // Runs inside the save's transaction right after the roles are reset.
    std::function<void()> afterRolesReset;

    // The slot text of accounts: each padded or cut to 10 characters.
    static QString slotText(const std::vector<QString> &accounts);
    // The account of a slot: up to its first blank.
    static QString slotAccount(const QString &text, int index);

private:
    void tagRoles();
    void writeSettingsRecord();
    void writeNumberingRecords();
    bool validate();

    Side side_;
    QString dataFolder_;
    QString loaded_[NumberCount];  // as read: an untouched number is not written
    int failedEdit_ = -1;
};

}  // namespace refdata
