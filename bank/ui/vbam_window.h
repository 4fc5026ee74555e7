// "Mokėjimų importas iš VBAM" (TfImportVBAM): the VBAM export read into the
// window's work table, the ticked rows formed into payments and receipts,
// and the translation of VBAM's codes kept on two pages.
#pragma once

#include "bank/imports/vbam_import.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

// The staged rows; only "Formuoti" changes.
class VbamRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The table is borrowed, not owned: reload and setData both go through it, so it must be alive
    // whenever they are called.
    VbamRowsModel(const QString &dataFolder, VbamTable *table, QObject *parent = nullptr);
    // Has to be called after the table is refilled, as the model gets no notice of changes made
    // behind it.
    void reload();
    // The reference shows the rows as last loaded, with later ticks applied; a reload replaces its
    // contents.
    const QList<VbamRow> &rows() const { return rows_; }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QString dataFolder_;
    VbamTable *table_;
    QList<VbamRow> rows_;
};

// VBAMkodai.db rows of one kind and a blank row for a new one.
class VbamCodesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    VbamCodesModel(const QString &dataFolder, int kind, QObject *parent = nullptr);
    void reload();
    // Deletes from storage without asking; the question to the user is put by DelBtnClick.
    void removeRowAt(int row);
    // Counts the blank row too, so the result for the top level is at least 1.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Ends in a full reload whenever the row has a VBAM code, so indexes taken before the call
    // must not be used after it.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QString dataFolder_;
    // 1 for payment codes, 2 for receipt codes. The same number goes into reading, saving and
    // removing, which keeps the two lists apart.
    int kind_;
    QList<VbamCode> rows_;
    VbamCode pending_;  // the blank row being typed
};

class TfImportVBAM : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    // The work table is made for workFolder, while dataFolder serves the staging, the forming and
    // the code lists. pdbPath is the ini file the settings are read from and saved to.
    TfImportVBAM(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent = nullptr);
    ~TfImportVBAM() override;

    QLineEdit *methodEdit() const { return method_; }
    QLineEdit *fileEdit() const { return file_; }
    QPushButton *readButton() const { return read_; }
    QPushButton *formButton() const { return form_; }
    QCheckBox *confirmBox() const { return confirm_; }
    QRadioButton *invoiceNumberButton() const { return byInvoice_; }
    QTabWidget *pages() const { return pages_; }
    QTableView *grid() const { return grid_; }
    QTableView *paymentCodesGrid() const { return paymentCodes_; }
    QTableView *receiptCodesGrid() const { return receiptCodes_; }
    QPlainTextEdit *errorsText() const { return errors_; }
    VbamRowsModel *model() const { return model_; }
    VbamCodesModel *paymentCodes() const { return paymentCodesModel_; }

    // Reports through the window alone: a message when the staging stopped, otherwise the grid or
    // the errors page.
    void Button2Click();
    // The window closes after a forming.
    VbamFormingOutcome IplaukuFormavBtnClick();
    void DelBtnClick();
    // '+' or '*' in a code page's "Mokėjimo kodas": the standing payments
    // (payment codes) or the standing receipts (receipt codes) to choose from.
    void PickStandingCode(QTableView *view);

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfImportVBAM"); }

    // Set to a file dialog by the constructor, so a replacement has to be assigned after
    // construction.
    std::function<QString(const QString &start)> chooseFile;
    // Asked for a new progress window at the start of each staging and each forming. Left unset,
    // the run gets a null pointer and goes on without one.
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    QString dataFolder_;
    QString pdbPath_;
    // Read once in the constructor; a changed setting takes effect in the next window opened.
    QChar separator_;
    // Shared by the staging, the grid model and the forming. The model holds its address, so it
    // has to stay this one object for the life of the window.
    VbamTable table_;
    // The models and widgets below are owned through their Qt parents and are not deleted by hand.
    VbamRowsModel *model_ = nullptr;
    VbamCodesModel *paymentCodesModel_ = nullptr;
    VbamCodesModel *receiptCodesModel_ = nullptr;
    QLineEdit *method_ = nullptr;
    QLineEdit *file_ = nullptr;
    QToolButton *browse_ = nullptr;
    QPushButton *read_ = nullptr;
    QRadioButton *byRequest_ = nullptr;
    QRadioButton *byInvoice_ = nullptr;
    QPushButton *form_ = nullptr;
    QCheckBox *confirm_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableView *grid_ = nullptr;
    QPlainTextEdit *errors_ = nullptr;
    QTableView *paymentCodes_ = nullptr;
    QTableView *receiptCodes_ = nullptr;
    QToolButton *delete_ = nullptr;
};

void registerVbamWindow(core::FormRegistry &registry);

}  // namespace bank
