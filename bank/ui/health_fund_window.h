// "Mokėjimų importas TLK" (TfImportMokTLK): the health fund's distribution
// file or a bank statement read into the window's work table and formed into
// supplier payments. Opened in mode 1 (item 22) or 2 (item 35, statements
// only); the command line's mode 0 runs the model without any window.
#pragma once

#include "bank/imports/health_fund_import.h"
#include "core/ui/record_toolbar.h"
#include "core/work_progress.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <memory>

namespace bank {

// The work table's rows: Data, Tpkodas, Pavadinimas, DokumentoNr, DokData,
// Suma; the amount and the document editable.
class TlkRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The model keeps a raw pointer to the table and does not own it, so the table has to outlive
    // every use of the model.
    TlkRowsModel(TlkTable *table, TlkLayout layout, QObject *parent = nullptr);
    // Only stores the layout and emits no model signal, so an attached view learns of the change
    // from a later signal, not from this call.
    void setLayout(TlkLayout layout) { layout_ = layout; }
    void reload();
    // Returns a reference to the model's own list. Take a copy if the rows are needed past a
    // change to the model.
    const QList<TlkRow> &rows() const { return rows_; }
    void removeRowAt(int row);
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A view opens an editor only where flags() reports the cell as editable, so the two must
    // agree on the columns. Code calling this directly is not held back by flags().
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    TlkTable *table_;
    TlkLayout layout_;
    QList<TlkRow> rows_;
};

// QWidget has to stay the first base, because moc expects the QObject branch of a multiple
// inheritance to come first.
class TfImportMokTLK : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    // The work folder has no member of its own here, unlike the data folder and the settings path,
    // so it can only be used while the window is being constructed.
    TfImportMokTLK(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, int mode,
                   QWidget *parent = nullptr);
    ~TfImportMokTLK() override;

    QLineEdit *fileEdit() const { return file_; }
    QLineEdit *methodEdit() const { return method_; }
    QRadioButton *distributionButton() const { return distribution_; }
    QRadioButton *statementButton() const { return statement_; }
    QCheckBox *confirmBox() const { return confirm_; }
    QLineEdit *totalEdit() const { return total_; }
    QPushButton *importButton() const { return import_; }
    QPushButton *formButton() const { return formButton_; }
    QTableView *grid() const { return grid_; }
    QPlainTextEdit *errorsText() const { return errors_; }
    QTabWidget *pages() const { return pages_; }
    TlkRowsModel *model() const { return model_; }

    void ImportuotiButtonClick();
    // The window closes after a forming.
    TlkFormingOutcome MokFormavButtonClick();

    void recordCancel() override;
    std::array<bool, core::RecordActionCount> offeredActions() const override;
    core::ToolbarState toolbarState() const override;
    QString recordFormName() const override { return QStringLiteral("TfImportMokTLK"); }

    std::function<QString(const QString &start)> chooseFile;
    // The caller owns the returned object, so the progress display lasts as long as the caller's
    // pointer.
    std::function<std::unique_ptr<core::WorkProgress>()> progress;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    TlkLayout tlkLayout() const;

    QString dataFolder_;
    QString pdbPath_;
    int mode_ = 1;
    // Held by value, so it is destroyed before the QWidget base deletes the window's child
    // objects. A child that points to it must not use it in its own destructor.
    TlkTable table_;
    TlkRowsModel *model_ = nullptr;
    QLineEdit *file_ = nullptr;
    QToolButton *browse_ = nullptr;
    QPushButton *import_ = nullptr;
    QLineEdit *method_ = nullptr;
    QGroupBox *layoutGroup_ = nullptr;
    QRadioButton *distribution_ = nullptr;
    QRadioButton *statement_ = nullptr;
    QCheckBox *confirm_ = nullptr;
    QLineEdit *total_ = nullptr;
    QPushButton *formButton_ = nullptr;
    QTabWidget *pages_ = nullptr;
    QTableView *grid_ = nullptr;
    QPlainTextEdit *errors_ = nullptr;
};

void registerHealthFundWindow(core::FormRegistry &registry);

}  // namespace bank
