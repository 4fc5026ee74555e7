// "IT Laisva forma": a statement typed or loaded from a file, run over the
// data folder to look at the tables (never to change them), its result in a
// grid, to a workbook or to "LaisvaForma.CSV"; beside it the asset tables'
// browser, whose navigator and record line insert, edit and delete records
// one at a time.
#pragma once

#include "core/ui/record_toolbar.h"
#include "fixedassets/reports/free_query.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace fixedassets {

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
    // The table browser.
    QComboBox *cbFiles = nullptr;         // "IT lentelė"
    QComboBox *ComboBox1 = nullptr;       // "Indeksas"
    QListWidget *ListBox1 = nullptr;      // "Laukai"
    QLineEdit *Edit1 = nullptr;           // "Rasti"
    core::TDBSortGrid *dbgTable = nullptr;
    // The navigator's buttons, in its order, and the record line under the
    // grid where the current or new record is typed.
    enum NavButton { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    QWidget *DBNavigator1 = nullptr;
    QToolButton *navButton(NavButton b) const { return nav_[b]; }
    QTableView *dbgRecord = nullptr;

    FreeQueryModel &result() { return *model_; }
    FreeQueryTableBrowser &browser() { return *browser_; }
    FreeQueryRecordEdit &record() { return *record_; }

    void BitBtn1Click();
    // The workbook written, if any.
    QString SpeedButton1Click();
    void SpeedButton2Click();
    // The file written, if any.
    QString SpeedButton3Click();
    void cbFilesChange();
    void ComboBox1Change();
    void Edit1Exit();
    void DBNavigator1Click(NavButton b);
    // Writes the record in edit; a refusal is shown, the focus goes to the
    // value refused and every typed value stays. True when written (or
    // nothing was in edit).
    bool postRecord();

    // How long a statement may run, the temporary storage it may take and
    // the longest value it may make.
    db::TypedQueryLimits limits = FreeQueryRun().limits;
    // How long a folder remembered waits for another station's write of the
    // settings file.
    int pdbWaitMs = 3000;

    // The file and folder choices (dialogs; tests answer them).
    std::function<QString(const QString &start)> chooseSqlFile;
    std::function<QString(const QString &start)> chooseCsvFolder;

    // RecordWindow: every action off.
    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    core::ToolbarState toolbarState() const override { return {}; }
    QString recordFormName() const override { return QStringLiteral("frmLaisvFrm"); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FreeQueryRun newRun(core::WorkProgress *progress) const;
    QString setting(const QString &key, const QString &def) const;
    void writeSetting(const QString &key, const QString &value);
    void updateNavigator();
    // After the cursor moved or its rows changed: the grid and the record line follow.
    void cursorMoved(bool rowsChanged);
    void recordLineEnter();

    QString folder_;
    FreeQueryModel *model_ = nullptr;
    std::unique_ptr<FreeQueryTableBrowser> browser_;
    core::TDataSource *tableSource_ = nullptr;
    FreeQueryRecordEdit *record_ = nullptr;
    QToolButton *nav_[nbRefresh + 1] = {};
    QString sql_;  // the statement of the result shown
};

// Opens only for the supervisor or a user with the fixed-asset right 79.
bool mayOpenFreeQuery();
void registerFreeQueryWindow(core::FormRegistry &registry);

}  // namespace fixedassets
