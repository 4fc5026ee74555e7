/*
 * Shows the put-into-service, write-off and sale acts in one window class, lists them in another,
 * and lets the user pick a card for an act line in a dialog. ActWindow owns an ActModel holding
 * the act; header edits, line grid and labels are views of it, written into it when a field or
 * cell is left and refreshed together by showAct. Saving therefore commits the open cell and the
 * header first. ActListWindow opens the act window through the form registry, by the class name
 * registerActWindows registers, and reads its rows again when its subwindow is activated.
 */
#include "fixedassets/ui/act_windows.h"

#include "core/company_settings.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/mdi_area.h"
#include "core/ui/wait_cursor.h"
#include "core/ui/window_parts.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"
#include "core/widgets/search_panel.h"
#include "core/widgets/sort_grid.h"
#include "ddf/names.h"
#include "documents/work_table.h"
#include "fixedassets/acts/act_print.h"
#include "fixedassets/card_model.h"
#include "fixedassets/print_types.h"
#include "fixedassets/settings.h"
#include "platform/db/table.h"
#include "printforms/printing.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

QString awField(const char *f) { return QString::fromLatin1(f); }

// The service case leaves the switch instead of returning, so the function ends in a return for
// whatever value comes in. actClassName and actDocumentType are built the same way; a new ActKind
// needs a case in the three of them, or it would pass for a service act.
PickerCaller callerOf(ActKind kind) {
    switch (kind) {
    case ActKind::WriteOff: return PickerCaller::WriteOff;
    case ActKind::Sale: return PickerCaller::Sale;
    case ActKind::Service: break;
    }
    return PickerCaller::Service;
}

// The name serves twice: registerActWindows registers the act window under it and
// ActListWindow::actWindow asks for it, while the window's object name is the same text without
// its first letter.
const char *actClassName(ActKind kind) {
    switch (kind) {
    case ActKind::WriteOff: return "TfrmNurasAkt";
    case ActKind::Sale: return "TfrmPardAkt";
    case ActKind::Service: break;
    }
    return "TfrmEksplAkt";
}

int actDocumentType(ActKind kind) {
    switch (kind) {
    case ActKind::WriteOff: return kWriteOffActDocumentType;
    case ActKind::Sale: return kSaleActDocumentType;
    case ActKind::Service: break;
    }
    return kServiceActDocumentType;
}

// The modifier tells the keypad's plus from the one on the main keys, which stays an ordinary
// character for the cells.
bool isKeypadPlus(const QKeyEvent *k) { return k->key() == Qt::Key_Plus && (k->modifiers() & Qt::KeypadModifier); }

}  // namespace

// ---------------------------------------------------------------- lines

ActLinesModel::ActLinesModel(ActModel *act, QObject *parent) : QAbstractTableModel(parent), act_(act) {
    using C = Column;
    // In a service act the name and purchase date are read-only, and so are the columns added
    // below for that kind; the number typed into InvNr is what brings a card into the line. The
    // other two kinds let these fields be edited. Pavadinimas must stay the third column, because
    // the window stretches section 2.
    const bool service = act->kind() == ActKind::Service;
    columns_ << C{"Pos", QStringLiteral("Eil. Nr."), C::Whole, true} << C{"InvNr", QStringLiteral("Inv. Nr."), C::Text, true}
             << C{"Pavadinimas", QStringLiteral("Pavadinimas"), C::Text, !service}
             << C{"PirkData", QStringLiteral("Pirk. data"), C::Date, !service};
    switch (act->kind()) {
    case ActKind::Service:
        columns_ << C{"EksplData", QStringLiteral("Ekspl. data"), C::Date, false}
                 << C{"PradVerte", QStringLiteral("Prad. vertė"), C::Amount, false}
                 << C{"LikvVerte", QStringLiteral("Likv. vertė"), C::Amount, false};
        break;
    // The reason column has no field of its own, hence the null pointer. data() answers it from
    // the line's Priezastis before it would use the field, and columnOf() has to test the pointer
    // before comparing.
    case ActKind::WriteOff:
        columns_ << C{"LikvData", QStringLiteral("Nuraš. data"), C::Date, true}
                 << C{"PradVerte", QStringLiteral("Prad. vertė"), C::Amount, true}
                 << C{"NusdvSuma", QStringLiteral("Nusd. suma"), C::Amount, true}
                 << C{"LikvVerte", QStringLiteral("Likv. v."), C::Amount, true}
                 << C{nullptr, QStringLiteral("Priežastis"), C::Reason, false};
        break;
    case ActKind::Sale:
        columns_ << C{"PardData", QStringLiteral("Pard. data"), C::Date, true}
                 << C{"PradVerte", QStringLiteral("Prad. vertė"), C::Amount, true}
                 << C{"NusdvSuma", QStringLiteral("Nusd. suma"), C::Amount, true}
                 << C{"PardVerte", QStringLiteral("Pard. v."), C::Amount, true}
                 << C{nullptr, QStringLiteral("Priežastis"), C::Reason, false};
        break;
    }
}

// Finds a column by its field, since the positions after the fourth differ between the kinds of
// act. Gives -1 when this kind has no such column.
int ActLinesModel::columnOf(const char *field) const {
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_.at(c).field && qstrcmp(columns_.at(c).field, field) == 0) return c;
    return -1;
}

// For changes made directly in the ActModel, where no row signals were sent. A reset makes the
// view drop its current cell, so callers that want the cursor on a line set it again afterwards.
void ActLinesModel::reset() {
    beginResetModel();
    endResetModel();
}

int ActLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : act_->lineCount(); }
int ActLinesModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// Display and edit roles give the same text, so a cell editor opens with what the grid shows and
// setData() reads that text back. An amount of 12.5 appears as "12.50"; a null value appears as an
// empty cell, not as 0.00.
QVariant ActLinesModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const Column &c = columns_.at(index.column());
    if (c.kind == Column::Reason) return act_->reasonName(act_->lineValue(index.row(), "Priezastis"));
    const QVariant v = act_->lineValue(index.row(), c.field);
    if (v.isNull()) return QString();
    if (c.kind == Column::Amount) return QString::number(v.toDouble(), 'f', 2);
    return v.toString();
}

QVariant ActLinesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section < columns_.size()) return columns_.at(section).title;
    return QAbstractTableModel::headerData(section, o, role);
}

Qt::ItemFlags ActLinesModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && columns_.at(index.column()).editable) f |= Qt::ItemIsEditable;
    return f;
}

// Takes the text typed into a cell. A number in a service act goes through typeServiceNumber,
// which may refuse it; other fields are read by the column's kind and stored directly. A false
// return means that nothing typed was stored. Both paths that store end with edited(), on which
// the window recalculates its totals and toolbar.
bool ActLinesModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const Column &c = columns_.at(index.column());
    if (!c.editable) return false;
    const QString typed = value.toString();
    const int row = index.row();
    if (act_->kind() == ActKind::Service && qstrcmp(c.field, "InvNr") == 0) {
        // Kept so that a refused number can be put back; whether it was null also tells a line
        // just begun from one that had a card.
        const QVariant before = act_->lineValue(row, "InvNr");
        QString message;
        // Clearing the number is allowed and skips the check, so no message appears.
        if (typed.trimmed().isEmpty()) {
            act_->setLineValue(row, "InvNr", QVariant());
        } else if (!act_->typeServiceNumber(row, typed.trimmed(), &message)) {
            core::ShowErrorByCode(0, message);
            // The line's input is cancelled: a line that held nothing else goes.
            if (act_->lineValue(row, "Pavadinimas").isNull() && before.isNull()) {
                // The view must hear of the removal before the model loses the line. After it the
                // index passed in no longer denotes this line, so nothing below may use it; the
                // branch leads straight to the return.
                beginRemoveRows(QModelIndex(), row, row);
                act_->removeLine(row);
                endRemoveRows();
            } else {
                act_->setLineValue(row, "InvNr", before);
            }
            // Reported although the input failed, because the line may have gone and the totals
            // and toolbar have to follow.
            emit edited();
            return false;
        }
        // The whole row is announced, because accepting a number can change more cells than the
        // one typed into.
        emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
        emit edited();
        return true;
    }
    // Starts null, and a null stored means an empty field. Whole numbers and amounts that cannot
    // be read are refused and leave the line as it was. Text that is only spaces counts as empty,
    // but other text is stored as typed, with its outer spaces. The reason column is stopped by
    // the editable test above; its case completes the switch.
    QVariant v;
    switch (c.kind) {
    case Column::Whole:
        if (!ReadTypedValue(TypedKind::Whole, typed, &v)) return false;
        break;
    case Column::Amount:
        if (!ReadTypedValue(TypedKind::Amount, typed, &v)) return false;
        break;
    case Column::Date: ReadTypedValue(TypedKind::Date, typed, &v); break;
    case Column::Text:
        if (!typed.trimmed().isEmpty()) v = typed;
        break;
    case Column::Reason: return false;
    }
    act_->setLineValue(row, c.field, v);
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    emit edited();
    return true;
}

// ---------------------------------------------------------------- act window

ActWindow::ActWindow(ActKind kind, const QString &folder, QWidget *parent)
    : QWidget(parent), kind_(kind), folder_(folder),
      act_(std::make_unique<ActModel>(folder, kind, reloadModuleSettings().NPS)) {
    // Skips the leading letter of the class name. recordFormName() returns this object name, so
    // changing it changes the name the window gives for itself.
    setObjectName(QString::fromLatin1(actClassName(kind) + 1));
    const char *captions[] = {"IT elementų įvedimo į eksploataciją aktas", "IT elementų nurašymo aktas", "Pardavimo aktas"};
    const char *subjects[] = {"Dėl ilgalaikio turto įvedimo į eksploataciją", "Dėl ilgalaikio turto nurašymo",
                              "Dėl ilgalaikio turto pardavimo"};
    const char *confirms[] = {"Komisija patvirtino, kad šis turtas įsigytas ir perduotas naudoti ūkinėje veikloje:",
                              "Komisija patvirtino, kad šis turtas yra nurašytas ir nenaudojamas ūkinėje veikloje:",
                              "Komisija patvirtino, kad šis turtas yra parduotas ir nenaudojamas ūkinėje veikloje:"};
    // The enumerator's number indexes the text arrays above, so ActKind must keep the order
    // service, write-off, sale. Reordering it would put one act's wording on another.
    const int k = int(kind);
    setWindowTitle(QString::fromUtf8(captions[k]));
    auto *layout = new QVBoxLayout(this);
    auto *company = new QLabel(core::companySettings().company.IMPAV, this);
    company->setObjectName(QStringLiteral("lblImone"));
    layout->addWidget(company);
    auto *title = new QLabel(QStringLiteral("AKTAS\n") + QString::fromUtf8(subjects[k]), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    auto *head = new QGridLayout;
    // Creates a header edit, keyed in edits_ by its field name, and appends it to order_, so the
    // order of these calls is the order in which step() moves the focus. While the user types, the
    // names beside the codes are looked up again; showing_ suppresses that when the program itself
    // fills the edits.
    const auto add = [&](int row, int column, const char *label, const char *field, int pick, bool named) {
        QLineEdit *e = edits_.add(head, row, column, QString::fromUtf8(label), awField(field), pick, named, this);
        order_ << e;
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!showing_) showNames();
        });
        return e;
    };
    add(0, 0, "Nr.", "ID", 0, false)->setToolTip(QStringLiteral("Akto eilės Nr."));
    add(1, 0, "Data", "Data", 0, false)->setToolTip(QStringLiteral("Akto sukūrimo data"));
    add(2, 0, "Vieta", "Vieta", 0, false)->setToolTip(QStringLiteral("Akto sukūrimo vieta"));
    head->addWidget(new QLabel(QStringLiteral("TVIRTINU:"), this), 0, 4);
    add(1, 4, "Tvirtino", "Tvirtino", 1, true);
    add(2, 4, "Pareigos", "Pareigos", 0, false)->setToolTip(QStringLiteral("Aktą tvirtinančio asmens pareigos"));
    add(3, 4, "Tvirtinimo data", "TvirtData", 0, false)->setToolTip(QStringLiteral("Akto tvirtinimo data"));
    head->addWidget(new QLabel(QStringLiteral("Komisijos nariai:"), this), 4, 0);
    const char *members[] = {"Komisija1", "Komisija2", "Komisija3"};
    for (int i = 0; i < 3; ++i) {
        add(5 + i, 0, QByteArray::number(i + 1).append('.').constData(), members[i], 1, true);
        positions_[size_t(i)] = new QLabel(this);
        positions_[size_t(i)]->setObjectName(QStringLiteral("lblPareigos%1").arg(i + 1));
        head->addWidget(positions_[size_t(i)], 5 + i, 3);
    }
    add(5, 4, "Buhalteris", "Buhalter", 1, true);
    add(6, 4, "Padalinys", "Padal", kind == ActKind::Sale ? 0 : 16, true);
    // The responsible person's field has a different name in each act table set, so it is taken
    // from actTables(); showNames() must ask for the same one.
    const char *person = actTables(kind).person;
    add(7, 4, kind == ActKind::Service ? "Mat.ats. asmuo" : kind == ActKind::Sale ? "Mat.atsak." : "Mat.ats.", person, 1, true);
    // The free texts take the whole width.
    QLineEdit *text = kind == ActKind::Service
                          ? add(8, 0, "Komentaras", "Koment", 0, false)
                          : add(8, 0, kind == ActKind::WriteOff ? "Nurašymo priežastis:" : "Pardavimo priežastis:", "Priezastis", 0, false);
    head->addWidget(text, 8, 1, 1, 6);
    head->setColumnStretch(2, 1);
    head->setColumnStretch(6, 1);
    layout->addLayout(head);

    auto *actButtons = new QHBoxLayout;
    const char *moves[] = {"Pirmas", "Ankstesnis", "Kitas", "Paskutinis"};
    // The button's number is cast to ActModel::Move, so the captions must stand in the order of
    // its enumerators. The same number forms the object name.
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(this, actButtons, QString::fromUtf8(moves[i]), [this, i] { moveAct(ActModel::Move(i)); })
            ->setObjectName(QStringLiteral("btnAktas%1").arg(i));
    actButtons->addStretch(1);
    if (kind == ActKind::WriteOff)
        core::addPlainButton(this, actButtons, QStringLiteral("Nurašymą į EXCEL"), [this] { ExportToExcel(); })
            ->setObjectName(QStringLiteral("btnExcel"));
    layout->addLayout(actButtons);

    // The lines.
    auto *linesPage = new QWidget(this);
    auto *ll = new QVBoxLayout(linesPage);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(new QLabel(QString::fromUtf8(confirms[k]), linesPage));
    ll->addWidget(new QLabel(QStringLiteral("Ilgalaikio turto elementų sąrašas"), linesPage));
    // The line model borrows the ActModel and keeps no lines of its own. Whoever adds or removes
    // lines in act_ directly must call lines_->reset() afterwards, or the grid keeps showing the
    // old rows.
    lines_ = new ActLinesModel(act_.get(), this);
    grid_ = new QTableView(linesPage);
    grid_->setObjectName(QStringLiteral("dbgEilutes"));
    core::setUpRowGrid(grid_, lines_);
    grid_->verticalHeader()->setDefaultSectionSize(18);
    grid_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    grid_->installEventFilter(this);
    connect(lines_, &ActLinesModel::edited, this, [this] {
        showTotals();
        updateToolbar();
    });
    ll->addWidget(grid_, 1);
    auto *sums = new QHBoxLayout;
    sums->addWidget(new QLabel(QStringLiteral("Iš viso:"), linesPage));
    // A service act sums one column, the other kinds three. The labels not created here stay
    // unset, which showTotals() tests for.
    const int totalCount = kind == ActKind::Service ? 1 : 3;
    for (int i = 0; i < totalCount; ++i) {
        totals_[size_t(i)] = new QLabel(linesPage);
        totals_[size_t(i)]->setObjectName(QStringLiteral("lblSuma%1").arg(i + 1));
        sums->addWidget(totals_[size_t(i)]);
    }
    if (kind == ActKind::Service) totals_[0]->setToolTip(QStringLiteral("Aktą sudarančių elementų prad. verčių suma"));
    core::addPlainButton(linesPage, sums, QStringLiteral("Suma"), [this] { showTotals(); })
        ->setToolTip(QStringLiteral("Suskaičiuoti sumą"));
    sums->addStretch(1);
    const char *lineMoves[] = {"Pirmas", "Ankstesnis", "Kitas", "Paskutinis"};
    for (int i = 0; i < 4; ++i)
        core::addPlainButton(linesPage, sums, QString::fromUtf8(lineMoves[i]), [this, i] {
            const int rows = act_->lineCount();
            if (rows == 0) return;
            // With no current line the move counts from row 0. Of 5 lines with none current,
            // "Kitas" goes to row min(4, 0 + 1) = 1; on the last row it gives min(4, 4 + 1) = 4
            // and stays there. The column is kept.
            const int at = std::max(0, currentLine());
            const int to = i == 0 ? 0 : i == 1 ? std::max(0, at - 1) : i == 2 ? std::min(rows - 1, at + 1) : rows - 1;
            grid_->setCurrentIndex(lines_->index(to, std::max(0, grid_->currentIndex().column())));
        })->setObjectName(QStringLiteral("btnEilute%1").arg(i));
    core::addPlainButton(linesPage, sums, QStringLiteral("Naikinti"), [this] {
        const int row = currentLine();
        // The question is put only when there is a line to delete. The line leaves the ActModel at
        // once; the tables follow when the act is saved.
        if (row < 0 || !core::AskYesNo(QStringLiteral("Naikinti šį įrašą?"))) return;
        act_->removeLine(row);
        lines_->reset();
        showTotals();
        updateToolbar();
    })->setObjectName(QStringLiteral("btnNaikinti"));
    ll->addLayout(sums);

    // Only the write-off act gets a second page with the ledger operation. The labels, grid and
    // buttons made here do not exist in the other kinds, so code that touches them must check the
    // kind first, as showOperation() does.
    if (kind == ActKind::WriteOff) {
        pages_ = new QTabWidget(this);
        pages_->addTab(linesPage, QStringLiteral("Elementai"));
        auto *opPage = new QWidget(pages_);
        auto *ol = new QVBoxLayout(opPage);
        auto *og = new QGridLayout;
        const char *opCaptions[] = {"Operacijos Nr.", "Data", "Komentaras", "Debetas", "Kreditas"};
        for (int i = 0; i < 5; ++i) {
            // Three captions go in the first row and two in the second, each followed by its
            // value. Index 1 puts its caption in column 2 and its value in column 3 of row 0;
            // index 4 gives 2 * (4 - 3) = 2 and 3 in row 1.
            og->addWidget(new QLabel(QString::fromUtf8(opCaptions[i]), opPage), i < 3 ? 0 : 1, i < 3 ? 2 * i : 2 * (i - 3));
            opLabels_[size_t(i)] = new QLabel(opPage);
            opLabels_[size_t(i)]->setObjectName(QStringLiteral("lblOperacija%1").arg(i));
            og->addWidget(opLabels_[size_t(i)], i < 3 ? 0 : 1, i < 3 ? 2 * i + 1 : 2 * (i - 3) + 1);
        }
        ol->addLayout(og);
        operationGrid_ = new QTableWidget(0, 4, opPage);
        operationGrid_->setObjectName(QStringLiteral("dbgOperacija"));
        operationGrid_->setHorizontalHeaderLabels({QStringLiteral("Buh. sąsk."), QStringLiteral("Sąskaitos pavadinimas"),
                                                   QStringLiteral("Debetas"), QStringLiteral("Kreditas")});
        operationGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        operationGrid_->verticalHeader()->hide();
        operationGrid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        ol->addWidget(operationGrid_, 1);
        auto *ob = new QHBoxLayout;
        newOperation_ = core::addPlainButton(opPage, ob, QStringLiteral("Nauja operacija"), [this] { NewOperation(); });
        newOperation_->setObjectName(QStringLiteral("btnNaujaOperacija"));
        removeOperation_ = core::addPlainButton(opPage, ob, QStringLiteral("Pašalinti operaciją"), [this] { RemoveOperation(); });
        removeOperation_->setObjectName(QStringLiteral("btnPasalintiOperacija"));
        ob->addStretch(1);
        ol->addLayout(ob);
        pages_->addTab(opPage, QStringLiteral("Buhalterinė operacija"));
        layout->addWidget(pages_, 1);
    } else {
        layout->addWidget(linesPage, 1);
    }
    // Has to come after the widgets are built, because showAct() writes to the header edits, the
    // totals and, for a write-off, the operation page.
    act_->move(ActModel::Move::First);
    showAct();
    resize(900, 680);
}

ActWindow::~ActWindow() = default;

QString ActWindow::recordFormName() const { return objectName(); }

QLineEdit *ActWindow::edit(const char *field) const { return edits_.edit(awField(field)); }
QLabel *ActWindow::nameLabel(const char *field) const { return edits_.nameLabel(awField(field)); }

// Gives -1 when the grid has no current cell, for instance after a model reset.
int ActWindow::currentLine() const {
    const QModelIndex i = grid_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Looks names up by what stands in the edits, not by what the act holds, so they follow the typing
// before a field is left. A blank edit is passed on as a null value. Edits without a name label
// are skipped.
void ActWindow::showNames() {
    const auto code = [&](const char *f) { return edit(f) ? edit(f)->text().trimmed() : QString(); };
    for (const char *f : {"Tvirtino", "Buhalter", "Komisija1", "Komisija2", "Komisija3", actTables(kind_).person})
        if (QLabel *l = nameLabel(f)) l->setText(act_->personName(code(f).isEmpty() ? QVariant() : QVariant(code(f))));
    if (QLabel *l = nameLabel("Padal")) l->setText(act_->departmentName(code("Padal").isEmpty() ? QVariant() : QVariant(code("Padal"))));
    const char *members[] = {"Komisija1", "Komisija2", "Komisija3"};
    for (int i = 0; i < 3; ++i)
        positions_[size_t(i)]->setText(act_->personPosition(code(members[i]).isEmpty() ? QVariant() : QVariant(code(members[i]))));
}

// Brings the window in line with the ActModel after a load, save, move or deletion. Text in the
// edits that was not yet taken over is overwritten, so callers that want it commit the header
// first. showing_ keeps the setText calls from looking names up once per field with half the
// header still old; one showNames() follows. Without an act the edits are disabled.
void ActWindow::showAct() {
    showing_ = true;
    for (const auto &[field, e] : edits_.edits) e->setText(act_->headerText(field.toLatin1().constData()));
    showing_ = false;
    showNames();
    lines_->reset();
    showTotals();
    showOperation();
    for (auto &[field, e] : edits_.edits) e->setEnabled(act_->hasAct());
    updateToolbar();
}

// The model gives three sums for whichever kind of act; those without a label are passed over.
void ActWindow::showTotals() {
    const std::array<double, 3> t = act_->totals();
    for (int i = 0; i < 3; ++i)
        if (totals_[size_t(i)]) totals_[size_t(i)]->setText(ActTotalText(t[size_t(i)]));
}

// When the operation is not found, its number, date and comment are shown as the model gives them,
// but the totals stay blank, so that a missing operation does not look like one of 0.00. A line
// shows an empty cell on the side that is zero.
void ActWindow::showOperation() {
    if (kind_ != ActKind::WriteOff) return;
    const ActModel::OperationView op = act_->operation();
    opLabels_[0]->setText(op.number);
    opLabels_[1]->setText(op.date);
    opLabels_[2]->setText(op.comment);
    opLabels_[3]->setText(op.found ? QString::asprintf("%10.2f", op.debit) : QString());
    opLabels_[4]->setText(op.found ? QString::asprintf("%10.2f", op.credit) : QString());
    operationGrid_->setRowCount(int(op.lines.size()));
    for (int r = 0; r < op.lines.size(); ++r) {
        const auto &l = op.lines.at(r);
        const QString cells[] = {l.account, l.name, l.debit != 0 ? QString::number(l.debit, 'f', 2) : QString(),
                                 l.credit != 0 ? QString::number(l.credit, 'f', 2) : QString()};
        for (int c = 0; c < 4; ++c) operationGrid_->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Both follow the act's link, whether or not the ledger still holds it.
    newOperation_->setEnabled(act_->hasAct() && !act_->hasOperation());
    removeOperation_->setEnabled(act_->hasAct() && act_->hasOperation());
}

void ActWindow::updateToolbar() { core::showToolbarStateOf(this, *this); }

// Takes a header edit into the act when the focus leaves it or before a save. Text equal to the
// act's is left alone, so merely passing through a field does not change the act. Dates, free
// texts and whole numbers are read in their own ways; a new header field that is neither a date
// nor listed among the texts is treated as a whole number.
void ActWindow::headerLeft(const QString &field, QLineEdit *e) {
    if (showing_ || !act_->hasAct()) return;
    const QByteArray name = field.toLatin1();
    const QString before = act_->headerText(name.constData());
    if (e->text() == before) return;
    QVariant v;
    const QString typed = e->text();
    if (field == QLatin1String("Data") || field == QLatin1String("TvirtData")) {
        ReadTypedValue(TypedKind::Date, typed, &v);
    } else if (field == QLatin1String("Vieta") || field == QLatin1String("Pareigos") ||
               field == QLatin1String("Priezastis") || field == QLatin1String("Koment")) {
        if (!typed.trimmed().isEmpty()) v = typed;
    } else if (!ReadTypedValue(TypedKind::Whole, typed, &v)) {
        // The bad text stays in the edit and the act keeps its old value. That difference is how
        // commitHeader() recognises the refusal.
        core::takeFocusInOwnWindow(e);
        return;
    }
    act_->setHeader(name.constData(), v);
    // The act's own form of the value replaces what was typed. The flag covers these setText
    // calls, and also the one on the position below, so that the names are looked up once at the
    // end.
    showing_ = true;
    e->setText(act_->headerText(name.constData()));
    // The approver's position follows the approver.
    if (field == QLatin1String("Tvirtino")) {
        // Changing the approver overwrites a position typed by hand. If the approver is cleared or
        // has no position, the field is emptied.
        act_->setHeader("Pareigos", act_->personPosition(v).isEmpty() ? QVariant() : QVariant(act_->personPosition(v)));
        edit("Pareigos")->setText(act_->headerText("Pareigos"));
    }
    showing_ = false;
    showNames();
    updateToolbar();
}

// Commits the header edits one by one and stops at the first that was refused. Suppose Padal holds
// 12 and "12a" was typed and refused: the edit still says "12a", the act says "12", and the result
// is false. Without an act headerLeft() does nothing, and the edits already match what showAct()
// put there.
bool ActWindow::commitHeader() {
    for (const auto &[field, e] : edits_.edits) {
        headerLeft(field, e);
        if (e->text() != act_->headerText(field.toLatin1().constData())) return false;
    }
    return true;
}

// Moves the focus to the next or previous enabled header edit, wrapping round at the ends. There
// are 13 edits, so going back from the first gives (0 - 1 + 13) % 13 = 12, the free text. The
// count is added before the remainder because -i would otherwise give a negative index; at the
// largest i, 13, the search arrives back at its start and ends.
void ActWindow::step(QWidget *from, bool next) {
    const qsizetype at = order_.indexOf(from);
    if (at < 0) return;
    for (qsizetype i = 1; i <= order_.size(); ++i) {
        QWidget *w = order_.at((at + (next ? i : -i) + order_.size()) % order_.size());
        if (w->isEnabled()) {
            w->setFocus();
            if (auto *l = qobject_cast<QLineEdit *>(w)) l->selectAll();
            return;
        }
    }
}

void ActWindow::ShowAct(int id) {
    act_->move(ActModel::Move::First);
    act_->load(id);
    showAct();
}

void ActWindow::StartNewAct() {
    // An act with unsaved edits is saved first. If that fails, the window stays on it with the
    // message already shown, and no new act begins.
    if (act_->isModified() && !SaveAct()) return;
    act_->startNew();
    showAct();
    edit("Data")->setFocus();
}

// Saves what the user sees. The ActModel knows nothing of an open cell editor or of a header edit
// that still has the focus, so both are committed before save(). On failure the edits stay as they
// are for correction; on success the act is shown again from the model.
bool ActWindow::SaveAct() {
    core::commitOpenCellEditor(grid_);
    if (!commitHeader()) return false;
    QString error;
    if (!act_->save(&error)) {
        core::ShowErrorByCode(0, error);
        return false;
    }
    showAct();
    return true;
}

void ActWindow::DeleteAct() {
    bool go = false;
    switch (kind_) {
    case ActKind::WriteOff: go = act_->hasAct() && core::AskYesNo(QStringLiteral("Naikinti šį aktą?")); break;
    // The put-into-service act asks before it looks whether there is an act.
    case ActKind::Service: go = core::AskYesNo(QStringLiteral("Naikinti šį įrašą?")) && act_->hasAct(); break;
    case ActKind::Sale: go = act_->hasAct() && core::AskYesNo(QStringLiteral("Naikinti šį įrašą?")); break;
    }
    // After a deletion the window goes to the first act. If the deletion fails, the message is
    // shown and the same act remains.
    if (go) {
        QString error;
        if (act_->remove(&error))
            act_->move(ActModel::Move::First);
        else
            core::ShowErrorByCode(0, error);
    }
    showAct();
}

// Leaving an act saves it, without asking. A refused save cancels the move, so the faulty act
// stays in view.
void ActWindow::moveAct(ActModel::Move where) {
    if (!SaveAct()) return;
    act_->move(where);
    showAct();
}

void ActWindow::PickCardForLine() {
    if (!act_->hasAct()) return;
    core::commitOpenCellEditor(grid_);
    int row = currentLine();
    const bool fresh = row < 0 || !act_->lineValue(row, "InvNr").toString().trimmed().isEmpty();
    if (fresh) row = act_->addLine();
    // The new line has to be in the grid before the picker opens, since the dialog runs its own
    // event loop and the grid may be painted meanwhile.
    lines_->reset();
    const QString picked = PickInventoryNumber(folder_, callerOf(kind_), this);
    updateToolbar();
    // A reused line stays if it already has a name; it held data before the picker was opened.
    if (picked.isEmpty()) {
        // No card: the line being inserted goes.
        if (fresh || act_->lineValue(row, "Pavadinimas").isNull()) act_->removeLine(row);
        lines_->reset();
        showTotals();
        updateToolbar();
        return;
    }
    act_->fillLineFromCard(row, picked);
    // For a service act the number is set here, after the other fields have been filled from the
    // card. The other kinds rely on fillLineFromCard() alone.
    if (kind_ == ActKind::Service) act_->setLineValue(row, "InvNr", picked);
    lines_->reset();
    // The reset above took the current cell away. Putting it on the number makes another keypad
    // plus add the next card.
    grid_->setCurrentIndex(lines_->index(row, lines_->columnOf("InvNr")));
    showTotals();
    updateToolbar();
}

// The header and the open cell are committed first, so that the operation is posted from what the
// user sees. A refusal without error text passes without a message. showAct() runs either way,
// because the enabling of both operation buttons depends on the act's link.
void ActWindow::NewOperation() {
    if (!commitHeader()) return;
    core::commitOpenCellEditor(grid_);
    QString error;
    if (!act_->PostOperation(core::promptAnswers(), &error) && !error.isEmpty()) core::ShowErrorByCode(0, error);
    showAct();
}

void ActWindow::RemoveOperation() {
    // Asked before the model is called; prompts that the model itself needs go through
    // promptAnswers().
    if (!core::AskYesNo(QStringLiteral("Naikinti buhalterinę operaciją ?"))) return;
    QString error;
    if (!act_->RemoveOperation(core::promptAnswers(), &error) && !error.isEmpty()) core::ShowErrorByCode(0, error);
    showAct();
}

QString ActWindow::ExportToExcel() {
    core::WaitCursor wait;
    excel::Workbook book = WriteOffWorkbook(*act_, core::companySettings().company.IMPAV);
    return core::FinishExcel(book, QStringLiteral("NURASYM"));
}

void ActWindow::recordPrint() { printforms::ShowPrintFormList(actDocumentType(kind_), 1, act_.get()); }

void ActWindow::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> ActWindow::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionPasalinti, core::ActionSpausdinti,
                              core::ActionNutraukti});
}

// While there are unsaved edits, a new act and printing are withheld: the act must be saved or the
// window cancelled first. With no edits there is nothing to save, so that action is withheld
// instead.
core::ToolbarState ActWindow::toolbarState() const {
    if (act_->isModified()) return core::availableOnly({core::ActionGerai, core::ActionNutraukti, core::ActionPasalinti});
    return core::availableOnly({core::ActionNaujas, core::ActionNutraukti, core::ActionSpausdinti, core::ActionPasalinti});
}

// Applies an open request to the window. A new record takes precedence over a key; with neither,
// the window stays on the act it already shows, which after construction is the first.
void ActWindow::reopen(const core::OpenRequest &request) {
    if (request.NewRecordRequested)
        StartNewAct();
    else if (request.RecordKey.isValid())
        ShowAct(request.RecordKey.toInt());
}

// Handles the grid's keys and the leaving of header edits. Returning true swallows the key, so the
// grid does not also act on it.
bool ActWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QModelIndex i = grid_->currentIndex();
        // The picker opens from the number column, or when there is no current cell or no line
        // yet. In other columns the key goes on to the grid.
        if (isKeypadPlus(k) && (!i.isValid() || i.column() == lines_->columnOf("InvNr") || act_->lineCount() == 0)) {
            PickCardForLine();
            return true;
        }
        // Insert, or Down on the last line, appends a line; Down further up moves the cursor as
        // usual. An empty act takes both keys as a request for its first line.
        if (k->key() == Qt::Key_Insert || (k->key() == Qt::Key_Down && (act_->lineCount() == 0 || i.row() == act_->lineCount() - 1))) {
            if (!act_->hasAct()) return true;
            // One unnumbered line at the end is enough. Without this test, holding Down would pile
            // up blank lines.
            if (act_->lineCount() > 0 && act_->lineValue(act_->lineCount() - 1, "InvNr").isNull()) return true;
            core::commitOpenCellEditor(grid_);
            const int row = act_->addLine();
            lines_->reset();
            grid_->setCurrentIndex(lines_->index(row, lines_->columnOf("InvNr")));
            updateToolbar();
            return true;
        }
    }
    if (auto *line = qobject_cast<QLineEdit *>(o)) {
        // A header edit carries its field name as object name, which is how headerLeft() and
        // takeKey() know the field. On leaving the field the event is not swallowed, so the focus
        // change itself goes through.
        const QString field = line->objectName();
        if (e->type() == QEvent::KeyPress) {
            auto *k = static_cast<QKeyEvent *>(e);
            if (edits_.takeKey(field, line, k, [&](bool next) { step(line, next); })) return true;
        } else if (core::leavesField(e, o)) {
            headerLeft(field, line);
        }
    }
    return QWidget::eventFilter(o, e);
}

void ActWindow::closeEvent(QCloseEvent *e) {
    // Closing cancels the act's and the line's unsaved edits.
    act_->discard();
    e->accept();
}

// ---------------------------------------------------------------- list

ActListWindow::ActListWindow(ActKind kind, const QString &folder, QWidget *parent)
    : QWidget(parent), kind_(kind), folder_(folder) {
    // As in the act window, the arrays here follow the numeric order of ActKind.
    const char *names[] = {"frmEA_List", "frmNA_List", "frmPA_List"};
    const char *captions[] = {"IT eksploatacijos aktai", "IT nurašymo aktai", "IT pardavimo aktai"};
    setObjectName(QString::fromLatin1(names[int(kind)]));
    setWindowTitle(QString::fromUtf8(captions[int(kind)]));
    auto *layout = new QVBoxLayout(this);
    QStringList titles{QStringLiteral("Akto Nr."), QStringLiteral("Data"), QStringLiteral("IT kort. sk."), QStringLiteral("Prad. vertė")};
    QStringList lineTitles{QStringLiteral("Inv. Nr."), QStringLiteral("Pavadinimas")};
    switch (kind) {
    case ActKind::Service:
        titles << QStringLiteral("Lik. vertė") << QStringLiteral("Mat. atsakingas asmuo");
        lineTitles << QStringLiteral("Pirk. data");
        break;
    case ActKind::WriteOff:
        titles << QStringLiteral("Nusidėv.") << QStringLiteral("Lik. vertė");
        lineTitles << QStringLiteral("Nuraš. data");
        break;
    case ActKind::Sale:
        titles << QStringLiteral("Pard. vertė");
        lineTitles << QStringLiteral("Pard. data");
        break;
    }
    acts_ = new QTableWidget(0, int(titles.size()), this);
    acts_->setObjectName(QStringLiteral("dbgAktai"));
    acts_->setHorizontalHeaderLabels(titles);
    acts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    acts_->setSelectionBehavior(QAbstractItemView::SelectRows);
    acts_->setSelectionMode(QAbstractItemView::SingleSelection);
    acts_->verticalHeader()->hide();
    acts_->verticalHeader()->setDefaultSectionSize(18);
    acts_->installEventFilter(this);
    connect(acts_, &QTableWidget::cellDoubleClicked, this, [this] { OpenSelectedAct(); });
    // Moving through the acts shows the lines of the current one. refresh() also sets this off
    // while it refills the grid, so showLines() must cope with a row that no longer fits rows_.
    connect(acts_, &QTableWidget::currentCellChanged, this, [this] { showLines(); });
    layout->addWidget(acts_, 2);
    lines_ = new QTableWidget(0, int(lineTitles.size()), this);
    lines_->setObjectName(QStringLiteral("dbgEilutes"));
    lines_->setHorizontalHeaderLabels(lineTitles);
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->verticalHeader()->hide();
    lines_->verticalHeader()->setDefaultSectionSize(18);
    lines_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    layout->addWidget(lines_, 1);
    if (kind == ActKind::Service) {
        comment_ = new QLineEdit(this);
        comment_->setObjectName(QStringLiteral("edKomentaras"));
        comment_->setReadOnly(true);
        layout->addWidget(comment_);
    }
    // Comes after the grids and the comment edit exist, because showLines() fills them.
    refresh();
    resize(640, 520);
}

// Reads the acts again and keeps the cursor on the same act by its number, not by its row. If act
// 7 stood in row 2 and now stands in row 3, row 3 is selected; if it has gone, the first row is.
// rows_ is replaced before the grid changes, so handlers running during the refill read the new
// list.
void ActListWindow::refresh() {
    const int kept = acts_->currentRow() >= 0 && acts_->currentRow() < rows_.size() ? rows_.at(acts_->currentRow()).id : -1;
    rows_ = ReadActList(folder_, kind_);
    acts_->setRowCount(int(rows_.size()));
    int select = rows_.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows_.size(); ++r) {
        const ActListRow &a = rows_.at(r);
        QStringList cells{QString::number(a.id), a.date, QString::number(a.cards), QString::number(a.sums[0], 'f', 2)};
        // The cells added here must match the titles set in the constructor for the kind, in
        // number and order. What sums[1] means therefore depends on the kind.
        switch (kind_) {
        case ActKind::Service: cells << QString::number(a.sums[1], 'f', 2) << a.person; break;
        case ActKind::WriteOff: cells << QString::number(a.sums[1], 'f', 2) << QString::number(a.sums[2], 'f', 2); break;
        case ActKind::Sale: cells << QString::number(a.sums[1], 'f', 2); break;
        }
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c == 0) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            acts_->setItem(r, c, item);
        }
        if (a.id == kept) select = r;
    }
    if (select >= 0) acts_->selectRow(select);
    // Called outright, because selecting the row that is already current sends no change signal,
    // although the act's lines may differ since the last read.
    showLines();
    core::showToolbarStateOf(this, *this);
}

// Reads the lines of the current act from the tables at each call, so they are not cached between
// acts. With no valid row both the grid and the comment are cleared. value(c) gives empty text
// where a line has fewer than three values.
void ActListWindow::showLines() {
    const int r = acts_->currentRow();
    const QList<QStringList> lines = r >= 0 && r < rows_.size() ? ReadActListLines(folder_, kind_, rows_.at(r).id) : QList<QStringList>();
    lines_->setRowCount(int(lines.size()));
    for (int i = 0; i < lines.size(); ++i)
        for (int c = 0; c < 3; ++c) lines_->setItem(i, c, new QTableWidgetItem(lines.at(i).value(c)));
    if (comment_) comment_->setText(r >= 0 && r < rows_.size() ? rows_.at(r).comment : QString());
}

// Goes through the registry, so an act window that is already open is used again. The result is
// null if the form cannot be opened or is of another class, and callers test for that.
ActWindow *ActListWindow::actWindow() {
    core::OpenRequest request(QString::fromLatin1(actClassName(kind_)));
    return qobject_cast<ActWindow *>(core::FormRegistry::instance().openSingle(request, core::enclosingMdiArea(this)));
}

void ActListWindow::OpenSelectedAct() {
    const int r = acts_->currentRow();
    if (r < 0 || r >= rows_.size()) return;
    // The id is copied before the act window opens, since a refresh of this list replaces rows_.
    const int id = rows_.at(r).id;
    if (ActWindow *w = actWindow()) w->ShowAct(id);
}

void ActListWindow::NewAct() {
    if (ActWindow *w = actWindow()) w->StartNewAct();
}

void ActListWindow::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> ActListWindow::offeredActions() const {
    if (kind_ == ActKind::Sale) return core::offeredOnly({core::ActionGerai, core::ActionNaujas});
    return core::offeredOnly({core::ActionGerai, core::ActionNaujas, core::ActionNutraukti});
}

// An empty service or write-off list withholds ActionGerai. The sale list answers the same with or
// without rows; OpenSelectedAct() itself returns when no act is current.
core::ToolbarState ActListWindow::toolbarState() const {
    if (kind_ == ActKind::Sale) return core::availableOnly({core::ActionGerai, core::ActionNaujas});
    if (rows_.isEmpty()) return core::availableOnly({core::ActionNaujas, core::ActionNutraukti});
    return core::availableOnly({core::ActionGerai, core::ActionNaujas, core::ActionNutraukti});
}

QString ActListWindow::recordFormName() const { return objectName(); }

// Enter opens the act, as a double click does, and must be caught here before the table handles
// the key itself.
bool ActListWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == acts_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelectedAct();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// ---------------------------------------------------------------- picker

TfrmSelInvNr::TfrmSelInvNr(const QString &folder, PickerCaller caller, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelInvNr"));
    setWindowTitle(QStringLiteral("Pasirinkite Inv. Nr."));
    using T = db::FieldType;
    using documents::WorkField;
    // The picker works on a table of its own in the work folder, so that the filter, the search
    // and the sorted grid can treat the candidates like a database table.
    db::TableDef def;
    def.fields = {WorkField("Nr", T::AutoInc), WorkField("InNr", T::Alpha, 10), WorkField("Pavad", T::Alpha, 60),
                  WorkField("Data", T::Alpha, 10), WorkField("Data1", T::Date)};
    def.indexes = {documents::WorkKey()};
    for (const char *f : {"InNr", "Pavad", "Data", "Data1"}) {
        db::IndexDef i;
        // Every index bears the name of its one field, which lets setIndex() and setIndexColumns()
        // below use field names. InNr is unique and distinguishes case, so "a1" and "A1" are two
        // cards; the other columns may repeat and are sorted without regard to case.
        i.name = QString::fromLatin1(f);
        i.fields = {i.name};
        i.unique = qstrcmp(f, "InNr") == 0;
        i.caseInsensitive = !i.unique;
        def.indexes << i;
    }
    // The candidates are this picker's own and go with it.
    candidates_ = std::make_unique<documents::WorkTable>(core::session().workFolder, QStringLiteral("IT"), def);
    // The values stand in the order of def.fields, with a null in the place of the self-numbering
    // Nr. Empty dates are stored as null rather than as empty text.
    QList<QVariantList> rows;
    for (const PickerCandidate &c : PickerCandidates(folder, caller))
        rows << QVariantList{QVariant(), c.invNr, c.name, c.date.isEmpty() ? QVariant() : QVariant(c.date),
                             c.serviceDate.isEmpty() ? QVariant() : QVariant(c.serviceDate)};
    candidates_->replace(rows);
    // Opened after the rows have been written, and read-only, because the dialog only displays
    // them. The list starts in order of inventory number.
    table_ = std::make_unique<db::Table>(candidates_->folder(), candidates_->name());
    table_->open(db::OpenMode::ReadOnly);
    table_->setIndex(QStringLiteral("InNr"));

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *filter = new core::TFilterButton(this);
    filter->setObjectName(QStringLiteral("FilterButton1"));
    filter->setText(QStringLiteral("Filtras"));
    filter->SetDBDataSet(table_.get());
    top->addWidget(filter);
    auto *find = new core::TFindButton(this);
    find->setObjectName(QStringLiteral("FindButton1"));
    find->setText(QStringLiteral("Paieška"));
    find->SetDBDataSet(table_.get());
    top->addWidget(find);
    top->addStretch(1);
    layout->addLayout(top);
    source_ = new core::TDataSource(this);
    source_->setTable(table_.get());
    grid_ = new core::TDBSortGrid(this);
    grid_->setObjectName(QStringLiteral("DBSortGrid1"));
    grid_->setDataSource(source_, {{QStringLiteral("InNr"), QStringLiteral("Inv.Nr")},
                                   {QStringLiteral("Pavad"), QStringLiteral("Pavadinimas")},
                                   {QStringLiteral("Data"), PickerDateTitle(caller)},
                                   {QStringLiteral("Data1"), QStringLiteral("Ekspl. data")}});
    grid_->setIndexColumns({QStringLiteral("InNr"), QStringLiteral("Pavad"), QStringLiteral("Data"), QStringLiteral("Data1")});
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setColumnWidth(0, 70);
    grid_->setColumnWidth(1, 260);
    grid_->setColumnWidth(2, 80);
    // The widths add up: 260 for the name and 80 for the date give the 340 used here, so the grid
    // fills the same space. Column 2 is hidden rather than left out, which keeps the column
    // positions the same for every caller.
    if (!PickerDateShown(caller)) {
        // The date column gives its width to the name.
        grid_->setColumnWidth(1, 340);
        grid_->setColumnHidden(2, true);
    }
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    // The filter and search buttons work on the same table as the grid, behind its back. After a
    // filter the grid has to read its rows again; after a find it moves to the record where the
    // table's cursor now stands.
    connect(filter, &core::TFilterButton::filterChanged, this, [this] { source_->notifyDataSetChanged(); });
    connect(find, &core::TFindButton::recordFound, this, [this] { grid_->syncToCursor(); });
    layout->addWidget(grid_, 1);
    search_ = new core::TSearchPanel(this);
    search_->setDBSortGrid(grid_);
    layout->addWidget(search_);
    // A first row is made current, so Enter at once picks it.
    if (grid_->gridModel()->rowCount() > 0) grid_->setCurrentIndex(grid_->gridModel()->index(0, 0));
    resize(560, 420);
}

// The grid and the data source are child objects and outlive the members, so they are detached
// before the table they point to is closed. The table in turn closes before candidates_, the work
// table beneath it, is destroyed.
TfrmSelInvNr::~TfrmSelInvNr() {
    grid_->setDataSource(nullptr);
    source_->setTable(nullptr);
    table_.reset();
}

int TfrmSelInvNr::candidateCount() const { return grid_->gridModel()->rowCount(); }

// Accepting and rejecting a QDialog both end here, so closing with Esc also returns the current
// row. The result is empty only when no row is current, as with no candidates.
void TfrmSelInvNr::done(int r) {
    // By any means of closing: the row under the cursor.
    const QModelIndex i = grid_->currentIndex();
    picked_ = i.isValid() ? grid_->gridModel()->text(i.row(), QStringLiteral("InNr")) : QString();
    QDialog::done(r);
}

bool TfrmSelInvNr::eventFilter(QObject *o, QEvent *e) {
    if (o == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// The result of exec() is not used, because picked() holds the answer however the dialog was
// closed. An empty text means no card, and the dialog's work table goes when the function returns.
QString PickInventoryNumber(const QString &folder, PickerCaller caller, QWidget *parent) {
    TfrmSelInvNr dialog(folder, caller, parent);
    dialog.exec();
    return dialog.picked();
}

// Registers one act window and one list for each kind of act, and the picker by itself. The
// factories run long after this loop has ended, so they capture the kind by value.
void registerActWindows(core::FormRegistry &registry) {
    for (ActKind kind : {ActKind::Service, ActKind::WriteOff, ActKind::Sale}) {
        registry.registerForm(QString::fromLatin1(actClassName(kind)), core::FormKind::F,
                              [kind](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                                  auto *w = new ActWindow(kind, core::session().dataFolder);
                                  core::showWindow(w, area, {}, true);
                                  // The request is applied once the window is shown, since
                                  // starting a new act puts the focus into its date field.
                                  w->reopen(r);
                                  return w;
                              });
        const char *lists[] = {"TfrmEA_List", "TfrmNA_List", "TfrmPA_List"};
        registry.registerForm(QString::fromLatin1(lists[int(kind)]), core::FormKind::N,
                              [kind](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                                  auto *w = new ActListWindow(kind, core::session().dataFolder);
                                  core::showWindow(w, area, {}, true);
                                  // Acts saved meanwhile are listed when the list comes back.
                                  if (area)
                                      QObject::connect(area, &QMdiArea::subWindowActivated, w, [w](QMdiSubWindow *sub) {
                                          // The signal comes for whichever subwindow is activated,
                                          // so it is compared with this list's own. With w as the
                                          // receiver, the connection ends when the list is
                                          // destroyed.
                                          if (sub && sub->widget() == w) w->refresh();
                                      });
                                  return w;
                              });
    }
    // The picker on its own (the window walk): the write-off act's candidates.
    registry.registerForm(QStringLiteral("TfrmSelInvNr"), core::FormKind::N, [](const core::OpenRequest &, QMdiArea *) -> QWidget * {
        auto *w = new TfrmSelInvNr(core::session().dataFolder, PickerCaller::WriteOff);
        // This window has no parent and is not run with exec(), so it has to delete itself on
        // closing.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        return w;
    });
}

}  // namespace fixedassets
