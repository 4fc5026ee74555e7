/*
 * Lets the user define debt analyses column by column, run one with filters and view the result.
 * The definition card edits a working copy, def_: grid edits go into it at once, the code and name
 * when a command needs them. The query window lists the stored definitions, gathers its controls
 * into parameters and opens the report window, which runs the analysis in its constructor and
 * fills its grid from the result. From there the same rows go to a print form or an Excel
 * workbook. After a save or a delete the card reports the definitions table as written.
 */
#include "debts/ui/analysis_windows.h"

#include "core/dates.h"
#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/table_changes.h"
#include "core/ui/form_registry.h"
#include "core/widgets/document_lists.h"
#include "core/widgets/pick_list.h"
#include "core/work_progress.h"
#include "ddf/names.h"
#include "debts/analysis/analysis_container.h"
#include "platform/db/db_types.h"
#include "printforms/printing.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace debts {

namespace {

constexpr int kAnalysisClientPick = 10, kAnalysisCategoryPick = 28, kAnalysisAccountPick = 4,
              kAnalysisCurrencyPick = 17, kAnalysisDepartmentPick = 16;
const char kAnalysisCaption[] = "Įsiskolinimo analizė";

// The card's grid columns.
enum CardColumn { CardNr, CardPavadinimas, CardTipas, CardLikucioData, CardFakturosNuo, CardFakturosIki, CardMokejimaiNuo,
                  // CardCount is the number of columns, not a column. The header labels of the
                  // grid and the texts array in showDefinition follow this order, so a new column
                  // has to be added in the same place in all three.
                  CardMokejimaiIki, CardFormule, CardCount };

// An unset date is an invalid QDate and shows as an empty cell.
QString cardDateText(const QDate &d) { return d.isValid() ? core::systemDateText(d) : QString(); }

// Returns the address of the date field behind a grid column, so that cellEdited can treat the
// five date columns alike. Null means that the column holds no date. The pointer is good until the
// column list changes.
QDate *cardDateOf(AnalysisColumn &c, int column) {
    switch (column) {
    case CardLikucioData: return &c.LikucioData;
    case CardFakturosNuo: return &c.FakturosNuo;
    case CardFakturosIki: return &c.FakturosIki;
    case CardMokejimaiNuo: return &c.MokejimaiNuo;
    case CardMokejimaiIki: return &c.MokejimaiIki;
    default: return nullptr;
    }
}

// A missing value gives an empty cell, while a real zero gives 0.00, so the two can be told apart.
QString analysisCell(const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); }

// Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter.
bool analysisEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

}  // namespace

// ---------------------------------------------------------------- definition card

TPoFSkolAnalizApibr2::TPoFSkolAnalizApibr2(const core::OpenRequest &request, QWidget *parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(kAnalysisCardClass));
    setWindowTitle(QStringLiteral("Įsiskolinimo analizės apibrėžimas"));
    // Closing destroys the card, so unsaved work has to be settled in closeEvent before the close
    // is accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *v = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    v->addLayout(top);
    // Uses textEdited, which comes from the user's typing but not from setText, so filling the
    // card does not mark it as changed.
    auto edit = [&](const char *name, const char *caption, int row) {
        top->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        top->addWidget(e, row, 1);
        connect(e, &QLineEdit::textEdited, this, [this] { markChanged(); });
        return e;
    };
    DBEditKodas = edit("DBEditKodas", "Kodas", 0);
    DBEditPavadinimas = edit("DBEditPavadinimas", "Pavadinimas", 1);
    // The same limit as the cut in takeHeader.
    DBEditPavadinimas->setMaxLength(40);

    Grid = new QTableWidget(0, CardCount, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Pavadinimas"), QStringLiteral("Tipas"),
                                     QStringLiteral("Likučio data"), QStringLiteral("Faktūros nuo"),
                                     QStringLiteral("Faktūros iki"), QStringLiteral("Mokėjimai nuo"),
                                     QStringLiteral("Mokėjimai iki"), QStringLiteral("Fomulė")});
    Grid->verticalHeader()->hide();
    Grid->installEventFilter(this);
    Grid->setColumnWidth(CardNr, 40);
    Grid->setColumnWidth(CardPavadinimas, 200);
    Grid->setColumnWidth(CardTipas, 50);
    v->addWidget(Grid, 1);
    // cellChanged also fires when the program sets an item, which is why cellEdited tests loading_
    // first.
    connect(Grid, &QTableWidget::cellChanged, this, [this](int r, int c) { cellEdited(r, c); });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { rowChosen(); });

    auto *bottom = new QHBoxLayout;
    auto *box = new QGroupBox(QStringLiteral(" Tipas "), this);
    box->setObjectName(QStringLiteral("RadioGroupTipas"));
    auto *bl = new QVBoxLayout(box);
    types_ = new QButtonGroup(this);
    Tipas1 = new QRadioButton(QStringLiteral("1. Likutis datai"), box);
    Tipas2 = new QRadioButton(QStringLiteral("2. Mokėjimai per laikotarpį"), box);
    Tipas3 = new QRadioButton(QStringLiteral("3. Formulė"), box);
    // The button ids run on from AnalysisBalance so that an id equals the Tipas value stored in a
    // column; rowChosen compares the two directly. The object names count from one less than the
    // id.
    int id = AnalysisBalance;
    for (QRadioButton *r : {Tipas1, Tipas2, Tipas3}) {
        r->setObjectName(QStringLiteral("RadioGroupTipas_%1").arg(id - 1));
        types_->addButton(r, id++);
        bl->addWidget(r);
    }
    connect(types_, &QButtonGroup::idClicked, this, [this](int type) {
        const int row = Grid->currentRow();
        if (loading_ || row < 0 || row >= def_.columns.size()) return;
        // The type is not stored here. Changing the cell text raises cellChanged, and cellEdited
        // then updates def_, the radio buttons and the changed mark. Clicking the type already
        // shown leaves the text the same, so nothing is marked.
        Grid->item(row, CardTipas)->setText(QString::number(type));
    });
    bottom->addWidget(box);
    auto *buttons = new QVBoxLayout;
    sbPrideti = new QPushButton(QStringLiteral("+"), this);
    sbPrideti->setObjectName(QStringLiteral("sbPrideti"));
    sbPrideti->setToolTip(QStringLiteral("Pridėti stulpelį"));
    sbPasalinti = new QPushButton(QStringLiteral("-"), this);
    sbPasalinti->setObjectName(QStringLiteral("sbPasalinti"));
    sbPasalinti->setToolTip(QStringLiteral("Pašalinti stulpelį"));
    for (QPushButton *b : {sbPrideti, sbPasalinti}) {
        b->setFocusPolicy(Qt::NoFocus);  // the grid keeps the focus
        buttons->addWidget(b);
    }
    connect(sbPrideti, &QPushButton::clicked, this, [this] { addColumn(); });
    connect(sbPasalinti, &QPushButton::clicked, this, [this] { deleteColumn(); });
    buttons->addStretch();
    bottom->addLayout(buttons);
    bottom->addStretch();
    v->addLayout(bottom);
    resize(860, 460);

    const QString folder = core::session().dataFolder;
    // The cases are tried in order: copy, new, the given record, no record given, and a new
    // definition as the last resort. A request for record 5 that no longer exists ends in
    // startNew, because the branch for the highest code asks for DocumentToOpen to be 0.
    if (request.NewRecordRequested && request.CopyRequested) {
        // The copy of the definition the list stands on, saved at once.
        std::optional<AnalysisDefinition> from = LoadAnalysisDefinitionById(folder, request.DocumentToOpen);
        // Copying goes by code, so the record ID is first resolved to its definition. If that or
        // the copy itself gives nothing, the card opens as new.
        std::optional<AnalysisDefinition> copy = from ? CopyAnalysisDefinition(folder, from->Kodas) : std::nullopt;
        if (copy) showDefinition(*copy);
        else startNew();
    } else if (request.NewRecordRequested) {
        startNew();
    } else if (std::optional<AnalysisDefinition> d = LoadAnalysisDefinitionById(folder, request.DocumentToOpen)) {
        showDefinition(*d);
    } else if (const QList<AnalysisDefinitionHeader> all = AnalysisDefinitionList(folder);
               request.DocumentToOpen == 0 && !all.isEmpty()) {
        // Opened without a list position: the definition with the highest code.
        if (std::optional<AnalysisDefinition> last = LoadAnalysisDefinition(folder, all.last().Kodas))
            showDefinition(*last);
        else
            startNew();
    } else {
        startNew();
    }
}

TPoFSkolAnalizApibr2::~TPoFSkolAnalizApibr2() = default;

// Makes d the working copy and refills the controls from it. It also clears modified_, so a caller
// showing a changed definition has to set the mark again afterwards.
void TPoFSkolAnalizApibr2::showDefinition(const AnalysisDefinition &d) {
    // Setting items and the current cell raises the grid's signals; the flag keeps cellEdited from
    // writing half-filled rows back into def_.
    loading_ = true;
    def_ = d;
    // Code 0 means no code and shows as an empty field; takeHeader reads the empty field back as
    // 0.
    DBEditKodas->setText(def_.Kodas ? QString::number(def_.Kodas) : QString());
    DBEditPavadinimas->setText(def_.Pavadinimas);
    // Dropping to zero rows first removes the old items and the old current cell before the new
    // rows are made.
    Grid->setRowCount(0);
    Grid->setRowCount(int(def_.columns.size()));
    for (int r = 0; r < def_.columns.size(); ++r) {
        const AnalysisColumn &c = def_.columns.at(r);
        const QString texts[CardCount] = {AnalysisColumnLetter(c.EilNr), c.Pavadinimas, QString::number(c.Tipas),
                                         cardDateText(c.LikucioData),       cardDateText(c.FakturosNuo),
                                         cardDateText(c.FakturosIki),       cardDateText(c.MokejimaiNuo),
                                         cardDateText(c.MokejimaiIki),      c.Formule};
        for (int col = 0; col < CardCount; ++col) {
            auto *item = new QTableWidgetItem(texts[col]);
            // The letter is derived from the column's number, so it cannot be typed over.
            if (col == CardNr) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            Grid->setItem(r, col, item);
        }
    }
    if (!def_.columns.isEmpty()) Grid->setCurrentCell(0, CardPavadinimas);
    loading_ = false;
    modified_ = false;
    // Called directly because a definition without columns sets no current cell, and the radio
    // buttons and the two column buttons still have to match it.
    rowChosen();
}

// Proposes the next code but stores nothing. modified_ stays false, so an untouched new card
// closes without a question.
void TPoFSkolAnalizApibr2::startNew() {
    AnalysisDefinition d;
    d.Kodas = NextAnalysisCode(core::session().dataFolder);
    showDefinition(d);
    DBEditKodas->setFocus();
}

// Notes a user's change and enables the OK command. Changes made while the card is being filled
// are ignored.
void TPoFSkolAnalizApibr2::markChanged() {
    if (loading_) return;
    modified_ = true;
    core::EnableOkAction(true);
}

// Carries one edited cell into def_, so that the working copy follows the grid without a separate
// collecting step at save time. Row r of the grid is element r of def_.columns.
void TPoFSkolAnalizApibr2::cellEdited(int row, int column) {
    if (loading_ || row < 0 || row >= def_.columns.size()) return;
    AnalysisColumn &c = def_.columns[row];
    QTableWidgetItem *item = Grid->item(row, column);
    const QString text = item ? item->text().trimmed() : QString();
    if (QDate *date = cardDateOf(c, column)) {
        // A short date is written out in full; an empty text clears it.
        const QString full = text.isEmpty() ? QString() : core::NormalizeDateText(text);
        *date = QDate::fromString(full, QStringLiteral("yyyy.MM.dd"));
        // Writing the full date back into the cell raises cellChanged again; the flag makes that
        // nested call return at once.
        loading_ = true;
        item->setText(cardDateText(*date));
        loading_ = false;
    } else if (column == CardPavadinimas) {
        c.Pavadinimas = text.left(60);
    } else if (column == CardTipas) {
        bool ok = false;
        const int type = text.toInt(&ok);
        // Text that is not a whole number is stored as type 0.
        c.Tipas = ok ? type : 0;
        // Moves the radio mark to the newly typed type.
        rowChosen();
    } else if (column == CardFormule) {
        c.Formule = text.left(60);
    }
    markChanged();
}

// Brings the radio buttons and the add and remove buttons in line with the current row. It runs on
// a change of row, after a typed type and at the end of showDefinition.
void TPoFSkolAnalizApibr2::rowChosen() {
    const int row = Grid->currentRow();
    const bool has = row >= 0 && row < def_.columns.size();
    // This can run while showDefinition is still loading, so the earlier value is put back instead
    // of a plain false, which would end the loading state too soon.
    const bool was = loading_;
    loading_ = true;
    // An exclusive group does not let its checked button be unchecked. Lifting the rule for a
    // moment allows no button to be marked when there is no row or the type matches none of them.
    types_->setExclusive(false);
    for (QAbstractButton *b : types_->buttons()) b->setChecked(has && types_->id(b) == def_.columns.at(row).Tipas);
    types_->setExclusive(true);
    loading_ = was;
    sbPrideti->setEnabled(def_.columns.size() < kAnalysisMaxColumns);
    sbPasalinti->setEnabled(has);
}

// Copies the typed code and name into def_, which otherwise does not follow those two fields. Text
// that is not a number becomes code 0.
void TPoFSkolAnalizApibr2::takeHeader() {
    def_.Kodas = DBEditKodas->text().trimmed().toInt();
    def_.Pavadinimas = DBEditPavadinimas->text().left(40);
}

void TPoFSkolAnalizApibr2::addColumn() {
    takeHeader();  // the grid is filled again below the typed code and name
    if (!AddAnalysisColumn(def_)) return;  // A to Z: no 27th column
    const AnalysisDefinition d = def_;
    const int at = int(d.columns.size()) - 1;
    showDefinition(d);
    // showDefinition has just cleared the mark, so it is set after that call and not before.
    modified_ = true;
    core::EnableOkAction(true);
    Grid->setCurrentCell(at, CardPavadinimas);
    Grid->setFocus();
}

// Removes the current column and shows the rest. The typed code and name are taken first, because
// showDefinition rewrites both fields from the definition.
void TPoFSkolAnalizApibr2::deleteColumn() {
    const int row = Grid->currentRow();
    if (row < 0 || row >= def_.columns.size()) return;
    takeHeader();
    // The removal is done on a copy, which showDefinition then makes the new def_.
    AnalysisDefinition d = def_;
    RemoveAnalysisColumn(d, row);
    showDefinition(d);
    modified_ = true;
    core::EnableOkAction(true);
    // Stays on the same row, or on the new last one. Removing index 3 of four columns leaves
    // three, and min(3, 2) selects index 2.
    if (!d.columns.isEmpty()) Grid->setCurrentCell(qMin(row, int(d.columns.size()) - 1), CardPavadinimas);
}

std::array<bool, core::RecordActionCount> TPoFSkolAnalizApibr2::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionNaujas] = a[core::ActionPasalinti] = true;
    return a;
}

core::ToolbarState TPoFSkolAnalizApibr2::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionGerai] = s[core::ActionNaujas] = s[core::ActionPasalinti] = 1;
    return s;
}

bool TPoFSkolAnalizApibr2::leaveFocusedControl() {
    // A cell being typed into is taken before the command: its editor
    // commits when it loses the focus.
    QWidget *f = QApplication::focusWidget();
    // The focus goes to the grid itself, which stays within the card. The committed text reaches
    // def_ through cellChanged and cellEdited, so this has to happen before def_ is saved.
    if (f && f != Grid && Grid->isAncestorOf(f)) Grid->setFocus();
    return true;
}

// Takes over pending input and saves def_. The result tells ArGalimaUzdaryti whether the card may
// be left: it is true when the definition was stored, false when it was refused or the database
// failed.
bool TPoFSkolAnalizApibr2::Issaugoti() {
    leaveFocusedControl();
    takeHeader();
    try {
        const AnalysisSaveResult r = SaveAnalysisDefinition(core::session().dataFolder, def_);
        if (!r.saved) {
            core::ShowErrorByCode(0, r.message);
            // A missing code sends the user back to the code field. Other refusals about it are
            // known by the first word of the message, so rewording that message would stop the
            // focus from moving.
            if (def_.Kodas == 0 || r.message.startsWith(QStringLiteral("Nepavyko"))) DBEditKodas->setFocus();
            // The definition is still unsaved, so OK is enabled for another try.
            core::EnableOkAction(true);
            return false;
        }
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
        core::EnableOkAction(true);
        return false;
    }
    // Reached after a successful save; on both failure paths the card stays marked as changed.
    modified_ = false;
    core::noteTableWritten(QString::fromLatin1(ddf::SkolAnaliz1::table_));
    return true;
}

// Saves and leaves the card open; the result is not needed here.
void TPoFSkolAnalizApibr2::recordOk() { Issaugoti(); }

// Decides whether the shown definition may be replaced or closed. Yes depends on the save
// succeeding, No drops the changes, and the remaining answer keeps the card as it is.
bool TPoFSkolAnalizApibr2::ArGalimaUzdaryti() {
    if (!modified_) return true;
    switch (core::AskGamDlg(QStringLiteral("Apibrėžimas buvo pakeistas. Ar išsaugoti pakeitimus?"), true)) {
    case core::ThreeWayYes: return Issaugoti();
    // Clearing the mark keeps the same question from coming up again for changes already given up.
    case core::ThreeWayNo: modified_ = false; return true;
    default: return false;
    }
}

// The current definition is settled first, since startNew overwrites def_.
void TPoFSkolAnalizApibr2::recordNew() {
    if (!ArGalimaUzdaryti()) return;
    startNew();
}

// Deletes the shown definition and moves on to the first one left. If the database refuses, the
// card stays as it was, including its changed mark.
void TPoFSkolAnalizApibr2::recordDelete() {
    if (!core::AskYesNo(QStringLiteral("Ar pašalinti šį apibrėžimą?"))) return;
    const QString folder = core::session().dataFolder;
    // ID 0 is a definition not yet stored: there is no record to delete, and the card simply goes
    // on to another definition.
    if (def_.ID != 0) {
        try {
            DeleteAnalysisDefinition(folder, def_.ID);
        } catch (const db::DbError &e) {
            core::HandleApplicationError(e);
            return;
        }
        core::noteTableWritten(QString::fromLatin1(ddf::SkolAnaliz1::table_));
    }
    // Cleared before the card may close below, so that closeEvent does not offer to save what was
    // just deleted.
    modified_ = false;
    const QList<AnalysisDefinitionHeader> left = AnalysisDefinitionList(folder);
    if (left.isEmpty()) {
        core::closeWithFrame(this);
        return;
    }
    if (std::optional<AnalysisDefinition> d = LoadAnalysisDefinition(folder, left.first().Kodas)) showDefinition(*d);
}

// Enter in the grid walks through its cells, and in the header fields Enter, Down and Up move the
// focus. Other grid keys are left to the table, so its arrows work as usual.
bool TPoFSkolAnalizApibr2::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == Grid) {
            // The keys of a cell being typed into go to its editor, not here.
            if (analysisEnter(k)) {
                // To the next editable cell.
                int r = Grid->currentRow(), c = Grid->currentColumn() + 1;
                // From CardFormule, index 8, the next index is 9, which equals CardCount, so the
                // step goes to CardPavadinimas in the row below. The number column is skipped
                // because it cannot be edited. On the last row the current cell does not move.
                if (c >= CardCount) c = CardPavadinimas, ++r;
                if (r < Grid->rowCount()) Grid->setCurrentCell(r, c);
                return true;
            }
        } else if (analysisEnter(k) || k->key() == Qt::Key_Down) {
            focusNextChild();
            return true;
        } else if (k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// A refused close leaves the card and the toolbar untouched; the toolbar is reset after the close
// has been agreed to.
void TPoFSkolAnalizApibr2::closeEvent(QCloseEvent *e) {
    if (!ArGalimaUzdaryti()) {
        e->ignore();
        return;
    }
    core::ResetToolbarIfLastChild();
    e->accept();
}

// ---------------------------------------------------------------- query window

TPoFSkolAnalizUzkl::TPoFSkolAnalizUzkl(QMdiArea *area, QWidget *parent) : ReportQueryWindow(area, parent) {
    setObjectName(QString::fromLatin1(kAnalysisQueryClass));
    setWindowTitle(QString::fromUtf8(kAnalysisCaption));
    setProperty("helpContext", 3025);
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Ataskaitos apibrėžimas"), this));
    // The model holds the code as text in column 0 and the name in column 1, and parameters()
    // reads both back from there.
    definitions_ = new QStandardItemModel(0, 2, this);
    definitions_->setHorizontalHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")});
    DBSortGrid1 = new QTableView(this);
    DBSortGrid1->setObjectName(QStringLiteral("DBSortGrid1"));
    DBSortGrid1->setModel(definitions_);
    DBSortGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBSortGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBSortGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBSortGrid1->verticalHeader()->hide();
    DBSortGrid1->setColumnWidth(0, 49);
    DBSortGrid1->setColumnWidth(1, 207);
    DBSortGrid1->setMaximumHeight(160);
    DBSortGrid1->installEventFilter(this);
    // A double click on a definition works as OK.
    connect(DBSortGrid1, &QTableView::doubleClicked, this, [this] {
        if (definitions_->rowCount() > 0) recordOk();
    });
    v->addWidget(DBSortGrid1);
    auto *grid = new QGridLayout;
    v->addLayout(grid);
    EditKlientas = labelledEdit(grid, "EditKlientas", "Klientas", 0);
    EditKlientuGrupe = labelledEdit(grid, "EditKlientuGrupe", "Klientų kategorija", 1);
    EditSkolosSaskaita = labelledEdit(grid, "EditSkolosSaskaita", "Skolos sąskaita", 2);
    EditValiuta = labelledEdit(grid, "EditValiuta", "Valiuta", 3);
    EditPadalinys = labelledEdit(grid, "EditPadalinys", "Padalinys", 4);
    grid->addWidget(new QLabel(QStringLiteral("Grupavimas"), this), 5, 0);
    ComboBoxGrupavimas = new QComboBox(this);
    ComboBoxGrupavimas->setObjectName(QStringLiteral("ComboBoxGrupavimas"));
    ComboBoxGrupavimas->addItems(
        {QStringLiteral("Klientas"), QStringLiteral("Klientų kategorija"), QStringLiteral("Skolos sąskaita")});
    ComboBoxGrupavimas->setCurrentIndex(0);
    ComboBoxGrupavimas->installEventFilter(this);
    grid->addWidget(ComboBoxGrupavimas, 5, 1);
    // Builds a box with two radio buttons and returns them through a and b. The box is their
    // parent, which makes the pair exclusive among themselves, and the first one is checked so
    // that parameters() finds a choice made.
    auto radios = [&](const char *name, const char *caption, const char *first, const char *second,
                      QRadioButton **a, QRadioButton **b) {
        auto *box = new QGroupBox(QString::fromUtf8(caption), this);
        box->setObjectName(QLatin1String(name));
        auto *bl = new QHBoxLayout(box);
        *a = new QRadioButton(QString::fromUtf8(first), box);
        *b = new QRadioButton(QString::fromUtf8(second), box);
        (*a)->setObjectName(QLatin1String(name) + QStringLiteral("_0"));
        (*b)->setObjectName(QLatin1String(name) + QStringLiteral("_1"));
        (*a)->setChecked(true);
        for (QRadioButton *r : {*a, *b}) {
            r->installEventFilter(this);
            bl->addWidget(r);
        }
        return box;
    };
    auto *row = new QHBoxLayout;
    row->addWidget(radios("RadioGroupDokumentai", " Dokumentai ", "Pirkimo", "Pardavimo", &Pirkimo, &Pardavimo));
    row->addWidget(radios("RadioGroupForma", " Forma ", "Trumpa", "Detali", &Trumpa, &Detali));
    v->addLayout(row);
    CheckBoxIsViso = new QCheckBox(QStringLiteral("Iš viso"), this);
    CheckBoxIsViso->setObjectName(QStringLiteral("CheckBoxIsViso"));
    CheckBoxIsViso->setChecked(true);
    CheckBoxIsViso->installEventFilter(this);
    v->addWidget(CheckBoxIsViso);
    v->addLayout(rememberRow(&CheckBoxIsiminti, &SpeedButton1, "SpeedButton1"));
    v->addStretch();
    keys.picks = {{EditKlientas, kAnalysisClientPick},
                  {EditKlientuGrupe, kAnalysisCategoryPick},
                  {EditSkolosSaskaita, kAnalysisAccountPick},
                  {EditValiuta, kAnalysisCurrencyPick},
                  {EditPadalinys, kAnalysisDepartmentPick}};
    // The combo box needs Up and Down to change its own value.
    keys.ownArrows = ComboBoxGrupavimas;
    rememberParameters(CheckBoxIsiminti, SpeedButton1);
    // Comes after the grid and its model are set up, as it fills the one and sets the current row
    // of the other.
    refreshDefinitions();
    resize(460, 560);
}

TPoFSkolAnalizUzkl::~TPoFSkolAnalizUzkl() = default;

// Reads the definitions again and keeps the position in the list, not the code. With row 4 current
// and three definitions left, min(4, 2) selects row 2. Without a current row, index -1 is raised
// to 0.
void TPoFSkolAnalizUzkl::refreshDefinitions() {
    // Read before the rows are removed, because emptying the model also loses the current index.
    const int at = qMax(0, DBSortGrid1->currentIndex().row());
    definitions_->setRowCount(0);
    for (const AnalysisDefinitionHeader &h : AnalysisDefinitionList(core::session().dataFolder)) {
        auto *code = new QStandardItem(QString::number(h.Kodas));
        code->setTextAlignment(Qt::AlignCenter);
        definitions_->appendRow({code, new QStandardItem(h.Pavadinimas)});
    }
    if (definitions_->rowCount() > 0)
        DBSortGrid1->setCurrentIndex(definitions_->index(qMin(at, definitions_->rowCount() - 1), 0));
}

bool TPoFSkolAnalizUzkl::event(QEvent *e) {
    // Definitions edited meanwhile are listed when the window comes back.
    if (e->type() == QEvent::WindowActivate) refreshDefinitions();
    return ReportQueryWindow::event(e);
}

// Handles the keys of the grid, the combo box, the total check box and the radio buttons here; the
// rest goes to the base class.
bool TPoFSkolAnalizUzkl::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == DBSortGrid1) {
            if (analysisEnter(k)) {
                recordOk();
                return true;
            }
            // Returning at this point keeps the base class from seeing the key, so the grid itself
            // gets it.
            return false;  // the arrows move in the grid
        }
        if (o == ComboBoxGrupavimas || o == CheckBoxIsViso || qobject_cast<QRadioButton *>(o)) {
            // Enter moves on from these controls, the combo box included. Down and Up move the
            // focus too, except in the combo box.
            if (analysisEnter(k) || (k->key() == Qt::Key_Down && o != ComboBoxGrupavimas)) {
                focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_Up && o != ComboBoxGrupavimas) {
                focusPreviousChild();
                return true;
            }
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Collects the controls into one parameter set. It changes nothing, and the filter texts are
// trimmed on the way.
DebtAnalysisParams TPoFSkolAnalizUzkl::parameters() const {
    DebtAnalysisParams p;
    p.dataFolder = core::session().dataFolder;
    p.sales = Pardavimo->isChecked();
    p.detailed = Detali->isChecked();
    // The grouping is passed as the displayed text, so the captions given to the combo box are
    // also the values the analysis receives.
    p.grouping = ComboBoxGrupavimas->currentText();
    const int row = DBSortGrid1->currentIndex().row();
    // Without a current row the definition code and name keep their defaults. recordOk has made
    // sure of a row before it calls this.
    if (row >= 0) {
        p.definitionCode = definitions_->item(row, 0)->text().toInt();
        p.definitionName = definitions_->item(row, 1)->text();
    }
    p.clients = EditKlientas->text().trimmed();
    p.categories = EditKlientuGrupe->text().trimmed();
    p.accounts = EditSkolosSaskaita->text().trimmed();
    p.currencies = EditValiuta->text().trimmed();
    p.departments = EditPadalinys->text().trimmed();
    p.totalLine = CheckBoxIsViso->isChecked();
    return p;
}

void TPoFSkolAnalizUzkl::recordOk() {
    // The list is read again first, so the choice is made among the definitions stored now.
    refreshDefinitions();
    if (definitions_->rowCount() == 0) {
        core::EnableOkAction(true);
        core::ShowErrorByCode(0, QStringLiteral("Nėra nė vieno ataskaitos apibrėžimo."));
        return;
    }
    auto *report = new TPoFSkolAnalizAts(parameters());
    // The report's constructor has already run the analysis. A run that was cut short is discarded
    // without being shown, and the query window stays for another try.
    if (report->cutShort()) {
        delete report;
        return;
    }
    openReport(report);
}

// ---------------------------------------------------------------- report window

TPoFSkolAnalizAts::TPoFSkolAnalizAts(const DebtAnalysisParams &params, QWidget *parent)
    : DebtReportWindow(parent), report_(std::make_unique<DebtAnalysis>(params)) {
    // The analysis is run through this callback, with progress shown. report_ is created in the
    // initialiser list because the callback uses it, and the grid filled further down depends on
    // the rows the run leaves behind.
    QVBoxLayout *v = startFrame(kAnalysisReportClass, QString::fromUtf8(kAnalysisCaption),
                                [this](core::WorkProgress &progress) { report_->run(&progress); });
    auto *head = new QGridLayout;
    v->addLayout(head);
    auto label = [&](const char *caption, const char *name, int row) {
        head->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        head->addWidget(l, row, 1);
        return l;
    };
    LabelDokumentai = label("Dokumentai:", "LabelDokumentai", 0);
    LabelKlientas = label("Klientas:", "LabelKlientas", 1);
    LabelSaskaita = label("Sąskaita:", "LabelSaskaita", 2);
    LabelKlientuGrupe = label("Klientų kategorija:", "LabelKlientuGrupe", 3);
    LabelPadalinys = label("Padalinys:", "LabelPadalinys", 4);
    head->setColumnStretch(1, 1);
    LabelDokumentai->setText(params.sales ? QStringLiteral("Pardavimo") : QStringLiteral("Pirkimo"));
    // The caption lookups are kept between the opening and the closing call.
    core::OpenCaptionQuery();
    core::ShowCodeWithName(1, params.clients, LabelKlientas);
    // The account filter in apostrophes, a single account's name after it.
    core::ShowCodeWithName(10, params.accounts, LabelSaskaita);
    // Cuts the filter text off the front of the label and puts it back in apostrophes. With the
    // filter 2410 and a label reading 2410 Pirkėjai, four characters go and the result is '2410'
    // Pirkėjai. This counts on the label beginning with the filter exactly as given.
    LabelSaskaita->setText(QStringLiteral("'") + params.accounts + QStringLiteral("'") +
                           LabelSaskaita->text().mid(params.accounts.size()));
    core::ShowCodeWithName(7, params.categories, LabelKlientuGrupe);
    core::ShowCodeWithName(8, params.departments, LabelPadalinys);
    core::CloseCaptionQuery();

    QStringList titles{QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")};
    for (const AnalysisColumn &c : report_->columns()) titles << c.Pavadinimas.left(100);
    // Sized in advance from the rows and titles, so the loops below set items without adding rows
    // or columns.
    model_ = new QStandardItemModel(int(report_->rows().size()), int(titles.size()), this);
    model_->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < titles.size(); ++c)
        model_->horizontalHeaderItem(c)->setTextAlignment(Qt::AlignCenter);
    int row = 0;
    for (const DebtAnalysisRow &r : report_->rows()) {
        model_->setItem(row, 0, new QStandardItem(r.Kodas));
        model_->setItem(row, 1, new QStandardItem(r.Pavadinimas));
        for (int c = 0; c < int(r.values.size()); ++c) {
            auto *item = new QStandardItem(analysisCell(r.values[c]));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The first two columns hold code and name, so value c goes to column 2 + c, under the
            // title appended for the same analysis column.
            model_->setItem(row, 2 + c, item);
        }
        ++row;
    }
    finishGrid(v, {80, 260}, 900);
}

TPoFSkolAnalizAts::~TPoFSkolAnalizAts() = default;

// Prints from the stored result without running the analysis again. The heading texts are taken
// from the labels, so the paper shows the same filters as the window.
void TPoFSkolAnalizAts::recordPrint() {
    AnalysisPrintSource source;
    // Full titles are passed here, while the grid's are cut to 100 characters.
    for (const AnalysisColumn &c : report_->columns()) source.titles << c.Pavadinimas;
    source.definitionName = report_->params().definitionName;
    source.documents = LabelDokumentai->text();
    source.account = LabelSaskaita->text();
    source.client = LabelKlientas->text();
    source.category = LabelKlientuGrupe->text();
    source.department = LabelPadalinys->text();
    source.rows = report_->rows();
    // The source is a local object passed by address and is gone once this method returns.
    printforms::ShowPrintFormList(kAnalysisDocumentType, 1, &source);
}

// Writes the result into a workbook: captions on top, column titles in row 4, data from row 5. The
// returned text is what FinishExcel gives back.
QString TPoFSkolAnalizAts::sbXLSClick() {
    excel::Workbook book = core::StartExcel(windowTitle());
    excel::Sheet &s = book.activeSheet();
    const int n = model_->columnCount();
    for (int c = 1; c <= n; ++c) s.setColumnWidth(c, 10);
    // Set after the loop, which would otherwise put the name column back to width 10.
    s.setColumnWidth(2, 30);
    s.setText(1, 1, QStringLiteral("Dokumentai:"));
    s.setText(1, 3, QStringLiteral("Klientas:"));
    s.setText(3, 1, QStringLiteral("Sąskaita:"));
    s.setText(2, 4, windowTitle());
    // Model columns count from 0 and sheet columns from 1, hence c + 1.
    for (int c = 0; c < n; ++c) s.setText(4, c + 1, model_->headerData(c, Qt::Horizontal).toString().trimmed());
    const excel::Range head(4, 1, 4, n);
    s.setBold(head);
    s.setVerticalAlignment(head, excel::VerticalAlignment::Center);
    s.setRowHeight(4, 25);
    s.setBorders(head, excel::AllEdges);
    int row = 5;
    for (const DebtAnalysisRow &r : report_->rows()) {
        s.setText(row, 1, r.Kodas);
        s.setText(row, 2, r.Pavadinimas);
        for (int c = 0; c < int(r.values.size()); ++c) {
            // A missing value leaves the sheet cell empty, as in the grid, and does not become a
            // zero.
            if (!r.values[c]) continue;
            // Value 0 belongs in sheet column 3, after code and name. It is written as a number
            // with its own format, so the sheet can calculate with it, unlike the grid's text.
            s.setNumber(row, c + 3, *r.values[c]);
            s.setNumberFormat(excel::Range(row, c + 3), QStringLiteral("0.00"));
        }
        ++row;
    }
    return core::FinishExcel(book, QStringLiteral("SKOLANALIZ"));
}

// ---------------------------------------------------------------- registration

void registerAnalysisWindows(core::FormRegistry &registry) {
    core::DocumentListDef d;
    d.className = QString::fromLatin1(kAnalysisListClass);
    d.caption = QStringLiteral("Įsiskolinimo analizės apibrėžimai");
    d.table = QString::fromLatin1(ddf::SkolAnaliz1::table_);
    d.initialOrder = QStringLiteral("Kodas");
    d.columns = {core::listColumn("Kodas"), core::listColumn("Pavadinimas")};
    d.orders = core::fieldNames({"Kodas"});
    // Ties the list to the card by class name, so it has to be the name under which the card is
    // registered below.
    d.documentClass = QString::fromLatin1(kAnalysisCardClass);
    // Goes with the copy branch in the card's constructor, which handles a request for a new
    // record as a copy.
    d.copies = true;
    core::registerDocumentList(registry, d);
    // The request is passed to the card, which chooses from it what to show. The query window's
    // factory ignores its request and passes on the area instead.
    registry.registerForm(QString::fromLatin1(kAnalysisCardClass), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TPoFSkolAnalizApibr2(r);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
    registry.registerForm(QString::fromLatin1(kAnalysisQueryClass), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TPoFSkolAnalizUzkl(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace debts
