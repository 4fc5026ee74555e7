/*
 * Shows one ledger operation as a card: header fields, a grid of lines, totals and buttons to move
 * between records. The OperationCardModel holds the data and the rules; typed header text and grid
 * edits are written to it, and showModel copies it back into the controls. Leaving a field or cell
 * runs the model's exit, which may change other values, so a refresh follows, mostly from a zero
 * timer once the focus or cell move has ended. The flags showing_, skipExit_ and
 * returnPressedInGrid_ keep the window's own moves from being taken for the user's.
 */
#include "ledger/ui/operation_card_window.h"

#include "core/company_settings.h"
#include "core/dates.h"
#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/window_keys.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/pickers.h"
#include "ledger/entry_aids.h"
#include "ledger/operation_print.h"
#include "printforms/printing.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ledger {

// The grid's view of the card's line buffer.
class OperationLinesTable : public QAbstractTableModel {
public:
    OperationLinesTable(OperationCardModel &card, QObject *parent) : QAbstractTableModel(parent), card_(card) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(card_.lines.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : LineColumnCount;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char *const titles[LineColumnCount] = {"Sąskaita", "Padal.",    "Turinys", "Debetas",
                                                            "Kreditas", "Projektas", "Objektas"};
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < LineColumnCount)
            return QString::fromUtf8(titles[section]);
        return QAbstractTableModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || i.row() >= card_.lines.size())
            return {};
        const BufferLine &l = card_.lines.at(i.row());
        if (role == Qt::TextAlignmentRole && (i.column() == ColDsuma || i.column() == ColKsuma))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Display and edit get the same text, so an editor opens with what the cell shows: 12.5
        // appears as "12.50" and a zero amount as an empty cell.
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        switch (i.column()) {
        case ColBsask: return l.Bsask;
        case ColPkod: return l.Pkod;
        case ColSapav: return l.Sapav;
        case ColDsuma: return amount(l.Dsuma);
        case ColKsuma: return amount(l.Ksuma);
        case ColProjekt: return l.Projekt;
        case ColObjekt: return l.Objekt;
        default: return {};
        }
    }
    bool setData(const QModelIndex &i, const QVariant &v, int role) override {
        if (role != Qt::EditRole || !i.isValid())
            return false;
        // The model decides whether the value is taken; when it refuses, no change is signalled
        // and the callback does not run.
        if (!card_.setLineValue(i.row(), i.column(), v.toString()))
            return false;
        // The whole line is signalled, not just the edited cell, so that other cells the model
        // changed along with it are drawn again.
        emit dataChanged(index(i.row(), 0), index(i.row(), LineColumnCount - 1));
        if (changed)
            changed();
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // The text column stays read-only even on an editable card; the other columns follow the
        // card's editable flag.
        if (card_.editable && i.column() != ColSapav)
            f |= Qt::ItemIsEditable;
        return f;
    }
    // A reset makes the view forget its current cell, which is why showModel notes the cell before
    // calling this and puts it back afterwards.
    void reload() {
        beginResetModel();
        endResetModel();
    }
    // A new empty line at the end; the grid keeps its current cell, so the
    // exit of the cell left still runs.
    void appendLine() {
        // The count is taken before the buffer grows and names the new row: with 3 lines, row 3 is
        // announced. Qt requires the announcement to come before the data changes.
        const int n = rowCount();
        beginInsertRows(QModelIndex(), n, n);
        card_.appendLine();
        endInsertRows();
    }
    // Runs after an accepted edit; the window uses it to refresh totals and buttons. It may be
    // left unset.
    std::function<void()> changed;

private:
    // An amount the line does not have shows empty.
    static QVariant amount(double v) { return v == 0 ? QString() : QString::number(v, 'f', 2); }
    OperationCardModel &card_;
};

// The line grid takes picked codes into its current cell.
class OperationGrid : public QTableView, public core::PickReceiver {
public:
    OperationGrid(OperationCardModel &card, QWidget *parent) : QTableView(parent), card_(card) {}
    Kind pickReceiverKind() const override { return Kind::DataGrid; }
    bool canReceivePick() const override { return card_.editable && currentIndex().isValid(); }
    void editRecord() override {}
    // A picked code goes through setData like typed text, so the model applies the same checks to
    // both.
    void setPickedText(const QString &value) override {
        const QModelIndex i = currentIndex();
        if (i.isValid() && model())
            model()->setData(i, value, Qt::EditRole);
    }
    // This gives the column's number as text, not a field name.
    QString selectedFieldName() const override { return QString::number(currentIndex().column()); }
    void columnExit() override {
        if (onColumnExit)
            onColumnExit();
    }
    // Picking a code does not move the current cell, so the grid's cell change signal never comes;
    // this hook runs the column's exit in its place.
    std::function<void()> onColumnExit;

private:
    OperationCardModel &card_;
};

namespace {

QToolButton *speedButton(QWidget *parent, const char *name, const char *hint, const char *text) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setText(QString::fromUtf8(text));
    return b;
}

// The model may cut what was typed: the edit then shows what it kept.
void showKeptText(QLineEdit *e, const QString &typed, const QString &kept) {
    // Text kept whole is left alone, so the cursor stays where the user is typing. If "abcdef" is
    // cut to "abcd", the field is rewritten and the cursor goes to position 4. setText does not
    // emit textEdited, so this does not call itself again.
    if (kept == typed)
        return;
    e->setText(kept);
    e->setCursorPosition(int(kept.size()));
}

QLineEdit *edit(QWidget *parent, const char *name, int width = 0) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width)
        e->setFixedWidth(width);
    return e;
}

}  // namespace

TOperpForma::TOperpForma(const core::OpenRequest &request, QWidget *parent) : QWidget(parent), model_() {
    setObjectName(QStringLiteral("OperpForma"));
    // The setting is read first because the model's numbering start is taken from it, and the
    // request handled at the end of the constructor may already prepare a new operation.
    core::ReadOperationNumberSetting();
    model_.numberingStart = core::dateTexts().OperationNumberSetting;

    Edit3 = edit(this, "Edit3", 90);
    Edit4 = edit(this, "Edit4", 90);
    Edit6 = edit(this, "Edit6", 90);
    Edit5 = edit(this, "Edit5", 130);
    Edit7 = edit(this, "Edit7");
    PadalinysEdit = edit(this, "PadalinysEdit", 60);
    PadalinysLabel = new QLabel(this);
    PadalinysLabel->setObjectName(QStringLiteral("PadalinysLabel"));
    // The department takes the focus by Tab only when the setting asks for it.
    PadalinysEdit->setFocusPolicy(core::companySettings().OperPadalinys ? Qt::StrongFocus : Qt::ClickFocus);
    Box1 = new QCheckBox(QStringLiteral("  &Uždaryta"), this);
    Box1->setObjectName(QStringLiteral("Box1"));
    Box1->setEnabled(false);
    CheckBox1 = new QCheckBox(QStringLiteral("   Pa&jamų ir sąnaudų suvestinė"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit2 = edit(this, "Edit2", 230);
    Edit2->setReadOnly(true);
    Edit2->setFocusPolicy(Qt::NoFocus);
    Edit1 = edit(this, "Edit1", 110);
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    QFont mono(QStringLiteral("Liberation Mono"));
    Edit2->setFont(mono);

    PDBGrid = new OperationGrid(model_, this);
    PDBGrid->setObjectName(QStringLiteral("PDBGrid"));
    lines_ = new OperationLinesTable(model_, this);
    lines_->changed = [this] { updateState(); };
    PDBGrid->setModel(lines_);
    PDBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    PDBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    PDBGrid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    PDBGrid->verticalHeader()->setDefaultSectionSize(20);
    const int widths[LineColumnCount] = {80, 50, 230, 90, 90, 70, 70};
    for (int c = 0; c < LineColumnCount; ++c)
        PDBGrid->setColumnWidth(c, widths[c]);
    PDBGrid->installEventFilter(this);
    // The closing keys belong to the grid while the closing mark is ticked,
    // not to the ledger menu's items of the same keys.
    core::letWidgetTakeShortcuts(PDBGrid, {QKeySequence(Qt::CTRL | Qt::Key_P), QKeySequence(Qt::CTRL | Qt::Key_S)});
    // A picked code runs the exit of its column (an account: the template step).
    static_cast<OperationGrid *>(PDBGrid)->onColumnExit = [this] {
        const QModelIndex i = PDBGrid->currentIndex();
        if (i.isValid())
            gridCellLeft(i.row(), i.column());
        // Deferred so that the table is not reset while the pick that called this hook is still at
        // work in the grid.
        QTimer::singleShot(0, this, [this] { showModel(); });
    };
    connect(PDBGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // A cell counts as left only when the user moved off it. Moves made by showModel
                // run with showing_ set and must not start the exits, which would change the model
                // while it is being shown.
                if (before.isValid() && !showing_ && (before.row() != now.row() || before.column() != now.column()))
                    gridCellLeft(before.row(), before.column());
            });

    SpeedButton1 = speedButton(this, "SpeedButton1", "Pirmas įrašas", "|<");
    SpeedButton2 = speedButton(this, "SpeedButton2", "Ankstesnis įrašas", "<");
    SpeedButton3 = speedButton(this, "SpeedButton3", "Kitas įrašas", ">");
    SpeedButton4 = speedButton(this, "SpeedButton4", "Paskutinis įrašas", ">|");
    SpeedButton5 = speedButton(this, "SpeedButton5", "Užrašyti", "Užrašyti");
    SpeedButton6 = speedButton(this, "SpeedButton6", "Ataskaitos dokumentai", "Ataskaitos dokumentai");
    DelBtn = new QPushButton(QStringLiteral("Pašalinti dokumento eilutę"), this);
    DelBtn->setObjectName(QStringLiteral("DelBtn"));
    DelBtn->setFocusPolicy(Qt::NoFocus);
    // The buttons take no focus, so clicking one does not by itself leave the header field being
    // edited.
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6})
        b->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { moveTo(OperationCardModel::Move::First); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { moveTo(OperationCardModel::Move::Prior); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { moveTo(OperationCardModel::Move::Next); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { moveTo(OperationCardModel::Move::Last); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { Uzrasyti(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });

    // Header edits write the model; leaving them runs its exits.
    connect(Edit3, &QLineEdit::textEdited, this, [this](const QString &t) { model_.setNumberText(t); updateState(); });
    connect(Edit4, &QLineEdit::textEdited, this, [this](const QString &t) { model_.setDateText(t); });
    connect(Edit6, &QLineEdit::textEdited, this,
            [this](const QString &t) { model_.setRegistrationDateText(t); updateState(); });
    connect(Edit7, &QLineEdit::textEdited, this, [this](const QString &t) {
        showKeptText(Edit7, t, model_.setCommentText(t));
        updateState();
    });
    connect(Edit5, &QLineEdit::textEdited, this, [this](const QString &t) {
        showKeptText(Edit5, t, model_.setReferenceText(t));
        updateState();
    });
    connect(PadalinysEdit, &QLineEdit::textEdited, this, [this](const QString &t) { model_.setDepartmentText(t); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        // Unlike textEdited, toggled also fires when the code sets the box, so the flag has to
        // tell showModel's own change from the user's.
        if (!showing_) {
            model_.setClosingMark(on);
            updateState();
        }
    });
    for (QLineEdit *e : {Edit3, Edit4, Edit5, Edit6, Edit7, PadalinysEdit})
        e->installEventFilter(this);

    auto *numbers = new QHBoxLayout;
    auto *numberLabel = new QLabel(QStringLiteral("&Numeris"), this);
    numberLabel->setBuddy(Edit3);
    numbers->addWidget(numberLabel);
    numbers->addWidget(Edit3);
    auto *dateLabel = new QLabel(QStringLiteral("&Data"), this);
    dateLabel->setBuddy(Edit4);
    numbers->addWidget(dateLabel);
    numbers->addWidget(Edit4);
    numbers->addWidget(new QLabel(QStringLiteral("Registr.data"), this));
    numbers->addWidget(Edit6);
    auto *refLabel = new QLabel(QStringLiteral("D&ok.nr."), this);
    refLabel->setBuddy(Edit5);
    numbers->addWidget(refLabel);
    numbers->addWidget(Edit5);
    numbers->addWidget(Box1);
    numbers->addStretch();

    auto *texts = new QGridLayout;
    auto *commentLabel = new QLabel(QStringLiteral("&Komentaras"), this);
    commentLabel->setBuddy(Edit7);
    texts->addWidget(commentLabel, 0, 0);
    texts->addWidget(Edit7, 0, 1, 1, 3);
    auto *deptLabel = new QLabel(QStringLiteral("Padalinys"), this);
    deptLabel->setBuddy(PadalinysEdit);
    texts->addWidget(deptLabel, 1, 0);
    texts->addWidget(PadalinysEdit, 1, 1);
    texts->addWidget(PadalinysLabel, 1, 2);
    texts->addWidget(CheckBox1, 1, 3);
    texts->setColumnStretch(2, 1);

    auto *moves = new QHBoxLayout;
    for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4})
        moves->addWidget(b);
    moves->addSpacing(20);
    moves->addWidget(SpeedButton5);
    moves->addWidget(SpeedButton6);
    moves->addStretch();
    moves->addWidget(DelBtn);

    auto *totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Iš viso "), this));
    totals->addWidget(Edit2);
    totals->addWidget(new QLabel(QStringLiteral("Skirtumas"), this));
    totals->addWidget(Edit1);

    auto *main = new QVBoxLayout(this);
    main->addLayout(moves);
    main->addLayout(numbers);
    main->addLayout(texts);
    main->addWidget(PDBGrid, 1);
    main->addLayout(totals);
    resize(760, 460);
    // Header edits first, then the lines; the closing mark last.
    QWidget *order[] = {Edit3, Edit4, Edit6, Edit7, Edit5, PadalinysEdit, PDBGrid, CheckBox1};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // This comes last because it ends in showModel, which fills the controls made above.
    applyRequest(request);
}

TOperpForma::~TOperpForma() = default;

// Chooses what the card shows, both at opening and when an open card gets a new request. A new
// record, empty or copied, comes first, then the operation the request names, then the last one.
// If the move to the last one fails, a new empty card is prepared instead.
void TOperpForma::applyRequest(const core::OpenRequest &request) {
    if (request.NewRecordRequested) {
        Nforma(request.CopyRequested != 0);
        return;
    }
    int dtip = 0, dnum = 0;
    if (requestedOperation(request, &dtip, &dnum)) {
        // The card may hold unsaved edits when it is reopened; if the offer to save is not
        // settled, the request is dropped and the card stays as it was.
        if (!model_.offerToSave())
            return;
        model_.showOperation(dtip, dnum);
    } else if (!model_.move(OperationCardModel::Move::Last)) {
        Nforma(false);
        return;
    }
    showModel();
}

void TOperpForma::reopen(const core::OpenRequest &request) { applyRequest(request); }

// Writes the whole model into the controls. showing_ is raised throughout so that the checkbox and
// the grid do not report these changes as the user's, and it is lowered before updateState.
void TOperpForma::showModel() {
    showing_ = true;
    setWindowTitle(model_.caption);
    Edit3->setText(model_.numberText);
    Edit4->setText(model_.dateText);
    Edit6->setText(model_.registrationDateText);
    Edit7->setText(model_.commentText);
    Edit5->setText(model_.referenceText);
    PadalinysEdit->setText(model_.departmentText);
    PadalinysLabel->setText(model_.departmentName);
    Box1->setChecked(model_.closed);
    CheckBox1->setChecked(model_.closingMark);
    // The reset below loses the current cell, so it is noted first. It is restored only if its row
    // still exists: a cell on row 4 is not restored when 3 lines remain.
    const QModelIndex current = PDBGrid->currentIndex();
    lines_->reload();
    if (current.isValid() && current.row() < lines_->rowCount())
        PDBGrid->setCurrentIndex(lines_->index(current.row(), current.column()));
    showing_ = false;
    updateState();
}

// The light refresh: captions, read-only states, buttons and totals, but not the text of the entry
// fields. It can therefore run at each keystroke without moving the cursor.
void TOperpForma::updateState() {
    setWindowTitle(model_.caption);
    Edit3->setReadOnly(!model_.numberEditable);
    for (QLineEdit *e : {Edit4, Edit6, Edit7, Edit5, PadalinysEdit})
        e->setReadOnly(!model_.editable);
    CheckBox1->setVisible(model_.closingMarkVisible());
    CheckBox1->setEnabled(model_.editable);
    DelBtn->setVisible(model_.editable);
    SpeedButton5->setVisible(model_.saveButtonVisible());
    Edit2->setText(totalsText(model_.totals));
    Edit1->setText(differenceText(model_.totals));
    core::SetToolbarState(model_.changed, model_.canNew, model_.canCopy, model_.canDelete && !model_.isNew,
                          model_.canPrint, 0, 0, model_.changed);
}

std::array<bool, core::RecordActionCount> TOperpForma::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionKopija] = a[core::ActionNutraukti] = true;
    a[core::ActionPasalinti] = true;
    return a;
}

// States the same conditions that updateState sends to the toolbar, so a change to one has to be
// made in the other as well.
core::ToolbarState TOperpForma::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = model_.changed ? 1 : 0;
    s[core::ActionNaujas] = model_.canNew ? 1 : 0;
    s[core::ActionKopija] = model_.canCopy ? 1 : 0;
    s[core::ActionPasalinti] = model_.canDelete && !model_.isNew ? 1 : 0;
    s[core::ActionSpausdinti] = model_.canPrint ? 1 : 0;
    s[core::ActionNutraukti] = model_.changed ? 1 : 0;
    return s;
}

void TOperpForma::Pasalinti() {
    if (model_.deleteShown())
        showModel();
}

bool TOperpForma::Uzrasyti() {
    // Clearing the current cell counts as leaving it, so its exit runs and the model is complete
    // before it is saved.
    PDBGrid->setCurrentIndex(QModelIndex());
    const auto r = model_.save();
    showModel();
    // A refusal puts the focus on the offending code and answers false. After an actual save the
    // focus goes to the date and the grid to its first line; other results leave the focus alone
    // and still answer true.
    if (r == OperationCardModel::SaveResult::Refused) {
        focusRefusedCode();
        return false;
    }
    if (r == OperationCardModel::SaveResult::Saved) {
        Edit4->setFocus();
        if (lines_->rowCount())
            PDBGrid->setCurrentIndex(lines_->index(0, 0));
    }
    return true;
}

// Does nothing when no code was refused, so callers may run it after a step without checking. The
// department is a header field; the others are looked up in the line fields, whose index serves as
// the grid column.
void TOperpForma::focusRefusedCode() {
    const documents::CodePlace &at = model_.refusedCode;
    if (at.isEmpty())
        return;
    if (at.field == QLatin1String(kDepartmentField)) {
        PadalinysEdit->setFocus();
        PadalinysEdit->selectAll();
        return;
    }
    for (int c = 0; c < LineColumnCount; ++c)
        if (at.field == QLatin1String(kLineFields[c]) && at.line >= 0 && at.line < lines_->rowCount()) {
            PDBGrid->setFocus();
            // Standing on the cell is no leaving of the one before.
            showing_ = true;
            PDBGrid->setCurrentIndex(lines_->index(at.line, c));
            showing_ = false;
            return;
        }
}

void TOperpForma::Nforma(bool copy) {
    model_.prepareNew(copy);
    showModel();
    // A code refused while preparing the card takes the focus; otherwise typing starts in the
    // date, with its text selected so that the first key replaces it.
    if (!model_.refusedCode.isEmpty()) {
        focusRefusedCode();
        return;
    }
    Edit4->setFocus();
    Edit4->selectAll();
}

void TOperpForma::recordCancel() {
    model_.cancel();
    // The flag has to be set before close, which runs the close event at once and would otherwise
    // ask the model whether it may close.
    discardOnClose_ = true;
    close();
}

void TOperpForma::moveTo(OperationCardModel::Move m) {
    // The card is shown again whatever the move answers, so after a failed move it presents the
    // model's present state and the refused code, if there is one.
    model_.move(m);
    showModel();
    focusRefusedCode();
}

void TOperpForma::DelBtnClick() {
    const QModelIndex i = PDBGrid->currentIndex();
    if (model_.deleteLine(i.isValid() ? i.row() : 0))
        showModel();
}

void TOperpForma::SpeedButton6Click() { printforms::ShowPrintFormList(kOperationDocumentType, 1, &model_); }

void TOperpForma::closeEvent(QCloseEvent *e) {
    // When the model will not let the card close, the window stays open and shows where the
    // trouble is.
    if (!discardOnClose_ && !model_.canClose()) {
        showModel();
        focusRefusedCode();
        e->ignore();
        return;
    }
    e->accept();
}

void TOperpForma::goToCell(int row, int column) {
    if (row >= lines_->rowCount()) {
        if (!model_.editable)
            return;
        lines_->appendLine();
    }
    PDBGrid->setCurrentIndex(lines_->index(row, column));
}

// Runs the model's exit for the cell just left. The account and credit columns have exits of their
// own, while the others only refresh the state. The refreshes wait for a timer because this
// usually runs inside the grid's own move, where a table reset would upset the move.
void TOperpForma::gridCellLeft(int row, int column) {
    // gridEnter has already run the account exit itself and sets this flag for the move that
    // follows; without it the exit would run twice. It is used up by one call.
    if (skipExit_) {
        skipExit_ = false;
        return;
    }
    // The row may no longer exist by the time the cell is reported left, so it is checked against
    // the buffer.
    if (!model_.editable || row < 0 || row >= model_.lines.size())
        return;
    if (column == ColBsask) {
        const int before = int(model_.lines.size());
        model_.leaveAccountColumn(row);
        // A changed line count shows that the account exit put lines in or took them out, which
        // calls for a full refresh.
        if (model_.lines.size() != before) {
            // The template's lines: the grid returns to the first one.
            QTimer::singleShot(0, this, [this, row] {
                showModel();
                PDBGrid->setCurrentIndex(lines_->index(row, ColBsask));
            });
            return;
        }
    } else if (column == ColKsuma) {
        const int at = model_.leaveCreditColumn(row);
        QTimer::singleShot(0, this, [this, at, row] {
            // Read inside the timer, when the grid has finished moving, so it tells where the user
            // really went. If that is another row, the user's choice stands.
            const QModelIndex cur = PDBGrid->currentIndex();
            showModel();
            // The exit moved within the line's own row: stand on the line the aids chose.
            if (cur.isValid() && cur.row() == row && at != row)
                PDBGrid->setCurrentIndex(lines_->index(at, cur.column()));
        });
        return;
    }
    QTimer::singleShot(0, this, [this] { updateState(); });
}

// Walks the grid on Enter: account, then department or an amount, debit, credit, then project and
// object or the next line's account. With no current cell it starts at the first account, adding a
// line if there is none.
void TOperpForma::gridEnter() {
    const QModelIndex i = PDBGrid->currentIndex();
    if (!i.isValid()) {
        if (model_.editable)
            goToCell(0, ColBsask);
        return;
    }
    const int row = i.row();
    const core::CompanySettings &cs = core::companySettings();
    switch (i.column()) {
    case ColBsask: {
        const bool found = model_.leaveAccountColumn(row);
        showModel();
        // An account that was not accepted keeps the grid on its cell, and no exit is marked for
        // skipping because no move follows.
        if (!found) {
            PDBGrid->setCurrentIndex(lines_->index(row, ColBsask));
            return;
        }
        skipExit_ = true;
        // With the department setting on, the department comes next. Otherwise the line's Form
        // decides: "K" goes to the credit column, other values to the debit.
        if (cs.OperPadalinys)
            goToCell(row, ColPkod);
        else
            goToCell(row, model_.lines.at(row).Form == QLatin1String("K") ? ColKsuma : ColDsuma);
        return;
    }
    case ColPkod:
    case ColSapav:
        goToCell(row, ColDsuma);
        return;
    case ColDsuma:
        goToCell(row, ColKsuma);
        return;
    case ColKsuma:
        goToCell(cs.FAKTURA_NUO_Projektas ? row : row + 1, cs.FAKTURA_NUO_Projektas ? ColProjekt : ColBsask);
        return;
    case ColProjekt:
        goToCell(row, ColObjekt);
        return;
    default:
        goToCell(row + 1, ColBsask);
        return;
    }
}

// Handles the keys and focus changes of the grid and the header fields. Answering true consumes
// the event, so the control itself does not see it; what is not handled goes on to QWidget.
bool TOperpForma::eventFilter(QObject *o, QEvent *e) {
    // Accepting the ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
    // triggering the menu shortcut. The press then reaches the branch below that fills the closing
    // lines.
    if (o == PDBGrid && e->type() == QEvent::ShortcutOverride && CheckBox1->isVisible() && CheckBox1->isChecked()) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_P || k->key() == Qt::Key_S) && (k->modifiers() & Qt::ControlModifier)) {
            e->accept();
            return true;
        }
    }
    if (o == PDBGrid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QModelIndex i = PDBGrid->currentIndex();
        if ((k->key() == Qt::Key_P || k->key() == Qt::Key_S) && (k->modifiers() & Qt::ControlModifier)) {
            // What the open cell editor holds is typed: it is a line.
            core::commitOpenCellEditor(PDBGrid);
            // P fills from the income accounts and S from the expense accounts; the key is
            // consumed even when nothing was filled.
            if (model_.fillClosingLines(k->key() == Qt::Key_P ? IncomeAccounts : ExpenseAccounts))
                showModel();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            Edit7->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Acted on at the release. The cell editor's text is written now:
            // Qt queues the editor's own commit, and a quick key's release can
            // come before it runs, the walk then reading the old value and
            // showing the model again over the unwritten editor.
            core::commitOpenCellEditor(PDBGrid);
            returnPressedInGrid_ = true;
            return true;
        }
        if (i.isValid() && k->text() == QLatin1String("+")) {
            QChar key = u'+';
            // A missing line or a department that is not a number gives 0 here.
            const int dept = model_.lines.value(i.row()).Pkod.toInt();
            const bool byDept = core::companySettings().ProjektPagalPadalini;
            switch (i.column()) {
            case ColBsask: core::PickOnKey(4, PDBGrid, key); break;
            case ColPkod: core::PickOnKey(16, PDBGrid, key); break;
            case ColProjekt:
                // When projects are kept by department, the pick is narrowed by the line's
                // department; otherwise the general list opens. The object column follows the same
                // setting.
                byDept ? core::PickDepartmentProjectOnKey(PDBGrid, dept, key) : core::PickOnKey(22, PDBGrid, key);
                break;
            case ColObjekt:
                byDept ? core::PickDepartmentObjectOnKey(PDBGrid, dept, key) : core::PickOnKey(23, PDBGrid, key);
                break;
            default: break;
            }
            // The plus is consumed in every column, so it does not open a cell editor with "+" in
            // it, even where there is no list to pick from.
            return true;
        }
        // Only the keypad's asterisk opens this list; the one on the main keys passes through as
        // ordinary typing.
        if (i.isValid() && i.column() == ColBsask && k->text() == QLatin1String("*") &&
            (k->modifiers() & Qt::KeypadModifier)) {
            core::ShowPickList(15, PDBGrid);
            return true;
        }
    }
    if (o == PDBGrid && e->type() == QEvent::KeyRelease) {
        gridKeyReleased(static_cast<QKeyEvent *>(e));
        return false;
    }
    // Entering an empty grid gives it a first line. The conditions are tested again in the timer,
    // because the lines or the editable state may have changed since the focus came in.
    if (o == PDBGrid && e->type() == QEvent::FocusIn && model_.editable && lines_->rowCount() == 0) {
        QTimer::singleShot(0, this, [this] {
            if (lines_->rowCount() == 0 && model_.editable)
                goToCell(0, ColBsask);
        });
    }
    auto *ed = qobject_cast<QLineEdit *>(o);
    // The exits run only when the focus moved within this window, so they do not run when the
    // focus goes elsewhere.
    if (ed && e->type() == QEvent::FocusOut && core::leftWithinItsWindow(ed)) {
        if (ed == Edit3 && model_.numberEditable) {
            model_.leaveNumber();
        } else if (ed == Edit4 && model_.editable) {
            model_.leaveDate();
        } else if (ed == Edit6 && model_.editable) {
            model_.leaveRegistrationDate();
        } else if (ed == PadalinysEdit && model_.editable) {
            // A refused department gets the focus back from a timer, after the present focus
            // change is over.
            if (!model_.leaveDepartment())
                QTimer::singleShot(0, PadalinysEdit, [this] { core::takeFocusInOwnWindow(PadalinysEdit); });
        }
        // The exits may have rewritten the field or others that depend on it, so the card is shown
        // again once the focus has settled.
        if (!showing_)
            QTimer::singleShot(0, this, [this] { showModel(); });
    }
    if (ed && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (ed == PadalinysEdit && k->text() == QLatin1String("+") && model_.editable) {
            core::PickOnKey(16, PadalinysEdit, k);
            return true;
        }
        // In the header fields Return, Enter and Down go forward in the tab order; Escape and Up
        // go back.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TOperpForma::gridKeyReleased(QKeyEvent *k) {
    // Holding Enter down gives repeated releases; skipping them makes a held key advance the walk
    // once.
    if (k->isAutoRepeat())
        return;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // The release of an Enter pressed in another control (the one that
        // brought the focus here) is not acted on; one pressed in the grid
        // is, however the focus came into it (a click too).
        if (!returnPressedInGrid_)
            return;
        returnPressedInGrid_ = false;
        gridEnter();
    }
    // A line with an amount on the other side skips the empty one.
    const QModelIndex at = PDBGrid->currentIndex();
    // Example: a line has debit 100 and Enter is pressed in the debit cell. gridEnter moves to the
    // credit, and as the debit is not zero it is called again and goes on to the project or the
    // next line. A line with a credit skips its debit cell in the same way.
    if (at.isValid() && model_.editable && at.row() < model_.lines.size()) {
        const BufferLine &l = model_.lines.at(at.row());
        if (at.column() == ColDsuma && l.Ksuma != 0)
            goToCell(at.row(), ColKsuma);
        else if (at.column() == ColKsuma && l.Dsuma != 0)
            gridEnter();
    }
    // The cell is read again because the steps above may have moved the grid to another line.
    const QModelIndex i = PDBGrid->currentIndex();
    if (i.isValid() && model_.keyReleasedOnLine(i.row()))
        showModel();
}

void TOperpForma::keyReleaseEvent(QKeyEvent *e) {
    // F4 asks the model to open the card for editing. The refresh shows the outcome either way, as
    // the read-only states follow the model's flags.
    if (e->key() == Qt::Key_F4) {
        model_.makeEditable();
        showModel();
        return;
    }
    QWidget::keyReleaseEvent(e);
}

// Registered under the same constant that names the card's class elsewhere. The request is passed
// to the constructor, so the card is filled before it is shown.
void registerOperationCardWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kOperationCardClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TOperpForma(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace ledger
