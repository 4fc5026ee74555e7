// The stock write-off without a window (TNurasymas): the header the window
// shows, its flags, and three buffers as work tables of this model's own
// (Atsnur the lines, NurasFIFO the page "Pagal FIFO", Atsbuh the account
// summary). Every editing event of the form is an operation here; the window
// only shows what the model holds and calls it. Questions and messages go to
// `answers` (the prompter's in the program, a script in tests).
#pragma once

#include "stock/stock_document.h"
#include "platform/forward.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace core {
struct CurrentGoodsRecord;
}

namespace stock {

// A row of the line buffer Atsnur.
struct WriteOffLine {
    int Nr = 0;  // row identity, the buffer's order
    int Kodas = 0;
    double Kain = 0;  // the price as a key
    int Gkodas = 0;
    double Kaina = 0;  // the chosen lot price
    double Likutis = 0;
    double Kiekis = 0;
    double Suma = 0;
    int Enr = 0;  // line number
    QString SasD, SasK;
    double LikSuma = 0;
    std::optional<double> FaktKiekis;  // counted; empty until typed
    int Projekt = 0, Objekt = 0, Priezastis = 0;
    QString Turinys, Artikulas, FaktNr;
};

// A row of the FIFO page NurasFIFO.
struct FifoLine {
    int Nr = 0;
    int Kodas = 0;
    double Kaina = 0, Likutis = 0;
    std::optional<double> FaktKiekis;
    double Kiekis = 0, Suma = 0;
    QString SasD, SasK;
    int Projekt = 0, Objekt = 0;
};

// A row of the account summary Atsbuh.
struct AccountSumRow {
    QString Bsask, Ksask;
    int Projekt = 0, Objekt = 0;
    double Dsuma = 0, Ksuma = 0;
};

// The kinds of write-off (Npoz).
enum WriteOffKind { kWriteOff = 1, kStocktaking = 2, kProductionMaterials = 3, kLosses = 4 };

using WriteOffSaved = StockSaved;

class WriteOffModel : public StockDocumentModel {
public:
    // Lines are read from and written to dataFolder; buffers are made in
    // workFolder. Empty folders follow the open database.
    WriteOffModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                  const QString &pdbPath = QString());
    ~WriteOffModel() override;

    QString fifoTable() const { return fifoTable_; }

    // ---- header, as the edits show it (the kernel's number Edit1, date
    // Edit2, reason Edit8 and comment Edit9, and Box1 "Patvirtinti")
    QString departmentText;  // Edit7
    QString departmentName;  // Label6
    std::array<QString, 5> commission;       // Edit3, Edit5, Edit6, Edit10, Edit11
    std::array<QString, 5> commissionNames;  // their labels
    int kind = kWriteOff;  // RG1 index + 1
    // The window shows the page "Pagal FIFO": the act prints its lot lines.
    bool fifoPageShown = false;

    // ---- state
    bool productionLoaded = false;   // shown as stored with kind 3
    bool listMode = false;           // filled by FillWithBalances
    bool departmentLocked = false;   // the department edit read-only
    double totalAmount = 0, totalQuantity = 0;
    QString totalAmountText, totalQuantityText;  // Edit4, Edit12
    // Messages of the imports (Memo1).
    QStringList importMessages;

    int departmentCode() const;  // -1 when the edit holds no number
    bool readOnly() const { return !editable(); }
    // Record toolbar: Gerai, Naujas, Kopija, Pašalinti, Spausdinti,
    // Ankstesnis, Kitas, Nutraukti.
    std::array<int, 8> toolbarState() const;
    // Buttons shown: "Nurašyti visus likučius", "Sulyginti", the save button.
    bool writeOffAllShown() const { return listMode && !confirmed; }
    bool equalizeShown() const { return listMode && kind == kStocktaking; }

    // ---- buffers
    QList<WriteOffLine> lines() const;
    std::optional<WriteOffLine> line(int nr) const;
    // NewRecord: the next line number; returns the row's Nr.
    int appendLine(WriteOffLine row = WriteOffLine());
    // Rows appended in one write, each with the next line number.
    void appendLines(QList<WriteOffLine> rows);
    void updateLine(const WriteOffLine &row);
    void removeLine(int nr);
    QList<FifoLine> fifoLines() const;
    int appendFifoLine(FifoLine row = FifoLine());
    void updateFifoLine(const FifoLine &row);
    void removeFifoLine(int nr);
    QList<AccountSumRow> accountRows() const;
    void ClearBuffers();

    // ---- document
    // The stored write-off `number`; an empty form of kind 1 when none.
    void ShowDocument() override;
    void ClearForNew();
    // Applies the hand-over of a list: the number to show (0: none), new.
    void takeHandOver(int documentToOpen, bool newRequested);
    // Number check: error 4 and the next free number for a taken one.
    void CheckNumber();
    // Leaving the number edit of a new write-off: error 3 for no number.
    bool numberExit();
    // The department look-up; false when not found (error 7 shown).
    bool EnterDepartment();
    // A commission member's code looked up; not found empties it.
    void commissionExit(int member);
    // The header reason; false for no number (error 3).
    bool reasonExit();
    void kindClicked(int index);
    void confirmClicked(bool ticked);
    bool Ankstesnis() { return move(Move::Prior); }
    bool Kitas() { return move(Move::Next); }

    // ---- lines
    // The price of a line whose goods card's price finds no stock.
    void fifoPriceWhenCardHasNone(WriteOffLine &row);
    void goodsChanged(int nr, int code);      // Table1KodasChange
    void articleChanged(int nr, const QString &article);
    void priceChanged(int nr, double price);  // Table1KainaChange
    void quantityChanged(int nr, double quantity);
    void projectChanged(int nr, int project);
    void objectChanged(int nr, int object);
    void countedChanged(int nr, double counted);
    void reasonChanged(int nr, int reason);
    void textChanged(int nr, const QString &text);
    void debitChanged(int nr, const QString &account);  // SasD typed
    enum class Column { Kodas, Artikulas, Kaina, Kiekis, FaktKiekis, Suma, SasD, Projekt, Objekt, Priezastis, Turinys };
    void columnExit(int nr, Column column, const QString &value);
    // "Pašalinti dokumento eilutę" after question 7; false when not removed.
    bool deleteLine(int nr);
    // '+' in Kiekis, FaktKiekis.
    void quantityFromBalance(int nr);
    void countedFromBalance(int nr);

    void LineBalanceAtPrice(int nr, bool leaveOut = false);
    void LineAmount(int nr);
    void Totals();
    void FifoTotals();
    void FillWithBalances();
    void SpreadChosenQuantity(int nr, double quantity);
    void writeOffAllBalances();  // "Nurašyti visus likučius"
    void equalize();             // "Sulyginti"

    // ---- FIFO page
    void fifoGoodsChanged(int nr, int code);
    void fifoCountedChanged(int nr, double counted);
    void fifoQuantityChanged(int nr, double quantity);
    void FillFifoWithBalances();

    // ---- saves
    // "Pašalinti" after question 3: true when deleted.
    bool Pasalinti();
    // The stock correction: un-confirms a confirmed write-off (its issue
    // given back, operation 8 removed, BuhPoz set) in one transaction;
    // reconfirm shows it, ticks the box and runs the full save, throwing
    // ENeraLikucio or db::DbError when it cannot.
    void unconfirm(int writeOff);
    void reconfirm(int writeOff, const std::function<void()> &beforeCommit = {});

    // ---- imports (Memo1 gets the codes not found)
    void importExcel(const QString &path);
    void ImportText(const QString &path, const QString &separator = QStringLiteral(";"));
    // The collector's count; progress(step, of) returns false to cancel.
    void importCollector(const std::function<bool(int, int)> &progress = {});
    double WriteOffQuantityFifo(int goods, double quantity);
    void WriteOffShortage(int goods, double counted);

    // The current line accounts (of the last goods event or total walk).
    QString currentDebit, currentCredit;

private:
    friend struct WriteOffSave;
    double documentAmount() const override { return totalAmount; }
    StockSaved runSave(const std::function<void()> &beforeCommit) override;
    documents::StoredCodes storedCodes() const override;
    void spreadChosen(int nr, double quantity) override;
    void takeChosenPrice(int nr, double price, const QString &text) override;
    bool editLine(int nr, const std::function<void(WriteOffLine &)> &edit);
    void resetDefaults();
    bool readHeader(int nr);
    void loadLines();
    void fillAccountsFromLedger();
    void setAccountRows(const QList<AccountSumRow> &rows);
    void setLines(const QList<WriteOffLine> &rows);
    void setFifoLines(const QList<FifoLine> &rows);
    // The goods event on a row in memory; returns false when not found.
    bool goodsEvent(WriteOffLine &row, int code);
    struct Accounts {
        QString debit, credit, article;
        double price = 0;
        bool found = false;
    };
    Accounts accountsOf(int goods);
    // The accounts of the goods items not known yet, the items read together.
    void readAccountsOf(QList<int> goods);
    Accounts accountsFrom(const std::optional<core::CurrentGoodsRecord> &item);
    void accountsFor(const QString &department);
    void quantityEvent(int nr);
    // The rows that take the quantity from the department's lots, oldest
    // first (one per lot); the rest they could not take.
    double fifoRows(db::Table &lots, int goods, double quantity, QList<WriteOffLine> &out);
    // The rows of the shortage of a counted quantity against the balance.
    double shortageRows(db::Table &lots, int goods, double counted, QList<WriteOffLine> &out);
    // Likutis and LikSuma of a line from the lots at its price, less the
    // other lines of that goods and price (and itself unless leaveOut).
    void balanceOf(WriteOffLine &line, bool leaveOut);
    QList<AccountSumRow> summaryOf(const QList<WriteOffLine> &lines, double *amount, double *quantity);
    std::optional<double> parsedNumber(const QString &text) const;

    QString fifoTable_;
    WorkRows fifo_;
    int defaultReason_ = 0;
    int lastProject_ = 0, lastObject_ = 0;
    DepartmentAccounts department_;
    QString storedKoment_;
    QHash<int, Accounts> accountsCache_;
    QString accountsKey_;
};

// A window that offers its write-off's lines to other subsystems' windows
// (the purchase invoice's line transfer).
class WriteOffOffer {
public:
    virtual ~WriteOffOffer() = default;
    virtual QList<WriteOffLine> offeredWriteOffLines() const = 0;
};

}  // namespace stock
