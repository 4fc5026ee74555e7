// What the sales and purchase returns' models share: the folders they read
// and keep their buffers in (a goods buffer and an account buffer of their
// own), the header values and states both have, and the steps that only
// touch those. Each model adds its partner, rows, totals and rules.
#pragma once

#include "core/asks.h"
#include "platform/forward.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>

namespace documents {

class WorkTable;

// The buffers' names and structures and the stored headers' table.
struct OpenReturnKind {
    const char *linesPrefix, *accountsPrefix;
    const db::TableDef &lines, &accounts;
    const char *headerTable, *numberField;  // where a new number is checked
};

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
    QString returnTerm = QStringLiteral("G");
    QString caption;

    bool readOnly() const { return storedConfirmed; }
    // Gerai, Naujas, Kopija, Pašalinti, Spausdinti, Ankstesnis, Kitas, Nutraukti.
    std::array<int, 8> toolbarState() const;

    // Question 2 when changed with rows ("Taip" saves): false to stay.
    bool AskSaveChanges();
    virtual void NewReturn() = 0;
    virtual bool LoadReturn(int returnNumber) = 0;
    virtual void RecalcReturn() = 0;
    // A new return's number (messages 3 and 4); false when refused.
    bool CheckReturnNumber();
    void SetModified();
    // The edits left: the invoice number (its lines loaded), the department.
    virtual void LeaveInvoice(const QString &text) = 0;
    virtual bool LeaveDepartment(int code) = 0;
    // The VAT total typed (the field "PVM" left); false for no number.
    virtual bool TypeVat(const QString &text) = 0;
    // "Pašalinti dokumento eilutę": question 7, then the row goes.
    bool DeleteLine(int nr);
    void ClickConfirm(bool checked);
    // The save: true when saved or nothing to save; false when a check
    // stopped it or it failed (message 40 and the reason shown).
    virtual bool SaveReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {}) = 0;
    // Question 3, then everything the return wrote and added taken back in
    // one transaction. True when deleted.
    virtual bool DeleteReturn(const core::Answers &by, const std::function<void()> &beforeCommit = {}) = 0;

protected:
    // Empty folders: the open database's.
    OpenReturn(const OpenReturnKind &kind, const QString &caption, const QString &dataFolder,
               const QString &workFolder, const QString &pdbPath);
    void clearBuffers();

    QString dataFolder_, workFolder_, pdbPath_;
    std::unique_ptr<WorkTable> lines_, accounts_;

private:
    const char *headerTable_, *numberField_;
};

}  // namespace documents
