/*
 * Exports the sales rows shown in a partner export window as Sanitex requests, using the sender,
 * route, send date, number, branch and type entered above them. The constructor builds the fields
 * and fills them from one section of the settings file; settingsChanges writes the same keys back,
 * so the two must stay in step. selection() adds the route to the period, and Button2Click hands
 * the shown rows and the field values to FormSanitexRequests.
 */
#include "exchange/ui/sanitex_export_window.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/dates.h"
#include "core/messages.h"
#include "core/ui/form_registry.h"
#include "core/ui/wait_cursor.h"
#include "core/widgets/pick_list.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

namespace exchange {

namespace {

const QString kSanitexSection = QStringLiteral("PardEksportXMLSanitex");

// A typed date written out in full; anything else stays as typed.
void completeDate(QLineEdit *date) {
    // The result is compared with the untrimmed text, so a full date typed with spaces around it
    // is also rewritten, while an already complete one is not set again.
    if (const std::optional<QString> d = core::ExpandTypedDate(date->text().trimmed()); d && *d != date->text())
        date->setText(*d);
}

}  // namespace

TfEksportXMLSanitex::TfEksportXMLSanitex(const QString &dataFolder, const QString &pdbPath, QWidget *parent)
    : PartnerExportWindow(dataFolder, pdbPath, QStringLiteral("FaktSanitex"), parent) {
    setObjectName(QStringLiteral("fEksportXMLSanitex"));
    setWindowTitle(QStringLiteral("Pardavimų eksportas į XML (Sanitex)"));
    EditSiuntejas = addEdit("Siuntėjo kodas", "EditSiuntejas");
    addFolderRow();
    EditMarsrutas = addEdit("Maršrutas", "EditMarsrutas");
    EditData = addEdit("Siuntimo data", "EditData");
    EditNumeris = addEdit("Numeris", "EditNumeris");
    EditPadal = addEdit("Padalinys", "EditPadal");
    RadioGroup1 = new QGroupBox(QStringLiteral("Tipas"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *types = new QHBoxLayout(RadioGroup1);
    invoice_ = new QRadioButton(QStringLiteral("Invoice"), RadioGroup1);
    shipInvoice_ = new QRadioButton(QStringLiteral("ShipInvoice"), RadioGroup1);
    types->addWidget(invoice_);
    types->addWidget(shipInvoice_);
    // The group is placed by hand, so row_ must move on here for whatever is laid out next.
    layout_->addWidget(RadioGroup1, row_++, 1);
    finishLayout();

    // The send date starts at today each time; settingsChanges does not store it.
    EditData->setText(core::systemDateText(core::today()));
    const ini::IniFile pdb(pdbPath_);
    EditSiuntejas->setText(pdb.readString(kSanitexSection, QStringLiteral("Siuntejas")));
    EditFailas->setText(pdb.readString(kSanitexSection, QStringLiteral("Adresas")));
    EditMarsrutas->setText(pdb.readString(kSanitexSection, QStringLiteral("Marsrutas")));
    EditNumeris->setText(pdb.readString(kSanitexSection, QStringLiteral("Numeris")));
    // KAU is used when no branch is stored.
    EditPadal->setText(pdb.readString(kSanitexSection, QStringLiteral("Padalinys"), QStringLiteral("KAU")));
    (pdb.readString(kSanitexSection, QStringLiteral("Tipas")).toInt() == 1 ? shipInvoice_ : invoice_)->setChecked(true);
    connect(EditData, &QLineEdit::editingFinished, this, [this] { completeDate(EditData); });
}

// Called here because virtual calls still reach this class's settingsChanges while this body runs;
// in a base destructor they no longer would.
TfEksportXMLSanitex::~TfEksportXMLSanitex() { writeSettings(); }

PartnerSelection TfEksportXMLSanitex::selection() const {
    PartnerSelection s;
    s.from = from_;
    s.to = to_;
    s.route = EditMarsrutas->text().trimmed();
    return s;
}

bool TfEksportXMLSanitex::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (o == EditMarsrutas && core::PickOnKey(52, EditMarsrutas, k)) return true;
        // The key is not consumed: the date is completed first, then the base filter handles the
        // key with the full text in place.
        if (o == EditData && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Down))
            completeDate(EditData);
    }
    return PartnerExportWindow::eventFilter(o, e);
}

void TfEksportXMLSanitex::Button2Click() {
    // The button can be triggered without the date field losing focus, so editingFinished may not
    // have run yet.
    completeDate(EditData);
    const core::CompanySettings &cs = core::companySettings();
    SanitexSettings s;
    s.sender = EditSiuntejas->text().trimmed();
    s.sendDate = EditData->text().trimmed();
    s.branch = EditPadal->text().trimmed();
    s.number = EditNumeris->text().trimmed();
    s.shipInvoice = shipInvoice_->isChecked();
    // Date and time come from one clock reading, so a run at 23:59:59 cannot pair one day's date
    // with the next day's time.
    const QDateTime now = core::now();
    s.today = core::systemDateText(now.date());
    s.time = now.time().toString(QStringLiteral("HH:mm:ss"));
    s.company.name = cs.company.IMPAV;
    s.company.address = cs.company.ImAdr;
    s.numbers.priceDecimals = cs.company.Pard_Kain;
    // Follows the application's default locale: a comma for Lithuanian, a point for US English.
    s.numbers.separator = QLocale().decimalPoint().at(0);
    {
        // The inner block ends the wait cursor before the message is shown.
        core::WaitCursor wait;
        last_ = FormSanitexRequests(dataFolder_, EditFailas->text().trimmed(), shownRows(), s);
    }
    core::ShowErrorByCode(0, last_.message);
}

void TfEksportXMLSanitex::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kSanitexSection, QStringLiteral("Siuntejas"), EditSiuntejas->text());
    c.writeString(kSanitexSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeString(kSanitexSection, QStringLiteral("Marsrutas"), EditMarsrutas->text());
    c.writeString(kSanitexSection, QStringLiteral("Numeris"), EditNumeris->text());
    c.writeString(kSanitexSection, QStringLiteral("Padalinys"), EditPadal->text());
    // Read back with toInt() == 1, so a missing or non-numeric value gives 0 and selects Invoice.
    c.writeString(kSanitexSection, QStringLiteral("Tipas"), shipInvoice_->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void registerSanitexExportWindow(core::FormRegistry &registry) {
    registerImportWindow(registry, QStringLiteral("TfEksportXMLSanitex"),
                         [](const QString &data, const QString &pdb) -> ImportWindow * {
                             return new TfEksportXMLSanitex(data, pdb);
                         });
}

}  // namespace exchange
