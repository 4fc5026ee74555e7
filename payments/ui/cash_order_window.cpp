/*
 * Edits one cash expense order by keeping a set of widgets and a model in step, and adds new order
 * texts through a small second window. Typing only marks an edit in changed_; its text reaches the
 * model when the edit is left, or when a command calls pullEdits for the edit in focus. showModel
 * then writes the model back into the widgets and clears the marks. Commands such as saving and
 * moving to another order therefore pull first, act on the model next and show last.
 */
#include "payments/ui/cash_order_window.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "payments/print/cash_expense_layout.h"
#include "payments/print/text_page.h"
#include "payments/ui/canvas_print.h"
#include "payments/ui/document_window_parts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace payments {

namespace {

QLabel *coCaption(QGridLayout *g, const char *text, int row, int column) {
    // Made without a parent: the grid already belongs to the window's layout, so addWidget makes
    // the window its owner.
    auto *l = new QLabel(utf8(text));
    g->addWidget(l, row, column);
    return l;
}

}  // namespace

TKioForm::TKioForm(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kCashOrderFormName));
    setWindowTitle(utf8("Kasos išlaidų orderis"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(core::companySettings().companyTitle, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    auto *g = new QGridLayout;
    layout->addLayout(g);
    Edit1 = namedEdit(this, "Edit1");
    Edit2 = namedEdit(this, "Edit2");
    Edit4 = namedEdit(this, "Edit4");
    Edit5 = namedEdit(this, "Edit5");
    Edit6 = namedEdit(this, "Edit6");
    Edit7 = namedEdit(this, "Edit7");
    Edit7->setProperty("tag", 2);  // the pick list writes the text itself
    Edit8 = namedEdit(this, "Edit8");
    Edit9 = namedEdit(this, "Edit9");
    Edit10 = namedEdit(this, "Edit10");
    // Hidden until SpeedButton3 opens it, and hidden again by typedDateLeft once the date is
    // accepted.
    Edit10->setVisible(false);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto button = [&](QPushButton *&b, const char *name, const char *text, const char *hint) {
        b = new QPushButton(utf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(utf8(hint));
        b->setFocusPolicy(Qt::NoFocus);
    };
    button(SpeedButton1, "SpeedButton1", "<", "Persukti datą atgal");
    button(SpeedButton2, "SpeedButton2", ">", "Persukti datą į priekį");
    button(SpeedButton3, "SpeedButton3", "...", "Įvesti datą");
    CheckBox1 = new QCheckBox(utf8("  Pa&tvirtinti"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));

    putCaptioned(g, "Kasos išlaidų orderis &Nr. :", Edit1, 0, 0);
    coCaption(g, "Data :", 0, 2);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(Label3, 1);
    dateRow->addWidget(Edit10);
    dateRow->addWidget(SpeedButton1);
    dateRow->addWidget(SpeedButton2);
    dateRow->addWidget(SpeedButton3);
    g->addLayout(dateRow, 0, 3);
    coCaption(g, "Korespondentinė\nsąskaita,subsąsk.", 1, 0);
    g->addWidget(Edit2, 2, 0);
    coCaption(g, "Analitinės apskai-\n tos šifras", 1, 1);
    coCaption(g, "Suma", 1, 2);
    g->addWidget(Edit4, 2, 2);
    coCaption(g, "Tikslinės paskir-\n ties šifras", 1, 3);
    g->addWidget(Edit5, 3, 0);
    putCaptioned(g, "&Išduoti : ", Edit6, 3, 1);
    putCaptioned(g, "&Pagrindas : ", Edit7, 4, 1);
    putCaptioned(g, "P&riedėlis : ", Edit8, 5, 1);
    putCaptioned(g, "Paga&l : ", Edit9, 6, 1);
    g->addWidget(CheckBox1, 7, 1);
    layout->addStretch();

    order_ = {Edit1, Edit2, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, CheckBox1};
    for (QWidget *w : order_) w->installEventFilter(this);
    // Edit10 is watched but stays out of order_, because Enter there has to finish the date entry
    // instead of stepping on.
    Edit10->installEventFilter(this);
    for (QLineEdit *e : {Edit1, Edit2, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // textEdited comes from the user's typing and not from setText, so filling the edits
            // in showModel marks nothing; showing_ guards the same rule.
            if (showing_) return;
            changed_.insert(e);
            model_.SetModified();
            core::showToolbarStateOf(this, *this);
        });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        model_.dateBack();
        showModel();
    });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        model_.dateForward();
        showModel();
    });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        Edit10->setText(model_.date);
        Edit10->setVisible(true);
        Label3->clear();
        Edit10->setFocus();
        Edit10->selectAll();
        // Marked by hand, so that leaving the entry untouched still runs typedDateLeft and can
        // close it. This has to follow setFocus: the focus change can make the previous edit run
        // editLeft, whose showModel clears changed_.
        changed_.insert(Edit10);
    });
    // clicked is not sent by setChecked, so showModel can set the box without running this again.
    // The pull comes first because showModel would otherwise overwrite text still waiting in the
    // focused edit.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        pullEdits();
        model_.CheckBox1Click(on);
        showModel();
    });
    // Comes last, since it can end in showModel, which writes to the widgets made above.
    applyRequest(request);
    resize(720, 420);
}

// A request for a new record wins over a document number. With no new record asked for and
// DocumentToOpen 15, order 15 is shown, in the order of "Nr" when the request names no index
// fields. A number of 0 or less, or one that ShowOrder refuses, ends in a new order instead.
void TKioForm::applyRequest(const core::OpenRequest &r) {
    if (r.NewRecordRequested) {
        Nforma(r.CopyRequested != 0);
        return;
    }
    if (r.DocumentToOpen > 0) {
        model_.listOrder = r.ListIndexFields.isEmpty() ? QStringLiteral("Nr") : r.ListIndexFields;
        model_.armed = 0;
        if (model_.ShowOrder(r.DocumentToOpen)) {
            showModel();
            return;
        }
    }
    Nforma(false);
}

void TKioForm::reopen(const core::OpenRequest &request) {
    pullEdits();
    // On false the present order stays in the window and the request is dropped.
    if (!model_.AskSaveChanges(core::promptAnswers())) return;
    applyRequest(request);
}

// Text that was not pulled yet is overwritten here and its mark is lost. Edit10 is not filled
// here, as the SpeedButton3 handler gives it the date when it opens.
void TKioForm::showModel() {
    showing_ = true;
    const CashOrderModel &m = model_;
    Edit1->setText(m.numberText);
    Label3->setText(m.dateText());
    Edit2->setText(m.account);
    Edit4->setText(m.amountText());
    Edit5->setText(m.employeeText);
    Edit6->setText(m.recipient);
    Edit7->setText(m.basis);
    Edit8->setText(m.annex);
    Edit9->setText(m.identity);
    CheckBox1->setChecked(m.box);
    applyEditable();
    changed_.clear();
    core::showToolbarStateOf(this, *this);
    showing_ = false;
}

// Two widgets follow rules of their own. The number asks numberEditable, and the box depends on
// confirmed alone, so it can still be ticked on an order that is not editable but not yet
// confirmed.
void TKioForm::applyEditable() {
    const bool editable = model_.editable;
    Edit1->setReadOnly(!model_.numberEditable());
    for (QLineEdit *e : {Edit2, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10}) e->setReadOnly(!editable);
    for (QPushButton *b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->setEnabled(editable);
    CheckBox1->setEnabled(!model_.confirmed);
}

core::ToolbarState TKioForm::toolbarState() const {
    core::ToolbarState s{};
    // All actions start as available and two are then narrowed. With modified true, Gerai is 1 and
    // Pasalinti 0; a new order nobody has touched also has Gerai at 1.
    s.fill(1);
    s[core::ActionGerai] = model_.isNew || model_.modified ? 1 : 0;
    s[core::ActionPasalinti] = model_.deleteEnabled() && !model_.modified ? 1 : 0;
    return s;
}

// ---------------------------------------------------------------- edits

void TKioForm::pullEdits() {
    // focusWidget gives the child that last had focus in this window, even when the focus is now
    // elsewhere, so a command started outside the window still gets the text typed last.
    if (auto *e = qobject_cast<QLineEdit *>(focusWidget())) editLeft(e);
}

// Returns false only when the model refuses the text; an edit without a mark counts as accepted.
// The mark is removed before the model is called, so a focus change during that call cannot run
// the same check twice.
bool TKioForm::editLeft(QLineEdit *e) {
    if (!changed_.contains(e)) return true;
    changed_.remove(e);
    const QString text = e->text();
    bool ok = true;
    if (e == Edit1) ok = model_.Edit1Exit(text);
    else if (e == Edit2) model_.account = text.trimmed();
    else if (e == Edit4) ok = model_.Edit4Exit(text);
    else if (e == Edit5) ok = model_.Edit5Exit(text);
    else if (e == Edit6) model_.recipient = text;
    else if (e == Edit7) model_.basis = text;
    else if (e == Edit8) model_.annex = text;
    else if (e == Edit9) model_.identity = text;
    else if (e == Edit10) {
        // Returns without showModel, which would clear the mark that typedDateLeft sets again for
        // a date it could not read.
        typedDateLeft();
        return true;
    }
    // Runs for a refused text too: the edit shows what the model holds, then takes the focus back
    // with its text selected for retyping.
    showModel();
    if (!ok) {
        core::takeFocusInOwnWindow(e);
        e->selectAll();
    }
    return ok;
}

// Tells its result through visibility: Edit10 is hidden only after the model has accepted the
// date. A refused date gets its mark back, so the next attempt to leave checks it again.
void TKioForm::typedDateLeft() {
    if (!model_.Edit10Exit(Edit10->text())) {
        // The date stays; the entry stays open for a date that can be read.
        changed_.insert(Edit10);
        core::takeFocusInOwnWindow(Edit10);
        Edit10->selectAll();
        return;
    }
    Edit10->setVisible(false);
    showModel();
}

bool TKioForm::eventFilter(QObject *o, QEvent *e) {
    auto *edit = qobject_cast<QLineEdit *>(o);
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (edit == Edit10 && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            typedDateLeft();
            // Still visible means the date was refused, and the focus then has to stay in Edit10.
            if (!Edit10->isVisible()) Edit2->setFocus();
            return true;
        }
        if (edit && (k->text() == QLatin1String("+") || k->text() == QLatin1String("*"))) {
            // Kind 0 stands for an edit without a pick list. A "+" in Edit5 gives kind 1 and opens
            // the pick, while in Edit4 it gives 0 and goes on to the steps below.
            const int kind = edit == Edit2 ? 4 : edit == Edit5 ? 1 : edit == Edit7 ? 2 : 0;
            if (kind != 0) {
                // Text set by a program sends no textEdited, so the mark is set here; without it
                // editLeft would skip a picked value.
                changed_.insert(edit);
                return core::PickOnKey(kind, edit, k);
            }
        }
        if (order_.contains(qobject_cast<QWidget *>(o))) {
            // Keys that go forward check the edit before the step. When it is refused the key is
            // swallowed, which keeps the focus where editLeft put it.
            if (edit && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) &&
                !editLeft(edit))
                return true;
            if (stepThroughHeader(order_, o, k, [] {})) return true;
        }
    }
    // Catches leaving by mouse or Tab. After a forward key the mark is already gone, so editLeft
    // returns at once and nothing is checked twice.
    if (core::leavesField(e, o) && edit) {
        if (edit == Edit10) {
            if (Edit10->isVisible() && changed_.contains(Edit10)) typedDateLeft();
        } else {
            editLeft(edit);
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- commands

void TKioForm::Uzrasyti() {
    pullEdits();
    if (!model_.Uzrasyti(core::promptAnswers())) {
        // A failed save keeps the window open with the model's values, and a refused account sends
        // the user to Edit2.
        showModel();
        if (model_.accountRefused) Edit2->setFocus();
        return;
    }
    showModel();
    Edit1->setFocus();
}

void TKioForm::Nforma(bool copy) {
    // Brings in the last typed text, so the question about saving takes it into account. During
    // the constructor no edit has had focus yet and the pull does nothing.
    pullEdits();
    if (!model_.AskSaveChanges(core::promptAnswers())) return;
    model_.Nforma(copy);
    showModel();
    Edit1->setFocus();
}

void TKioForm::Nutr() {
    model_.modified = false;
    // Clearing modified is not enough: closeEvent would still pull the focused edit into the
    // model. This flag makes it accept at once.
    discardOnClose_ = true;
    core::closeInFrame(this);
}

void TKioForm::Pasalinti() {
    pullEdits();
    if (!model_.Pasalinti(core::promptAnswers())) {
        showModel();
        return;
    }
    // The order is deleted, so closing must not pull edits or offer to save it.
    discardOnClose_ = true;
    core::closeInFrame(this);
}

void TKioForm::Spausdinti() {
    pullEdits();
    // Taken from the model after the pull, so text just typed is printed without a save. The
    // layout uses one page and ignores the page break callback.
    const CashExpensePrint values = CashExpensePrintOf(model_);
    lastPrint = PrintCanvasJob(
        [&](printforms::Canvas &c, const TextPage &page, const std::function<void()> &) {
            DrawCashExpenseOrder(c, page, values);
        },
        printPdfPath);
}

// Only the sign of step counts: -1 goes to Ankstesnis, anything from 0 up to Kitas.
void TKioForm::move(int step) {
    pullEdits();
    const core::Answers answers = core::promptAnswers();
    if (step < 0) model_.Ankstesnis(answers);
    else model_.Kitas(answers);
    showModel();
}

void TKioForm::closeEvent(QCloseEvent *e) {
    if (discardOnClose_) {
        e->accept();
        return;
    }
    pullEdits();
    if (model_.modified) {
        // Yes closes only if the save succeeds, No closes and drops the changes, and any other
        // answer keeps the window open.
        switch (core::AskByCode(2)) {
        case core::Answer::Yes:
            if (!model_.Uzrasyti(core::promptAnswers())) {
                e->ignore();
                showModel();
                return;
            }
            break;
        case core::Answer::No: break;
        default:
            e->ignore();
            return;
        }
    }
    e->accept();
}

// ---------------------------------------------------------------- texts card

TNtekstas::TNtekstas(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Ntekstas"));
    setWindowTitle(utf8("Tekstas - Naujas"));
    auto *g = new QGridLayout(this);
    Edit1 = namedEdit(this, "Edit1");
    Edit2 = namedEdit(this, "Edit2");
    putCaptioned(g, "&Kodas", Edit1, 0, 0);
    putCaptioned(g, "&Tekstas", Edit2, 1, 0);
    // setText does not send textEdited, so showing the proposed code leaves modified false.
    Edit1->setText(QString::number(texts_.nextCode()));
    for (QLineEdit *e : {Edit1, Edit2}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] { modified = true; });
    }
    resize(460, 120);
}

// Checks only for a code that is already taken, which is cleared and asked for again. Text that is
// no number passes here and is caught in closeEvent.
void TNtekstas::Edit1Exit() {
    modified = true;
    bool ok = false;
    const int code = Edit1->text().trimmed().toInt(&ok);
    if (ok && texts_.codeTaken(code)) {
        core::ShowErrorByCode(16, Edit1->text().trimmed());
        Edit1->clear();
        core::takeFocusInOwnWindow(Edit1);
        modified = false;
    }
}

bool TNtekstas::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool forward = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down;
        const bool back = k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up;
        // With two edits, forward and back both lead to the other one: Enter in Edit2 goes to
        // Edit1, just as Up does.
        if (forward || back) {
            (o == Edit1 ? Edit2 : Edit1)->setFocus();
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut && o == Edit1 && core::leavesField(e, o)) Edit1Exit();
    return QWidget::eventFilter(o, e);
}

void TNtekstas::closeEvent(QCloseEvent *e) {
    // The text is stored only here, on closing; any answer but Yes closes the card without adding
    // it.
    if (modified && core::AskByCode(6) == core::Answer::Yes) {
        bool ok = false;
        const int code = Edit1->text().trimmed().toInt(&ok);
        // An empty code or one like "12a" fails toInt, and the card stays open for correction.
        if (!ok) {
            core::ShowErrorByCode(3, Edit1->text());
            e->ignore();
            return;
        }
        // add has the last word on the code, and a refusal is reported as a taken code with both
        // entries kept.
        if (!texts_.add(code, Edit2->text())) {
            core::ShowErrorByCode(16, QString::number(code));
            e->ignore();
            return;
        }
    }
    // Reset after the text is added, so a second close event neither asks nor adds it again.
    modified = false;
    e->accept();
}

// Each factory creates its window without a parent and leaves placing it in the area to
// showWindow. The texts card ignores the request, as it always starts a new text.
void registerCashOrderWindows(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kCashOrderWindowClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TKioForm(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TNtekstas"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TNtekstas;
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace payments
