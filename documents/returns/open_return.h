// The return kernel: what the sales and purchase returns' models share,
// written once. The folders they read and keep their buffers in (a goods
// buffer and an account buffer of their own), the header values and states
// both have, and the steps both take alike: a new return, a stored one
// shown, an invoice's header taken, the department and invoice left, the
// rows' quantity, sum and typed VAT, the save and delete frames. The sides
// are data (`OpenReturnKind`: buffers, tables, the account grouping) and
// named hooks where a purchase return and a sales return truly differ; each
// model adds its partner, rows, totals and rules.
#pragma once

#include "core/asks.h"
#include "documents/forward.h"
#include "documents/returns/return_totals.h"
#include "documents/stored_codes.h"
#include "platform/forward.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <array>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace core {
struct CurrentClientRecord;
struct CurrentDepartmentRecord;
}

namespace documents {

struct ReturnSaveSide;
enum class ReturnSaved;

// The buffers' names and structures and the stored headers' table.
struct OpenReturnKind {
    const char *linesPrefix, *accountsPrefix;
    const db::TableDef &lines, &accounts;
    const char *headerTable, *numberField;  // where a new number is checked
    const char *linesTable;     // the stored lines of returns and invoices
    const char *postingsTable;  // the stored return's account lines (Bsask, Sapoz, Suma)
    bool accountsByDepartment;  // a stored account row per account and department, else per account
    bool departmentWhenReadOnly;  // the department is looked up on a confirmed return too
};

// The settings both returns read from the .pdb.
struct ReturnSettingsCommon {
    bool keepZeroQuantities = true;  // [FAKTURA] GrazinimeNulinKiekiai
    bool salePrices = false;         // [Pirkimai] PirkimaiPardKaina
    bool contractShown = false;      // [SUTARTYS] <contractKey>
};
// Reads them (the company's sale-price setting when there is no .pdb);
// `side` reads the side's own keys from the open file.
void ReadReturnSettings(ReturnSettingsCommon &s, const QString &pdbPath, const char *contractKey,
                        const std::function<void(ini::IniFile &)> &side = {});

class OpenReturn {
public:
    virtual ~OpenReturn();
    OpenReturn(const OpenReturn &) = delete;
    OpenReturn &operator=(const OpenReturn &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString pdbPath() const { return pdbPath_; }
    QString linesTable() const;
    QString accountsTable() const;

    core::Answers answers;

    // ---- header (the window's edits)
    int number = 0;
    QString numberText;
    QString date;          // yyyy.mm.dd
    QString invoiceText;   // "Faktūros Nr." (GrazFaktura)
    int contract = 0;
    int department = 0;
    QString departmentName;
    QString comment;
    int currency = 0;
    double rate = 1;
    int units = 1;
    QString debtAccount;   // of the invoice loaded last

    // ---- states
    bool isNew = false;
    bool modified = false;  // "Gerai" on
    bool changed = false;   // asks to save
    bool confirmed = false; // the box "P&atvirtinti"
    bool storedConfirmed = false;
    bool posted = false;
    bool linesLoaded = false;
    QString departmentSuffix, departmentStockAccount;
    // The return term; the save takes it again inside its write.
    QString returnTerm = QStringLiteral("G");
    QString caption;
    // Where the code the last save refused stands ("TpKodas", "PKodas").
    CodePlace refusedCode;

    bool readOnly() const { return storedConfirmed; }
    // Gerai, Naujas, Kopija, Pašalinti, Spausdinti, Ankstesnis, Kitas, Nutraukti.
    std::array<int, 8> toolbarState() const;

    // Question 2 when changed with rows ("Taip" saves): false to stay.
    bool AskSaveChanges();
    virtual void NewReturn() = 0;
    virtual bool LoadReturn(int returnNumber) = 0;
    // An invoice's lines with what is left of them to return.
    virtual void LoadInvoiceLines(int invoice) = 0;
    virtual void RecalcReturn() = 0;
    // A new return's number (messages 3 and 4; a number below 1 is none);
    // false when refused.
    bool CheckReturnNumber();
    void SetModified();
    // The edits left: the invoice number (its lines loaded), the department.
    void LeaveInvoice(const QString &text);
    bool LeaveDepartment(int code);
    // The buffers' rows as the window shows them (each field's value of its
    // type) and the place of a field in them (-1 for none).
    QList<QVariantList> lineRows() const;
    QList<QVariantList> accountRows() const;
    int lineField(const QString &name) const;
    int accountField(const QString &name) const;
    // A field of a row typed (no rule of its own), the return recomputed.
    bool SetLineField(int nr, const QString &field, const QVariant &value);
    // The rows edited (GrazKiekis, Suma); false when the row is gone.
    bool SetReturnedQuantity(int nr, double quantity);
    bool SetLineSum(int nr, double sum);
    // Leaving GrazKiekis: more than is left to return gives message 31 and
    // sets it back.
    bool LeaveReturnedQuantity(int nr);
    // The VAT total typed (the field "PVM" left); false for no number. The
    // difference goes to the first row with VAT and its account lines.
    bool TypeVat(const QString &text);
    // "Pašalinti dokumento eilutę": question 7, then the row goes.
    bool DeleteLine(int nr);
    void ClickConfirm(bool checked);
    // The save: true when saved or nothing to save; false when a check
    // stopped it or it failed (its reason shown).
    bool SaveReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {});
    bool SaveReturn() { return SaveReturn(answers); }
    // Question 3, then everything the return wrote and added taken back in
    // one transaction. True when deleted.
    bool DeleteReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {});
    bool DeleteReturn() { return DeleteReturn(answers); }

protected:
    // Empty folders: the open database's.
    OpenReturn(const OpenReturnKind &kind, const QString &caption, const QString &dataFolder,
               const QString &workFolder, const QString &pdbPath);
    void clearBuffers();

    // A new return's header values and states (the side's own and its
    // number are the side's).
    void startNew();
    // The header fields both sides' stored returns and invoices carry.
    struct Header {
        QString FaktD, Tekstas, BSask, TPoz, Tipas;
        int TpKodas = 0, PKodas = 0, Sutartis = 0, Vkiekis = 0, VKodas = 0;
        double Vkursas = 0;
        bool BuhPoz = false;
    };
    // The stored return's header shown; `readSide` reads the side's own
    // fields from the same record. False when there is none.
    bool showStoredHeader(int returnNumber, const std::function<void(db::Table &)> &readSide);
    // The rows set, the stored account lines (confirmed) or the computed
    // ones shown; the return is then unchanged.
    void showStoredRows(int returnNumber);
    // The partner typed: message 7 for none; its code, name and kind taken.
    bool leavePartner(int code, int &partner, QString &name, int &kind);
    // Each stored line of a return or invoice, in the order of `index` (the
    // key when empty).
    void forEachStoredLine(int number, const std::function<void(db::Table &)> &line, const QString &index = {}) const;
    // A goods row made from the stored line at the cursor: each named field
    // of the row from the stored line's field named with it, read as the
    // row's type; the other fields blank.
    // Given `row`, only the named fields change.
    using StoredFields = std::initializer_list<std::pair<const char *, const char *>>;
    QVariantList storedLine(db::Table &t, StoredFields fields, QVariantList row = {}) const;
    // The goods' stock account: the department's, else the goods' purchase
    // account with the department's suffix when it exists, else without;
    // `fallback` when that does not exist.
    QString stockAccount(const QString &purchaseAccount, const std::function<bool(const QString &)> &exists,
                         const QString &fallback) const;
    // The debt accounts (BSask) of the returned invoices.
    QHash<int, QString> invoiceDebtAccounts(const QSet<int> &invoices) const;
    // The returned invoice's header: its debt account and currency taken;
    // Taken when it is the partner's confirmed invoice of this date or
    // earlier (its contract and department then taken too).
    enum class InvoiceHeader { Missing, Refused, Taken };
    InvoiceHeader takeInvoiceHeader(int invoice, int partner, const std::function<void(db::Table &)> &readSide);

    // ---- the sides' hooks
    virtual std::optional<core::CurrentDepartmentRecord> findDepartment(int code) = 0;
    virtual std::optional<core::CurrentClientRecord> findPartner(int code) = 0;
    // After the partner was taken (`other`: it changed).
    virtual void partnerTaken(const core::CurrentClientRecord &client, bool other) = 0;
    // By FIFO a purchase return loads no invoice and checks no quantity.
    virtual bool takesInvoiceLines() const { return true; }
    // The row's other fields after its returned quantity changed.
    virtual void quantityEntered(QVariantList &row, double quantity);
    // The VAT of the row whose sum was typed.
    virtual double lineVat(const QVariantList &row) = 0;
    // The account a typed VAT difference goes to, when the code adds VAT.
    virtual std::optional<QString> addedVatAccount(int vatCode) = 0;
    virtual void bookVatDifference(const QVariantList &row, const QString &vatAccount, double diff) = 0;
    // The side's totals.
    virtual ReturnTotalsCommon &shownTotals() = 0;
    // Names accounts (Turinys), its look-ups kept open across the calls.
    virtual std::function<QString(const QString &)> accountNamer() = 0;
    // The side's save (`save`) or delete; false when stopped, with the
    // text of the side's own save abort in `abort`.
    virtual bool writeBody(bool save, const core::Answers &by, const std::function<void()> &beforeCommit,
                           std::optional<QString> &abort) = 0;

    QString dataFolder_, workFolder_, pdbPath_;
    std::unique_ptr<WorkTable> lines_, accounts_;

private:
    // The save kernel (return_save) checks the number in the header table
    // and names the saved return by its title; its delete finds the return
    // gone.
    friend ReturnSaved SaveReturnFrame(OpenReturn &, const ReturnSaveSide &, const core::Answers &,
                                       const std::function<void()> &);
    friend bool DeleteReturnFrame(OpenReturn &, const ReturnSaveSide &, const core::Answers &,
                                  const std::function<void()> &);

    // A row of the goods buffer edited, written back and the return recomputed.
    bool editLine(int nr, const std::function<void(QVariantList &)> &edit);
    bool guarded(const core::Answers &by, bool save, const std::function<void()> &beforeCommit);
    void showStoredAccounts(int returnNumber);
    static void readHeader(db::Table &t, Header &h);

    const char *headerTable_, *numberField_, *linesTable_, *postingsTable_;
    bool accountsByDepartment_, departmentWhenReadOnly_;
    QString title_;
    struct Columns;
    std::unique_ptr<Columns> columns_;
};

}  // namespace documents
