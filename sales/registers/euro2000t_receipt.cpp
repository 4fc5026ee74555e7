/*
 * Prints a receipt by writing a command file, running an outside program on it and reading the
 * answer file it leaves. The constructor works out the total and picks the register remembered in
 * the ini file. Pay drives the rest: CommandLines turns the goods into commands, ScanStructAnswer
 * and ReadRegisterTotals take the answer apart, and the results are compared with the sales window
 * before the receipt number is written back. The window is reached only through the InvoiceSide
 * callbacks.
 */
#include "sales/registers/euro2000t_receipt.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "core/text_helpers.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/devices/devices.h"
#include "platform/ini/ini_file.h"
#include "platform/input/outside_file.h"
#include "platform/text/delimited.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sales::registers {

namespace {

const QString kSection = QStringLiteral("FAKTURA_NUO");
// A receipt prints in seconds; a program still running after two minutes
// hangs and is ended (no answer file: its message follows).
constexpr int kRegisterProgramLimitMs = 120000;

QString e2L(const char *s) { return QString::fromLatin1(s); }

// The price as a currency value: at most four decimals, shortest form.
QString e2Price(double v) {
    // Four decimals are always written first, so the loop stops at the point and cannot eat zeros
    // of the whole part: 10 becomes "10.0000", then "10.", then "10". A tiny negative price can
    // end as "-0", which is turned into "0".
    QString t = QString::number(core::RoundToDecimals(4, v), 'f', 4);
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

}  // namespace

QString CentsToText(qint64 cents) {
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    QString digits = QString::number(cents < 0 ? -cents : cents);
    // Padding to three digits guarantees one before the point: 5 becomes "005" and then "0.05", 45
    // becomes "0.45". The sign is kept apart so that it does not count as a digit, and -1234 gives
    // "-12.34".
    if (digits.size() == 1)
        digits.prepend(QStringLiteral("00"));
    else if (digits.size() == 2)
        digits.prepend(u'0');
    digits.insert(digits.size() - 2, u'.');
    return sign + digits;
}

// Slides a 14-character window over the answer, the length of both kNumber and kTotals, so these
// can be found by plain equality wherever they stand. An error pattern ends the scan at once, so a
// caller has to look at registerError before the other fields.
StructAnswer ScanStructAnswer(const QByteArray &answer) {
    static const QByteArray kError("1111 11 11");
    static const QByteArray kNumber("fk 0000 00 00 ");
    static const QByteArray kTotals("ft 0000 00 00 ");
    StructAnswer out;
    QByteArray window;  // the last 14 characters read
    qsizetype i = 0;
    const qsizetype n = answer.size();
    while (i < n) {
        window.append(answer.at(i++));
        if (window.size() > 14) window.remove(0, 1);
        const qsizetype e = window.indexOf(kError);
        // The pattern is ten characters long and counts only once a further character follows it
        // in the window; at the very end of the answer it is not reported.
        if (e >= 0 && e + kError.size() < window.size()) {
            out.registerError = true;
            return out;
        }
        // The number runs to the next "." or the end of the answer: "fk 0000 00 00 123." gives
        // "123". Its characters bypass the window, which is then emptied, so they cannot form part
        // of a later match.
        if (window == kNumber) {
            QByteArray number;
            while (i < n && answer.at(i) != '.') number.append(answer.at(i++));
            out.receiptNumber = QString::fromLatin1(number);
            window.clear();
        } else if (window == kTotals) {
            QByteArray line;
            while (i < n && answer.at(i) != '\r' && answer.at(i) != '\n') line.append(answer.at(i++));
            out.totalsText = QString::fromLatin1(line);
            window.clear();
        }
    }
    return out;
}

std::optional<RegisterTotals> ReadRegisterTotals(const QString &totalsText) {
    // Fields 1 to 9 end at single blanks; field 10 is the rest.
    // Each a whole number of cents through the file-number reader.
    QList<qint64> f;
    const auto read = [&f](const QString &text) {
        double v = 0;
        // A blank field is none: the reader refuses it.
        if (!core::ReadFileField(text, core::FileNumberRule::whole().upTo(core::kLargestFileNumber), &v))
            return false;
        f << qint64(v);
        return true;
    };
    qsizetype start = 0;
    // Each of the first nine fields needs a blank after it. Too few blanks or two in a row, which
    // make an empty field, refuse the whole text rather than give partial sums.
    for (int k = 0; k < 9; ++k) {
        const qsizetype p = totalsText.indexOf(u' ', start);
        if (p < 0 || !read(totalsText.mid(start, p - start))) return std::nullopt;
        start = p + 1;
    }
    if (!read(totalsText.mid(start))) return std::nullopt;
    // The sums are the first field, then fields 2, 3, 5, 7 and 9, then fields 4, 6, 8 and 10. For
    // "1210 0 1210 210 0 0 0 0 0 0" they are 1210, 1210 and 210 cents.
    return RegisterTotals{f[0], f[1] + f[2] + f[4] + f[6] + f[8], f[3] + f[5] + f[7] + f[9]};
}

// With nothing stored, the current choice is written as the default. A stored number that matches
// no item leaves both chosen_ and the ini file as they were. Without registers the ini file is not
// touched.
Euro2000tReceipt::Euro2000tReceipt(Setup setup) : setup_(std::move(setup)) {
    total_ = ReceiptTotal(setup_.lines, setup_.vat);
    if (setup_.registers.isEmpty()) return;
    ini::IniFile pdb(setup_.pdbPath);
    const QString stored = pdb.readString(kSection, QStringLiteral("KasosNr")).trimmed();
    if (stored.isEmpty()) {
        pdb.writeString(kSection, QStringLiteral("KasosNr"), registerNumber());
        return;
    }
    for (int k = 0; k < setup_.registers.size(); ++k)
        if (setup_.registers.at(k).section(u'(', 0, 0).trimmed() == stored) {
            chosen_ = k;
            break;
        }
}

int Euro2000tReceipt::registerIndex() const { return chosen_; }

// The items have the form "3(X1)", of which only the "3" before the bracket is stored and
// compared. An index outside the list gives an empty text.
QString Euro2000tReceipt::registerNumber() const {
    if (chosen_ < 0 || chosen_ >= setup_.registers.size()) return QString();
    return setup_.registers.at(chosen_).section(u'(', 0, 0).trimmed();
}

void Euro2000tReceipt::chooseRegister(int index) {
    if (index < 0 || index >= setup_.registers.size()) return;
    chosen_ = index;
    // Stored at once, so the next receipt built on this ini file starts with the same register.
    ini::IniFile(setup_.pdbPath).writeString(kSection, QStringLiteral("KasosNr"), registerNumber());
}

QString Euro2000tReceipt::programPath() const {
    return ini::IniFile(setup_.pdbPath).readString(kSection, QStringLiteral("KasosPrograma"));
}

void Euro2000tReceipt::storeProgramPath(const QString &path) {
    ini::IniFile(setup_.pdbPath).writeString(kSection, QStringLiteral("KasosPrograma"), path.trimmed());
}

QString Euro2000tReceipt::totalText() const { return RegisterAmountText(total_, setup_.currencySign); }

bool Euro2000tReceipt::paymentAllowed(const QString &tenderedText) const {
    return PaymentAllowed(RegisterKind::Euro2000T, total_, tenderedText);
}

QString Euro2000tReceipt::changeText(const QString &tenderedText) const {
    return ChangeText(RegisterKind::Euro2000T, total_, tenderedText, setup_.currencySign);
}

// Builds the complete list before anything reaches the disk. One line with an unknown VAT code or
// an unsupported rate refuses the whole receipt, after a message.
std::optional<QStringList> Euro2000tReceipt::CommandLines(const QString &tenderedText,
                                                          Euro2000tPayment payment) const {
    QStringList out{QStringLiteral("nt \" \"")};
    for (const LineRow &l : setup_.lines) {
        const VatRow *v = setup_.vat.find(l.Pvm);
        if (!v) {
            ShowRegisterError(QStringLiteral("Nerastas PVM kodas."));
            return std::nullopt;
        }
        QString group;
        // Only the rates 21, 5 and 0 have a group; another rate must not fall into one of them, so
        // it is refused.
        if (v->PVMPr2 == 21)
            group = QStringLiteral("0x00");
        else if (v->PVMPr2 == 5)
            group = QStringLiteral("0x01");
        else if (v->PVMPr2 == 0)
            group = QStringLiteral("0x02");
        else {
            ShowRegisterError(QStringLiteral("Nėra nurodytas PVM."));
            return std::nullopt;
        }
        // One command a line, the name between quotes: line ends become
        // blanks and a quote an apostrophe.
        QString name = delimited::LineText(l.Pavadinimas).trimmed().left(255);
        name.replace(u'"', u'\'');
        // The four texts go into one arg call, which fills all places in a single pass. With
        // chained calls, a "%2" inside a goods name would be taken for a place to fill. A line
        // looks like: fo "Pienas" 2 1.5 0x00.
        out << QStringLiteral("fo \"%1\" %2 %3 %4")
                   .arg(name, QString::number(l.Kiekis, 'g', 15), e2Price(l.Kaina), group);
    }
    // Indexed by the integer value of payment, so the order here must follow that of
    // Euro2000tPayment.
    static const char *const kinds[] = {"0x00", "0x01", "0x02"};
    out << QStringLiteral("fk") << QStringLiteral("ft")
        << QStringLiteral("ff \" \" ") + tenderedText.trimmed() + u' ' + e2L(kinds[int(payment)]);
    return out;
}

bool Euro2000tReceipt::Pay(const QString &programPath, const QString &tenderedText, Euro2000tPayment payment,
                           const InvoiceSide &side) {
    // Stored before any check, so the path is remembered even when the payment is refused.
    storeProgramPath(programPath);
    if (!paymentAllowed(tenderedText)) return false;
    // Compared after rounding, so that a remainder such as 0.004 also counts as zero.
    if (core::RoundToDecimals(2, total_) == 0) {
        ShowRegisterError(QStringLiteral("Suma lygi nuliui. Patikrinkite sumą."));
        return false;
    }
    const QFileInfo program(programPath.trimmed());
    if (programPath.trimmed().isEmpty() || !program.isFile()) {
        ShowRegisterError(QStringLiteral("Nerandu kasos aparato programos."));
        return false;
    }
    // The chosen file serves to find the folder: both struct files live there, and dialow.exe is
    // started from it.
    const QDir folder = program.absoluteDir();
    side.showChange(changeText(tenderedText));
    const std::optional<QStringList> commands = CommandLines(tenderedText, payment);
    if (!commands) return false;
    if (!WriteRegisterCommandFile(folder.filePath(QStringLiteral("struct.inp")), *commands,
                                  QStringLiteral("Nepavyko sukurti kasos aparato įeinamąjį failą.")))
        return false;

    const QString today = core::today().toString(QStringLiteral("yyyy.MM.dd"));
    // The number "0" stands in the window while the program runs. Each failure from here on
    // returns without changing it; only the last step of Pay puts the scanned number in its place.
    side.setReceipt(registerNumber(), QStringLiteral("0"), today);
    const QString answerPath = folder.filePath(QStringLiteral("struct.out"));
    // An answer left from an earlier sale would otherwise be read as the answer to this one.
    QFile::remove(answerPath);
    // The file names are passed without a path, so the working folder given here has to be the one
    // struct.inp was written to.
    devices::factory().createRegisterProgram()->RunAndWait(
        folder.filePath(QStringLiteral("dialow.exe")),
        {QStringLiteral("-f"), QStringLiteral("struct.inp"), QStringLiteral("-o"), QStringLiteral("struct.out")},
        folder.absolutePath(), kRegisterProgramLimitMs);

    const input::OutsideFile answerFile = input::ReadOutsideFile(answerPath);
    if (answerFile.refusal == input::Refusal::Missing) {
        ShowRegisterError(QStringLiteral("Nėra atsakymo failo."));
        return false;
    }
    if (!answerFile.ok()) {
        ShowRegisterError(answerFile.messageOr(QStringLiteral("Nepavyko atidaryti atsakymo failo.")));
        return false;
    }
    const StructAnswer answer = ScanStructAnswer(answerFile.bytes);
    if (answer.registerError) {
        ShowRegisterError(QStringLiteral("Kasos aparatas pranešė apie klaidą."));
        return false;
    }

    // An answer without readable totals has still printed the receipt: its
    // number is written back and the mismatch said, the VAT left alone.
    const std::optional<RegisterTotals> totals =
        answer.totalsText ? ReadRegisterTotals(*answer.totalsText) : std::nullopt;
    // The totals are compared as texts, so 1210 cents match only "12.10". Both register sums have
    // to agree with the window. A mismatch warns but does not stop the steps below, because the
    // receipt is already printed.
    const QString invoiceTotal = side.totalText().trimmed();
    if (!totals || invoiceTotal != CentsToText(totals->total) || invoiceTotal != CentsToText(totals->parts))
        core::prompter().message(core::MessageKind::Warning, core::catalogueCaption(),
                                 QStringLiteral("Suma programoje ir kasos čekyje nesutampa."));
    const QString registerVat = totals ? CentsToText(totals->vat) : QString();
    const double vat = totals ? double(totals->vat) / 100.0 : 0.0;
    if (totals && side.vatText().trimmed() != registerVat) {
        // The register's VAT is taken only as far as the receipt's rounding
        // can part them.
        QString shown = side.vatText().trimmed();
        shown.replace(u',', u'.');
        bool number = false;
        double invoiceVat = shown.toDouble(&number);
        if (!number && side.computedVat) {
            invoiceVat = side.computedVat();
            number = true;
        }
        // When the two amounts are too far apart, the window's VAT stays as it is and both values
        // are shown. Otherwise the user is warned and the register's amount replaces it.
        if (number && MatchRegisterVat(vat, invoiceVat, setup_.lines) == RegisterVatMatch::Apart) {
            ShowRegisterVatApart(vat, invoiceVat);
        } else {
            core::prompter().message(core::MessageKind::Warning, core::catalogueCaption(),
                                     QStringLiteral("PVM programoje ir kasos čekyje nesutampa. PVM programoje bus "
                                                    "pakeistas."));
            side.replaceVat(registerVat);
        }
    }
    side.setReceipt(registerNumber(), answer.receiptNumber, today);
    return true;
}

// Gives items as "number(ID)", the form registerNumber and the constructor cut at the bracket. A
// missing table gives an empty list.
QStringList Euro2000tRegisterItems(const QString &dataFolder) {
    QStringList out;
    if (!db::Folder::tableExists(dataFolder, e2L(ddf::KasosAp::table_))) return out;
    db::Table k(dataFolder, e2L(ddf::KasosAp::table_));
    k.open(db::OpenMode::ReadOnly);
    // The primary index is KasosNr.
    for (k.first(); !k.eof(); k.next())
        out << QString::number(k.field(e2L(ddf::KasosAp::KasosNr)).asInteger()) + u'(' +
                   k.field(e2L(ddf::KasosAp::KasosID)).asString().trimmed() + u')';
    return out;
}

// The lines and VAT rows must be in place before the receipt is constructed, since its constructor
// computes the total from them once.
Euro2000tReceipt::Setup Euro2000tSetupFor(const QList<LineRow> &lines, const QString &dataFolder,
                                          const QString &pdbPath) {
    Euro2000tReceipt::Setup setup;
    setup.lines = lines;
    setup.vat = VatRows::load(dataFolder);
    setup.currencySign = core::companySettings().currencySign;
    setup.pdbPath = pdbPath;
    setup.registers = Euro2000tRegisterItems(dataFolder);
    return setup;
}

}  // namespace sales::registers
