// The list of internal stock-movement documents: the query window
// "TfAtsargVidDokumUzkl" (a new one on every press; it stays open) and the
// list window "TfAtsargVidDokum" with its text print and workbook "VIDZUR".
#pragma once

#include "stock/ui/reports/report_window_parts.h"
#include "stock/reports/movement_document_list.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>

namespace stock {

class MovementListModel : public QAbstractTableModel {
public:
    static constexpr int KindRole = Qt::UserRole + 1;
    MovementListModel(const MovementDocumentList &list, QObject *parent = nullptr);
    void reload();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const MovementDocumentList &list_;
    int rows_ = 0;
};

class TfAtsargVidDokumUzkl : public StockQueryWindow {
    Q_OBJECT
public:
    explicit TfAtsargVidDokumUzkl(QMdiArea *area, QWidget *parent = nullptr);
    ~TfAtsargVidDokumUzkl() override;

    QLineEdit *Edit1, *Edit2, *Edit3;
    QComboBox *ComboBoxGrupavimas;
    QCheckBox *CheckBoxPardKaina, *CheckBoxIsiminti;
    QPushButton *SpeedButton1;

    void recordOk() override;
    MovementListParams parameters() const;
};

class TfAtsargVidDokum : public StockReportWindow {
    Q_OBJECT
public:
    // core::ConvertError for a period that is no date.
    explicit TfAtsargVidDokum(const MovementListParams &params, QWidget *parent = nullptr);
    ~TfAtsargVidDokum() override;

    QLabel *Label1, *LabelLaikotarpis, *LabelSiuntejas, *LabelGavejas;
    QTableView *AtaskGrid;
    QPushButton *sbXLS;

    const MovementDocumentList &list() const { return *list_; }
    MovementListModel *model() const { return model_; }
    void recordPrint() override;
    core::PageDescription PrintReport(const QString &pdfPath = QString());
    QString sbXLSClick();

private:
    std::unique_ptr<MovementDocumentList> list_;
    MovementListModel *model_;
};

void registerMovementListWindows(core::FormRegistry &registry);

}  // namespace stock
