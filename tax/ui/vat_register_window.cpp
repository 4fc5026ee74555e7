/*
 * Runs the register of issued or received VAT invoices, one class for both kinds. The user selects
 * invoices for a period, unticks some or corrects their VAT in the grid, then writes the tax form,
 * a CSV file or a workbook. selection_ holds the data and the grid only mirrors it: edits go into
 * selection_ at once and all outputs are made from it. Grid row i is selection row i, so the grid
 * must not be sorted on its own. The folder and format choices are read from the settings when the
 * window is built and written back when it closes.
 */
#include "tax/ui/vat_register_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/text_helpers.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/field_captions.h"
#include "core/widgets/period_keys.h"
#include "core/widgets/pick_list.h"
#include "platform/db/date_text.h"
#include "platform/ini/ini_file.h"
#include "core/excel_handover.h"
#include "tax/amount_texts.h"
#include "tax/forms/tax_workbooks.h"
#include "tax/ui/tax_form_window_parts.h"
#include "tax/forms/invoice_form_xml.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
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

// The order is shared with the heading list in the constructor and the texts array in showRows, so
// a new column has to be added in all three. Columns before ColTick hold text, and those from
// ColSum on are right-aligned.
enum Column { ColDate, ColNumber, ColClient, ColName, ColSum, ColVat, ColTick, ColumnCount };

// Each button's id is its position in items, and callers use checkedId() as a value, so reordering
// the items changes what is selected, written or stored. The first item starts checked, which
// needs a non-empty list and means that checkedId() has a button to report from the start.
QButtonGroup *radioGroup(QWidget *parent, QBoxLayout *into, const QString &title, const QStringList &items,
                         const QString &name) {
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(name);
    auto *l = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        l->addWidget(b);
    }
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

}  // namespace

// kind_ is set in the initialiser list because caption() and section() read it while the window is
// still being built.
VatRegisterWindow::VatRegisterWindow(RegisterKind kind, QWidget *parent) : QWidget(parent), kind_(kind) {
    const bool issued = kind == RegisterKind::Issued;
    setObjectName(issued ? QStringLiteral("TfForma0672") : QStringLiteral("TfForma0671"));
    setWindowTitle(caption());
    setAttribute(Qt::WA_DeleteOnClose);
    auto *top = new QVBoxLayout(this);
    auto *panel = new QHBoxLayout;
    auto *form = new QFormLayout;
    // The object name is what edit() looks up. The filter sends the edit's events through
    // eventFilter(), which gives most of these edits their special keys or their tidying on
    // leaving.
    const auto lineEdit = [&](const char *name, const QString &label) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->installEventFilter(this);
        form->addRow(label, e);
        return e;
    };
    period_ = lineEdit("EditLaikotarpis", QStringLiteral("Laikotarpis"));
    filled_ = lineEdit("EditData", QStringLiteral("Pildymo data"));
    accounts_ = lineEdit("EditSaskaita", QStringLiteral("Sąskaita"));
    departments_ = lineEdit("EditPadalinys", QStringLiteral("Padalinys"));
    folder_ = lineEdit("EditFailas", QStringLiteral("Failų katalogas"));
    layout2_ = new QCheckBox(QStringLiteral("Formos versija 2"), this);
    layout2_->setObjectName(QStringLiteral("CheckBox1"));
    terminal_ = new QCheckBox(QStringLiteral("Terminal Serveris"), this);
    terminal_->setObjectName(QStringLiteral("CheckBox2"));
    form->addRow(layout2_);
    form->addRow(terminal_);
    panel->addLayout(form);
    // Ids 0 to 2 mean the same in both registers. Id 3 is the returns, and id 4, purchases with
    // returns, exists only for received invoices. The id goes unchanged into
    // RegisterParameters::invoices.
    QStringList choices = {QStringLiteral("Tik patvirtintos"), QStringLiteral("Nepatvirtintos"), QStringLiteral("Visos")};
    if (issued) choices << QStringLiteral("Grąžinimai");
    else choices << QStringLiteral("Tik grąžinimai") << QStringLiteral("Pirkimai ir grąžinimai");
    invoices_ = radioGroup(this, panel, QStringLiteral("Faktūros"), choices, QStringLiteral("RadioGroup2"));
    declarationKind_ = radioGroup(this, panel, QString(),
                                  {QStringLiteral("Pirminė"), QStringLiteral("Patikslinta"),
                                   QStringLiteral("Patiksl.kai kurios eilutės")},
                                  QStringLiteral("RadioGroup1"));
    amountFormat_ = radioGroup(this, panel, QStringLiteral("Sumos formatas"),
                               {QStringLiteral(" Su tašku"), QStringLiteral(" Su kableliu")}, QStringLiteral("RadioGroup3"));
    auto *buttons = new QVBoxLayout;
    select_ = new QPushButton(QStringLiteral("Atrinkti"), this);
    select_->setObjectName(QStringLiteral("Button1"));
    form_ = new QPushButton(QStringLiteral("Formuoti"), this);
    form_->setObjectName(QStringLiteral("Button2"));
    csv_ = new QPushButton(QStringLiteral("CSV"), this);
    csv_->setObjectName(QStringLiteral("SpeedButton3"));
    csv_->setToolTip(QStringLiteral("Ataskaitą į CSV formatą"));
    auto *excelButton = new QPushButton(QStringLiteral("EXCEL"), this);
    excelButton->setObjectName(QStringLiteral("sbXLS"));
    excelButton->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    connect(excelButton, &QPushButton::clicked, this, &VatRegisterWindow::writeWorkbook);
    for (QPushButton *b : {select_, form_, csv_, excelButton}) buttons->addWidget(b);
    panel->addLayout(buttons);
    top->addLayout(panel);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("SMDBGrid1"));
    grid_->setColumnCount(ColumnCount);
    grid_->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Serija ir Nr."),
                                      QStringLiteral("Klientas"), QStringLiteral("Pavadinimas"),
                                      QStringLiteral("Suma"), core::FieldCaption("PVMsuma"),
                                      QStringLiteral("Formuoti")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(ColName, QHeaderView::Stretch);
    top->addWidget(grid_);
    auto *bottom = new QFormLayout;
    const QString labels[] = {QStringLiteral("Iš viso faktūrų sk. :"), QStringLiteral("Iš jų keliamos į registrą:"),
                              QStringLiteral("Atmestos(nenurodyta Serija/Nr. arba kliento id.kodas):")};
    for (int i = 0; i < 3; ++i) {
        counters_[i] = new QLineEdit(this);
        counters_[i]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        counters_[i]->setReadOnly(true);
        bottom->addRow(labels[i], counters_[i]);
    }
    top->addLayout(bottom);
    // Which invoices the selection left out and why, so they can be mended.
    rejectedReasons_ = new QLabel(this);
    rejectedReasons_->setObjectName(QStringLiteral("LabelAtmestos"));
    rejectedReasons_->setWordWrap(true);
    rejectedReasons_->hide();
    top->addWidget(rejectedReasons_);

    connect(select_, &QPushButton::clicked, this, &VatRegisterWindow::selectInvoices);
    connect(form_, &QPushButton::clicked, this, &VatRegisterWindow::formRegister);
    connect(csv_, &QPushButton::clicked, this, &VatRegisterWindow::writeCsv);
    // itemChanged also fires when the program itself changes a cell, so filling_ marks those
    // changes and they are skipped here. Without it, filling the grid would write the displayed
    // texts back into the selection.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_) return;
        const int row = item->row();
        if (item->column() == ColTick) {
            selection_.setTicked(row, item->checkState() == Qt::Checked);
            showCounters();
        } else if (item->column() == ColVat) {
            // The cell is rewritten from the selection whether or not the text was a number.
            // Unreadable text such as "abc" thus gives way to the stored amount, and an accepted
            // 21.5 is shown as 21.50. The rewrite is itself a change, hence filling_ around it.
            bool ok = false;
            const double v = numberOfText(item->text(), &ok);
            if (ok) selection_.setVat(row, v);
            filling_ = true;
            item->setText(QString::number(selection_.rows()[size_t(row)].PVMSuma, 'f', 2));
            filling_ = false;
        }
    });

    const ini::IniFile pdb(core::session().pdbPath);
    // The work folder unless the user chose another one.
    folder_->setText(pdb.readString(section(), QStringLiteral("Adresas"), core::AddTrailingBackslash(core::session().workFolder)));
    layout2_->setChecked(pdb.readBool(section(), QStringLiteral("Versija2"), false));
    terminal_->setChecked(pdb.readBool(section(), QStringLiteral("Terminal"), false));
    // Only a stored 1 selects the comma; any other number falls back to button 0, the point.
    const int format = pdb.readInteger(section(), QStringLiteral("SumosFormat"), 0);
    if (QAbstractButton *b = amountFormat_->button(format == 1 ? 1 : 0)) b->setChecked(true);
    filled_->setText(core::systemDateText(core::today()));
    showCounters();
}

VatRegisterWindow::~VatRegisterWindow() = default;

// Each kind has its own settings section, so the two registers remember their folder and choices
// separately. HandOverTaxForm looks up the form filler in this section too.
QString VatRegisterWindow::section() const {
    return kind_ == RegisterKind::Issued ? QStringLiteral("Forma0672") : QStringLiteral("Forma0671");
}

QString VatRegisterWindow::caption() const {
    return kind_ == RegisterKind::Issued ? QStringLiteral("Išrašomų PVM sąskaitų faktūrų registras")
                                         : QStringLiteral("Gaunamų PVM sąskaitų faktūrų registras");
}

QString VatRegisterWindow::periodText() const { return period_->text(); }

// Finds an edit by the object name given in the constructor, the counters "Edit1" to "Edit3"
// included; an unknown name gives null.
QLineEdit *VatRegisterWindow::edit(const char *name) const {
    return findChild<QLineEdit *>(QLatin1String(name));
}

QStringList VatRegisterWindow::counters() const {
    return {counters_[0]->text(), counters_[1]->text(), counters_[2]->text()};
}

// Only the period edit's own events and the picker keys are swallowed. The filling date is tidied
// on the way and its event still goes on to the edit.
bool VatRegisterWindow::eventFilter(QObject *o, QEvent *e) {
    if (o == period_ && PeriodEditEvent(period_, e, &periodStart_, &periodEnd_)) return true;
    if (o == filled_) FilledDateEvent(filled_, e);
    if ((o == accounts_ || o == departments_) && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent *>(e)->text();
        // "+" or "*" opens the pick list for the edit that has the key, 4 for accounts and 16 for
        // departments. Returning true keeps the character out of the text.
        if (text == u"+" || text == u"*") {
            QChar key = text.at(0);
            core::PickOnKey(o == accounts_ ? 4 : 16, static_cast<QWidget *>(o), key);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The period is normalised again here, so that periodStart_ and periodEnd_ match the text even
// when the edit has not lost the focus before the selection starts.
void VatRegisterWindow::selectInvoices() {
    QString text = period_->text();
    core::NormalizePeriodEdit(&text, &periodStart_, &periodEnd_);
    period_->setText(text);
    RegisterParameters p;
    p.kind = kind_;
    p.start = db::textToDate(periodStart_);
    p.end = db::textToDate(periodEnd_);
    p.accounts = accounts_->text();
    p.departments = departments_->text();
    p.invoices = invoices_->checkedId();
    const core::CompanySettings &cs = core::companySettings();
    // The VAT account comes from the company's sales accounts for issued invoices and from its
    // purchase accounts for received ones.
    p.vatAccount = kind_ == RegisterKind::Issued ? cs.salesAccount(2) : cs.purchaseAccount(2);
    core::ProgressWindowProgress progress;
    selection_.select(p, &progress);
    showRows();
    showCounters();
    grid_->setFocus();
}

// Rebuilds the grid from the selection. filling_ stays set until the last tooltip is in, since new
// items and tooltips raise itemChanged too; unguarded, the VAT cells would feed amounts rounded to
// two decimals back into the selection.
void VatRegisterWindow::showRows() {
    filling_ = true;
    const auto &rows = selection_.rows();
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const RegisterSelectionRow &r = rows[size_t(i)];
        const QString texts[] = {core::systemDateText(r.Faktd), r.Faktnr, r.TpKodas, r.TPav,
                                 QString::number(r.Suma, 'f', 2), QString::number(r.PVMSuma, 'f', 2)};
        for (int c = 0; c < ColTick; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            // VAT is the only text the user may edit; the other cells can be selected but not
            // changed.
            if (c != ColVat) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c >= ColSum) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_->setItem(i, c, item);
        }
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(r.Tvirtinti ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(i, ColTick, tick);
        // The reason is put on all cells of the row, so it appears wherever the mouse rests.
        if (!r.reason.isEmpty())
            for (int c = 0; c < ColumnCount; ++c) grid_->item(i, c)->setToolTip(QStringLiteral("Atmesta: ") + r.reason);
    }
    filling_ = false;
    showRejected();
}

// Lists the first ten rejected invoices and only counts the others: with 13 rejected there are ten
// lines and then "ir dar 3 atmestos." With none, the label is hidden and takes no room.
void VatRegisterWindow::showRejected() {
    QStringList lines;
    int more = 0;
    for (const RegisterSelectionRow &r : selection_.rows()) {
        if (r.reason.isEmpty()) continue;
        if (lines.size() == 10) {
            ++more;
            continue;
        }
        // The row's number is shown instead of Faktnr, because a missing series or number is
        // itself a ground for rejection. Passing the three texts in one arg() call fills the
        // places in a single pass, so a "%1" inside a reason stays as it is.
        QString line = QStringLiteral("Atmesta faktūra Nr. %1 (%2): %3")
                           .arg(QString::number(r.number), core::systemDateText(r.Faktd), r.reason);
        if (!line.endsWith(u'.')) line += u'.';
        lines << line;
    }
    if (more > 0) lines << QStringLiteral("ir dar %1 atmestos.").arg(more);
    rejectedReasons_->setText(lines.join(u'\n'));
    rejectedReasons_->setVisible(!lines.isEmpty());
}

// The order matches the captions of the three counters: all, accepted, rejected. Padding to eight
// characters turns 12 into six spaces and "12"; a longer number is not cut.
void VatRegisterWindow::showCounters() {
    const int values[] = {selection_.selected(), selection_.accepted(), selection_.rejected()};
    for (int i = 0; i < 3; ++i) counters_[i]->setText(QString::number(values[i]).rightJustified(8));
}

QString VatRegisterWindow::outputFolder() const { return TaxFormOutputFolder(folder_->text()); }

// Writes the tax form from the selection and closes the window once the files are handed over. The
// period comes from periodStart_ and periodEnd_ as last normalised, not from the edit's text.
void VatRegisterWindow::formRegister() {
    const QString folder = outputFolder();
    // The user has already been told that the folder does not exist, so there is nothing more to
    // say here.
    if (folder.isEmpty()) return;
    const core::CompanySettings &cs = core::companySettings();
    TaxFormHeader h;
    h.Pavadinimas = cs.company.IMPAV;
    h.PVMmokKodas = cs.company.Pvmkodas;
    h.PildymoData = db::textToDate(core::NormalizeDateText(filled_->text()));
    h.NuoDatos = db::textToDate(periodStart_);
    h.IkiDatos = db::textToDate(periodEnd_);
    // The ids start at 0 and the form's mark at 1: "Patikslinta" has id 1 and is written as 2.
    h.Pozymis = declarationKind_->checkedId() + 1;
    h.Vadovas = cs.company.Imvad;
    const bool issued = kind_ == RegisterKind::Issued;
    // Plain joining works because outputFolder() returns the folder with its separator at the end.
    const QString target = folder + (issued ? QStringLiteral("FR0672.ffdata") : QStringLiteral("FR0671.ffdata"));
    const bool direct = terminal_->isChecked();
    const TaxFormFiles files =
        WriteInvoiceFormXml(target, h, selection_.registerRows(), issued,
                            layout2_->isChecked() ? InvoiceFormLayout::Layout2 : InvoiceFormLayout::Layout1, direct,
                            amountFormat_->checkedId() == 1 ? AmountFormat::Comma : AmountFormat::Point);
    // Closing saves the settings through closeEvent and, with WA_DeleteOnClose, gives up the
    // window, so this has to stay the last step. If the files were not written, the window stays
    // open with its selection.
    if (HandOverTaxForm(files, direct, section())) close();
}

// Needs no output folder: FinishExcel gets only a name, which differs by kind so that the two
// registers do not share one.
void VatRegisterWindow::writeWorkbook() {
    excel::Workbook wb = core::StartExcel(QStringLiteral("Fakturos"));
    FillRegisterWorkbook(wb.activeSheet(), {core::companySettings().companyTitle, caption(), period_->text()}, selection_);
    core::FinishExcel(wb, kind_ == RegisterKind::Issued ? QStringLiteral("FORMA0672") : QStringLiteral("FORMA0671"));
}

// The period and filling date go in as the edits show them, whereas formRegister turns them into
// dates.
void VatRegisterWindow::writeCsv() {
    const QString folder = outputFolder();
    if (folder.isEmpty()) return;
    const QString path = folder + (kind_ == RegisterKind::Issued ? QStringLiteral("Forma0672.CSV") : QStringLiteral("Forma0671.CSV"));
    SaveTaxFormCsv(path, selection_.csv(caption(), core::companySettings().companyTitle, periodText(), filled_->text(),
                               core::today()));
}

// The keys, types and section must match what the constructor reads. The folder is stored as
// typed, since the separator is added only when it is used. The period, accounts and departments
// are not kept.
void VatRegisterWindow::writeSettings() {
    ini::IniFile pdb(core::session().pdbPath);
    pdb.writeString(section(), QStringLiteral("Adresas"), folder_->text());
    pdb.writeBool(section(), QStringLiteral("Versija2"), layout2_->isChecked());
    pdb.writeBool(section(), QStringLiteral("Terminal"), terminal_->isChecked());
    pdb.writeInteger(section(), QStringLiteral("SumosFormat"), amountFormat_->checkedId());
}

// Every close comes through here, including the one after a finished form, so the choices are
// saved even if nothing was written.
void VatRegisterWindow::closeEvent(QCloseEvent *e) {
    writeSettings();
    QWidget::closeEvent(e);
}

// The empty braces leave every record action off; the window works through its own buttons.
std::array<bool, core::RecordActionCount> VatRegisterWindow::offeredActions() const { return {}; }

core::ToolbarState VatRegisterWindow::toolbarState() const { return {0, 0, 0, 0, 0, 0, 0, 0}; }

}  // namespace tax
