// "Klientų atsiskait.sąskaitų importas" (TfImportKlientAsask): the clients'
// bank accounts read from a workbook; the accounts not stored listed and
// sent to a workbook.
#pragma once

#include "bank/imports/client_accounts.h"
#include "core/ui/record_toolbar.h"
#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QWidget>

#include <functional>

namespace bank {

class TfImportKlientAsask : public QWidget, public core::RecordWindow {
    Q_OBJECT
public:
    TfImportKlientAsask(const QString &dataFolder, const QString &workFolder, QWidget *parent = nullptr);

    QLineEdit *fileEdit() const { return file_; }
    QPushButton *importButton() const { return import_; }
    QToolButton *excelButton() const { return excel_; }
    QPlainTextEdit *memo() const { return memo_; }

    void Button2Click();
    void sbXLSClick();

    std::array<bool, core::RecordActionCount> offeredActions() const override { return {}; }
    core::ToolbarState toolbarState() const override { return core::ToolbarState{}; }
    QString recordFormName() const override { return QStringLiteral("TfImportKlientAsask"); }

    std::function<QString(const QString &start)> chooseFile;
    // The list saved and opened (core::FinishExcel by default).
    std::function<QString(const QStringList &lines)> writeList;

private:
    QString dataFolder_;
    HandledAccounts handled_;
    QLineEdit *file_ = nullptr;
    QPushButton *import_ = nullptr;
    QToolButton *excel_ = nullptr;
    QPlainTextEdit *memo_ = nullptr;
};

void registerClientAccountsWindow(core::FormRegistry &registry);

}  // namespace bank
