/*
 * Describes the department list as data and runs the card of a single department, with its
 * projects and objects in grids on their own tabs. The card's constructor builds the widgets,
 * picks a record and calls showModel, which copies the model into the edits. Typing flows back
 * through DepartmentCardModel, and updateState then refreshes the save button and toolbar. Moving,
 * starting a new record and closing first settle unsaved changes, while cancelling discards them.
 * The flags showing_ and closing_ keep the edit handlers quiet while the card fills itself or goes
 * away.
 */
#include "refdata/ui/department_windows.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/text_list_printer.h"
#include "ddf/names.h"
#include "refdata/department_card.h"
#include "refdata/ui/window_parts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace refdata {

namespace {

QString dwn(const char *name) { return QString::fromLatin1(name); }

// Shared by the list, which passes its sort order, and the card, which passes an empty one.
void printDepartments(const QString &folder, const QString &order) {
    core::PrintTextList(departmentsPrintLayout(), departmentsPrintRows(folder, order));
}

}  // namespace

core::DictionaryListDef departmentListDef() {
    using namespace ddf::Padal;
    core::DictionaryListDef s;
    s.className = QStringLiteral("TfPadalSar");
    s.caption = QStringLiteral("Padaliniai");
    s.cardClass = QStringLiteral("TfPadalinys");
    s.table = dwn(table_);
    s.columns = {{dwn(Kodas), QStringLiteral("Kodas")}, {dwn(Pava), QStringLiteral("Pavadinimas")}};
    s.orders = {dwn(Kodas), dwn(Pava)};
    s.description = DepartmentCardModel::description;
    s.print = printDepartments;
    s.exportCaption = QStringLiteral("Ataskaitą į EXCEL");
    s.exportList = [](const QString &folder, const QString &caption, const QString &order) {
        ExportDepartments(folder, caption, order);
    };
    // Deletion in this list goes through a function that asks the user first, and its result is
    // handed back to the list.
    s.deleteRow = [](const QString &folder, const QVariant &key) {
        return DeleteDepartmentAfterQuestion(folder, key.toInt());
    };
    return s;
}

// The order matters: all edits, grids and the save button must exist before showModel, since it
// fills the edits and ends in updateState, which uses the button.
DepartmentCardWindow::DepartmentCardWindow(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), model_(std::make_unique<DepartmentCardModel>(core::session().dataFolder)) {
    using namespace ddf::Padal;
    setObjectName(QStringLiteral("TfPadalinys"));
    setWindowTitle(QStringLiteral("Padalinys"));
    auto *layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    auto *page = new QWidget(tabs_);
    auto *g = new QGridLayout(page);
    int r = 0;
    addEdit(g, r++, 0, QStringLiteral("Kodas"), dwn(Kodas));
    addEdit(g, r++, 0, QStringLiteral("Pavadinimas"), dwn(Pava));
    // r is not advanced here, so the street lands in the same row, one column further.
    addEdit(g, r, 0, QStringLiteral("Miestas / gatvė"), dwn(Miestas));
    addEdit(g, r++, 1, QString(), dwn(Gatve));  // the street beside the city
    // The last argument is the number of the field's pick list. The two rows below have no label
    // because they continue this one.
    addEdit(g, r++, 0, QStringLiteral("Mat.ats.asmenys"), dwn(MatAts), 1);
    addEdit(g, r++, 0, QString(), dwn(MatAts2), 1);
    addEdit(g, r++, 0, QString(), dwn(MatAts3), 1);
    addEdit(g, r++, 0, QStringLiteral("Subsąskaita"), dwn(Subsask));
    addEdit(g, r++, 0, QStringLiteral("Sąskaita"), dwn(Bsask), 4);
    addEdit(g, r++, 0, QStringLiteral("Kainoraštis"), dwn(Kainorastis), 21);
    addEdit(g, r++, 0, QStringLiteral("Bendras plotas"), dwn(BendrasPlotas));
    addEdit(g, r++, 0, QStringLiteral("Nuomojamas plotas"), dwn(NuomaPlotas));
    addEdit(g, r++, 0, QStringLiteral("Išskirtinių klientų plotas"), dwn(IskirtPlotas));
    addEdit(g, r++, 0, QStringLiteral("Pagrindinis padalinys"), dwn(PagrPadalinys), 16);
    // r is now 13, one past the last filled row, so the empty row takes the spare height and the
    // fields stay together at the top.
    g->setRowStretch(r, 1);
    g->setColumnStretch(2, 1);
    tabs_->addTab(page, QStringLiteral("Kortelė"));

    // Builds one tab around a grid model and returns the view through the last parameter. The
    // lambda captures by reference because it runs only inside the constructor; the button
    // handlers run later and therefore copy this, m, v and the question.
    auto addGridPage = [&](core::GridEditModel *m, int pickKind, const QString &title, const QString &question,
                           core::GridEditView **view) {
        auto *p = new QWidget(tabs_);
        auto *l = new QVBoxLayout(p);
        auto *v = new core::GridEditView(m, p);
        // Ties the pick list to column 0 of the grid.
        v->pickKinds = {{0, pickKind}};
        v->setColumnWidth(1, 360);
        l->addWidget(v);
        auto *b = new QPushButton(QStringLiteral("Pašalinti dokumento eilutę"), p);
        connect(b, &QPushButton::clicked, this, [this, v, question] { removeLine(v, question); });
        auto *add = new QPushButton(QStringLiteral("Pridėti"), p);
        connect(add, &QPushButton::clicked, this, [m, v] { core::appendGridRow(*m, v); });
        auto *bl = new QHBoxLayout;
        bl->addWidget(add);
        bl->addWidget(b);
        bl->addStretch();
        l->addLayout(bl);
        tabs_->addTab(p, title);
        // Edits in a grid count as changes to the card. updateState uses saveButton_, which is set
        // only after both pages are made, so neither grid model may be edited before then.
        core::followGridEdits(this, m, [this] { updateState(); });
        *view = v;
    };
    addGridPage(&model_->projects(), 22, QStringLiteral("Projektai"), QStringLiteral("Ar tikrai pašalinti projektą: "),
                &projectGrid_);
    addGridPage(&model_->objects(), 23, QStringLiteral("Objektai"), QStringLiteral("Ar tikrai pašalinti objektą: "),
                &objectGrid_);

    saveButton_ = core::addCardButtons(this, layout, [this](int where) { moveTo(where); }, [this] { saveCard(); });
    resize(620, 480);

    if (request.NewRecordRequested) {
        model_->startNew();
        justStarted_ = true;
    } else if (!request.RecordKey.isValid() || !model_->load(request.RecordKey.toInt())) {
        model_->move(DepartmentCardModel::Move::First);
    }
    showModel();
    if (model_->isNew()) focusField(dwn(Kodas));
}

DepartmentCardWindow::~DepartmentCardWindow() = default;

QLineEdit *DepartmentCardWindow::addEdit(QGridLayout *grid, int row, int column, const QString &label,
                                         const QString &field, int pickKind) {
    using namespace ddf::Padal;
    // These four fields hold codes, and each gets a label beside it for the name behind the code.
    const bool named =
        field == dwn(MatAts) || field == dwn(MatAts2) || field == dwn(MatAts3) || field == dwn(PagrPadalinys);
    QLineEdit *e = fields_.add(grid, row, column, label, field, pickKind, named, this);
    connect(e, &QLineEdit::textEdited, this, [this, e, field](const QString &t) {
        if (showing_) return;
        // The model returns the text it accepts, and the edit is rewritten only when that differs.
        // setText emits no textEdited, so the handler is not entered again.
        const QString kept = model_->setText(field, t);
        if (kept != t) e->setText(kept);
        updateState();
    });
    return e;
}

QLineEdit *DepartmentCardWindow::edit(const QString &field) const { return fields_.edit(field); }

QLabel *DepartmentCardWindow::nameLabel(const QString &field) const { return fields_.nameLabel(field); }

void DepartmentCardWindow::showModel() {
    // Raised while the edits are filled, so that neither the typing handler nor the focus handling
    // in eventFilter takes this for the user's work.
    showing_ = true;
    const core::DictionaryCardModel &d = model_->department();
    for (auto &[field, e] : fields_.edits) {
        const QVariant v = d.value(field);
        // These two areas are shown with two decimals, so 12.5 becomes 12.50; a null value takes
        // the model's own text instead.
        const bool area = field == dwn(ddf::Padal::NuomaPlotas) || field == dwn(ddf::Padal::IskirtPlotas);
        e->setText(area && !v.isNull() ? QString::number(v.toDouble(), 'f', 2) : d.text(field));
    }
    // The code can be typed only for a new department; once it is stored, the edit is locked.
    fields_.edits[dwn(ddf::Padal::Kodas)]->setReadOnly(!model_->isNew());
    showNames(true);
    showing_ = false;
    updateState();
}

// Looks up each name afresh from the model. The parent department has its own lookup, which
// receives tellParent; the other named fields hold employees.
void DepartmentCardWindow::showNames(bool tellParent) {
    for (auto &[field, label] : fields_.names)
        label->setText(field == dwn(ddf::Padal::PagrPadalinys) ? model_->parentName(tellParent)
                                                                : model_->employeeName(field));
}

void DepartmentCardWindow::updateState() {
    // The button is visible only while there is something to save, in step with the toolbar's save
    // action.
    saveButton_->setVisible(model_->isModified());
    core::showToolbarStateOf(this, *this);
}

void DepartmentCardWindow::focusField(const QString &field) { fields_.focus(field, tabs_); }

bool DepartmentCardWindow::saveCard() {
    // When the save is refused the edits are not refilled, so the user's text stays for
    // correction. After a successful one showModel locks the code and shows the values as the
    // model now holds them.
    if (!saveShownCard(*model_, fields_, tabs_)) {
        updateState();
        return false;
    }
    justStarted_ = false;
    showModel();
    return true;
}

// Serves both grids. The question ends with the code in the row to be removed, so a project with
// code 5 is asked about as "Ar tikrai pašalinti projektą: 5".
void DepartmentCardWindow::removeLine(core::GridEditView *grid, const QString &question) {
    core::GridEditModel &lines = *grid->editModel();
    core::removeCurrentRow(lines, grid, [&lines, question](int row) {
        return question + lines.value(row, dwn(ddf::padalprojekt::Kodas)).toString();
    });
}

void DepartmentCardWindow::removeProject() { removeLine(projectGrid_, QStringLiteral("Ar tikrai pašalinti projektą: ")); }
void DepartmentCardWindow::removeObject() { removeLine(objectGrid_, QStringLiteral("Ar tikrai pašalinti objektą: ")); }

void DepartmentCardWindow::moveTo(int where) {
    // When the move does not take place, the card and justStarted_ stay as they were.
    if (!moveCard(*model_, where, fields_, tabs_)) return;
    justStarted_ = false;
    showModel();
}

void DepartmentCardWindow::recordNew() {
    // Pending changes are settled before startNew replaces the record; the answer Stay leaves
    // everything untouched.
    if (model_->resolvePending() == DepartmentCardModel::Pending::Stay) return;
    model_->startNew();
    justStarted_ = true;
    showModel();
    focusField(dwn(ddf::Padal::Kodas));
}

void DepartmentCardWindow::recordDelete() {
    // The card is refilled only after a real removal, from whatever record the model holds then.
    if (model_->remove()) showModel();
}

void DepartmentCardWindow::recordPrint() { printDepartments(model_->folder(), QString()); }

void DepartmentCardWindow::recordCancel() {
    // Changes are dropped first and the card is closed without the check in closeEvent, so
    // cancelling does not ask about them.
    model_->discard();
    closeCard();
}

void DepartmentCardWindow::closeCard() {
    // Set before closing, so that closeEvent skips its check and an edit losing the focus on the
    // way out starts no lookup.
    closing_ = true;
    core::closeInFrame(this);
}

std::array<bool, core::RecordActionCount> DepartmentCardWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionSpausdinti,
                              core::ActionNutraukti});
}

core::ToolbarState DepartmentCardWindow::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = model_->isModified() ? 1 : 0;
    // A record just started makes this action 0, since another new one would change nothing;
    // saving or moving brings it back to 1.
    s[core::ActionNaujas] = justStarted_ ? 0 : 1;
    s[core::ActionNutraukti] = s[core::ActionSpausdinti] = s[core::ActionPasalinti] = 1;
    return s;
}

void DepartmentCardWindow::closeEvent(QCloseEvent *e) {
    // Without closing_ the card has to agree to being left, and a refusal keeps the window open.
    if (!closing_ && !proceedFromCard(*model_, fields_, tabs_)) {
        e->ignore();
        return;
    }
    // Cleared once the close is accepted, so that the next close of the same window checks again.
    closing_ = false;
    e->accept();
}

bool DepartmentCardWindow::eventFilter(QObject *o, QEvent *e) {
    auto *line = qobject_cast<QLineEdit *>(o);
    if (!line) return QWidget::eventFilter(o, e);
    // An edit's object name is its field name, and the branches below depend on that.
    const QString field = line->objectName();
    if (core::leavesField(e, o) && !showing_ && !closing_) {
        if (field == dwn(ddf::Padal::PagrPadalinys)) {
            // Names are refreshed when the field is left and not on each key, so a half-typed code
            // is not looked up.
            fields_.names[field]->setText(model_->parentName(true));
        } else if (fields_.names.count(field)) {
            fields_.names[field]->setText(model_->employeeName(field));
        } else if (field == dwn(ddf::Padal::NuomaPlotas) || field == dwn(ddf::Padal::IskirtPlotas) ||
                   field == dwn(ddf::Padal::BendrasPlotas)) {
            // The area is rewritten from the model's value once typing is over: 7 becomes 7.00 in
            // the two areas with decimals, while the total area keeps the model's text. A null
            // value empties the edit.
            const QVariant v = model_->department().value(field);
            showing_ = true;
            line->setText(v.isNull() ? QString()
                          : field == dwn(ddf::Padal::BendrasPlotas) ? model_->department().text(field)
                                                                    : QString::number(v.toDouble(), 'f', 2));
            showing_ = false;
        }
    } else if (e->type() == QEvent::KeyPress) {
        // The focus step is passed as a lambda because focusNextChild and focusPreviousChild are
        // protected in QWidget, and fields_ cannot call them itself.
        if (fields_.takeKey(field, line, static_cast<QKeyEvent *>(e),
                            [this](bool next) { next ? focusNextChild() : focusPreviousChild(); }))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

// The card is registered under the same string that departmentListDef gives as cardClass; the two
// must stay equal for the list to find it.
void registerDepartmentWindows(core::FormRegistry &registry) {
    core::registerDictionaryList(registry, departmentListDef());
    core::registerShownForm(registry, QStringLiteral("TfPadalinys"), core::FormKind::F,
                            [](const core::OpenRequest &r) { return new DepartmentCardWindow(r); });
}

}  // namespace refdata
