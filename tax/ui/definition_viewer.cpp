/*
 * Shows and edits coded definitions of two families, financial indicators and user reports.
 * TFFinList holds one definition through code_: its header goes to the store as fields are
 * finished, and its lines are read again from their table whenever the grid is filled. Opening a
 * line sends a LineEditorRequest through the form registry to DefinitionLineWindow, which copies
 * between its fields and a LineEditorModel and saves from there. The showing_ flags keep texts put
 * in by code from counting as the user's edits. A third window keeps five payment method codes in
 * an ini section named after the definition's line table.
 */
#include "tax/ui/definition_viewer.h"

#include "core/company_settings.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/session_state.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "tax/open_requests.h"
#include "core/ui/mdi_area.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tax {

namespace {

// checkCode shows this text for an empty code and for one that Rename calls invalid.
const QString kEmptyCode = QStringLiteral("Įveskite finansinio rodiklio kodą.");
const QString kDuplicateCode = QStringLiteral("Sąraše jau yra rodiklis su tokiu kodu.");

// Builds a titled box of radio buttons and adds it to the given layout. The button ids are the
// positions in items, so a group's checkedId() can be stored as a number and given back to
// button() later. Reordering the items would therefore change the meaning of stored choices. The
// list must not be empty, since button 0 is checked at the end.
QButtonGroup *radios(QWidget *parent, QBoxLayout *into, const QString &title, const QStringList &items) {
    auto *box = new QGroupBox(title, parent);
    auto *l = new QVBoxLayout(box);
    auto *g = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        g->addButton(b, i);
        l->addWidget(b);
    }
    g->button(0)->setChecked(true);
    into->addWidget(box);
    return g;
}

}  // namespace

// ---- TFFinList

TFFinList::TFFinList(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), store_(request.payloadOr<DefinitionViewRequest>().family) {
    // The object names set in these constructors keep the form's own control names, DBEdit1 to
    // DBEdit5 and SBtn1 to SBtn4, counted from 1 while the arrays count from 0.
    setObjectName(QStringLiteral("TFFinList"));
    setAttribute(Qt::WA_DeleteOnClose);
    const DefinitionViewRequest p = request.payloadOr<DefinitionViewRequest>();
    code_ = p.code;
    newDefinition_ = p.newDefinition;
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const QString labels[] = {QStringLiteral("Kodas"), QStringLiteral("Pavadinimas"), QStringLiteral("Dokumentas"),
                              QStringLiteral("Excel ataskaitos adresas"), QStringLiteral("Pradinis kampas")};
    for (int i = 0; i < 5; ++i) {
        edits_[i] = new QLineEdit(this);
        edits_[i]->setObjectName(QStringLiteral("DBEdit%1").arg(i + 1));
        // The filter is set on the five edits, but eventFilter reacts just to the first, whose
        // code is checked on leaving the field.
        edits_[i]->installEventFilter(this);
        form->addRow(labels[i], edits_[i]);
        // The code field is left out: a new code is a rename in the store, done by checkCode, and
        // not a header text for saveHeader.
        if (i > 0) connect(edits_[i], &QLineEdit::editingFinished, this, &TFFinList::saveHeader);
    }
    // code_ is a single QChar, so the field takes no more than one character.
    edits_[0]->setMaxLength(1);
    layout->addLayout(form);
    auto *nav = new QHBoxLayout;
    const QString moves[] = {QStringLiteral("Pirmas įrašas"), QStringLiteral("Ankstesnis įrašas"),
                             QStringLiteral("Kitas įrašas"), QStringLiteral("Paskutinis įrašas")};
    for (int i = 0; i < 4; ++i) {
        moves_[i] = new QPushButton(moves[i], this);
        moves_[i]->setObjectName(QStringLiteral("SBtn%1").arg(i + 1));
        // The index is captured by value and is what moveTo expects: 0 first, 1 previous, 2 next,
        // 3 last.
        connect(moves_[i], &QPushButton::clicked, this, [this, i] { moveTo(i); });
        nav->addWidget(moves_[i]);
    }
    methods_ = new QPushButton(QStringLiteral("MB"), this);
    methods_->setObjectName(QStringLiteral("SpeedButton1"));
    methods_->setToolTip(QStringLiteral("Mokėjimo būdai,kurių netraukti į ataskaitą"));
    // The excluded payment methods belong to user reports, so an indicator's window hides the
    // button.
    methods_->setVisible(store_.family() == DefinitionFamily::UserReports);
    connect(methods_, &QPushButton::clicked, this, [this] {
        core::OpenRequest r(QStringLiteral("TfAtVartMokBudai"));
        PaymentMethodsRequest p;
        // The table name is worked out at the click, so it follows a rename or a move made since
        // the window opened.
        p.lineTable = store_.lineTable(code_);
        r.carry(p);
        core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
    });
    nav->addWidget(methods_);
    layout->addLayout(nav);
    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("DBSortGrid1"));
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Numeris"), QStringLiteral("Tekstas"), QStringLiteral("Sąskaita")});
    // The grid is a list to choose from; a line is changed in its own editor window, opened by
    // Enter or a double click.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grid_->installEventFilter(this);
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // recordOk works on the current row, so the clicked row is made current first.
        grid_->setCurrentCell(row, 0);
        recordOk();
    });
    layout->addWidget(grid_);
    // Both tables are ensured before showDefinition, which reads the header and the lines straight
    // away.
    store_.ensureListTable();
    store_.ensureLineTable(code_);
    showDefinition();
}

// Picks one of four captions by family and by whether the definition is still new. confirmNew
// clears newDefinition_ and sets the title again, which turns "Naujas finansinis rodiklis" into
// "Finansinio rodiklio peržiūra".
QString TFFinList::normalCaption() const {
    const bool indicators = store_.family() == DefinitionFamily::Indicators;
    if (newDefinition_)
        return indicators ? QStringLiteral("Naujas finansinis rodiklis") : QStringLiteral("Nauja vartotojo ataskaita");
    return indicators ? QStringLiteral("Finansinio rodiklio peržiūra")
                      : QStringLiteral("Vartotojo ataskaitos apibrėžimo peržiūra");
}

void TFFinList::showDefinition() {
    // While showing_ is up, saveHeader returns at once and leaving the code field starts no check,
    // so half-filled fields can't be written to the store.
    showing_ = true;
    setWindowTitle(normalCaption());
    // When the store has no row for the code, the other four fields are shown empty.
    const std::optional<DefinitionRow> d = store_.definition(code_);
    const QString texts[] = {QString(code_), d ? d->Pavadinimas : QString(), d ? d->Dokumentas : QString(),
                             d ? d->Excel_Kelias : QString(), d ? d->Excel_Kampas : QString()};
    for (int i = 0; i < 5; ++i) {
        edits_[i]->setText(texts[i]);
        edits_[i]->setModified(false);
    }
    showing_ = false;
    refresh();
    if (newDefinition_) {
        // This snapshot is taken after the fields and grid are filled; confirmNew compares with it
        // to tell whether the new definition was touched.
        openedHeader_ = headerTexts();
        openedLines_ = lineTexts();
    }
}

// The code comes first, from code_ and not from its field, so a completed rename counts as a
// change of the header too.
QStringList TFFinList::headerTexts() const {
    QStringList out{QString(code_)};
    for (int i = 1; i < 5; ++i) out << edits_[i]->text();
    return out;
}

// Makes one tab-joined string per stored line, in the order read, so that two states of the table
// can be compared as plain lists. A field left out here would let a change to it go unnoticed in
// confirmNew.
QStringList TFFinList::lineTexts() const {
    QStringList out;
    for (const DefinitionLine &l : DefinitionLines(store_.family(), code_).read())
        out << QStringList{QString::number(l.Numeris), l.Tekstas, l.Kodas, l.Saskaita, l.Saskait[0], l.Saskait[1],
                           l.Saskait[2], l.Saskait[3], l.Tipas, l.Apval, l.SpPoz, l.Kodai, l.EilNr}
                   .join(u'\t');
    return out;
}

void TFFinList::showEvent(QShowEvent *e) {
    QWidget::showEvent(e);
    // The lines are read again on showing, so what was stored while the window was hidden appears
    // in the grid.
    refresh();
}

void TFFinList::refresh() {
    // The current row is noted before the row count changes, because shrinking the grid can move
    // it. It is then clamped to the new size: with row 4 current and four lines left, row 3 is
    // chosen; with no current row, -1 becomes 0. An empty list sets no current cell.
    const int keep = grid_->currentRow();
    const std::vector<DefinitionLine> lines = DefinitionLines(store_.family(), code_).read();
    grid_->setRowCount(int(lines.size()));
    for (int i = 0; i < int(lines.size()); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(QString::number(lines[size_t(i)].Numeris)));
        grid_->setItem(i, 1, new QTableWidgetItem(lines[size_t(i)].Tekstas));
        grid_->setItem(i, 2, new QTableWidgetItem(lines[size_t(i)].Saskaita));
    }
    if (!lines.empty()) grid_->setCurrentCell(qBound(0, keep, int(lines.size()) - 1), 0);
    const bool any = !lines.empty();
    core::SetToolbarState(any, 1, 0, any, any, 0, 0, 0);
}

bool TFFinList::eventFilter(QObject *o, QEvent *e) {
    // The event is not swallowed here, so the focus still moves on after the code has been
    // checked.
    if (o == edits_[0] && core::leavesField(e, o) && !showing_) checkCode();
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            recordOk();
            // Enter is consumed, so the grid doesn't handle the same key after the editor has been
            // opened.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Takes the typed code by renaming the definition in the store. True lets the caller go on, and
// that includes a duplicate, where the old code is put back after the message. False comes back
// for an empty or invalid code, and makes moveTo and closeEvent stop.
bool TFFinList::checkCode() {
    const QString typed = edits_[0]->text();
    // The comparison trims the typed text, so the unchanged code does not reach Rename.
    if (typed.trimmed() == QString(code_)) return true;
    QChar to;
    switch (store_.Rename(code_, typed, &to)) {
    case DefinitionStore::RenameResult::Renamed:
        // The store's calls and the line table are addressed by code_, so it has to follow the
        // rename at once; the field then shows the code as the store returned it.
        code_ = to;
        edits_[0]->setText(QString(to));
        return true;
    case DefinitionStore::RenameResult::Unchanged:
        return true;
    case DefinitionStore::RenameResult::Duplicate:
        core::ShowErrorByCode(0, kDuplicateCode);
        edits_[0]->setText(QString(code_));
        return true;
    case DefinitionStore::RenameResult::Empty:
    case DefinitionStore::RenameResult::Invalid:
        // Only a code of the definitions' own characters is taken; the old one comes back.
        core::ShowErrorByCode(0, kEmptyCode);
        edits_[0]->setText(QString(code_));
        return false;
    }
    return false;
}

// Writes header fields 2 to 5 under code_. The print form is cut to 1 character and the start cell
// to 5, so "AB123456" would be stored as "AB123". A database error is shown and not passed on, so
// the callers continue after it.
void TFFinList::saveHeader() {
    if (showing_) return;
    DefinitionRow row;
    row.Pavadinimas = edits_[1]->text();
    row.Dokumentas = edits_[2]->text().left(1);
    row.Excel_Kelias = edits_[3]->text();
    row.Excel_Kampas = edits_[4]->text().left(5);
    try {
        store_.saveHeader(code_, row);
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
    }
}

void TFFinList::confirmNew() {
    if (!newDefinition_) return;
    // Cleared before the question, so one new definition is settled once, whether by a move or by
    // closing.
    newDefinition_ = false;
    // Asked only for what is not stored yet: a line stored by its card keeps
    // the definition; one made and left untouched goes without a question.
    const QStringList lines = lineTexts();
    // Three outcomes follow. Changed lines keep the definition without a question. No lines and an
    // untouched header delete it silently. Otherwise, for example with just a name typed, the user
    // is asked, and an answer other than Yes deletes it.
    if (lines == openedLines_) {
        if (lines.isEmpty() && headerTexts() == openedHeader_)
            store_.Delete(code_);
        else if (core::AskByCode(2) != core::Answer::Yes)
            store_.Delete(code_);
    }
    setWindowTitle(normalCaption());
}

// Settles the present definition, then shows another one. The code is checked first, since the
// header must be saved under the final code, and the list is read after that, so that it holds the
// new code.
void TFFinList::moveTo(int which) {
    if (!checkCode()) return;
    saveHeader();
    checkPrintForm();
    const std::vector<DefinitionRow> all = store_.definitions();
    int at = -1;
    for (int i = 0; i < int(all.size()); ++i)
        if (all[size_t(i)].code() == code_) at = i;
    // With three definitions and the last one shown, at is 2: next gives 3 and is out of range,
    // last gives 2 and equals at, so both return and a new definition stays new. An empty list
    // gives -1 for last and returns as well.
    int to = which == 0 ? 0 : which == 1 ? at - 1 : which == 2 ? at + 1 : int(all.size()) - 1;
    if (to < 0 || to >= int(all.size()) || to == at) return;
    // The target is kept as a code and not as a position, because confirmNew may delete the
    // present definition and shift the rows.
    const QChar next = all[size_t(to)].code();
    confirmNew();
    code_ = next;
    store_.ensureLineTable(code_);
    showDefinition();
}

// Opens the line editor for the current row. The form name and the family in the payload are
// chosen from the same store, so they agree.
void TFFinList::openEditor(bool isNew, bool copy) {
    core::OpenRequest r(store_.family() == DefinitionFamily::Indicators ? QStringLiteral("TFinrodg")
                                                                         : QStringLiteral("TfAtask"));
    LineEditorRequest p;
    p.family = store_.family();
    p.code = code_;
    p.definitionName = edits_[1]->text();
    const int row = grid_->currentRow();
    // Column 0 holds the line's number, which identifies it to the editor. In an empty grid there
    // is no current row and 0 is sent.
    p.lineNumber = row >= 0 ? grid_->item(row, 0)->text().toInt() : 0;
    p.newLine = isNew;
    p.copy = copy;
    r.carry(p);
    core::FormRegistry::instance().open(r, core::enclosingMdiArea(this));
}

void TFFinList::recordOk() {
    // With no row chosen there is nothing to open; a new line goes through recordNew instead.
    if (grid_->currentRow() < 0) return;
    openEditor(false, false);
}

void TFFinList::recordNew() { openEditor(true, false); }

void TFFinList::recordCopy() { openEditor(true, true); }

void TFFinList::recordPrint() {
    // The lines are read from the table, but the name comes from its field, so the printout has
    // the name as it is typed now.
    const std::vector<DefinitionLine> lines = DefinitionLines(store_.family(), code_).read();
    const QString name = edits_[1]->text();
    core::PrintTextOutput(QStringLiteral("Apibr"), QString(), [&](core::TextListPrinter &p) { printDefinition(p, name, lines); });
}

void printDefinition(core::TextListPrinter &p, const QString &name, const std::vector<DefinitionLine> &lines) {
    // When begin refuses, nothing is printed and end is not called.
    if (!p.begin(0)) return;
    p.text(60, name);
    p.skipLines(2);
    for (const DefinitionLine &l : lines) {
        // The first argument is the position across the page: number at 10, code at 20, text at 40
        // and formula at 130.
        p.text(10, QString::number(l.Numeris));
        // The record's third and fourth fields: the code and the formula.
        p.text(20, l.Kodas);
        p.text(40, l.Tekstas);
        p.text(130, l.Saskaita);
        p.skipLines(1);
        p.ensureRoom(5);
    }
    p.end();
}

void TFFinList::checkPrintForm() {
    // A print form that names no stored form of document type 1 is emptied.
    const QString typed = edits_[2]->text().trimmed();
    // An empty value and the letter A in either case are accepted without a look in the table.
    if (typed.isEmpty() || typed.compare(u"A", Qt::CaseInsensitive) == 0) return;
    bool found = false;
    try {
        db::Table forms(store_.dataFolder(), QStringLiteral("dokum1.db"));
        // A missing table leaves found false, so the typed form is emptied just as an unknown one
        // is.
        if (forms.exists()) {
            forms.open(db::OpenMode::ReadOnly);
            bool number = false;
            const int form = typed.toInt(&number);
            // Text that isn't a number can't be found. For "7" the key looked up is 1 and 7, the
            // document type followed by the form number.
            found = number && forms.findKey({1, form});
        }
    } catch (const db::DbError &) {
        return;  // the check's own errors are left alone
    }
    if (found) return;
    edits_[2]->clear();
    // Clearing a field by code doesn't emit editingFinished, so the emptied value has to be saved
    // here.
    saveHeader();
}

void TFFinList::recordDelete() {
    const int row = grid_->currentRow();
    if (row < 0) return;
    if (core::AskByCode(7) != core::Answer::Yes) return;
    try {
        DefinitionLines(store_.family(), code_).remove(grid_->item(row, 0)->text().toInt());
    } catch (const db::DbError &e) {
        core::ShowTranslatedException(e);
    }
    // The grid is filled again after a failure too, so it shows what the table really holds.
    refresh();
}

std::array<bool, core::RecordActionCount> TFFinList::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionPasalinti] = true;
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TFFinList::toolbarState() const {
    const int any = grid_->rowCount() > 0 ? 1 : 0;
    return {any, 1, any, any, any, 0, 0, 0};
}

void TFFinList::closeEvent(QCloseEvent *e) {
    // A refused code keeps the window open, with the old code back in its field.
    if (!checkCode()) {
        e->ignore();
        return;
    }
    saveHeader();
    // This comes after saveHeader because it may delete the definition; a header saved later would
    // be written for a deleted code.
    confirmNew();
    QWidget::closeEvent(e);
}

// ---- TfAtVartMokBudai

TfAtVartMokBudai::TfAtVartMokBudai(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), section_(request.payloadOr<PaymentMethodsRequest>().lineTable + QStringLiteral("_MokBudai")) {
    setObjectName(QStringLiteral("TfAtVartMokBudai"));
    setWindowTitle(QStringLiteral("Vartotojo ataskaita"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Mokėjimo būdai,kurių nereikia traukti į ataskaitą"), this));
    grid_ = new QTableWidget(5, 1, this);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Mokėjimo būdo kodas")});
    grid_->setColumnWidth(0, 115);
    grid_->installEventFilter(this);
    layout->addWidget(grid_);
    const ini::IniFile pdb(core::session().pdbPath);
    // Keys E1 to E5 fill rows 0 to 4, and closeEvent writes them back by the same numbering.
    for (int n = 1; n <= 5; ++n)
        grid_->setItem(n - 1, 0, new QTableWidgetItem(pdb.readString(section_, QStringLiteral("E%1").arg(n))));
    grid_->setCurrentCell(0, 0);
}

bool TfAtVartMokBudai::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(e)->text();
        // Both keys open the pick list for the grid and are consumed, so the character itself
        // doesn't land in a cell.
        if (text == u"+" || text == u"*") {
            QChar key = text.at(0);
            core::PickOnKey(13, grid_, key);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfAtVartMokBudai::closeEvent(QCloseEvent *e) {
    // No cancel: closing always stores, empty codes included.
    if (QWidget *editor = grid_->focusWidget(); editor && editor != grid_) grid_->setFocus();
    ini::IniFile pdb(core::session().pdbPath);
    for (int n = 1; n <= 5; ++n) {
        const QTableWidgetItem *item = grid_->item(n - 1, 0);
        // A cell without an item is written as an empty text, so a code that was cleared doesn't
        // survive in the section.
        pdb.writeString(section_, QStringLiteral("E%1").arg(n), item ? item->text().trimmed() : QString());
    }
    QWidget::closeEvent(e);
}

// ---- TFinrodg and TfAtask

DefinitionLineWindow::DefinitionLineWindow(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    const LineEditorRequest p = request.payloadOr<LineEditorRequest>();
    const bool indicators = p.family == DefinitionFamily::Indicators;
    // The window's name follows the family in the payload, while both registered form names create
    // this same class.
    setObjectName(indicators ? QStringLiteral("TFinrodg") : QStringLiteral("TfAtask"));
    setAttribute(Qt::WA_DeleteOnClose);
    model_ = std::make_unique<LineEditorModel>(p.family, p.code, p.definitionName);
    DefinitionStore(p.family).ensureLineTable(p.code);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The first text of a pair is the object name and the key in edits_, the second is the label.
    // showModel, takeEdits and eventFilter find the fields by these keys, so a key changed here
    // must be changed there too.
    QList<std::pair<QString, QString>> fields = {{QStringLiteral("Numeris"), QStringLiteral("Numeris")},
                                                 {QStringLiteral("Tekstas"), QStringLiteral("Tekstas")},
                                                 {QStringLiteral("Saskaita"), QStringLiteral("Sąskaita")},
                                                 {QStringLiteral("Kodas"), QStringLiteral("Kodas")}};
    if (indicators) {
        fields.append({QStringLiteral("Kodai"), QStringLiteral("Kodai")});
    } else {
        // User reports have four more account fields, Saskait2 to Saskait5, which stand for
        // elements 0 to 3 of the line's Saskait array.
        for (int i = 2; i <= 5; ++i) fields.append({QStringLiteral("Saskait%1").arg(i), QStringLiteral("Sąskaita%1").arg(i)});
        fields.append({QStringLiteral("EilNr"), QStringLiteral("Eil.Nr.")});
    }
    for (const auto &[field, label] : fields) {
        auto *e = new QLineEdit(this);
        e->setObjectName(field);
        e->installEventFilter(this);
        // textEdited fires for the user's typing and not for setText, so code that changes a field
        // must call changed() itself.
        connect(e, &QLineEdit::textEdited, this, [this] { changed(); });
        form->addRow(label, e);
        edits_.insert(field, e);
    }
    layout->addLayout(form);
    auto *choices = new QHBoxLayout;
    groups_[0] = radios(this, choices, QStringLiteral(" Tipas "),
                        indicators ? QStringList{QStringLiteral(" Sąskaita"), QStringLiteral(" Suma"), QStringLiteral(" Tekstas"),
                                                 QStringLiteral(" Skolų suvest."), QStringLiteral(" Pinigų srautai")}
                                   : QStringList{QStringLiteral("  Sąskaita"), QStringLiteral("  Suma"),
                                                 QStringLiteral("  Tekstas"), QStringLiteral("  Sumų suma")});
    QStringList rounding{QStringLiteral(" Iki dviejų ženklų po kablelio"), QStringLiteral(" Iki vienetų"),
                         QStringLiteral(" Imti tik sveikąją dalį")};
    // User reports get a fourth rounding choice, with id 3, labelled with the company's currency
    // sign.
    if (!indicators) rounding << QStringLiteral("  Tūkstančiais ") + core::companySettings().currencySign;
    groups_[1] = radios(this, choices, QStringLiteral("Sumos apvalinimas"), rounding);
    groups_[2] = radios(this, choices, QStringLiteral("Spausdinti"),
                        {QStringLiteral(" Normaliu šriftu"), QStringLiteral(" Paryškinti"), QStringLiteral(" Nespausdinti")});
    for (QButtonGroup *g : groups_)
        connect(g, &QButtonGroup::idClicked, this, [this] {
            // A choice alone is a change too.
            if (!showing_) changed();
        });
    layout->addLayout(choices);
    save_ = new QPushButton(QStringLiteral("Užrašyti"), this);
    save_->setObjectName(QStringLiteral("RBtn"));
    save_->hide();
    connect(save_, &QPushButton::clicked, this, [this] { save(); });
    layout->addWidget(save_);
    if (p.newLine) {
        // The source line is loaded before startNew, so that the model has values to copy from.
        if (p.copy) model_->show(p.lineNumber);
        model_->startNew(p.copy);
    } else if (!model_->show(p.lineNumber)) {
        // When the asked line can't be shown, the window opens on a new one instead of staying
        // empty.
        model_->startNew(false);
    }
    showModel();
}

QString DefinitionLineWindow::recordFormName() const {
    return model_->family() == DefinitionFamily::Indicators ? QStringLiteral("FinRodg") : QStringLiteral("TfAtask");
}

QLineEdit *DefinitionLineWindow::edit(const QString &field) const { return edits_.value(field); }

// Copies the model to the screen: texts, radio choices, title, save button and toolbar. It runs
// after each change of line and after a successful save.
void DefinitionLineWindow::showModel() {
    showing_ = true;
    const DefinitionLine &v = model_->values;
    const auto set = [this](const QString &f, const QString &t) {
        // Fields the family doesn't have are missing from edits_, value() then gives null and the
        // text is skipped.
        if (QLineEdit *e = edits_.value(f)) e->setText(t);
    };
    set(QStringLiteral("Numeris"), model_->numberText);
    set(QStringLiteral("Tekstas"), v.Tekstas);
    set(QStringLiteral("Saskaita"), v.Saskaita);
    set(QStringLiteral("Kodas"), v.Kodas);
    set(QStringLiteral("Kodai"), v.Kodai);
    for (int i = 0; i < 4; ++i) set(QStringLiteral("Saskait%1").arg(i + 2), v.Saskait[size_t(i)]);
    set(QStringLiteral("EilNr"), v.EilNr);
    const int items[] = {model_->tipas, model_->apval, model_->spPoz};
    for (int i = 0; i < 3; ++i)
        if (QAbstractButton *b = groups_[i]->button(items[i])) b->setChecked(true);
    setWindowTitle(model_->caption());
    // The number can be typed just for a new line; a stored line keeps the number it is found by.
    edits_.value(QStringLiteral("Numeris"))->setReadOnly(!model_->newLine());
    save_->setVisible(model_->modified());
    showing_ = false;
    core::SetToolbarState(model_->modified(), 1, 1, 0, 0, 1, 1, 1);
}

// The reverse of showModel. The fields that belong to the other family are not touched, so their
// values in the model stay as they were.
void DefinitionLineWindow::takeEdits() {
    DefinitionLine &v = model_->values;
    const auto get = [this](const QString &f) {
        QLineEdit *e = edits_.value(f);
        return e ? e->text() : QString();
    };
    model_->numberText = get(QStringLiteral("Numeris"));
    v.Tekstas = get(QStringLiteral("Tekstas"));
    v.Saskaita = get(QStringLiteral("Saskaita"));
    v.Kodas = get(QStringLiteral("Kodas"));
    if (model_->family() == DefinitionFamily::Indicators) {
        v.Kodai = get(QStringLiteral("Kodai"));
    } else {
        for (int i = 0; i < 4; ++i) v.Saskait[size_t(i)] = get(QStringLiteral("Saskait%1").arg(i + 2));
        v.EilNr = get(QStringLiteral("EilNr"));
    }
    model_->tipas = groups_[0]->checkedId();
    model_->apval = groups_[1]->checkedId();
    model_->spPoz = groups_[2]->checkedId();
}

void DefinitionLineWindow::changed() {
    if (showing_) return;
    QLineEdit *text = edits_.value(QStringLiteral("Tekstas"));
    // A text over the limit is cut after a warning and the cursor is put at its end. This comes
    // before takeEdits, so the model gets the shortened text.
    if (model_->family() == DefinitionFamily::Indicators && text->text().size() > kIndicatorCaptionLength) {
        core::TruncateWithWarning(text->text(), kIndicatorCaptionLength);
        text->setText(text->text().left(kIndicatorCaptionLength));
        text->end(false);
    }
    takeEdits();
    model_->markChanged();
    save_->show();
    core::SetToolbarState(1, 1, 1, 0, 0, 1, 1, 1);
}

bool DefinitionLineWindow::save() {
    takeEdits();
    // The number is checked just for new lines, as it is read-only on stored ones. A refusal moves
    // the focus to the number and leaves the other fields as typed.
    if (model_->newLine()) {
        const LineEditorModel::NumberCheck c = model_->checkNumber();
        if (c != LineEditorModel::NumberCheck::Ok) {
            core::ShowErrorByCode(4, model_->numberText);
            edits_.value(QStringLiteral("Numeris"))->setFocus();
            return false;
        }
    }
    try {
        model_->save();
    } catch (const db::DbError &e) {
        // The edits stay as typed for another try.
        core::ShowTranslatedException(e);
        return false;
    }
    // Shows the state after the save, so the title, the number's read-only state and the save
    // button follow the model.
    showModel();
    return true;
}

// True means the caller may leave the line: nothing is pending, the user chose No, or chose Yes
// and the save succeeded. A failed save counts as staying, so the typed values are not lost.
bool DefinitionLineWindow::resolvePending() {
    if (!model_->modified()) return true;
    switch (core::AskByCode(6)) {
    case core::Answer::Yes: return save();
    case core::Answer::No: return true;
    default: return false;
    }
}

void DefinitionLineWindow::recordOk() { save(); }

void DefinitionLineWindow::startNew(bool copy) {
    if (!resolvePending()) return;
    takeEdits();
    model_->startNew(copy);
    showModel();
    edits_.value(QStringLiteral("Numeris"))->setFocus();
}

void DefinitionLineWindow::move(LineEditorModel::Move where) {
    // The neighbour is looked up before the question, so at the first or last line the user isn't
    // asked about a move that can't happen.
    const std::optional<int> to = model_->neighbour(where);
    if (!to) return;
    // A move with pending changes asks first.
    if (!resolvePending()) return;
    model_->show(*to);
    showModel();
}

void DefinitionLineWindow::recordCancel() {
    // Set before close(), because closeEvent reads it to skip the question, and the number's check
    // reads it when the field loses focus during closing.
    closing_ = true;
    close();
}

bool DefinitionLineWindow::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *edit = qobject_cast<QLineEdit *>(o);
        const bool accounts = edit && (edit->objectName() == u"Saskaita" || edit->objectName().startsWith(u"Saskait"));
        // The plus key opens the account list just while the first type, "Sąskaita", is chosen;
        // with the other types it is typed as an ordinary character.
        if (accounts && k->text() == u"+" && groups_[0]->checkedId() == 0) {
            // A picked account continues what is already there: "271" becomes "271-" before the
            // list opens, while "271-" and an empty field stay as they are.
            if (!edit->text().isEmpty() && !edit->text().endsWith(u'-')) {
                edit->setText(edit->text() + u'-');
                changed();
            }
            edit->end(false);
            QChar key = u'+';
            core::PickOnKey(4, edit, key);
            return true;
        }
    }
    // Checks a new line's number on leaving the field. An empty one passes here, and save() checks
    // again. A text that isn't a number is cleared after the message that quotes it, while a
    // number already in use stays for correction.
    if (e->type() == QEvent::FocusOut && o == edits_.value(QStringLiteral("Numeris")) && model_->newLine() &&
        !showing_ && !closing_) {
        auto *number = static_cast<QLineEdit *>(o);
        if (number->text().trimmed().isEmpty()) return QWidget::eventFilter(o, e);
        model_->numberText = number->text();
        const LineEditorModel::NumberCheck c = model_->checkNumber();
        if (c == LineEditorModel::NumberCheck::NotNumber) {
            core::ShowErrorByCode(4, number->text());
            number->clear();
        } else if (c == LineEditorModel::NumberCheck::Exists) {
            core::ShowErrorByCode(4, number->text());
        }
    }
    return QWidget::eventFilter(o, e);
}

std::array<bool, core::RecordActionCount> DefinitionLineWindow::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = true;
    a[core::ActionAnkstesnis] = a[core::ActionKitas] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState DefinitionLineWindow::toolbarState() const {
    return {model_->modified() ? 1 : 0, 1, 1, 0, 0, 1, 1, 1};
}

void DefinitionLineWindow::closeEvent(QCloseEvent *e) {
    // "Nutraukti" drops the changes; a close otherwise asks.
    if (!closing_ && !resolvePending()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void registerDefinitionViewerWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TFFinList"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // A request without the right payload opens nothing and gives null.
                              // The same test guards the other windows registered below.
                              if (!r.payloadAs<DefinitionViewRequest>()) return nullptr;
                              auto *w = new TFFinList(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QStringLiteral("TfAtVartMokBudai"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              if (!r.payloadAs<PaymentMethodsRequest>()) return nullptr;
                              auto *w = new TfAtVartMokBudai(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    // One factory serves both names; the family inside the payload decides which fields and
    // captions the window gets.
    for (const char *name : {"TFinrodg", "TfAtask"})
        registry.registerForm(QLatin1String(name), core::FormKind::N,
                              [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                                  if (!r.payloadAs<LineEditorRequest>()) return nullptr;
                                  auto *w = new DefinitionLineWindow(r);
                                  core::showWindow(w, area, {}, true);
                                  return w;
                              });
}

}  // namespace tax
