/*
 * Hands a chosen workbook to ImportClientAccounts and collects the lines that come back. The
 * import button takes the path from the file edit and appends the resulting lines to the read-only
 * memo; the XLS button later splits the memo's text into a list for writeList. The memo is the
 * only link between the two steps, so an export holds whatever has gathered there, from one run or
 * from several.
 */
#include "bank/ui/client_accounts_window.h"

#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "platform/db/db_types.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

TfImportKlientAsask::TfImportKlientAsask(const QString &dataFolder, const QString &workFolder, QWidget *parent)
    : QWidget(parent), dataFolder_(dataFolder), handled_(workFolder) {
    setObjectName(QStringLiteral("fImportKlientAsask"));
    setWindowTitle(QStringLiteral("Klientų atsiskait.sąskaitų importas"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("EditFailas"));
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("SpeedButton1"));
    browse->setText(QStringLiteral("..."));
    auto *form = new QFormLayout;
    row->addWidget(file_);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Failas"), row);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    import_ = new QPushButton(QStringLiteral("Importuoti"), this);
    import_->setObjectName(QStringLiteral("Button2"));
    excel_ = new QToolButton(this);
    excel_->setObjectName(QStringLiteral("sbXLS"));
    excel_->setText(QStringLiteral("XLS"));
    excel_->setToolTip(QStringLiteral("Ataskaitą į EXCEL"));
    buttons->addWidget(import_);
    buttons->addWidget(excel_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo1"));
    memo_->setReadOnly(true);
    layout->addWidget(memo_, 1);
    resize(560, 380);
    // Looked up at each click, so a replacement set after construction takes effect. A null
    // function counts as a cancelled dialog: both give an empty string, and the file edit keeps
    // its text.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), start,
                                            QStringLiteral("Excel-io failai (*.xls *.xlsx);;Visi failai (*.*)"));
    };
    writeList = [](const QStringList &lines) {
        excel::Workbook book = core::StartExcel(QStringLiteral("Neimportuotos klientų sąskaitos"));
        // Sheet rows count from 1 and i from 0: lines.at(0) goes to row 1 and lines.at(4) to row
        // 5, all in column 1.
        for (int i = 0; i < lines.size(); ++i) book.activeSheet().setText(i + 1, 1, lines.at(i));
        return core::FinishExcel(book, QStringLiteral("ImportKlientuAsask"));
    };
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString f = chooseFile ? chooseFile(file_->text()) : QString();
        if (!f.isEmpty()) file_->setText(f);
    });
    connect(import_, &QPushButton::clicked, this, &TfImportKlientAsask::Button2Click);
    connect(excel_, &QToolButton::clicked, this, &TfImportKlientAsask::sbXLSClick);
}

// Each run gets the same handled_ member, so one HandledAccounts serves every import of this
// window. A database error or a non-empty stop text is shown and ends the run before the memo is
// touched.
void TfImportKlientAsask::Button2Click() {
    ClientAccountsImport out;
    try {
        out = ImportClientAccounts(dataFolder_, handled_, file_->text().trimmed());
    } catch (const db::DbError &e) {
        core::ShowErrorByCode(0, e.message());
        return;
    }
    if (!out.stop.isEmpty()) {
        core::ShowErrorByCode(0, out.stop);
        return;
    }
    // Appended without clearing: a second import puts its lines below those of the first.
    for (const QString &l : out.lines) memo_->appendPlainText(l);
}

void TfImportKlientAsask::sbXLSClick() {
    const QString text = memo_->toPlainText();
    // Splitting an empty text would give a list of one empty string, so an empty memo is turned
    // into an empty list explicitly.
    if (writeList) writeList(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
}

// The folders are taken from the session when the window is opened, not when the form is
// registered.
void registerClientAccountsWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfImportKlientAsask"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TfImportKlientAsask(core::session().dataFolder, core::session().workFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
