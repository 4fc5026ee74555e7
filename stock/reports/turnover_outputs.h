// The stock turnovers as their windows and outputs show them: the head
// labels, the grid models over PadJud and PadAp, the workbooks
// "ATSARKIEKAPYV", "ATSARKIEKAPYV2" and "ATSARSUMAPYV", the CSV
// "AtsarguSumApyvarta.CSV", and the print container of type 55 filled from
// the quantity turnover it is printed from.
#pragma once

#include "printforms/container.h"
#include "stock/reports/quantity_turnover.h"
#include "stock/reports/value_turnover.h"
#include "platform/forward.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QStringList>

namespace stock {

inline constexpr int kQuantityTurnoverType = 55;

// The window's caption and its head labels (Label1, Label2, Label3, Label5).
struct TurnoverLabels {
    QString caption, heading, period, department, group;
};

// The texts of the parameter window as typed.
struct TurnoverTexts {
    QString heading, period, departments, groups, suppliers;
};

// "Padalinys : " + the text, and the name after two blanks when the text is
// one department that exists; empty without a text.
QString turnoverDepartmentLabel(const QString &dataFolder, const QString &departments);
TurnoverLabels quantityTurnoverLabels(const QString &dataFolder, const TurnoverTexts &texts, TurnoverGoods which);
TurnoverLabels valueTurnoverLabels(const QString &dataFolder, const TurnoverTexts &texts);

// A printed report: the rows and the labels of its window.
struct QuantityTurnoverSource : printforms::PrintSource {
    const QuantityTurnover *report = nullptr;
    TurnoverLabels labels;
};

// PadJud in the order chosen; the price column in the purchase-price format,
// the four figures of every row in the quantity format.
class QuantityTurnoverModel : public QAbstractTableModel {
public:
    static constexpr int KindRole = Qt::UserRole + 1;  // EilPoz
    static constexpr int kColumns = 8;
    explicit QuantityTurnoverModel(const QuantityTurnover &report, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    static QStringList titles();

private:
    const QuantityTurnover &report_;
    int rows_ = 0;
};

// PadAp in Einr order. A summary row (its name holds "viso" or "likutis")
// shows only its name and its amount; the window draws it bold.
class ValueTurnoverModel : public QAbstractTableModel {
public:
    static constexpr int SummaryRole = Qt::UserRole + 1;
    static constexpr int kColumns = 9;
    explicit ValueTurnoverModel(const ValueTurnover &report, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    static QStringList titles();

private:
    const ValueTurnover &report_;
    int rows_ = 0;
};

bool isTurnoverSummary(const QString &name);
// The display format "0" or "0." and a zero per decimal.
QString decimalsFormat(int decimals);

void writeQuantityTurnoverSheet(excel::Sheet &sheet, const QuantityTurnover &report, const TurnoverLabels &labels);
void writeQuantityTurnoverWideSheet(excel::Sheet &sheet, const QuantityTurnover &report,
                                    const TurnoverLabels &labels);
QString ExportQuantityTurnoverToExcel(const QuantityTurnover &report, const TurnoverLabels &labels, bool wide);

void writeValueTurnoverSheet(excel::Sheet &sheet, const ValueTurnover &report, const TurnoverLabels &labels);
QString ExportValueTurnoverToExcel(const ValueTurnover &report, const TurnoverLabels &labels);
// Windows-1257 lines with CR LF, every field followed by ';'.
QByteArray valueTurnoverCsv(const ValueTurnover &report, const TurnoverLabels &labels, const QString &today,
                            QChar decimalPoint);

class TPadJudContainer : public printforms::Container {
public:
    TPadJudContainer();

protected:
    void Kopijuoti(const printforms::PrintSource *source) override;

private:
    void FillRows(const QuantityTurnoverSource &source);
};

void registerTurnoverContainer();

}  // namespace stock
