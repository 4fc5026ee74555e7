// "Įplaukų už komunalines paslaugas importas" (TfIplKomunal): a communal
// payment file of one of three origins read into the window's own staging
// table, the rows ticked, and "Gerai" forming the receipts.
#pragma once

#include "bank/receipts/communal_import.h"
#include "bank/receipts/statement_staging.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

class StagedRowsModel;

class TfIplKomunal : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfIplKomunal(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfIplKomunal() override;

    // One page of a layout: its date, method, file and "Atrinkti".
    struct Page {
        QLineEdit *date = nullptr;
        QLineEdit *method = nullptr;
        QLineEdit *file = nullptr;
        QToolButton *browse = nullptr;
        QPushButton *read = nullptr;
        QRadioButton *second = nullptr;  // "DBF failo" / "Sąskaitos kodas"
    };
    enum PageIndex { PagePost = 0, PageFlat = 1, PageVersme = 2, PageErrors = 3 };
    const Page &page(PageIndex p) const { return pages_[p]; }
    QTabWidget *pagesWidget() const { return tabs_; }
    QTableView *grid() const { return grid_; }
    QPlainTextEdit *errorsText() const { return errors_; }
    QCheckBox *confirmBox() const { return confirm_; }
    QCheckBox *advancesBox() const { return advances_; }
    StagedRowsModel *model() const { return model_; }

    // "Atrinkti" of the pages "Lietuvos paštas", "Butų ūkis", "Versme".
    void Button2Click();
    void Button1Click();
    void Button3Click();
    // "Gerai": the forming; the window closes after it.
    FormingOutcome FormReceipts();

    void recordOk() override { FormReceipts(); }
    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfIplKomunal"); }

    std::function<QString(const QString &start, const QString &filter)> chooseFile;
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    Page addPage(const QString &title, const QString &filter, const QString &first, const QString &second);
    void read(PageIndex p, CommunalLayout layout);

    QString dataFolder_;
    QString pdbPath_;
    QString runMethod_;
    StatementTable table_;
    QTabWidget *tabs_ = nullptr;
    Page pages_[3];
    QTableView *grid_ = nullptr;
    QPlainTextEdit *errors_ = nullptr;
    QCheckBox *confirm_ = nullptr;
    QCheckBox *advances_ = nullptr;
    StagedRowsModel *model_ = nullptr;
};

void registerCommunalWindow(core::FormRegistry &registry);

}  // namespace bank
