// The mutual settlement act without its window (TPoFSuder's operations):
// the header and parties, the open documents with the amounts the act
// covers, the rate rule of the act date, the account rows, and the save that
// writes the act, adds the covered amounts to the documents and posts
// operation 12 in one transaction. Qt Core only.
#pragma once

#include "debts/acts/act_lines.h"
#include "documents/spending.h"
#include "documents/stored_codes.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace debts {

inline constexpr int kSettlementActOperation = 12;
inline constexpr char kUnequalCoveredSums[] = "Dengiamų pirkimų suma turi būti lygi dengiamų pardavimų sumai.";

// A stop of the act's save or rate rule with the text to show.
class ActError : public std::runtime_error {
public:
    explicit ActError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString &text() const { return text_; }

private:
    QString text_;
};

struct ActHeader {
    int Numeris = 0;
    QString Data, OperData;  // yyyy.mm.dd
    QString AktoNumeris;
    QString Asmuo;
    QString client, supplier;  // the code edits as typed
    QString KlientoAsmuo, TiekejoAsmuo;
    QString contract;  // empty: none
    QString SkoluData;
    bool SkoluSuderinimas = false;
    bool Trisalis = false;
    int Bankas = -1;  // 0..4, -1 none
};

struct ActSums {
    double DSuma = 0, KSuma = 0, DApmSuma = 0, KApmSuma = 0;
};

enum class ActMode { New, Saved, Confirmed };
enum class NumberCheck { Ok, NotANumber, Taken };

class SettlementAct {
public:
    explicit SettlementAct(const QString &dataFolder);

    ActHeader header;
    std::vector<ActLine> lines;             // in the act's order
    std::vector<ActAccountRow> accounts;    // the rows of the last build
    bool confirm = false;                   // the box "Patvirtinti"
    bool printedSalesNumbers = false;
    // Where the code the last save refused stands ("KlientoKodas",
    // "TiekejoKodas"); empty: none refused.
    documents::CodePlace refusedCode;

    ActMode mode() const { return mode_; }
    bool modified() const { return modified_; }
    void setModified() { modified_ = true; }
    // Payment terms missing from the term table met by the last collection.
    const QStringList &missingTerms() const { return missingTerms_; }

    // A new act: the next number and the date (the working period's end when
    // it is set and not after today). An unconfirmed act's rows stay as the
    // new act's content; after a confirmed act the documents are collected anew.
    void NewAct(const QString &periodEnd = QString());
    // False when there is no such act.
    bool LoadAct(int numeris);
    // The typed act number; on Taken the number becomes the highest + 1.
    NumberCheck CheckNumber(const QString &typed);
    int nextNumber() const;

    // Fills the rows anew from the parties' open documents.
    void CollectOpenDocuments();

    ActSums SumActLines() const;
    // Typing into a covered cell (debit: DApmSuma); empty or 0 clears it.
    void setCovered(size_t row, bool debitColumn, std::optional<double> value);
    // '+' in a covered cell: the whole open currency amount at the act date.
    void takeWhole(size_t row, bool debitColumn);
    // '+' in a total: every row's own open amount of that side.
    double takeSideWhole(bool debit);
    // A typed total spread over the rows; the sum allocated.
    double typeTotal(bool debit, double target);
    // "Sulyginti": the smaller total raised towards the larger.
    void equalize();

    // The act date's rates (vkursas.db): code -> Kursas as entered.
    void reloadRates();
    // A rate of the act date typed on the page "Valiutų kursai": kept in
    // vkursas.db in a transaction of its own, then the covered currency
    // amounts of the currency's rows follow it.
    void setRate(int code, double kursas);
    // The act date's rates as read: code -> Kursas.
    const QMap<int, double> &rates() const { return rates_; }
    double CurrencyRate(const ActLine &line) const;
    double RateDifference(const ActLine &line, bool strict, double amount) const;
    void BuildAccountRows(bool strict);

    // Saves (and with confirm confirms and posts) the act. A client or a
    // three-party act's supplier the clients do not hold: ActError with
    // message 7's text and refusedCode set, nothing written. Unequal covered
    // sums on confirming: ActError(kUnequalCoveredSums), confirm cleared,
    // nothing written. A failed save keeps the mode and the rows.
    // Outside the working period (TIK_DATA) askDate gets the dates' text
    // ("act date ; operation date") and a false answer stops the save before
    // anything is written: SaveAct then gives false.
    // What the act covers of each document is read before the write and
    // again inside it (documents/spending.h): a debt paid meanwhile is asked
    // about through `answers` ("Ne" gives false, nothing written), a credit
    // (an advance, a return) spent meanwhile or covered beyond what it has
    // left is refused (shown through `answers`, false).
    // beforeCommit: the last step inside the transaction (tests).
    bool SaveAct(const std::function<void()> &beforeCommit = {},
                 const std::function<bool(const QString &dates)> &askDate = {},
                 const core::Answers &answers = core::Answers());
    // Deletes an unconfirmed act; false when it was confirmed meanwhile (or
    // is confirmed): nothing is deleted.
    bool DeleteAct();

private:
    void WriteActTables();
    void ApplyCoveredAmounts();
    // Each covered document with what it has left now (documents/spending.h).
    QList<std::pair<documents::Spending, double>> SpentDocuments() const;
    void PostActOperation();
    void addAccount(const QString &account, int side, int department, double debit, double credit);
    QString currencySign(int code) const;
    QString clientName(qint64 code) const;

    QString dataFolder_;
    ActMode mode_ = ActMode::New;
    bool modified_ = false;
    int loadedNumber_ = 0;
    QString ratesDate_;
    QMap<int, double> rates_;
    QStringList missingTerms_;
};

}  // namespace debts
