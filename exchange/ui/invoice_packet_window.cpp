/*
 * Collects the settings of an XML invoice packet, lists the invoices of a period and route, and
 * has the ticked ones written to a folder. Button1Click fills rows_ from the database and draws
 * one grid line per row; from then on a line's index in the grid is its index in rows_, and a
 * change of a tick is copied back into rows_. Button2Click builds the header from the edits and
 * passes it on with rows_. The settings are read in the constructor and written back in the
 * destructor, the packet number just when a packet was written.
 */
#include "exchange/ui/invoice_packet_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/widgets/field_captions.h"
#include "core/ui/wait_cursor.h"
#include "core/widgets/pick_list.h"
#include "exchange/outside_folder.h"
#include "platform/ini/ini_file.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolButton>

namespace exchange {

namespace {

// The constructor reads this section of the settings file and settingsChanges writes it; the keys
// must stay equal in both places or saved values no longer come back.
const QString kPacketSection = QStringLiteral("Sanitex");
// The last of the six columns. It has to agree with the header labels and the column count, as
// both the filling and the itemChanged handler find the tick by it.
constexpr int kTickColumn = 5;

// A typed date written out in full; anything else stays as typed.
void completeDate(QLineEdit *date) {
    // The comparison is with the untrimmed text, so spaces around a valid date are removed too.
    // Text that is already right is left alone, because setText would move the cursor and clear
    // the undo history.
    if (const std::optional<QString> d = core::ExpandTypedDate(date->text().trimmed()); d && *d != date->text())
        date->setText(*d);
}

}  // namespace

// Builds the form from a running row number, fills in the defaults and saved settings, and
// connects the signals last, so the first setText calls run no handler.
TfEksportPardXML::TfEksportPardXML(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : ImportWindow(dataFolder, pdbPath, parent) {
    setObjectName(QStringLiteral("fEksportPardXML"));
    setWindowTitle(QStringLiteral("Eksportas į XML formatą"));
    auto *grid = new QGridLayout(this);
    int row = 0;
    // Adds a label and an edit on one grid row; row moves on with the edit, so after a call row -
    // 1 is the row just filled.
    const auto add = [&](const char *label, const char *name) {
        grid->addWidget(namedLabel("", label), row, 0);
        QLineEdit *e = filteredEdit(name);
        grid->addWidget(e, row++, 1);
        return e;
    };
    EditLaikotarpis = add("Laikotarpis", "EditLaikotarpis");
    EditData = add("Siuntimo data", "EditData");
    EditSiuntejas = add("Siuntėjo kodas", "EditSiuntejas");
    EditSiuntNr = add("Siuntimo numeris", "EditSiuntNr");
    EditMarsrutas = add("Maršrutas", "EditMarsrutas");
    Edit2 = add("Pristatymo data", "Edit2");
    EditPakTipas = add("Pakuotės tipas", "EditPakTipas");
    EditKatalogas = add("Failų katalogas", "EditKatalogas");
    SpeedButton1 = browseButton("SpeedButton1");
    // Eight edits have taken rows 0 to 7 and row is now 8, so row - 1 puts the button beside the
    // folder edit.
    grid->addWidget(SpeedButton1, row - 1, 2);
    Button1 = namedButton("Button1", "Atrinkti");
    Button2 = namedButton("Button2", "Formuoti");
    grid->addWidget(Button1, row, 0);
    grid->addWidget(Button2, row++, 1, Qt::AlignLeft);
    SMDBGrid1 = new QTableWidget(0, 6, this);
    SMDBGrid1->setObjectName(QStringLiteral("SMDBGrid1"));
    SMDBGrid1->setHorizontalHeaderLabels(
        {core::FieldCaption("Faktd"), QStringLiteral("Serija ir Nr."), QStringLiteral("Klientas"),
         core::FieldCaption("Tpav"), QStringLiteral("Suma"), QStringLiteral("Formuoti")});
    SMDBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    SMDBGrid1->verticalHeader()->hide();
    grid->addWidget(SMDBGrid1, row++, 0, 1, 3);
    grid->addWidget(namedLabel("Label8", "Iš viso faktūrų sk. :"), row, 0);
    Edit1 = namedEdit("Edit1");
    Edit1->setReadOnly(true);
    Edit1->setAlignment(Qt::AlignRight);
    grid->addWidget(Edit1, row, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    // row is 10 here, the count line, so row 9 with the invoice grid takes the spare height.
    grid->setRowStretch(row - 1, 1);
    resize(640, 520);

    const QString today = core::systemDateText(core::today());
    // setText does not emit editingFinished, so the two ends of the period are set here together
    // with the text that shows them.
    from_ = to_ = today;
    EditLaikotarpis->setText(today + QLatin1Char('-') + today);
    EditData->setText(today);
    Edit2->setText(today);
    const ini::IniFile pdb(pdbPath_);
    EditSiuntejas->setText(pdb.readString(kPacketSection, QStringLiteral("Siuntejas")));
    EditPakTipas->setText(pdb.readString(kPacketSection, QStringLiteral("PakTipas")));
    // Proposes the number after the last one saved: a stored 41 shows 42, and a missing or
    // unreadable value counts as 0 and shows 1.
    EditSiuntNr->setText(QString::number(pdb.readString(kPacketSection, QStringLiteral("SiuntNr")).toInt() + 1));
    EditKatalogas->setText(pdb.readString(kPacketSection, QStringLiteral("Adresas")));
    chooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Failų katalogas"), start);
    };
    connect(EditLaikotarpis, &QLineEdit::editingFinished, this,
            [this] { normalizePeriodEdit(EditLaikotarpis, &from_, &to_); });
    for (QLineEdit *date : {EditData, Edit2})
        connect(date, &QLineEdit::editingFinished, this, [date] { completeDate(date); });
    // chooseFolder is looked up at the click, so a function put in after construction is the one
    // used. With none set, or an empty answer, the folder stays as it was.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString chosen = chooseFolder ? chooseFolder(EditKatalogas->text()) : QString();
        if (!chosen.isEmpty()) EditKatalogas->setText(chosen);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    // itemChanged reports changes in other columns as well, and those have no flag to update.
    connect(SMDBGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (item->column() == kTickColumn) FakturosFormuotiChange(item->row());
    });
    showCount();
}

// The settings are written here because settingsChanges is virtual: from the base destructor the
// call would no longer reach this class. The edits are child widgets and still exist at this
// point.
TfEksportPardXML::~TfEksportPardXML() { writeSettings(); }

// The pickers get the key first, so a key that one of them takes does not also move the focus.
bool TfEksportPardXML::eventFilter(QObject *o, QEvent *e) {
    if (o == EditLaikotarpis && periodEditKey(EditLaikotarpis, e)) return true;
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditMarsrutas && core::PickOnKey(52, EditMarsrutas, k)) return true;
        // Enter or Down moves to the next control, Up to the previous one.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down) {
            // The key is swallowed below and the edit does not see it, so the period and the dates
            // are completed here before the focus moves on.
            if (o == EditLaikotarpis) normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
            if (o == EditData || o == Edit2) completeDate(static_cast<QLineEdit *>(o));
            focusNextChild();
            return true;
        }
        if (k->key() == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Counts the flags in rows_, not the boxes in the grid, so rows_ must be up to date before the
// call. The number is padded to eight characters with spaces on the left.
void TfEksportPardXML::showCount() {
    int ticked = 0;
    for (const InvoicePacketRow &r : rows_) ticked += r.Formuoti ? 1 : 0;
    Edit1->setText(QString::number(ticked).rightJustified(8));
}

// Copies the box into rows_, which is what the count and the export read. The range check keeps a
// grid line without a row in rows_ from being indexed.
void TfEksportPardXML::FakturosFormuotiChange(int row) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].Formuoti = SMDBGrid1->item(row, kTickColumn)->checkState() == Qt::Checked;
    showCount();
}

void TfEksportPardXML::Button1Click() {
    // The period is read again from the text, since this method is public and can run without the
    // edit having finished editing.
    normalizePeriodEdit(EditLaikotarpis, &from_, &to_);
    {
        core::WaitCursor wait;
        rows_ = SelectPacketInvoices(dataFolder_, from_, to_, EditMarsrutas->text().trimmed());
    }
    // Setting items would emit itemChanged and run FakturosFormuotiChange in the middle of the
    // filling. Only the widget's own signals are blocked, so the view still follows its model; the
    // block lasts to the end of the method.
    const QSignalBlocker block(SMDBGrid1);
    // Going through zero rows deletes the old items, so nothing of the former list remains.
    SMDBGrid1->setRowCount(0);
    SMDBGrid1->setRowCount(int(rows_.size()));
    const auto cell = [](const QString &text, Qt::Alignment align = Qt::AlignLeft) {
        auto *item = new QTableWidgetItem(text);
        // Without the editable flag the text cannot be changed in place; the tick is the one thing
        // the user can alter.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setTextAlignment(align | Qt::AlignVCenter);
        return item;
    };
    for (int i = 0; i < rows_.size(); ++i) {
        const InvoicePacketRow &r = rows_.at(i);
        SMDBGrid1->setItem(i, 0, cell(r.Faktd));
        SMDBGrid1->setItem(i, 1, cell(r.Faktnr));
        SMDBGrid1->setItem(i, 2, cell(QString::number(r.TpKodas), Qt::AlignRight));
        SMDBGrid1->setItem(i, 3, cell(r.TPav));
        SMDBGrid1->setItem(i, 4, cell(QLocale().toString(r.Suma, 'f', 2), Qt::AlignRight));
        auto *tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        tick->setCheckState(Qt::Checked);
        SMDBGrid1->setItem(i, kTickColumn, tick);
    }
    showCount();
    SMDBGrid1->setFocus();
    // With the first tick as the current cell, the space bar can switch it at once.
    if (!rows_.isEmpty()) SMDBGrid1->setCurrentCell(0, kTickColumn);
}

// An empty result from exportFolder ends the run before anything is written, and the message
// carries the folder as typed.
void TfEksportPardXML::Button2Click() {
    const QString folder = exportFolder(EditKatalogas->text().trimmed(), dataFolder_);
    if (folder.isEmpty()) {
        core::ShowErrorByCode(42, EditKatalogas->text().trimmed());
        return;
    }
    InvoicePacketHeader h;
    h.sender = EditSiuntejas->text().trimmed();
    h.packetNumber = EditSiuntNr->text().trimmed();
    h.sendDate = EditData->text().trimmed();
    h.deliveryDate = Edit2->text().trimmed();
    h.packingType = EditPakTipas->text();
    h.weightDecimals = core::companySettings().company.Svoris_Decm;
    h.decimalSeparator = QLocale().decimalPoint().at(0);
    // rows_ goes over whole, unticked rows included; Formuoti tells which ones were chosen.
    const InvoicePacketFiles files = WriteInvoicePacket(folder, EditMarsrutas->text().trimmed(), h, rows_);
    // Set once and not cleared, so a later run that writes nothing does not undo it. The message
    // is shown in both cases.
    if (files.written) formed_ = true;
    core::ShowErrorByCode(0, files.message);
}

void TfEksportPardXML::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kPacketSection, QStringLiteral("Siuntejas"), EditSiuntejas->text());
    c.writeString(kPacketSection, QStringLiteral("PakTipas"), EditPakTipas->text());
    c.writeString(kPacketSection, QStringLiteral("Adresas"), EditKatalogas->text());
    // If no packet was written the stored number stays, and the next window proposes the same one
    // again. Otherwise the number in the edit at closing is saved, even if it was changed after
    // the writing.
    if (formed_) c.writeString(kPacketSection, QStringLiteral("SiuntNr"), EditSiuntNr->text());
}

void registerInvoicePacketWindow(core::FormRegistry &registry) {
    // The name is the same text that recordFormName returns; keep the two equal.
    registerImportWindow(registry, QStringLiteral("TfEksportPardXML"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * { return new TfEksportPardXML(data, pdb); });
}

}  // namespace exchange
