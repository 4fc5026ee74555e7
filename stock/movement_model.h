// The internal stock movement without a window (TVidinis): the header the
// window shows, its flags, the line buffer Pvidp and the account preview
// VidBuh as work tables of this model's own. A confirmed save issues every
// line from the sender's lots, receives the portions as lots of the
// receiving department and posts operation 9, in one transaction.
#pragma once

#include "core/lookups/lookup_records.h"
#include "stock/stock_document.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace stock {

struct LotWalkStart;
struct LotInBand;

// A row of the line buffer Pvidp.
struct MovementLine {
    int ENr = 0;  // row identity, the entry order
    int Kodas = 0;
    double Kain = 0;
    QString Pavadinimas;
    double Kaina = 0, PardKaina = 0, Likutis = 0, Kiekis = 0, Suma = 0, PardSuma = 0;
    QString Bsask, Ksask;
    bool Sand = false;
    double Nur_Kiek = 0;
    QString Mvnt;
    double Nur_Sum = 0;
    QString GaliojaIki, Pastaba;
    int TekstoNr = 0;
    double PardKainaBePVM = 0;
    int EilNr = 0;
    int Projekt = 0, Objekt = 0;
    double FizinisKiekis = 0;
    int Priezastis = 0;
    QString Artikulas;
};

// A row of the account preview VidBuh.
struct MovementAccountRow {
    QString Bsask;
    int Projekt = 0, Objekt = 0;
    double Dsuma = 0, Ksuma = 0;
};

// The pages of the window: lines at cost, at sale price, the accounts, the
// physical quantities, the lines by article.
enum class MovementPage { Cost, Sale, Accounts, Physical, Article };

using MovementSaved = StockSaved;

class MovementModel : public StockDocumentModel {
public:
    MovementModel(const QString &dataFolder = QString(), const QString &workFolder = QString(),
                  const QString &pdbPath = QString());
    ~MovementModel() override;

    // ---- header, as the edits show it (the number, date, comment and
    // reason "Priežastis" are the kernel's)
    QString senderText, senderName;
    QString receiverText, receiverName;
    QString orderText;   // "Užsakymas"
    QString personText, personName;  // "Asmuo" (IsKur)
    int movementKind = 0;  // 0 "Vidinis judėjimas", 1 "Atiduotos  konsingnacijai"
    QString clientText, clientName;
    MovementPage page = MovementPage::Cost;

    // ---- state
    bool copy = false;
    bool allBalances = false;
    int storedRpoz = 0;  // -99 on a balance carry-over
    double costTotal = 0, saleTotal = 0, quantityTotal = 0;
    QString lastExpiry;  // the default of the next lines' expiry

    int senderCode() const;
    int receiverCode() const;
    std::array<int, 8> toolbarState() const;
    // "Iš viso": the cost total, the sale total on the sale-price page.
    QString totalText() const;
    QString quantityTotalText() const;

    // ---- buffers
    QList<MovementLine> lines() const;  // entry order
    std::optional<MovementLine> line(int enr) const;
    // A new line: the next line number for a new movement, the header reason.
    int appendLine(MovementLine row = MovementLine());
    void updateLine(const MovementLine &row);
    void removeLine(int enr);
    QList<MovementAccountRow> accountRows() const;

    // ---- document
    void ShowDocument() override;
    // "Naujas" (copy: "Kopija"): a new movement, or a copy of the shown one.
    void Nforma(bool asCopy = false);
    void takeHandOver(int documentToOpen, bool newRequested, bool copyRequested);
    // Number check of a new or copied movement: message 3, message 4.
    bool CheckNumber();
    bool senderExit();
    bool receiverExit();
    void personExit();
    bool reasonExit();
    // The client's name; message 7 for a code the clients do not hold.
    void clientExit();
    // The comment is cut to 60 with message 21.
    void commentChanged(const QString &text);
    void confirmClicked(bool ticked);

    // ---- lines
    // The goods code column left (or Enter): the line filled from the item;
    // false (message 7, code cleared) when it is not there.
    bool goodsEntered(int enr, int code);
    void articleEntered(int enr, const QString &article);
    void quantityExit(int enr, double quantity);
    void priceExit(int enr, double price);
    void salePriceExit(int enr, double price);
    void expiryExit(int enr, const QString &text);
    void reasonChanged(int enr, int reason);
    void projectChanged(int enr, int project);
    void objectChanged(int enr, int object);
    void physicalChanged(int enr, double quantity);
    void noteChanged(int enr, const QString &text);
    bool deleteLine(int enr);
    // The choosers' results for the current line.
    void applySalePriceChoice(int enr, double price);

    bool FillLineFromGoods(int enr, bool filling);
    void LineAmount(int enr);
    void RecalcTotals();
    void SpreadQuantity(int enr, double quantity);
    void FillAllBalances();
    void transferAllBalances();  // "Perduoti visus likučius"
    // The order field left: the sale-price page, the order's lines.
    void orderExit();

    // ---- saves
    // True when deleted; `closes` is set when no movement is left to show.
    bool Pasalinti(bool *closes = nullptr);
    // The stock correction: false (message 25) when a receiver lot was issued from.
    bool unconfirm(int movement);
    // Shows it, ticks the box and saves it with its stored quantities;
    // throws ENeraLikucio (nothing saved) when the lots cannot give them.
    void reconfirm(int movement, const std::function<void()> &beforeCommit = {});

    // ---- workbooks (lines of code, quantity, price from row 1; the waybill-shaped sheet)
    void importWorkbook(const QString &path);

    // The accounts of a line by the goods' group, the departments and its reason.
    struct LineAccounts {
        QString debit, credit;
        bool stocked = false;
        bool found = false;
    };
    LineAccounts accountsFor(int goods, int reason);

private:
    friend struct MovementSave;
    double documentAmount() const override { return costTotal; }
    StockSaved runSave(const std::function<void()> &beforeCommit) override;
    documents::StoredCodes storedCodes() const override;
    void spreadChosen(int enr, double quantity) override;
    void takeChosenPrice(int enr, double price, const QString &text) override;
    // A line read, edited and written back; false when there is none.
    bool editLine(int enr, const std::function<void(MovementLine &)> &edit);
    // A line edit of the form: the line edited, the document changed and
    // its totals worked out again.
    void lineEdited(int enr, const std::function<void(MovementLine &)> &edit, bool totals = true);
    void setLines(const QList<MovementLine> &rows);
    // RecalcTotals over the buffer's rows as just written (all of them, in
    // their order), not read back.
    void recalcTotals(const QList<MovementLine> &rows);
    // A line as the buffer gives it back once written.
    static MovementLine storedLine(const MovementLine &row);
    // The rows of their keys (ENr) rewritten in one write.
    void updateLines(const QList<MovementLine> &rows);
    void setAccountRows(const QList<MovementAccountRow> &rows);
    bool fillFromGoods(MovementLine &row, bool filling);
    // The goods item of the code; while a save runs (goodsOnce_ set) each
    // code is read once.
    std::optional<core::CurrentGoodsRecord> goodsItem(int code);
    // The receiver's price list row of a goods item: its price without and
    // with VAT. While a save runs (pricesOnce_ set) each item and list is
    // read once; readListPrices reads those of many codes in one walk.
    struct ListPrice {
        double net = 0, withVat = 0;
    };
    std::optional<ListPrice> listPrice(int code);
    static ListPrice listPriceAt(db::Table &k);  // of the row the cursor stands on
    void readListPrices(QList<int> codes);
    // With `start`: where the line's lots at its price begin to have
    // something left that an issue by price could take (the save's issue
    // begins there). With `band`: the lots of the line's band with
    // something left, read before with the others of the document.
    void lineAmount(MovementLine &row, LotWalkStart *start = nullptr, const QList<LotInBand> *band = nullptr);
    void clearHeader();
    void readStoredAccounts();
    QString reasonName(int reason, QString *account = nullptr);

    // A re-confirm stores the lines as they were: none is cut to the lots.
    bool keepQuantities_ = false;
    int headerReason_ = 0;
    DepartmentAccounts sender_, receiver_;
    std::unique_ptr<QHash<int, std::optional<core::CurrentGoodsRecord>>> goodsOnce_;
    std::unique_ptr<QHash<std::pair<int, int>, std::optional<ListPrice>>> pricesOnce_;
};

}  // namespace stock
