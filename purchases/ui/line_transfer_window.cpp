/*
 * Brings lines from a workbook, a goods list report or a stock write-off into one purchase
 * invoice, and edits the map of goods codes. RunTransfer clears Memo1 and calls the method of the
 * chosen source, which passes its rows to a LineTransfer over the invoice and shows the messages
 * in Memo1. Afterwards the window hides if Memo1 is empty and turns to that page if it is not. The
 * invoice is held by reference, so it must outlive every use of this window.
 */
#include "purchases/ui/line_transfer_window.h"

#include "core/dictionary/grid_edit_model.h"
#include "core/error_messages.h"
#include "core/messages.h"
#include "core/ui/grid_edit_view.h"
#include "ddf/names.h"
#include "platform/db/db_types.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"
#include "purchases/invoice/invoice_model.h"
#include "purchases/invoice/line_transfer.h"
#include "stock/reports/goods_list.h"
#include "stock/write_off_model.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace purchases {

namespace {

constexpr int kPtGoodsPick = 7;
// Where fromWorkbook keeps the folder of the last workbook read, in the ini file at the invoice's
// pdbPath.
const char kPtSection[] = "SYSTEM";
const char kPtFolderKey[] = "PirkimasIsECXEL";

QString ptL(const char *s) { return QString::fromLatin1(s); }

// The one rule: a code already in the map is message 32, any other engine
// error its catalogue text.
void ptRefusal(const core::ChangeCache::Failure &f) {
    if (f.code == db::ErrorCode::KeyViolation)
        core::ShowErrorByCode(32);
    else
        core::ShowTranslatedException(db::DbError(f.code, f.message));
}

}  // namespace

// Qt::Window makes this a window of its own although it has a parent, which still owns it. Without
// an area the report and write-off sources find nothing to import.
TfPirkIns::TfPirkIns(PurchaseInvoiceModel &invoice, QMdiArea *area, QWidget *parent)
    : QWidget(parent, Qt::Window), invoice_(invoice), area_(area) {
    setObjectName(QStringLiteral("fPirkIns"));
    setWindowTitle(QStringLiteral("Duomenų perkėlimas"));
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    LBox1 = new QListWidget;
    LBox1->setObjectName(QStringLiteral("LBox1"));
    // The order of these entries is the numbering of the switch in RunTransfer; change both
    // together.
    LBox1->addItems({QStringLiteral("Iš EXCEL-io bylos"), QStringLiteral("Iš \"Prekių pagal grupes\" ataskaitos"),
                     QStringLiteral("Iš  atsargų nurašymo")});
    LBox1->setCurrentRow(0);
    LBox1->installEventFilter(this);
    connect(LBox1, &QListWidget::itemDoubleClicked, this, [this] { RunTransfer(); });
    PageControl1->addTab(LBox1, QStringLiteral("Importas"));

    // The code map: kind 1 is this window's; each row written as it is left.
    auto *codesPage = new QWidget;
    auto *codesLayout = new QVBoxLayout(codesPage);
    const QString folder = invoice_.dataFolder();
    // Without a data folder or the table the page has only its button, and DelBtnClick then finds
    // no model and does nothing.
    if (!folder.isEmpty() && db::Folder::tableExists(folder, ptL(ddf::prekiukodai::table_))) {
        using Column = core::GridEditColumn;
        // The key is Tipas with Kodas, so a code counts as a duplicate only within its own kind.
        // Tipas has no column here; its value comes from setMaster.
        codes_ = new core::GridEditModel(
            folder, ptL(ddf::prekiukodai::table_), {ptL(ddf::prekiukodai::Tipas), ptL(ddf::prekiukodai::Kodas)},
            {Column{ptL(ddf::prekiukodai::Kodas), QStringLiteral("Kodas"), Column::Kind::Text, 20},
             Column{ptL(ddf::prekiukodai::PrekesKodas), QStringLiteral("Prekės kodas"), Column::Kind::Integer}},
            core::GridEditModel::Writing::PostEachRow, this);
        // Set before reload, so that the first load is already bound to kind 1.
        codes_->setMaster({ptL(ddf::prekiukodai::Tipas)}, {1});
        codes_->reload();
        DBGrid1 = new core::GridEditView(codes_, codesPage);
        DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
        // Grid columns count from 0, so the goods picker belongs to the second one, PrekesKodas.
        DBGrid1->pickKinds = {{1, kPtGoodsPick}};
        core::GridEditModel *codes = codes_;
        // Tries to write the row being left; false reports to the view that the write was refused,
        // after the message has been shown.
        DBGrid1->rowExit = [codes](int row) {
            const core::ChangeCache::ApplyResult r = codes->leaveRow(row);
            if (!r)
                ptRefusal(r.failure);
            return bool(r);
        };
        codesLayout->addWidget(DBGrid1, 1);
    }
    DelBtn = new QToolButton(codesPage);
    DelBtn->setObjectName(QStringLiteral("DelBtn"));
    DelBtn->setText(QStringLiteral("Pašalinti"));
    DelBtn->setToolTip(QStringLiteral("Pašalinti dokumento eilutę"));
    connect(DelBtn, &QToolButton::clicked, this, [this] { DelBtnClick(); });
    codesLayout->addWidget(DelBtn, 0, Qt::AlignLeft);
    PageControl1->addTab(codesPage, QStringLiteral("Prekių kodai"));

    Memo1 = new QPlainTextEdit;
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    PageControl1->addTab(Memo1, QStringLiteral("Klaidos"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    // A replaceable function, so the file can be chosen without the dialog. An empty result means
    // the choice was cancelled.
    chooseWorkbook = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("Excelio formatas (*.xls *.xlsx)"));
    };
    resize(460, 320);
    LBox1->setFocus();
}

TfPirkIns::~TfPirkIns() = default;

bool TfPirkIns::eventFilter(QObject *o, QEvent *e) {
    // Enter on the list runs the chosen source when the key is let go.
    if (o == LBox1 && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The press and the auto-repeat releases are swallowed without running anything, so
            // holding Enter down makes one transfer, and the key does not reach keyPressEvent to
            // move the focus.
            if (e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(e)->isAutoRepeat())
                RunTransfer();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TfPirkIns::keyPressEvent(QKeyEvent *e) {
    // Enter elsewhere on the window moves on as Tab does.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Finds the window used last whose widget implements Offer. The history list ends with the latest
// activation, so it is walked backwards: after report A, report B and an invoice, the invoice
// fails the cast and B is returned. Null means no area or no such window.
template <class Offer>
Offer *TfPirkIns::lastActive() const {
    if (!area_)
        return nullptr;
    const QList<QMdiSubWindow *> windows = area_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (auto *offer = dynamic_cast<Offer *>((*it)->widget()))
            return offer;
    return nullptr;
}

void TfPirkIns::RunTransfer() {
    // Must come first: the test at the end reads an empty Memo1 as nothing to report, and old
    // messages would keep the window open.
    Memo1->clear();
    switch (LBox1->currentRow()) {
    case 0:
        fromWorkbook();
        break;
    case 1:
        fromGoodsList();
        break;
    case 2:
        fromWriteOff();
        break;
    default:
        // With no row chosen neither the callback nor the hiding takes place.
        return;
    }
    // Called whatever the source did, even after a cancelled file choice, so the listener cannot
    // take the call as proof that lines were added.
    if (transferred)
        transferred();
    if (Memo1->toPlainText().isEmpty()) {
        hide();
    } else {
        PageControl1->setCurrentWidget(Memo1);
        show();
    }
}

void TfPirkIns::fromWorkbook() {
    const QString pdb = invoice_.pdbPath();
    QString start;
    if (!pdb.isEmpty())
        start = ini::IniFile(pdb).readString(ptL(kPtSection), ptL(kPtFolderKey));
    const QString path = chooseWorkbook ? chooseWorkbook(start) : QString();
    if (path.isEmpty())
        return;
    // The path need not come from the dialog, so it is checked before the transfer opens it.
    if (!QFileInfo::exists(path)) {
        core::ShowErrorByCode(22);
        return;
    }
    LineTransfer t(invoice_);
    QString error;
    // On failure the error is shown at once, Memo1 stays empty and the folder is not remembered.
    if (!t.RunExcel(path, &error)) {
        core::ShowErrorByCode(0, error);
        return;
    }
    Memo1->setPlainText(t.Memo1.join(u'\n'));
    if (!pdb.isEmpty()) {
        ini::IniFile::Changes c;
        // Only the folder is kept, in the platform's form: on Windows C:/data/jan.xlsx is stored
        // as C:\data and becomes the start of the next choice.
        c.writeString(ptL(kPtSection), ptL(kPtFolderKey), QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        (void)ini::IniFile(pdb).update(c);
    }
}

void TfPirkIns::fromGoodsList() {
    const auto *offer = lastActive<stock::GoodsListOffer>();
    if (!offer) {
        core::ShowErrorByCode(0, QStringLiteral("Nesuformuota ataskaita... Importas neįmanomas!"));
        return;
    }
    const stock::GoodsList &list = offer->offeredGoodsList();
    LineTransfer t(invoice_);
    // The report's rows are passed with the project and object set in its parameters.
    t.RunGoodsList(list.rows(), list.params().EditProjektas, list.params().EditObjektas);
    Memo1->setPlainText(t.Memo1.join(u'\n'));
}

void TfPirkIns::fromWriteOff() {
    const auto *offer = lastActive<stock::WriteOffOffer>();
    if (!offer) {
        core::ShowErrorByCode(0, QStringLiteral("Nesuformuotas nurašymas... Importas neįmanomas!"));
        return;
    }
    QList<TransferSourceLine> lines;
    // A Kodas of 0 means no code and becomes an empty string rather than "0"; 1205 becomes "1205".
    for (const stock::WriteOffLine &l : offer->offeredWriteOffLines())
        lines << TransferSourceLine{l.Kodas == 0 ? QString() : QString::number(l.Kodas), l.Kiekis, l.Kaina, l.Suma,
                                    l.Projekt, l.Objekt};
    LineTransfer t(invoice_);
    t.RunWriteOff(lines);
    Memo1->setPlainText(t.Memo1.join(u'\n'));
}

void TfPirkIns::DelBtnClick() {
    if (!codes_ || !DBGrid1 || codes_->rowCount() == 0)
        return;
    // With no current cell the first row is taken; the row count was checked above, so it exists.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    // A row not written yet goes without a question.
    if (codes_->storedKey(row).isEmpty()) {
        codes_->removeRows(row, 1);
        return;
    }
    if (core::AskByCode(7) != core::Answer::Yes)
        return;
    codes_->removeRows(row, 1);
    // removeRows changes only the model, and save carries the deletion to the table. If that is
    // refused, reload brings the row back so the grid again shows what is stored.
    const core::ChangeCache::ApplyResult r = codes_->save();
    if (!r) {
        ptRefusal(r.failure);
        codes_->reload();
    }
}

}  // namespace purchases
