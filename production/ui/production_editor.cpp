/*
 * Builds and runs the shared part of a document editor window: header edits, product and material
 * grids, totals, the question before closing and the registration of the form. A subclass
 * constructor calls startEditor, addButtons, makeProducts, makeMaterials and finishEditor;
 * finishEditor comes last because it wires the header to pages_ and to edits made earlier. Text
 * typed in the header reaches the document through leaveHeaderEdit, and touched then marks the
 * document modified and refreshes the toolbar. showing_ is set while widgets are filled by code,
 * so that filling is not taken for input.
 */
#include "production/ui/production_editor.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "production/production_document_core.h"
#include "production/production_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace production {

ProductionEditor::ProductionEditor(const QString &dataFolder, QWidget *parent) : QWidget(parent), folder_(dataFolder) {}

QGridLayout *ProductionEditor::startEditor(QVBoxLayout *layout, const QString &objectName, const QString &caption,
                                           int editCount) {
    setObjectName(objectName);
    setWindowTitle(caption);
    // document() is pure virtual in this class, so startEditor must run in the body of the
    // subclass constructor, once the subclass's model exists; this class's own constructor could
    // not call it.
    document().answers = core::promptAnswers();
    head_ = makeEditorHeader(this, editCount);
    auto *head = addHeaderRows(this, head_.edits, head_.names, head_.confirm, head_.purchaseNumber);
    layout->addLayout(head);
    return head;
}

void ProductionEditor::addButtons(QHBoxLayout *row) {
    const RecordButtons buttons = addRecordButtons(
        this, row, [this](int to) { moveTo(to); }, QStringLiteral("Pašalinti prekinę eilutę"),
        [this] { DelBtnClick(); });
    delBtn_ = buttons.del;
}

void ProductionEditor::makeProducts(const QStringList &captions) {
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("TabbedNotebook1"));
    products_ = makeProductGrid(
        this, captions, showing_, closing_,
        [this](int row, int column, const QString &text) { productCellEdited(row, column, text); },
        [this] { stepInProducts(); });
}

void ProductionEditor::makeMaterials(const QStringList &captions) {
    materials_ = editorGrid(this, captions, "DBGrid3");
    materials_->setColumnWidth(2, 220);
}

// Each pair in totals is a caption and a 1-based edit number: {"KIEKIS", 8} puts edit(8), which is
// head_.edits[7], after its label. The edits were made by startEditor, so its editCount must reach
// the highest number used here.
void ProductionEditor::finishEditor(QVBoxLayout *layout, const std::vector<std::pair<QString, int>> &totals,
                                    QHBoxLayout *foot) {
    if (!foot) foot = new QHBoxLayout;
    foot->addStretch(1);
    for (const auto &[caption, n] : totals) {
        foot->addWidget(new QLabel(caption, this));
        foot->addWidget(edit(n));
    }
    layout->addLayout(foot);
    // "Patvirtinti" ticked goes into the header, then to the side.
    wireHeaderEdits(this, head_.edits, head_.confirm, pages_, document().header, [this] { touched(); });
    connect(head_.confirm, &QCheckBox::toggled, this, [this](bool on) {
        // Without this guard, a tick set by code while a document is being shown would mark that
        // document modified.
        if (showing_) return;
        document().header.confirm = on;
        confirmToggled(on);
        touched();
    });
}

bool ProductionEditor::showOpened(bool opened) {
    if (!opened) return false;
    showDocument();
    edit(1)->setFocus();
    return true;
}

// showing_ stays set through after() as well, because the totals are written into edits there. It
// is a plain flag and not a counter: it is false on return, so a caller must finish its own
// guarded filling before calling this.
void ProductionEditor::showProducts(int lineCount, const std::function<QStringList(int)> &texts,
                                    const std::function<void()> &after) {
    showing_ = true;
    showProductRows(products_, lineCount, typingRow_, readOnly_, texts);
    after();
    showing_ = false;
    updateToolbar();
}

void ProductionEditor::updateToolbar() { core::showToolbarStateOf(this, *this); }

HeaderNameLookup ProductionEditor::headerNames() const {
    return [this](bool department, int code, bool &found) {
        return department ? document().departmentName(code, found) : document().personName(code, found);
    };
}

void ProductionEditor::touched() {
    document().setModified();
    updateToolbar();
}

bool ProductionEditor::leaveHeaderEdit(QLineEdit *e) {
    if (readOnly_ || !e->isModified()) return true;
    // Cleared before the handlers run, so leaving the same text twice does not process it twice. A
    // handler that refuses the text has to set the flag again, or the next leave passes unchecked.
    e->setModified(false);
    if (e == edit(1)) return leaveNumberEdit(e);
    if (e == edit(2)) {
        leaveDateEdit(e);
        return true;
    }
    // Edit3 is edits[2] and gives 0, Edit6 is edits[5] and gives 3. Edit7 gives 4 and falls out
    // below, as does an edit that is not in the header, for which find returns end().
    const int index = int(std::find(head_.edits.begin(), head_.edits.end(), e) - head_.edits.begin()) - 2;  // 0 ... 3
    if (index < 0 || index > 3) return true;
    const bool found =
        takeHeaderCode(index, e, head_.names[size_t(index)], document().header, headerNames(), document().answers);
    touched();
    return headerCodeTaken(e, found);
}

bool ProductionEditor::leaveFocusedControl() {
    return leaveFocusedHeaderEdit(this, head_, [this](QLineEdit *line) { return leaveHeaderEdit(line); });
}

bool ProductionEditor::headerEvent(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress)
        return editorHeaderKey(
            o, static_cast<QKeyEvent *>(e), head_, pages_, products_,
            [this](QLineEdit *line) { return leaveHeaderEdit(line); },
            [this](bool next) { next ? focusNextChild() : focusPreviousChild(); });
    // The result is dropped and the event goes on, so a refusal cannot stop the focus here; the
    // handler itself must bring it back, as leaveNumberEdit of the receipt does.
    if (core::leavesField(e, o))
        if (auto *line = qobject_cast<QLineEdit *>(o)) leaveHeaderEdit(line);
    return false;
}

bool ProductionEditor::eventFilter(QObject *o, QEvent *e) {
    if (headerEvent(o, e)) return true;
    return QWidget::eventFilter(o, e);
}

void ProductionEditor::closeEvent(QCloseEvent *e) {
    // closing_ set beforehand skips the question; recordDelete of the receipt relies on this.
    if (!closing_ && !askToSave([this] { recordOk(); })) {
        e->ignore();
        edit(1)->setFocus();
        return;
    }
    closing_ = true;
    QWidget::closeEvent(e);
}

bool ProductionEditor::askToSave(const std::function<void()> &save) {
    const ProductionDocumentCore &d = document();
    // save returns nothing, so its success is read from the document: if it is still modified
    // afterwards, the save counts as failed. A new document that untouchedNew() reports as
    // untouched raises no question even when its modified flag is set.
    return askSaveChanges(d.answers, d.modified() && !untouchedNew(), [this, save] {
        save();
        return !document().modified();
    });
}

bool ProductionEditor::removeCurrentProduct(int lineCount, const std::function<QString(int row)> &code,
                                            const std::function<void(int row)> &remove) {
    const int row = products_->currentRow();
    // row >= lineCount shuts out the blank typing row: with 3 lines it is row 3, which has no line
    // behind it to remove.
    if (readOnly_ || pages_->currentIndex() != 0 || row < 0 || row >= lineCount) return false;
    if (!confirmLineRemoval(document().answers, code(row))) return false;
    remove(row);
    return true;
}

void ProductionEditor::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> ProductionEditor::offeredActions() const { return editorOfferedActions(); }

core::ToolbarState ProductionEditor::toolbarState() const { return editorToolbarState(document().modified()); }

void registerProductionEditor(core::FormRegistry &registry, const QString &formName,
                              const std::function<ProductionEditor *()> &make) {
    core::registerShownForm(registry, formName, core::FormKind::N, [make](const core::OpenRequest &r) {
        ProductionEditor *w = make();
        bool ok = true;
        if (r.DocumentToOpen > 0)
            ok = r.CopyRequested ? w->openCopy(r.DocumentToOpen) : w->openStored(r.DocumentToOpen);
        else
            w->openNew();
        // The close waits for the event loop because the window has not yet been returned to the
        // registry. With w as the timer's context, the call is dropped if the window is destroyed
        // first.
        if (!ok) QTimer::singleShot(0, w, [w] { core::closeInFrame(w); });
        return static_cast<QWidget *>(w);
    });
}

}  // namespace production
