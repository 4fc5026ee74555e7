// The commands behind the menu items of the main window. Most open a window
// by class name through FormRegistry, handing it its values in the open
// request; the others run an action of the main window or a command of the
// module that owns the work (core/commands.h: "databaseCopy", "indexRebuild",
// "showUsers", "journalCheck", "recalculateClientDebts" with "Pirkimai" or
// "Pardavimai", ...). A command no module provides shows the "not available
// yet" message.
#pragma once

#include "core/open_request.h"

#include <QString>

#include <functional>

class QMdiArea;
class QWidget;

namespace core {

enum class Module;

// One command: what it opens or runs and the values it hands over first.
struct MenuCommand {
    enum Kind { None, OpenF, OpenN, Action };
    // The variant setting that picks the second class (variantClass).
    enum Variant { NoVariant, CompanyType1, FixedAssetsByList, ProductionSecondSet };

    Kind kind = None;
    QString target;  // class name or action id
    QString modeText;        // OpenModeText when not empty
    QString definitionCode;  // DefinitionListCode when not empty
    int windowKind = -1;     // RequestedWindowKind when not -1
    bool expenseChooser = false;  // company type 1 chooses the expense item first
    QString listKind;        // ListKindText with the chooser
    int printFlag = -1;      // PaymentOrderPrintFlag when not -1
    QString fixedAssetName;  // FixedAssetWindowName when not empty
    QString periodDialog;    // shown modally first; opens only when confirmed
    int periodDialogHelp = 0;
    Variant variant = NoVariant;
    QString variantClass;    // opened instead of target when the variant is on

    MenuCommand mode(const QString &t) const { MenuCommand c = *this; c.modeText = t; return c; }
    MenuCommand def(const QString &t) const { MenuCommand c = *this; c.definitionCode = t; return c; }
    MenuCommand withKind(int k) const { MenuCommand c = *this; c.windowKind = k; return c; }
    MenuCommand chooser(const QString &list) const {
        MenuCommand c = *this; c.expenseChooser = true; c.listKind = list; return c;
    }
    MenuCommand print(int f) const { MenuCommand c = *this; c.printFlag = f; return c; }
    MenuCommand fa(const QString &n) const { MenuCommand c = *this; c.fixedAssetName = n; return c; }
    MenuCommand after(const QString &dialog, int help) const {
        MenuCommand c = *this; c.periodDialog = dialog; c.periodDialogHelp = help; return c;
    }
    MenuCommand orIf(Variant v, const QString &cls) const {
        MenuCommand c = *this; c.variant = v; c.variantClass = cls; return c;
    }
};

inline MenuCommand openF(const QString &cls) { MenuCommand c; c.kind = MenuCommand::OpenF; c.target = cls; return c; }
inline MenuCommand openN(const QString &cls) { MenuCommand c; c.kind = MenuCommand::OpenN; c.target = cls; return c; }
inline MenuCommand action(const QString &id) { MenuCommand c; c.kind = MenuCommand::Action; c.target = id; return c; }

// Runs the commands for one main window.
class MenuCommands {
public:
    explicit MenuCommands(QMdiArea *area) : area_(area) {}

    void run(const MenuCommand &c);

    // Opening by class name: one window per class, brought to the front when
    // open; or a new window each time.
    QWidget *OpenFormByClassName(const OpenRequest &request);
    QWidget *CreateFormByClassName(const OpenRequest &request);
    QWidget *OpenFormByClassName(const QString &className) {
        return OpenFormByClassName(OpenRequest(className));
    }
    QWidget *CreateFormByClassName(const QString &className) {
        return CreateFormByClassName(OpenRequest(className));
    }

    // A new sales invoice: from the cash-receipt menu (cashReceipt -1) or
    // the buttons "Kasos čekis" (1) and "Faktūra" (0).
    void newSalesInvoice(int cashReceipt);

    // Main-window work that the commands call.
    std::function<void()> databaseSwitch;
    std::function<void()> programSettings;
    std::function<void()> closeAll;
    std::function<void()> cascade;
    std::function<void()> tileHorizontally;
    std::function<void()> tileVertically;
    std::function<void()> quit;
    std::function<Module()> currentModule;

private:
    void runAction(const QString &id);
    void open(const MenuCommand &c);
    void backupOrRestore(const QString &activeFormName);
    bool runModal(const QString &className, int helpContext);
    void processingG();
    void processingH();
    void recalculateAll();
    void printFont();
    void helpForActiveWindow();
    int openChildCount() const;

    QMdiArea *area_;
};

}  // namespace core
