// "Importas iš Rivilės" (TImportIsRiviles1, hub import item 12), shown
// modally: "Importuoti duomenis" reads every department's file into the
// staging table, shown by kind on five tabs (the errors on "KLAIDOS");
// "Įrašyti duomenis" writes the rows without errors. The settings grid
// (one row per department, edited in place) opens below with sbZemyn.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

namespace exchange {

class RivileStaging;
class RivileRowsModel;

class TImportIsRiviles1 : public QWidget {
    Q_OBJECT
public:
    TImportIsRiviles1(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr);
    ~TImportIsRiviles1() override;

    QTabWidget *pcI = nullptr;
    std::array<QTableView *, 5> views{};  // DBGrid2 .. DBGrid6
    core::GridEditView *DBGrid1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    QToolButton *sbZemyn = nullptr, *sbAukstyn = nullptr;
    QProgressBar *progresas1 = nullptr;
    QLabel *Label1 = nullptr;
    core::GridEditModel *settings() const { return settings_; }
    // The rows a view shows (0 .. 4).
    int viewRowCount(int view) const;
    bool viewsOpen() const { return viewsOpen_; }

    void Button1Click();
    void Button3Click();
    void Button2Click();
    void sbZemynClick();
    void sbAukstynClick();
    // The file of the current settings row chosen (a double click).
    void DBGrid1DblClick();
    // The first settings row without a department code goes (leaving the grid, a click in it).
    void DBGrid1Exit();

    // The file dialog (tests replace it): the chosen file's full path, empty when cancelled.
    std::function<QString(const QString &startFolder)> chooseFile;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void read(const QString &onlyDepartment);
    void closeViews();
    bool writeSettingsRow();

    QString dataFolder_, workFolder_;
    core::GridEditModel *settings_ = nullptr;
    std::unique_ptr<RivileStaging> staging_;
    std::array<RivileRowsModel *, 5> models_{};
    bool viewsOpen_ = false;
};

void registerRivileImportWindow(core::FormRegistry &registry);

}  // namespace exchange
