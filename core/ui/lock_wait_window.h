// The lock-wait window.
#pragma once

#include "platform/forward.h"

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;

namespace core {

// The lock-wait window, made once at start-up. Its table of lock marks
// "uzrakintitable.db" is only cleaned: the user's rows go when the program
// closes.
class TfUzrakintiTable : public QDialog {
public:
    explicit TfUzrakintiTable(QWidget *parent = nullptr);
    ~TfUzrakintiTable() override;

    QLabel *Label1;
    std::unique_ptr<db::Table> UzrakTable;

    // Points UzrakTable at the folder and deletes the user's lock marks.
    void DeleteUserLockMarks(const QString &dataFolder, const QString &userName);
};

}  // namespace core
