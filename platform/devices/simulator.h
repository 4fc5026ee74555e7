// A stand-in for every register the drivers reach: each call is journalled
// with its arguments (in memory, and appended to a journal file when one is
// named) and answered as the test scripted it (the FP-550's VAT and its last
// receipt number, unless scripted, as the register keeps them). Failures: a server that is
// not registered (creation gives nothing), a register that stops answering
// from a given call on (that call and every later one throw DeviceError
// after being journalled).
#pragma once

#include "platform/devices/devices.h"

#include <QHash>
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
    std::unique_ptr<DatecsMp> createDatecsMp() override;
    std::unique_ptr<DatecsFp550> createDatecsFp550() override;
    std::unique_ptr<RegisterProgram> createRegisterProgram() override;

    // ---- script
    bool sa97Registered = true;
    int sa97InitResult = 0;
    // 1-based number of the first call that finds no register; 0 never.
    int disconnectAt = 0;
    QString disconnectText = QStringLiteral("Nėra ryšio su kasos aparatu.");
    // DATECS: the payment answer of Grynais and Kortele.
    bool datecsMpRegistered = true;
    QString datecsPaymentAnswer = QStringLiteral("OK;1;0;0;1;");
    // FP-550: answers by command number ("OK" when none is scripted); a
    // queue of a command is answered first, one answer per call (a refused
    // receipt or paper out is an answer other than "OK").
    bool fp550Registered = true;
    QHash<int, QString> fp550Answers;
    QHash<int, QStringList> fp550AnswerQueue;
    // The number of the last receipt the register closed. Unless scripted,
    // command 113 answers it as the driver's documentation gives the answer:
    // three characters ("OK,") and the number ("OK,41"). A receipt opened
    // (48 answered "OK") and closed (56) takes the next number; one
    // cancelled (57) takes none.
    int fp550LastReceipt = 0;
    bool fp550ReceiptOpen = false;
    // The VAT answer (CmdPvm) is the register's own unless scripted: the VAT
    // contained in the sales it took since the receipt was opened (command
    // 52 "name<tab><group><price>*<quantity>[,<per cent>]" answered "OK"),
    // per group A to F at the group's rate, in cents, after a first field 0.
    std::optional<QString> fp550VatAnswer;
    QList<double> fp550VatRates{21, 9, 5, 0, 0, 0};  // groups A to F
    QString fp550Answer(int command);
    void fp550Took(int command, const QString &arguments, const QString &answer);
    QString fp550Vat() const;

    // A register program: whether it starts, and the answer it leaves in its
    // working folder (none when unset).
    bool programStarts = true;
    // A program that never ends: ended at its time limit, leaving no answer.
    bool programHangs = false;
    int programTimeLimitMs = -1;  // the limit of the last run
    QString programAnswerFile = QStringLiteral("struct.out");
    std::optional<QByteArray> programAnswer;
    // The command file as the program found it when started.
    QString programCommandFile = QStringLiteral("struct.inp");
    QByteArray programCommands;
    // When set, every call is appended to this file as a line.
    QString journalPath;

    // ---- the FP-550's open receipt: its sales in cents by group
    QHash<QChar, qint64> fp550Sales;

    // ---- journal
    QList<Call> calls;
    QStringList journal() const;
    void clear() { calls.clear(); }

    // Journals the call, then throws when the register no longer answers.
    void record(const QString &method, const QVariantList &arguments);
};

}  // namespace devices
