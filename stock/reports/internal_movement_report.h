// The internal stock movement report ("Atsargų vidinis judėjimas"): the
// confirmed internal movements of a period, goods by goods and price by
// price, grouped by one dimension, in the forms "Trumpa", "Detali" and
// "Galutinės sumos", as the window's grid shows them; its print containers
// of types 91 and, for the stock movement report, 83. Window-free.
#pragma once

#include "printforms/container.h"
#include "stock/reports/stock_report_common.h"
#include "platform/forward.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace stock {

enum class MovementGrouping { None, Sender, Receiver, Goods, Group, Client, Reason, Project, Object };
QStringList movementGroupingCaptions();

struct InternalMovementParams {
    QString dataFolder, workFolder, heading;
    QString periodStart, periodEnd;  // yyyy.mm.dd
    QString sender, receiver, goods, groups, client, reason, article;
    MovementGrouping grouping = MovementGrouping::None;
    int form = 0;  // 0 "Trumpa", 1 "Detali", 2 "Galutinės sumos"
    bool subDepartments = false;
    ReportDecimals decimals;
    int weightDecimals = 2;
};

enum class VidJudRowKind { GroupHeading, GroupSubtotal, Goods, DocumentLine, Empty, Total };

struct VidJudRow {
    VidJudRowKind kind = VidJudRowKind::Empty;
    QStringList cells = QStringList(6);
    int goods = 0;
    double quantity = 0, amount = 0;
    bool operator==(const VidJudRow &) const = default;
};

class InternalMovementReport : public printforms::PrintSource {
public:
    explicit InternalMovementReport(InternalMovementParams params);
    ~InternalMovementReport() override;

    // The query read once, the grid rows built; a cancel keeps the rows so
    // far without the total rows.
    void BuildReport(core::WorkProgress *progress = nullptr);
    // The sub-department test: each side outside its range is taken at its
    // main department (one level up).
    bool DepartmentsInRange(int sender, int receiver) const;

    const InternalMovementParams &params() const { return p_; }
    const std::vector<VidJudRow> &rows() const { return rows_; }
    double totalQuantity() const { return totalQ_; }
    double totalAmount() const { return totalA_; }
    bool cancelled() const { return cancelled_; }

    QString caption() const;
    QString senderLabel() const { return senderLabel_; }
    QString receiverLabel() const { return receiverLabel_; }
    QString goodsLabel() const { return goodsLabel_; }
    QString groupLabel() const { return groupLabel_; }
    QString reasonLabel() const { return reasonLabel_; }
    QString clientLabel() const { return clientLabel_; }

    static QStringList titles();
    // The statement and its binds (tests check its plan).
    QString sql() const;

private:
    InternalMovementParams p_;
    CodeRange sender_, receiver_, goods_, groups_, client_, reason_;
    ArticleRange articles_;
    bool groupNarrows_ = false;
    QHash<int, int> mainDepartment_;
    std::vector<VidJudRow> rows_;
    double totalQ_ = 0, totalA_ = 0;
    bool cancelled_ = false;
    QString senderLabel_, receiverLabel_, goodsLabel_, groupLabel_, reasonLabel_, clientLabel_;
};

// The sheet "Atsargu judejimai"; StartExcel and FinishExcel as "ATSARGVID".
void writeInternalMovementSheet(excel::Sheet &sheet, const InternalMovementReport &report);
QString ExportInternalMovementToExcel(const InternalMovementReport &report);

inline constexpr int kInternalMovementReportType = 91;

// Type 91 "Atsargų vidinių judėjimų ataskaita" (TVidJudContainer).
class TVidJudContainer : public printforms::Container {
public:
    TVidJudContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

// Type 83 "Atsargų judėjimas 2" (TAtsrgJud2Container) over the stock
// movement report.
class TAtsrgJud2Container : public printforms::Container {
public:
    TAtsrgJud2Container();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;
};

void registerMovementContainers();

}  // namespace stock
