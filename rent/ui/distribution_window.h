// TfNuomIslPaskirstymas: one distribution document over rent::RentDistribution,
// and the list TfNuomIslPaskirst that opens it.
#pragma once

#include "core/page_description.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <memory>

namespace rent {

class RentDistribution;
class DistributionLinesModel;

class TfNuomIslPaskirstymas : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfNuomIslPaskirstymas(const QString &dataFolder, int documentNr, QWidget *parent = nullptr);
    ~TfNuomIslPaskirstymas() override;

    RentDistribution &model() { return *model_; }
    QLineEdit *edit(const QString &name) const;
    QTableView *grid() const { return grid_; }
    QCheckBox *confirmBox() const { return checkBox1_; }
    QPushButton *spreadButton() const { return sbtn6_; }
    QPushButton *saveButton() const { return sbtn5_; }
    QPushButton *excelButton() const { return sbXLS_; }
    // SBtn1..SBtn4: first, previous, next, last document.
    QPushButton *navigationButton(int i) const { return nav_[i]; }

    // The document as it stands on screen; both change nothing. The printout
    // to the PDF path given (written, not opened); the workbook written.
    core::PageDescription PrintDocument(const QString &pdfPath = QString());
    QString sbXLSClick();

    void recordOk() override;
    void recordNew() override;
    void recordDelete() override;
    void recordCancel() override;
    void recordPrint() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfNuomIslPaskirstymas"); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void showModel();
    void showTotals();
    void headerExit(QLineEdit *e);
    // The pending-change question before moving or closing: false to stay.
    bool askSaveChanges();
    void navigate(int move);

    std::unique_ptr<RentDistribution> model_;
    DistributionLinesModel *lines_ = nullptr;
    QString caption_;
    QLineEdit *nr_ = nullptr, *data_ = nullptr, *padalinys_ = nullptr, *islKodas_ = nullptr, *suma_ = nullptr;
    QLabel *padalPavad_ = nullptr, *islPavad_ = nullptr, *plotas_ = nullptr;
    QCheckBox *checkBox1_ = nullptr;
    QTableView *grid_ = nullptr;
    QLineEdit *viso_ = nullptr, *skirtumas_ = nullptr, *bkiekis_ = nullptr, *visoPlotas_ = nullptr, *tarifas_ = nullptr;
    QPushButton *nav_[4] = {};
    QPushButton *sbXLS_ = nullptr, *sbtn5_ = nullptr, *sbtn6_ = nullptr, *btnPerskTarifa_ = nullptr, *btnKeistTarifa_ = nullptr;
    bool closing_ = false;
    bool showing_ = false;
};

void registerDistributionWindows(core::FormRegistry &registry);

}  // namespace rent
