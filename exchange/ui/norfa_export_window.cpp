/*
 * Exports sales invoices in one of two modes, chosen once at construction by the opener's flag.
 * The base window supplies the period, the folder row, the invoice grid and the layout helpers;
 * this class adds the sender code, the delivery mark and a filter that reloads the grid. Forming
 * collects the edits, the company data and the number format into one settings value, passes it on
 * with the listed rows and keeps the outcome for later reading. Edits are loaded at the end of
 * construction and saved on destruction.
 */
#include "exchange/ui/norfa_export_window.h"

#include "core/company_settings.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "core/widgets/filter_window.h"
#include "core/widgets/pick_list.h"
#include "sales/open_requests.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace exchange {

namespace {
// Both modes use this section, so the sender code and folder saved in one are offered in the
// other.
const QString kNorfaSection = QStringLiteral("Norfa");
}

// telema_ is set before the body runs because the title, the sender's label and the visibility of
// "Delivery" depend on it. Only flag 1 selects TELEMA; 0, 2 or another value gives Norfa.
TfEksportPardXMLNorfa::TfEksportPardXMLNorfa(const QString &dataFolder, const QString &pdbPath, int exportFlag,
                                             QWidget *parent)
    : PartnerExportWindow(dataFolder, pdbPath, QStringLiteral("FaktNorfa"), parent), telema_(exportFlag == 1) {
    setObjectName(QStringLiteral("fEksportPardXMLNorfa"));
    setWindowTitle(telema_ ? QStringLiteral("Pardavimo faktūrų eksportas į TELEMA")
                           : QStringLiteral("Pardavimų eksportas į XML (NORFA)"));
    EditSiuntejas = addEdit(telema_ ? "Siuntėjo GLN kodas" : "Siuntėjo ILN kodas", "EditSiuntejas");
    addFolderRow();
    CheckBox1 = new QCheckBox(QStringLiteral("Delivery"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->installEventFilter(this);
    // row_ is not advanced here, so the filter button lands in the same grid row and moves the
    // counter on for both.
    layout_->addWidget(CheckBox1, row_, 1);
    FilterButton1 = new core::TFilterButton(this);
    FilterButton1->setObjectName(QStringLiteral("FilterButton1"));
    FilterButton1->setText(QStringLiteral("Filtras"));
    FilterButton1->setToolTip(QStringLiteral("Filtras"));
    layout_->addWidget(FilterButton1, row_++, 2);
    // Only hidden, not left out: loading and saving still go through the box, so the Norfa choice
    // survives a TELEMA session.
    CheckBox1->setVisible(!telema_);
    using T = db::FieldType;
    // The client column names pick list 10, the same one that eventFilter opens for the sender's
    // edit.
    FilterButton1->SetDBDataSet(view(), {{QStringLiteral("Faktd"), QStringLiteral("Data"), T::Date, 0},
                                         {QStringLiteral("Faktnr"), QStringLiteral("Serija ir Nr."), T::Alpha, 0},
                                         {QStringLiteral("TpKodas"), QStringLiteral("Klientas"), T::Integer, 10},
                                         {QStringLiteral("TPav"), QStringLiteral("Pavadinimas"), T::Alpha, 0},
                                         {QStringLiteral("Suma"), QStringLiteral("Suma"), T::Number, 0}});
    connect(FilterButton1, &core::TFilterButton::filterChanged, this, [this] { reloadGrid(); });
    finishLayout();

    const ini::IniFile pdb(pdbPath_);
    EditSiuntejas->setText(pdb.readString(kNorfaSection, QStringLiteral("Siuntejas")));
    EditFailas->setText(pdb.readString(kNorfaSection, QStringLiteral("Adresas")));
    CheckBox1->setChecked(pdb.readBool(kNorfaSection, QStringLiteral("Delivery"), false));
}

// Saved here because settingsChanges is virtual and would no longer reach this class from the base
// destructor.
TfEksportPardXMLNorfa::~TfEksportPardXMLNorfa() { writeSettings(); }

PartnerSelection TfEksportPardXMLNorfa::selection() const {
    PartnerSelection s;
    s.from = from_;
    s.to = to_;
    s.glnClientsOnly = true;
    return s;
}

// Only the sender's edit gets special handling; its other keys and all other events go to the base
// filter.
bool TfEksportPardXMLNorfa::eventFilter(QObject *o, QEvent *e) {
    if (o == EditSiuntejas && e->type() == QEvent::KeyPress &&
        core::PickOnKey(10, EditSiuntejas, static_cast<QKeyEvent *>(e)))
        return true;
    return PartnerExportWindow::eventFilter(o, e);
}

void TfEksportPardXMLNorfa::Button2Click() {
    const core::CompanySettings &cs = core::companySettings();
    NorfaSettings s;
    s.telema = telema_;
    s.sender = EditSiuntejas->text().trimmed();
    // The hidden box may still be ticked from the saved settings, so the mode is checked as well:
    // TELEMA always gets false.
    s.delivery = !telema_ && CheckBox1->isChecked();
    // Filled by position, so the order must follow the fields of the company structure.
    s.company = {cs.company.IMPAV, cs.company.Imkod, cs.company.Pvmkodas, cs.company.ImAdr, cs.company.Asask[0],
                 cs.currencySign};
    s.numbers.priceDecimals = cs.company.Pard_Kain;
    // The separator follows the default locale, for example a comma under Lithuanian settings.
    s.numbers.separator = QLocale().decimalPoint().at(0);
    {
        // The inner block ends the progress window's life before the message is shown, so the two
        // do not stand on the screen together.
        core::ProgressWindowProgress progress;
        last_ = FormNorfaDocuments(dataFolder_, EditFailas->text().trimmed(), shownRows(), s, &progress);
    }
    // Shown whatever the outcome, since the forming describes success and failure alike in its
    // message.
    core::ShowErrorByCode(0, last_.message);
}

void TfEksportPardXMLNorfa::settingsChanges(ini::IniFile::Changes &c) {
    c.writeString(kNorfaSection, QStringLiteral("Siuntejas"), EditSiuntejas->text());
    c.writeString(kNorfaSection, QStringLiteral("Adresas"), EditFailas->text());
    c.writeBool(kNorfaSection, QStringLiteral("Delivery"), CheckBox1->isChecked());
}

void registerNorfaExportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfEksportPardXMLNorfa"), core::FormKind::F,
                          [](const core::OpenRequest &r, QMdiArea *area) -> QWidget * {
                              // The flag travels in the opener's request and is fixed for the life
                              // of the window; changing the mode means opening another window.
                              const int flag = r.payloadOr<sales::SalesXmlExportRequest>().NorfaExportFlag;
                              QWidget *w = new TfEksportPardXMLNorfa(core::session().dataFolder,
                                                                     core::session().pdbPath, flag);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace exchange
