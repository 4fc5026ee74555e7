// "IT Laisva forma": a statement typed or loaded from a file, run over the
// data folder to look at the tables (never to change them), its result in a
// grid, to a workbook or to "LaisvaForma.CSV".
#pragma once

#include "core/ui/record_toolbar.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace core {
class FormRegistry;
class TDataSource;
class TDBSortGrid;
}

namespace fixedassets {

class FreeQueryModel;
class FreeQueryTableBrowser;

class TfrmLaisvFrm : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    explicit TfrmLaisvFrm(const QString &folder, QWidget *parent = nullptr);
    ~TfrmLaisvFrm() override;

    QPlainTextEdit *mmQuery = nullptr;
    QPushButton *BitBtn1 = nullptr;       // "Vykdyti užklausą"
    QTableView *dbgQuery = nullptr;
    QPushButton *SpeedButton1 = nullptr;  // to a workbook
    QPushButton *SpeedButton2 = nullptr;  // "Nuskaityti SQL"
    QPushButton *SpeedButton3 = nullptr;  // "CSV"
    // The table browser (read only).
    QComboBox *cbFiles = nullptr;         // "IT lentelė"
    QComboBox *ComboBox1 = nullptr;       // "Indeksas"
    QListWidget *ListBox1 = nullptr;      // "Laukai"
    QLineEdit *Edit1 = nullptr;           // "Rasti"
    core::TDBSortGrid *dbgTable = nullptr;

    FreeQueryModel &result() { return *model_; }
    FreeQueryTableBrowser &browser() { return *browser_; }

    void BitBtn1Click();
    // The workbook written, if any.
    QString SpeedButton1Click();
    void SpeedButton2Click();
    // The file written, if any.
    QString SpeedButton3Click();
    void cbFilesChange();
    void ComboBox1Change();
    void Edit1Exit();

    // The file and folder choices (dialogs; tests answer them).
    std::function<QString(const QString &start)> chooseSqlFile;
    std::function<QString(const QString &start)> chooseCsvFolder;

    // RecordWindow: every action off.
    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    core::ToolbarState toolbarState() const override { return {}; }
    QString recordFormName() const override { return QStringLiteral("frmLaisvFrm"); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString setting(const QString &key, const QString &def) const;
    void writeSetting(const QString &key, const QString &value);

    QString folder_;
    FreeQueryModel *model_ = nullptr;
    std::unique_ptr<FreeQueryTableBrowser> browser_;
    core::TDataSource *tableSource_ = nullptr;
    QString sql_;  // the statement of the result shown
};

// Opens only for the supervisor or a user with the fixed-asset right 79.
bool mayOpenFreeQuery();
void registerFreeQueryWindow(core::FormRegistry &registry);

}  // namespace fixedassets
