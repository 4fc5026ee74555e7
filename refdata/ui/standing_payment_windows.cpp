/*
 * Describes and registers the list and the card of standing payments and receipts. Both kinds
 * share the table, columns and controls; the kind number selects the caption and the dictionary
 * description, and for the list also the export. It is taken from the open request when a window
 * is created and is then fixed in that window's definition.
 */
#include "refdata/ui/standing_payment_windows.h"

#include "core/ui/form_registry.h"
#include "ddf/names.h"
#include "refdata/standing_payments.h"
#include "refdata/ui/window_parts.h"

namespace refdata {

namespace {

QString spw(const char *name) { return QString::fromLatin1(name); }

// Every value other than 2 falls back to 1, so a request that names no kind opens the payments.
int standingKindOf(const core::OpenRequest &r) { return r.RequestedWindowKind == 2 ? 2 : 1; }

// The card is set up only when created: opened again from either list, it
// comes to the front as it stands, keeping its kind, row and edits.
class StandingPaymentCardWindow : public core::DictionaryCardWindow {
public:
    using DictionaryCardWindow::DictionaryCardWindow;
    void reopen(const core::OpenRequest &) override {}
};

}  // namespace

core::DictionaryListDef standingPaymentListDef(int kind) {
    namespace S = ddf::pastmok;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfPastMokSar");
    s.caption = standingPaymentsCaption(kind);
    s.cardClass = QStringLiteral("TfPastMokejim");
    s.table = spw(S::table_);
    s.columns = {{spw(S::Kodas), QStringLiteral("Kodas")},
                 {spw(S::Turinys), QStringLiteral("Turinys")},
                 {spw(S::Bsask), QStringLiteral("Sąskaita")},
                 {spw(S::Istraipsnis), QStringLiteral("Išlaidų straipsnis")},
                 {spw(S::Imoka), QStringLiteral("Įmoka")}};
    // One entry for each of the five columns above, in the same order. Only Kodas names a field;
    // the rest are empty, so adding or moving a column means changing this list too.
    s.orders = {spw(S::Kodas), QString(), QString(), QString(), QString()};
    // The kind is captured by value because the definition outlives this call.
    s.description = [kind] { return standingPaymentsDescription(kind); };
    s.offersCopy = false;  // the card copies
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    // The third argument is ignored: the export depends on the folder, the kind and the caption
    // alone.
    s.exportList = [kind](const QString &folder, const QString &caption, const QString &) {
        ExportStandingPayments(folder, kind, caption);
    };
    return s;
}

core::DictionaryCardDef standingPaymentCardDef(int kind) {
    namespace S = ddf::pastmok;
    using K = core::CardControl::Kind;
    core::DictionaryCardDef s;
    s.className = QStringLiteral("TfPastMokejim");
    s.caption = standingPaymentsCaption(kind);
    // Built from the caption of the kind, so a new payment and a new receipt get different titles.
    s.newCaption = s.caption + QStringLiteral(" - nauja");
    s.description = [kind] { return standingPaymentsDescription(kind); };
    // Moving and closing with edits ask the same question.
    s.pendingQuestion = 2;
    core::CardControl account{K::Edit, spw(S::Bsask), QStringLiteral("Sąskaita")};
    account.pickKind = 4;
    core::CardControl payment{K::Edit, spw(S::Imoka), QStringLiteral("Įmokos kodas")};
    payment.pickKind = 25;
    core::CardControl item{K::Edit, spw(S::Istraipsnis), QStringLiteral("Išlaidų straipsnis")};
    // The expense item is picked with the same kind as the account; only the payment code has a
    // kind of its own.
    item.pickKind = 4;
    // The payment code stands before the expense item here, while the list shows them the other
    // way round.
    s.controls = {{K::Edit, spw(S::Kodas), QStringLiteral("Kodas")},
                  {K::Edit, spw(S::Turinys), QStringLiteral("Turinys")},
                  account,
                  payment,
                  item};
    return s;
}

void registerStandingPaymentWindows(core::FormRegistry &registry) {
    // One list per menu command: the payments and the receipts may be open together.
    registry.registerForm(QStringLiteral("TfPastMokSar"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The kind is worked out from each request, so two lists opened by
                              // different commands get separate definitions.
                              auto *w = new core::DictionaryListWindow(standingPaymentListDef(standingKindOf(r)), r, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    core::registerShownForm(registry, QStringLiteral("TfPastMokejim"), core::FormKind::F, [](const core::OpenRequest &r) {
        return new StandingPaymentCardWindow(standingPaymentCardDef(standingKindOf(r)), r);
    });
}

}  // namespace refdata
