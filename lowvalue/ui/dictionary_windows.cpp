/*
 * Builds the dictionary windows for low-value assets from definitions: plain structures filled
 * with captions, columns and callbacks that the shared window classes run. The kinds and reasons
 * windows each wrap a dictionary object whose grid they edit, and the callbacks send saving,
 * deleting and the closing question back to that object. The classes use a list definition and a
 * card definition instead, with the deletion written here directly against the table. Registration
 * ties the definitions to form names, and the two grid windows take the data folder from the
 * session each time one is opened.
 */
#include "lowvalue/ui/dictionary_windows.h"

#include "core/database_session.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/grid_dictionary_window.h"
#include "core/ui/window_parts.h"
#include "ddf/names.h"
#include "fixedassets/settings.h"
#include "lowvalue/dictionaries.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QMdiArea>

namespace lowvalue {

namespace {
// Latin-1 turns each byte into one character, which suits plain ASCII table and field names.
// Captions with letters such as ū go through QStringLiteral instead.
QString dwT(const char *n) { return QString::fromLatin1(n); }
}  // namespace

core::GridDictionaryWindow *makeKindsWindow(const QString &dataFolder) {
    auto kinds = std::make_shared<KindsDictionary>(dataFolder);
    KindsDictionary *k = kinds.get();
    core::GridDictionaryDef d;
    d.className = QStringLiteral("TfrmTTrusys");
    d.caption = QStringLiteral("TT rūsys");
    d.grid = &k->grid();
    // The callbacks below hold the raw pointer k, so the dictionary has to live as long as they
    // can be called. Sharing ownership through the definition provides for that after this
    // function returns.
    d.owner = kinds;
    d.save = [k] { return k->save(); };
    d.deleteRow = [k](int row) { return k->deleteRow(row); };
    // Returns whether the window may close. An unchanged grid closes at once, Yes closes only if
    // the save succeeds, and any other answer reloads the grid and lets the window close.
    d.confirmClose = [k] {
        if (!k->grid().isModified()) return true;
        if (core::AskByCode(6) == core::Answer::Yes) return k->save();
        k->grid().reload();
        return true;
    };
    d.actions = {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionNutraukti};
    return new core::GridDictionaryWindow(d);
}

core::GridDictionaryWindow *makeReasonsWindow(const QString &dataFolder) {
    auto reasons = std::make_shared<ReasonsDictionary>(dataFolder);
    ReasonsDictionary *r = reasons.get();
    core::GridDictionaryDef d;
    d.className = QStringLiteral("TfrmTTpriez");
    d.caption = QStringLiteral("Priežastis");
    d.grid = &r->grid();
    d.owner = reasons;
    // These two flags are set for the reasons but left at their defaults for the kinds, so the two
    // windows differ in more than their captions and closing question.
    d.stayOpenOnSave = true;
    d.geraiWhileModified = true;
    d.save = [r] { return r->save(); };
    d.deleteRow = [r](int row) { return r->deleteRow(row); };
    d.confirmClose = [r] {
        if (!r->grid().isModified()) return true;
        if (core::AskYesNo(QStringLiteral("Įrašyti pakeitimus į duomenų bazę ?"))) return r->save();
        r->grid().reload();
        return true;
    };
    d.actions = {core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionNutraukti};
    return new core::GridDictionaryWindow(d);
}

namespace {

core::DictionaryListDef classListDef() {
    using namespace ddf::ttklases;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfrmTTKlases");
    s.caption = QStringLiteral("TT buhalterinės klasės");
    s.cardClass = QStringLiteral("TfrmTTKlasNauj");
    s.table = dwT(table_);
    s.columns = {{dwT(klaseid), QStringLiteral("Kodas")},
                 {dwT(pavadinima), QStringLiteral("Pavadinimas")},
                 {dwT(TurtoSask), QStringLiteral("Turto sąsk.")},
                 {dwT(SandSask), QStringLiteral("Fondas")},
                 {dwT(NusdSask), QStringLiteral("San.sąsk.")}};
    // The list runs parallel to the five columns above: the code and the name have an order, the
    // three account columns have none. Adding a column means adding an entry here in the same
    // position.
    s.orders = {dwT(klaseid), dwT(pavadinima), QString(), QString(), QString()};
    s.description = classDescription;
    s.offersCopy = false;
    // The list prints with the report settings: read again as it opens.
    s.opening = [] { core::rereadReportSettings(); };
    s.deleteRow = [](const QString &folder, const QVariant &key) {
        // The use check comes before the question, so the user is not asked to confirm a deletion
        // that would then be refused.
        if (classInUse(folder, key.toString())) {
            core::ShowMessageBox(4, classInUseText());
            return false;
        }
        if (!core::AskYesNo(QStringLiteral("Šalinsime įrašą?"))) return false;
        db::Transaction tx;
        db::Table t(folder, dwT(table_));
        t.open();
        // A row that is no longer in the table is skipped, yet the callback still commits and
        // returns true, so it counts as deleted. An exception from open or remove leaves before
        // the commit is reached.
        if (t.findKey({key})) t.remove();
        tx.commit();
        return true;
    };
    return s;
}

core::DictionaryCardDef classCardDef() {
    using namespace ddf::ttklases;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TfrmTTKlasNauj");
    s.caption = QStringLiteral("TT buhalterinė klasė");
    s.newCaption = QStringLiteral("TT buhalterinė klasė");
    s.description = classDescription;
    s.controls = {{K::Edit, dwT(klaseid), QStringLiteral("Kodas")},
                  {K::Edit, dwT(pavadinima), QStringLiteral("Pavadinimas")},
                  {K::Edit, dwT(TurtoSask), QStringLiteral("Turto sąskaita"), {}, 0, 4},
                  {K::Edit, dwT(SandSask), QStringLiteral("Fondas"), {}, 0, 4},
                  {K::Edit, dwT(NusdSask), QStringLiteral("Sanaudų sąskaita"), {}, 0, 4}};
    return s;
}

}  // namespace

void registerDictionaryWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmTTrusys"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folder is read inside the factory and not at registration, so
                              // a window opened after the session changes its folder works on the
                              // new one.
                              auto *w = makeKindsWindow(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfrmTTpriez"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = makeReasonsWindow(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    core::DictionaryListDef list = classListDef();
    core::registerDictionaryWindows(registry, list, classCardDef());
}

}  // namespace lowvalue
