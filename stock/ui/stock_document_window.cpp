/*
 * Carries the behaviour that stock document windows share: moving values between the header edits
 * and the model behind document(), and turning keys, buttons and closing into calls on that model.
 * Most actions follow one path: commit open cell editors, pull the header into the model, act,
 * then show the model again. The model therefore knows what was typed before it acts, and the
 * screen shows what it made of it. Two flags steer the handlers: showing_ while the fields are
 * being filled, and closing_ once the window is to close without a question.
 */
#include "stock/ui/stock_document_window.h"

#include "core/ui/document_form.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/mdi_area.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "ddf/names.h"
#include "documents/stored_codes.h"
#include "platform/db/table.h"
#include "stock/stock_document.h"
#include "stock/ui/stock_pickers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include <algorithm>

namespace stock {

// A negative count of decimals is treated as 0. The decimal sign is a point: 2.5 with two decimals
// gives "2.50".
QString gridNumber(double v, int decimals) { return QString::number(v, 'f', std::max(0, decimals)); }

// Accepts a comma or a point and outer spaces, so " 12,5 " gives 12.5. Empty or unreadable text
// gives 0, and so does "1,200.5", which turns into "1.200.5".
double gridTyped(const QString &text) {
    bool ok = false;
    const double v = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// Code 0 stands for no code and leaves the cell empty.
QString gridCode(int code) { return code ? QString::number(code) : QString(); }

// goods_ takes a function instead of a folder, so the folder can be asked of document() at the
// time of use.
StockDocumentWindow::StockDocumentWindow(QWidget *parent)
    : QWidget(parent), goods_([this] { return document().dataFolder(); }) {}

StockDocumentWindow::~StockDocumentWindow() = default;

// ---------------------------------------------------------------- commands

void StockDocumentWindow::pullHeader() {
    StockDocumentModel &m = document();
    m.numberText = Edit1->text();
    m.date = Edit2->text();
    pullFields();
}

void StockDocumentWindow::showModel() {
    StockDocumentModel &m = document();
    // Keeps the edit handler from pulling a half-filled header back, for instance when Edit1 has
    // the new number and Edit2 still the old date.
    showing_ = true;
    setWindowTitle(m.caption());
    Edit1->setText(m.numberText);
    Edit2->setText(m.date);
    showFields();
    // The box is overwritten from the model, so a tick must have reached confirmBox before this
    // runs.
    Box1->setChecked(m.confirmBox);
    showing_ = false;
    refresh();
}

// An open cell editor holds text the model lacks, so it is committed before anything else. If
// run() throws, showModel() is skipped and the fields stay as typed.
void StockDocumentWindow::command(const std::function<void()> &run) {
    core::commitOpenCellEditors(this);
    pullHeader();
    run();
    showModel();
}

void StockDocumentWindow::Uzrasyti() {
    command([this] { document().Uzrasyti(); });
    // Comes after command(), because the fields must be shown again before the focus is put on the
    // refused code.
    focusRefusedCode();
}

void StockDocumentWindow::focusRefusedCode() {
    if (!document().refusedCode.isEmpty())
        focusCode(document().refusedCode);
}

// Drops the changes: the flags are cleared, and closeWindow() sets closing_, so closeEvent()
// neither pulls the header nor asks its question.
void StockDocumentWindow::Nutr() {
    document().changed = false;
    document().isNew = false;
    closeWindow();
}

void StockDocumentWindow::closeWindow() {
    // Must be set before the close starts, since closeEvent() reads it and the event filter skips
    // headerExit() while it is set.
    closing_ = true;
    core::closeInFrame(this);
}

// Pulls the typed values first so that the print has them, but unlike command() it does not show
// the model again.
void StockDocumentWindow::Spausdinti() {
    core::commitOpenCellEditors(this);
    pullHeader();
    print();
}

void StockDocumentWindow::moveTo(DocumentMove m) {
    command([this, m] { document().move(m); });
}

void StockDocumentWindow::recordPrevious() { moveTo(DocumentMove::Prior); }
void StockDocumentWindow::recordNext() { moveTo(DocumentMove::Next); }

void StockDocumentWindow::updateToolbar() { core::showToolbarStateOf(this, *this); }

void StockDocumentWindow::closeEvent(QCloseEvent *event) {
    core::commitOpenCellEditors(this);
    if (!closing_) {
        pullHeader();
        // A false answer keeps the window open: the model is shown again, a refused code gets the
        // focus and the event is ignored. closing() runs only after this point, when the close is
        // certain.
        if (!document().closeQuestion()) {
            showModel();
            focusRefusedCode();
            event->ignore();
            return;
        }
    }
    closing();
    event->accept();
    QWidget::closeEvent(event);
}

// Opens the table anew, read-only, on each call. An account that is not found gives an empty name.
QString StockDocumentWindow::accountName(const QString &account) {
    db::Table s(document().dataFolder(), QString::fromLatin1(ddf::SASK::table_));
    s.open(db::OpenMode::ReadOnly);
    return s.findKey({account}) ? s.fieldByPos(1).asString() : QString();
}

// ---------------------------------------------------------------- header

bool StockDocumentWindow::eventFilter(QObject *watched, QEvent *event) {
    auto *e = qobject_cast<QLineEdit *>(watched);
    if (!e)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The order matters: headerKey() may take any key first, then the field's picker, and what
        // is left can move the focus.
        if (headerKey(e, k))
            return true;
        // An edit without a picker yields 0 here. A read-only edit opens no picker either, yet
        // Enter and Escape still step through it.
        const int kind = pickKinds_.value(e);
        if (kind != 0 && !e->isReadOnly() && core::PickOnKey(kind, e, k))
            return true;
        const int key = k->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || (upDownSteps_ && key == Qt::Key_Down)) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Escape || (upDownSteps_ && key == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    } else if (core::leavesField(event, e) && !closing_) {
        headerExit(e);
    }
    return QWidget::eventFilter(watched, event);
}

// headerLeft() may refuse the value by returning false. The model is shown before the focus goes
// back, so the user returns to the field as the model now has it.
void StockDocumentWindow::headerExit(QLineEdit *edit) {
    if (edit->isReadOnly())
        return;
    pullHeader();
    const bool back = !headerLeft(edit);
    showModel();
    if (back)
        core::takeFocusInOwnWindow(edit);
}

// ---------------------------------------------------------------- building

QLineEdit *StockDocumentWindow::headerEdit(const char *name, int width, int pickKind) {
    auto *e = new QLineEdit(this);
    if (pickKind != 0)
        pickKinds_.insert(e, pickKind);
    e->setObjectName(QString::fromLatin1(name));
    // The width is counted in digits: with a zero 7 pixels wide, a width of 10 allows 10 * 7 + 16
    // = 86 pixels. It is an upper limit, so the layout may make the edit narrower.
    e->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * width + 16);
    e->installEventFilter(this);
    // The model gets the new text before headerEdited() runs, so that hook can rely on the model.
    // Qt sends textEdited for the user's edits, not for setText().
    connect(e, &QLineEdit::textEdited, this, [this, e] {
        if (showing_)
            return;
        pullHeader();
        headerEdited(e);
        document().SetChanged();
        saveButton_->setVisible(true);
        updateToolbar();
    });
    return e;
}

// The buddy receives the focus when the letter marked with & in the text is used as a shortcut.
QLabel *StockDocumentWindow::buddyLabel(const QString &text, QWidget *buddy) {
    auto *l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
}

// Takes columns 0 to 3 of row 0; further widgets in that row start at column 4.
void StockDocumentWindow::addNumberAndDate(QGridLayout *head, int width) {
    Edit1 = headerEdit("Edit1", width);
    head->addWidget(buddyLabel(QStringLiteral("&Nr."), Edit1), 0, 0);
    head->addWidget(Edit1, 0, 1);
    Edit2 = headerEdit("Edit2", width);
    head->addWidget(buddyLabel(QStringLiteral("&Data"), Edit2), 0, 2);
    head->addWidget(Edit2, 0, 3);
}

// Sets the caller's model pointer through the reference before the view is made. Whether cells can
// be edited is asked of the document each time, so it follows the document's state.
BufferGridView *StockDocumentWindow::makeGrid(BufferGridModel *&m, const QList<BufferColumn> &columns,
                                              const std::function<int()> &count, const QString &name) {
    m = new BufferGridModel(this);
    m->count = count;
    m->editable = [this] { return document().editable(); };
    m->setColumns(columns);
    // The save button follows the model's changed flag here, whereas a header edit shows it
    // outright.
    m->written = [this](int, int) {
        saveButton_->setVisible(document().changed);
        refresh();
    };
    auto *v = new BufferGridView(m, this);
    v->setObjectName(name);
    v->fitColumns();
    return v;
}

// ---------------------------------------------------------------- line keys

bool StockDocumentWindow::fillKey(QKeyEvent *k, bool may, const std::function<void()> &fill) {
    // Ctrl+Insert is reported as handled even when filling is not allowed, so the caller does not
    // treat it as some other key.
    if (k->key() != Qt::Key_Insert || !(k->modifiers() & Qt::ControlModifier))
        return false;
    if (may) {
        fill();
        refresh();
    }
    return true;
}

// Returns false for a column without a pick list, which leaves the plus to the caller.
bool StockDocumentWindow::pickOnPlus(BufferGridView *grid, const QString &field) {
    QChar key = u'+';
    if (field == QLatin1String("Kodas"))
        pickStockedGoods(grid);
    else if (field == QLatin1String("Artikulas"))
        core::PickGoodsGroupOnKey(grid, key);
    else if (field == QLatin1String("SasD"))
        core::ShowPickList(4, grid);
    else if (field == QLatin1String("Projekt"))
        core::ShowPickList(22, grid);
    else if (field == QLatin1String("Objekt"))
        core::ShowPickList(23, grid);
    else if (field == QLatin1String("Priezastis"))
        core::ShowPickList(46, grid);
    else
        return false;
    return true;
}

// Takes the star and the minus only in "Kodas", so a minus can still be typed in other columns.
// The sign itself is passed on to tell the two requests apart.
bool StockDocumentWindow::balanceKey(BufferGridView *grid, const QString &field, QKeyEvent *k, int department) {
    if ((k->text() != QLatin1String("*") && k->text() != QLatin1String("-")) || field != QLatin1String("Kodas"))
        return false;
    QChar key = k->text().at(0);
    core::PickStockBalanceOnKey(grid, QString::number(department), key);
    return true;
}

// The request's general fields carry the chooser's input: DocumentToOpen the goods and RecordKey
// the department. PickTarget names this window as the one the choice is for.
void StockDocumentWindow::openChooser(const QString &className, int goods, int department, int windowKind) {
    core::OpenRequest r(className);
    r.DocumentToOpen = goods;
    r.RecordKey = department;
    r.RequestedWindowKind = windowKind;
    r.PickTarget = this;
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

// The registered lambda keeps its own copy of the function pointer, and each opening calls make()
// for a new window.
void registerStockDocumentWindow(core::FormRegistry &registry, const char *className,
                                 QWidget *(*make)(const core::OpenRequest &)) {
    registry.registerForm(QString::fromLatin1(className), core::FormKind::F,
                          [make](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              QWidget *w = make(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace stock
