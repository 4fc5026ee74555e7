/*
 * Lets the user print a document either by a built-in layout, which is only reported back to the
 * caller, or by a stored form, which is printed or previewed from here. One model lives for the
 * whole run. A showing starts with activate(), the dialog then copies the model into its controls,
 * and print or preview copies the controls back before the model decides. The model answers with
 * an outcome that finish() turns into closing, staying open or doing nothing. Callers read the
 * model's result after the modal loop; cancelling and stored forms both end as false.
 */
#include "sales/ui/print_dialog.h"

#include "core/messages.h"
#include "core/session_state.h"
#include "core/company_settings.h"
#include "platform/ini/ini_file.h"
#include "printforms/container.h"
#include "printforms/default_forms.h"
#include "printforms/printing.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sales {

namespace {

// The page is remembered per kind, so kind 4 uses Forma4 although it shares document type 3 with
// kind 0.
QString pdKey(int kind) { return QStringLiteral("Forma%1").arg(kind); }
const QString kPdSection = QStringLiteral("SPAUSD_DIALOG");

}  // namespace

// Zero means that the kind has no stored forms; activate() then skips the lookup and leaves the
// second page empty.
int PrintDialogDocumentType(int kind) {
    switch (kind) {
    case PrintKindSalesInvoice:
    case PrintKindSalesPrepayment: return 3;
    case PrintKindPurchaseInvoice:
    case PrintKindPurchasePrepayment: return 6;
    case PrintKindCashReceipt: return 4;
    default: return 0;
    }
}

// Both engine calls go through replaceable members, so print() and preview() can run with other
// functions in their place.
PrintDialogModel::PrintDialogModel() {
    printDocument = [](int type, int form, int count, int copies, const printforms::PrintSource *s) {
        return printforms::PrintDocument(type, form, count, copies, s);
    };
    showPreview = [](int type, int form, int copies, const printforms::PrintSource *s) {
        printforms::ShowPrintPreview(type, form, copies, s);
    };
}

PrintDialogModel &printDialogModel() {
    static PrintDialogModel m;
    return m;
}

// Resets what belongs to one showing. BlankNumber stays as the caller set it, and
// ChosenLayoutIndex keeps its last value until print() runs on page 0, so a caller has to check
// result before using either.
void PrintDialogModel::activate(const PrintDialogRequest &request, const QString &dataFolder,
                                const QString &pdbPath, const QString &baseSymbol) {
    request_ = request;
    pdbPath_ = pdbPath;
    Kind = request.kind;
    Copies = request.copies;
    entries.clear();
    selected = -1;
    result = false;
    blankShown = Kind != PrintKindCashReceipt;
    switch (Kind) {
    case PrintKindSalesInvoice: {
        for (const QString &e : {QStringLiteral("PVM sąskaita - faktūra"), QStringLiteral("Sąskaita - faktūra"),
                                 QStringLiteral("Važtaraštis"), QStringLiteral("Parduotuvės PVM faktūra"),
                                 QStringLiteral("PVM sąskaita - faktūra valiuta ir ") + baseSymbol,
                                 QStringLiteral("Sąskaita - faktūra valiuta ir ") + baseSymbol})
            entries << QStringLiteral("   ") + e;
        // Sales invoices start on the first layout. The other kinds keep -1, so print() reports
        // kNoLayoutChosen unless a row is picked.
        selected = 0;
        bool ok = false;
        // For this kind the text overrides request.copies: "3" gives 3, while an empty text or
        // "abc" gives 1.
        const int c = request.copiesText.trimmed().toInt(&ok);
        Copies = ok ? c : 1;
        break;
    }
    case PrintKindPurchaseInvoice:
        for (const QString &e : {QStringLiteral("Pirkimo sąskaita - faktūra"), QStringLiteral("Kasos išlaidų orderis"),
                                 QStringLiteral("Abu")})
            entries << QStringLiteral("    ") + e;
        break;
    case PrintKindCashReceipt: entries << QStringLiteral("   Kasos pajamų orderis"); break;
    case PrintKindSalesPrepayment:
    case PrintKindPurchasePrepayment: entries << QStringLiteral("    Sąskaita išankstiniam apmokėjimui"); break;
    default: break;
    }
    if (Kind == PrintKindSalesInvoice || Kind == PrintKindPurchaseInvoice) {
        // Pads to six digits: 42 becomes 000042, 0 becomes 000000, and 1234567 stays as it is.
        blankText = QString::number(BlankNumber);
        while (blankText.size() < 6)
            blankText.prepend(QLatin1Char('0'));
    }
    DocType = PrintDialogDocumentType(Kind);
    forms = DocType == 0 ? QList<printforms::FormHeader>() : printforms::FormsOfType(dataFolder, DocType);
    currentForm = 0;
    const int def = DocType == 0 ? 0 : printforms::DefaultFormOf(DocType);
    // currentForm is a row of forms, not a form number. When the default form is not in the list,
    // row 0 stays chosen.
    for (int i = 0; i < forms.size(); ++i)
        if (forms.at(i).number == def) {
            currentForm = i;
            break;
        }
    page = 0;
    if (!pdbPath.isEmpty() && QFileInfo::exists(pdbPath)) {
        // A stored value other than 1 falls back to page 0, so a stray entry cannot point at a tab
        // that does not exist.
        const int p = ini::IniFile(pdbPath).readInteger(kPdSection, pdKey(Kind), 0);
        page = p == 1 ? 1 : 0;
    }
}

PrintDialogModel::Outcome PrintDialogModel::print() {
    if (page == 0) {
        // Has to be set before the blank number is checked, because blankTaken receives it. 255 is
        // kept for "no choice", so rows 0 to 254 can be reported.
        ChosenLayoutIndex = selected >= 0 && selected < 255 ? selected : kNoLayoutChosen;
        // Set ahead of the number checks; the two failing branches below take it back.
        result = true;
        const QString text = blankText.trimmed();
        if (text.isEmpty()) {
            // No number typed: the invoice keeps its own.
            BlankNumber = 0;
            return Outcome::Close;
        }
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!ok) {
            core::ShowErrorByCode(3, blankText);
            result = false;
            // A sales invoice keeps the dialog open for a correction. Other kinds close with
            // result false, which finish() turns into a rejection.
            return Kind == PrintKindSalesInvoice ? Outcome::StayOpen : Outcome::Close;
        }
        // Zero is not looked up, and a request without blankTaken skips the test. The text 000042
        // is tested as 42.
        if (Kind == PrintKindSalesInvoice && n != 0 && request_.blankTaken && request_.blankTaken(n, ChosenLayoutIndex)) {
            core::ShowErrorByCode(4, text);
            result = false;
            return Outcome::StayOpen;
        }
        BlankNumber = n;
        return Outcome::Close;
    }
    if (forms.isEmpty())
        return Outcome::Nothing;
    const int form = forms.value(currentForm).number;
    // Copies are made by repeated calls for one copy each, so Copies 3 calls printDocument three
    // times; preview() passes the number on in a single call.
    for (int i = 0; i < Copies; ++i) {
        if (Kind == PrintKindSalesInvoice)
            printforms::PrintJobTitle() = request_.jobTitle;
        printDocument(DocType, form, 1, 1, request_.source);
    }
    // Tells the caller that there is no built-in layout to draw, although the form has gone to the
    // print engine.
    result = false;
    return Outcome::Close;
}

PrintDialogModel::Outcome PrintDialogModel::preview() {
    if (page != 1 || forms.isEmpty())
        return Outcome::Nothing;
    if (Kind == PrintKindSalesInvoice)
        printforms::PrintJobTitle() = request_.jobTitle;
    showPreview(DocType, forms.value(currentForm).number, Copies, request_.source);
    result = false;
    return Outcome::Close;
}

void PrintDialogModel::hidden() {
    if (pdbPath_.isEmpty())
        return;
    ini::IniFile f(pdbPath_);
    ini::IniFile::Changes c;
    c.writeInteger(kPdSection, pdKey(Kind), page);
    (void)f.update(c);  // a busy file only forgets the page
}

// ---------------------------------------------------------------- dialog

TSfaktDlg::TSfaktDlg(PrintDialogModel &model, QWidget *parent) : QDialog(parent), m_(model) {
    setWindowTitle(QStringLiteral("Spausdinti"));
    auto *root = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    auto *tab1 = new QWidget;
    auto *l1 = new QVBoxLayout(tab1);
    LBox1 = new QListWidget(tab1);
    l1->addWidget(LBox1);
    auto *blankRow = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("&Blanko numeris"), tab1);
    Edit1 = new QLineEdit(tab1);
    Label1->setBuddy(Edit1);
    blankRow->addWidget(Label1);
    blankRow->addWidget(Edit1);
    blankRow->addStretch();
    l1->addLayout(blankRow);
    PageControl->addTab(tab1, QStringLiteral("Programos formos"));
    auto *tab2 = new QWidget;
    auto *l2 = new QVBoxLayout(tab2);
    DBGrid1 = new QTreeWidget(tab2);
    DBGrid1->setRootIsDecorated(false);
    DBGrid1->setHeaderLabels({QStringLiteral("Kodas"), QStringLiteral("Pavadinimas")});
    DBGrid1->headerItem()->setTextAlignment(0, Qt::AlignCenter);
    DBGrid1->setColumnWidth(0, 38);
    DBGrid1->setColumnWidth(1, 374);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    l2->addWidget(DBGrid1);
    PageControl->addTab(tab2, QStringLiteral("Vartotojo formos"));
    root->addWidget(PageControl);

    auto *buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("&Pagalba"), this);
    CancelBtn = new QPushButton(QStringLiteral("Nutraukti"), this);
    PreviewBtn = new QPushButton(QStringLiteral("Peržiūra"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Spausdinti"), this);
    BitBtn2->setDefault(true);
    for (QPushButton *b : {BitBtn1, CancelBtn, PreviewBtn, BitBtn2})
        buttons->addWidget(b);
    root->addLayout(buttons);
    resize(460, 320);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(PreviewBtn, &QPushButton::clicked, this, [this] { PreviewBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        m_.cancel();
        reject();
    });
    connect(BitBtn1, &QPushButton::clicked, this, [] {
        if (core::messageHooks().helpJump)
            core::messageHooks().helpJump(QStringLiteral("Scribble0"));
    });
    connect(LBox1, &QListWidget::itemDoubleClicked, this, [this] { BitBtn2Click(); });
    connect(DBGrid1, &QTreeWidget::itemActivated, this, [this] { BitBtn2Click(); });
    // Connected after both tabs are added: adding the first tab changes the current index, and the
    // signal would overwrite the page that activate() has just read.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
        m_.page = i;
        PreviewBtn->setEnabled(m_.previewEnabled());
    });
}

void TSfaktDlg::showModel() {
    LBox1->clear();
    LBox1->addItems(m_.entries);
    // With -1 no item may stay current, because takeControls() reads the current item back as the
    // choice.
    LBox1->setCurrentRow(m_.selected);
    if (m_.selected < 0)
        LBox1->setCurrentItem(nullptr);
    Edit1->setText(m_.blankText);
    Label1->setVisible(m_.blankShown);
    Edit1->setVisible(m_.blankShown);
    DBGrid1->clear();
    // Items are added in the order of forms, so an item's position serves as an index into that
    // list.
    for (const printforms::FormHeader &f : m_.forms) {
        auto *item = new QTreeWidgetItem(DBGrid1, {QString::number(f.number), f.name});
        item->setTextAlignment(0, Qt::AlignCenter);
    }
    if (!m_.forms.isEmpty())
        DBGrid1->setCurrentItem(DBGrid1->topLevelItem(m_.currentForm));
    PageControl->setCurrentIndex(m_.page);
    // setCurrentIndex() signals only a change of page, so the button is set here for the case
    // where the page was already the right one.
    PreviewBtn->setEnabled(m_.previewEnabled());
}

// Has to run before the model's print() or preview(), which read the model and not the controls.
// Without a current form row 0 is taken, which does no harm with an empty list because both
// methods test for that.
void TSfaktDlg::takeControls() {
    m_.selected = LBox1->currentItem() ? LBox1->currentRow() : -1;
    m_.blankText = Edit1->text();
    const int row = DBGrid1->currentItem() ? DBGrid1->indexOfTopLevelItem(DBGrid1->currentItem()) : 0;
    m_.currentForm = qMax(0, row);
    m_.page = PageControl->currentIndex();
}

// Closing with a false result rejects the dialog even after a stored form was printed. Nothing
// leaves it open with the focus where it was.
void TSfaktDlg::finish(PrintDialogModel::Outcome o) {
    if (o == PrintDialogModel::Outcome::Close)
        m_.result ? accept() : reject();
    else if (o == PrintDialogModel::Outcome::StayOpen)
        Edit1->setFocus();
}

void TSfaktDlg::BitBtn2Click() {
    takeControls();
    finish(m_.print());
}

void TSfaktDlg::PreviewBtnClick() {
    takeControls();
    finish(m_.preview());
}

// QDialog leads accept(), reject() and the window's own close through here, so the page is saved
// in one place whichever way the dialog ends.
void TSfaktDlg::done(int r) {
    if (r == QDialog::Rejected && !m_.result)
        m_.cancel();
    m_.page = PageControl->currentIndex();
    m_.hidden();
    QDialog::done(r);
}

// The model must be activated before showModel() copies it. exec() blocks until the dialog is
// done, so result is settled when it is returned.
bool ShowDocumentPrintDialog(const PrintDialogRequest &request, QWidget *parent) {
    PrintDialogModel &m = printDialogModel();
    m.activate(request, core::session().dataFolder, core::session().pdbPath, core::companySettings().currencySign);
    TSfaktDlg dlg(m, parent);
    dlg.showModel();
    dlg.exec();
    return m.result;
}

}  // namespace sales
