/*
 * Runs the window in which bank payments are selected into a work table, marked and edited in a
 * grid, and then exported by the bank tab in front. The work table is the shared state:
 * Button1Click fills it, SpeedButton12Click adds to it, the model holds its rows, and the export,
 * the Excel lists and the print form take those rows. A second cursor, view_, carries the filter
 * and the search over the same table; Button1Click and tabChanged close it before they refill or
 * close the table. Settings are read once in the constructor, refreshed from the controls by
 * gatherSettings, and written back once, on close or destruction.
 */
#include "bank/ui/el_pav_window.h"

#include "bank/orders/order_selection.h"
#include "bank/ui/order_rows_model.h"
#include "core/clock.h"
#include "core/excel_handover.h"
#include "platform/db/table.h"
#include "printforms/printing.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/find_window.h"
#include "core/widgets/pick_list.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {

// Null while the main window does not exist, so the area that the default opener passes on can be
// null too.
QMdiArea *mainArea() { return core::TPforma::instance() ? core::TPforma::instance()->mdiArea() : nullptr; }

// A grid column whose values are picked from a list ("Tipas", "Mokesčiai").
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(QStringList choices, QObject *parent) : QStyledItemDelegate(parent), choices_(std::move(choices)) {}
    // The combo is not editable, so the user can only pick a listed value. The view deletes the
    // editor when editing ends.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *combo = new QComboBox(parent);
        combo->addItems(choices_);
        return combo;
    }
    // A value that is not in the list gives index -1, which is raised to 0, so the first choice is
    // shown. An empty cell in column 13 therefore opens on "Paprastas", and committing the editor
    // stores that text even if nothing was picked. The cast to int gives std::max two arguments of
    // one type.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *combo = static_cast<QComboBox *>(editor);
        combo->setCurrentIndex(std::max(0, int(choices_.indexOf(index.data(Qt::EditRole).toString()))));
    }
    // The visible text goes to the model, not its position in the list, so rewording a choice also
    // changes the value handed over.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList choices_;
};

// The caption is decoded as UTF-8 because it can hold Lithuanian letters; the object name is plain
// ASCII, for which Latin-1 is enough.
QCheckBox *box(QWidget *parent, const char *caption, const char *name) {
    auto *b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

TPoFElPav::TPoFElPav(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), pdbPath_(pdbPath) {
    setObjectName(QStringLiteral("PoFElPav"));
    setWindowTitle(QStringLiteral("Elektroniniai pavedimai"));
    table_ = std::make_unique<OrderWorkTable>(workFolder);
    // A separate cursor on the same folder and table name as table_. It stays closed until
    // openView runs after a selection.
    view_ = std::make_unique<db::Table>(table_->folder(), table_->table());
    model_ = new OrderRowsModel(table_.get(), this);
    model_->setView(view_.get());
    // Has to come before the tabs are built, because buildTab fills their controls from settings_.
    settings_ = ReadElPavSettings(pdbPath_);
    const QString today = core::systemDateText(core::today());
    // Matches the text put into the period field below, so a selection made before the field is
    // ever edited has valid dates.
    from_ = to_ = today;

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this));
    period_ = new QLineEdit(today + QLatin1Char('-') + today, this);
    period_->setObjectName(QStringLiteral("EditLaikotarpis"));
    period_->installEventFilter(this);
    top->addWidget(period_);
    // Two rows of buttons, so that each caption is shown whole.
    auto *second = new QHBoxLayout;
    QHBoxLayout *row = top;
    // The lambda holds row by reference and adds to whichever layout row points at when it is
    // called. Setting row to second further down is what sends the later buttons to the second
    // line.
    const auto button = [this, &row](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };
    select_ = button(QStringLiteral("Atrinkti"), "Button1");
    negative_ = button(QStringLiteral("Įkelti mokėjimus, įvestus per įplaukas su minusu"), "SpeedButton12");
    top->addStretch();
    row = second;
    markAll_ = button(QStringLiteral("Pažymėti visus"), "ButtonPazymeti");
    unmarkAll_ = button(QStringLiteral("Atžymėti visus"), "ButtonAtzymeti");
    open_ = button(QStringLiteral("Atidaryti mokėjimą"), "ButtonAtidaryti");
    fullList_ = button(QStringLiteral("Ataskaitą į EXCEL(pilna)"), "sbXLS");
    shortList_ = button(QStringLiteral("Ataskaitą į EXCEL(trumpa)"), "sbXLSt");
    print_ = new QToolButton(this);
    print_->setObjectName(QStringLiteral("SpeedButtonPrint"));
    print_->setText(QStringLiteral("Spausdinti"));
    print_->setToolTip(QStringLiteral("Likučių ataskaitos dokumentai"));
    second->addWidget(print_);
    second->addStretch();
    layout->addLayout(top);
    layout->addLayout(second);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl1"));
    // The tab number is also the index into tabControls_ and settings_.tabs and the bank number
    // given to ExportOrders, so tabs have to be added in index order.
    for (int i = 0; i < kBankTabs; ++i) buildTab(i);
    layout->addWidget(tabs_);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    // The choice lists are bound by column number, so columns 13 and 14 must keep their places in
    // OrderRowsModel, or the lists will open over other values. The view does not take ownership
    // of a delegate, hence the window as parent.
    grid_->setItemDelegateForColumn(
        13, new ChoiceDelegate({QStringLiteral("Paprastas"), QStringLiteral("Skubus"), QStringLiteral("Labai skubus")}, this));
    grid_->setItemDelegateForColumn(14, new ChoiceDelegate({QStringLiteral("siuntėjo"), QStringLiteral("gavėjo")}, this));
    auto *gridBar = new QHBoxLayout;
    filter_ = new core::TFilterButton(this);
    filter_->setObjectName(QStringLiteral("FilterButton1"));
    filter_->setText(QStringLiteral("Filtras"));
    // Filter and search act on view_, not on the model. That is why filterChanged has to reload
    // the model and recordFound has to look the row up again.
    filter_->SetDBDataSet(view_.get());
    find_ = new core::TFindButton(this);
    find_->setObjectName(QStringLiteral("FindButton1"));
    find_->setText(QStringLiteral("Paieška"));
    find_->SetDBDataSet(view_.get());
    gridBar->addWidget(filter_);
    gridBar->addWidget(find_);
    gridBar->addStretch(1);
    layout->addLayout(gridBar);
    layout->addWidget(grid_, 1);
    auto *below = new QFormLayout;
    purpose_ = new QLineEdit(this);
    purpose_->setObjectName(QStringLiteral("EditPaskirtis"));
    purpose_->setMaxLength(255);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("EditMkodas"));
    code_->setMaxLength(6);
    code_->installEventFilter(this);
    below->addRow(QStringLiteral("Mokėjimo paskirtis"), purpose_);
    below->addRow(QStringLiteral("Mok. kodas"), code_);
    layout->addLayout(below);

    connect(select_, &QPushButton::clicked, this, &TPoFElPav::Button1Click);
    connect(negative_, &QPushButton::clicked, this, &TPoFElPav::SpeedButton12Click);
    connect(markAll_, &QPushButton::clicked, this, [this] { MarkAll(true); });
    connect(unmarkAll_, &QPushButton::clicked, this, [this] { MarkAll(false); });
    connect(open_, &QPushButton::clicked, this, &TPoFElPav::OpenPayment);
    connect(fullList_, &QPushButton::clicked, this, &TPoFElPav::sbXLSClick);
    connect(shortList_, &QPushButton::clicked, this, &TPoFElPav::sbXLStClick);
    connect(print_, &QToolButton::clicked, this, &TPoFElPav::PrintClick);
    // The reload resets the model and drops the current row, so the first row is made current
    // again, unless the filter left none.
    connect(filter_, &core::TFilterButton::filterChanged, this, [this] {
        model_->reload();
        if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
    });
    connect(find_, &core::TFindButton::recordFound, this, &TPoFElPav::showFound);
    connect(period_, &QLineEdit::editingFinished, this, &TPoFElPav::normalizePeriod);
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TPoFElPav::currentRowChanged);
    // A model reset clears the current index without currentRowChanged being emitted. Without this
    // second connection the two fields below the grid would keep the text of a row that is gone.
    connect(model_, &QAbstractItemModel::modelReset, this, &TPoFElPav::currentRowChanged);
    // textEdited fires for typing but not for setText, so filling the fields in currentRowChanged
    // does not write the text back into the row.
    connect(purpose_, &QLineEdit::textEdited, this,
            [this](const QString &t) { model_->setRowText(grid_->currentIndex().row(), true, t); });
    connect(code_, &QLineEdit::textEdited, this,
            [this](const QString &t) { model_->setRowText(grid_->currentIndex().row(), false, t); });

    // The saved tab is restored before tabChanged is connected, so that start-up does not run the
    // closing and reloading meant for a user's change of tab.
    tabs_->setCurrentIndex(settings_.activeTab);
    connect(tabs_, &QTabWidget::currentChanged, this, &TPoFElPav::tabChanged);
    setSelectionShown(false);
    // Both functions are public members with defaults set here, so a caller can replace them after
    // construction.
    opener = [](const core::OpenRequest &r) { core::FormRegistry::instance().open(r, mainArea()); };
    chooseFile = [this](const QString &start, const QString &extension) {
        QFileDialog dialog(this, QStringLiteral("Pasirinkti failą"), start,
                           QStringLiteral("Tekstiniai failai (*.txt);;DBF failai (*.dbf);;VB pavedimų failai (*.mok);;"
                                          "VB tarptautinių pavedimų failai (*.tar);;Visi failai (*.*)"));
        // The dialog wants a bare suffix, so the first two characters are dropped: "*.mok" becomes
        // "mok".
        dialog.setDefaultSuffix(extension.mid(2));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };
}

// Covers a window destroyed without a close event; after a normal close the flag in writeSettings
// makes this do nothing. The controls can still be read here, because QWidget deletes its children
// only after this body has run.
TPoFElPav::~TPoFElPav() { writeSettings(); }

// Builds one bank page and records its controls in tabControls_[index]. Pointers to controls that
// the tab does not have stay null.
void TPoFElPav::buildTab(int index) {
    const BankTab &t = bankTab(index);
    auto *page = new QWidget(tabs_);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(index + 1));
    auto *form = new QFormLayout(page);
    TabControls &c = tabControls_[index];
    const TabSettings &s = settings_.tabs[index];
    c.bank = new QComboBox(page);
    c.bank->setObjectName(QStringLiteral("ComboBoxBankas%1").arg(index));
    c.bank->addItems(CompanyBankItems(dataFolder_));
    c.bankCode = new QLabel(page);
    c.bankCode->setObjectName(QStringLiteral("LabelBk%1").arg(index));
    c.account = new QLabel(page);
    c.account->setObjectName(QStringLiteral("LabelAs%1").arg(index));
    c.method = new QLineEdit(s.method, page);
    c.method->setObjectName(QStringLiteral("EditMKodas%1").arg(index));
    c.method->installEventFilter(this);
    c.file = new QLineEdit(s.file, page);
    c.file->setObjectName(QStringLiteral("EditFailas%1").arg(index));
    c.browse = new QToolButton(page);
    c.browse->setText(QStringLiteral("..."));
    c.exportButton = new QPushButton(QStringLiteral("Eksportuoti"), page);
    c.exportButton->setObjectName(QStringLiteral("Perkelti%1").arg(index));
    form->addRow(QStringLiteral("Bankas"), c.bank);
    form->addRow(QStringLiteral("B/k"), c.bankCode);
    form->addRow(QStringLiteral("A/S"), c.account);
    form->addRow(QStringLiteral("Mok. būdas"), c.method);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(c.file);
    fileRow->addWidget(c.browse);
    form->addRow(QStringLiteral("Failas"), fileRow);
    if (t.litasBox) {
        c.litas = box(page, "LITAS-ESIS formatas", "CheckBoxLitas");
        c.litas->setChecked(s.litas);
        form->addRow(c.litas);
    }
    // These extra controls exist on one fixed tab each. gatherSettings reads them by the same tab
    // numbers without a null check, so moving one to another tab means changing both places.
    switch (index) {
    case 0:
        c.international = box(page, "Tarptautiniai", "CheckBoxTarptautiniai");
        c.charges = new QLineEdit(page);
        form->addRow(c.international);
        form->addRow(QStringLiteral("Komisinių mokesčių s."), c.charges);
        break;
    case 1:
        c.kbl = box(page, "Kovertuoti tekstą į KBL", "CheckBoxKBL");
        c.nordea = box(page, "NordeaBank", "CheckBoxNordea");
        c.nordea->setChecked(settings_.nordea);
        form->addRow(c.kbl);
        form->addRow(c.nordea);
        break;
    case 4:
        c.asask20 = box(page, "Atsisk.sąsk. 20 ženklų", "CheckBoxAsask20");
        c.asask20->setChecked(settings_.asask20);
        form->addRow(c.asask20);
        break;
    case 6:
        c.charges = new QLineEdit(settings_.chargesAccount, page);
        c.chargesCurrency = new QLineEdit(settings_.chargesCurrency, page);
        form->addRow(QStringLiteral("Komisinių mokesčių s."), c.charges);
        form->addRow(QStringLiteral("Komisinių valiut.kodas"), c.chargesCurrency);
        break;
    default: break;
    }
    form->addRow(c.exportButton);
    tabs_->addTab(page, QString::fromUtf8(t.caption));
    // A saved position beyond the present list selects nothing: with two banks, a saved 3 gives
    // -1, while 1 is kept.
    c.bank->setCurrentIndex(s.bankIndex < c.bank->count() ? s.bankIndex : -1);
    // Called by hand because the combo's signal is connected only on the next line, and the labels
    // need their first values.
    comboChanged(index);
    connect(c.bank, &QComboBox::currentIndexChanged, this, [this, index] { comboChanged(index); });
    connect(c.method, &QLineEdit::editingFinished, this, [this, index] { methodLeft(index); });
    // One handler serves every tab: it works on the current tab, which is the page whose button
    // can be clicked.
    connect(c.exportButton, &QPushButton::clicked, this, &TPoFElPav::PerkeltiClick);
    connect(c.browse, &QToolButton::clicked, this, [this, index] {
        TabControls &tc = tabControls_[index];
        const QString start = tc.file->text().isEmpty() ? QString() : QFileInfo(tc.file->text()).absolutePath();
        const QString chosen = chooseFile ? chooseFile(start, QString::fromLatin1(bankTab(index).extension)) : QString();
        // An empty result means the dialog was cancelled, and the file name already in the field
        // stays.
        if (!chosen.isEmpty()) tc.file->setText(chosen);
    });
}

// Looks up the bank code and account for the chosen bank item together with the method text. When
// the lookup yields nothing, the labels keep their earlier values.
void TPoFElPav::comboChanged(int tab) {
    TabControls &c = tabControls_[tab];
    const BankLabels l = LabelsForItem(dataFolder_, c.bank->currentIndex(), c.method->text());
    if (!l.set) return;
    c.bankCode->setText(l.bankCode);
    c.account->setText(l.account);
}

// The opposite way to comboChanged: the method typed by the user decides the labels. A blank
// method, or one without a bank code, leaves them alone. The combo is not moved, and since export
// takes the bank code and account from the labels, the method's bank then counts there.
void TPoFElPav::methodLeft(int tab) {
    TabControls &c = tabControls_[tab];
    if (c.method->text().trimmed().isEmpty()) return;
    const BankLabels l = LabelsForMethod(dataFolder_, c.method->text());
    if (!l.set || l.bankCode.trimmed().isEmpty()) return;
    c.bankCode->setText(l.bankCode);
    c.account->setText(l.account);
}

// Enables or disables the controls that work on selected rows; nothing is hidden. The marking and
// export buttons are not among them, so MarkAll and PerkeltiClick check the table themselves.
void TPoFElPav::setSelectionShown(bool shown) {
    open_->setEnabled(shown);
    filter_->setEnabled(shown);
    find_->setEnabled(shown);
    grid_->setEnabled(shown);
    purpose_->setEnabled(shown);
    code_->setEnabled(shown);
}

// The grid's cursor follows the work table; a filter set on it stays over a
// new selection and goes when the table closes.
void TPoFElPav::openView() {
    // Does nothing if the table is closed or the cursor is already open, so Button1Click can call
    // it whatever the selection returned.
    if (!table_->isOpen() || view_->isOpen()) return;
    view_->open(db::OpenMode::ReadOnly);
}

void TPoFElPav::closeView() {
    // The filter is taken off while the cursor is still open, and the button is then reset to
    // agree with it.
    if (view_->isOpen()) view_->setFilter(db::Condition());
    view_->close();
    filter_->SetFiltered(false);
}

// The found record shown in the grid.
void TPoFElPav::showFound() {
    if (!view_->isOpen() || view_->eof()) return;
    // The row is found by its Nr, because the position of the cursor need not equal the row number
    // in the grid. If no row has that Nr, the grid stays where it was.
    const int nr = int(view_->field(QStringLiteral("Nr")).asInteger());
    const QList<OrderRow> &rows = model_->rows();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).Nr == nr) {
            // Keeps the user's column. With no current cell column() is -1, which is raised to 0.
            grid_->setCurrentIndex(model_->index(i, std::max(0, grid_->currentIndex().column())));
            grid_->scrollTo(grid_->currentIndex());
            return;
        }
}

// A selection belongs to the tab it was made on, so changing tabs discards it. The cursor closes
// before the table it reads, and the model reloads only after the close so that it does not pick
// up the old rows.
void TPoFElPav::tabChanged() {
    closeView();
    table_->close();
    model_->reload();
    setSelectionShown(false);
}

void TPoFElPav::normalizePeriod() {
    QString text = period_->text();
    core::NormalizePeriodEdit(&text, &from_, &to_);
    // Written back only when it differs, since setText moves the text cursor to the end and clears
    // the undo history.
    if (text != period_->text()) period_->setText(text);
}

// Collects the selection terms from the current tab. It trusts from_ and to_ to match the period
// text, so both callers run normalizePeriod first. With a blank period they skip that, and the
// last dates go along with the blank text.
SelectionRequest TPoFElPav::request() const {
    const TabControls &c = tabControls_[tabs_->currentIndex()];
    SelectionRequest r;
    r.periodText = period_->text();
    r.from = from_;
    r.to = to_;
    r.methodText = c.method->text();
    r.bankIndex = c.bank->currentIndex();
    r.bankText = c.bank->currentText();
    r.bankCode = c.bankCode->text();
    return r;
}

// Reads the labels back from the screen, so a bank found by methodLeft counts as well as one
// picked in the combo. The set flag is true even when both texts are empty; whoever receives them
// has to look at the texts.
BankLabels TPoFElPav::labels(int tab) const {
    BankLabels l;
    l.bankCode = tabControls_[tab].bankCode->text();
    l.account = tabControls_[tab].account->text();
    l.set = true;
    return l;
}

namespace {

// The debt account option comes from this window's own settings, the other four from the company
// settings, read afresh at each selection.
PurposeSettings purposeSettings(bool debtAccountName) {
    const core::CompanySettings &s = core::companySettings();
    PurposeSettings p;
    p.debtAccountName = debtAccountName;
    p.comment = s.EM_komentaras;
    p.expenseItem = s.EM_istraipsnis;
    p.invoiceDate = s.EM_faktdata;
    p.invoiceSum = s.EM_faktsuma;
    return p;
}

}  // namespace

void TPoFElPav::Button1Click() {
    if (!period_->text().trimmed().isEmpty()) normalizePeriod();
    // The table is emptied under no open cursor; the cursor's filter stays.
    const db::Condition filter = view_->isOpen() ? view_->filter() : db::Condition();
    // A plain close rather than closeView, which would clear the filter and reset the filter
    // button.
    view_->close();
    const QString message = RunSelection(dataFolder_, *table_, request(), purposeSettings(settings_.debtAccountName));
    // Reopened before the message is looked at, so that a failed selection does not leave an open
    // table without its cursor. The filter goes back on before the model is reloaded.
    openView();
    if (view_->isOpen() && !filter.isEmpty()) view_->setFilter(filter);
    if (!message.isEmpty()) {
        core::ShowErrorByCode(0, message);
        return;
    }
    model_->reload();
    // Comes before setFocus, because a disabled grid cannot take the focus.
    setSelectionShown(true);
    grid_->setFocus();
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

// Uses the same request as Button1Click but adds to the work table, leaving view_ and its filter
// as they are. After an error message the grid is not reloaded.
void TPoFElPav::SpeedButton12Click() {
    if (!period_->text().trimmed().isEmpty()) normalizePeriod();
    const QString message = AddNegativeReceipts(dataFolder_, *table_, request(), purposeSettings(settings_.debtAccountName));
    if (!message.isEmpty()) {
        core::ShowErrorByCode(0, message);
        return;
    }
    model_->reload();
    grid_->setFocus();
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
}

void TPoFElPav::MarkAll(bool mark) {
    if (!table_->isOpen()) return;
    // Remembered because the reload resets the model and loses the current row. It is -1 when
    // there was none, and the check below also covers a reload that returns fewer rows.
    const int row = grid_->currentIndex().row();
    table_->markAll(mark);
    model_->reload();
    if (row >= 0 && row < model_->rowCount()) grid_->setCurrentIndex(model_->index(row, 0));
}

void TPoFElPav::PerkeltiClick() {
    const int tab = tabs_->currentIndex();
    // The check looks at the open table, the number of rows in the grid and the labels. A
    // non-empty answer stops the export before any settings are gathered.
    const QString check = ExportCheck(table_->isOpen(), model_->rowCount(), labels(tab));
    if (!check.isEmpty()) {
        core::ShowErrorByCode(0, check);
        return;
    }
    // ExportOrders reads its options from settings_, which otherwise still holds what was loaded
    // or last gathered, not what is ticked on screen now.
    gatherSettings();
    const BankLabels l = labels(tab);
    const ExportOutcome out = ExportOrders(tab, settings_, model_->rows(), ReadOrderCompany(dataFolder_, l),
                                           ReadBankDirectory(dataFolder_), tabControls_[tab].file->text());
    // Shown whatever the outcome, so the message reports success as well as failure.
    core::ShowErrorByCode(0, out.message);
}

void TPoFElPav::OpenPayment() {
    if (!table_->isOpen() || model_->rowCount() == 0) return;
    // Without a current row the index is -1 and the first payment is opened; the row count checked
    // above guarantees that row 0 exists.
    const int row = std::max(0, grid_->currentIndex().row());
    const OrderRow &r = model_->rows().at(row);
    core::OpenRequest request;
    // The list can mix receipts and payments, and each kind has its own window class; MNum then
    // names the document to open in it.
    request.className = isReceiptRow(r.kind) ? QStringLiteral("TIplaukos") : QStringLiteral("TMokejimas");
    request.DocumentToOpen = int(r.MNum);
    request.ListIndexFields.clear();
    if (opener) opener(request);
}

// Takes its values from the controls at the moment of the call, not from the last selection
// request. The company is read with empty labels, as only its name and code are used here.
OrderListHead TPoFElPav::listHead() const {
    const TabControls &c = tabControls_[tabs_->currentIndex()];
    OrderListHead h;
    const OrderCompany company = ReadOrderCompany(dataFolder_, {});
    h.companyHeading = company.name + QStringLiteral(" - ") + company.code;
    h.caption = windowTitle();
    h.bankCode = c.bankCode->text();
    h.bankText = c.bank->currentText();
    h.account = c.account->text();
    h.method = c.method->text();
    h.period = period_->text();
    return h;
}

void TPoFElPav::sbXLSClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("ElPavedimai"));
    FillFullOrderList(book.activeSheet(), listHead(), model_->rows());
    core::FinishExcel(book, QStringLiteral("ELPAV"));
}

// Differs from sbXLSClick only in the function that fills the sheet and in the name given to
// FinishExcel, so a change to the head or the rows reaches both lists through listHead and the
// model.
void TPoFElPav::sbXLStClick() {
    excel::Workbook book = core::StartExcel(QStringLiteral("ElPavedimai"));
    FillShortOrderList(book.activeSheet(), listHead(), model_->rows());
    core::FinishExcel(book, QStringLiteral("ELPAVT"));
}

void TPoFElPav::PrintClick() {
    OrderListSource source;
    source.dataFolder = dataFolder_;
    source.head = listHead();
    source.rows = model_->rows();
    // The source is a local variable passed by address, so the pointer is valid only until this
    // call returns.
    printforms::ShowPrintFormList(kOrderListType, 1, &source);
}

// Runs for a new current row and for a model reset. With no valid row, as with index -1 after a
// reset, both fields are emptied.
void TPoFElPav::currentRowChanged() {
    const int row = grid_->currentIndex().row();
    const bool has = row >= 0 && row < model_->rowCount();
    purpose_->setText(has ? model_->rows().at(row).Paskirtis : QString());
    code_->setText(has ? model_->rows().at(row).MKodas : QString());
}

void TPoFElPav::gatherSettings() {
    for (int i = 0; i < kBankTabs; ++i) {
        const TabControls &c = tabControls_[i];
        TabSettings &s = settings_.tabs[i];
        s.method = c.method->text();
        s.bankIndex = c.bank->currentIndex();
        s.file = c.file->text();
        // Tabs without this box have a null pointer and keep the value that was loaded.
        if (c.litas) s.litas = c.litas->isChecked();
    }
    settings_.kbl = tabControls_[1].kbl->isChecked();
    settings_.nordea = tabControls_[1].nordea->isChecked();
    settings_.asask20 = tabControls_[4].asask20->isChecked();
    settings_.taggedInternational = tabControls_[0].international->isChecked();
    settings_.taggedCharges = tabControls_[0].charges->text();
    settings_.chargesAccount = tabControls_[6].charges->text();
    settings_.chargesCurrency = tabControls_[6].chargesCurrency->text();
    settings_.activeTab = tabs_->currentIndex();
}

// Works once per window: the close event writes, and the destructor that follows finds the flag
// set. Without a settings path the values are gathered but not written.
void TPoFElPav::writeSettings() {
    if (settingsWritten_) return;
    settingsWritten_ = true;
    gatherSettings();
    if (!pdbPath_.isEmpty()) WriteElPavSettings(pdbPath_, settings_);
}

void TPoFElPav::closeEvent(QCloseEvent *e) {
    writeSettings();
    QWidget::closeEvent(e);
}

void TPoFElPav::recordCancel() {
    // Inside the MDI area the surrounding frame has to close. QMdiSubWindow passes the close on to
    // this widget, so closeEvent still saves the settings.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->close();
    else close();
}

// Cancel is the one record action this window offers. The empty braces set every other entry to
// false, and toolbarState has to name the same action.
std::array<bool, core::RecordActionCount> TPoFElPav::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionNutraukti] = true;
    return a;
}

core::ToolbarState TPoFElPav::toolbarState() const {
    core::ToolbarState s{};
    s[core::ActionNutraukti] = 1;
    return s;
}

// Sees keys before the period, code and method fields do. Returning true stops the key from also
// being typed into the field.
bool TPoFElPav::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Keys such as the arrows carry no text and must be passed over, since at(0) needs at
        // least one character.
        if (o == period_ && !k->text().isEmpty()) {
            QChar key = k->text().at(0);
            core::PickPeriodOnKey(period_, &key);
            // The picker gets the key by address and signals that it used it by setting it to
            // null. Otherwise the original event goes on to the field.
            if (key.isNull()) return true;
        }
        if (o == code_ && core::PickOnKey(25, code_, k)) return true;
        // Every tab's method field shares the one filter, so the sender is compared with each of
        // them.
        for (const TabControls &c : tabControls_)
            if (o == c.method && core::PickOnKey(13, c.method, k)) return true;
    }
    return QWidget::eventFilter(o, e);
}

void registerElPavWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPoFElPav"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folders are taken from the session when the window is opened,
                              // not when it is registered, so a session set up later is respected.
                              auto *w = new TPoFElPav(core::session().dataFolder, core::session().workFolder,
                                                      core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
