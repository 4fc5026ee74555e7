/*
 * Builds a grid window for each small code list from its SmallCodeList description, and registers
 * those windows together with the object card. makeSmallListWindow() turns the list's variant into
 * toolbar actions and save behaviour, with callbacks that all work on one SmallCodeListModel. The
 * registered factory then shows the window and, for editor lists, connects it to the MDI area so
 * that activation re-reads the table.
 */
#include "refdata/ui/small_list_windows.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "ddf/names.h"
#include "refdata/small_code_list_model.h"
#include "refdata/ui/window_parts.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace refdata {

namespace {

// Accounts (kind 4), VAT codes (kind 12) and price lists (kind 21) picked on '+'.
QMap<int, int> smallListPickKinds(const SmallCodeList &list) {
    // The map is keyed by column position, not field name, and a column without a match gets no
    // entry. The account fields are recognised by name in whichever list they occur; the VAT and
    // price list fields count only in their own table.
    QMap<int, int> kinds;
    for (int c = 0; c < list.columns.size(); ++c) {
        const QString &f = list.columns.at(c).field;
        if (f == QLatin1String(ddf::Akcizai::AkcizoBsask) || f == QLatin1String(ddf::NurasPriez::Bsask) ||
            f == QLatin1String(ddf::Islaidos::Bsask))
            kinds.insert(c, 4);
        else if (list.table == QLatin1String(ddf::Islaidos::table_) && f == QLatin1String(ddf::Islaidos::PVM))
            kinds.insert(c, 12);
        else if (list.table == QLatin1String(ddf::pirktiekkat::table_) && f == QLatin1String(ddf::pirktiekkat::Kainorastis))
            kinds.insert(c, 21);  // price lists
    }
    return kinds;
}

}  // namespace

void refreshSmallListOnActivation(core::GridDictionaryWindow *w, QMdiSubWindow *activated) {
    // Qt emits subWindowActivated with a null pointer when no subwindow is active any more, and
    // the signal also arrives for every other window of the area.
    if (!activated || activated->widget() != w) return;
    // Another window may have changed the list; edits in progress are kept.
    core::GridEditModel *m = w->view()->editModel();
    if (!m->isModified()) m->reload();
}

core::GridDictionaryWindow *makeSmallListWindow(const SmallCodeList &list, const QString &folder) {
    auto model = std::make_shared<SmallCodeListModel>(folder, list);
    // The callbacks below capture this raw pointer. d.owner takes a share in the model, without
    // which it would be destroyed when this function returns.
    SmallCodeListModel *m = model.get();
    core::GridDictionaryDef d;
    d.className = list.className;
    d.caption = list.caption;
    d.grid = &m->grid();
    d.save = [m] { return m->save(); };
    d.deleteRow = [m](int row) { return m->deleteRow(row); };
    d.confirmClose = [m] { return m->confirmClose(); };
    d.pickKinds = smallListPickKinds(list);
    d.owner = model;
    d.stayOpenOnSave = list.variant == SmallListVariant::Editor;
    switch (list.variant) {
    case SmallListVariant::Editor:
        d.actions = {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti};
        if (list.printable) d.actions << core::ActionSpausdinti;
        // Set for the editor variant alone; the other two keep the definition's default.
        d.geraiWhileModified = true;
        break;
    case SmallListVariant::SaveAndClose:
        // d.actions is left as the definition has it by default, and so is the save callback set
        // above.
        break;  // all five
    case SmallListVariant::Plain:
        d.actions = {core::ActionGerai, core::ActionPasalinti};
        if (!list.geraiPostsAndCloses) {
            // "Gerai" is offered but does nothing: the grid writes rows as it leaves them.
            d.save = [] { return true; };
            d.stayOpenOnSave = true;
        }
        break;
    }
    // Printing and export capture the folder and a copy of the list, not the model, so they are
    // given nothing of the edits held in the grid.
    if (list.printable)
        d.print = [folder, list] { core::PrintTextList(smallCodeListPrintLayout(list), smallCodeListPrintRows(folder, list)); };
    if (!list.exportFile.isEmpty())
        d.buttons = {{QStringLiteral("Ataskaitą į EXCEL"), [folder, list] { ExportSmallCodeList(folder, list); }}};
    auto *w = new core::GridDictionaryWindow(d);
    // The hook belongs to the grid's view, which exists only once the window has been made. It
    // hands each row being left to the model, which is how a plain list gets its rows written
    // without "Gerai".
    if (list.variant == SmallListVariant::Plain) w->view()->rowExit = [m](int row) { return m->leaveRow(row); };
    return w;
}

core::DictionaryDescription objectCardDescription() {
    using namespace ddf::objekt;
    core::DictionaryDescription d;
    d.table = QString::fromLatin1(table_);
    d.keyField = QString::fromLatin1(Kodas);
    d.fields = {{QString::fromLatin1(Kodas), 0, true, true}, {QString::fromLatin1(Pavadinimas), 60}};
    d.showKeyExists = [](const QVariant &) { core::ShowErrorByCode(32); };
    d.proposeCode = [](const QString &folder) { return QVariant(nextObjectCode(folder)); };
    return d;
}

core::DictionaryCardDef objectCardDef() {
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TfObjektas");
    s.caption = QStringLiteral("Objektas");
    s.newCaption = QStringLiteral("Objektas");
    // The function itself is stored, not its result.
    s.description = objectCardDescription;
    s.controls = {{K::Edit, QString::fromLatin1(ddf::objekt::Kodas), QStringLiteral("Kodas")},
                  {K::Edit, QString::fromLatin1(ddf::objekt::Pavadinimas), QStringLiteral("Pavadinimas")}};
    return s;
}

void registerSmallListWindows(core::FormRegistry &registry) {
    const core::DictionaryCardDef card = objectCardDef();
    core::registerShownForm(registry, card.className, core::FormKind::F, [card](const core::OpenRequest &r) {
        // The incoming request is const, so a copy carries the changed flag to the card.
        core::OpenRequest request = r;
        request.NewRecordRequested = 1;  // the card only adds objects
        return new core::DictionaryCardWindow(card, request);
    });
    for (const SmallCodeList &list : smallCodeLists()) {
        // The factory keeps the class name and looks the list up when the window is opened, so
        // findSmallCodeList() has to find every name registered here.
        const QString className = list.className;
        registry.registerForm(className, core::FormKind::F,
                              [className](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  const SmallCodeList &list = *findSmallCodeList(className);
                                  core::GridDictionaryWindow *w = makeSmallListWindow(list, core::session().dataFolder);
                                  core::showWindow(w, area, {}, true);
                                  // Using w as the connection's context object makes Qt drop the
                                  // connection when the window is destroyed, so the captured
                                  // pointer is not used after that.
                                  if (area && list.variant == SmallListVariant::Editor)
                                      QObject::connect(area, &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow *sub) {
                                          refreshSmallListOnActivation(w, sub);
                                      });
                                  return w;
                              });
    }
}

}  // namespace refdata
