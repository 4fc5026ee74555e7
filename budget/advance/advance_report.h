// The advance report of an accountable person (AvansAp1.db, its expense
// lines in AvansAp2.db) without its window: the header and the lines kept
// here until the save, numbering, the entry rules (person, expense item,
// currency, remembered line values), the totals with the person's balance
// (ComputeAdvanceBalance), the save in one write transaction (the number
// taken inside it, the header, the lines and, when approved with lines,
// ledger operation 16), the deletion and the moves through the reports.
// The window TfAvansoApyskaita shows it; printouts and the distribution
// read it as their source. Qt Core only.
#pragma once

#include "budget/advance/advance_balance.h"
#include "core/asks.h"
#include "documents/stored_codes.h"
#include "printforms/container.h"

#include <QList>
#include <QString>

#include <functional>

namespace budget {

struct AdvanceReportHeader {
    int Nr = 0;
    QString ApyskNr;
    QString DataNuo, DataIki;  // yyyy.mm.dd
    int MatAts = 0;
    QString Pavarde;
    QString Bsask;  // the person's advance account
    double Suma = 0;
    QString Komentaras;
    bool Patvirt = false;
};

struct AdvanceReportLine {
    int ID = 0;  // 0: not stored yet
    QString IslKodas;
    QString Data;  // yyyy.mm.dd
    QString Tekstas;
    int Vkodas = 0;
    double Vsuma = 0;
    double Vkursas = 1;
    int Vkiekis = 1;
    double Suma = 0;  // Vkursas x Vsuma / Vkiekis, to cents
    QString Bsask;    // the expense account
    int Pkodas = 0, Projekt = 0, Objekt = 0;
};

enum class ReportMove { First, Prior, Next, Last };

// The document type of the ledger operation of an approved report.
constexpr int kAdvanceReportOperation = 16;

class AdvanceReport : public printforms::PrintSource {
public:
    explicit AdvanceReport(const QString &dataFolder);
    ~AdvanceReport() override;

    QString dataFolder() const { return dataFolder_; }

    // Who answers the questions and reads the messages.
    core::Answers answers;
    // Asks for a currency rate missing on a date (the window's rate dialog);
    // true when one was given.
    std::function<bool(int currency, const QString &date)> askRate;

    AdvanceReportHeader header;
    QList<AdvanceReportLine> lines;
    QString personalCode;     // shown beside the name
    bool approveBox = false;  // "  Pa&tvirtinti"
    bool approveBoxEnabled = true;

    // ---- state
    bool changed = false;
    bool editable = true;  // a new report, or a shown one not approved
    bool isNew = false;
    bool balanceStale = false;
    bool distributionStale = false;
    // Where the code the last save refused stands ("matats": the person).
    documents::CodePlace refusedCode;
    bool readOnly() const { return !editable; }
    // A new report nobody typed into: its header as "Naujas" made it, its
    // lines blank, the box not ticked. Leaving it is no change: nothing is
    // asked, nothing stored.
    bool isUntouchedNew() const;

    // ---- totals
    AdvanceBalance balance;  // without the report's own lines
    double linesTotal = 0;
    double spent() const { return balance.spent + linesTotal; }
    double closing() const { return balance.opening + balance.received - balance.spent - linesTotal; }
    // An amount as the totals show it: "0.00" padded on the left to 10.
    static QString totalText(double amount);

    // ---- reports
    // The last Nr (0 for none) and, in lastNumeric, the last report's
    // ApyskNr read as a whole number (its Nr when it is none).
    int LastReportNumber(int *lastNumeric) const;
    void NewReport();
    // Shows the stored report; false when it is not there.
    bool ShowReport(int Nr);
    // The person's balance with the account over the period (from the
    // stored documents and the approved earlier reports).
    void ComputeBalance();
    void RecalcTotals();
    // "Naujas": a changed report is saved without asking, then a new one;
    // false when the save was refused (the report stays).
    bool Nforma();
    // Moves through the stored reports after the question about changes;
    // false when it stays.
    bool move(ReportMove m);
    // The question about unsaved changes (2); false stays.
    bool AskSaveChanges();
    // "Gerai": true when saved. A person the employees do not hold is
    // refused first with message 7 (refusedCode). A refused save keeps
    // every edit and the changed state. beforeCommit runs last inside the transaction (tests).
    bool SaveReport(const std::function<void()> &beforeCommit = {});
    // "Pašalinti": question 3, then the report and its lines deleted in one
    // transaction; *close when no report is left (or a new one dropped).
    bool Pasalinti(bool *close);

    // ---- entry rules (each marks the report changed)
    // The person's code typed: name, personal code and, when the header has
    // none, the account (the employee's own, else standard account 111).
    // Message 7 and the name cleared for a code not in asmenys.db.
    bool setPerson(const QString &codeText);
    void setAccount(const QString &account);
    // Dates typed; message 18 and false for a text that is no date.
    bool setDateFrom(const QString &typed);
    bool setDateTo(const QString &typed);
    void setReportNumber(const QString &text);
    void setComment(const QString &text);
    void setApproveBox(bool on);

    // A new line with the remembered date (else DataNuo), department,
    // project and object; its index.
    int appendLine();
    // A cell typed, by field name: the column's rule runs (item, date,
    // currency, amount, remembered values). False refuses the text (a
    // message was shown), the line as it was.
    bool setLineText(int index, const QString &field, const QString &text);
    // "Pašalinti eilutę": question 7; false when kept.
    bool deleteLine(int index);
    // The line's amount from its currency amount and rate.
    static double lineSum(const AdvanceReportLine &l);

    // The reports' numbers in Nr order around the shown one.
    bool atFirst() const;
    bool atLast() const;

private:
    void markChanged();
    void readLines(int Nr);
    void applyCurrency(AdvanceReportLine &l);
    void writeReport(int Nr);
    void postOperation(int Nr);
    int neighbour(ReportMove m) const;
    QString standardAccount111() const;

    QString dataFolder_;
    AdvanceReportHeader started_;  // the header "Naujas" made
    QList<int> deletedIds_;
    QString lastDate_;
    int lastDepartment_ = 0, lastProject_ = 0, lastObject_ = 0;
};

}  // namespace budget
