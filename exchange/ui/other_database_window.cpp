/*
 * Copies chosen reference data from another company's database. Choosing a kind on the left
 * refills the list on the right, and the import sends the positions of the selected items to the
 * model, which does the copying. Questions and messages that arise on the way come back through a
 * pair of callbacks shown as dialogs. The import button acts as the guard: refilling the list or
 * starting an import disables it, and a selection or a click in the item list enables it.
 */
#include "exchange/ui/other_database_window.h"

#include "core/asks.h"
#include "core/error_messages.h"
#include "core/prompts.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "exchange/imports/other_database.h"
#include "exchange/open_requests.h"
#include "platform/db/db_types.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace exchange {

namespace {

// A dictionary's question in the three-button dialog, a template's refusal
// as an error and a definition's as information.
core::Answers windowAnswers() {
    core::Answers a;
    a.ask = [](const core::Ask &q) {
        core::PromptOptions o;
        o.window = core::PromptWindow::ThreeWay;
        return core::prompter().askWith(QStringLiteral("Dėmesio!"), q.text, true, o);
    };
    // Refusals go out with message kind 2 and everything else with 3.
    a.tell = [](const core::Ask &m) { core::ShowMessageBox(m.kind == core::Ask::Kind::Refusal ? 2 : 3, m.text); };
    return a;
}

// The values a dictionary could not take whole, at most a screenful.
void showLosses(const QStringList &losses) {
    if (losses.isEmpty()) return;
    // With 23 losses the first 20 are listed and the last line says 3 more; with exactly 20 no
    // such line is added.
    constexpr int kShown = 20;
    QString text = QStringLiteral("Ne visos reikšmės perkeltos:\n") + losses.mid(0, kShown).join(QLatin1Char('\n'));
    if (losses.size() > kShown) text += QStringLiteral("\n... ir dar %1").arg(losses.size() - kShown);
    core::ShowMessageBox(3, text);
}

}  // namespace

TPoFImport::TPoFImport(const QString &otherFolder, QWidget *parent)
    : QDialog(parent), import_(std::make_unique<OtherDatabaseImport>(otherFolder)) {
    setObjectName(QStringLiteral("PoFImport"));
    setWindowTitle(QStringLiteral("Importas"));
    auto *grid = new QGridLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    grid->addWidget(Label1, 0, 0, 1, 2);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // The row number is later cast straight to OtherDatabaseKind, so this list must keep the order
    // of that enumeration.
    ListBox1->addItems(otherDatabaseKinds());
    grid->addWidget(ListBox1, 1, 0);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->addWidget(ListBox2, 1, 1);
    auto *buttons = new QHBoxLayout;
    ButtonImp = new QPushButton(QStringLiteral("Importuoti"), this);
    ButtonImp->setObjectName(QStringLiteral("ButtonImp"));
    ButtonNutraukti = new QPushButton(QStringLiteral("Nutraukti"), this);
    ButtonNutraukti->setObjectName(QStringLiteral("ButtonNutraukti"));
    ButtonPagalba = new QPushButton(QStringLiteral("Pagalba"), this);
    ButtonPagalba->setObjectName(QStringLiteral("ButtonPagalba"));
    for (QPushButton *b : {ButtonImp, ButtonNutraukti, ButtonPagalba}) {
        // A dialog would otherwise let Enter press one of these buttons, for example starting the
        // import from within a list.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    resize(560, 380);

    connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    // Covers moving by keyboard, which gives no click. A mouse click on another kind raises both
    // signals and simply lists the items twice.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Click(); });
    // A click enables "Importuoti" again even on an item already chosen.
    connect(ListBox2, &QListWidget::itemClicked, this, [this] { ListBox2Click(); });
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, [this] { ListBox2Click(); });
    connect(ButtonImp, &QPushButton::clicked, this, [this] { ButtonImpClick(); });
    connect(ButtonNutraukti, &QPushButton::clicked, this, [this] { ButtonNutrauktiClick(); });
    connect(ButtonPagalba, &QPushButton::clicked, this, [this] { ButtonPagalbaClick(); });
    // Called last, as it needs both lists and the button to exist.
    FormActivate();
}

// Placed here because OtherDatabaseImport is complete only in this source file.
TPoFImport::~TPoFImport() = default;

void TPoFImport::FormActivate() {
    Label1->setText(QStringLiteral("iš bazės \"") + import_->otherFolder() + QLatin1Char('"'));
    {
        // Without the blocker, selecting the first row would list the items through the signal and
        // ListItems below would do it again.
        const QSignalBlocker block(ListBox1);
        ListBox1->setCurrentRow(0);
    }
    ListItems();
}

void TPoFImport::ListItems() {
    // Stops the clearing from reaching ListBox2Click through the selection signal while the list
    // is being rebuilt.
    const QSignalBlocker block(ListBox2);
    ListBox2->clear();
    // currentRow is -1 when nothing is current; the first kind is used then, as in ButtonImpClick.
    const int kind = std::max(0, ListBox1->currentRow());
    try {
        ListBox2->addItems(import_->ListItems(static_cast<OtherDatabaseKind>(kind)));
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
    }
    // Reached after a database error too: the list is then empty and there is nothing to import.
    ButtonImp->setEnabled(false);
}

void TPoFImport::ListBox1Click() { ListItems(); }

void TPoFImport::ListBox2Click() { ButtonImp->setEnabled(!ListBox2->selectedItems().isEmpty()); }

void TPoFImport::ButtonImpClick() {
    QList<int> chosen;
    // The import gets positions, not texts, so the list must stay in the order in which the model
    // delivered it; sorting it here would copy the wrong items.
    for (QListWidgetItem *item : ListBox2->selectedItems()) chosen << ListBox2->row(item);
    if (chosen.isEmpty()) return;
    const auto kind = static_cast<OtherDatabaseKind>(std::max(0, ListBox1->currentRow()));
    // Prevents a second import of the same selection by a repeated press; a new click on an item
    // turns the button on again.
    ButtonImp->setEnabled(false);
    OtherImportResult r;
    try {
        const core::Answers answers = windowAnswers();
        switch (kind) {
            case OtherDatabaseKind::Dictionaries: r = import_->ImportDictionaries(chosen, answers); break;
            case OtherDatabaseKind::Templates: r = import_->ImportTemplates(chosen, answers); break;
            // The remaining kinds share one method and are told apart by the kind passed along.
            default: r = import_->ImportDocuments(kind, chosen, answers); break;
        }
    } catch (const db::DbError &e) {
        // A locked table ends the import; what was done before it stays.
        core::ShowTranslatedException(e);
        // No result was returned, so there are no losses to show and no company data to reload;
        // the button stays disabled.
        return;
    }
    // After a cancelled import the selection is still there, so the user may start again at once.
    if (r.cancelled) ButtonImp->setEnabled(true);
    showLosses(r.losses);
    // The main window keeps company data loaded earlier and must read it again once the import has
    // replaced it. The pointer is null when there is no main window.
    if (r.companyReplaced && !r.cancelled)
        if (core::TPforma *main = core::TPforma::instance()) main->LoadCompanyData();
}

void TPoFImport::ButtonNutrauktiClick() { close(); }

void TPoFImport::ButtonPagalbaClick() { core::showNotAvailable(QStringLiteral("Pagalba")); }

void registerOtherDatabaseWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPoFImport"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                              // Opened only by the hub's other-database choice, over the folder it checked.
                              const QString folder = r.payloadOr<OtherDatabaseRequest>().dataFolder;
                              // Without a folder there is no database to read from, so no window
                              // is created.
                              if (folder.isEmpty()) return nullptr;
                              auto *w = new TPoFImport(folder, core::TPforma::instance());
                              // The window is shown without exec(), so nobody waits for it to
                              // delete it; closing it, also by "Nutraukti", frees it. Modality
                              // still blocks the other windows meanwhile.
                              w->setAttribute(Qt::WA_DeleteOnClose);
                              w->setWindowModality(Qt::ApplicationModal);
                              w->show();
                              return w;
                          });
}

}  // namespace exchange
