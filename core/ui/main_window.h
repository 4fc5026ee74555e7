// TPforma, the main window: an MDI parent, maximised, chooses and
// opens the company database at its first activation, switches databases and
// closes the database side when the program ends.
#pragma once

#include "core/open_request.h"
#include "core/ui/widgets_forward.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;

namespace core {

// What the main window hands the database choice: the open itself, the work
// after a good open, and the backup window for the backup reminder.
struct DatabaseChoiceSteps {
    std::function<void()> openDatabase;
    std::function<void()> afterOpen;
    std::function<void()> openBackupWindow;
};
// Chooses (or creates) and opens a company database with a waiting window
// over the parent; true when one was opened. The maintenance module provides
// it.
using DatabaseChooser = std::function<bool(QWidget *parent, const QStringList &arguments,
                                           const DatabaseChoiceSteps &steps)>;
void setDatabaseChooser(DatabaseChooser chooser);

class MenuCommands;
class ModuleMenus;
class RecordToolbar;

class TPforma : public QMainWindow {
    Q_OBJECT
public:
    explicit TPforma(QWidget *parent = nullptr);
    ~TPforma() override;

    // The program's main window; null before it is created.
    static TPforma *instance();

    QMdiArea *mdiArea() const { return mdi_; }
    // Command line without the program name (its first item is a .pdb path).
    void setArguments(const QStringList &arguments) { arguments_ = arguments; }

    void OpenDatabase();
    void LoadCompanyData();
    void BuildNumberFormats();

    void FormActivate();
    // Runs the activation unless one is running (the first activation may
    // come before the window system activates the window).
    void activateGuarded();
    bool FormCloseQuery();
    bool ChildClose();
    bool IsFormNotOpen(QWidget *form) const;
    void N3Duomenbaz1Click();
    // One window of the class (an open one is brought to the front).
    QWidget *OpenFormByClassName(const OpenRequest &request);
    QWidget *OpenFormByClassName(const QString &className) {
        return OpenFormByClassName(OpenRequest(className));
    }
    // A new window of the class.
    QWidget *CreateFormByClassName(const OpenRequest &request);
    QWidget *CreateFormByClassName(const QString &className) {
        return CreateFormByClassName(OpenRequest(className));
    }

    ModuleMenus *menus() const { return menus_; }
    RecordToolbar *recordToolbar() const { return toolbar_; }
    MenuCommands *commands() const { return commands_.get(); }
    // The rights of the logged-in user on the module menus.
    void applyMenuRights();

    // Window arrangement and the close-all command.
    void closeAllChildren();
    void cascade();
    void tileHorizontally();
    void tileVertically();
    void openProgramSettings();

    void updateCaption();
    QAction *priceListsAction() const { return priceLists_; }

signals:
    // The database choice ended without a database at start-up.
    void noDatabaseChosen();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormCreate();
    void buildMenus();
    bool runDatabaseChoice();
    // "&5. Nusidėvėjimas už " + the year (budget) or the report month.
    void updateDepreciationCaption();
    void keepStandingPaymentsTable();

    QMdiArea *mdi_ = nullptr;
    RecordToolbar *toolbar_ = nullptr;
    QWidget *cashButtons_ = nullptr;
    std::unique_ptr<MenuCommands> commands_;
    ModuleMenus *menus_ = nullptr;
    QAction *priceLists_ = nullptr;
    QStringList arguments_;
    bool activating_ = false;
};

}  // namespace core
