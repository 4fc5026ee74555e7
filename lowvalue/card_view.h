// The card movement view (TfrmTTKortel, "TT kortelė") without a window: one
// card with its receipt, confirmed transfers and write-offs and what is left
// of it per holder, its tables built in memory (the movement table in the
// order its grid shows it, the transfer and write-off pages, the balances).
// Each table is read once on its index: the batches by card, the transfer
// and write-off lines by card.
#pragma once

#include "lowvalue/batches.h"
#include "printforms/container.h"

#include <QList>
#include <QString>

#include <memory>

namespace lowvalue {

class CodeNames;

// One row of the movement table: 0 opening balance "L", 1 purchase "P",
// 2 transfer "V", 3 write-off "N".
struct CardMovement {
    int DTipas = 0;
    QString Data;
    int DNum = 0;
    int Pkodas = 0, matats = 0;    // who passed the asset on
    int GPkodas = 0, Gmatats = 0;  // who received it
    QString Klase;
    int Rusys = 0, Priezastis = 0;
    double Kiekis = 0, Suma = 0;
    QString pavad;  // the letter
    QString Prdata, Pabdata;
};

struct CardTransfer {
    int DokNr = 0;
    QString FaktD;
    int PKodas1 = 0, Matats1 = 0;  // the sending side, from the header
    int Pkodas = 0, matats = 0;    // the receiving side, from the line
    double Kiekis = 0, Suma = 0;
    QString Gklase;
    int GRusys = 0, GPriezastis = 0;
    QString Prdata, Pabdata;
};

struct CardWriteOff {
    int DokNr = 0;
    QString FaktD;
    int Pkodas = 0, matats = 0;
    double Kiekis = 0, Suma = 0;
};

struct CardLeft {
    QString Data;
    int Pkodas = 0, matats = 0;
    double Kiekis = 0, Suma = 0;
};

// The letter of a movement kind; "X" for another.
QString movementLetter(int kind);

class CardView : public printforms::PrintSource {
public:
    explicit CardView(const QString &dataFolder = QString());
    ~CardView() override;

    QString dataFolder() const { return folder_; }
    const Formats &formats() const { return f_; }

    // Shows the card; false with "faile TTKORT klaida" when it has no first
    // batch (the window closes). A supplier unknown shows "Tokio kodo nėra !!!".
    bool show(const QString &card, const std::function<void(const QString &)> &message = {});

    // ---- header as shown
    QString KortNr, PrKodas, Pavad, Matvnt, Artikulas;
    bool opening = false;  // "Likutis": the first batch is an opening balance
    double Kaina = 0;
    QString Klase, Sask, Fondas, PirkimoData, PabaigosData;
    int Rusys = 0;
    int supplier = 0;  // "Tiekėjas"
    QString supplierName;
    int receiptDocument = 0;  // "Dok.Nr" of the page "Pirkimai"
    double leftQuantity = 0, leftValue = 0;
    double writtenOffQuantity = 0, writtenOffValue = 0;

    // ---- pages
    // The movement table in the order shown; sortBy one of "DTipas", "Data",
    // "Pkodas", "matats", "GPkodas", "Gmatats" (the grid's columns).
    const QList<CardMovement> &movements() const { return movements_; }
    void sortBy(const QString &index);
    const QList<CardTransfer> &transfers() const { return transfers_; }
    const QList<CardWriteOff> &writeOffs() const { return writeOffs_; }
    const QList<CardLeft> &balances() const { return balances_; }

    // A department's or person's name for the printout; empty when none.
    QString departmentName(int code);
    QString personName(int code);

private:
    QString folder_;
    Formats f_;
    std::unique_ptr<CodeNames> names_;
    QList<CardMovement> movements_;
    QList<CardTransfer> transfers_;
    QList<CardWriteOff> writeOffs_;
    QList<CardLeft> balances_;
    QString order_ = QStringLiteral("DTipas");
};

}  // namespace lowvalue
