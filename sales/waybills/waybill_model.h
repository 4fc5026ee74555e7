// A consignment waybill (Vaztar1.db) made for exactly one source document:
// a sales invoice (kind 0), an internal movement (1), a purchase return (2)
// or a stock write-off (3). Its header is stored; its lines are read again
// from the source document every time it is shown and kept in the model
// (weights, excise and notes may be edited until the next showing; only the
// header weights they give are saved). The card TfVaztarastis is a thin
// window over it; the print container reads it as source kind 12.
#pragma once

#include "core/asks.h"
#include "sales/container/invoice_sources.h"
#include "platform/forward.h"

#include <QList>
#include <QString>

#include <memory>

namespace stock {
struct WaybillRequest;
}

namespace sales {

struct InvoiceHeader;
struct LineRow;

// Kinds of source documents.
inline constexpr int kWaybillOfInvoice = 0;
inline constexpr int kWaybillOfMovement = 1;
inline constexpr int kWaybillOfPurchaseReturn = 2;
inline constexpr int kWaybillOfWriteOff = 3;

// A line's weight: quantity × weight per unit, to the weight decimals.
double WaybillLineWeight(double quantity, double perUnit, int weightDecimals);
// The printed number proposed after the last waybill's: its number + 1, or
// the last internal number + 1 when it is no number.
QString NextWaybillNumber(const QString &lastPrinted, int lastInternal);

struct WaybillSaveResult {
    bool saved = false;
    QString message;
};

class WaybillModel : public WaybillSource {
public:
    // Empty: the open session's data folder.
    explicit WaybillModel(const QString &dataFolder = QString());
    ~WaybillModel() override;
    WaybillModel(const WaybillModel &) = delete;
    WaybillModel &operator=(const WaybillModel &) = delete;

    // The waybill of a source document: the stored one shown, or a new one
    // proposed from the saved document (header and lines). False when the
    // kind is none of the four.
    bool OpenFor(int kind, int number);
    // The same from an open document window: the header of a new waybill
    // and the lines (of a stored one too) are the window's as handed over,
    // the header weights and totals computed from them.
    bool OpenFor(int kind, int number, const stock::WaybillRequest &window);
    // A stored waybill by its internal number; false when it is gone.
    bool ShowWaybill(int nr);
    enum class Move { First, Prior, Next, Last };
    // The waybill reached in Nr order; false when there is none that way.
    bool MoveTo(Move move);

    QString dataFolder() const { return dataFolder_; }
    WaybillValues values() const override { return v_; }
    const WaybillValues &header() const { return v_; }
    int number() const { return nr_; }
    bool isNew() const { return new_; }
    bool changed() const { return changed_; }
    bool confirmed() const { return confirmed_; }
    bool confirmTicked() const { return ticked_; }
    // Confirmed, or no waybill shown.
    bool readOnly() const { return confirmed_ || nr_ == 0; }
    bool empty() const { return nr_ == 0; }
    // The carrier items: the company, the receiver, "Kitas".
    QStringList carrierItems() const;
    QString driverName() const { return v_.Pavarde; }

    // ---- edits (nothing on a confirmed waybill)
    void setPrintedNumber(const QString &text);
    void setDate(const QString &date);
    void setVehicle(const QString &text);
    // The driver code left: the vehicle proposed from the driver when empty.
    void setDriver(const QString &code);
    void setCarrier(int item);
    void setCarrierCode(int client);
    void setCargoText(const QString &text);
    void setLoading(const QString &text);
    void setUnloading(const QString &text);
    void setConfirm(bool on);
    // F4 in the cargo text of a confirmed waybill: unticked and editable,
    // the next save clears the confirmation.
    void unlockConfirmed();
    // A line's weight per unit typed: its line weight and the header's follow.
    void setNetPerUnit(int row, double perUnit);
    void setGrossPerUnit(int row, double perUnit);

    // ---- save, delete
    // One write transaction; the number proposed is taken inside it.
    WaybillSaveResult Uzrasyti(const core::Answers &answers);
    // Not a confirmed one; after question 3. True when deleted.
    bool Pasalinti(const core::Answers &answers);
    // The edits dropped: the stored waybill shown again.
    void discard();

private:
    struct Lookups;
    bool open(int kind, int number, const stock::WaybillRequest *window);
    void fillFromDocument();
    void headerFromWindow(const stock::WaybillRequest &w);
    void linesFromWindow(const stock::WaybillRequest &w);
    void totalsFromLines();
    void recalcWeights();
    void headerFromDocument();
    int nextNr() const;

    QString dataFolder_;
    WaybillValues v_;
    int nr_ = 0;
    bool new_ = false, changed_ = false, confirmed_ = false, ticked_ = false;
    std::unique_ptr<Lookups> look_;
};

// What an open sales invoice hands the card: its header and lines as they
// stand (prices and sums in the base currency) and its page "Važtaraštis".
struct InvoiceWaybillPage {
    QString driver, cargo1, loading, unloading;
    int carrierIndex = 0;
};
stock::WaybillRequest WaybillFromInvoice(const InvoiceHeader &h, const QList<LineRow> &lines,
                                         const InvoiceWaybillPage &page, int salePriceDecimals);

// The sheet "Važtaraštis" of a waybill as the card shows it; the row of the
// total.
int FillWaybillSheet(excel::Sheet &sheet, const WaybillValues &w, const QString &dataFolder);
// StartExcel "Važtaraštis", the sheet, FinishExcel "PARDVAZT"; the file
// written (empty when none was).
QString ExportWaybill(const WaybillValues &w, const QString &dataFolder);

}  // namespace sales
