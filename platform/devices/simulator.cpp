/*
 * Stands in for the register servers by turning each driver call into a journal entry and a
 * scripted or computed answer. The created objects keep no state of their own, only a reference to
 * the Simulator, which must therefore outlive them. A call goes through record first, and record
 * may throw, so an FP-550 call that finds no register uses up no queued answer and changes no
 * receipt. For the FP-550, fp550Answer picks the answer, fp550Took then updates the open receipt
 * from it, and fp550Vat works out the tax from the sales collected there.
 */
#include "platform/devices/simulator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace devices {
namespace {

// Texts are put in quotes so that "2" as a text and 2 as a number differ in the journal; quotes
// inside a text are not escaped. Fifteen significant digits print 12.1 as 12.1 and not with its
// binary remainder. Other types, such as int and bool, use QVariant's own text form.
QString argumentText(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QString:
        return u'"' + v.toString() + u'"';
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

class SimulatedSa97 : public Sa97 {
public:
    explicit SimulatedSa97(Simulator &s) : s_(s) {}
    int Init(const QString &port, int baud, int mode) override {
        s_.record(QStringLiteral("Init"), {port, baud, mode});
        // Reached only when record did not throw, so a disconnection shows as a DeviceError and a
        // refused start as a result other than 0.
        return s_.sa97InitResult;
    }
    void Display(const QString &text) override { s_.record(QStringLiteral("Display"), {text}); }
    void FBegin() override { s_.record(QStringLiteral("FBegin"), {}); }
    void FOperation(const QString &name, const QString &quantity, double price, int department) override {
        s_.record(QStringLiteral("FOperation"), {name, quantity, price, department});
    }
    void Ffinish(double tendered, int kind, const QString &paymentName, int reserved) override {
        s_.record(QStringLiteral("Ffinish"), {tendered, kind, paymentName, reserved});
    }
    void FCancel() override { s_.record(QStringLiteral("FCancel"), {}); }
    void Close() override { s_.record(QStringLiteral("Close"), {}); }

private:
    Simulator &s_;
};

class SimulatedDatecsMp : public DatecsMp {
public:
    explicit SimulatedDatecsMp(Simulator &s) : s_(s) {}
    void Open(int port, const QString &settings) override { s_.record(QStringLiteral("Open"), {port, settings}); }
    void init() override { s_.record(QStringLiteral("init"), {}); }
    void Txt(int reg, const QString &text) override { s_.record(QStringLiteral("Txt"), {reg, text}); }
    void Txt(int reg, const QString &label, const QString &value) override {
        s_.record(QStringLiteral("Txt"), {reg, label, value});
    }
    void Txt(int reg, const QString &a, const QString &b, const QString &c) override {
        s_.record(QStringLiteral("Txt"), {reg, a, b, c});
    }
    void Txt(int reg, const QString &line, const QString &a, const QString &b, const QString &c,
             const QString &d) override {
        s_.record(QStringLiteral("Txt"), {reg, line, a, b, c, d});
    }
    void Pardavimas(int reg, const QString &name, double price, const QString &quantity, int vatCode, int a,
                    int b) override {
        s_.record(QStringLiteral("Pardavimas"), {reg, name, price, quantity, vatCode, a, b});
    }
    void EkaSbtl(int reg) override { s_.record(QStringLiteral("EkaSbtl"), {reg}); }
    QString Grynais(int reg, double tendered) override {
        s_.record(QStringLiteral("Grynais"), {reg, tendered});
        return s_.datecsPaymentAnswer;
    }
    QString Kortele(int reg, double total) override {
        s_.record(QStringLiteral("Kortele"), {reg, total});
        return s_.datecsPaymentAnswer;
    }
    void Anuliuoti(int reg) override { s_.record(QStringLiteral("Anuliuoti"), {reg}); }
    void EkaOn(int reg) override { s_.record(QStringLiteral("EkaOn"), {reg}); }
    void Idejimas(int reg, const QString &amount) override { s_.record(QStringLiteral("Idejimas"), {reg, amount}); }
    void Isemimas(int reg, const QString &amount) override { s_.record(QStringLiteral("Isemimas"), {reg, amount}); }
    void Close() override { s_.record(QStringLiteral("Close"), {}); }

private:
    Simulator &s_;
};

class SimulatedFp550 : public DatecsFp550 {
public:
    explicit SimulatedFp550(Simulator &s) : s_(s) {}
    void init() override { s_.record(QStringLiteral("init"), {}); }
    void Open(int port, const QString &settings) override { s_.record(QStringLiteral("Open"), {port, settings}); }
    QString CmdLine(int command, const QString &arguments) override {
        s_.record(QStringLiteral("CmdLine"), {command, arguments});
        const QString answer = s_.fp550Answer(command);
        // The answer has to be picked before this call, because a sale counts only when it was
        // answered "OK".
        s_.fp550Took(command, arguments, answer);
        return answer;
    }
    QString CmdLine(int command) override {
        s_.record(QStringLiteral("CmdLine"), {command});
        const QString answer = s_.fp550Answer(command);
        s_.fp550Took(command, QString(), answer);
        return answer;
    }
    QString CmdPvm() override {
        s_.record(QStringLiteral("CmdPvm"), {});
        // A scripted answer wins whenever the optional is set, even to an empty text; resetting it
        // brings back the computed tax.
        return s_.fp550VatAnswer ? *s_.fp550VatAnswer : s_.fp550Vat();
    }
    void Close() override { s_.record(QStringLiteral("Close"), {}); }

private:
    Simulator &s_;
};

// The program is journalled by its file name, its arguments and whether it
// lies in its working folder (tests make the folders, so no paths).
class SimulatedProgram : public RegisterProgram {
public:
    explicit SimulatedProgram(Simulator &s) : s_(s) {}
    bool RunAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder,
                    int timeLimitMs) override {
        // Both folders are compared as absolute paths, so a relative program path and an absolute
        // working folder can still match.
        const QDir dir(workingFolder);
        s_.programTimeLimitMs = timeLimitMs;
        s_.record(QStringLiteral("RunAndWait"),
                  {QFileInfo(program).fileName(), arguments.join(u' '),
                   QFileInfo(program).absolutePath() == dir.absolutePath()});
        // Both failures are journalled already, and they leave programCommands as the previous run
        // set it.
        if (!s_.programStarts || s_.programHangs) return false;
        QFile in(dir.filePath(s_.programCommandFile));
        // A command file that cannot be opened gives empty bytes, so commands of an earlier run do
        // not linger.
        s_.programCommands = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        // Without a scripted answer the answer file is not touched: one already in the folder
        // stays there.
        if (s_.programAnswer) {
            QFile out(dir.filePath(s_.programAnswerFile));
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(*s_.programAnswer);
        }
        return true;
    }

private:
    Simulator &s_;
};

}  // namespace

std::unique_ptr<RegisterProgram> Simulator::createRegisterProgram() { return std::make_unique<SimulatedProgram>(*this); }

std::unique_ptr<DatecsMp> Simulator::createDatecsMp() {
    if (!datecsMpRegistered) return nullptr;
    return std::make_unique<SimulatedDatecsMp>(*this);
}

std::unique_ptr<DatecsFp550> Simulator::createDatecsFp550() {
    if (!fp550Registered) return nullptr;
    return std::make_unique<SimulatedFp550>(*this);
}

QString Simulator::fp550Answer(int command) {
    // The order of preference is the command's queue, then for 113 the counted receipt number,
    // then the fixed answer, then "OK". An emptied queue falls through to the later choices.
    auto q = fp550AnswerQueue.find(command);
    if (q != fp550AnswerQueue.end() && !q->isEmpty()) return q->takeFirst();
    if (command == 113 && !fp550Answers.contains(113)) return QStringLiteral("OK,%1").arg(fp550LastReceipt);
    return fp550Answers.value(command, QStringLiteral("OK"));
}

void Simulator::fp550Took(int command, const QString &arguments, const QString &answer) {
    // Each of these commands empties the collected sales, whatever the answer was, so a new
    // receipt starts from zero.
    if (command == 48 || command == 56 || command == 57) {  // a receipt opened, ended or cancelled
        // The old flag is read here before the next line overwrites it. A second 56 in a row
        // therefore takes no further number.
        if (command == 56 && fp550ReceiptOpen) ++fp550LastReceipt;
        fp550ReceiptOpen = command == 48 && answer.startsWith(QLatin1String("OK"));
        fp550Sales.clear();
        return;
    }
    if (command != 52 || answer != QLatin1String("OK")) return;
    // Takes all that follows the first tab. For "Tea<tab>A12.50*2,-10" this is "A12.50*2,-10":
    // group A, price 12.50, quantity 2, change of -10 per cent.
    const QString sale = arguments.section(u'\t', 1);
    const qsizetype star = sale.indexOf(u'*');
    if (sale.isEmpty() || star < 0) return;
    const qsizetype comma = sale.indexOf(u',', star);
    const double price = sale.mid(1, star - 1).toDouble();
    const double quantity = sale.mid(star + 1, comma < 0 ? -1 : comma - star - 1).toDouble();
    const double perCent = comma < 0 ? 0 : sale.mid(comma + 1).toDouble();
    // The amount is rounded to cents before the percentage is applied, and the change is rounded
    // again: 12.50 * 2 gives 2500, -10 per cent gives -250, and group A grows by 2250.
    qint64 cents = std::llround(price * quantity * 100);
    cents += std::llround(double(cents) * perCent / 100);
    fp550Sales[sale.at(0)] += cents;
}

QString Simulator::fp550Vat() const {
    QString out = QStringLiteral("0,");
    for (int g = 0; g < 6; ++g) {
        const double rate = fp550VatRates.value(g);
        const qint64 gross = fp550Sales.value(QChar(u'A' + g));
        // The sales include the tax, hence the division by 100 + rate: 2250 cents at 21 per cent
        // hold 2250 * 21 / 121 = 390.5, rounded from 390.496 to 390. With no other sales the
        // answer is "0,390,0,0,0,0,0,", its last comma included.
        out += QString::number(std::llround(double(gross) * rate / (100 + rate))) + u',';
    }
    return out;
}

QString Simulator::Call::text() const {
    QStringList a;
    for (const QVariant &v : arguments) a << argumentText(v);
    return method + u'(' + a.join(QStringLiteral(", ")) + u')';
}

std::unique_ptr<Sa97> Simulator::createSa97() {
    if (!sa97Registered) return nullptr;
    return std::make_unique<SimulatedSa97>(*this);
}

QStringList Simulator::journal() const {
    QStringList out;
    for (const Call &c : calls) out << c.text();
    return out;
}

void Simulator::record(const QString &method, const QVariantList &arguments) {
    calls.append({method, arguments});
    // The file is opened and closed for each call, so the line is written before the throw below.
    // A journal file that cannot be opened is passed over.
    if (!journalPath.isEmpty()) {
        QFile f(journalPath);
        if (f.open(QIODevice::Append | QIODevice::Text)) f.write((calls.last().text() + u'\n').toUtf8());
    }
    // The count is the length of calls, so clear() starts it again: with disconnectAt 3, the third
    // call after a clear and those after it throw.
    if (disconnectAt > 0 && calls.size() >= disconnectAt) throw DeviceError(disconnectText);
}

}  // namespace devices
