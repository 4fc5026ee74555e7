// The sales export to Rivilė (TfEksportPardRivile): the invoices of a period,
// of one client when one is named, listed in a work table of the window's own
// with a tick each; the ticked ones written as the Rivilė I06/I07 file, one
// short I06/I07 file per invoice (Rukmena), the full I06/I07 file (Zelvora)
// or the "<fakturos>" file of DovaltPlius. Each format is a pure function
// from the invoices to bytes; values escaped, the layout as the partner reads it.
#pragma once

#include "core/forward.h"
#include "documents/forward.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace exchange {

// A row of the window's list, its fields named as the work table names them.
struct RivileListRow {
    int Nr = 0;  // the work table's row number
    int Faktnr = 0;
    QString Faktd;
    int TpKodas = 0;
    QString TPav;
    double Suma = 0;
    bool Tvirtinti = true;
    int Padalinys = 0;
};

// An invoice line with what the files take from its goods and VAT code.
struct RivileLine {
    int EilNr = 0;
    qint64 PrKodas = 0;
    QString PKodas;  // blank stays blank
    double Kaina = 0, Vkaina = 0, Proc = 0, PrKiekis = 0, PrSuma = 0, Vsuma = 0, PVMsuma = 0, Savik = 0;
    QString PVM;
    bool goodsFound = false;  // the code is in prekes.db
    QString Artikulas, PrPav, Vienet;
    double Muitas = 0;
    bool vatFound = false;  // the code is in pvm.db
    double Pvmpr1 = 0, Pvmpr2 = 0;
};

// A ticked invoice (pard1) with its client, term, currency and lines.
struct RivileInvoice {
    int FaktNr = 0;
    QString DokumentoNr, FaktD, Tipas, BSask, Tekstas;
    QString PKodas, Agentas;  // blank stays blank
    int VKodas = 0;  // 0 for the base currency (also when empty)
    double Vkursas = 0, Suma = 0, Vsuma = 0, PVMSu = 0;
    bool termFound = false;  // MTerm is in mter.db
    QString termType;
    int termDays = 0;
    bool currencyFound = false;  // VKodas is in valiuta.db
    QString Zenklas;
    bool clientFound = false;  // TpKodas is in pirktiek.db
    QString IKodas;
    QVariant TpPadalinys;        // null when the invoice names no client department
    bool departmentFound = false;  // the client's department is in tiekpadal.db
    QString departmentCode;        // its ImKodas
    QList<RivileLine> lines;
};

// The company and the settings the files carry, and how numbers are written.
struct RivileFormat {
    QString companyCode;     // IMONE.DB Imkod
    QString companyName;     // IMPAV
    QString companyAddress;  // ImAdr
    int priceDecimals = 2;     // sale prices
    int quantityDecimals = 2;  // quantities
    int costDecimals = 2;      // purchase prices (the cost)
    QChar separator = QLatin1Char('.');
    bool markUp = false;  // the company record's AntkPozymis is not 0
    QString now;          // the date and time the full file stamps, "yyyy.mm.dd hh:mm:ss"
    QString vatClassCode = QStringLiteral("21_PVM");  // setting PVMkodas
    QString baseCurrencyCode;                          // setting LTLkodas
    QString debtAccount;                               // setting SkolosSask
};

// ---- the rules the four formats share
// DokumentoNr, or the internal number when it is empty.
QString RivileDocumentNumber(const RivileInvoice &invoice);
// Sold on credit ("52"): the invoice's Tipas, or else its payment term's, is "G".
bool RivileOnCredit(const RivileInvoice &invoice);
// The goods' article when the goods exist and have one, else the goods code.
QString RivileGoodsCode(const RivileLine &line);
struct RivileLinePrices {
    double rate = 0;    // the VAT rate
    double net = 0;     // unit price without VAT
    double gross = 0;   // unit price with VAT
    double netSum = 0;  // the line's sum without VAT
};
// A code with a first rate prices the line without VAT, one with only the
// second rate with VAT; an unknown code as the first at rate 0. A computed
// price of a line without quantity is 0.
RivileLinePrices RivileLinePricing(const RivileLine &line);
// The invoice date plus the payment term's days, or the invoice date.
QString RivileDueDate(const RivileInvoice &invoice);

// ---- the formats (bytes as written)
// "Eksportuoti": the I06 elements one after the other, Windows-1257, CR LF.
QByteArray RivileI06Bytes(const QList<RivileInvoice> &invoices, const RivileFormat &format);
// One invoice's I06 element of the file above.
QByteArray RivileI06Element(const RivileInvoice &invoice, const RivileFormat &format);
// "Eksportuoti (Rukmena)": one invoice's short I06 element, Windows-1257, LF.
QByteArray RukmenaXml(const RivileInvoice &invoice, const RivileFormat &format);
// "Eksportuoti (Zelvora)": the full I06 elements, Windows-1257, CR LF.
QByteArray ZelvoraBytes(const QList<RivileInvoice> &invoices, const RivileFormat &format);
// One invoice's full I06 element.
QByteArray ZelvoraElement(const RivileInvoice &invoice, const RivileFormat &format);
// "Eksport. į DovaltPlius": the "<fakturos>" document, ISO-8859-13, LF.
QByteArray DovaltPliusXml(const QList<RivileInvoice> &invoices, const RivileFormat &format);

// The file the path edit names: a name without a folder goes into the work
// folder; empty when the text is empty or its folder is missing, the data or
// the program folder.
QString RivileExportPath(const QString &typed, const QString &dataFolder);
// The path without its extension (the whole path when it has none).
QString RivileBaseName(const QString &path);

enum class RivileFormatKind { I06, Rukmena, Zelvora, DovaltPlius };

struct RivileExportResult {
    bool written = false;
    QString message;    // what the window shows; empty: nothing to say
    QStringList files;  // written, in order
    int invoices = 0;   // ticked invoices found and written
};

inline constexpr char kRivileExportBadPath[] = "Klaidingas eksporto failo adresas.";
inline constexpr char kRivileExportDone[] = "Eksporto failas suformuotas.";

// The window's list and its exports; nothing here needs a window.
class RivileSalesExport {
public:
    // Empty folders: the open session's.
    explicit RivileSalesExport(const QString &dataFolder = QString(), const QString &workFolder = QString());
    ~RivileSalesExport();
    RivileSalesExport(const RivileSalesExport &) = delete;
    RivileSalesExport &operator=(const RivileSalesExport &) = delete;

    QString dataFolder() const { return dataFolder_; }
    QString workFolder() const;
    QString workTable() const;

    // "Atrinkti": the invoices dated from..to (yyyy.mm.dd), of the client
    // when one is typed, each ticked. A client that is no whole number
    // throws core::ConvertError before anything is read; a cancel in the
    // progress keeps the rows read so far. Returns the rows listed.
    int Select(const QString &from, const QString &to, const QString &client, core::WorkProgress *progress = nullptr);

    // order: 0 by invoice number, 1 by client name (without regard to case).
    QList<RivileListRow> rows(int order = 0) const;
    int rowCount() const;
    void setTicked(int nr, bool on);
    // Every row shown (all, or those the filter leaves) ticked or cleared.
    void setAllTicked(bool on);
    // A filter on the list: only the rows numbered so are ticked all at once
    // and exported; limited false lifts it.
    void setShownRows(const QList<int> &nrs, bool limited);

    // The ticked invoices still in pard1.db with their lines, in list order.
    QList<RivileInvoice> ReadTicked(int order = 0) const;
    // The same one invoice at a time, in one read.
    void ForEachTicked(int order, const std::function<void(const RivileInvoice &)> &visit) const;

    // One of the four exports into the file the path names (its folder for
    // the per-invoice files).
    RivileExportResult Export(RivileFormatKind kind, const QString &path, int order, const RivileFormat &format) const;

private:
    QString dataFolder_;
    std::unique_ptr<documents::WorkTable> table_;
    QSet<int> shown_;
    bool limited_ = false;
};

}  // namespace exchange
