// TPforma, the main window: an MDI parent that fills the screen, chooses and
// opens the company database at its first activation, switches databases and
// closes the database side when the program ends.
#pragma once

#include <QMainWindow>
#include <QStringList>

class QAction;
class QMdiArea;
class QMenu;

namespace core {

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
    QWidget *OpenFormByClassName(const QString &className);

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
    void keepStandingPaymentsTable();

    QMdiArea *mdi_ = nullptr;
    QAction *priceLists_ = nullptr;
    QStringList arguments_;
    bool activating_ = false;
};

}  // namespace core
