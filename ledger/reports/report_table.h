// What the ledger reports of the parameter window share: a read-only grid
// model over rows held as values (each report formats its cells when they
// are shown), the amount texts of their grids and the labels every one of
// them heads with.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace ledger {

// "0.00" padded on the left to the width as PadNumberLeft pads it.
QString paddedAmount(double value, int width);
// The company name, " - " and its code.
QString companyHeading();
// "Ataskaitinis laikotarpis :  " and the period text.
QString periodLabel(const QString &periodText);
// The name (the second field) of a code of a dictionary keyed by Kodas
// (departments, projects, objects); a null text when the code is missing.
QString codeName(const QString &folder, const QString &table, int code);
// The names of the codes found, in one read.
QHash<int, QString> codeNames(const QString &folder, const QString &table, const QSet<int> &codes);

class ReportTableModel : public QAbstractTableModel {
public:
    // True on the rows drawn in bold (the window's delegate draws them).
    static constexpr int kBoldRole = Qt::UserRole + 1;
    using Cell = std::function<QString(int row, int column)>;
    explicit ReportTableModel(QStringList titles, QObject *parent = nullptr);

    // The rows and their cells; bold, when given, marks rows drawn in bold.
    void reset(int rows, Cell cell, std::function<bool(int row)> bold = {});
    void setTitles(const QStringList &titles);
    // Columns aligned to the right (amounts).
    void setRightAligned(QSet<int> columns) { right_ = std::move(columns); }
    // Cells typed over in the grid (a correction before printing).
    void setEditable(std::function<bool(int row, int column)> editable,
                     std::function<bool(int row, int column, const QString &text)> write);

    QString cell(int row, int column) const { return cell_ ? cell_(row, column) : QString(); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QStringList titles_;
    int rows_ = 0;
    Cell cell_;
    std::function<bool(int)> bold_;
    QSet<int> right_;
    std::function<bool(int, int)> editable_;
    std::function<bool(int, int, const QString &)> write_;
};

}  // namespace ledger
