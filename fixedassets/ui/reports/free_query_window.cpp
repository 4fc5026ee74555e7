#include "fixedassets/ui/reports/free_query_window.h"

#include "core/error_messages.h"
#include "core/excel_handover.h"
#include "core/messages.h"
#include "core/prompts.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "fixedassets/reports/free_query.h"
#include "platform/db/db_types.h"
#include "platform/excel/workbook.h"
#include "platform/ini/ini_file.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace fixedassets {

namespace {

const QString kSection = QStringLiteral("SYSTEM");
const QString kSqlFolderKey = QStringLiteral("SQLFailuAdresas");
const QString kCsvFolderKey = QStringLiteral("LaisvaFormaCSV");

// A run refused or failed: the write refusal in its own words, the rest as
// any engine error.
void ShowRunError(const std::exception &e) {
    const auto *dbe = dynamic_cast<const db::DbError *>(&e);
    if (dbe && dbe->code() == db::ErrorCode::DbReadOnly)
        core::ShowMessageBox(0, FreeQueryWriteRefusedText());
    else
        core::ShowTranslatedException(e);
}

}  // namespace

TfrmLaisvFrm::TfrmLaisvFrm(const QString &folder, QWidget *parent) : QWidget(parent), folder_(folder) {
    setObjectName(QStringLiteral("frmLaisvFrm"));
    setWindowTitle(QStringLiteral("IT Laisva forma"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Suformuokite užklausą"), this));
    mmQuery = new QPlainTextEdit(this);
    mmQuery->setObjectName(QStringLiteral("mmQuery"));
    mmQuery->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmQuery->setTabChangesFocus(true);
    layout->addWidget(mmQuery, 1);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("Vykdyti užklausą"), QStringLiteral("Vykdyti užklausą"));
    SpeedButton2 = button("SpeedButton2", QStringLiteral("Nuskaityti SQL"), QStringLiteral("Nuskaityti SQL"));
    SpeedButton1 = button("SpeedButton1", QStringLiteral("Excel"),
                          QStringLiteral("Perkelti užklausos rezultatus į Excel"));
    SpeedButton3 = button("SpeedButton3", QStringLiteral("CSV"), QStringLiteral("Ataskaitą į CSV formatą"));
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Užklausos rezultatai"), this));
    model_ = new FreeQueryModel(this);
    dbgQuery = new QTableView(this);
    dbgQuery->setObjectName(QStringLiteral("dbgQuery"));
    dbgQuery->setModel(model_);
    dbgQuery->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgQuery->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgQuery->verticalHeader()->setDefaultSectionSize(dbgQuery->fontMetrics().height() + 6);
    layout->addWidget(dbgQuery, 2);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmLaisvFrm::BitBtn1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, &TfrmLaisvFrm::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    chooseSqlFile = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QString(), start, QStringLiteral("TXT failai (*.txt);;Visi (*)"));
    };
    chooseCsvFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Ataskaitą į CSV formatą"), start);
    };
    resize(720, 520);
}

TfrmLaisvFrm::~TfrmLaisvFrm() = default;

QString TfrmLaisvFrm::setting(const QString &key, const QString &def) const {
    const QString pdb = core::session().pdbPath;
    if (pdb.isEmpty()) return def;
    const QString v = ini::IniFile(pdb).readString(kSection, key);
    return v.isEmpty() ? def : v;
}

void TfrmLaisvFrm::writeSetting(const QString &key, const QString &value) {
    const QString pdb = core::session().pdbPath;
    if (pdb.isEmpty()) return;
    ini::IniFile::Changes ch;
    ch.writeString(kSection, key, value);
    ini::IniFile(pdb).update(ch);
}

void TfrmLaisvFrm::BitBtn1Click() {
    sql_.clear();
    try {
        model_->run(folder_, mmQuery->toPlainText());
        sql_ = mmQuery->toPlainText();
    } catch (const std::exception &e) {
        model_->clear();
        ShowRunError(e);
    }
}

QString TfrmLaisvFrm::SpeedButton1Click() {
    if (!model_->isOpen()) return QString();
    try {
        excel::Workbook book = core::StartExcel(QStringLiteral("Užklausos rezultatai"));
        if (!WriteFreeQuerySheet(book.activeSheet(), folder_, sql_)) {
            core::ShowMessageBox(0, FreeQueryTooLongText());
            return QString();
        }
        return core::FinishExcel(book, QStringLiteral("Užklausos rezultatai"));
    } catch (const std::exception &e) {
        ShowRunError(e);
        return QString();
    }
}

void TfrmLaisvFrm::SpeedButton2Click() {
    const QString path =
        chooseSqlFile(setting(kSqlFolderKey, QCoreApplication::applicationDirPath()));
    if (path.isEmpty()) return;
    QString text, error;
    if (!ReadFreeQuerySql(path, &text, &error)) {
        core::ShowErrorByCode(0, QStringLiteral("Nepavyko perskaityti failo %1: %2").arg(path, error));
        return;
    }
    mmQuery->setPlainText(text);
    writeSetting(kSqlFolderKey, QFileInfo(path).absolutePath());
}

QString TfrmLaisvFrm::SpeedButton3Click() {
    if (!model_->isOpen()) return QString();
    const QString folder = chooseCsvFolder(setting(kCsvFolderKey, core::session().workFolder));
    if (folder.isEmpty()) return QString();
    QString written, error;
    try {
        written = WriteFreeQueryCsv(folder_, sql_, folder, &error);
    } catch (const std::exception &e) {
        ShowRunError(e);
        return QString();
    }
    if (written.isEmpty()) {
        core::ShowErrorByCode(0, QStringLiteral("Nepavyko įrašyti failo LaisvaForma.CSV: %1").arg(error));
        return QString();
    }
    writeSetting(kCsvFolderKey, folder);
    core::ShowErrorByCode(41, QStringLiteral("LaisvaForma.CSV"));
    return written;
}

void TfrmLaisvFrm::keyPressEvent(QKeyEvent *event) {
    // Enter steps on, except in the memo and the grid (which keep it).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !mmQuery->hasFocus() &&
        !dbgQuery->hasFocus()) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool mayOpenFreeQuery() {
    return core::session().userMode == 0 || core::rightAllows(core::RightsFixedAssets, 79);
}

void registerFreeQueryWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TfrmLaisvFrm"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              if (!mayOpenFreeQuery()) {
                                  core::ShowMessageBox(0, QStringLiteral("Jūs neturite teisių"));
                                  return nullptr;
                              }
                              auto *w = new TfrmLaisvFrm(core::session().dataFolder);
                              core::showWindow(w, area, {}, true);
                              return w;
                          });
}

}  // namespace fixedassets
