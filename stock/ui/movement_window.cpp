/*
 * Edits one stock movement, either between two departments or out to a client on consignment. The
 * document lives in model_: header edits reach it when they are left or pulled, and grid cells
 * reach it through column callbacks that name the line by its ENr. The grids read the copies
 * lines_ and accounts_, which refresh renews, so a change in the model shows after refresh. An
 * incoming request either loads a document or carries back values picked in a chooser, which are
 * applied to the current line. The widgets must be built before a request is applied.
 */
#include "stock/ui/movement_window.h"
#include "contracts/open_requests.h"
#include "core/ui/document_form.h"
#include "core/ui/grid_print_helpers.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/ui/grid_edit_view.h"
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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace stock {

namespace {

// The page numbers index Grids, models_, the column sets and the titles, and the tab index is cast
// to MovementPage. A new or moved page has to change in all those places together.
enum Page { kCost, kSale, kAccounts, kPhysical, kArticle };

}  // namespace

TVidinis::TVidinis(const core::OpenRequest &request, QWidget *parent) : StockDocumentWindow(parent) {
    setObjectName(QStringLiteral("Vidinis"));
    setWindowTitle(QStringLiteral("Atsargų judėjimas"));
    // Read before build, which uses it to show or hide the order edit. Without a data folder or a
    // settings file the member keeps its starting value.
    if (!model_.dataFolder().isEmpty() && QFileInfo::exists(core::session().pdbPath))
        orderShown_ = ini::IniFile(core::session().pdbPath).readBool(QStringLiteral("UZSAKYMAI"), QStringLiteral("PARDAVIME"), false);
    // applyRequest reads Pages and Grids, so it cannot come before build.
    build();
    applyRequest(request);
}

TVidinis::~TVidinis() = default;

void TVidinis::build() {
    const core::CompanySettings &cs = core::companySettings();
    // Decimals for quantities, purchase prices and sale prices. The column callbacks copy them, so
    // changed settings show in a newly built window, not in an open one.
    const int qd = cs.company.Pr_Kiek, pd = cs.company.Pirk_Kain, sd = cs.company.Pard_Kain;
    auto *lay = new QVBoxLayout(this);
    auto *head = new QGridLayout;
    lay->addLayout(head);
    // The header edits' pickers: departments 16, reasons 46, employees 1, clients 10.
    auto label = [this](const QString &t) { return new QLabel(t, this); };
    head->setColumnStretch(3, 1);
    addNumberAndDate(head, 10);
    Edit3 = headerEdit("Edit3", 6, 16);
    head->addWidget(buddyLabel(QStringLiteral("&Siuntėjas"), Edit3), 1, 0);
    head->addWidget(Edit3, 1, 1);
    Label4 = label(QString());
    head->addWidget(Label4, 1, 2, 1, 2);
    Edit4 = headerEdit("Edit4", 6, 16);
    head->addWidget(buddyLabel(QStringLiteral("&Gavėjas"), Edit4), 2, 0);
    head->addWidget(Edit4, 2, 1);
    Label6 = label(QString());
    head->addWidget(Label6, 2, 2, 1, 2);
    Edit5 = headerEdit("Edit5", 50);
    head->addWidget(buddyLabel(QStringLiteral("&Komentaras"), Edit5), 3, 0);
    head->addWidget(Edit5, 3, 1, 1, 3);
    auto *orderLabel = label(QStringLiteral("Užsakymas"));
    head->addWidget(orderLabel, 4, 0);
    Edit27 = headerEdit("Edit27", 10);
    head->addWidget(Edit27, 4, 1);
    // The order edit is created even when it is not shown, because pullFields, showFields and
    // refresh use it regardless.
    orderLabel->setVisible(orderShown_);
    Edit27->setVisible(orderShown_);
    head->addWidget(label(QStringLiteral("Priežastis")), 5, 0);
    EditPriezastis = headerEdit("EditPriezastis", 6, 46);
    head->addWidget(EditPriezastis, 5, 1);
    head->addWidget(label(QStringLiteral("Asmuo")), 6, 0);
    EditAsmuo = headerEdit("EditAsmuo", 6, 1);
    head->addWidget(EditAsmuo, 6, 1);
    LabelAsmuo = label(QString());
    head->addWidget(LabelAsmuo, 6, 2, 1, 2);
    auto *kinds = new QButtonGroup(this);
    Kind[0] = new QRadioButton(QStringLiteral("Vidinis judėjimas"), this);
    Kind[1] = new QRadioButton(QStringLiteral("Atiduotos  konsingnacijai"), this);
    for (int i = 0; i < 2; ++i) {
        kinds->addButton(Kind[size_t(i)], i);
        head->addWidget(Kind[size_t(i)], i, 4);
    }
    // The button's id is the movement kind: 0 internal, 1 consignment. idClicked follows a click
    // and not setChecked, so showing a document does not mark it as changed.
    connect(kinds, &QButtonGroup::idClicked, this, [this](int i) {
        if (showing_)
            return;
        model_.movementKind = i;
        model_.SetChanged();
        refresh();
    });
    ClientLabel = label(QStringLiteral("Klientas"));
    head->addWidget(ClientLabel, 2, 4);
    Edit7 = headerEdit("Edit7", 8, 10);
    head->addWidget(Edit7, 3, 4);
    LabelKlientas = label(QString());
    head->addWidget(LabelKlientas, 4, 4);
    Box1 = new QCheckBox(QStringLiteral("  P&atvirtinti"), this);
    Box1->setObjectName(QStringLiteral("Box1"));
    head->addWidget(Box1, 5, 4);
    // clicked, unlike toggled, stays silent when code sets the box, so showing a confirmed
    // document does not confirm it again. SaveButton is created further down; the lambda reads the
    // member at click time, when it exists.
    connect(Box1, &QCheckBox::clicked, this, [this](bool ticked) {
        model_.confirmClicked(ticked);
        SaveButton->setVisible(model_.changed);
        refresh();
    });
    auto *headButtons = new QHBoxLayout;
    head->addLayout(headButtons, 6, 4);
    FormsButton = core::addPlainButton(this, headButtons, QStringLiteral("Vartotojo dokumentai"),
                                       [this] { ShowMovementForms(model_, this); });
    FormsButton->setObjectName(QStringLiteral("FormsButton"));
    ImportButton = core::addPlainButton(this, headButtons, QStringLiteral("Importuoti iš EXCEL bylos"), [this] {
        // A document whose confirm box is ticked takes no import.
        if (model_.confirmBox)
            return;
        const QString pdb = core::session().pdbPath;
        // The dialog starts in the folder of the last import, read from the settings file when
        // there is one.
        QString start;
        if (QFileInfo::exists(pdb))
            start = ini::IniFile(pdb).readString(QStringLiteral("SYSTEM"), QStringLiteral("KOOPDIformatas"), QString());
        const QString f =
            QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("Excelio formatas (*.xls *.xlsx)"));
        if (f.isEmpty())
            return;
        model_.importWorkbook(f);
        // Remembers the folder and not the file. The result of the update is dropped on purpose:
        // failing to store the folder does not undo the import.
        if (QFileInfo::exists(pdb)) {
            ini::IniFile::Changes c;
            c.writeString(QStringLiteral("SYSTEM"), QStringLiteral("KOOPDIformatas"), QFileInfo(f).absolutePath());
            (void)ini::IniFile(pdb).update(c);
        }
        refresh();
    });
    ImportButton->setObjectName(QStringLiteral("ImportButton"));

    Pages = new QTabWidget(this);
    lay->addWidget(Pages, 1);
    // Returns a reference into lines_, so the row must be in range. That holds while the grids are
    // reloaded right after lines_ is replaced, as refresh does.
    auto at = [this](int r) -> const MovementLine & { return lines_.at(r); };
    // Edits name the line by its ENr, because a row number is just a place in the current copy.
    auto enr = [this](int r) { return lines_.at(r).ENr; };
    // Puts a column together in the order of BufferColumn's members. An empty set function makes
    // the column read-only, and gridKey then steps over it on Enter.
    auto col = [](const char *field, const QString &title, std::function<QString(int)> text,
                  std::function<void(int, const QString &)> set, bool number, int width) {
        return BufferColumn{QString::fromLatin1(field), title, std::move(text), std::move(set), number, width};
    };
    // Text that is not a whole number reaches the model as 0, as toInt gives 0 when it fails. The
    // project, object and reason columns work the same way.
    const BufferColumn kodas = col("Kodas", QStringLiteral("Kodas"), [at](int r) { return gridCode(at(r).Kodas); },
                                   [this, enr](int r, const QString &v) { model_.goodsEntered(enr(r), v.trimmed().toInt()); },
                                   true, 7);
    const BufferColumn artikulas = col("Artikulas", QStringLiteral("Artikulas"), [at](int r) { return at(r).Artikulas; },
                                       [this, enr](int r, const QString &v) { model_.articleEntered(enr(r), v.trimmed()); },
                                       false, 12);
    const BufferColumn name = col("Pavadinimas", QStringLiteral("Pavadinimas"),
                                  [this, at](int r) { return goodsName(at(r).Kodas, false); }, {}, false, 32);
    const BufferColumn unit = col("Mvnt", QStringLiteral("Mvnt"), [this, at](int r) { return goodsName(at(r).Kodas, true); },
                                  {}, false, 5);
    // The text is rounded for display to the price decimals, and typed text goes through gridTyped
    // before the model takes it.
    const BufferColumn kaina = col("Kaina", QStringLiteral("Savikaina"), [at, pd](int r) { return gridNumber(at(r).Kaina, pd); },
                                   [this, enr](int r, const QString &v) { model_.priceExit(enr(r), gridTyped(v)); }, true, 9);
    const BufferColumn pardKaina = col("PardKaina", QStringLiteral("Pard.kaina"),
                                       [at, sd](int r) { return gridNumber(at(r).PardKaina, sd); },
                                       [this, enr](int r, const QString &v) { model_.salePriceExit(enr(r), gridTyped(v)); },
                                       true, 9);
    const BufferColumn kiekis = col("Kiekis", QStringLiteral("Kiekis"), [at, qd](int r) { return gridNumber(at(r).Kiekis, qd); },
                                    [this, enr](int r, const QString &v) { model_.quantityExit(enr(r), gridTyped(v)); }, true, 9);
    const BufferColumn suma = col("Suma", QStringLiteral("Suma"), [at](int r) { return amountText(at(r).Suma); }, {}, true, 10);
    const BufferColumn pardSuma = col("PardSuma", QStringLiteral("Pard.suma"),
                                      [at](int r) { return amountText(at(r).PardSuma); }, {}, true, 10);
    // Notes longer than 50 characters are cut before they reach the model.
    const BufferColumn pastaba = col("Pastaba", QStringLiteral("Pastaba"), [at](int r) { return at(r).Pastaba; },
                                     [this, enr](int r, const QString &v) { model_.noteChanged(enr(r), v.left(50)); }, false, 20);
    // One field under two titles: the Dezes setting changes the heading, while the text and the
    // write stay the same.
    const BufferColumn galioja = col("GaliojaIki", cs.Dezes ? QStringLiteral("Dėžių sk.") : QStringLiteral("Galioja iki"),
                                     [at](int r) { return at(r).GaliojaIki; },
                                     [this, enr](int r, const QString &v) { model_.expiryExit(enr(r), v); }, false, 10);
    const BufferColumn projekt = col("Projekt", QStringLiteral("Projektas"),
                                     [at](int r) { return gridCode(at(r).Projekt); },
                                     [this, enr](int r, const QString &v) { model_.projectChanged(enr(r), v.trimmed().toInt()); },
                                     true, 6);
    const BufferColumn objekt = col("Objekt", QStringLiteral("Objektas"),
                                    [at](int r) { return gridCode(at(r).Objekt); },
                                    [this, enr](int r, const QString &v) { model_.objectChanged(enr(r), v.trimmed().toInt()); },
                                    true, 6);
    const BufferColumn priezastis = col("Priezastis", QStringLiteral("Priežastis"),
                                        [at](int r) { return gridCode(at(r).Priezastis); },
                                        [this, enr](int r, const QString &v) { model_.reasonChanged(enr(r), v.trimmed().toInt()); },
                                        true, 6);
    const BufferColumn fizinis = col("FizinisKiekis", QStringLiteral("Fizin.kiekis"),
                                     [at, qd](int r) { return gridNumber(at(r).FizinisKiekis, qd); },
                                     [this, enr](int r, const QString &v) { model_.physicalChanged(enr(r), gridTyped(v)); }, true, 9);
    // The accounts page reads accounts_, which has its own length, so its callbacks must not use
    // the lines' helpers. Its columns have no set function and the page is read-only.
    auto bat = [this](int r) -> const MovementAccountRow & { return accounts_.at(r); };
    // One set for each page, in the order of Page. Pages with goods begin with code or article,
    // name and unit, so the first column to fill is number 3; gridKey relies on that when it jumps
    // there from the code.
    const QList<QList<BufferColumn>> sets = {
        {kodas, name, unit, kaina, kiekis, suma, pastaba, galioja, projekt, objekt, priezastis},
        {kodas, name, unit, pardKaina, kiekis, pardSuma, pastaba, galioja, projekt, objekt, priezastis},
        {col("Bsask", QStringLiteral("Sąskaita"), [bat](int r) { return bat(r).Bsask; }, {}, false, 8),
         col("Pavadinimas", QStringLiteral("Pavadinimas"), [this, bat](int r) { return accountName(bat(r).Bsask); }, {},
             false, 30),
         col("Projekt", QStringLiteral("Projektas"), [bat](int r) { return gridCode(bat(r).Projekt); }, {}, true, 6),
         col("Objekt", QStringLiteral("Objektas"), [bat](int r) { return gridCode(bat(r).Objekt); }, {}, true, 6),
         col("Dsuma", QStringLiteral("Debetas"), [bat](int r) { return amountText(bat(r).Dsuma); }, {}, true, 10),
         col("Ksuma", QStringLiteral("Kreditas"), [bat](int r) { return amountText(bat(r).Ksuma); }, {}, true, 10)},
        {kodas, name, unit, kaina, kiekis, fizinis, suma},
        {artikulas, name, unit, kaina, kiekis, suma, pastaba, galioja, projekt, objekt, priezastis},
    };
    const QStringList titles{QStringLiteral("Atsargos pagal savikaina"), QStringLiteral("Pagal pardavimo kaina"),
                             QStringLiteral("Sąskaitos"), QStringLiteral("Faktinis ir fizinis kiekiai"),
                             QStringLiteral("Artikulas")};
    // Every page shows the same lines except the accounts page, which counts accounts_. The
    // lambdas read the sizes when called, so they follow later refreshes.
    for (int p = 0; p < 5; ++p) {
        BufferGridView *g = makeGrid(models_[size_t(p)], sets.at(p),
                                     p == kAccounts ? std::function<int()>([this] { return int(accounts_.size()); })
                                                    : std::function<int()>([this] { return int(lines_.size()); }),
                                     QStringLiteral("Grid%1").arg(p));
        g->onKey = [this, g](QKeyEvent *k) { return gridKey(g, k); };
        core::beginFirstRowOnTypedKey(g, Qt::Key_Return);
        Grids[size_t(p)] = g;
        Pages->addTab(g, titles.at(p));
    }
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged and refresh would then use labels and buttons that do not exist yet. The page
    // is set before RecalcTotals, and refresh comes last to show the new totals.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) {
        model_.page = MovementPage(index);
        model_.RecalcTotals();
        refresh();
    });

    auto *bottom = new QHBoxLayout;
    lay->addLayout(bottom);
    TotalLabel = new QLabel(this);
    TotalLabel->setObjectName(QStringLiteral("TotalLabel"));
    QuantityLabel = new QLabel(this);
    bottom->addWidget(new QLabel(QStringLiteral("Iš viso"), this));
    bottom->addWidget(TotalLabel);
    bottom->addWidget(QuantityLabel);
    // Takes the member pointer by reference, so the button is stored in the window's field as well
    // as placed in the row.
    auto button = [this, bottom](QPushButton *&b, const char *name, const QString &caption, const std::function<void()> &click) {
        b = core::addPlainButton(this, bottom, caption, click);
        b->setObjectName(QString::fromLatin1(name));
    };
    button(SBtn1, "SBtn1", QStringLiteral("|<"), [this] { moveTo(MovementModel::Move::First); });
    button(SBtn2, "SBtn2", QStringLiteral("<"), [this] { moveTo(MovementModel::Move::Prior); });
    button(SBtn3, "SBtn3", QStringLiteral(">"), [this] { moveTo(MovementModel::Move::Next); });
    button(SBtn4, "SBtn4", QStringLiteral(">|"), [this] { moveTo(MovementModel::Move::Last); });
    button(DelBtn, "DelBtn", QStringLiteral("Pašalinti dokumento eilutę"), [this] {
        const int p = Pages->currentIndex();
        const QModelIndex i = Grids[size_t(p)]->currentIndex();
        // The accounts page holds no document lines, and the current cell may point past the copy;
        // in both cases nothing is deleted.
        if (p != kAccounts && i.isValid() && i.row() < lines_.size())
            model_.deleteLine(lines_.at(i.row()).ENr);
        refresh();
    });
    button(WaybillButton, "WaybillButton", QStringLiteral("Suformuoti važtaraštį"), [this] {
        if (Edit1->text().trimmed().isEmpty()) return;
        // An open cell and the header texts are not in the model yet. Both are written first, or
        // the waybill would miss what was typed last.
        core::commitOpenCellEditors(this);
        pullHeader();
        OpenWaybill(1, Edit1->text().trimmed().toInt(), MovementWaybill(model_), this);
    });
    button(TransferAllButton, "TransferAllButton", QStringLiteral("Perduoti visus likučius"), [this] {
        model_.transferAllBalances();
        refresh();
    });
    button(ExportButton, "ExportButton", QStringLiteral("Nurašymą į EXCEL"), [this] { MovementToExcel(model_); });
    button(SaveButton, "SaveButton", QStringLiteral("Užrašyti"), [this] { Uzrasyti(); });
    saveButton_ = SaveButton;
    // Hidden until there is something to act on: refresh decides about the transfer button, and
    // the confirm box handler shows the save button when the model has changed.
    SaveButton->setVisible(false);
    TransferAllButton->setVisible(false);
    bottom->addStretch(1);
    resize(920, 600);
}

void TVidinis::applyRequest(const core::OpenRequest &request) {
    // -1 loads nothing, and 0 loads something just when a new record is asked for; 15 opens
    // document 15. A request that passes neither test leaves the open document as it is and can
    // still carry a choice.
    if (request.DocumentToOpen != -1 && (request.DocumentToOpen != 0 || request.NewRecordRequested)) {
        model_.takeHandOver(request.DocumentToOpen, request.NewRecordRequested != 0, request.CopyRequested != 0);
        // An empty order in the request keeps the one the model already has.
        if (!request.ListIndexFields.isEmpty())
            model_.listOrder = request.ListIndexFields;
    }
    if (const ChosenValues *chosen = request.payloadAs<ChosenValues>()) {
        // Choices belong to document lines, so on the accounts page the cost grid's current cell
        // is used instead.
        const int p = Pages->currentIndex() == kAccounts ? kCost : Pages->currentIndex();
        const QModelIndex i = Grids[size_t(p)]->currentIndex();
        // With no current cell the last line takes the choice: 3 lines give row 2. An empty
        // document gives -1, and the test below skips it.
        const int row = i.isValid() ? i.row() : int(lines_.size()) - 1;
        if (row >= 0 && row < lines_.size()) {
            // A zero cost together with a zero quantity means no lot was chosen; one of them being
            // set is enough to apply it.
            if (chosen->ChosenLotCost != 0 || chosen->ChosenLotQuantity != 0)
                model_.applyLotChoice(lines_.at(row).ENr, chosen->ChosenLotCost, chosen->ChosenLotText,
                                      chosen->ChosenLotQuantity);
            // Decided by a flag and not by the amount, so a chosen price of 0 is applied too.
            if (chosen->SalePriceChosen)
                model_.applySalePriceChoice(lines_.at(row).ENr, chosen->ChosenSalePrice);
        }
    }
    // Comes after both the load and the choice, so the widgets show the result of either one.
    showModel();
    if (model_.isNew)
        Edit2->setFocus();
}

// Brings the header texts into the model for actions that may start before an edit was left. The
// number and date edits are not taken here, and the movement kind is already stored when its
// button is clicked.
void TVidinis::pullFields() {
    model_.senderText = Edit3->text();
    model_.receiverText = Edit4->text();
    // The comment is cut to 60 characters here.
    model_.comment = Edit5->text().left(60);
    model_.orderText = Edit27->text();
    model_.reasonText = EditPriezastis->text();
    model_.personText = EditAsmuo->text();
    model_.clientText = Edit7->text();
}

// The reverse of pullFields, with the looked-up names beside the codes. It overwrites what stands
// in the edits, so typed text has to be in the model before it runs.
void TVidinis::showFields() {
    Edit3->setText(model_.senderText);
    Label4->setText(model_.senderName);
    Edit4->setText(model_.receiverText);
    Label6->setText(model_.receiverName);
    Edit5->setText(model_.comment);
    Edit27->setText(model_.orderText);
    EditPriezastis->setText(model_.reasonText);
    EditAsmuo->setText(model_.personText);
    LabelAsmuo->setText(model_.personName);
    // A kind other than 1 is shown as internal movement.
    Kind[size_t(model_.movementKind == 1 ? 1 : 0)]->setChecked(true);
    Edit7->setText(model_.clientText);
    LabelKlientas->setText(model_.clientName);
    // Changing the tab runs the currentChanged handler, and with it RecalcTotals and refresh, from
    // inside this call.
    if (Pages->currentIndex() != int(model_.page))
        Pages->setCurrentIndex(int(model_.page));
}

void TVidinis::refresh() {
    // Both copies are renewed before the grids reload, because reload asks for their sizes and
    // then for cell texts.
    lines_ = model_.lines();
    accounts_ = model_.accountRows();
    // The hidden pages are reloaded as well; each grid caches its own row count, which would
    // otherwise be out of date when its tab is opened.
    for (BufferGridView *g : Grids)
        g->reload();
    TotalLabel->setText(model_.totalText());
    QuantityLabel->setText(model_.quantityTotalText());
    const bool editable = model_.editable();
    // The document number can be typed just for a new or copied document, whatever editable says
    // about the rest.
    Edit1->setReadOnly(!(model_.isNew || model_.copy));
    for (QLineEdit *e : {Edit2, Edit3, Edit4, Edit5, Edit27, EditPriezastis, EditAsmuo, Edit7})
        e->setReadOnly(!editable);
    for (QRadioButton *r : Kind)
        r->setEnabled(editable);
    // The client belongs to consignment, kind 1. Hiding the edit keeps its text, so switching the
    // kind back shows it again.
    Edit7->setVisible(model_.movementKind == 1);
    ClientLabel->setVisible(model_.movementKind == 1);
    LabelKlientas->setVisible(model_.movementKind == 1);
    // Offered while the model is in its all-balances state and the document is not confirmed.
    TransferAllButton->setVisible(model_.allBalances && !model_.confirmed);
    DelBtn->setEnabled(editable);
    updateToolbar();
}

// The comment goes to the model while it is typed; the other edits wait until they are left or
// pulled.
void TVidinis::headerEdited(QLineEdit *e) {
    if (e == Edit5)
        model_.commentChanged(Edit5->text());
}

bool TVidinis::headerKey(QLineEdit *e, QKeyEvent *k) {
    // The plus key opens the order list from the order edit. Edit7 stands for the document's state
    // here, since refresh makes both edits read-only together.
    if (e != Edit27 || k->text() != QLatin1String("+") || e->isReadOnly() || Edit7->isReadOnly())
        return false;
    // The sales orders of any client; the chosen number comes into the edit.
    core::OpenRequest r(QStringLiteral("TPoFPasirSutart"));
    contracts::ContractPickRequest p;
    p.ContractKind = 2;
    r.carry(p);
    // The target is the edit itself and not this window, so the picked number goes there without a
    // reopen.
    r.PickTarget = e;
    core::openDocumentWindow(r);
    return true;
}

// Returns false when the model refuses the value. Number, departments and reason can be refused;
// date, person, client and order are passed to the model and the leave is accepted.
bool TVidinis::headerLeft(QLineEdit *edit) {
    // An empty department edit is left as it is.
    const bool typed = !edit->text().trimmed().isEmpty();
    if (edit == Edit1)
        return model_.CheckNumber();
    if (edit == Edit3)
        return !typed || model_.senderExit();
    if (edit == Edit4)
        return !typed || model_.receiverExit();
    if (edit == EditPriezastis)
        return model_.reasonExit();
    if (edit == Edit2)
        model_.dateExit();
    else if (edit == EditAsmuo)
        model_.personExit();
    else if (edit == Edit7)
        model_.clientExit();
    else if (edit == Edit27 && edit->isModified()) {
        // isModified is set by typing and cleared by setText, so an order number put there by
        // showFields does not run orderExit. Clearing it first means that leaving the edit again
        // without typing does nothing.
        edit->setModified(false);
        model_.orderExit();
    }
    return true;
}

void TVidinis::openLineChooser(const QString &className, int row, bool lotMode) {
    auto l = model_.line(lines_.at(row).ENr);
    // A line that is gone, or one without a goods code, has nothing to choose from.
    if (!l || l->Kodas == 0)
        return;
    l->Kaina = 0;
    if (lotMode)
        l->Kain = 0;
    // The changed line has to be written back and refreshed before the chooser opens, since the
    // grids show the copy in lines_.
    model_.updateLine(*l);
    refresh();
    // The chooser is given the goods and the sending department. Lot mode travels as 1, the window
    // kind that TfPasKain::reopen tests for.
    openChooser(className, l->Kodas, model_.senderCode(), lotMode ? 1 : 0);
}

// Gets a key after the open cell was written and returns true when it is used up. The tests run
// from the general to the particular: filling keys, keys left to the table, an empty grid, plus,
// balance keys and last Enter.
bool TVidinis::gridKey(BufferGridView *grid, QKeyEvent *k) {
    const bool editable = model_.editable();
    if (fillKey(k, editable, [this] { model_.FillAllBalances(); }))
        return true;
    // Arrows and Escape stay with the table. They still come through here, so an open cell is
    // written before the cursor moves.
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_Escape)
        return false;
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab;
    // In an empty grid there is no current cell, so this must come before the index test below.
    // Enter or Tab begins the first line.
    if (lines_.isEmpty() && editable && enter && grid != Grids[kAccounts]) {
        model_.appendLine();
        refresh();
        grid->goTo(0, 0);
        return true;
    }
    const QModelIndex i = grid->currentIndex();
    // Past this point the row indexes lines_ directly, so a cell without a line has to stop here.
    if (!i.isValid() || grid == Grids[kAccounts] || i.row() >= lines_.size())
        return false;
    const QString field = grid->buffer()->columns().at(i.column()).field;
    const int page = Pages->currentIndex();
    if (k->text() == QLatin1String("+") && editable) {
        // On the cost page either plus key opens the lot chooser from the price. On the other
        // pages showing that column it has to be the keypad's plus.
        const bool keypad = k->modifiers() & Qt::KeypadModifier;
        QChar key = u'+';
        // Code columns with a pick list of their own are served first; the cases below are for
        // columns that need the line's goods. Plus counts as used even where nothing opens.
        if (pickOnPlus(grid, field))
            return true;
        if (field == QLatin1String("Pastaba"))
            core::PickGoodsTextOnKey(grid, lines_.at(i.row()).Kodas, key);
        else if (field == QLatin1String("Kaina") && !model_.allBalances && (page == kCost || keypad))
            openLineChooser(QString::fromLatin1(kLotChooserClass), i.row(), true);
        else if (field == QLatin1String("PardKaina"))
            openLineChooser(QString::fromLatin1(kSalePriceChooserClass), i.row(), false);
        return true;
    }
    if (balanceKey(grid, field, k, model_.senderCode()))
        return true;
    if (!enter)
        return false;
    // The next column to fill: after the goods its price, then the
    // quantity, then the rest; past the last column the next row.
    int to = i.column() + 1;
    if (field == QLatin1String("Kodas") || field == QLatin1String("Artikulas"))
        to = 3;
    // Steps over hidden and read-only columns. On the cost page the code in column 0 leads to the
    // price in 3, and the quantity in 4 passes over the sum in 5 to the note in 6.
    while (to < grid->buffer()->columnCount() &&
           (grid->isColumnHidden(to) || !(grid->buffer()->flags(grid->buffer()->index(i.row(), to)) & Qt::ItemIsEditable)))
        ++to;
    if (to < grid->buffer()->columnCount()) {
        grid->goTo(i.row(), to);
        return true;
    }
    // Past the last column, the next row starts at its first cell. On the last row a new line is
    // added, provided the document is editable and its confirm box is not ticked; otherwise the
    // cursor stays.
    if (i.row() + 1 < lines_.size()) {
        grid->goTo(i.row() + 1, 0);
    } else if (!model_.confirmBox && editable) {
        model_.appendLine();
        refresh();
        // The refresh above comes first, because goTo ignores a row the grid does not count yet.
        // With 3 lines before, the new one is row 3.
        grid->goTo(int(lines_.size()) - 1, 0);
    }
    return true;
}

// copy is passed by value into the command, and the cursor then goes to the date, as it does for a
// new document in applyRequest.
void TVidinis::Nforma(bool copy) {
    command([this, copy] { model_.Nforma(copy); });
    Edit2->setFocus();
}

// The window closes when the model both removed the document and asked for closing. In the other
// cases, a refusal included, the model's present state is shown.
void TVidinis::Pasalinti() {
    bool closes = false;
    if (model_.Pasalinti(&closes) && closes)
        closeWindow();
    else
        showModel();
}

void TVidinis::print() { PrintMovementWaybill(model_, this); }

// Brings the user to the edit holding a given code field. Other fields are ignored, and so is the
// client while it is hidden for internal movement, because a hidden edit cannot take focus.
void TVidinis::focusCode(const documents::CodePlace &at) {
    QLineEdit *edit = at.field == QLatin1String(ddf::Pvid1::Siuntejas) ? Edit3
                      : at.field == QLatin1String(ddf::Pvid1::Gavejas) ? Edit4
                      : at.field == QLatin1String(ddf::Pvid1::Tpkodas) ? Edit7
                                                                       : nullptr;
    if (!edit || !edit->isVisible())
        return;
    edit->setFocus();
    edit->selectAll();
}

core::ToolbarState TVidinis::toolbarState() const { return model_.toolbarState(); }

// The factory makes a new window each time it is called, unlike the shared choosers, and the
// constructor applies the request at once.
void registerMovementWindow(core::FormRegistry &registry) {
    registerStockDocumentWindow(registry, kMovementWindowClass,
                                [](const core::OpenRequest &r) -> QWidget * { return new TVidinis(r); });
}

}  // namespace stock
