/*
 * Runs the AIVA receipt import from a window with a file path, a confirm box and a read-only
 * protocol. The constructor fills the path from the ini file and closing the window writes it
 * back, so the choice lasts between openings. The import button passes the form's values and the
 * window's own staging table to ImportAivaFile, then shows the protocol and any message. A clean
 * import closes the window; any other result leaves it open.
 */
#include "bank/ui/aiva_window.h"

#include "bank/ui/receipt_window_parts.h"
#include "core/messages.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"
#include "platform/db/db_types.h"
#include "platform/ini/ini_file.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bank {

namespace {
const char kAivaSection[] = "ImportasAIVA";
}

TfImportAiva::TfImportAiva(const QString &dataFolder, const QString &workFolder, const QString &pdbPath, QWidget *parent)
    : QWidget(parent), ImportWindowFrame(this, "TfImportAiva", dataFolder, pdbPath), table_(workFolder, QStringLiteral("pavedimai")) {
    setObjectName(QStringLiteral("fImportAiva"));
    setWindowTitle(QStringLiteral("Įplaukų importos iš AIVA"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    auto *row = new QHBoxLayout;
    file_ = new QLineEdit(this);
    file_->setObjectName(QStringLiteral("EditAdresas"));
    browse_ = new QToolButton(this);
    browse_->setObjectName(QStringLiteral("SpeedButton1"));
    browse_->setText(QStringLiteral("..."));
    row->addWidget(file_);
    row->addWidget(browse_);
    form->addRow(QStringLiteral("Importuojamų failų adresas"), row);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    import_ = new QPushButton(QStringLiteral("Importuoti"), this);
    import_->setObjectName(QStringLiteral("ImportuotiButton"));
    confirm_ = new QCheckBox(QStringLiteral("Formuoti patvirtintas įplaukas"), this);
    confirm_->setObjectName(QStringLiteral("CheckBoxTvirtinti"));
    buttons->addWidget(import_);
    buttons->addWidget(confirm_);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    protocol_ = new QPlainTextEdit(this);
    protocol_->setObjectName(QStringLiteral("Memo1"));
    protocol_->setReadOnly(true);
    layout->addWidget(protocol_, 1);
    resize(620, 400);
    // Read from the section and key that closeEvent writes; the two must stay the same or the path
    // is forgotten.
    file_->setText(ini::IniFile(pdbPath_).readString(QString::fromLatin1(kAivaSection), QStringLiteral("Adresas")));
    // Kept as a replaceable function, so the file can be chosen without the dialog. The dialog
    // opens in the folder of the path it is given.
    chooseFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Pasirinkti failą"), QFileInfo(start).path(),
                                            QStringLiteral("Tekstiniai failai (*.stk);;Visi failai(*.*)"));
    };
    connect(browse_, &QToolButton::clicked, this, [this] { browseFrom(file_); });
    connect(import_, &QPushButton::clicked, this, [this] { ImportuotiButtonClick(); });
}

TfImportAiva::~TfImportAiva() = default;

AivaImport TfImportAiva::ImportuotiButtonClick() {
    protocol_->clear();
    // Without a progress factory the pointer is null and the import is called with no progress
    // object.
    std::unique_ptr<core::WorkProgress> p = progress ? progress() : nullptr;
    AivaImport out;
    try {
        out = ImportAivaFile(dataFolder_, file_->text().trimmed(), confirm_->isChecked(), table_, p.get());
    } catch (const db::DbError &e) {
        // The assignment was never completed, so the caller gets the result in its default state,
        // and the protocol stays cleared.
        core::ShowErrorByCode(0, e.message());
        return out;
    }
    protocol_->setPlainText(out.protocol.join(QLatin1Char('\n')));
    if (!out.message.isEmpty()) core::ShowErrorByCode(0, out.message);
    // Both conditions count: an import that succeeded but left protocol lines keeps the window
    // open so they can be read.
    if (out.status == AivaImport::Status::Imported && out.protocol.isEmpty()) CloseWindowOf(this);
    return out;
}

// The path is stored as typed on each close, whether or not an import was run. A failed write is
// ignored, so it does not keep the window from closing.
void TfImportAiva::closeEvent(QCloseEvent *e) {
    ini::IniFile::Changes c;
    c.writeString(QString::fromLatin1(kAivaSection), QStringLiteral("Adresas"), file_->text());
    ini::IniFile f(pdbPath_);
    (void)f.update(c);
    QWidget::closeEvent(e);
}

void registerAivaWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfImportAiva"), core::FormKind::F,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              // The folders are read from the session when the window is opened,
                              // not when it is registered.
                              auto *w = new TfImportAiva(core::session().dataFolder, core::session().workFolder,
                                                         core::session().pdbPath);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace bank
