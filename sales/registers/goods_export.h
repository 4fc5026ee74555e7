// Goods lists (PLU) for cash registers, written for their own loading
// software: the CashManager table CM10_Items.DBF (DATECS MP-500T), the
// Omron RS-28MF and Vilkasa POS text files, the Euro-2000T table
// Eura_PLU.DBF and the DATECS MP-500x import table PLU_imp.dbf. The goods
// are read in one bound query each; the dBase tables are the other
// programs' own files, changed through platform/dbf.
#pragma once

#include "core/forward.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace sales::registers {

inline constexpr qint64 kRangeTop = 2147483640;

// "a-b" or a single "a": a lower end that is no number counts as 0, an
// upper end that is no number as kRangeTop.
struct CodeRange {
    qint64 from = 0;
    qint64 to = kRangeTop;
};
CodeRange ReadCodeRange(const QString &text);

// A goods record as the exports read it.
struct RegisterGoods {
    qint64 PrKodas = 0;
    QString PrPav, Paieska, Artikulas, Vienet, KData, LPav;
    double KainaSuPVM = 0, RKaina = 0;
    int PVMKodas = 0, LNr = 0;
    bool vatFound = false;  // the goods' VAT code is in pvm.db
    double PVMPr1 = 0;
};

// A file name typed as on the register's own system ("c:\imp.txt", a bare
// name): its name in the work folder. An absolute path of this system stays.
QString OutputPathInFolder(const QString &typed, const QString &workFolder);

// ---- CashManager (CM10_Items.DBF)

struct CashManagerSettings {
    QString GODGROUPNA, SUPPLIER, LOCATION, STAND;
};
// Section CASH_DATECS of the .pdb with its defaults; written back as read.
CashManagerSettings ReadCashManagerSettings(const QString &pdbPath);
void WriteCashManagerSettings(const QString &pdbPath, const CashManagerSettings &s);

struct CashManagerChoice {
    QString codeFrom, codeTo, group, dateFrom, dateTo;  // as typed
};
struct ExportResult {
    QString error;  // the message; empty when done
    int written = 0;
    bool cancelled = false;
};
// The fields CM10_Items.DBF must have.
QStringList CashManagerFields();
// Packs the table, then appends a row per goods record chosen: the group
// (when not 0) or the code range, and the change dates as texts (both empty:
// every row; one of them alone: none). A code or group that is no number
// throws core::ConvertError before anything is written.
ExportResult ExportToCashManager(const QString &dataFolder, const QString &pdbPath, const QString &tablePath,
                                 const CashManagerChoice &choice);

// ---- Omron RS-28MF and Vilkasa POS text files

// One fixed-width line; priceFixed: "Fiksuota" (else "Laisva").
QByteArray OmronLine(const RegisterGoods &g, bool priceFixed, const QString &department);

struct OmronSettings {
    QString Failas = QStringLiteral("SendPLU.txt");
    QString Skyrius = QStringLiteral("01");
};
OmronSettings ReadOmronSettings(const QString &pdbPath);
void WriteOmronSettings(const QString &pdbPath, const OmronSettings &s);

// The goods of the code and group ranges ("Prekės", "Grupė"; an empty text
// no condition) in code order, with their VAT rows.
QList<RegisterGoods> ReadRangeGoods(const QString &dataFolder, const QString &codeRange, const QString &groupRange);

// Writes the file whole (Windows-1257, CR LF); the error text on failure.
QString ExportOmron(const QString &dataFolder, const QString &filePath, const QString &codeRange,
                    const QString &groupRange, bool priceFixed, const QString &department);

struct VilkasaChoice {
    QString registerNumber;
    bool remove = false;  // "pašalinimas (VE)", else "papildymas (VA)"
    QString groupNumber, groupName;
    QString departmentNumber, departmentName;
};
QString VilkasaLine(const RegisterGoods &g, const VilkasaChoice &c);
// The lines of the goods from..to in code order.
QStringList VilkasaLines(const QString &dataFolder, qint64 from, qint64 to, const VilkasaChoice &c);
// The group name of a goods group (empty when there is none).
QString GoodsGroupName(const QString &dataFolder, int group);
// An existing file's lines (Windows-1257), for adding to it; a file that
// cannot be read so (no plain file, over the bound of outside files) gives
// none and its refusal in *refusal.
QStringList ReadTextLines(const QString &path, QString *refusal = nullptr);
// The list as the file: Windows-1257, every line ended by CR LF.
QByteArray TextLinesBytes(const QStringList &lines);

// ---- Euro-2000T (Eura_PLU.DBF)

inline constexpr int kEuroPluRows = 2300;

struct Euro2000tChoice {
    QString codeRange, groupRange, department;
    bool append = false;     // "Papildyti", else "Formuoti iš naujo"
    bool byArticle = false;  // the key "Artikulas", else "Kodas"
};
QString EuroVatDigit(int vatCode);
QString EuroGoodsKey(const RegisterGoods &g, bool byArticle);
ExportResult ExportToEuro2000t(const QString &dataFolder, const QString &folder, const Euro2000tChoice &choice,
                               int saleDecimals, core::WorkProgress *progress);

// ---- DATECS MP-500x (PLU_exp.dbf, PLU_imp.dbf)

struct Prekes2KasaChoice {
    QString range, department, group, priceList;
    bool append = true;  // "Papildant", else "Iš naujo"
    bool raise21 = false, withVat = false;
    bool cashierMayChange = false;  // "Leisti kasininkui koreguoti kaina"
    bool terminalServer = false;
};
struct Prekes2KasaResult {
    QString error;
    QString focus;  // "range" or "department" for the two empty-edit messages
    int department = 0, group = 0;  // as written back into their edits
    int added = 0;
};
// The transfer; a department, group or single code that is no number
// throws core::ConvertError before anything is changed.
Prekes2KasaResult TransferToRegister(const QString &dataFolder, const QString &folder, const QString &workFolder,
                                     const Prekes2KasaChoice &choice);
// "Pašalinti prekes": both tables emptied.
QString EmptyRegisterTables(const QString &folder);

}  // namespace sales::registers
