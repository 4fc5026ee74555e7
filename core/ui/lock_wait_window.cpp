/*
 * Builds the dialog with its waiting text and, on request, points its table at a data folder and
 * has the user's lock marks deleted there.
 */
#include "core/ui/lock_wait_window.h"

#include "core/lock_wait.h"
#include "ddf/names.h"
#include "platform/db/table.h"

#include <QLabel>
#include <QVBoxLayout>

namespace core {

TfUzrakintiTable::TfUzrakintiTable(QWidget *parent)
    : QDialog(parent), UzrakTable(std::make_unique<db::Table>()) {
    setObjectName(QStringLiteral("fUzrakintiTable"));
    setWindowTitle(QStringLiteral("Prašom palaukti..."));
    Label1 = new QLabel(QStringLiteral("Prašom palaukti !.."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
}

TfUzrakintiTable::~TfUzrakintiTable() = default;

void TfUzrakintiTable::DeleteUserLockMarks(const QString &dataFolder, const QString &userName) {
    UzrakTable->setFolder(dataFolder);
    UzrakTable->setTableName(ddf::uzrakintitable::table_);
    // The core:: prefix is needed: without it the name would find this method, which would call
    // itself without end.
    core::DeleteUserLockMarks(dataFolder, userName);
}

}  // namespace core
