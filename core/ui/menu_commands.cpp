#include "core/ui/menu_commands.h"

#include "core/commands.h"
#include "core/company_settings.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/ui/module_menus.h"
#include "core/ui/record_toolbar.h"
#include "core/session_state.h"
#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QDialog>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>

namespace core {
namespace {

const char kBalancesDone[] = "Likučių perskaičiavimas baigtas...";

// Runs a command of a module, or tells that its part is not built yet.
bool runCommand(const QString &id, const QString &what, const QString &argument = QString()) {
    if (!commands().has(id)) {
        showNotAvailable(what);
        return false;
    }
    commands().run(id, argument);
    return true;
}

}  // namespace

QWidget *MenuCommands::OpenFormByClassName(const OpenRequest &request) {
    WaitCursor wait;
    return FormRegistry::instance().openSingle(request, area_);
}

QWidget *MenuCommands::CreateFormByClassName(const OpenRequest &request) {
    WaitCursor wait;
    return FormRegistry::instance().create(request, area_);
}

int MenuCommands::openChildCount() const {
    int n = 0;
    if (!area_) return 0;
    for (QMdiSubWindow *w : area_->subWindowList())
        if (!w->isHidden()) ++n;
    return n;
}

bool MenuCommands::runModal(const QString &className, int helpContext) {
    QPointer<QWidget> w = FormRegistry::instance().create(className, nullptr);
    if (!w) return false;
    if (helpContext) w->setProperty("helpContext", helpContext);
    if (auto *dialog = qobject_cast<QDialog *>(w.data())) dialog->exec();
    delete w.data();
    return true;
}

void MenuCommands::run(const MenuCommand &c) {
    switch (c.kind) {
    case MenuCommand::OpenF:
    case MenuCommand::OpenN:
        open(c);
        break;
    case MenuCommand::Action:
        runAction(c.target);
        break;
    case MenuCommand::None:
        break;
    }
}

void MenuCommands::open(const MenuCommand &c) {
    SessionState &s = session();
    QString cls = c.target;
    switch (c.variant) {
    case MenuCommand::CompanyType1:
        if (companySettings().companyType == 1) cls = c.variantClass;
        break;
    case MenuCommand::FixedAssetsByList:
        if (s.fixedAssets.BYLIST) cls = c.variantClass;
        break;
    case MenuCommand::ProductionSecondSet:
        if (s.ProductionVariant > 0) cls = c.variantClass;
        break;
    case MenuCommand::NoVariant:
        break;
    }
    OpenRequest request(cls);
    if (c.expenseChooser) {
        if (companySettings().companyType == 1) {
            // The chooser's "Gerai" sets the flag and keeps the item, "Nutraukti" clears it.
            if (!runModal(QStringLiteral("TPbaras"), 0)) return;
        } else {
            s.expenseItemChosen = true;
        }
        if (!s.expenseItemChosen) return;
        request.ListKindText = c.listKind;
    }
    request.OpenModeText = c.modeText;
    request.DefinitionListCode = c.definitionCode;
    request.RequestedWindowKind = c.windowKind;
    if (c.printFlag != -1) request.PaymentOrderPrintFlag = c.printFlag;
    request.FixedAssetWindowName = c.fixedAssetName;
    if (!c.periodDialog.isEmpty()) {
        s.PeriodDialogConfirmed = 0;
        if (!runModal(c.periodDialog, c.periodDialogHelp)) return;
        if (s.PeriodDialogConfirmed != 1) return;
    }
    if (c.kind == MenuCommand::OpenF)
        OpenFormByClassName(request);
    else
        CreateFormByClassName(request);
}

void MenuCommands::newSalesInvoice(int cashReceipt) {
    OpenRequest request(QStringLiteral("TPardavimas"));
    request.NewRecordRequested = 1;
    request.ListIndexText = QStringLiteral("FaktNr");
    request.CashReceiptFlag = cashReceipt;
    QWidget *w = OpenFormByClassName(request);
    if (!w || cashReceipt >= 0) return;
    // From the menu the invoice starts on its page "Kita" at the receipt number.
    if (auto *edit = w->findChild<QWidget *>(QStringLiteral("EditKasosNr"))) {
        for (QWidget *page = edit; page && page != w; page = page->parentWidget()) {
            QWidget *stack = page->parentWidget();
            auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
            if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
        }
        edit->setFocus();
    }
}

void MenuCommands::backupOrRestore(const QString &activeFormName) {
    if (openChildCount() > 0) {
        ShowErrorByCode(0, QStringLiteral("Turėtumėte uždaryti visus langus!"));
        return;
    }
    session().ActiveFormName = activeFormName;
    OpenRequest request(QStringLiteral("TArxForm"));
    request.ActiveFormName = activeFormName;
    OpenFormByClassName(request);
}

void MenuCommands::processingG() {
    const Module m = currentModule ? currentModule() : Module::Ledger;
    switch (m) {
    case Module::Ledger:
        runCommand(QStringLiteral("journalCheck"), QStringLiteral("bendrojo žurnalo patikrinimas"));
        break;
    case Module::Stock:
        if (runCommand(QStringLiteral("recalculateStockLots"),
                       QStringLiteral("atsargų likučių perskaičiavimas")))
            ShowErrorByCode(0, QStringLiteral("Atsargų likučių perskaičiavimas baigtas..."), MessageKind::Information);
        break;
    case Module::Purchases:
    case Module::Sales: {
        OpenRequest request(QStringLiteral("TPardfPar"));
        request.SalesParametersSwitch = m == Module::Sales;
        OpenFormByClassName(request);
        break;
    }
    default:
        break;
    }
}

void MenuCommands::processingH() {
    const Module m = currentModule ? currentModule() : Module::Ledger;
    bool ran = false;
    if (m == Module::Ledger) {
        ran = runCommand(QStringLiteral("recalculateLedgerBalances"),
                         QStringLiteral("didžiosios knygos likučių perskaičiavimas"));
    } else if (m == Module::Purchases || m == Module::Sales) {
        const QString name = m == Module::Sales ? QStringLiteral("Pardavimai") : QStringLiteral("Pirkimai");
        ran = runCommand(QStringLiteral("recalculateClientDebts"),
                         QStringLiteral("klientų likučių perskaičiavimas"), name);
    }
    if (ran) ShowErrorByCode(0, QString::fromUtf8(kBalancesDone), MessageKind::Information);
}

void MenuCommands::recalculateAll() {
    const CommandRegistry &c = commands();
    if (!c.has(QStringLiteral("recalculateLedgerBalances")) ||
        !c.has(QStringLiteral("recalculateClientDebts")) ||
        !c.has(QStringLiteral("recalculateStockLots"))) {
        showNotAvailable(QStringLiteral("visų likučių perskaičiavimas"));
        return;
    }
    c.run(QStringLiteral("recalculateLedgerBalances"));
    c.run(QStringLiteral("recalculateClientDebts"), QStringLiteral("Pirkimai"));
    c.run(QStringLiteral("recalculateClientDebts"), QStringLiteral("Pardavimai"));
    c.run(QStringLiteral("recalculateStockLots"));
    ShowErrorByCode(0, QString::fromUtf8(kBalancesDone), MessageKind::Information);
}

void MenuCommands::printFont() {
    bool ok = false;
    CompanySettings &c = companySettings();
    const QFont font = QFontDialog::getFont(&ok, QFont(c.printFontName), area_);
    if (!ok) return;
    c.printFontName = font.family();
    const QString pdb = session().pdbPath;
    if (pdb.isEmpty()) return;
    ini::IniFile f(pdb);
    f.eraseSection(QStringLiteral("Spausd_Font"));
    f.writeString(QStringLiteral("Spausd_Font"), QStringLiteral("E1"), font.family());
}

void MenuCommands::helpForActiveWindow() {
    int context = 10001;
    if (area_) {
        if (QMdiSubWindow *sub = area_->activeSubWindow()) {
            const QWidget *w = sub->widget() ? sub->widget() : sub;
            const QVariant v = w->property("helpContext");
            if (v.isValid() && v.toInt() != 0) context = v.toInt();
        }
    }
    if (!messageHooks().helpJump) {
        showNotAvailable(QStringLiteral("pagalba"));
        return;
    }
    messageHooks().helpJump(QStringLiteral("Scribble") + QString::number(context));
}

void MenuCommands::runAction(const QString &id) {
    const auto call = [](const std::function<void()> &f) { if (f) f(); };
    if (id == QLatin1String("databaseSwitch")) call(databaseSwitch);
    else if (id == QLatin1String("databaseCopy"))
        runCommand(QStringLiteral("databaseCopy"), QStringLiteral("duomenų bazės kopijavimas"));
    else if (id == QLatin1String("databaseUpdate"))
        runCommand(QStringLiteral("databaseUpdate"), QStringLiteral("duomenų bazės atnaujinimas"));
    else if (id == QLatin1String("databaseDelete"))
        runCommand(QStringLiteral("databaseDelete"), QStringLiteral("duomenų bazės pašalinimas"));
    else if (id == QLatin1String("indexRebuild"))
        runCommand(QStringLiteral("indexRebuild"), QStringLiteral("indeksų atkūrimas"));
    else if (id == QLatin1String("dictionaryCopy"))
        runCommand(QStringLiteral("dictionaryCopy"), QStringLiteral("duomenų bazės kopija su žodynais"));
    else if (id == QLatin1String("euroConversion"))
        runCommand(QStringLiteral("euroConversion"), QStringLiteral("konvertavimas į EUR"));
    else if (id == QLatin1String("backup")) backupOrRestore(QStringLiteral("DuomKop"));
    else if (id == QLatin1String("restore")) backupOrRestore(QStringLiteral("DuomAtst"));
    else if (id == QLatin1String("users"))
        runCommand(QStringLiteral("showUsers"), QStringLiteral("vartotojų langas"));
    else if (id == QLatin1String("printerSetup"))
        runCommand(QStringLiteral("printerSetup"), QStringLiteral("spausdinimo parametrai"));
    else if (id == QLatin1String("printFont")) printFont();
    else if (id == QLatin1String("formDocuments")) {
        OpenRequest request(QStringLiteral("TPoFList"));
        request.RequestedWindowKind = 0;
        CreateFormByClassName(request);
    } else if (id == QLatin1String("processingG")) processingG();
    else if (id == QLatin1String("processingH")) processingH();
    else if (id == QLatin1String("programSettings")) call(programSettings);
    else if (id == QLatin1String("recalculateAll")) recalculateAll();
    else if (id == QLatin1String("quit")) call(quit);
    else if (id == QLatin1String("closeAll")) call(closeAll);
    else if (id == QLatin1String("cascade")) call(cascade);
    else if (id == QLatin1String("tileHorizontally")) call(tileHorizontally);
    else if (id == QLatin1String("tileVertically")) call(tileVertically);
    else if (id == QLatin1String("help")) helpForActiveWindow();
    else if (id == QLatin1String("helpContents"))
        runCommand(QStringLiteral("helpContents"), QStringLiteral("pagalbos turinys"));
    else if (id == QLatin1String("newSalesInvoice")) newSalesInvoice(-1);
    else if (id == QLatin1String("lkIncome")) {
        OpenRequest request(QStringLiteral("TfIplaukosLK"));
        request.RequestedWindowKind = 0;  // its flag cleared
        CreateFormByClassName(request);
    }
}

}  // namespace core
