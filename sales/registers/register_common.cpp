/*
 * Pure calculations and small helpers that a register driver calls while it turns invoice lines
 * into a receipt. The invoice's lines are stripped of blanks, priced through RegisterUnitPrice and
 * summed by ReceiptTotal, both of which look up the line's code in a VatRows loaded beforehand.
 * The tendered text is then parsed once per question and judged against a threshold that depends
 * on the register kind, so the permission to pay and the change shown agree. After printing,
 * MatchRegisterVat compares the register's VAT with the invoice's. The rest builds message texts,
 * writes command files and packs or unpacks delimited text; apart from the prompter, the settings
 * and the files, nothing here keeps state between calls.
 */
#include "sales/registers/register_common.h"

#include "core/clock.h"
#include "core/company_settings.h"
#include "core/messages.h"
#include "core/prompter.h"
#include "core/rounding.h"
#include "platform/output/output_file.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/table.h"
#include "platform/ini/ini_file.h"
#include "platform/text/delimited.h"
#include "sales/registers/goods_export.h"

#include <QDir>

#include <algorithm>
#include <cmath>

namespace sales::registers {

namespace {
QString rcL(const char *s) { return QString::fromLatin1(s); }
}  // namespace

VatRows VatRows::load(const QString &dataFolder) {
    VatRows out;
    // A folder without the table yields an empty set instead of an error. Every lookup then
    // returns null, and prices and totals go out with no VAT added on top.
    if (!db::Folder::tableExists(dataFolder, rcL(ddf::pvm::table_))) return out;
    db::Table v(dataFolder, rcL(ddf::pvm::table_));
    v.open(db::OpenMode::ReadOnly);
    // When a code occurs twice in the table, the later row replaces the earlier one.
    for (v.first(); !v.eof(); v.next())
        out.insert(int(v.field(rcL(ddf::pvm::PVMKod)).asInteger()),
                   {v.field(rcL(ddf::pvm::PVMPr1)).asFloat(), v.field(rcL(ddf::pvm::PVMPr2)).asFloat()});
    return out;
}

// The pointer refers into the hash, so it must not be kept across an insert or beyond the life of
// this VatRows.
const VatRow *VatRows::find(int code) const {
    const auto it = rows_.constFind(code);
    return it == rows_.constEnd() ? nullptr : &it.value();
}

QList<LineRow> ReceiptLines(const QList<LineRow> &lines) {
    QList<LineRow> out;
    for (const LineRow &l : lines)
        if (!IsBlankLine(l)) out << l;
    return out;
}

RegisterVatMatch MatchRegisterVat(double registerVat, double invoiceVat, const QList<LineRow> &sent) {
    const double apart = std::fabs(registerVat - invoiceVat);
    // The limit sits just under a cent so that a difference of exactly 0.01, which binary
    // fractions may store slightly low, is not taken as Same. It falls to the rounding test below.
    if (apart < 0.0099) return RegisterVatMatch::Same;
    double rounding = 0;
    for (const LineRow &l : sent) rounding += 0.005 * (1 + std::fabs(l.Kiekis));
    // At least one cent is tolerated even for an empty list, and 1e-9 absorbs floating-point noise
    // at the boundary. For one line with quantity 3 the allowance is 0.005 * (1 + 3) = 0.02, so a
    // gap of 0.02 is Rounding and 0.03 is Apart.
    return apart <= std::max(rounding, 0.01) + 1e-9 ? RegisterVatMatch::Rounding : RegisterVatMatch::Apart;
}

void ShowRegisterVatApart(double registerVat, double invoiceVat) {
    const auto money = [](double v) { return QString::number(core::RoundToDecimals(2, v), 'f', 2); };
    core::prompter().message(core::MessageKind::Warning, core::catalogueCaption(),
                             QStringLiteral("PVM suma kasos aparate %1 nesutampa su PVM suma programoje %2 "
                                            "(skirtumas %3). Sąskaitos sumos nekeičiamos: patikrinkite kasos "
                                            "aparato PVM tarifus ir kasos čekį.")
                                 .arg(money(registerVat), money(invoiceVat), money(registerVat - invoiceVat)));
}

double RegisterUnitPrice(const LineRow &line, const VatRows &vat, int decimals, bool applyProc) {
    double price = line.Kaina;
    const VatRow *v = vat.find(line.Pvm);
    // The VAT is rounded by itself before it is added, and the percentage then works on that sum.
    // With Kaina 9.99, a rate of 21, two decimals and Proc -10, the VAT is 2.10, the price 12.09,
    // the discount -1.21 and the result 10.88. An unknown code or a zero PVMPr1 leaves the price
    // as it is.
    if (v && v->PVMPr1 != 0) price = line.Kaina + core::RoundToDecimals(decimals, line.Kaina * v->PVMPr1 * 0.01);
    if (applyProc && line.Proc != 0) price += core::RoundToDecimals(decimals, price * line.Proc * 0.01);
    return price;
}

double ReceiptTotal(const QList<LineRow> &lines, const VatRows &vat) {
    double total = 0;
    for (const LineRow &l : lines) {
        const VatRow *v = vat.find(l.Pvm);
        // PVMSuma counts only when the rate goes on top. For the other codes it is left out, so
        // VAT already contained in Suma is not added twice.
        total += (v && v->PVMPr1 != 0) ? l.Suma + l.PVMSuma : l.Suma;
    }
    return total;
}

QString RegisterCurrencyWord(const QString &currencySign) {
    return currencySign == QLatin1String("LTL") ? QStringLiteral("Lt") : currencySign;
}

QString RegisterAmountText(double amount, const QString &currencySign) {
    return QString::number(core::RoundToDecimals(2, amount), 'f', 2) + u' ' + RegisterCurrencyWord(currencySign);
}

std::optional<double> TenderedAmount(const QString &text) {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    // The whole text must be a number: "12,50" gives 12.5, while "1.234,50" ends up with two
    // points and is refused. Words such as "inf" and "nan" do parse, which is why the result is
    // also tested for being finite.
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The difference of two doubles can come out a hair below zero for an exact payment, and the kinds
// tolerate this differently. A change of -0.004 passes for Euro2000T, where it rounds to zero, and
// for the default kinds, but Datecs refuses it.
bool ChangeRefused(RegisterKind kind, double change) {
    switch (kind) {
    case RegisterKind::Euro2000T:
        return core::RoundToDecimals(2, change) < 0;
    case RegisterKind::Datecs:
        return change < 0;
    default:  // SA-97, FP-550
        return change < -0.009;
    }
}

bool PaymentAllowed(RegisterKind kind, double total, const QString &tenderedText) {
    const auto t = TenderedAmount(tenderedText);
    return t && !ChangeRefused(kind, *t - total);
}

QString ChangeText(RegisterKind kind, double total, const QString &tenderedText, const QString &currencySign) {
    if (!PaymentAllowed(kind, total, tenderedText)) return QStringLiteral("GRĄŽA");
    // PaymentAllowed has just shown that the text parses, so the optional holds a value here.
    return RegisterAmountText(*TenderedAmount(tenderedText) - total, currencySign);
}

void ShowRegisterError(const QString &text) {
    core::prompter().message(core::MessageKind::Error, core::catalogueCaption(), text);
}

QString RegisterVatCodeText(int highest, const LineRow &line) {
    return QStringLiteral("PVM mokesčio kodas gali būti 1-%1").arg(highest) +
           QStringLiteral(": prekės „%1“ PVM kodas %2. Kasos aparato mokesčių grupės atitinka PVM tarifų kodus 1–%3 "
                          "(„Žodynai“ → „PVM tarifai“); prekės PVM kodas nurodomas jos kortelėje arba sąskaitos "
                          "eilutėje.")
               .arg(line.Pavadinimas.trimmed())
               .arg(line.Pvm)
               .arg(highest);
}

QString RegisterNotReachableText(const QString &registerName) {
    return QStringLiteral("Kasos aparatas „%1“ iš šio kompiuterio nepasiekiamas: jo valdymo programa čia neįdiegta. "
                          "Čekį išspausdinkite kompiuteryje, prie kurio prijungtas kasos aparatas.")
        .arg(registerName);
}

QString SalesRegisterNumberUnsetText() {
    return QStringLiteral("Pardavimų kasos numeris nenurodytas, todėl sąskaitos „Kasos Nr.“ liko tuščias. Meniu "
                          "„Apdorojimas“ → „Pardavimų faktūrų parametrai“ lape „Kasos aparatai“ įrašykite kasos "
                          "aparatą į lentelę („Kasos Nr.“ ir „Kasos ID“), o lape „Kiti parametrai“ tą numerį "
                          "nurodykite lauke „Pardavimų kasos Nr.“; šiai sąskaitai jį įrašykite lauke „Kasos Nr.“.");
}

QString RegisterFolder(const QString &pdbPath) { return core::registerFolder(ini::IniFile(pdbPath)); }

QString RegisterFolderMissingText(const QString &folder) {
    return QStringLiteral("Kasos aparato katalogo „%1“ nėra. Kasos aparatas ir jo katalogas nurodomi meniu "
                          "„Apdorojimas“ → „Pardavimų faktūrų parametrai“ lape „Kasos aparatai“: kasos aparato "
                          "tipas ir „Čekių failo katalogas“, kuriame dirba kasos aparato programa.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)));
}

bool WriteRegisterCommandFile(const QString &path, const QStringList &lines, const QString &failureText) {
    output::OutputFile out(path);
    // The steps run in this order and stop at the first failure, so commit is reached only once
    // all the bytes have been written.
    if (!out.open() || !out.write(TextLinesBytes(lines)) ||
        !out.commit()) {
        ShowRegisterError(failureText.isEmpty() ? out.errorString() : failureText);
        return false;
    }
    return true;
}

// A field needs a separator after it, the last one included. In "0;125;7;" field 2 starts at index
// 2 and ends before index 5, giving "125"; in "0;125" field 2 is empty.
QString ExtractDelimitedField(const QString &text, int n, QChar separator) {
    if (n < 1) return QString();
    int start = 0;
    for (int i = 1; i < n; ++i) {
        const int p = text.indexOf(separator, start);
        if (p < 0) return QString();
        start = p + 1;
    }
    const int end = text.indexOf(separator, start);
    if (end < 0) return QString();
    return text.mid(start, end - start);
}

QString RegisterCommandText(const QString &text, int width) { return delimited::Writer().fieldText(text, width); }

QString ToCommaText(const QStringList &lines) {
    QStringList out;
    for (const QString &l : lines) {
        // An empty line is written as "" so that it survives the way back. The lines a b, an empty
        // one and c become "a b","",c, and a list holding one empty line stays distinct from an
        // empty list.
        bool quote = l.isEmpty();
        for (const QChar c : l)
            if (c <= u' ' || c == u',' || c == u'"') quote = true;
        if (quote) {
            QString q = l;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out << u'"' + q + u'"';
        } else {
            out << l;
        }
    }
    return out.join(u',');
}

QStringList FromCommaText(const QString &text) {
    // Unquoted items end at a comma or a blank; quoted ones at their closing
    // quote (a doubled quote is one quote).
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && text.at(i) <= u' ') ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (text.at(i) == u'"') {
                    // Two quotes in a row stand for one quote inside the item; a single one closes
                    // it. If the text ends before a closing quote, what was gathered so far
                    // becomes the item.
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) > u' ' && text.at(i) != u',') item += text.at(i++);
        }
        out << item;
        skipBlanks();
        // The comma is optional, as blanks alone also part items: a b gives two. A comma at the
        // very end announces one more, empty item, so "a," gives "a" and "".
        if (i < n && text.at(i) == u',') {
            ++i;
            skipBlanks();
            if (i >= n) out << QString();
        }
    }
    return out;
}

QString ReceiptDateToday() { return core::today().toString(QStringLiteral("yyyy.MM.dd")); }

}  // namespace sales::registers
