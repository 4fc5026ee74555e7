/*
 * Builds and drives the entry window of a stock write-off document, with a header of edits above
 * tabs for goods lines, FIFO lines, account sums and file import. The document itself lives in
 * model_: cell setters, clicks and keys call it, and pullFields() carries header text into it.
 * refresh() then copies the model's lines into lines_, fifo_ and accounts_, the snapshots that the
 * grid columns read by row number. A change in the model therefore reaches the grids only after
 * refresh(), and code that has just added a line must call it before moving to the new row.
 */
#include "stock/ui/write_off_window.h"

#include "core/company_settings.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/grid_print_helpers.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pickers.h"
#include "ddf/names.h"
#include "documents/stored_codes.h"
#include "platform/ini/ini_file.h"
#include "stock/open_requests.h"
#include "stock/stock_printouts.h"
#include "stock/ui/stock_printing.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace stock {

namespace {

// Empty or non-numeric text gives 0, so clearing a code cell hands code 0 to the model: " 12 "
// becomes 12, while "12a" becomes 0.
int woInt(const QString &text) { return text.trimmed().toInt(); }

}  // namespace

// The order of the calls matters: readSettings() fills the import page's widgets and
// applyRequest() shows the model in the header and the grids, so both need what build() creates.
TNurasymas::TNurasymas(const core::OpenRequest &request, QWidget *parent) : StockDocumentWindow(parent) {
    setObjectName(QStringLiteral("Nurasymas"));
    setWindowTitle(QStringLiteral("Atsargų nurašymas"));
    upDownSteps_ = true;
    build();
    readSettings();
    applyRequest(request);
}

TNurasymas::~TNurasymas() = default;

// ---------------------------------------------------------------- building

void TNurasymas::build() {
    const core::CompanySettings &cs = core::companySettings();
    // Both numbers are copied into the column lambdas below, so an open window keeps the quantity
    // and price formats it was built with, even if the company settings change meanwhile.
    const int qd = cs.company.Pr_Kiek, pd = cs.company.Pirk_Kain;
    auto *lay = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    lay->addLayout(head);
    head->setColumnStretch(4, 1);
    // The header edits' pickers: departments 16, employees 1, reasons 46, texts 9.
    addNumberAndDate(head, 10);
    head->addWidget(new QLabel(QStringLiteral("Padalinys"), this), 1, 0);
    Edit7 = headerEdit("Edit7", 6, 16);
    head->addWidget(Edit7, 1, 1);
    Label6 = new QLabel(this);
    head->addWidget(Label6, 1, 2, 1, 3);
    const char *members[] = {"Edit3", "Edit5", "Edit6", "Edit10", "Edit11"};
    // The five members take grid rows 2 to 6, each with a name label beside the code; only the
    // first has the caption, which is also its keyboard shortcut. The reason edit follows in row
    // 7, so a sixth member would need the rows below moved.
    for (int i = 0; i < 5; ++i) {
        Commission[size_t(i)] = headerEdit(members[i], 6, 1);
        if (i == 0)
            head->addWidget(buddyLabel(QStringLiteral("&Komisija"), Commission[0]), 2, 0);
        head->addWidget(Commission[size_t(i)], 2 + i, 1);
        CommissionNames[size_t(i)] = new QLabel(this);
        head->addWidget(CommissionNames[size_t(i)], 2 + i, 2, 1, 3);
    }
    head->addWidget(new QLabel(QStringLiteral("Priežastis"), this), 7, 0);
    Edit8 = headerEdit("Edit8", 6, 46);
    head->addWidget(Edit8, 7, 1);
    head->addWidget(new QLabel(QStringLiteral("Komentaras"), this), 8, 0);
    Edit9 = headerEdit("Edit9", 40, 9);
    head->addWidget(Edit9, 8, 1, 1, 4);
    auto *kinds = new QGroupBox(this);
    auto *kindsLay = new QVBoxLayout(kinds);
    auto *group = new QButtonGroup(this);
    const char *captions[] = {"Atsargų nurašymas", "Inventorizacija", "Gamybos žaliavos", "Netekimai"};
    // The button ids run from 0 to 3 in caption order, while model_.kind runs from 1 to 4;
    // showFields() does the shift back, so kind 2 checks RG1[1]. Reordering the captions would
    // change the meaning of the stored kinds.
    for (int i = 0; i < 4; ++i) {
        RG1[size_t(i)] = new QRadioButton(QString::fromUtf8(captions[i]), kinds);
        RG1[size_t(i)]->setObjectName(QStringLiteral("RG1_%1").arg(i));
        kindsLay->addWidget(RG1[size_t(i)]);
        group->addButton(RG1[size_t(i)], i);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int index) {
        // While the model is being put on the screen, a click signal must not be taken for the
        // user's choice and change the document.
        if (showing_)
            return;
        model_.kindClicked(index);
        // Made visible before refresh(), which keeps an already visible save button when the
        // document has changed but is not editable.
        SBtn5->setVisible(true);
        refresh();
    });
    head->addWidget(kinds, 0, 5, 5, 1);
    Box1 = new QCheckBox(QStringLiteral("   Pa&tvirtinti"), this);
    Box1->setObjectName(QStringLiteral("Box1"));
    // The clicked signal comes from the user only; setChecked() in code does not raise it, so
    // showing a confirmed document does not confirm it again.
    connect(Box1, &QCheckBox::clicked, this, [this](bool ticked) {
        model_.confirmClicked(ticked);
        // The outcome is read from the model and not from the tick, as confirmClicked() is where
        // the state is decided. Taking the confirmation off is itself something to save, hence the
        // button.
        if (!model_.confirmed)
            SBtn5->setVisible(true);
        refresh();
    });
    head->addWidget(Box1, 5, 5);
    Edit4 = new QLineEdit(this);
    Edit4->setObjectName(QStringLiteral("Edit4"));
    Edit4->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 32);
    Edit4->setReadOnly(true);
    // The two totals are filled by refresh() and take no focus, so Tab in the header passes over
    // them.
    Edit4->setFocusPolicy(Qt::NoFocus);
    Edit12 = new QLineEdit(this);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    Edit12->setMaximumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 26);
    Edit12->setReadOnly(true);
    Edit12->setFocusPolicy(Qt::NoFocus);
    head->addWidget(Edit4, 6, 5);
    head->addWidget(Edit12, 7, 5);

    TabbedNotebook1 = new QTabWidget(this);
    lay->addWidget(TabbedNotebook1, 1);

    // Page "Atsargos" and page "Artikulas": one buffer, two sets of columns.
    auto lineColumns = [this, qd, pd](bool byArticle) {
        // Cells are read from the snapshot lines_ by row, but changes are sent by the line's own
        // Nr, looked up at the moment of the edit. Row positions may shift after a deletion or a
        // reload; Nr still names the right line. A row must be below lines_.size(), which is why
        // lineCount reads the same list.
        auto at = [this](int r) -> const WriteOffLine & { return lines_.at(r); };
        auto nr = [this](int r) { return lines_.at(r).Nr; };
        // Each column gives its field name, caption, reader and setter; where the setter is {} the
        // cell shows a value that the user does not type. The field names are also keys:
        // onColumnExit, lineKey() and focusCode() choose their action by them, so renaming one
        // here means changing it there.
        QList<BufferColumn> c;
        BufferColumn kodas{QStringLiteral("Kodas"), QStringLiteral("Kodas"), [at](int r) { return gridCode(at(r).Kodas); },
                           [this, nr](int r, const QString &v) { model_.goodsChanged(nr(r), woInt(v)); }, true, 7};
        BufferColumn artikulas{QStringLiteral("Artikulas"), QStringLiteral("Artikulas"),
                               [at](int r) { return at(r).Artikulas; },
                               [this, nr](int r, const QString &v) { model_.articleChanged(nr(r), v.trimmed()); }, false,
                               12};
        // Only the first column differs between the two pages. The others keep the same positions,
        // so Kaina is column 3 and Kiekis column 5 on both.
        c << (byArticle ? artikulas : kodas);
        c << BufferColumn{QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"),
                          [this, at](int r) { return goodsName(at(r).Kodas, false); }, {}, false, 32};
        c << BufferColumn{QStringLiteral("Vnt"), QStringLiteral("Vnt"),
                          [this, at](int r) { return goodsName(at(r).Kodas, true); }, {}, false, 5};
        c << BufferColumn{QStringLiteral("Kaina"), QStringLiteral("Kaina"),
                          [at, pd](int r) { return gridNumber(at(r).Kaina, pd); },
                          [this, nr](int r, const QString &v) { model_.priceChanged(nr(r), gridTyped(v)); }, true, 9};
        c << BufferColumn{QStringLiteral("Likutis"), QStringLiteral("Likutis"),
                          [at, qd](int r) { return gridNumber(at(r).Likutis, qd); }, {}, true, 9};
        c << BufferColumn{QStringLiteral("Kiekis"), QStringLiteral("Nuraš. kiekis"),
                          [at, qd](int r) { return gridNumber(at(r).Kiekis, qd); },
                          [this, nr](int r, const QString &v) { model_.quantityChanged(nr(r), gridTyped(v)); }, true, 9};
        // A line not yet counted shows an empty cell, which keeps it apart from a line whose
        // counted quantity is 0. The value may be dereferenced only after this test.
        c << BufferColumn{QStringLiteral("FaktKiekis"), QStringLiteral("Fakt.likutis"),
                          [at, qd](int r) { return at(r).FaktKiekis ? gridNumber(*at(r).FaktKiekis, qd) : QString(); },
                          [this, nr](int r, const QString &v) { model_.countedChanged(nr(r), gridTyped(v)); }, true, 9};
        c << BufferColumn{QStringLiteral("Suma"), QStringLiteral("Suma"),
                          [at](int r) { return amountText(at(r).Suma); }, {}, true, 10};
        c << BufferColumn{QStringLiteral("SasD"), QStringLiteral("Deb.sąsk."), [at](int r) { return at(r).SasD; },
                          [this, nr](int r, const QString &v) { model_.debitChanged(nr(r), v.trimmed()); },
                          false, 8};
        c << BufferColumn{QStringLiteral("Projekt"), QStringLiteral("Projektas"),
                          [at](int r) { return gridCode(at(r).Projekt); },
                          [this, nr](int r, const QString &v) { model_.projectChanged(nr(r), woInt(v)); }, true, 6};
        c << BufferColumn{QStringLiteral("Objekt"), QStringLiteral("Objektas"),
                          [at](int r) { return gridCode(at(r).Objekt); },
                          [this, nr](int r, const QString &v) { model_.objectChanged(nr(r), woInt(v)); }, true, 6};
        c << BufferColumn{QStringLiteral("Priezastis"), QStringLiteral("Priežastis"),
                          [at](int r) { return gridCode(at(r).Priezastis); },
                          [this, nr](int r, const QString &v) { model_.reasonChanged(nr(r), woInt(v)); }, true, 6};
        // The text is cut to 50 characters before it reaches the model, so a 60-character entry
        // loses its last 10.
        c << BufferColumn{QStringLiteral("Turinys"), QStringLiteral("Turinys"), [at](int r) { return at(r).Turinys; },
                          [this, nr](int r, const QString &v) { model_.textChanged(nr(r), v.left(50)); }, false, 30};
        return c;
    };
    const auto lineCount = [this] { return int(lines_.size()); };
    auto *page1 = new QWidget(this);
    auto *p1 = new QVBoxLayout(page1);
    Grid = makeGrid(linesModel_, lineColumns(false), lineCount, QStringLiteral("Grid"));
    p1->addWidget(Grid);
    TabbedNotebook1->addTab(page1, QStringLiteral("Atsargos"));

    // Page "Pagal FIFO".
    auto *page2 = new QWidget(this);
    auto *p2 = new QVBoxLayout(page2);
    // The FIFO page works the same way on its own snapshot fifo_ and its own line numbers; a Nr
    // from lines_ must not be passed to the fifo methods.
    auto fat = [this](int r) -> const FifoLine & { return fifo_.at(r); };
    auto fnr = [this](int r) { return fifo_.at(r).Nr; };
    QList<BufferColumn> fc;
    // setColumnsShown() hides columns of this page by position: 3 Kaina, 4 Likutis, 5 FaktKiekis,
    // 6 Kiekis, 7 Suma, 8 Projekt, 9 Objekt, 10 SasD. Inserting or moving a column here means
    // correcting the numbers there and the step from the goods code in fifoKey().
    fc << BufferColumn{QStringLiteral("Kodas"), QStringLiteral("Kodas"),
                       [fat](int r) { return gridCode(fat(r).Kodas); },
                       [this, fnr](int r, const QString &v) { model_.fifoGoodsChanged(fnr(r), woInt(v)); }, true, 7};
    fc << BufferColumn{QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"),
                       [this, fat](int r) { return goodsName(fat(r).Kodas, false); }, {}, false, 32};
    fc << BufferColumn{QStringLiteral("Vnt"), QStringLiteral("Vnt"),
                       [this, fat](int r) { return goodsName(fat(r).Kodas, true); }, {}, false, 5};
    fc << BufferColumn{QStringLiteral("Kaina"), QStringLiteral("Kaina"),
                       [fat, pd](int r) { return gridNumber(fat(r).Kaina, pd); }, {}, true, 9};
    fc << BufferColumn{QStringLiteral("Likutis"), QStringLiteral("Likutis"),
                       [fat, qd](int r) { return gridNumber(fat(r).Likutis, qd); }, {}, true, 9};
    fc << BufferColumn{QStringLiteral("FaktKiekis"), QStringLiteral("Fakt.kiekis"),
                       [fat, qd](int r) { return fat(r).FaktKiekis ? gridNumber(*fat(r).FaktKiekis, qd) : QString(); },
                       [this, fnr](int r, const QString &v) { model_.fifoCountedChanged(fnr(r), gridTyped(v)); }, true, 9};
    fc << BufferColumn{QStringLiteral("Kiekis"), QStringLiteral("Kiekis"),
                       [fat, qd](int r) { return gridNumber(fat(r).Kiekis, qd); },
                       [this, fnr](int r, const QString &v) { model_.fifoQuantityChanged(fnr(r), gridTyped(v)); }, true,
                       9};
    fc << BufferColumn{QStringLiteral("Suma"), QStringLiteral("Suma"), [fat](int r) { return amountText(fat(r).Suma); },
                       {}, true, 10};
    fc << BufferColumn{QStringLiteral("Projekt"), QStringLiteral("Projektas"),
                       [fat](int r) { return gridCode(fat(r).Projekt); },
                       [this, fnr](int r, const QString &v) {
                           // The loop variable is a copy of the line, so setting its field changes
                           // nothing by itself; updateFifoLine() hands the changed copy back to
                           // the model. If no line has this number, the edit has no effect. Objekt
                           // and SasD below work alike.
                           for (FifoLine l : model_.fifoLines())
                               if (l.Nr == fnr(r)) {
                                   l.Projekt = woInt(v);
                                   model_.updateFifoLine(l);
                               }
                       },
                       true, 6};
    fc << BufferColumn{QStringLiteral("Objekt"), QStringLiteral("Objektas"),
                       [fat](int r) { return gridCode(fat(r).Objekt); },
                       [this, fnr](int r, const QString &v) {
                           for (FifoLine l : model_.fifoLines())
                               if (l.Nr == fnr(r)) {
                                   l.Objekt = woInt(v);
                                   model_.updateFifoLine(l);
                               }
                       },
                       true, 6};
    fc << BufferColumn{QStringLiteral("SasD"), QStringLiteral("Deb.sąsk."), [fat](int r) { return fat(r).SasD; },
                       [this, fnr](int r, const QString &v) {
                           for (FifoLine l : model_.fifoLines())
                               if (l.Nr == fnr(r)) {
                                   l.SasD = v.trimmed();
                                   model_.updateFifoLine(l);
                               }
                       },
                       false, 8};
    DBGrid1 = makeGrid(fifoModel_, fc, [this] { return int(fifo_.size()); }, QStringLiteral("DBGrid1"));
    p2->addWidget(DBGrid1, 1);
    auto *warning = new QLabel(QStringLiteral("Dėmesio! Nepamirškite patvirtinti nurašymo! Jei to nepadarysite, jūsų "
                                              "suvesti kiekiai nebus išsaugoti !!!"),
                               page2);
    warning->setWordWrap(true);
    p2->addWidget(warning);
    TabbedNotebook1->addTab(page2, QStringLiteral("Pagal FIFO"));

    // Page "Sąskaitos".
    auto aat = [this](int r) -> const AccountSumRow & { return accounts_.at(r); };
    QList<BufferColumn> ac;
    // None of the columns on this page has a setter: the rows come from model_.accountRows() and
    // change only when the document does.
    ac << BufferColumn{QStringLiteral("Bsask"), QStringLiteral("Sąskaita"), [aat](int r) { return aat(r).Bsask; }, {},
                       false, 8};
    ac << BufferColumn{QStringLiteral("Pavadinimas"), QStringLiteral("Pavadinimas"),
                       [this, aat](int r) { return accountName(aat(r).Bsask); }, {}, false, 30};
    ac << BufferColumn{QStringLiteral("Ksask"), QStringLiteral("Koresp."), [aat](int r) { return aat(r).Ksask; }, {},
                       false, 8};
    ac << BufferColumn{QStringLiteral("Projekt"), QStringLiteral("Projektas"),
                       [aat](int r) { return gridCode(aat(r).Projekt); }, {}, true, 6};
    ac << BufferColumn{QStringLiteral("Objekt"), QStringLiteral("Objektas"),
                       [aat](int r) { return gridCode(aat(r).Objekt); }, {}, true, 6};
    ac << BufferColumn{QStringLiteral("Dsuma"), QStringLiteral("Debetas"), [aat](int r) { return amountText(aat(r).Dsuma); },
                       {}, true, 10};
    ac << BufferColumn{QStringLiteral("Ksuma"), QStringLiteral("Kreditas"), [aat](int r) { return amountText(aat(r).Ksuma); },
                       {}, true, 10};
    auto *page3 = new QWidget(this);
    auto *p3 = new QVBoxLayout(page3);
    Grid2 = makeGrid(accountsModel_, ac, [this] { return int(accounts_.size()); }, QStringLiteral("Grid2"));
    p3->addWidget(Grid2);
    TabbedNotebook1->addTab(page3, QStringLiteral("Sąskaitos"));

    // Page "Importas".
    auto *page4 = new QWidget(this);
    auto *p4 = new QGridLayout(page4);
    p4->addWidget(new QLabel(QStringLiteral("Importuojamo failo adresas"), page4), 0, 0);
    EditFailas = new QLineEdit(page4);
    EditFailas->setObjectName(QStringLiteral("EditFailas"));
    p4->addWidget(EditFailas, 0, 1);
    SpeedButton5 = new QPushButton(QStringLiteral("..."), page4);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    p4->addWidget(SpeedButton5, 0, 2);
    auto *formats = new QGroupBox(QStringLiteral("Importo formatas"), page4);
    auto *fl = new QVBoxLayout(formats);
    RadioGroup1[0] = new QRadioButton(QStringLiteral("\"Rovozaz\" xls"), formats);
    RadioGroup1[1] = new QRadioButton(QStringLiteral("Tekstinis"), formats);
    fl->addWidget(RadioGroup1[0]);
    fl->addWidget(RadioGroup1[1]);
    p4->addWidget(formats, 1, 0, 1, 2);
    SpeedButton6 = new QPushButton(QStringLiteral("Importuoti"), page4);
    SpeedButton6->setObjectName(QStringLiteral("SpeedButton6"));
    p4->addWidget(SpeedButton6, 1, 2);
    Memo1 = new QPlainTextEdit(page4);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    p4->addWidget(Memo1, 2, 0, 1, 3);
    TabbedNotebook1->addTab(page4, QStringLiteral("Importas"));
    connect(SpeedButton5, &QPushButton::clicked, this, [this] {
        // The dialog opens in the folder of the path now in the edit. A cancelled dialog returns
        // an empty string, and the old path is then kept.
        const QString start = QFileInfo(EditFailas->text()).absolutePath();
        const QString f = QFileDialog::getOpenFileName(
            this, QString(), start,
            QStringLiteral("MS Excel bylos (xls)(*.xls *.xlsx);;MS Excel bylos (csv)(*.csv);;Tekstiniai failai(*.txt)"));
        if (!f.isEmpty())
            EditFailas->setText(f);
    });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { importFile(); });

    // Page "Artikulas".
    auto *page5 = new QWidget(this);
    auto *p5 = new QVBoxLayout(page5);
    DBGrid6 = makeGrid(articleModel_, lineColumns(true), lineCount, QStringLiteral("DBGrid6"));
    p5->addWidget(DBGrid6);
    TabbedNotebook1->addTab(page5, QStringLiteral("Artikulas"));

    // Both line grids share one key handler and one exit handler. The grid pointer is captured by
    // value, so each handler keeps its own grid after the loop has moved on.
    for (BufferGridView *g : {Grid, DBGrid6}) {
        g->onKey = [this, g](QKeyEvent *k) { return lineKey(g, k); };
        g->onColumnExit = [this, g](int row, int column) {
            // The row being left may no longer exist, for instance after its line was deleted, so
            // it is checked against the current snapshot first.
            if (row < 0 || row >= lines_.size())
                return;
            const QString field = g->buffer()->columns().at(column).field;
            const QString value = g->buffer()->data(g->buffer()->index(row, column), Qt::DisplayRole).toString();
            // The starting value is only a placeholder: a field other than the four named below
            // returns before columnExit() is called, so Kodas is never sent from here.
            WriteOffModel::Column c = WriteOffModel::Column::Kodas;
            if (field == QLatin1String("Kaina")) c = WriteOffModel::Column::Kaina;
            else if (field == QLatin1String("Projekt")) c = WriteOffModel::Column::Projekt;
            else if (field == QLatin1String("Objekt")) c = WriteOffModel::Column::Objekt;
            else if (field == QLatin1String("SasD")) c = WriteOffModel::Column::SasD;
            else return;
            // The exit is reported after the cell's own setter has had its turn, with the text as
            // displayed. The refresh shows whatever the model changed in the line as a result.
            model_.columnExit(lines_.at(row).Nr, c, value);
            refresh();
        };
    }
    DBGrid1->onKey = [this](QKeyEvent *k) { return fifoKey(k); };
    // The key given is Return, which fifoKey() answers on an empty, editable grid by appending the
    // first line.
    core::beginFirstRowOnTypedKey(DBGrid1, Qt::Key_Return);
    // In a document that cannot be edited the key is reported as not handled. Past that test
    // fillKey() may be given a plain true as its permission.
    Grid2->onKey = [this](QKeyEvent *k) {
        return model_.editable() && fillKey(k, true, [this] { model_.FillWithBalances(); });
    };

    // The buttons below.
    // Two rows of buttons: in one row their captions would be cut on an
    // 800-pixel screen.
    auto *lineButtons = new QHBoxLayout;
    auto *documentButtons = new QHBoxLayout;
    lay->addLayout(lineButtons);
    lay->addLayout(documentButtons);
    // The lambda below captures this pointer by reference, so pointing it at documentButtons
    // further down sends the later buttons to the second row. Captured by value, it would put them
    // all in the first.
    QHBoxLayout *buttons = lineButtons;
    // The button pointer is taken by reference because the member is assigned here; until its call
    // has run, the member must not be used.
    auto button = [this, &buttons](QPushButton *&b, const char *name, const QString &caption, const QString &hint,
                                   const std::function<void()> &click) {
        b = core::addPlainButton(this, buttons, caption, click);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
    };
    button(SBtn1, "SBtn1", QStringLiteral("|<"), QStringLiteral("Pirmas įrašas"), [this] { moveTo(WriteOffModel::Move::First); });
    button(SBtn2, "SBtn2", QStringLiteral("<"), QStringLiteral("Ankstesnis įrašas"), [this] { moveTo(WriteOffModel::Move::Prior); });
    button(SBtn3, "SBtn3", QStringLiteral(">"), QStringLiteral("Kitas įrašas"), [this] { moveTo(WriteOffModel::Move::Next); });
    button(SBtn4, "SBtn4", QStringLiteral(">|"), QStringLiteral("Paskutinis įrašas"), [this] { moveTo(WriteOffModel::Move::Last); });
    for (QPushButton *b : {SBtn1, SBtn2, SBtn3, SBtn4}) b->setMaximumWidth(40);  // the signs only
    button(SBtn5, "SBtn5", QStringLiteral("Užrašyti"), QStringLiteral("Užrašyti"), [this] { Uzrasyti(); });
    // Both names stand for one button, so showing or hiding SBtn5 also affects code that works
    // through saveButton_. The assignment has to follow the call that creates the button.
    saveButton_ = SBtn5;
    button(DelBtn, "DelBtn", QStringLiteral("Pašalinti dokumento eilutę"), QStringLiteral("Pašalinti dokumento eilutę"), [this] {
        const QModelIndex i = Grid->currentIndex();
        // With no lines left, the button releases the department instead, so that Edit7 can be
        // changed again: setColumnsShown(), called by refresh(), reads this flag.
        if (lines_.isEmpty()) {
            model_.departmentLocked = false;
        } else if (i.isValid()) {
            model_.deleteLine(lines_.at(i.row()).Nr);
        }
        refresh();
    });
    button(SpeedButton2, "SpeedButton2", QStringLiteral("Nurašyti visus likučius"), QStringLiteral("Nurašyti visus likučius"), [this] {
        model_.writeOffAllBalances();
        // Set before refresh() for the same reason as after a change of kind: refresh() decides
        // from the button's present state when the document is not editable.
        SBtn5->setVisible(true);
        refresh();
    });
    button(SBLygu, "SBLygu", QStringLiteral("Sulyginti"), QStringLiteral("Sulyginti"), [this] {
        model_.equalize();
        refresh();
    });
    buttons = documentButtons;
    button(SpeedButton1, "SpeedButton1", QStringLiteral("Dokumentai"), QStringLiteral("Atsargų nurašymo dokumentai"),
           [this] {
               // An open cell editor still holds its text outside the model, and so do the header
               // edits. Both are brought in first, so that the forms show what is on the screen.
               core::commitOpenCellEditors(this);
               pullHeader();
               // Tab 1 is "Pagal FIFO". The tabs are numbered in the order they are added: 0
               // lines, 1 FIFO, 2 accounts, 3 import, 4 articles; a new tab in between would shift
               // this number and the one used by the collector button.
               model_.fifoPageShown = TabbedNotebook1->currentIndex() == 1;
               ShowWriteOffForms(model_, this);
           });
    button(SpeedButton3, "SpeedButton3", QStringLiteral("Važtaraštis"), QStringLiteral("Suformuoti važtaraštį"), [this] {
        // A waybill is opened by the document's number, so without one there is nothing to pass
        // on.
        if (Edit1->text().trimmed().isEmpty())
            return;
        core::commitOpenCellEditors(this);
        pullHeader();
        OpenWaybill(3, woInt(Edit1->text()), WriteOffWaybill(model_), this);
    });
    button(sbXLS, "sbXLS", QStringLiteral("XLS"), QStringLiteral("Nurašymą į EXCEL"),
           [this] { WriteOffActToExcel(model_, false); });
    // This differs from the XLS button only in the second argument; both export the same model.
    button(SpeedButton7, "SpeedButton7", QStringLiteral("XLS+"), QStringLiteral("Nurašymą į EXCEL"),
           [this] { WriteOffActToExcel(model_, true); });
    button(SpeedButton4, "SpeedButton4", QStringLiteral("Kaupiklis"), QStringLiteral("Importas iš kaupiklio"), [this] {
        model_.importCollector(collectorProgress(this));
        // The messages go to the memo on the import page, and that page is brought forward only
        // when there is something to read. The grids are refreshed in either case.
        Memo1->setPlainText(model_.importMessages.join(u'\n'));
        if (!model_.importMessages.isEmpty())
            TabbedNotebook1->setCurrentIndex(3);
        refresh();
    });
    // These three start hidden and refresh() brings them out when the model calls for it. For the
    // save button the start matters, since its later state depends partly on whether it is visible
    // already.
    SBtn5->setVisible(false);
    SpeedButton2->setVisible(false);
    SBLygu->setVisible(false);
    lineButtons->addStretch(1);
    documentButtons->addStretch(1);
    resize(900, 620);
}

// ---------------------------------------------------------------- settings

void TNurasymas::readSettings() {
    // Without a settings path nothing is read: neither import format is checked, and importFile()
    // then takes the Excel branch.
    if (model_.pdbPath().isEmpty())
        return;
    ini::IniFile f(model_.pdbPath());
    EditFailas->setText(f.readString(QStringLiteral("RovozazImportas"), QStringLiteral("Adresas"), QString()));
    const int format = f.readInteger(QStringLiteral("RovozazImportas"), QStringLiteral("Formatas"), 0);
    // Only 1 means the text format. Any other stored number, say 0 or 7, falls back to the xls
    // button, so the index stays within the two buttons.
    RadioGroup1[format == 1 ? 1 : 0]->setChecked(true);
    // The separator is read here and passed to ImportText(); writeSettings() does not store it, as
    // the window has no edit for it.
    separator_ = f.readString(QStringLiteral("SYSTEM"), QStringLiteral("AtsarguNurasymoImportoZenklas"), QStringLiteral(";"));
}

void TNurasymas::writeSettings() {
    // Unlike reading, writing also requires the file to exist, so a missing settings file is not
    // created from here.
    if (model_.pdbPath().isEmpty() || !QFileInfo::exists(model_.pdbPath()))
        return;
    ini::IniFile f(model_.pdbPath());
    // The changes are gathered first and handed over in a single update, with the same section and
    // key names that readSettings() uses.
    ini::IniFile::Changes c;
    c.writeString(QStringLiteral("RovozazImportas"), QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(QStringLiteral("RovozazImportas"), QStringLiteral("Formatas"), RadioGroup1[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    (void)f.update(c);
}

// ---------------------------------------------------------------- request and view

void TNurasymas::applyRequest(const core::OpenRequest &request) {
    // A document number of 0 means that the request names no document. The hand-over comes before
    // the lot choice and showModel(), so that these work on the document asked for.
    if (request.DocumentToOpen != 0) {
        model_.takeHandOver(request.DocumentToOpen, request.NewRecordRequested != 0);
        if (!request.ListIndexFields.isEmpty())
            model_.listOrder = request.ListIndexFields;
    }
    // The second use of a request is to bring back the lot picked in the chooser that
    // openLotChooser() opened. The pointer is null when the request carries no such payload.
    if (const ChosenValues *chosen = request.payloadAs<ChosenValues>()) {
        const QModelIndex i = Grid->currentIndex();
        // The lot goes to the current row, or to the last line when no cell is current. With no
        // lines the row is -1 and the choice is dropped; this is the case when the constructor
        // calls, as lines_ has not been filled yet.
        const int row = i.isValid() ? i.row() : int(lines_.size()) - 1;
        if (row >= 0 && row < lines_.size() &&
            (chosen->ChosenLotCost != 0 || chosen->ChosenLotQuantity != 0))
            model_.applyLotChoice(lines_.at(row).Nr, chosen->ChosenLotCost, chosen->ChosenLotText,
                                  chosen->ChosenLotQuantity);
    }
    showModel();
    if (model_.isNew)
        Edit1->setFocus();
}

// The kind and the confirmation are not collected here, because their click handlers write to the
// model at once. A new header edit needs a line here and one in showFields(), or its text is lost.
void TNurasymas::pullFields() {
    model_.departmentText = Edit7->text();
    for (int i = 0; i < 5; ++i)
        model_.commission[size_t(i)] = Commission[size_t(i)]->text();
    model_.reasonText = Edit8->text();
    model_.comment = Edit9->text();
}

void TNurasymas::showFields() {
    Edit7->setText(model_.departmentText);
    Label6->setText(model_.departmentName);
    for (int i = 0; i < 5; ++i) {
        Commission[size_t(i)]->setText(model_.commission[size_t(i)]);
        CommissionNames[size_t(i)]->setText(model_.commissionNames[size_t(i)]);
    }
    Edit8->setText(model_.reasonText);
    Edit9->setText(model_.comment);
    // The bounds protect the array index: a kind of 0 is shown as button 0 and a kind of 9 as
    // button 3, while 1 to 4 map to buttons 0 to 3.
    RG1[size_t(qBound(1, model_.kind, 4) - 1)]->setChecked(true);
}

void TNurasymas::setColumnsShown() {
    const bool editable = model_.editable();
    const bool counted = model_.kind == kStocktaking;
    // The counted quantity is shown only in a stocktaking that can still be edited, and the
    // balance only while the document can be edited.
    Grid->setColumnHidden(cFaktKiekis, !counted || !editable);
    Grid->setColumnHidden(cLikutis, !editable);
    // The name column takes the room left by the hidden ones: 32 digits wide when both balance and
    // count are shown, 43 without the count, 55 when both are hidden.
    const int nameWidth = !editable ? 55 : (counted ? 32 : 43);
    Grid->setColumnWidth(cPavadinimas, fontMetrics().horizontalAdvance(QLatin1Char('0')) * nameWidth);
    // The FIFO page: the long grid for stocktaking only.
    for (int c : {3, 4, 5, 7})
        DBGrid1->setColumnHidden(c, !counted);
    // The numbers are positions in the FIFO column list made in build(). Price, balance, counted
    // quantity and amount appear for stocktaking; project and object appear for the other kinds.
    // Kiekis and SasD are in neither list and stay visible.
    for (int c : {8, 9})
        DBGrid1->setColumnHidden(c, counted);
    const bool editableHeader = editable;
    // The number follows another rule than the rest of the header: it can be typed only while the
    // document is new, whereas the other edits depend on whether the model is editable.
    Edit1->setReadOnly(!model_.isNew);
    for (QLineEdit *e : {Edit2, Edit8, Edit9})
        e->setReadOnly(!editableHeader);
    // The department has a second lock of its own, which the delete button lifts when the document
    // has no lines.
    Edit7->setReadOnly(!editableHeader || model_.departmentLocked);
    for (QLineEdit *e : Commission)
        e->setReadOnly(!editableHeader);
    for (QRadioButton *r : RG1)
        r->setEnabled(editable);
    DelBtn->setVisible(editable);
    SpeedButton2->setVisible(model_.writeOffAllShown());
    SBLygu->setVisible(model_.equalizeShown());
}

// Call this after every change in the model that should be seen. It leaves the header edits alone,
// apart from the totals and the department name; showFields() fills those.
void TNurasymas::refresh() {
    // The three snapshots are replaced before the grids reload, because the cell readers and row
    // counts look at them and not at the model.
    lines_ = model_.lines();
    fifo_ = model_.fifoLines();
    accounts_ = model_.accountRows();
    for (BufferGridView *g : {Grid, DBGrid1, Grid2, DBGrid6})
        g->reload();
    Edit4->setText(model_.totalAmountText);
    Edit12->setText(model_.totalQuantityText);
    Label6->setText(model_.departmentName);
    setColumnsShown();
    // A changed, editable document always shows the button, and an unchanged one never does. When
    // it is changed but not editable, the button keeps its state, so a caller that wants it then
    // must show it before calling refresh().
    SBtn5->setVisible(model_.changed && model_.editable() ? true : SBtn5->isVisible() && model_.changed);
    updateToolbar();
}

// ---------------------------------------------------------------- header keys

bool TNurasymas::headerLeft(QLineEdit *edit) {
    // The number, the department and the reason answer with the model's own result, so these three
    // can give false. The date and the commission members are passed to the model and the answer
    // is true, as it is for an edit not named here.
    if (edit == Edit1)
        return model_.numberExit();
    if (edit == Edit7)
        return model_.EnterDepartment();
    if (edit == Edit8)
        return model_.reasonExit();
    if (edit == Edit2)
        model_.dateExit();
    for (int i = 0; i < 5; ++i)
        if (edit == Commission[size_t(i)])
            model_.commissionExit(i);
    return true;
}

// ---------------------------------------------------------------- grid keys

void TNurasymas::openLotChooser(int row) {
    auto l = model_.line(lines_.at(row).Nr);
    if (!l)
        return;
    // The price is cleared in the model before the chooser opens, so the line stands at 0 until a
    // lot is chosen. The choice comes back later through applyRequest(), not as a result of this
    // call.
    l->Kaina = 0;
    model_.updateLine(*l);
    refresh();
    openChooser(QString::fromLatin1(kLotChooserClass), l->Kodas, model_.departmentCode(), 1);
}

// Moves on from the last cell of a line: to the next line if there is one, otherwise to a newly
// appended line. In list mode the cursor lands on the quantity, elsewhere on the first column.
void TNurasymas::endRow(BufferGridView *grid) {
    const int row = grid->currentIndex().row();
    if (row + 1 < lines_.size()) {
        grid->goTo(row + 1, model_.listMode ? cKiekis : 0);
        return;
    }
    // On the last line of a confirmed document or in list mode no line is added, and the cursor
    // stays where it is.
    if (model_.confirmBox || model_.listMode)
        return;
    model_.appendLine();
    refresh();
    // Only after refresh() does lines_ contain the new line and the grid have a row for it; with
    // three lines before, the cursor goes to row 3.
    grid->goTo(int(lines_.size()) - 1, 0);
}

// Handles a key for either line grid; true means the key is used up, false leaves it to the grid.
// The tests run in order: the fill key and Escape come first because they must work without a
// current row, and everything past the row check may rely on a valid line.
bool TNurasymas::lineKey(BufferGridView *grid, QKeyEvent *k) {
    const QModelIndex i = grid->currentIndex();
    const bool editable = model_.editable();
    if (fillKey(k, editable, [this] { model_.FillWithBalances(); }))
        return true;
    if (k->key() == Qt::Key_Escape) {
        Commission[0]->setFocus();
        return true;
    }
    // The first line of an empty grid, as in the invoice grids: Insert, Down,
    // Enter or typing begins it; a typed key is its first character (or its
    // picker key).
    const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Keys held with Ctrl or Alt are not typing, so a shortcut does not begin a line in an empty
    // grid.
    const bool typed = plain && !k->text().isEmpty() && k->text().at(0).isPrint();
    if (lines_.isEmpty() && editable && plain &&
        (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Insert ||
         k->key() == Qt::Key_Down || typed)) {
        model_.appendLine();
        refresh();
        grid->goTo(0, 0);
        if (!typed)
            return true;
        // The same key is now handled on the new line. A fresh call is needed because the index
        // above was read while the grid was empty; lines_ is filled by then, so this branch is not
        // entered again.
        return lineKey(grid, k);
    }
    // In a grid with lines these two keys are left to the grid's own movement.
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down)
        return false;
    if (!i.isValid() || i.row() >= lines_.size())
        return false;
    const QString field = grid->buffer()->columns().at(i.column()).field;
    const int nr = lines_.at(i.row()).Nr;
    if (k->text() == QLatin1String("+") && editable) {
        // The general picker has the first say. Only when it does not take the field do price,
        // quantity and count get their own meaning of plus: choosing a lot, or taking the figure
        // from the balance.
        if (!pickOnPlus(grid, field)) {
            if (field == QLatin1String("Kaina") && !model_.listMode)
                openLotChooser(i.row());
            else if (field == QLatin1String("Kiekis"))
                model_.quantityFromBalance(nr);
            else if (field == QLatin1String("FaktKiekis"))
                model_.countedFromBalance(nr);
        }
        refresh();
        return true;
    }
    if (balanceKey(grid, field, k, model_.departmentCode()))
        return true;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab) {
        // The switch below works with the column numbers of the goods page. In the article grid
        // the position is therefore translated through the field name, and the target is
        // translated back before the move.
        const int column = grid == Grid ? i.column() : linesModel_->columnOf(field);
        const bool projects = core::companySettings().FAKTURA_NUO_Projektas;
        // Hidden columns are stepped over. From Kiekis (5) the next is FaktKiekis (6) while
        // stocktaking is edited; otherwise that one is hidden and Suma (7) is reached.
        auto next = [&](int from) {
            int c = from + 1;
            while (c < grid->buffer()->columnCount() && grid->isColumnHidden(c))
                ++c;
            return c;
        };
        // Stays at -1 when the cursor needs no move within the row, above all after endRow(),
        // which has already placed it; a second move would pull it back to the old line.
        int to = -1;
        switch (column) {
        case cKodas: to = cKaina; break;
        case cKaina: to = cKiekis; break;
        case cKiekis:
        case cFaktKiekis:
        case cProjekt: to = next(column); break;
        // The amount ends the line unless the company uses projects on documents. Then the cursor
        // jumps over SasD to the project, goes on to the object and ends the line there.
        case cSuma:
            if (projects)
                to = cProjekt;
            else
                endRow(grid);
            break;
        case cSasD:
        case cObjekt:
        case cPriezastis: endRow(grid); break;
        default: break;
        }
        if (to >= 0) {
            const int target = grid == Grid ? to : grid->buffer()->columnOf(linesModel_->columns().at(to).field);
            grid->goTo(i.row(), target < 0 ? i.column() : target);
        }
        // Enter and Tab count as handled even where no move was made, so the grid does not add a
        // step of its own.
        return true;
    }
    return false;
}

bool TNurasymas::fifoKey(QKeyEvent *k) {
    const QModelIndex i = DBGrid1->currentIndex();
    const bool editable = model_.editable();
    // Filling from balances is offered here only for an editable stocktaking whose goods page is
    // still empty.
    if (fillKey(k, model_.kind == kStocktaking && lines_.isEmpty() && editable, [this] { model_.FillFifoWithBalances(); }))
        return true;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab;
    // Checked before the current index, since an empty grid has no valid one and would return too
    // early.
    if (fifo_.isEmpty() && editable && enter) {
        model_.appendFifoLine();
        refresh();
        DBGrid1->goTo(0, 0);
        return true;
    }
    if (!i.isValid())
        return false;
    const QString field = fifoModel_->columns().at(i.column()).field;
    if (k->text() == QLatin1String("+") && editable) {
        // Any goods item may be counted: the goods code picks from the groups.
        QChar key = u'+';
        if (field == QLatin1String("Kodas"))
            core::PickGoodsGroupOnKey(DBGrid1, key);
        else
            pickOnPlus(DBGrid1, field);
        return true;
    }
    if (balanceKey(DBGrid1, field, k, model_.departmentCode()))
        return true;
    if (!enter)
        return false;
    // Goes down one row in the given column, or appends a line when on the last one. The new row
    // is found from fifo_.size() after refresh() and not from the index read at the start. If the
    // document is confirmed or not editable, the cursor stays.
    auto nextRow = [&](int column) {
        if (i.row() + 1 < fifo_.size()) {
            DBGrid1->goTo(i.row() + 1, column);
        } else if (!model_.confirmBox && editable) {
            model_.appendFifoLine();
            refresh();
            DBGrid1->goTo(int(fifo_.size()) - 1, column);
        }
    };
    auto next = [&](int from) {
        int c = from + 1;
        while (c < fifoModel_->columnCount() && DBGrid1->isColumnHidden(c))
            ++c;
        return c;
    };
    const bool projects = core::companySettings().FAKTURA_NUO_Projektas;
    // After the goods code the search starts past name and unit: next(2) gives the price (3) in
    // stocktaking, but Kiekis (6) otherwise, as 3 to 5 are hidden then. A counted quantity leads
    // to the next row's Kiekis. Kiekis itself ends the row unless projects are used, and SasD ends
    // it in both cases; the remaining fields step to the next visible column.
    if (field == QLatin1String("Kodas"))
        DBGrid1->goTo(i.row(), next(2));
    else if (field == QLatin1String("FaktKiekis"))
        nextRow(fifoModel_->columnOf(QStringLiteral("Kiekis")));
    else if (field == QLatin1String("Kiekis") && projects)
        DBGrid1->goTo(i.row(), next(i.column()));
    else if (field == QLatin1String("Kiekis") || field == QLatin1String("SasD"))
        nextRow(0);
    else
        DBGrid1->goTo(i.row(), next(i.column()));
    return true;
}

// ---------------------------------------------------------------- commands

void TNurasymas::Nforma() {
    command([this] { model_.ClearForNew(); });
    Edit1->setFocus();
}

void TNurasymas::Pasalinti() {
    // The window closes only if the model reports that the deletion was done; otherwise the
    // document is shown again as the model now holds it.
    if (model_.Pasalinti())
        closeWindow();
    else
        showModel();
}

void TNurasymas::print() { PrintWriteOffAct(model_, this); }

void TNurasymas::focusCode(const documents::CodePlace &at) {
    // The department is the only header code handled; its text is selected so that typing replaces
    // it.
    if (at.field == QLatin1String(ddf::Atsnur1::Pkodas)) {
        Edit7->setFocus();
        Edit7->selectAll();
        return;
    }
    // The line is found by its Nr, as rows may stand in another order. Only the debit account can
    // be reached this way; for another field or an unknown line the focus does not move.
    for (int row = 0; row < lines_.size(); ++row)
        if (at.field == QLatin1String("SasD") && lines_.at(row).Nr == at.line) {
            // The goods page is brought forward first, because Grid has to be on the visible page
            // to take the focus.
            TabbedNotebook1->setCurrentIndex(0);
            Grid->setFocus();
            Grid->goTo(row, cSasD);
            return;
        }
}

void TNurasymas::importFile() {
    // Old messages go first, so that after a call without a path the memo does not show the result
    // of an earlier import.
    Memo1->clear();
    if (EditFailas->text().trimmed().isEmpty())
        return;
    // The import works on the model, so header text that has been typed but not yet handed over is
    // collected before it starts.
    pullHeader();
    if (RadioGroup1[1]->isChecked())
        model_.ImportText(EditFailas->text(), separator_);
    else
        model_.importExcel(EditFailas->text());
    Memo1->setPlainText(model_.importMessages.join(u'\n'));
    refresh();
}

std::array<bool, core::RecordActionCount> TNurasymas::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    // All record actions are switched on and then copying is taken out, so an action added to the
    // enumeration later is offered here unless it is excluded too.
    a.fill(true);
    a[core::ActionKopija] = false;
    return a;
}

core::ToolbarState TNurasymas::toolbarState() const { return model_.toolbarState(); }

void registerWriteOffWindow(core::FormRegistry &registry) {
    // The factory passes only the request, so a window opened through the registry starts without
    // a Qt parent.
    registerStockDocumentWindow(registry, kWriteOffWindowClass,
                                [](const core::OpenRequest &r) -> QWidget * { return new TNurasymas(r); });
}

}  // namespace stock
