/*
 * Builds the definitions and windows for editing payment terms, payment methods and planned
 * payment sums, and registers them by class name. The terms are plain data: a list definition and
 * a card definition handed to the core dictionary windows. The two grids each wrap a model object
 * whose save, delete and close functions reach the grid window as callbacks. The methods window
 * opens the planned sums form through the registry, so that button depends on
 * registerPaymentWindows having run.
 */
#include "refdata/ui/payment_windows.h"

#include "core/currency_rates.h"
#include "core/dictionary/list_export.h"
#include "core/dictionary/pending_changes.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "ddf/names.h"
#include "refdata/model_helpers.h"
#include "refdata/payment_methods.h"
#include "refdata/payment_terms.h"
#include "refdata/ui/window_parts.h"

#include <QHash>

#include <memory>

namespace refdata {

namespace {

QString pw(const char *name) { return QString::fromLatin1(name); }

// The payment methods in their cached grid: a duplicate code is message 32.
class PaymentMethodsGrid {
public:
    explicit PaymentMethodsGrid(const QString &folder)
        : grid_(folder, pw(ddf::mokejim::table_), QStringList{pw(ddf::mokejim::mkod)}, paymentMethodColumns(),
                core::GridEditModel::Writing::Cached) {
        grid_.reload();
    }
    core::GridEditModel &grid() { return grid_; }
    bool save() {
        return SaveSucceeded(grid_.save(), [](const QString &) { core::ShowErrorByCode(32); });
    }
    // The row is checked before the question, so a grid without a current row (-1) asks nothing.
    // The removal goes into the cached grid first, and the result returned is that of the save
    // that follows.
    bool deleteRow(int row) {
        if (row < 0 || row >= grid_.rowCount()) return false;
        if (core::AskByCode(7) != core::Answer::Yes) return false;
        grid_.removeRows(row, 1);
        return save();
    }
    // An unmodified grid closes at once. Otherwise resolvePendingChanges decides, with save()
    // handed in as the way to keep the edits.
    bool confirmClose() { return !grid_.isModified() || core::resolvePendingChanges(6, [this] { return save(); }); }

private:
    core::GridEditModel grid_;
};

}  // namespace

// The cardClass given here must equal the className in paymentTermCardDef, since that name ties
// the list to its card.
core::DictionaryListDef paymentTermListDef() {
    using namespace ddf::Mter;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TMokTer");
    s.caption = QStringLiteral("Mokėjimo terminai");
    s.cardClass = QStringLiteral("TMokTerp");
    s.table = pw(table_);
    s.columns = {{pw(Kodas), QStringLiteral("Kodas")}, {pw(Pavad), QStringLiteral("Pavadinimas")}};
    s.orders = {pw(Kodas), QString()};
    s.description = paymentTermsDescription;
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    s.exportList = [](const QString &folder, const QString &caption, const QString &) {
        ExportPaymentTerms(folder, caption);
    };
    return s;
}

core::DictionaryCardDef paymentTermCardDef() {
    using namespace ddf::Mter;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TMokTerp");
    s.caption = QStringLiteral("Mokėjimo terminas");
    s.newCaption = QStringLiteral("Mokėjimo terminas - Naujas");
    s.description = paymentTermsDescription;
    core::CardControl kind{K::Radio, pw(Tipas), QStringLiteral("Tipas")};
    // Static because itemOf below still uses it after this function has returned. A letter's
    // position is its button index: N is 0, K is 1, G is 2, L is 3.
    static const QString kinds = QStringLiteral("NKGL");
    // Captions and stored values are added in the same pass, so both share their index with kinds.
    // For a stored G, itemOf gives 2, the third button.
    for (QChar k : kinds) {
        kind.items << paymentTermKindCaption(k);
        kind.values << QString(k);
    }
    // Shown as every reader takes it: a type of no kind is a normal term.
    kind.itemOf = [](const QVariant &v) { return int(kinds.indexOf(paymentTermKind(v.toString()))); };
    core::CardControl account{K::Edit, pw(Bsask), QStringLiteral("Skolos sąskaita")};
    account.pickKind = 4;
    s.controls = {{K::Edit, pw(Kodas), QStringLiteral("&Kodas")},
                  {K::Edit, pw(Pavad), QStringLiteral("&Pavadinimas")},
                  {K::Edit, pw(Dienos), QStringLiteral("&Dienos")},
                  kind,
                  account};
    return s;
}

QString ExportPaymentMethods(const QString &folder) {
    // A method's currency symbol, looked up once per currency.
    auto signs = std::make_shared<QHash<int, QString>>();
    // The shared pointer lets copies of this callable use one hash. For lookups of currencies 1,
    // 1, 2, 1 the names are loaded twice, not four times.
    const auto sign = [folder, signs](int currency) {
        auto it = signs->find(currency);
        if (it == signs->end()) {
            // The result arrives in the shared currencyState(), so the symbol is read straight
            // after the call, before another load can replace it.
            core::LoadCurrencyNames(folder, currency);
            it = signs->insert(currency, core::currencyState().CurrencySymbol);
        }
        return *it;
    };
    return core::ExportListToExcel(QStringLiteral("Mokėjimo būdai"), QStringLiteral("MBUD"),
                                   paymentMethodExportColumns(), paymentMethodExportRows(folder, sign));
}

core::GridDictionaryWindow *makePaymentMethodsWindow(const QString &folder) {
    auto model = std::make_shared<PaymentMethodsGrid>(folder);
    // The callbacks capture this raw pointer, and d.owner carries the shared one. The model has to
    // outlive the callbacks, so owner must stay set.
    PaymentMethodsGrid *m = model.get();
    core::GridDictionaryDef d;
    d.className = QStringLiteral("TMbForm");
    d.caption = QStringLiteral("Mokėjimo būdai");
    d.grid = &m->grid();
    d.save = [m] { return m->save(); };
    d.deleteRow = [m](int row) { return m->deleteRow(row); };
    d.confirmClose = [m] { return m->confirmClose(); };
    // Pick lists are attached by field name, not position, so reordering paymentMethodColumns()
    // does not misplace them.
    const QList<core::GridEditColumn> &columns = m->grid().columns();
    for (int c = 0; c < columns.size(); ++c) {
        const QString &f = columns.at(c).field;
        if (f == QLatin1String(ddf::mokejim::bsask)) d.pickKinds.insert(c, 4);
        if (f == QLatin1String(ddf::mokejim::Vkodas)) d.pickKinds.insert(c, 17);
        if (f == QLatin1String(ddf::mokejim::BankoKodas)) d.pickKinds.insert(c, 19);
    }
    d.owner = model;
    d.buttons = {{QStringLiteral("Ataskaitą į EXCEL"), [folder] { ExportPaymentMethods(folder); }},
                 {QStringLiteral("Mokėjimų planinės sumos"), [] {
                      core::TPforma *main = core::TPforma::instance();
                      core::FormRegistry::instance().open(QStringLiteral("TfMokKontrolSum"), main ? main->mdiArea() : nullptr);
                  }}};
    return new core::GridDictionaryWindow(d);
}

core::GridDictionaryWindow *makePlannedSumsWindow(const QString &folder) {
    auto model = std::make_shared<PlannedSumsModel>(folder);
    PlannedSumsModel *m = model.get();
    core::GridDictionaryDef d;
    d.className = QStringLiteral("TfMokKontrolSum");
    d.caption = QStringLiteral("Mokėjimų planinės sumos");
    d.grid = &m->grid();
    d.save = [m] { return m->save(); };
    d.deleteRow = [m](int row) { return m->deleteRow(row); };
    d.confirmClose = [m] { return m->confirmClose(); };
    // Attached by position, so the method has to stay the model's first column.
    d.pickKinds.insert(0, 13);  // the method
    d.owner = model;
    return new core::GridDictionaryWindow(d);
}

// The data folder is read when a form is opened, not at registration. The names must match the
// className set in the two factories.
void registerPaymentWindows(core::FormRegistry &registry) {
    core::registerDictionaryWindows(registry, paymentTermListDef(), paymentTermCardDef());
    core::registerShownForm(registry, QStringLiteral("TMbForm"), core::FormKind::F, [](const core::OpenRequest &) {
        return makePaymentMethodsWindow(core::session().dataFolder);
    });
    core::registerShownForm(registry, QStringLiteral("TfMokKontrolSum"), core::FormKind::F, [](const core::OpenRequest &) {
        return makePlannedSumsWindow(core::session().dataFolder);
    });
}

}  // namespace refdata
