// The depreciation run of a period and what touches its ledger operation:
// the period checks, the card walk (CalculateCardDepreciation for every
// qualifying card, conserved cards carried with a zero row), the account
// totals, the ledger operation of type 10, the deletion of a period's earlier
// calculation and the manual change of a card's last amount. Every write of a
// run, from the deletion of an earlier calculation to the posted operation,
// is one write transaction: a cancel or an error leaves ELEMENT.DB,
// ITSASKBH.DB and the ledger as they were; cards it could not post (no
// class, a class without its accounts) stop it before that transaction.
// The questions are the window's; their answers come in as values.
#pragma once

#include "fixedassets/depreciation.h"
#include "fixedassets/settings.h"
#include "core/forward.h"

#include <QDate>
#include <QStringList>

namespace fixedassets {

inline constexpr int kDepreciationDocumentType = 10;

// A message for the window: its ShowMessageBox kind and its lines.
struct RunMessage {
    int kind = 0;  // 2 error, 3 information, 4 warning
    QStringList lines;
    QString separator = QStringLiteral("\r\n");
    bool isEmpty() const { return lines.isEmpty(); }
    QString text() const { return lines.join(separator); }
};

// What the period checks decide.
struct PeriodCheck {
    enum class Outcome { Go, AskDeletion, Stop };
    Outcome outcome = Outcome::Go;
    RunMessage message;  // Stop: the message; AskDeletion: the question's lines
};

struct RunRequest {
    QString period;      // P
    QString ledgerDate;  // D, in P's month
    bool deleteEarlier = false;  // the user agreed to recalculate the period
    bool useDepartments = false;
};

struct RunResult {
    enum class Outcome { Written, NothingComputed, Cancelled, ClosedJournal, MissingClasses };
    Outcome outcome = Outcome::NothingComputed;
    int operationNumber = 0;  // the DNum of the written operation
    int rowsWritten = 0;      // ELEMENT.DB rows
    RunMessage message;       // ClosedJournal, MissingClasses (also a class without its accounts)
};

class DepreciationRun {
public:
    DepreciationRun(const QString &folder, const FixedAssetSettings &settings);

    QString folder() const { return folder_; }
    bool yearly() const { return settings_.BUDGET; }

    // The opening-balance date: KortData of the first card in inventory-number
    // order formed from opening balances, kNoOpeningBalance when none.
    QString DetectOpeningBalanceDate() const;
    const QString &openingBalanceDate() const { return openingDate_; }
    void setOpeningBalanceDate(const QString &date) { openingDate_ = date; }

    // P of the period controls: year and month (yearly mode: December).
    QString periodOf(int year, int month) const;
    // The period controls' refusals (a future period, a period before the
    // opening balances); empty when the period may be run.
    RunMessage periodControlMessage(const QString &period, const QDate &today) const;

    // The checks of the run: a period calculated later, a missing previous
    // month, the opening balances, an earlier calculation to delete.
    PeriodCheck CheckPeriod(const QString &period) const;
    // The closed journal or operation that forbids deleting the period's
    // calculation; empty when it may be deleted.
    RunMessage closedPeriodMessage(const QString &period) const;

    // The inventory numbers of the cards that would be depreciated without a
    // class; empty when every one has its class.
    QStringList cardsWithoutClass(const QString &period, bool earlierDeleted) const;
    // The cards the run could not post, named with the reason: without a
    // class, or of a class without its two accounts ("Klasė 2 neturi
    // sąskaitų: kortelės 3, 4"); empty when every card can be posted.
    RunMessage postingRefusal(const QString &period, bool earlierDeleted) const;

    // The ledger date proposed and whether a typed one may be used (it must
    // lie in the period's month).
    QString proposedLedgerDate(const QString &period) const;
    static bool ledgerDateAllowed(const QString &period, const QString &date);
    static QString ledgerDateRefusal() { return QStringLiteral("Data turi būti skaičiuojamo laikotarpio mėnesyje."); }

    // The whole run in one write transaction: the earlier calculation
    // deleted (when asked; refused while the journal or operation is closed),
    // every card walked, the rows, the totals and the operation written.
    RunResult Run(const RunRequest &request, core::WorkProgress *progress = nullptr);

    // The manual change of a card's last depreciation: the row, the totals of
    // its period and the lines of the period's operation move by the change.
    // Returns the refusal to show; empty when changed.
    RunMessage ChangeLastDepreciation(const QString &invNr, double newAmount, double newAccumulated,
                                      bool useDepartments);

    // The operation's comment.
    QString operationComment(const QString &period) const;

private:
    struct CardWalk;
    void walkCards(const QString &period, const QString &ledgerDate, bool earlierDeleted, bool useDepartments,
                   core::WorkProgress *progress, CardWalk &walk) const;
    static RunMessage unpostableCards(const CardWalk &walk);
    void DeletePeriodDepreciation(const QString &period);
    void WriteDepreciationOperation(const QString &period, const QString &ledgerDate, int number);
    bool periodHasRows(const QString &period) const;

    QString folder_;
    FixedAssetSettings settings_;
    QString openingDate_;
};

}  // namespace fixedassets
