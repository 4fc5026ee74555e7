// What the two documents of low-value assets share, the internal transfer
// (TfrmTTVidDok) and the write-off (TFrmTTNurDo1), as a window-free model:
// the header's number, printed number, date and holder with the names shown
// beside the codes, the line buffer as a work table of its own in the work
// folder (the rows kept in memory as well, the buffer written through), the
// account lines of a confirmed document, the flags of a new, copied and
// modified document, the lines' reactions (the balance on a card number,
// "Per didelis kiekis", the Insert fill, "Nurašyti visus likučius"), moving
// through the stored documents, deletion and the question before leaving
// changes. Each document adds its header, its balance rule and its save.
#pragma once

#include "core/asks.h"
#include "lowvalue/batches.h"
#include "lowvalue/code_names.h"
#include "lowvalue/posting.h"
#include "printforms/container.h"
#include "documents/forward.h"
#include "documents/stored_codes.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace lowvalue {

// A line of a document's buffer (TTVre1, TTVre6): the stored line's fields.
struct AssetLine {
    int Nr = 0;  // the buffer's row number, its order
    QString KortNr;
    double Kaina = 0, LKiekis = 0, Kiekis = 0, Suma = 0, LSuma = 0;
    int Pkodas = 0, MatAts = 0;
    // The transfer's receiving side of the line.
    int GPkodas = 0, GMatAts = 0;
    QString GKlase;
    int GRusys = 0, GPriezastis = 0;
    QString PrData, PabData;
    QString TPoz;
};

// Which header field or line cell a refused save puts the focus on.
struct SaveFocus {
    QString field;  // the header edit's name, or the line column's field
    int line = 0;   // the line's Nr for a cell; 0 for a header edit
};

enum class DocumentMove { First, Prior, Next, Last };

class AssetDocument : public printforms::PrintSource {
public:
    ~AssetDocument() override;
    AssetDocument(const AssetDocument &) = delete;
    AssetDocument &operator=(const AssetDocument &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const { return workFolder_; }
    QString linesBuffer() const;
    const Formats &formats() const { return f_; }
    // The document type of the ledger (17, 18) and the document tables.
    virtual int documentType() const = 0;
    virtual QString headerTable() const = 0;
    virtual QString linesTable() const = 0;
    virtual QString movementTable() const = 0;

    // Who answers the questions and reads the messages.
    core::Answers answers;

    // ---- header as the edits show it
    int number = 0;  // the document shown (the proposal of a new one)
    QString faktNrText;
    QString date;  // yyyy.mm.dd
    QString departmentText, departmentName;
    QString personText, personName;
    bool confirmBox = false;  // "Patvirtintas"

    // ---- state
    bool isNew = false;
    bool isCopy = false;
    bool modified = false;
    bool readOnly() const { return confirmed_; }
    double total = 0;  // the lines' values ("Suma" shows it with 0.00)
    bool writeOffAllShown = false;  // "Nurašyti visus likučius" after an Insert fill
    // Where a refused save put the focus.
    SaveFocus focus;
    // First/Prior disabled at the first document, Next/Last at the last.
    bool atFirst = true, atLast = true;

    // ---- lines
    const QList<AssetLine> &lines() const { return lines_; }
    std::optional<AssetLine> line(int nr) const;
    int lineIndex(int nr) const;
    // A new line: the holder of the header; returns its Nr.
    int appendLine();
    // The card number typed: the line's balance and price.
    void cardEntered(int nr, const QString &card);
    // The quantity typed: the value, "Per didelis kiekis" above the balance
    // (false then: the focus goes back to the grid, the quantity stays).
    bool quantityEntered(int nr, double quantity);
    // A line left after an edit: a line without a quantity goes.
    void leaveLine(int nr);
    // Any other field of a line (the transfer's receiving columns).
    void setLine(const AssetLine &line);
    // "Pašalinti dokumento eilutę" after its question; false when not deleted.
    bool deleteLine(int nr);
    // Insert: the lines replaced by the balances of the holder.
    void fillWithBalances();
    // "Nurašyti visus likučius".
    void takeAllBalances();
    // The lines drawn in bold red: value below 0.01.
    static bool lineMarked(const AssetLine &l) { return l.Suma < 0.01; }

    // ---- header exits; false keeps the focus there (a message was shown)
    bool dateExit();
    bool departmentExit();
    bool personExit();

    // ---- documents
    // Shows the stored document; false when it is gone (the window closes).
    bool showDocument(int DokNr);
    // "Naujas" after the question about changes; false when it stays.
    bool newDocument();
    // "Kopija" the same.
    bool copyDocument();
    // Moves through the stored documents after the question; false when the
    // window stays where it was (or closes: `empty` says none is stored).
    bool move(DocumentMove m, bool *empty = nullptr);
    // "Gerai": true when saved (or nothing to save); false when a check
    // refused it or it failed, every edit kept. beforeCommit runs last
    // inside the transaction (tests).
    bool save(const std::function<void()> &beforeCommit = {});
    // "Pašalinti": true when the window closes or moves on (the document
    // deleted, or a new one dropped); *close says it closes.
    bool remove(bool *close);
    // Before leaving the document: "Norite išsaugoti pakeitimus?"; false
    // stays. goOnWithNo: whether "Ne" goes on (moving, closing) or stays
    // (a new document, a copy).
    bool offerSave(bool goOnWithNo = true);
    void setModified();

    // The lines of the operation of a confirmed document (page "Sąskaitos").
    const QList<AccountLine> &accountLines() const { return accounts_; }
    // Names of the header's codes as the window shows them.
    CodeNames &names() { return *names_; }
    Batches &batches() { return *batches_; }

protected:
    AssetDocument(const QString &dataFolder, const QString &workFolder, const QString &bufferPrefix,
                  bool transferColumns);

    // The document's own parts.
    virtual Balance lineBalance(const AssetLine &l) = 0;
    virtual QList<BalanceRow> balancesToFill() = 0;
    virtual void clearOwnHeader() = 0;
    virtual void readOwnHeader(db::Table &header) = 0;
    virtual void copyOwn() {}
    virtual void afterLoadLines() {}
    // At the save, before its checks: the lines brought in line with the
    // header where the document's rule asks for it.
    virtual void alignLinesWithHeader() {}
    // Checks before the transaction; the header's and lines' codes.
    virtual void checkSave(core::Checks &c) = 0;
    // Inside the transaction: writes the lines, the batches, the operation
    // and the header; the value taken from the batches.
    virtual void writeDocument(int DokNr, int FaktNr) = 0;

    // The holder a line takes from: the header's department and person where
    // the header names them, else the line's own (a holder picked for it).
    int lineDepartment(const AssetLine &l) const;
    int linePerson(const AssetLine &l) const;
    // The document's date: a date, and when the save confirms (posts) one on
    // or after the ledger's closing date; false with the refusal.
    bool checkDate(core::Checks &c);
    // A header code: blank 0; false with the conversion text refused.
    bool headerCode(core::Checks &c, const QString &text, const char *field, int *code);
    void refuseCode(core::Checks &c, const QString &field, int line = 0);
    // A department or person code the document stores, as its field says
    // of an unknown one when left ("Tokio kodo nėra !!!"): the header's
    // field (line 0) or a line's cell (its Nr). `required`: an empty one
    // is refused with the same words.
    void addCode(documents::StoredCodes &codes, documents::CodeKind kind, const QString &typed, const char *field,
                 int line = 0, bool required = false) const;
    // The codes by the one rule of the stored codes: false, refused with the
    // first unknown one's words and the focus on it.
    bool codesKnown(core::Checks &c, const documents::StoredCodes &codes);
    void writeLineRow(db::Table &t, const AssetLine &l, int DokNr, int FaktNr, bool confirmedNow) const;
    // The line's price, balance quantity and value at its holder on the date.
    void readLineBalance(AssetLine &l);
    // The value of the line's quantity: its balance value when it takes the
    // whole balance, else the price times the quantity; 0 without one.
    static double valueAtBalance(const AssetLine &l);
    void storeLines(const QList<AssetLine> &rows);
    void storeLine(const AssetLine &l);
    void recomputeTotal();

    QString dataFolder_, workFolder_;
    Formats f_;
    std::unique_ptr<Batches> batches_;
    std::unique_ptr<CodeNames> names_;
    std::unique_ptr<documents::WorkTable> buffer_;
    std::unique_ptr<documents::WorkTable> accountBuffer_;
    QList<AssetLine> lines_;
    QList<AccountLine> accounts_;
    bool confirmed_ = false;  // the stored document is confirmed: read-only
    bool transferColumns_ = false;
    int proposedNumber_ = 0;
    double takenValue_ = 0;  // the value taken from the batches by the last save

private:
    // The codes the last checks passed, looked up again inside the write.
    documents::StoredCodes checkedCodes_;
    void loadLines(int DokNr);
    void clearAll();
    void updateEnds();
    QVariantList lineValues(const AssetLine &l) const;
};

// "Norite išsaugoti pakeitimus?", "Ar tikrai norite išmesti dokumentą?",
// "Ar tikrai norite išmesti kortelę?", "Dokumentas patvirtintas.Pašalinti negalima!".
QString saveChangesQuestion();
QString deleteDocumentQuestion();
QString deleteCardQuestion();
QString confirmedNoDeleteText();

}  // namespace lowvalue
