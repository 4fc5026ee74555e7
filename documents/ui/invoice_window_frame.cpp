/*
 * Runs the record commands, toolbar and closing of an invoice window, and builds its widgets. A
 * command goes to the derived window's hook first (moveTo, deleteRecord, dropChanges), and
 * showModel then redraws from the model, except on cancel, which closes instead. Closing passes
 * through closeEvent, where discardOnClose_ decides whether the model's question is put. The make
 * helpers give widgets their object names and leave placing them to the caller, while
 * addRecordButtons and addPage also place what they make.
 */
#include "documents/ui/invoice_window_frame.h"

#include "core/messages.h"
#include "core/prompter.h"
#include "core/table_changes.h"
#include "core/ui/window_keys.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace documents {

InvoiceWindowFrame::InvoiceWindowFrame(const char *className, const char *formName, const char *headerTable,
                                       QWidget *parent)
    : QWidget(parent), formName_(formName), headerTable_(headerTable) {
    setObjectName(QString::fromLatin1(className));
    // Qt deletes the window once a close is accepted, so it must be created with new and not be
    // used after close().
    setAttribute(Qt::WA_DeleteOnClose);
}

InvoiceWindowFrame::~InvoiceWindowFrame() {
    // The children go after the model: a focused edit left then must not
    // reach the handlers.
    for (QLineEdit *e : findChildren<QLineEdit *>()) e->disconnect(this);
}

void InvoiceWindowFrame::Nutr() {
    dropChanges();
    // Set before close(), because closeEvent reads it to skip the question; the changes are
    // already dropped by then.
    discardOnClose_ = true;
    close();
}

void InvoiceWindowFrame::Pasalinti() {
    // When nothing was deleted, the table is not noted as written and the window is not redrawn.
    if (!deleteRecord()) return;
    core::noteTableWritten(QString::fromLatin1(headerTable_));
    showModel();
}

void InvoiceWindowFrame::stepTo(Step step) {
    // The order matters: the model moves, the window shows the new invoice, and only then does
    // stepped() run, so an override finds the edits already filled.
    moveTo(step);
    showModel();
    stepped();
}

core::ToolbarState InvoiceWindowFrame::toolbarState() const {
    const std::array<int, 8> m = modelToolbar();
    core::ToolbarState s{};
    // The hook returns eight flags, so RecordActionCount must not exceed eight; updateToolbar in
    // turn reads entries 0 to 7 of the result.
    for (int i = 0; i < core::RecordActionCount; ++i) s[size_t(i)] = m[size_t(i)];
    return s;
}

void InvoiceWindowFrame::updateToolbar() {
    const core::ToolbarState s = toolbarState();
    core::SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    toolbarSet();
}

void InvoiceWindowFrame::notReady() {
    core::prompter().message(core::MessageKind::Information, core::catalogueCaption(),
                             QStringLiteral("Ši funkcija dar neprieinama."));
}

void InvoiceWindowFrame::closeEvent(QCloseEvent *e) {
    // The second argument is true when the window has to stay, which is when closeQuestion()
    // answers false. With discardOnClose_ set, the && stops before the question is asked.
    core::closeUnlessKept(e, !discardOnClose_ && !closeQuestion(), [this] { showModel(); });
}

void InvoiceWindowFrame::addRecordButtons(QWidget *parent, QBoxLayout *row, const QString &saveHint) {
    SBtn1 = makeButton(parent, "SBtn1", QStringLiteral("|<"), QStringLiteral("Pirmas įrašas"));
    SBtn2 = makeButton(parent, "SBtn2", QStringLiteral("<"), QStringLiteral("Ankstesnis įrašas"));
    SBtn3 = makeButton(parent, "SBtn3", QStringLiteral(">"), QStringLiteral("Kitas įrašas"));
    SBtn4 = makeButton(parent, "SBtn4", QStringLiteral(">|"), QStringLiteral("Paskutinis įrašas"));
    SBtn5 = makeButton(parent, "SBtn5", QStringLiteral("Išsaugoti"), saveHint);
    SBtn5->setVisible(false);
    // Must stay in the same order as the button list in the loop below, since the two are paired
    // by position.
    const Step steps[] = {Step::First, Step::Prior, Step::Next, Step::Last};
    int i = 0;
    for (QPushButton *b : {SBtn1, SBtn2, SBtn3, SBtn4}) {
        // The arrows need no more than their signs beside the totals.
        b->setMaximumWidth(40);
        row->addWidget(b);
        // steps[i++] is evaluated while connecting, not on the click, so each button keeps its own
        // step: SBtn1 takes steps[0], First, and SBtn4 takes steps[3], Last.
        connect(b, &QPushButton::clicked, this, [this, step = steps[i++]] { stepTo(step); });
    }
    row->addWidget(SBtn5);
    connect(SBtn5, &QPushButton::clicked, this, [this] { Uzrasyti(); });
}

void InvoiceWindowFrame::watchEdits(const std::function<void(QLineEdit *)> &edited,
                                    std::initializer_list<QWidget *> others) {
    // The search runs once, so edits made after this call are not watched; call it when the
    // window's places are built.
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        // A cell editor's parent is the grid's viewport and its grandparent the table view, hence
        // the two steps up.
        if (e->parent() && qobject_cast<QTableView *>(e->parent()->parent())) continue;
        e->installEventFilter(this);
        // textEdited fires for typing but not for setText, so filling an edit from code does not
        // count as a change.
        connect(e, &QLineEdit::textEdited, this, [edited, e] { edited(e); });
    }
    for (QWidget *w : others) w->installEventFilter(this);
}

QGridLayout *InvoiceWindowFrame::makePanel(QWidget *parent, const char *name) {
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    return g;
}

QLabel *InvoiceWindowFrame::makeLabel(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QCheckBox *InvoiceWindowFrame::makeBox(QWidget *parent, const char *name, const QString &caption) {
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QLineEdit *InvoiceWindowFrame::makeEdit(QWidget *parent, const char *name, int width) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // A width of 0 leaves the edit without a maximum, free to grow with its layout.
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

void InvoiceWindowFrame::makeEdits(QWidget *parent, std::initializer_list<EditPlace> edits) {
    for (const EditPlace &e : edits) *e.edit = makeEdit(parent, e.name, e.width);
}

QPushButton *InvoiceWindowFrame::makeButton(QWidget *parent, const char *name, const QString &text,
                                            const QString &hint) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // A click leaves the focus in the edit being typed in, so the click itself causes no focus-out
    // there.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QTableView *InvoiceWindowFrame::makeGrid(QWidget *parent, const char *name, QAbstractItemModel *rows, bool typed) {
    auto *g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    // The view does not take ownership of rows; the caller keeps the model alive as long as the
    // grid uses it.
    g->setModel(rows);
    g->setEditTriggers(typed ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed
                             : QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    return g;
}

QLabel *InvoiceWindowFrame::putCaptioned(QGridLayout *grid, int row, int column, const QString &caption, QWidget *w,
                                         int span) {
    // The grid must already be set on a widget, as makePanel does, for the label to get a parent
    // here.
    auto *l = new QLabel(caption, grid->parentWidget());
    l->setBuddy(w);
    grid->addWidget(l, row, column);
    // The span counts from the column after the caption: column 0 with span 3 puts w over columns
    // 1 to 3.
    grid->addWidget(w, row, column + 1, 1, span);
    return l;
}

void InvoiceWindowFrame::addPage(QTabWidget *tabs, const QString &title, QWidget *content) {
    // Made without a parent because addTab below gives the page to the tab widget, which then owns
    // it.
    auto *p = new QWidget;
    p->setObjectName(title);
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    if (content) l->addWidget(content);
    tabs->addTab(p, title);
}

}  // namespace documents
