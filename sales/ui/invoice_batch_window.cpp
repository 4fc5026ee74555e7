/*
 * Shows the invoices of a period in a grid where rows can be marked, then prints or previews them
 * or, in the e-mail modes, makes files of them. The rows, marks and settings live in batch_; the
 * grid's model reads them there and writes back only the two kinds of mark. Changing the period
 * sends the text to the batch, which loads again, and the grid, count and toolbar follow. E-mail
 * options are copied into the batch just before a run, a preview or closing. Printing and
 * previewing reach the batch as callbacks, so it supplies the source and the window decides the
 * output.
 */
#include "sales/ui/invoice_batch_window.h"

#include "core/error_messages.h"
#include "core/session_state.h"
#include "core/ui/progress_window.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "printforms/form_lists.h"
#include "platform/db/db_types.h"
#include "printforms/printing.h"
#include "sales/open_requests.h"
#include "sales/container/fakt_container.h"

#include <QAbstractTableModel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sales {

// The work list as the grid shows it: five read-only columns, the mark and,
// with the bar-code option, the bar-code mark.
class BatchRowsModel : public QAbstractTableModel {
public:
    // The batch is held by reference, so the model shows its rows as they are now and keeps no
    // copy. The changed callback runs after each mark stored through setData.
    explicit BatchRowsModel(InvoiceBatch &batch, std::function<void()> changed, QObject *parent)
        : QAbstractTableModel(parent), batch_(batch), changed_(std::move(changed)) {}

    // Needed whenever the batch changes its rows or marks by itself, since the view hears of
    // nothing else. A reset also drops the view's current cell, so callers that want a row
    // selected must set it again afterwards.
    void reset() {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : batch_.rowCount(); }
    // The bar-code column is the last one, so leaving it out gives 6 columns without shifting the
    // numbers of the others.
    int columnCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : (batch_.barCodeOption ? 7 : 6);
    }
    // The order of the titles must match the column numbers used in data, flags and setData. The
    // check for sections above 6 keeps the index inside the array.
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        static const char *titles[] = {"Faktnr", "Data", "Klientas", "Pavadinimas", "Suma", "Spausdinti", "BarKodas"};
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 6) return {};
        return core::FieldCaption(QString::fromUtf8(titles[section]));
    }
    // An index beyond the batch's present row count gets an empty value, which covers one that was
    // made before the list became shorter.
    QVariant data(const QModelIndex &i, int role) const override {
        if (!i.isValid() || i.row() >= batch_.rowCount()) return {};
        const BatchInvoiceRow &r = batch_.rows().at(i.row());
        // Columns 0 to 4 must answer the check role with an empty value: any valid state would
        // make the view draw a check box there. The mark columns in turn have no text and end in
        // the default of the switch.
        if (role == Qt::CheckStateRole) {
            if (i.column() == 5) return r.Tvirtinti ? Qt::Checked : Qt::Unchecked;
            if (i.column() == 6) return r.BarKodas ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        if (role == Qt::TextAlignmentRole && (i.column() == 0 || i.column() == 2 || i.column() == 4))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        switch (i.column()) {
        case 0: return r.Faktnr;
        case 1: return r.Faktd;
        case 2: return r.TpKodas;
        case 3: return r.TPav;
        // Two decimals are always shown, so 12.5 appears as "12.50".
        case 4: return QString::number(r.Suma, 'f', 2);
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() >= 5) f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // Accepts check marks only; columns 0 to 4 return false and stay unchanged. The batch is
    // updated before the signal and the callback, because both the repainted cell and the count
    // label read from it.
    bool setData(const QModelIndex &i, const QVariant &value, int role) override {
        if (role != Qt::CheckStateRole || !i.isValid()) return false;
        // Only the full Checked state counts as on; a partly checked value would be stored as off.
        const bool on = value.toInt() == Qt::Checked;
        if (i.column() == 5) batch_.setMarked(i.row(), on);
        else if (i.column() == 6) batch_.setBarCode(i.row(), on);
        else { return false; }
        emit dataChanged(i, i);
        changed_();
        return true;
    }

private:
    InvoiceBatch &batch_;
    std::function<void()> changed_;
};

namespace {

// The program's progress window for a load.
class WindowLoadProgress : public BatchLoadProgress {
public:
    // This adapter keeps no state of its own: each call goes to the program-wide progress window,
    // and cancelling is read from a global flag.
    void start(const QString &caption, qint64 total) override { core::StartProgress(caption, int(total)); }
    void step(qint64 done) override { core::StepProgressByRecord(done); }
    bool cancelRequested() override { return core::CancelRequested; }
    void finish() override { core::CloseProgress(); }
};

// The tooltip starts as a copy of the caption; a caller with a short caption replaces it
// afterwards, as is done for the "Σ" button.
QToolButton *ibwButton(const QString &caption, QWidget *parent) {
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setToolTip(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

}  // namespace

// The batch is made from the request's print mode before build runs, because build takes the
// title, the visible parts and the first list from it. The window deletes itself on closing, so a
// pointer to it is valid only until then.
TfFakturuSpausd::TfFakturuSpausd(const core::OpenRequest &request, QWidget *parent)
    : QWidget(parent), batch_(request.payloadOr<InvoiceBatchRequest>().InvoicePrintMode) {
    setObjectName(QString::fromLatin1(kInvoiceBatchWindowClass));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
}

// Each widget that build gives this window as event filter must also be in this list.
TfFakturuSpausd::~TfFakturuSpausd() {
    // The children outlive the batch: a focus change while they go must not
    // reach the filter.
    for (QWidget *w : {static_cast<QWidget *>(EditLaikotarpis), static_cast<QWidget *>(EditIsrase),
                       static_cast<QWidget *>(EditKatalogas), static_cast<QWidget *>(SpinEgz)})
        w->removeEventFilter(this);
}

// Makes every control in both modes and only hides those that do not apply, so storeSettings and
// chosenForm can read them without null checks. The load comes last because refreshRows needs the
// model and the count label.
void TfFakturuSpausd::build() {
    setWindowTitle(batch_.caption());
    const bool email = batch_.emailMode();
    auto *top = new QVBoxLayout(this);

    auto *periodRow = new QHBoxLayout;
    periodRow->addWidget(new QLabel(QStringLiteral("Laikotarpis"), this));
    EditLaikotarpis = new QLineEdit(batch_.periodText(), this);
    EditLaikotarpis->setMaxLength(40);
    EditLaikotarpis->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so code that fills this edit
    // must pass the text to the batch itself.
    connect(EditLaikotarpis, &QLineEdit::textEdited, this, [this](const QString &t) { batch_.setPeriodText(t); });
    periodRow->addWidget(EditLaikotarpis, 1);
    LabelEgz = new QLabel(QStringLiteral("Egzemp..sk."), this);
    SpinEgz = new QSpinBox(this);
    SpinEgz->setRange(0, 99);
    SpinEgz->setValue(1);
    SpinEgz->installEventFilter(this);
    periodRow->addWidget(LabelEgz);
    periodRow->addWidget(SpinEgz);
    top->addLayout(periodRow);

    // E-mail settings.
    auto *mail = new QGridLayout;
    LabelKatalogas = new QLabel(QStringLiteral("Failų katalogas"), this);
    EditKatalogas = new QLineEdit(batch_.settings.Adresas, this);
    FolderButton = new QToolButton(this);
    FolderButton->setText(QStringLiteral("..."));
    connect(FolderButton, &QToolButton::clicked, this, [this] { ChooseFolder(); });
    mail->addWidget(LabelKatalogas, 0, 0);
    mail->addWidget(EditKatalogas, 0, 1);
    mail->addWidget(FolderButton, 0, 2);
    FormatGroup = new QGroupBox(QStringLiteral(" Formatas "), this);
    Formatas = new QButtonGroup(this);
    auto *formats = new QHBoxLayout(FormatGroup);
    // The position in this array is the button's id and the number kept in the settings: "JPG" is
    // 3. Reordering the names would change the meaning of formats already stored.
    const char *names[] = {"HTM", "JPEG", "BMP", "JPG", "GIF", "EMF", "WMF", "XML"};
    for (int i = 0; i < 8; ++i) {
        auto *r = new QRadioButton(QString::fromLatin1(names[i]), FormatGroup);
        Formatas->addButton(r, i);
        if (i == 5 || i == 6) {  // no library writes these here
            r->setEnabled(false);
            r->setToolTip(QStringLiteral("Šis formatas nepalaikomas"));
        }
        formats->addWidget(r);
    }
    // A stored number outside 0 to 7 finds no button and leaves none checked; storeSettings then
    // saves 0, "HTM".
    if (QAbstractButton *b = Formatas->button(batch_.settings.Formatas)) b->setChecked(true);
    mail->addWidget(FormatGroup, 1, 0, 1, 3);
    CheckGervalda = new QCheckBox(QStringLiteral("Gervalda perkėlos forma"), this);
    CheckSkola = new QCheckBox(QStringLiteral("Spausdinti skolos sumą"), this);
    CheckEur = new QCheckBox(QStringLiteral("Spausdinti sumą EUR / LTL"), this);
    CheckGervalda->setChecked(batch_.settings.Gervalda);
    CheckSkola->setChecked(batch_.settings.SkolosSuma);
    CheckEur->setChecked(batch_.settings.SumaEUR);
    auto *checks = new QHBoxLayout;
    checks->addWidget(CheckGervalda);
    checks->addWidget(CheckSkola);
    checks->addWidget(CheckEur);
    mail->addLayout(checks, 2, 0, 1, 3);
    mail->addWidget(new QLabel(QStringLiteral("Sąskaita išrašė:"), this), 3, 0);
    EditIsrase = new QLineEdit(batch_.settings.SaskaitaIsrase, this);
    EditIsrase->installEventFilter(this);
    EditKatalogas->installEventFilter(this);
    mail->addWidget(EditIsrase, 3, 1, 1, 2);
    // Setting the layout moves its controls into this one box, so a single call shows or hides the
    // whole e-mail part.
    auto *mailBox = new QWidget(this);
    mailBox->setLayout(mail);
    mailBox->setVisible(email);
    top->addWidget(mailBox);

    Pages = new QTabWidget(this);
    Grid = new QTableView(Pages);
    // The count label is made further down; the callback can name it already because it first runs
    // when a mark is changed.
    rows_ = new BatchRowsModel(batch_, [this] { showCount(); }, this);
    Grid->setModel(rows_);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(false);
    Grid->setColumnWidth(3, 260);
    Pages->addTab(Grid, QStringLiteral("Faktūros"));
    FormGrid = new QTreeWidget(Pages);
    FormGrid->setHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")});
    FormGrid->setRootIsDecorated(false);
    for (const printforms::FormHeader &f : printforms::FormsOfType(batch_.dataFolder(), kInvoiceDocumentType)) {
        auto *item = new QTreeWidgetItem(FormGrid, {QString::number(f.number), f.name});
        // The form number is kept as data beside its text, and chosenForm reads it from here.
        item->setData(0, Qt::UserRole, f.number);
    }
    if (FormGrid->topLevelItemCount() > 0) FormGrid->setCurrentItem(FormGrid->topLevelItem(0));
    // In the e-mail modes the form list is still a child of the tab widget without being a page,
    // so it must be hidden or it would be drawn over the tabs.
    if (!email) Pages->addTab(FormGrid, QStringLiteral("Dokumentų formos"));
    else FormGrid->hide();
    top->addWidget(Pages, 1);

    auto *buttons = new QHBoxLayout;
    PreviewButton = new QPushButton(QStringLiteral("Peržiūra"), this);
    connect(PreviewButton, &QPushButton::clicked, this, [this] { PerziuraClick(); });
    buttons->addWidget(PreviewButton);
    SpeedButton2 = ibwButton(QStringLiteral("Atspausdinti visą sąrašą"), this);
    SpeedButton3 = ibwButton(QStringLiteral("Atspausdinti tik pažymėtas"), this);
    SpeedButton4 = ibwButton(QStringLiteral("Pažymėti visas"), this);
    SpeedButton5 = ibwButton(QStringLiteral("Atžymėti visas"), this);
    SpeedButton7 = ibwButton(QStringLiteral("Pažymėti visus BKodus"), this);
    SpeedButton6 = ibwButton(QStringLiteral("Atžymėti visus Bkodus"), this);
    RecountButton = ibwButton(QStringLiteral("Σ"), this);
    RecountButton->setToolTip(QStringLiteral("Perskaičiuoti faktūrų skaičių"));
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { PrintList(false); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { PrintList(true); });
    // These four buttons change the batch directly and not through setData, so the grid and the
    // count need an explicit refresh.
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { batch_.markAll(); refreshRows(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { batch_.unmarkAll(); refreshRows(); });
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { batch_.markAllBarCodes(); refreshRows(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { batch_.unmarkAllBarCodes(); refreshRows(); });
    connect(RecountButton, &QToolButton::clicked, this, [this] { batch_.recount(); showCount(); });
    for (QToolButton *b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton7, SpeedButton6,
                           RecountButton})
        buttons->addWidget(b);
    // Shown under the same option that adds the bar-code column to the model.
    SpeedButton6->setVisible(batch_.barCodeOption);
    SpeedButton7->setVisible(batch_.barCodeOption);
    EmailButton = new QPushButton(QStringLiteral("Suformuoti failus siuntimui"), this);
    EmailButton->setVisible(email);
    connect(EmailButton, &QPushButton::clicked, this, [this] {
        // The run reads the folder, format and check boxes as shown now.
        storeSettings();
        batch_.runEmail();
        showCount();
    });
    buttons->addWidget(EmailButton);
    buttons->addStretch(1);
    buttons->addWidget(new QLabel(QStringLiteral("Iš viso faktūrų sk."), this));
    CountLabel = new QLabel(QStringLiteral("0"), this);
    buttons->addWidget(CountLabel);
    top->addLayout(buttons);

    LabelEgz->setVisible(!email);
    SpinEgz->setVisible(!email);
    resize(batch_.barCodeOption ? 760 : 700, 460);
    // The period shown on opening is the one listed: its invoices come at once.
    batch_.setPeriodText(EditLaikotarpis->text());
    // The first load runs without a progress window. A database error is reported here and does
    // not leave the constructor, so the window still opens and shows what the batch holds.
    try {
        batch_.load(nullptr);
    } catch (const db::DbError &e) {
        core::HandleApplicationError(e);
    }
    EditLaikotarpis->setText(batch_.periodText());
    refreshRows();
    if (!batch_.isEmpty()) Grid->setCurrentIndex(rows_->index(0, 0));
}

// Gives 0 when no form is current, for instance when the list of forms is empty.
int TfFakturuSpausd::chosenForm() const {
    const QTreeWidgetItem *item = FormGrid->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void TfFakturuSpausd::showCount() { CountLabel->setText(QString::number(batch_.markedCount())); }

void TfFakturuSpausd::refreshRows() {
    rows_->reset();
    showCount();
}

// The states are passed one by one, so the order of the array must match the order of
// SetToolbarState's parameters.
void TfFakturuSpausd::updateToolbar() {
    const core::ToolbarState s = toolbarState();
    core::SetToolbarState(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
}

// Hands the typed period to the batch and lets it decide whether to reload; on false the grid,
// count and toolbar stay as they were. After a reload the text is read back from the batch, and
// the toolbar is renewed because printing depends on the list being empty or not.
void TfFakturuSpausd::PeriodLeft() {
    batch_.setPeriodText(EditLaikotarpis->text());
    WindowLoadProgress progress;
    if (!batch_.leavePeriod(&progress)) return;
    EditLaikotarpis->setText(batch_.periodText());
    refreshRows();
    // The grid takes the focus only while its page is in front; with the forms page showing, the
    // focus stays where the user put it.
    if (Pages->currentWidget() == Grid) Grid->setFocus();
    if (!batch_.isEmpty()) Grid->setCurrentIndex(rows_->index(0, 0));
    updateToolbar();
}

void TfFakturuSpausd::PerziuraClick() {
    // With no current cell, as after a model reset, the first row is used.
    const int row = Grid->currentIndex().isValid() ? Grid->currentIndex().row() : 0;
    if (batch_.emailMode()) {
        // The preview must use the options as they stand on the screen, and the batch sees them
        // only after this copy.
        storeSettings();
        if (!batch_.isEmpty()) batch_.previewEmail(row);
        return;
    }
    batch_.previewRow(row, chosenForm(), [](int form, const printforms::PrintSource &source) {
        printforms::ShowPrintPreview(kInvoiceDocumentType, form, 1, &source);
        return true;
    });
}

// Prints the marked invoices with the chosen form. The copy count goes to printMarked and not into
// the callback, which returns PrintDocument's result to the batch.
void TfFakturuSpausd::recordPrint() {
    if (batch_.emailMode()) return;
    batch_.printMarked(chosenForm(), InvoiceBatch::copiesFromText(SpinEgz->text()),
                       [](int form, const printforms::PrintSource &source) {
                           return printforms::PrintDocument(kInvoiceDocumentType, form, 1, 1, &source);
                       });
}

// Prints the list itself as text, not the invoices in it: all rows for false, the marked ones for
// true.
void TfFakturuSpausd::PrintList(bool onlyMarked) {
    core::PrintTextList(batch_.listLayout(), batch_.listRows(onlyMarked));
}

void TfFakturuSpausd::ChooseFolder() {
    // Start at the folder already chosen, else at home: the program folder
    // is no place for the user's files.
    QString start = EditKatalogas->text().trimmed();
    if (start.isEmpty() || !QDir(start).exists()) start = QDir::homePath();
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Failų katalogas"), start);
    // An empty answer means the dialog was cancelled, and the folder shown is kept.
    if (folder.isEmpty()) return;
    // The path gets a closing separator, so on Windows C:/Files becomes C:\Files\. Only the edit
    // changes here; the batch receives the folder with the next storeSettings.
    EditKatalogas->setText(QDir::toNativeSeparators(folder) + QDir::separator());
}

// Names the actions this window supports at all; toolbarState tells whether printing is available
// at the moment.
std::array<bool, core::RecordActionCount> TfFakturuSpausd::offeredActions() const {
    std::array<bool, core::RecordActionCount> a{};
    a[core::ActionSpausdinti] = true;
    return a;
}

core::ToolbarState TfFakturuSpausd::toolbarState() const {
    core::ToolbarState s{};
    // The e-mail modes make files instead: their "Spausdinti" has nothing to do.
    s[core::ActionSpausdinti] = batch_.isEmpty() || batch_.emailMode() ? 0 : 1;
    return s;
}

bool TfFakturuSpausd::eventFilter(QObject *o, QEvent *e) {
    // The event is not consumed: it goes on to the base class, so the edit still does its own
    // focus handling.
    if (o == EditLaikotarpis && e->type() == QEvent::FocusOut && core::leftWithinItsWindow(EditLaikotarpis)) PeriodLeft();
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Swallowing the key keeps the "+" out of the period text. The batch is told explicitly,
        // since a text set by code does not raise textEdited.
        if (o == EditLaikotarpis && k->text() == QLatin1String("+")) {
            QChar key = u'+';
            core::PickPeriodOnKey(EditLaikotarpis, &key);
            batch_.setPeriodText(EditLaikotarpis->text());
            return true;
        }
        // A key the picker takes ends here; others go on to the navigation below.
        if (o == EditIsrase && core::PickOnKey(26, EditIsrase, k)) return true;
        // Enter and the down arrow go to the next control, Escape and the up
        // arrow to the previous one.
        // The copies keep their arrows for the count.
        const bool arrows = o != SpinEgz;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || (arrows && k->key() == Qt::Key_Down)) {
            // Moving on from the period edit raises its FocusOut, so Enter there also reaches the
            // PeriodLeft check above.
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Escape || (arrows && k->key() == Qt::Key_Up)) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Copies the controls into the batch's settings in memory; closeEvent is what has them written.
// With no format checked the group gives -1, which is stored as 0.
void TfFakturuSpausd::storeSettings() {
    BatchEmailSettings &s = batch_.settings;
    s.Adresas = EditKatalogas->text();
    s.Formatas = qMax(0, Formatas->checkedId());
    s.Gervalda = CheckGervalda->isChecked();
    s.SkolosSuma = CheckSkola->isChecked();
    s.SumaEUR = CheckEur->isChecked();
    s.SaskaitaIsrase = EditIsrase->text();
}

// Runs in all modes: where the e-mail part is hidden, its controls still hold the values loaded in
// build. The copy must come before the write, or the last changes would be lost.
void TfFakturuSpausd::closeEvent(QCloseEvent *e) {
    storeSettings();
    batch_.writeSettings();
    e->accept();
}

// The window is made without a parent and handed to showWindow with the area. Its class name here
// is the same constant the constructor sets as object name.
void registerInvoiceBatchWindow(core::FormRegistry &registry) {
    registry.registerForm(QString::fromLatin1(kInvoiceBatchWindowClass), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              auto *w = new TfFakturuSpausd(r);
                              core::showWindow(w, area);
                              return w;
                          });
}

}  // namespace sales
