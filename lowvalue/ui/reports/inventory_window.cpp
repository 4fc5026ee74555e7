/*
 * Takes an inventory of low-value assets through a window of three pages: the heading with the
 * commission, the list where counted figures are typed, and the closing page. FormList copies the
 * choices of the first page into one InventoryRecord, which forms the lines. The grid model keeps
 * no lines of its own but reads and writes that record, so after the record changes or reorders
 * its lines the model has to be reset. A stored cell calls back into RecalcTotals. Printing joins
 * the record's lines with texts of the first page, and so needs a formed list. Forming and
 * printing first commit an open cell editor, so that the figure being typed is not left out.
 */
#include "lowvalue/ui/reports/inventory_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "lowvalue/batches.h"
#include "lowvalue/code_names.h"
#include "lowvalue/reports/inventory_printouts.h"
#include "lowvalue/reports/inventory_record.h"
#include "lowvalue/reports/report_support.h"
#include "printforms/printing.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace lowvalue {

namespace {
constexpr int kInvDepartmentPick = 16, kInvPersonPick = 1, kInvClassPick = 44;
// The order is relied on in several places: the header titles are indexed by it, the right-aligned
// columns are the range CKaina to CBuhVerte, and moveOn() compares with CFaktVerte. CColumns has
// to stay last, as its value 11 is the column count.
enum InvColumn { CKortNr, CPavChar, CPirkData, CMatVnt, CKaina, CFaktKiekis, CFaktVerte, CBuhKiekis, CBuhVerte,
                 CPastabos, CPkodas, CColumns };

// A typed number ("3", "2,5"); none for a text that is no number.
std::optional<double> invNumber(const QString &typed, bool *ok) {
    QString t = typed.trimmed();
    *ok = true;
    // A blank text is a valid entry that takes the figure back: ok stays true and no number is
    // returned. The callers tell it from a refused text by ok alone.
    if (t.isEmpty()) return std::nullopt;
    t.replace(u',', u'.');
    const double v = t.toDouble(ok);
    return *ok ? std::optional<double>(v) : std::nullopt;
}
}  // namespace

// The list over the record: the counted figures and the notes are typed,
// the rest is read-only.
class InventoryGridModel : public QAbstractTableModel {
public:
    // The record is neither owned nor copied. The pointer is fixed here, so the window refills the
    // same record instead of making a new one.
    InventoryGridModel(InventoryRecord *record, QObject *parent) : QAbstractTableModel(parent), record_(record) {}
    std::function<void()> stored;  // after every stored cell

    // Called after the record has changed its lines, to make the grid read everything anew. A
    // reset also drops the current cell, which is why FormList and chooseSearch set one
    // afterwards.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    // A valid parent has no rows, as the model is a flat table and not a tree.
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(record_->lines().size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : CColumns; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::FontRole))
            return QAbstractTableModel::headerData(section, o, role);
        if (role == Qt::FontRole) {
            QFont f;
            // Bold marks the column the search works on: the name after a choice by name,
            // otherwise the card number.
            f.setBold(section == (boldName ? CPavChar : CKortNr));
            return f;
        }
        // Must have one title for each InvColumn value and in the same order, since the section
        // number is used as the index without a check.
        static const char *const titles[] = {"Kort.Nr",    "Pavadinimas", "Pirk.data",  "Mat.vnt",
                                             "kaina",      "Fakt.kiekis", "Fakt.verte", "Buh.kiekis",
                                             "Buh.verte",  "Pastabos",    "Padal."};
        return core::FieldCaption(QString::fromUtf8(titles[section]));
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        // These three columns are the same ones that setData accepts; a further editable column
        // needs a change in both places.
        if (i.column() == CFaktKiekis || i.column() == CFaktVerte || i.column() == CPastabos) f |= Qt::ItemIsEditable;
        return f;
    }
    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole))
            return {};
        // Columns 4 to 8, from the price to the book value, hold figures and stand on the right;
        // the rest keep the default alignment.
        if (role == Qt::TextAlignmentRole)
            return i.column() >= CKaina && i.column() <= CBuhVerte ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                   : QVariant();
        const InventoryLine &l = record_->lines().at(i.row());
        const Formats fm = Formats::company();
        // Display and editing get the same text, so an editor opens with the figure as formatted,
        // and that text is what setData parses when the cell is committed.
        switch (i.column()) {
        case CKortNr: return l.KortNr;
        case CPavChar: return l.PavChar;
        case CPirkData: return l.PirkData;
        case CMatVnt: return l.MatVnt;
        case CKaina: return fm.priceText(l.kaina);
        // A figure not yet counted shows as an empty cell, which differs from a counted zero.
        case CFaktKiekis: return l.FaktKiekis ? fm.quantityText(*l.FaktKiekis) : QString();
        case CFaktVerte: return l.FaktVerte ? Formats::amountText(*l.FaktVerte) : QString();
        case CBuhKiekis: return fm.quantityText(l.BuhKiekis);
        case CBuhVerte: return Formats::amountText(l.BuhVerte);
        case CPastabos: return l.Pastabos;
        case CPkodas: return l.Pkodas;
        default: return {};
        }
    }
    // Returns false without touching the record for a read-only column or a text that is no
    // number; no signal and no recalculation follow then.
    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (!i.isValid() || role != Qt::EditRole) return false;
        bool ok = true;
        switch (i.column()) {
        case CFaktKiekis: {
            // A text that is no number is refused by the cell.
            const std::optional<double> q = invNumber(value.toString(), &ok);
            if (!ok) return false;
            // An empty cell arrives here as no value and so clears the counted quantity; the value
            // column works in the same way.
            record_->setCountedQuantity(i.row(), q);
            break;
        }
        case CFaktVerte: {
            const std::optional<double> v = invNumber(value.toString(), &ok);
            if (!ok) return false;
            record_->setCountedValue(i.row(), v);
            break;
        }
        case CPastabos: record_->setNote(i.row(), value.toString()); break;
        default: return false;
        }
        // The whole row is announced and not just the typed cell, so that any other figure of the
        // line that the record adjusts is redrawn too.
        emit dataChanged(index(i.row(), 0), index(i.row(), CColumns - 1));
        // Runs last, when the record already holds the new figure; the window recalculates its
        // totals here.
        if (stored) stored();
        return true;
    }
    bool boldName = false;

private:
    InventoryRecord *record_;
};

namespace {
// The grid's Enter: from the counted value to the next row's counted
// quantity, else on to the next typed column.
class InventoryGrid : public QTableView {
public:
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            // From an open cell editor the key comes on here; the delegate
            // stores the cell and closes it, and the move follows then.
            if (state() != EditingState) moveOn();
            // Enter is not passed on to QTableView, either with or without an open editor, so the
            // table's own handling of the key does not interfere with the move.
            return;
        }
        QTableView::keyPressEvent(e);
    }
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The base class goes first, as it takes the editor away and ends the editing state; only
        // then is the current cell moved.
        QTableView::closeEditor(editor, hint);
        // Enter in a cell editor stores the cell, then moves as Enter does.
        if (hint == QAbstractItemDelegate::SubmitModelCache) moveOn();
    }

private:
    // From the counted quantity in row 3 it goes to the counted value in row 3, and from there to
    // the quantity in row 4. A column left of the quantity leads to the quantity of the same row;
    // the columns right of the value, the notes among them, lead to the next row as the value
    // does.
    void moveOn() {
        const QModelIndex at = currentIndex();
        if (!at.isValid()) return;
        int row = at.row(), column = CFaktKiekis;
        if (at.column() == CFaktKiekis)
            column = CFaktVerte;
        else if (at.column() >= CFaktVerte)
            ++row;
        // On the last row there is nowhere further to go, and the current cell stays where it is.
        if (row >= model()->rowCount()) return;
        setCurrentIndex(model()->index(row, column));
    }
};
}  // namespace

// The record is made before the body runs, because the grid model takes its address while the
// pages are being built.
TfrmTTInvenT::TfrmTTInvenT(QMdiArea *area, QWidget *parent)
    : ReportQueryWindow(area, parent), record_(std::make_unique<InventoryRecord>()) {
    setObjectName(QStringLiteral("frmTTInvenT"));
    setWindowTitle(QStringLiteral("TT inventorizacijos aprašas"));
    setAttribute(Qt::WA_DeleteOnClose);
    resetToolbarOnClose = true;
    auto *v = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    pages->setFocusPolicy(Qt::NoFocus);
    v->addWidget(pages);

    // ---- "Pirmasis lapas": it scrolls where the work area is too low for it,
    // so that no line of it (the wrapped declaration neither) is cut.
    auto *first = new QWidget(pages);
    auto *fv = new QVBoxLayout(core::addScrolledPage(first));
    auto *g = new QGridLayout;
    fv->addLayout(g);
    int row = 0;
    // Makes the label that shows the name for a code, in the third grid column. Callers give the
    // edit row and the label row++, so that both stand in one line and the counter moves on once.
    const auto nameLabel = [&](const char *name, int at) {
        auto *l = new QLabel(first);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(220);
        g->addWidget(l, at, 2);
        return l;
    };
    ebNr = labelledEdit(g, "ebNr", "INVENTORIZACIJOS APRAŠAS Nr.", row++);
    ebPadalinys = labelledEdit(g, "ebPadalinys", "Padalinys", row);
    lblPadalinys = nameLabel("lblPadalinys", row++);
    ebMatats = labelledEdit(g, "ebMatats", "Mat.atsak.", row);
    lblMatats = nameLabel("lblMatats", row++);
    ebKlase = labelledEdit(g, "ebKlase", "Klasė", row++);
    EBInvData = labelledEdit(g, "EBInvData", "Data", row++);
    ebKP = labelledEdit(g, "ebKP", "Komisijos sudėtis: pirmininkas", row);
    lblKP = nameLabel("lblKP", row++);
    // The arrays hold the addresses of the member pointers, so that one loop can create the
    // widgets and store them in ebN1 to ebN4 and lblN1 to lblN4. For i = 0 the object names are
    // "ebN1" and "lblN1", and only this first row has a caption.
    QLineEdit **members[] = {&ebN1, &ebN2, &ebN3, &ebN4};
    QLabel **memberLabels[] = {&lblN1, &lblN2, &lblN3, &lblN4};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "ebN" + QByteArray::number(i + 1), label = "lblN" + QByteArray::number(i + 1);
        *members[i] = labelledEdit(g, name.constData(), i == 0 ? "nariai:" : "", row);
        *memberLabels[i] = nameLabel(label.constData(), row++);
    }
    ebIsak = labelledEdit(g, "ebIsak", "Komisijos sudarymo pagrindas (įsakymo data, Nr.)", row++);
    ebData = labelledEdit(g, "ebData", "Inventorizacija atlikta pagal (data)", row);
    g->addWidget(new QLabel(QStringLiteral("apskaitos duomenis"), first), row++, 2);
    ebMAA = labelledEdit(g, "ebMAA", "Materialiai atsakingas asmuo (vardas, pavardė, pareigos)", row);
    // Belongs to the responsible person in ebMAA and not to a fifth commission member, in spite of
    // its number.
    lblN5 = nameLabel("lblN5", row++);
    auto *approval = new QLabel(QStringLiteral("PATVIRTINIMAS"), first);
    approval->setAlignment(Qt::AlignCenter);
    g->addWidget(approval, row++, 0, 1, 3);
    auto *declaration = new QLabel(
        QStringLiteral("Iki inventorizacijos pradžios visi vertybių užpajamavimo ir nurašymo dokumentai pateikti "
                       "buhalterijai, visos materialinės vertybės perduotos mano (mūsų) materialinėn atsakomybėn, "
                       "užpajamuotos, o išduotosios - nurašytos."),
        first);
    declaration->setWordWrap(true);
    g->addWidget(declaration, row++, 0, 1, 3);
    ebNR1 = labelledEdit(g, "ebNR1", "Paskutiniojo perduoto į buhalteriją pajamų dokumento Nr.", row++);
    ebNR2 = labelledEdit(g, "ebNR2", "Paskutiniojo perduoto į buhalteriją išlaidų dokumento Nr.", row++);
    ebStart = labelledEdit(g, "ebStart", "Inventorizacija pradėta (metai, mėnuo, diena, valanda, minutės)", row++);
    ebEnd = labelledEdit(g, "ebEnd", "Inventorizacija baigta (metai, mėnuo, diena, valanda, minutės)", row++);
    g->addWidget(new QLabel(QStringLiteral("Inventorizacijos aprašas surašytas (vieta)"), first), row++, 0, 1, 3);

    auto *list = new QGroupBox(QStringLiteral(" Sąrašas "), first);
    auto *lv = new QHBoxLayout(list);
    lv->addWidget(new QLabel(QStringLiteral("Rūšiuoti pagal:"), list));
    rbKortNr = new QRadioButton(QStringLiteral("Korteles Nr."), list);
    rbPav = new QRadioButton(QStringLiteral("Pavadinimą"), list);
    rbPadal = new QRadioButton(QStringLiteral("Padalinį"), list);
    rbKortNr->setObjectName(QStringLiteral("rbKortNr"));
    rbPav->setObjectName(QStringLiteral("rbPav"));
    rbPadal->setObjectName(QStringLiteral("rbPadal"));
    cbFaktas = new QCheckBox(QStringLiteral("Faktas = Buhalterija"), list);
    cbFaktas->setObjectName(QStringLiteral("cbFaktas"));
    cbDetail = new QCheckBox(QStringLiteral("Detalizacija pagal padalinį"), list);
    cbDetail->setObjectName(QStringLiteral("cbDetail"));
    // The list type is spelled out because radio buttons and check boxes have different pointer
    // types, from which no common one would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{rbKortNr, rbPav, rbPadal, cbFaktas, cbDetail}) {
        lv->addWidget(w);
        w->installEventFilter(this);
    }
    fv->addWidget(list);
    fv->addStretch();
    pages->addTab(first, QStringLiteral("Pirmasis lapas"));

    // ---- "Turtas"
    auto *assets = new QWidget(pages);
    auto *av = new QVBoxLayout(assets);
    auto *tools = new QHBoxLayout;
    sbByCard = new QToolButton(assets);
    sbByCard->setObjectName(QStringLiteral("sbByCard"));
    sbByCard->setText(QStringLiteral("Kort.Nr"));
    sbByName = new QToolButton(assets);
    sbByName->setObjectName(QStringLiteral("sbByName"));
    sbByName->setText(QStringLiteral("Pavadinimas"));
    tools->addWidget(sbByCard);
    tools->addWidget(sbByName);
    tools->addStretch();
    av->addLayout(tools);
    model_ = new InventoryGridModel(record_.get(), this);
    grid = new InventoryGrid(assets);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model_);
    // Typing on a cell opens its editor at once, so figures can be entered one after another with
    // digits and Enter alone.
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setColumnWidth(CPavChar, 220);
    av->addWidget(grid);
    auto *totals = new QGridLayout;
    // Each total takes two grid columns, the caption and the figure: total 2, the book quantity,
    // stands in columns 4 and 5.
    const auto total = [&](const char *name, const QString &caption, int column) {
        totals->addWidget(new QLabel(caption, assets), 0, 2 * column);
        auto *l = new QLabel(assets);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(80);
        totals->addWidget(l, 0, 2 * column + 1);
        return l;
    };
    // Values in the base currency.
    const QString base = core::companySettings().currencySign;
    lblFaktKiekis = total("lblFaktKiekis", QStringLiteral("Fakt. kiekis"), 0);
    lblFaktVerte = total("lblFaktVerte", QStringLiteral("Fakt. vertė, ") + base, 1);
    lblBuhKiekis = total("lblBuhKiekis", QStringLiteral("Buh. kiekis"), 2);
    lblBuhVerte = total("lblBuhVerte", QStringLiteral("Buh. vertė, ") + base, 3);
    av->addLayout(totals);
    auto *bottom = new QHBoxLayout;
    auto *find = new QLabel(QStringLiteral("&Rasti"), assets);
    Edit1 = new QLineEdit(assets);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    find->setBuddy(Edit1);
    sbNext = new QToolButton(assets);
    sbNext->setObjectName(QStringLiteral("sbNext"));
    sbNext->setToolTip(QStringLiteral("Testi paiešką pagal nurodytą tekstą"));
    // Hidden until a search by name has been made, because it repeats the text of that search.
    sbNext->hide();
    sbDescription = new QPushButton(QStringLiteral("Spausdinti aprašą"), assets);
    sbDescription->setObjectName(QStringLiteral("SpeedButton11"));
    sbStatement = new QPushButton(QStringLiteral("Spausdinti žiniaraštį"), assets);
    sbStatement->setObjectName(QStringLiteral("SpeedButton12"));
    bottom->addWidget(find);
    bottom->addWidget(Edit1);
    bottom->addWidget(sbNext);
    bottom->addStretch();
    bottom->addWidget(sbDescription);
    bottom->addWidget(sbStatement);
    av->addLayout(bottom);
    pages->addTab(assets, QStringLiteral("Turtas"));

    // ---- "Baigiamasis lapas"
    auto *closing = new QWidget(pages);
    auto *cv = new QVBoxLayout(closing);
    auto *closingText = new QLabel(
        QStringLiteral("Visą šiame inventorizacijos apraše išvardytą turtą komisija, man dalyvaujant, patikrino natūra "
                       "ir įrašė į aprašą, todėl inventorizacijos komisijai pretenzijų neturiu. Už išvardyto turto "
                       "išsaugojimą atsakau."),
        closing);
    closingText->setWordWrap(true);
    cv->addWidget(closingText);
    auto *cg = new QGridLayout;
    cv->addLayout(cg);
    ebBuh = queryEdit("ebBuh");
    auto *buhCaption = new QLabel(QStringLiteral("Inventorizacijos aprašą su buhalterinės apskaitos duomenimis sutikrino"),
                                  closing);
    buhCaption->setBuddy(ebBuh);
    cg->addWidget(buhCaption, 0, 0);
    cg->addWidget(ebBuh, 0, 1);
    lblBuh = new QLabel(closing);
    lblBuh->setObjectName(QStringLiteral("lblBuh"));
    cg->addWidget(lblBuh, 0, 2);
    cv->addStretch();
    pages->addTab(closing, QStringLiteral("Baigiamasis lapas"));

    keys.escapeGoesBack = true;
    // The pairs hold the pointers themselves, so this comes after the edits of all three pages are
    // made; ebBuh is on the last page.
    keys.picks = {{ebPadalinys, kInvDepartmentPick}, {ebMatats, kInvPersonPick}, {ebKlase, kInvClassPick},
                  {ebKP, kInvPersonPick},  {ebN1, kInvPersonPick},  {ebN2, kInvPersonPick},
                  {ebN3, kInvPersonPick},  {ebN4, kInvPersonPick},  {ebMAA, kInvPersonPick},
                  {ebBuh, kInvPersonPick}};

    // The names beside the codes, silently empty for an unknown code.
    connect(ebPadalinys, &QLineEdit::editingFinished, this, [this] { showName(ebPadalinys, lblPadalinys, true); });
    const std::pair<QLineEdit *, QLabel *> persons[] = {{ebMatats, lblMatats}, {ebKP, lblKP}, {ebN1, lblN1},
                                                        {ebN2, lblN2},         {ebN3, lblN3}, {ebN4, lblN4},
                                                        {ebMAA, lblN5},        {ebBuh, lblBuh}};
    // The two names are captured through initializers, since a lambda in C++17 cannot capture
    // structured bindings directly. Each connection keeps its own edit and label.
    for (const auto &[edit, label] : persons)
        connect(edit, &QLineEdit::editingFinished, this, [this, edit = edit, label = label] { showName(edit, label, false); });
    // Only the inventory date is put into full form. The date in ebData is free text that goes to
    // the printout as typed.
    connect(EBInvData, &QLineEdit::editingFinished, this,
            [this] { EBInvData->setText(core::NormalizeDateText(EBInvData->text().trimmed())); });
    // Detail by department only while the list is by department.
    connect(rbPadal, &QRadioButton::toggled, cbDetail, &QCheckBox::setEnabled);
    connect(sbByCard, &QToolButton::clicked, this, [this] { chooseSearch(false); });
    connect(sbByName, &QToolButton::clicked, this, [this] { chooseSearch(true); });
    // Edit1 reports the end of editing on Enter and also when it loses the focus, so a text left
    // in it is searched for in both cases.
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { SearchFromTop(); });
    connect(sbNext, &QToolButton::clicked, this, [this] { SearchNext(); });
    connect(sbDescription, &QPushButton::clicked, this, [this] { print(InventoryForm::Description); });
    connect(sbStatement, &QPushButton::clicked, this, [this] { print(InventoryForm::Statement); });
    model_->stored = [this] { RecalcTotals(); };

    EBInvData->setText(core::systemDateText(core::today()));
    rbKortNr->setChecked(true);
    cbFaktas->setChecked(true);
    // Done by hand, because rbPadal has not changed its state so far and its toggled signal has
    // therefore not set the box.
    cbDetail->setEnabled(false);
    // Fills the total labels from the record before any list is formed, so that they are not
    // blank.
    RecalcTotals();
    printout = [](const printforms::BandedReport &r, InventoryForm) {
        printforms::ShowReportPreview(r, QStringLiteral("Ataskaita"));
    };
    ebNr->setFocus();
}

TfrmTTInvenT::~TfrmTTInvenT() = default;

bool TfrmTTInvenT::eventFilter(QObject *o, QEvent *e) {
    // The radio buttons and check boxes walk on as the edits do.
    if (e->type() == QEvent::KeyPress && (qobject_cast<QRadioButton *>(o) || qobject_cast<QCheckBox *>(o))) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        // Escape steps back to the previous control here and does not close the window, unlike in
        // the balance windows.
        if (key == Qt::Key_Up || key == Qt::Key_Escape) {
            focusPreviousChild();
            return true;
        }
    }
    return ReportQueryWindow::eventFilter(o, e);
}

// Looks up the name for a code and puts it in the label beside the edit. A blank text, one that
// gives no code and a code without a name all clear the label, so no name of an earlier code
// remains. The printout takes its names from these labels.
void TfrmTTInvenT::showName(QLineEdit *edit, QLabel *label, bool department) {
    const QString text = edit->text().trimmed();
    const std::optional<int> code = codeOf(text);
    if (text.isEmpty() || !code) {
        label->clear();
        return;
    }
    CodeNames names(core::session().dataFolder);
    label->setText((department ? names.department(*code) : names.person(*code)).value_or(QString()));
}

// Forms the list from the choices of the first page and turns to the second page. The record is
// filled first, then the model reset, then the totals and the current cell set, since each step
// reads what the one before has left.
bool TfrmTTInvenT::FormList() {
    // Ends an open cell editor while its line still exists; the lines are replaced below.
    core::commitOpenCellEditors(this);
    EBInvData->setText(core::NormalizeDateText(EBInvData->text().trimmed()));
    InventoryParams &p = record_->params;
    p.department = ebPadalinys->text();
    p.person = ebMatats->text();
    p.klase = ebKlase->text();
    p.date = EBInvData->text();
    // The sort order is 0 for the card number, 1 for the name and 2 for the department.
    p.sortBy = rbPav->isChecked() ? 1 : rbPadal->isChecked() ? 2 : 0;
    p.countedEqualsBooks = cbFaktas->isChecked();
    // A disabled check box keeps its tick, so the tick counts only while the list is by
    // department.
    p.detailByDepartment = rbPadal->isChecked() && cbDetail->isChecked();
    const DepartmentTree tree(core::session().dataFolder);
    // A new list goes back to searching by card number, whichever sort order was chosen, and the
    // text of an earlier name search is dropped with its button.
    model_->boldName = false;
    searchByName_ = false;
    sbNext->hide();
    // The result is only kept for the caller: the grid, the totals and the page are brought up to
    // date in either case.
    const bool ok = record_->FormList(tree);
    model_->reset();
    // Set before toolbarState() is asked below, which enables the print action by it.
    formed_ = true;
    RecalcTotals();
    // Page 1 is the asset list. It is turned to before the grid is given the focus, as a widget on
    // a hidden page cannot take it at once.
    pages->setCurrentIndex(1);
    if (model_->rowCount() > 0) {
        grid->setCurrentIndex(model_->index(0, CFaktKiekis));
        grid->setFocus();
    }
    const core::ToolbarState t = toolbarState();
    core::SetToolbarState(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7]);
    return ok;
}

// Reads all four totals from the record and adds up nothing itself. Quantities follow the
// company's format, values the common format for amounts.
void TfrmTTInvenT::RecalcTotals() {
    const Formats fm = Formats::company();
    lblFaktKiekis->setText(fm.quantityText(record_->countedQuantity()));
    lblFaktVerte->setText(Formats::amountText(record_->CountedValueTotal()));
    lblBuhKiekis->setText(fm.quantityText(record_->bookQuantity()));
    lblBuhVerte->setText(Formats::amountText(record_->bookValue()));
}

// Prints the record's lines in the chosen form, with the texts of the first page around them.
// Returns false when there are no lines, which includes the time before the list is formed.
bool TfrmTTInvenT::print(InventoryForm form) {
    core::commitOpenCellEditors(this);
    if (record_->lines().isEmpty()) return false;
    // Marked anew at each printing, because chooseSearch may have put another line last since
    // then. The reset after it makes the grid follow the changed record.
    record_->markLastRow();
    model_->reset();
    InventoryPrintTexts t;
    t.number = ebNr->text().trimmed();
    t.department = ebPadalinys->text().trimmed();
    // The names are taken from the labels as they stand and not looked up again, so an unknown
    // code prints with an empty name.
    t.departmentName = lblPadalinys->text();
    t.responsibleCode = ebMAA->text().trimmed();
    t.responsibleName = lblN5->text();
    t.chairman = lblKP->text();
    // There are four entries in any case; a member not given stays as an empty text in its place.
    t.members = {lblN1->text(), lblN2->text(), lblN3->text(), lblN4->text()};
    t.basis = ebIsak->text();
    t.booksDate = ebData->text();
    t.receiptDocument = ebNR1->text();
    t.issueDocument = ebNR2->text();
    t.started = ebStart->text();
    t.finished = ebEnd->text();
    t.companyHeading = core::companySettings().companyTitle;
    const printforms::BandedReport r =
        BuildInventoryPrintout(record_->lines(), t, form, record_->inventoryByDepartment(),
                               record_->CountedValueTotal(), core::session().dataFolder);
    if (printout) printout(r, form);
    return true;
}

// Chooses what the search looks at and sorts the list by that same column: 1 for the name, 0 for
// the card number, as in sortBy. The first row becomes current, since the former position means
// nothing in the new order.
void TfrmTTInvenT::chooseSearch(bool byName) {
    searchByName_ = byName;
    // The button still carries the text of an earlier search, which must not be continued after
    // the change.
    sbNext->hide();
    model_->boldName = byName;
    record_->orderBy(byName ? 1 : 0);
    model_->reset();
    if (model_->rowCount() > 0) grid->setCurrentIndex(model_->index(0, CFaktKiekis));
}

void TfrmTTInvenT::SearchFromTop() {
    const QString text = Edit1->text();
    if (text.isEmpty()) return;
    const int row = record_->searchFromTop(text, searchByName_);
    // A negative row means nothing was found, and the current cell stays. Otherwise only the row
    // changes: the column is kept, so that typing can go on in it, with the counted quantity used
    // if no cell was current.
    if (row >= 0) grid->setCurrentIndex(model_->index(row, grid->currentIndex().isValid() ? grid->currentIndex().column() : CFaktKiekis));
    // Only a search by name can be continued. The button's caption is where the text is kept for
    // SearchNext, as the edit is emptied below.
    if (searchByName_) {
        sbNext->setText(text);
        sbNext->show();
    }
    // Emptied before the focus moves to the grid, because leaving the edit raises editingFinished
    // again; the second call then finds no text and returns.
    Edit1->clear();
    grid->setFocus();
}

// Goes on from the current row with the text in the button's caption; -1 is passed when no row is
// current. With no further match the current cell stays where it is.
void TfrmTTInvenT::SearchNext() {
    const int from = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    const int row = record_->searchNext(from, sbNext->text());
    if (row >= 0) grid->setCurrentIndex(model_->index(row, grid->currentIndex().isValid() ? grid->currentIndex().column() : CFaktKiekis));
}

// A conversion error raised while the list is formed is shown as a message, and the window stays
// open for a correction. Exceptions of other types pass through.
void TfrmTTInvenT::recordOk() {
    try {
        FormList();
    } catch (const core::ConvertError &e) {
        core::HandleApplicationError(e);
    }
}

void TfrmTTInvenT::recordCancel() { core::closeWithFrame(this); }

std::array<bool, core::RecordActionCount> TfrmTTInvenT::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionGerai] = a[core::ActionSpausdinti] = a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TfrmTTInvenT::toolbarState() const {
    // "Spausdinti" once the list is formed; it prints nothing here (the
    // window's own buttons do).
    core::ToolbarState s{};
    s[core::ActionGerai] = s[core::ActionNutraukti] = 1;
    // Depends on the list having been formed, not on its having lines: it is enabled after an
    // empty result as well.
    s[core::ActionSpausdinti] = formed_ ? 1 : 0;
    return s;
}

void registerInventoryWindow(core::FormRegistry &registry) {
    // The window is created without a parent widget and handed to showWindow together with the
    // area; later it deletes itself on closing, so the caller does not own the returned pointer.
    registry.registerForm(QStringLiteral("TfrmTTInvenT"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfrmTTInvenT(area);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace lowvalue
