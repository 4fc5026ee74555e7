/*
 * Fills a sales invoice with lines from a cash register's file, a workbook or a production
 * document. The source dialog turns the chosen row into a source, gets a path and runs the
 * take-over on the invoice's model; production documents are picked in a second window instead. A
 * small host object lets the take-over set header values through the invoice window's own edits,
 * so their checks run as if the user had typed. Once lines have been taken, the invoice window is
 * told through linesTakenOver. Both windows watch the invoice with a QPointer and leave it alone
 * once it is gone.
 */
#include "sales/ui/takeover_windows.h"

#include "core/database_session.h"
#include "core/messages.h"
#include "core/open_request.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/work_progress_window.h"
#include "platform/ini/ini_file.h"
#include "sales/invoice/header_fields.h"
#include "sales/invoice/invoice_model.h"
#include "sales/takeover/line_takeover.h"
#include "sales/registers/register_common.h"
#include "sales/ui/invoice_window.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sales {

namespace {

using takeover::Source;

// The invoice window as the take-over's host: header values set through its
// edits and their exit checks.
class TwWindowHost : public takeover::InvoiceHost {
public:
    explicit TwWindowHost(TPardavimas &w) : w_(w) {}
    QString priceListText() const override { return w_.EditKainorastis->text(); }
    QString buyerText() const override { return w_.EditPirkejas->text(); }
    // Text set from code does not trigger what leaving the field would, so the value is handed to
    // the header fields and the exit check is called by hand.
    void setBuyerDepartment(int department) override {
        w_.EditPirkPadal->setText(QString::number(department));
        w_.fields().buyerDepartmentText = w_.EditPirkPadal->text();
        w_.fields().buyerDepartmentExit();
    }
    // Repeats what a user causes, in the same order: the text, the notice that it was typed, then
    // the exit check. Leaving out a call would leave the edit showing a date the rest of the
    // header has not dealt with.
    void setInvoiceDate(const QString &typed) override {
        w_.EditData->setText(typed);
        w_.fields().invoiceDateTyped();
        w_.Edit2Exit();
    }
    // The same sequence as for the date, with the client's number as the typed text.
    void setBuyer(int client) override {
        w_.EditPirkejas->setText(QString::number(client));
        w_.fields().buyerTyped();
        w_.Edit3Exit();
    }

private:
    // A plain reference, so the host must not outlive the invoice window; runFile keeps it as a
    // local for the length of one take-over.
    TPardavimas &w_;
};

QString twPdb() { return core::session().pdbPath; }

// The file is looked for on each call, and an empty path counts as missing, so without a settings
// file the caller gets its fallback.
QString twReadPdb(const QString &section, const QString &key, const QString &fallback) {
    return QFileInfo::exists(twPdb()) ? ini::IniFile(twPdb()).readString(section, key, fallback) : fallback;
}

// Writes only into a file that is already there, so remembering a folder never creates one. The
// update's result is dropped, and a failed write does not interrupt the take-over.
void twWritePdb(const QString &section, const QString &key, const QString &value) {
    if (!QFileInfo::exists(twPdb())) return;
    ini::IniFile::Changes c;
    c.writeString(section, key, value);
    (void)ini::IniFile(twPdb()).update(c);
}

void twDisableToolbar() { core::SetToolbarState(0, 0, 0, 0, 0, 0, 0, 0); }

}  // namespace

// ---------------------------------------------------------------- TPradInsDlg

TPradInsDlg::TPradInsDlg(TPardavimas *invoice, QWidget *parent) : QWidget(parent, Qt::Dialog), invoice_(invoice) {
    setObjectName(QStringLiteral("TPradInsDlg"));
    setWindowTitle(QStringLiteral("Duomenų perkėlimas iš"));
    // Closing also destroys the dialog, so nobody may keep a pointer to it past close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    LBox1 = new QListWidget(this);
    LBox1->setObjectName(QStringLiteral("LBox1"));
    // The order of these texts is the order of the enumerators of Source, because Gerai casts the
    // row number to one. Row 6, the seventh text, starts selected.
    LBox1->addItems(takeover::SourceTexts());
    LBox1->setCurrentRow(6);
    LBox1->installEventFilter(this);
    lay->addWidget(LBox1, 1);
    ErrorLabel = new QLabel(QStringLiteral("Klaidingi prekių kodai :"), this);
    lay->addWidget(ErrorLabel);
    ErrorList = new QListWidget(this);
    ErrorList->setObjectName(QStringLiteral("ErrorList"));
    lay->addWidget(ErrorList, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = new QPushButton(QStringLiteral("Gerai"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(QStringLiteral("Atšaukti"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    lay->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { Gerai(); });
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(LBox1, &QListWidget::itemDoubleClicked, this, [this] { Gerai(); });
    // getOpenFileName takes the folder before the filter, the reverse of chooseFile, so the two
    // are swapped here.
    chooseFile = [this](const QString &filter, const QString &folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, filter);
    };
    resize(360, 320);
    // Has to come last, as it touches the list, the label and the error list created above.
    FormActivate();
}

// Puts the dialog back to its first state, with the sources visible and the codes hidden, which
// undoes the switch runFile makes for text and register files.
void TPradInsDlg::FormActivate() {
    twDisableToolbar();
    ErrorLabel->hide();
    ErrorList->hide();
    LBox1->show();
    LBox1->setFocus();
}

bool TPradInsDlg::eventFilter(QObject *o, QEvent *e) {
    // Enter released in the list runs the source.
    if (o == LBox1 && e->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Gerai();
            return true;
        }
    }
    // The press is swallowed because the release does the work; otherwise the list would handle
    // the same Enter as well.
    if (o == LBox1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QWidget::eventFilter(o, e);
}

// The window only has the dialog flag and is not a QDialog, so Escape would do nothing without
// this.
void TPradInsDlg::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TPradInsDlg::Gerai() {
    twDisableToolbar();
    ErrorList->clear();
    // A hidden list means that a file has already been run, and this keeps a second click from
    // taking the same lines over again. isHidden is used since isVisible is also false while the
    // whole dialog is off the screen.
    if (LBox1->isHidden() || !invoice_) return;
    const int index = LBox1->currentRow();
    // currentRow is -1 when nothing is selected; together with the upper bound this keeps the cast
    // below within the enumerators.
    if (index < 0 || index >= takeover::kSourceCount) return;
    const Source source = Source(index);
    if (source == Source::Production) {
        // The production list gets the invoice as its parent, not this dialog, so it survives the
        // close that follows.
        ShowProductionDocuments(invoice_);
        close();
        return;
    }
    runFile(source);
}

void TPradInsDlg::runFile(Source source) {
    const QString textFilter = QStringLiteral("Kasos iš tekstinio failo (*.txt);;Visi (*)");
    const QString excelFilter = QStringLiteral("Excelio formatas (*.xls *.xlsx)");
    const QString system = QStringLiteral("SYSTEM");
    // rememberKey has two uses: it names the setting that holds the last folder, and being
    // non-empty it marks the source as a workbook further down.
    QString path, rememberKey;
    switch (source) {
    case Source::Datecs: path = chooseFile(QStringLiteral("Kasos DATECS MP-500T (*.dbf)"), QString()); break;
    case Source::Euro2000:
    case Source::Euro2000ByArticle:
        // The path is worked out from the register's folder, so the user is not asked for a file
        // with these two sources.
        path = takeover::Euro2000File(
            registers::RegisterFolder(twPdb()));
        break;
    case Source::Workbook:
    case Source::Pelmora:
    case Source::Koopdi:
        // Koopdi remembers a folder of its own, while the other two workbook sources share one.
        rememberKey = source == Source::Koopdi ? QStringLiteral("KOOPDIformatas") : QStringLiteral("ExcelAtask");
        path = chooseFile(excelFilter, twReadPdb(system, rememberKey, QString()));
        break;
    default: path = chooseFile(textFilter, QString()); break;
    }
    // With no file the dialog stays open for another choice, except for Koopdi, which closes it.
    if (path.isEmpty()) {
        if (source == Source::Koopdi) close();
        return;
    }
    const bool workbook = !rememberKey.isEmpty();
    // Register and text files swap the list of sources for the list of codes before the run;
    // workbook sources leave the choice on the screen.
    if (!workbook) {
        LBox1->hide();
        ErrorLabel->show();
        ErrorList->show();
    }
    TwWindowHost host(*invoice_);
    core::ProgressWindowProgress progress;
    const takeover::Outcome out = takeover::TakeOverFile(invoice_->model(), host, source, path, &progress);
    // Both failures return before the invoice window is notified and before the folder is stored,
    // and the dialog stays open after the message.
    if (out.missingFile) {
        core::ShowErrorByCode(22);
        return;
    }
    if (!out.error.isEmpty()) {
        core::ShowErrorByCode(0, out.error);
        return;
    }
    invoice_->linesTakenOver();
    twDisableToolbar();
    // Only the folder is kept, and only after a completed run: for /data/in/a.xls the setting
    // becomes /data/in, where the next choice starts.
    if (out.completed && workbook) twWritePdb(system, rememberKey, QFileInfo(path).absolutePath());
    ErrorList->addItems(out.unknown);
    if (out.close) close();
}

// ---------------------------------------------------------------- TGaDok

TGaDok::TGaDok(TPardavimas *invoice, QWidget *parent) : QWidget(parent, Qt::Dialog), invoice_(invoice) {
    setObjectName(QStringLiteral("TGaDok"));
    setWindowTitle(QStringLiteral("Gamybos dokumentai"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *lay = new QVBoxLayout(this);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setColumnCount(5);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Numeris"), QStringLiteral("Data"), QStringLiteral("Padalinys"),
                                     QStringLiteral("Mat.atsaking"), QStringLiteral("Suma")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->hide();
    // Four widths for five columns, since the last one stretches to fill the rest.
    const int widths[] = {70, 85, 75, 95};
    for (int c = 0; c < 4; ++c) Grid->setColumnWidth(c, widths[c]);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->installEventFilter(this);
    lay->addWidget(Grid);
    // Without an invoice the folder is empty; the grid is still built from whatever the call
    // returns.
    const QList<takeover::ProductionDocument> docs =
        takeover::ProductionDocuments(invoice ? invoice->model().dataFolder() : QString());
    // The row count has to be set before the cells, because setItem needs an existing row.
    Grid->setRowCount(int(docs.size()));
    for (int r = 0; r < docs.size(); ++r) {
        const takeover::ProductionDocument &d = docs.at(r);
        // The cells follow the order of the headers. The first must stay a bare number, as the
        // search compares it and TakeOverDocument reads it back with toInt. A zero PKodas is shown
        // as a blank.
        const QString cells[] = {QString::number(d.FaktNr), d.FaktD, d.PKodas ? QString::number(d.PKodas) : QString(),
                                 d.Matats, QString::number(d.Suma, 'f', 2)};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c == 0 || c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        }
    }
    // selectRow also makes the row current, which is what TakeOverDocument looks at, so Enter
    // works at once.
    if (!docs.isEmpty()) Grid->selectRow(0);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { TakeOverDocument(); });
    resize(460, 320);
}

bool TGaDok::eventFilter(QObject *o, QEvent *e) {
    if (o == Grid && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            TakeOverDocument();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        // Typed digits find the first document whose number starts so.
        const QString t = k->text();
        // Digits add up: with the numbers 57, 118 and 120, typing 1 goes to 118 and then 2 goes to
        // 120. When no number starts so, the selection stays where it is.
        if (t.size() == 1 && t.at(0).isDigit()) {
            typed_ += t;
            for (int r = 0; r < Grid->rowCount(); ++r)
                if (Grid->item(r, 0)->text().startsWith(typed_)) {
                    Grid->selectRow(r);
                    break;
                }
            return true;
        }
        // Any other key, an arrow for example, ends the search and then goes on to the grid, so
        // the next digit starts a new number.
        typed_.clear();
    }
    return QWidget::eventFilter(o, e);
}

// An empty grid has the current row -1; then nothing is taken and the list just closes.
void TGaDok::TakeOverDocument() {
    const int row = Grid->currentRow();
    if (invoice_ && row >= 0) {
        takeover::TakeOverProduction(invoice_->model(), Grid->item(row, 0)->text().toInt());
        invoice_->linesTakenOver();
    }
    close();
}

// The invoice is both the one to fill and the parent, so the list closes with it. The returned
// pointer holds only until the list is closed.
TGaDok *ShowProductionDocuments(TPardavimas *invoice) {
    auto *w = new TGaDok(invoice, invoice);
    w->show();
    w->Grid->setFocus();
    return w;
}

void registerTakeOverWindows(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TPradInsDlg"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                              // The cast gives null for a missing target and for an object of
                              // another class, and then no window is made. The MDI area is not
                              // used, as the dialog belongs to the invoice window.
                              auto *invoice = qobject_cast<TPardavimas *>(r.PickTarget.data());
                              if (!invoice) return nullptr;
                              auto *w = new TPradInsDlg(invoice, invoice);
                              w->show();
                              w->activateWindow();
                              w->LBox1->setFocus();
                              return w;
                          });
    registry.registerForm(QStringLiteral("TGaDok"), core::FormKind::N,
                          [](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
                              auto *invoice = qobject_cast<TPardavimas *>(r.PickTarget.data());
                              return invoice ? ShowProductionDocuments(invoice) : nullptr;
                          });
}

}  // namespace sales
