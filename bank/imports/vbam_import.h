// The VBAM payment export ("Mokėjimų importas iš VBAM"): a separated text
// file read into the window's own work table, each line matched to a client
// and to a purchase-book document, an advance or a standing payment or
// receipt code; then the ticked rows formed into payments (mok1-mok3, the
// documents' confirmed and posted as type 5 when asked) and unconfirmed
// receipts (ipl1-ipl3) in one write transaction. VBAMkodai.db translates
// VBAM's codes into the standing codes.
#pragma once

#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace bank {

// Row kinds: a purchase-book document, an advance, a standing payment code,
// a receipt (payer "09900").
enum class VbamKind { Document = 0, Advance = 1, StandingPayment = 2, Receipt = 3 };

struct VbamLine {
    int line = 0;
    QString payer;        // field 1 before its first blank
    QString orderNumber;  // 2
    QString date;         // 3 (yy.mm.dd)
    QString bankCode;     // 4
    QString account;      // 5
    QString invoiceNumber;  // 6
    QString requestNumber;  // 7
    double amount = 0;      // 9
    QString itemCode;       // 10
    QString furtherCode;    // 13
};
// False with *error when the date or amount does not read. A field counts
// only when a separator follows it.
bool ParseVbamLine(const QString &text, QChar separator, int line, VbamLine *out, QString *error);

struct VbamRow {
    int Nr = 0;
    QString MNum;
    QString MData;
    qint64 TpKodas = 0;
    double Suma = 0;
    QString ASask;
    QString BankoKodas;
    bool Formuoti = true;
    int Pkodas = 0;
    int Projekt = 0;
    int Objekt = 0;
    QString Istraipsnis;
    QString Dsask;
    QString FaktD;
    int FaktNr = 0;
    QString TFaktNr;
    int Tipas = 0;
    QString name;  // the client's, not stored
};

// The window's own work table: PavedimVBAM and a time tag in the work folder.
class VbamTable {
public:
    explicit VbamTable(const QString &workFolder);
    ~VbamTable();
    VbamTable(const VbamTable &) = delete;
    VbamTable &operator=(const VbamTable &) = delete;
    QString folder() const { return folder_; }
    QString table() const { return table_; }
    void clear();
    void append(const QList<VbamRow> &rows);
    // In the order read, with the clients' names from dataFolder.
    QList<VbamRow> rows(const QString &dataFolder) const;
    void setFormuoti(int nr, bool on);

private:
    QString folder_;
    QString table_;
};

struct VbamStaging {
    QString stop;        // the file is missing: nothing read
    QStringList errors;  // "Klaidingi įrašai"
    int staged = 0;
};

// "Atrinkti": the table emptied and the file read into it. byInvoiceNumber:
// "Pagal" 1 (field 6) rather than 0 (field 7).
VbamStaging StageVbamFile(const QString &dataFolder, VbamTable &table, const QString &path, QChar separator,
                          bool byInvoiceNumber, core::WorkProgress *progress = nullptr);

struct VbamFormingOutcome {
    enum class Status { Formed, Stopped, Cancelled, Failed };
    Status status = Status::Formed;
    QString message;
    QList<qint64> payments;
    QList<qint64> receipts;
    QStringList refused;
};

// "Suformuoti mokėjimus": the ticked rows and the rows of their groups.
VbamFormingOutcome FormVbamRows(const QString &dataFolder, const VbamTable &table, const QString &methodText,
                                bool confirm, core::WorkProgress *progress = nullptr);

// VBAMkodai.db: the standing code a VBAM code of the kind (1 payments, 2
// receipts) stands for.
struct VbamCode {
    QString vbam;
    QString code;
};
QList<VbamCode> ReadVbamCodes(const QString &dataFolder, int kind);
// Stored (replacing the code of the same VBAM code); false when the VBAM
// code is empty.
bool SaveVbamCode(const QString &dataFolder, int kind, const VbamCode &code);
void RemoveVbamCode(const QString &dataFolder, int kind, const QString &vbam);

}  // namespace bank
