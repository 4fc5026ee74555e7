// TPoFModul, the floating modules panel: one button per module that switches
// the main window as the "&Moduliai" menu does, and "Naujas" that drops down
// the new documents of the module shown. It lives from start-up to the end of
// the program; closing only hides it. Its place is kept per database in the
// .pdb file (section System, MENIU, MENIULEFT, MENIUTOP).
#pragma once

#include "core/ui/widgets_forward.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>

class QAction;

namespace core {

class TPforma;
class ModuleMenus;
enum class Module;

// Where a panel dropped at topLeft settles: left -6..13 snaps to 1, top -5..7
// to 0 and top 58..82 to 72.
QPoint snapModulePanelPosition(QPoint topLeft);

class TPoFModul : public QWidget {
    Q_OBJECT
public:
    // main may be null (no module switch, documents opened through the registry).
    explicit TPoFModul(TPforma *main, QWidget *parent = nullptr);
    ~TPoFModul() override;

    // Buttons enabled and shown as the "&Moduliai" items, then placed, then
    // the new-document items enabled as their menu items.
    void Refresh();
    void UpdateButtonStates();
    void ArrangeButtons();
    void UpdateNewItems();

    QToolButton *moduleButton(Module m) const { return buttons_[size_t(m)]; }
    // Presses the module's button (the module switch does it).
    void pressModuleButton(Module m);
    // The pop-up of the new documents of CurrentModuleName; null when the
    // module has none.
    QMenu *newDocumentsMenu() const;
    // The "Naujas" button: drops the pop-up down below the button.
    void SPNaujasClick();
    // Mouse up on the grip: the panel settles at its snapped place.
    void dropAt(QPoint topLeft);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildNewMenus();
    void moduleClicked(int module);
    void closeClicked();
    ModuleMenus *menus() const;

    TPforma *main_;
    QFrame *grip_ = nullptr;
    QFrame *panel_ = nullptr;
    QFrame *closePanel_ = nullptr;
    QToolButton *naujas_ = nullptr;
    QToolButton *close_ = nullptr;
    QButtonGroup *group_ = nullptr;
    std::array<QToolButton *, 10> buttons_{};
    std::array<QMenu *, 10> newMenus_{};
    // The new-document items and the main-menu items that govern them.
    struct NewItem {
        QAction *action;
        int governModule;  // -1: not governed
        QString governCaption;
    };
    QList<NewItem> newItems_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The program's panel; null before createModulePanel.
TPoFModul *modulePanel();
// Makes the program's panel over the main window (once; later calls give the
// same panel) and places it at left 1, top 71.
TPoFModul *createModulePanel(TPforma *main);
// Destroys the program's panel (program end, tests).
void destroyModulePanel();

// TPforma.LoadModulePanelPlace / SaveModulePanelPlace on the .pdb file in use
// (session().pdbPath); nothing happens without the file or the panel.
void LoadModulePanelPlace();
void SaveModulePanelPlace();
// TPforma.FormDblClick: shows the panel again.
void ShowModulePanel();
// Watches the main window's work area for the double click that shows the panel.
void installModulePanelDoubleClick(TPforma *main);
// The module switch's step that presses the module's button.
void modulePanelAfterSwitch(Module m);

// Registers TPoFModul and the document list windows by class name.
void registerModulePanelAndLists();

}  // namespace core
