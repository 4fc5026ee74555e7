/*
 * Prints a receipt by trading two text files with the register program: commands go out in
 * kvitas.inp and the replies come back in kvitas.out. PrintReceiptThroughKvitasFile runs two such
 * exchanges in a fixed order, first the sale lines with a total line, then the paid amount with a
 * closing line. Both use the same file names, so the old pair is deleted before each command file
 * is written. Success is judged by the acknowledgements in the answer, whose required number comes
 * from the count made while the commands are built.
 */
#include "sales/registers/kvitas_receipt.h"

#include "core/lookups/reference_lookups.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "platform/input/outside_file.h"
#include "platform/text/cp1257.h"
#include "sales/registers/register_common.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cmath>

namespace sales::registers {

namespace {

// The fixed part between the register number and a command's own fields: with register 1 a sale
// starts as S,1,______,_,__; and its fields follow.
const QString kHead = QStringLiteral(",______,_,__;");


// Rounded by the application's own rule first, then printed with a point whatever the locale.
QString twoDecimals(double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); }

// Waits w, then for the answer (bounded), then w again; the answer's lines,
// or nothing when it never came or was refused: an answer that is no plain
// file or is over the bound of outside files is told here, with `told` set.
std::optional<QStringList> awaitAnswer(const KvitasExchange &x, int w, bool *told) {
    // An answer left from an earlier exchange would be taken for this one, so the caller must have
    // deleted it before writing the commands.
    const QString out = QDir(x.folder).filePath(QStringLiteral("kvitas.out"));
    x.wait(w);
    int waited = 0;
    while (!QFile::exists(out)) {
        // The limit counts the 100 ms steps asked for, not clock time, and leaves out both waits
        // of w.
        if (waited >= x.answerTimeoutMs) return std::nullopt;
        x.wait(100);
        waited += 100;
    }
    // The file can appear before its writer has finished it, hence the second wait before reading.
    x.wait(w);
    const input::OutsideFile f = input::ReadOutsideFile(out);
    if (f.refusal == input::Refusal::NotAFile || f.refusal == input::Refusal::TooLarge) {
        ShowRegisterError(f.message);
        *told = true;
        return std::nullopt;
    }
    // Other read failures leave told unset, so the caller shows its general message instead.
    if (!f.ok()) return std::nullopt;
    QStringList lines = text::fromCp1257(f.bytes).split(QLatin1Char('\n'));
    // Trimming takes off the CR that splitting at LF leaves. Blank lines at the end are then
    // dropped, while blank ones at the start stay and count as the first line.
    for (QString &l : lines) l = l.trimmed();
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The comma and semicolon belong to the match, so a goods name with OK inside it does not count;
// the case of the answer does not matter.
bool acknowledges(const QString &line) {
    const QString u = line.toUpper();
    return u.contains(QLatin1String(",OK;")) || u.contains(QLatin1String(",SD;"));
}

void removeExchangeFiles(const QString &folder) {
    QFile::remove(QDir(folder).filePath(QStringLiteral("kvitas.inp")));
    QFile::remove(QDir(folder).filePath(QStringLiteral("kvitas.out")));
}

}  // namespace

QString KvitasName(const QString &name) {
    // Capitals come before the signs because the table lists capital letters alone: "Žąsis"
    // becomes "ŽĄSIS" and then "_$SIS".
    QString s = RegisterCommandText(name, 22).toUpper();
    static const std::pair<char16_t, char16_t> signs[] = {{u'Ą', u'$'}, {u'Č', u'['}, {u'Ę', u'('},
                                                          {u'Ė', u'\\'}, {u'Į', u')'}, {u'Š', u']'},
                                                          {u'Ų', u'U'}, {u'Ū', u'^'}, {u'Ž', u'_'}};
    for (const auto &[from, to] : signs) s.replace(QChar(from), QChar(to));
    return s;
}

QStringList KvitasReceiptLines(const QList<LineRow> &lines, const QHash<int, int> &goodsGroups,
                               const QString &registerNumber, int *n) {
    QStringList out;
    int count = 0;
    for (const LineRow &l : lines) {
        QString taxGroup = QString::number(l.Pvm);
        QString price;
        switch (l.Pvm) {
        case 1: case 18: case 21:
            // Here the price gets 21 per cent added, so 10.00 goes out as 12.10; the other cases
            // send the price as it stands.
            taxGroup = QStringLiteral("1");
            price = twoDecimals(l.Kaina + l.Kaina * 0.21);
            break;
        case 0: case 2:
            taxGroup = QStringLiteral("2");
            price = twoDecimals(l.Kaina);
            break;
        case 3: case 15:
            taxGroup = QStringLiteral("1");  // the register program's group for these
            price = twoDecimals(l.Kaina);
            break;
        default:
            break;  // no price: the register program decides
        }
        // Register 1, "Duona" at 10.00 with Pvm 21, quantity 2 and goods group 5 give
        // S,1,______,_,__;DUONA;12.10;2.000;1;5;1;0;0; and a code missing from goodsGroups gives
        // group 0.
        out << QStringLiteral("S,") + registerNumber + kHead + KvitasName(l.Pavadinimas) + u';' + price + u';' +
                   QString::number(l.Kiekis, 'f', 3) + QStringLiteral(";1;") +
                   QString::number(goodsGroups.value(l.Kodas)) + u';' + taxGroup + QStringLiteral(";0;0;");
        ++count;
        if (std::fabs(l.Proc) > 0.01) {
            // The direction goes into the flag and the size without its sign into the next field:
            // 5 gives 0;5.00 and -5 gives 1;5.00.
            out << QStringLiteral("C,1") + kHead + (l.Proc > 0 ? QStringLiteral("0;") : QStringLiteral("1;")) +
                       twoDecimals(std::fabs(l.Proc)) + QStringLiteral(";;;;");
            ++count;
        }
    }
    // The total line is not in n, so whoever counts acknowledgements must expect one more.
    out << QStringLiteral("T,") + registerNumber + kHead + QStringLiteral("4;;;;;");
    if (n) *n = count;
    return out;
}

int KvitasAcknowledged(const QStringList &answer) {
    int n = 0;
    for (const QString &l : answer)
        if (acknowledges(l)) ++n;
    return n;
}

bool PrintReceiptThroughKvitasFile(const QList<LineRow> &lines, const QString &dataFolder, const KvitasExchange &x) {
    // Without the register program's folder there is nobody to print the receipt.
    if (!QFileInfo(x.folder).isDir()) {
        ShowRegisterError(RegisterFolderMissingText(x.folder));
        return false;
    }
    QString reg = QStringLiteral("1");
    if (!core::prompter().input(QStringLiteral("Nurodykite !"), QStringLiteral("Čekį spausdinsime Kasos aparate Nr."),
                                &reg) ||
        reg.trimmed().isEmpty())
        return false;
    reg = reg.trimmed();
    // Without this an old kvitas.out would end the first wait at once and be counted as the new
    // answer.
    removeExchangeFiles(x.folder);

    QHash<int, int> groups;
    {
        core::ReferenceLookups look(dataFolder);
        // A code that is not found stays out of the hash and is sent with group 0.
        for (const LineRow &l : lines)
            if (!groups.contains(l.Kodas))
                if (const auto g = look.findGoodsItem(l.Kodas)) groups.insert(l.Kodas, g->LNr);
        look.CloseLookupTables();
    }
    int n = 0;
    const QStringList commands = KvitasReceiptLines(lines, groups, reg, &n);
    const QString inp = QDir(x.folder).filePath(QStringLiteral("kvitas.inp"));
    if (!WriteRegisterCommandFile(inp, commands)) return false;
    // The wait grows with the number of commands: three of them give 2800 ms, spent once before
    // looking for the answer and once after it appears.
    const int w = 2200 + 200 * n;
    bool told = false;
    const auto answer = awaitAnswer(x, w, &told);
    // The count must match exactly: two sales and one discount make n 3, so four lines have to be
    // acknowledged, the total line included.
    if (!answer || KvitasAcknowledged(*answer) != n + 1) {
        if (!told) ShowRegisterError(QStringLiteral("Nesėkmingas čekio formavimas!"));
        return false;
    }

    // The first answer has to go before the second command file is written, or the next wait would
    // read it again.
    removeExchangeFiles(x.folder);
    QString paid = QStringLiteral("0.00");
    if (!core::prompter().input(QStringLiteral("Nurodykite !"),
                                QStringLiteral("Mokama pinigų suma, ") + RegisterCurrencyWord(x.currencySign), &paid) ||
        paid.trimmed().isEmpty())
        return false;
    // Only a number goes into the command: a ";" would add fields to it.
    const auto amount = TenderedAmount(paid);
    if (!amount) {
        ShowRegisterError(QStringLiteral("Neteisingai įvedėte duomenis. Taisykite !!! "));
        return false;
    }
    // A paid amount of 20 on register 1 gives T,1,______,_,__;0;20.00;;;; and the F line follows
    // it in the same file.
    if (!WriteRegisterCommandFile(inp, {QStringLiteral("T,") + reg + kHead + QStringLiteral("0;") + twoDecimals(*amount) +
                                 QStringLiteral(";;;;"),
                             QStringLiteral("F,") + reg + kHead}))
        return false;
    const auto paidAnswer = awaitAnswer(x, w, &told);
    // Unlike in the first exchange, the first line of the answer alone decides.
    if (!paidAnswer || paidAnswer->isEmpty() || !acknowledges(paidAnswer->first())) {
        if (!told) ShowRegisterError(QStringLiteral("Nesėkmingas mokėtinos sumos perdavimas!"));
        return false;
    }
    return true;
}

// User input is handled during the wait too, so a caller's window can be used, or a handler
// entered again, before this returns. The short sleep keeps the loop from taking a whole
// processor, and the wait may run slightly over ms.
void WaitProcessingEvents(int ms) {
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

}  // namespace sales::registers
