// The register of acquired goods as its window holds it: the rows of a run
// written into the window's own work table FakturosES (dropped with the
// register), editable in the columns the grid offers, read back as edited by
// the CSV file, the workbook and the printed form of type 96; the four totals
// stay as computed. Window-free.
#pragma once

#include "printforms/container.h"
#include "reports/trade/acquired_goods.h"
#include "documents/forward.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

namespace trade {

inline constexpr char kAcquiredGoodsQueryClass[] = "TfPirkimESUzkl";
inline constexpr char kAcquiredGoodsReportClass[] = "TfPirkimES";
inline constexpr int kAcquiredGoodsHelpContext = 23042;
inline constexpr int kAcquiredGoodsFormType = 96;
inline constexpr char kAcquiredGoodsCsvName[] = "PirkimES.CSV";

// The grid's columns, in the work table's field order as the window lists it.
enum AcquiredGoodsColumn { agcFaktd, agcFaktnr, agcTpKodas, agcTPav, agcVsuma, agcPVMvsuma, agcValiuta, agcSuma,
                           agcPVMsuma, agcTekstas, agcColumns };

// The value list that is neither a number nor a range ("5;x"), empty when the three are good.
QString acquiredGoodsBadList(const AcquiredGoodsParams &p);

class AcquiredGoodsRegister : public printforms::PrintSource {
public:
    // The work table FakturosES of this register, in the work folder.
    AcquiredGoodsRegister(AcquiredGoodsParams params, const QString &workFolder);
    ~AcquiredGoodsRegister() override;
    AcquiredGoodsRegister(const AcquiredGoodsRegister &) = delete;
    AcquiredGoodsRegister &operator=(const AcquiredGoodsRegister &) = delete;

    // Computes the rows and writes them into the table. Cancelled, the rows so
    // far are written and the totals stay empty.
    void build(core::WorkProgress *progress = nullptr);

    const AcquiredGoodsParams &params() const { return params_; }
    QString caption() const;
    QString labelLaikotarpis() const;
    // The texts of the category and client labels (a single code with its name).
    QString categoryText() const { return categoryText_; }
    QString clientText() const { return clientText_; }
    // "Suma " / "PVM suma " with the base currency's sign.
    QStringList titles() const;
    // The four totals as the boxes show them ("0.00" padded to 12), empty after a cancel.
    QStringList totals() const;
    bool cancelled() const { return cancelled_; }
    QString tableName() const;

    int rowCount() const { return int(rows_.size()); }
    // A cell as the grid shows it (amounts "0.00").
    QString cell(int row, int column) const;
    static QString cellOf(const AcquiredGoodsRow &r, int column);
    static bool editable(int column);
    // Writes an edit into the table: amounts must be numbers, texts are cut to
    // their field's size. False (nothing written) when the text is no number.
    bool setCell(int row, int column, const QString &text);

    // The table's rows as written and edited: the ten grid fields, then Vkodas.
    QList<QStringList> tableRows() const;
    // PirkimES.CSV: Windows-1257, CR LF, ";" after every value.
    QByteArray csv(const QString &companyHeading, const QString &today) const;
    // StartExcel "PirkimES", FinishExcel "PirkimES"; the file written, empty when none.
    QString exportToExcel(const QString &companyHeading) const;

    // Rows kept in blocks of a fixed size: no copy when they grow and one
    // allocation a block, not one for every two rows as a deque's.
    class Rows {
    public:
        void clear() {
            blocks_.clear();
            size_ = 0;
        }
        size_t size() const { return size_; }
        void push_back(AcquiredGoodsRow &&row) {
            if (size_ % kBlock == 0) blocks_.emplace_back().reserve(kBlock);
            blocks_.back().push_back(std::move(row));
            ++size_;
        }
        AcquiredGoodsRow &operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
        const AcquiredGoodsRow &operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }

    private:
        static constexpr size_t kBlock = 4096;
        std::vector<std::vector<AcquiredGoodsRow>> blocks_;
        size_t size_ = 0;
    };

private:
    AcquiredGoodsParams params_;
    std::unique_ptr<documents::WorkTable> table_;
    // What the grid shows, row i being the table's row number i + 1.
    Rows rows_;
    AcquiredGoodsResult totals_;
    bool cancelled_ = false;
    QString categoryText_, clientText_, baseSymbol_;
};

// Type 96: header slots 60-67, rows 20-29 from the register's table.
class TPirkimESContainer : public printforms::Container {
public:
    TPirkimESContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

void registerAcquiredGoodsContainer();

}  // namespace trade
