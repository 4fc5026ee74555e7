// A stand-in for every register the drivers reach: each call is journalled
// with its arguments (in memory, and appended to a journal file when one is
// named) and answered as the test scripted it. Failures: a server that is
// not registered (creation gives nothing), a register that stops answering
// from a given call on (that call and every later one throw DeviceError
// after being journalled).
#pragma once

#include "platform/devices/devices.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace devices {

class Simulator : public Factory {
public:
    struct Call {
        QString method;
        QVariantList arguments;
        // The call as the journal file has it: Name("text", 2, 12.1).
        QString text() const;
    };

    std::unique_ptr<Sa97> createSa97() override;
    std::unique_ptr<RegisterProgram> createRegisterProgram() override;

    // ---- script
    bool sa97Registered = true;
    int sa97InitResult = 0;
    // 1-based number of the first call that finds no register; 0 never.
    int disconnectAt = 0;
    QString disconnectText = QStringLiteral("Nėra ryšio su kasos aparatu.");
    // A register program: whether it starts, and the answer it leaves in its
    // working folder (none when unset).
    bool programStarts = true;
    QString programAnswerFile = QStringLiteral("struct.out");
    std::optional<QByteArray> programAnswer;
    // The command file as the program found it when started.
    QString programCommandFile = QStringLiteral("struct.inp");
    QByteArray programCommands;
    // When set, every call is appended to this file as a line.
    QString journalPath;

    // ---- journal
    QList<Call> calls;
    QStringList journal() const;
    void clear() { calls.clear(); }

    // Journals the call, then throws when the register no longer answers.
    void record(const QString &method, const QVariantList &arguments);
};

}  // namespace devices
