/*
 * Builds the windows in which report definition lines are listed, edited and printed, one set of
 * functions serving the different definition kinds. A registered opener settles the kind, the kind
 * picks the fields, labels and captions of a generic list or card window, and for kinds that are
 * no statutory form an event filter adds key handling to the card. Printing reads the lines, works
 * out their places on the pages and then writes them in order. registerDefinitionWindows() has to
 * run before the registry can open these windows.
 */
#include "ledger/ui/definitions_windows.h"

#include "core/page_description.h"
#include "core/text_helpers.h"
#include "core/ui/dictionary_windows.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "ledger/ui/list_printout.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include <stdexcept>

namespace ledger {

namespace {

// These keys name the card's controls and also find them again in DefinitionCardKeys, so both uses
// must stay the same.
const QString kNumber = QStringLiteral("Numeris");
const QString kText = QStringLiteral("Tekstas");
const QString kAccounts = QStringLiteral("Saskaita");
const QString kType = QStringLiteral("Tipas");

// The keys of a definition card the shared card does not know: '+' in the
// accounts, the number check of a new line, the number edit kept writable
// so that a line can be renumbered.
class DefinitionCardKeys : public QObject {
public:
    DefinitionCardKeys(core::DictionaryCardWindow *card, DefinitionKind kind)
        : QObject(card), card_(card), kind_(kind), accounts_(card->edit(kAccounts)), number_(card->edit(kNumber)) {
        QLineEdit *accounts = accounts_;
        QLineEdit *number = number_;
        accounts->installEventFilter(this);
        number->installEventFilter(this);
        number->setReadOnly(false);
        // The picker writes an account in at the caret without a typed edit; the card hears it as one.
        QObject::connect(accounts, &QLineEdit::textChanged, this, [this, accounts](const QString &t) {
            // Only a text the model does not hold yet is reported, so a typed edit is not sent
            // twice.
            if (card_->model().text(kAccounts) != t) emit accounts->textEdited(t);
        });
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        QLineEdit *accounts = accounts_;
        QLineEdit *number = number_;
        // Making the edit writable sends this event again, but isReadOnly() is then false, so it
        // does not loop.
        if (o == number && e->type() == QEvent::ReadOnlyChange && number->isReadOnly()) {
            number->setReadOnly(false);
            return false;
        }
        if (o == number && e->type() == QEvent::FocusOut && core::leftWithinItsWindow(number)) checkNumber(number);
        if (o == accounts && e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (k->text() != QLatin1String("+")) return false;
            const bool costItems = kind_ == DefinitionKind::CostItems;
            // Apart from cost items, only a line of type 1 takes accounts from the picker; on
            // others the plus goes to the edit as an ordinary key.
            if (!costItems && card_->model().text(kType).trimmed() != QLatin1String("1")) return false;
            if (!costItems) {
                const QString t = accountRangeBeforePick(accounts->text());
                if (t != accounts->text()) {
                    accounts->setText(t);
                    emit accounts->textEdited(t);
                }
            }
            // The caret goes behind the text with nothing selected, so the picked account is added
            // and replaces nothing.
            accounts->end(false);
            accounts->setProperty("tag", 1);
            QChar key = QLatin1Char('+');
            core::PickOnKey(4, accounts, key);
            // Swallows the key, or a plus would land in the accounts as well.
            return true;
        }
        return false;
    }

private:
    void checkNumber(QLineEdit *number) {
        if (card_->model().mode() == core::DictionaryCardModel::Mode::Showing) return;
        const QString typed = number->text();
        if (typed.trimmed().isEmpty()) return;
        const NumberCheck r = checkNewDefinitionNumber(card_->model().folder(), kind_, typed);
        if (r == NumberCheck::Ok) return;
        if (r == NumberCheck::NotANumber) {
            number->clear();
            // clear() sends no textEdited, so the card has to be told that the number is gone.
            emit number->textEdited(QString());
        }
        // The focus is still moving while this event runs, so it is taken back on a later turn of
        // the event loop. With the edit as context, the call is dropped if the edit is deleted
        // first. A number refused for a reason other than NotANumber stays for correction.
        QTimer::singleShot(0, number, [number] { core::takeFocusInOwnWindow(number); });
    }

    core::DictionaryCardWindow *card_;
    DefinitionKind kind_;
    QLineEdit *accounts_;
    QLineEdit *number_;
};

core::DictionaryCardDef definitionCardDef(DefinitionKind kind) {
    core::DictionaryCardDef d;
    d.className = definitionCardClass(kind);
    d.caption = definitionCardCaption(kind);
    d.newCaption = definitionNewCaption(kind);
    // The kind is captured by value because the callback is kept in the definition and can run
    // after this function has returned.
    d.description = [kind] { return definitionDescription(kind); };
    using K = core::CardControl::Kind;
    if (isStatutoryForm(kind)) {
        // Each pair is a field name and its label; the ampersand marks the Alt shortcut. The two
        // may differ, as Turtas is labelled Tekstas.
        const char *const fields[][2] = {{"Nr", "&Nr"},          {"Eil.Nr.", "&Eil.Nr."},     {"Turtas", "&Tekstas"},
                                         {"Kodai", "&Kodai"},    {"Tipas", "T&ipas"},         {"Saskaitos", "&Sąskaitos"},
                                         {"Sask2", "Sąskaitos &2"}, {"Sask3", "Sąskaitos &3"}, {"Eilsk", "&Eilučių skaičius"},
                                         {"Lp", "&Lp"}};
        for (const auto &f : fields)
            d.controls.append({K::Edit, QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
        return d;
    }
    d.controls = {{K::Edit, kNumber, QStringLiteral("&Numeris")},
                  {K::Edit, kText, QStringLiteral("&Tekstas")},
                  {K::Edit, kAccounts, QStringLiteral("&Sąskaita")}};
    if (kind != DefinitionKind::CostItems) {
        core::CardControl type;
        type.kind = K::Radio;
        type.field = kType;
        type.label = kind == DefinitionKind::BalanceSheet ? QStringLiteral(" Tipas ") : QStringLiteral("Tipas");
        type.items = {QStringLiteral("Sąskaita"), QStringLiteral("Suma"), QStringLiteral("Tekstas")};
        // Values match the items by position, so Suma is stored as 2; the plus key in the accounts
        // looks for the 1 of Sąskaita.
        type.values = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        d.controls.append(type);
    }
    return d;
}

core::DictionaryListDef definitionListDef(DefinitionKind kind) {
    core::DictionaryListDef s;
    s.className = QStringLiteral("TListForm2");
    s.caption = definitionListCaption(kind);
    s.cardClass = definitionCardClass(kind);
    s.table = definitionTable(kind);
    if (isStatutoryForm(kind)) {
        s.columns = {{QStringLiteral("Nr"), QStringLiteral("Nr")},
                     {QStringLiteral("Eil.Nr."), QStringLiteral("Eil.Nr.")},
                     {QStringLiteral("Turtas"), QStringLiteral("Tekstas")}};
        s.orders = {QStringLiteral("Nr"), QString(), QString()};
    } else {
        s.columns = {{kNumber, QStringLiteral("Numeris")}, {kText, QStringLiteral("Tekstas")}};
        s.orders = {kNumber, QString()};
    }
    s.description = [kind] { return definitionDescription(kind); };
    s.print = [kind](const QString &folder, const QString &) {
        PrintDefinitionList(folder, kind, definitionListCaption(kind));
    };
    s.offersCopy = false;
    return s;
}

}  // namespace

core::DictionaryCardWindow *makeDefinitionCard(DefinitionKind kind, const core::OpenRequest &request) {
    auto *w = new core::DictionaryCardWindow(definitionCardDef(kind), request);
    // Statutory cards lack the number and accounts edits under these names, so the filter cannot
    // work on them. The card owns it as its parent, hence no pointer is kept.
    if (!isStatutoryForm(kind)) new DefinitionCardKeys(w, kind);
    return w;
}

void printDefinitionList(core::TextListPrinter &printer, const QString &dataFolder, DefinitionKind kind,
                         const QString &caption) {
    const QList<DefinitionLine> lines = readDefinitionLines(dataFolder, kind);
    if (!printer.begin(10)) return;
    printer.text(50, caption);
    const QList<PrintPlace> places = definitionListPlaces(int(lines.size()), printer.linesPerPage());
    for (int i = 0; i < lines.size(); ++i) {
        const PrintPlace &at = places.at(i);
        while (printer.pageNumber() < at.page) printer.newPage();
        printer.skipLines(at.line - printer.line());
        const DefinitionLine &l = lines.at(i);
        printer.text(0, QString::number(l.number));
        printer.text(10, l.accounts);
        printer.text(30, l.text);
        printer.text(120, l.type);
    }
    printer.end();
}

core::PageDescription PrintDefinitionList(const QString &dataFolder, DefinitionKind kind, const QString &caption,
                                          const QString &pdfPath) {
    return PrintListOutput(QStringLiteral("Apibr"), pdfPath, [&](core::TextListPrinter &p) {
        printDefinitionList(p, dataFolder, kind, caption);
    });
}

void registerDefinitionWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TListForm2"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              DefinitionKind kind;
                              // One list class serves the different kinds, so the request's code
                              // decides; kind has no value until this returns true.
                              if (!definitionKindOfCode(r.DefinitionListCode, &kind))
                                  throw std::runtime_error("unknown definition list code");
                              auto *w = new core::DictionaryListWindow(definitionListDef(kind), r, area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    for (DefinitionKind kind : {DefinitionKind::BalanceSheet, DefinitionKind::ProfitLoss, DefinitionKind::CostItems,
                                DefinitionKind::ShortBalanceForm, DefinitionKind::FullBalanceForm,
                                DefinitionKind::ProfitLossForm}) {
        // Cards are registered per kind, so the kind is fixed here and not read from the request;
        // it is captured by value, since the loop variable is gone when a window opens.
        registry.registerForm(definitionCardClass(kind), core::FormKind::F,
                              [kind](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                                  QWidget *w = makeDefinitionCard(kind, r);
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
    }
}

}  // namespace ledger
