// The ledger reports over a generated company book of a year: 100 accounts
// (10 summary accounts of 9 sub-accounts, every account type), departments,
// projects, opening balances and 250,000 manual operations of 4 lines. The
// book is made once in the folder given and reused; the monthly turnovers
// come from the rebuild.
//
//   bench_ledger_reports_bench <folder>              make if needed, time all, memory of each
//   bench_ledger_reports_bench <folder> make         (re)make the book
//   bench_ledger_reports_bench <folder> load <file>  (re)make the company from an outside book
//   bench_ledger_reports_bench outside <file> [lines] write an outside book of a company's export
//                                                     (1,000,000 lines unless given)
//   bench_ledger_reports_bench <folder> time [runs] [report]  time every report, or one; the
//                                                     cash book and the month turnovers of one
//                                                     account and of all beside their floor (plain
//                                                     statements of the lines they read), by wall
//                                                     and processor time, their figures checked
//                                                     (the turnovers: every account's debit and
//                                                     credit of every month): a difference ends
//                                                     the run with exit code 3
//   bench_ledger_reports_bench <folder> mem <report> peak memory of one report
//   bench_ledger_reports_bench <folder> digest       a digest of the month turnover rows (all
//                                                     accounts, one, by correspondents) and of
//                                                     the cash book (the year, a month), to show
//                                                     that a change keeps every row and sum
//   bench_ledger_reports_bench check                 the self-check (scripts/test): a small book
//                                                     made and a small outside book loaded, their
//                                                     checks passed, and failed on a changed line
// Reports: groups, groups-dept, months, months-one, cash, closing (the
// closing lines of the income accounts at the year's end, as the operation
// card fills them), closing-dims (the same by department, project, object),
// ledger (the general ledger of every account, the year), balance (the
// balance sheet of a 40-line definition), history-one (the plain account
// history of one account, the year), history-pdf (the plain history of every
// account printed to a PDF in the work folder).
//
// An outside book is a text file of entry lines, one a line, fields split by
// ';', ',' or a tab: date (yyyy-mm-dd or yyyy.mm.dd), account, D or K (debit
// or credit), amount (a point or a comma before the decimals), text. Lines
// of one operation follow each other; an operation ends where its debits
// equal its credits. Accounts missing from the chart are added: those
// starting with 5 as income, with 6 as expense, the rest as assets. Lines
// that do not parse are counted and left out. A line keeps its text, or has
// none: a text would name the line's counterpart account. Lines of one
// operation with the same side, account and text are kept apart in the
// unique index by spaces after the text (a blank text names no account).
#include "core/big_buffer.h"
#include "bench/ledger_book.h"
#include "bench/process_median.h"
#include "bench/process_time.h"
#include "budget/estimate/budget_accumulation.h"
#include "core/app_paths.h"
#include "core/session_state.h"
#include "core/password_hash.h"
#include "core/prompter.h"
#include "core/ui/text_list_printer.h"
#include "ledger/entry_aids.h"
#include "ledger/reports/cash_book.h"
#include "ledger/reports/group_turnover.h"
#include "ledger/reports/account_history.h"
#include "ledger/reports/balance_lines.h"
#include "ledger/reports/general_ledger.h"
#include "ledger/ui/reports/journal_history_windows.h"
#include "ledger/reports/month_turnover.h"
#include "ledger/turnover_rebuild.h"
#include "maintenance/database_creation.h"
#include "maintenance/index_rebuild.h"
#include "platform/db/date_text.h"
#include "platform/db/engine.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"
#include "tax/definitions/period_parameters.h"
#include "tax/userreports/user_report_compute.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QPrinter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

const char *const kReports[] = {"groups",  "groups-dept", "months",  "months-one",  "cash",       "closing",
                                "closing-dims", "ledger", "balance", "history-one", "history-pdf", "user",
                                "user-dept",
                                "accumulation"};
constexpr char kOneAccount[] = "2410";
constexpr char kCashAccount[] = "2710";

struct Book {
    QString root;
    QString data() const { return QDir(root).filePath(QStringLiteral("Imone")); }
    QString work() const { return QDir(root).filePath(QStringLiteral("work")); }
    QString ready() const { return QDir(root).filePath(QStringLiteral("book.ready")); }
};

core::ScriptedPrompter g_prompter;

void useFolder(const Book &b) {
    core::setProgramFolder(b.root);
    core::setPasswordHashIterations(1000);
    core::setPrompter(&g_prompter);
    QDir().mkpath(b.work());
    db::setScratchFolder(b.work());  // as the program keeps its work folder
}

double seconds(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e9; }

// The chart: summary accounts with their type and nine sub-accounts each;
// Padal.db, projekt.db and one opening balance per sub-account.
QStringList fillChart(const QString &data) {
    struct Summary {
        const char *code;
        const char *name;
        int type;
    };
    const Summary summaries[] = {{"12", "Ilgalaikis turtas", 1}, {"20", "Atsargos", 1},
                                 {"22", "Klientų skolos", 6},   {"24", "Gautinos sumos", 1},
                                 {"27", "Pinigai", 1},          {"30", "Kapitalas", 2},
                                 {"44", "Atskaitingi asmenys", 7}, {"50", "Pajamos", 3},
                                 {"60", "Sąnaudos", 4},         {"90", "Užbalansinės", 5}};
    QStringList detailed;
    db::Table sask(data, QStringLiteral("SASK.DB"));
    sask.open();
    for (const Summary &s : summaries) {
        sask.appendRecord({QString::fromLatin1(s.code), QString::fromUtf8(s.name), s.type, QVariant(), 1});
        for (int k = 10; k <= 18; ++k) {
            const QString code = QString::fromLatin1(s.code) + QString::number(k);
            const QVariant role = code == QLatin1String(kCashAccount) ? QVariant(101) : QVariant();
            sask.appendRecord({code, QString::fromUtf8(s.name) + QStringLiteral(" %1").arg(k), s.type, QVariant(), 0,
                               role});
            detailed << code;
        }
    }
    sask.close();

    db::Table padal(data, QStringLiteral("Padal.db"));
    padal.open();
    const int departments[][2] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}};
    for (const auto &d : departments) {
        padal.insert();
        padal.field("Kodas").setAsInteger(d[0]);
        padal.field("Pava").setAsString(QStringLiteral("Padalinys %1").arg(d[0]));
        if (d[1]) padal.field("PagrPadalinys").setAsInteger(d[1]);
        padal.post();
    }
    padal.close();
    db::Table projects(data, QStringLiteral("projekt.db"));
    projects.open();
    for (int p = 1; p <= 3; ++p) {
        projects.insert();
        projects.field("Kodas").setAsInteger(p);
        projects.fieldByPos(1).setAsString(QStringLiteral("Projektas %1").arg(p));
        projects.post();
    }
    projects.close();

    // Balanced openings: each pair of sub-accounts, one debit and one credit.
    db::Table dklik(data, QStringLiteral("dklik.db"));
    dklik.open();
    for (int i = 0; i < detailed.size(); ++i) {
        const double amount = 1000.0 * (i / 2 + 1);
        dklik.appendRecord({detailed[i], QStringLiteral("2023.12.31"), 0, i % 2 ? 0.0 : amount,
                            i % 2 ? amount : 0.0});
    }
    dklik.close();
    return detailed;
}

// A new empty company in the book's folder; false when it could not be made.
bool makeCompany(const Book &b) {
    QDir(b.root).mkpath(QStringLiteral("."));
    QFile::remove(b.ready());
    if (QDir(b.data()).exists()) QDir(b.data()).removeRecursively();
    QFile::remove(QDir(b.root).filePath(QStringLiteral("Imone.pdb")));
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char *f : {"update32.ddf", "gamyba32.ddf", "defaultb.txb", "tarvel-defaults.ini"}) {
        QFile::remove(QDir(b.root).filePath(QString::fromLatin1(f)));
        QFile::copy(QDir(bin).filePath(QString::fromLatin1(f)), QDir(b.root).filePath(QString::fromLatin1(f)));
    }
    useFolder(b);
    QElapsedTimer t;
    t.start();
    if (!maintenance::CreateDatabase(QDir(b.root).filePath(QStringLiteral("Imone.pdb")), QStringLiteral("Imone"))) {
        std::fprintf(stderr, "the company could not be created\n");
        return false;
    }
    maintenance::setBusyTableCheckOff(false);
    std::printf("company created            %8.2f s\n", seconds(t));
    std::fflush(stdout);
    for (const char *table : {"SASK.DB", "buh2.db", "Buh1.db", "dkapm.db", "dklik.db", "Padal.db", "projekt.db"})
        db::Folder::emptyTable(b.data(), QString::fromLatin1(table));
    return true;
}

void rebuildTurnovers(const Book &b) {
    QElapsedTimer t;
    t.start();
    const ledger::RebuildResult r = ledger::RecalculateLedgerBalances(nullptr, b.data());
    std::printf("rebuild of DKAPM.DB        %8.2f s  (%lld lines, %lld turnover rows)\n", seconds(t),
                qint64(r.lines), qint64(r.turnoverRows));
    QFile ready(b.ready());
    ready.open(QIODevice::WriteOnly);
}

int makeBook(const Book &b) {
    if (!makeCompany(b))
        return 1;
    QElapsedTimer t;
    t.start();
    bench::LedgerBookShape shape;
    {
        db::Transaction tx;
        shape.accountCodes = fillChart(b.data());
        tx.commit();
    }
    shape.lines = bench::Sized(1000000, 20000);
    shape.months = 12;
    shape.departments = 5;
    shape.projects = 4;
    shape.operationTypes = 1;
    shape.correspondentTexts = true;
    bench::FillLedgerBook(b.data(), shape);
    std::printf("generator (%lld lines) %8.2f s\n", qint64(shape.lines), seconds(t));
    rebuildTurnovers(b);
    return 0;
}

// An outside book of about `lines` entry lines, as a company's export gives
// it, of 2023.07 to 2025.01 (lines before the year and after it): sales (a
// client's debit against one to five income lines and the VAT), purchases
// (goods or expenses and their VAT against a supplier), receipts and
// payments (a line a side), payroll (three to twelve expense lines against
// two to six withholdings, accounts repeating on a side) and manual
// operations of two lines a side whose texts name their counterparts, as
// people write them; no other line has a text. The same lines each time.
int writeOutsideBook(const QString &file, qint64 lines) {
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    const auto next = [&state](std::uint64_t range) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return qint64(state % range);
    };
    const auto account = [&next](int first, int count) { return QString::number(first + int(next(count))); };
    QByteArray text;
    qint64 written = 0;
    // cents: the amount of each line, positive; texts where the line has one.
    struct Entry {
        QString account;
        bool debit;
        qint64 cents;
        QString text;
    };
    std::vector<Entry> op;
    while (written < lines) {
        op.clear();
        const int month = int(next(19));  // 2023.07 + month
        const QString date = QStringLiteral("%1-%2-%3")
                                 .arg(2023 + (month + 6) / 12)
                                 .arg((month + 6) % 12 + 1, 2, 10, QChar('0'))
                                 .arg(int(next(28)) + 1, 2, 10, QChar('0'));
        const int kind = int(next(100));
        if (kind < 35) {  // a sale
            const QString client = account(2410, 50);
            qint64 total = 0;
            for (int i = 0, n = next(5) == 0 ? 2 + int(next(4)) : 1; i < n; ++i) {
                const qint64 net = 100 + next(2000000);
                op.push_back({account(5000, 10), false, net, {}});
                total += net;
            }
            const qint64 vat = (total * 21 + 50) / 100;
            op.push_back({QStringLiteral("4492"), false, vat, {}});
            op.insert(op.begin(), {client, true, total + vat, {}});
        } else if (kind < 60) {  // a purchase
            qint64 total = 0;
            for (int i = 0, n = 1 + int(next(2)); i < n; ++i) {
                const qint64 net = 100 + next(1000000);
                op.push_back({next(2) ? account(2010, 30) : account(6000, 100), true, net, {}});
                total += net;
            }
            const qint64 vat = (total * 21 + 50) / 100;
            op.push_back({QStringLiteral("2441"), true, vat, {}});
            op.push_back({account(4430, 50), false, total + vat, {}});
        } else if (kind < 75) {  // a receipt
            const qint64 cents = 100 + next(2500000);
            op.push_back({account(2710, 5), true, cents, {}});
            op.push_back({account(2410, 50), false, cents, {}});
        } else if (kind < 87) {  // a payment
            const qint64 cents = 100 + next(1200000);
            op.push_back({account(4430, 50), true, cents, {}});
            op.push_back({account(2710, 5), false, cents, {}});
        } else if (kind < 90) {  // payroll
            qint64 total = 0;
            for (int i = 0, n = 3 + int(next(10)); i < n; ++i) {
                const qint64 cents = 50000 + next(300000);
                op.push_back({account(6200, 10), true, cents, {}});
                total += cents;
            }
            const int withholdings = 2 + int(next(5));
            for (int i = 0; i + 1 < withholdings; ++i) {
                const qint64 cents = total / (withholdings + 1);
                op.push_back({account(4480, 10), false, cents, {}});
                total -= cents;
            }
            op.push_back({account(4480, 10), false, total, {}});
        } else {  // manual, the texts naming the counterparts
            const QString d[2] = {account(6000, 100), account(2010, 30)};
            const QString k[2] = {account(4430, 50), account(2710, 5)};
            const qint64 cents[2] = {100 + next(300000), 100 + next(300000)};
            for (int i = 0; i < 2; ++i) op.push_back({d[i], true, cents[i], k[i]});
            for (int i = 0; i < 2; ++i) op.push_back({k[i], false, cents[i], d[i]});
        }
        for (const Entry &e : op) {
            text = QStringLiteral("%1;%2;%3;%4.%5;%6\n")
                       .arg(date, e.account, e.debit ? QStringLiteral("D") : QStringLiteral("K"))
                       .arg(e.cents / 100)
                       .arg(e.cents % 100, 2, 10, QChar('0'))
                       .arg(e.text)
                       .toUtf8();
            out.write(text);
            ++written;
        }
    }
    std::printf("outside book              %lld lines, %s\n", written, qPrintable(file));
    return out.error() == QFileDevice::NoError ? 0 : 1;
}

// One entry line of an outside book; false when the text is not one.
struct OutsideLine {
    QString date, account, text;
    bool debit = true;
    double amount = 0;
};

bool parseOutsideLine(const QString &raw, OutsideLine *out) {
    static const QRegularExpression split(QStringLiteral("[;,\t]"));
    // A comma may also stand before the decimals: split on ';' or a tab first.
    QStringList f = raw.contains(u';') || raw.contains(u'\t') ? raw.split(QRegularExpression(QStringLiteral("[;\t]")))
                                                               : raw.split(split);
    if (f.size() < 4)
        return false;
    for (QString &x : f)
        x = x.trimmed();
    QString date = f[0];
    date.replace(u'-', u'.');
    if (!db::textToDate(date).isValid())
        return false;
    const QString side = f[2].toUpper();
    if (side != QLatin1String("D") && side != QLatin1String("K") && side != QLatin1String("C"))
        return false;
    bool ok = false;
    const double amount = QString(f[3]).replace(u',', u'.').toDouble(&ok);
    if (!ok || f[1].isEmpty() || f[1].size() > 10)
        return false;
    out->date = date;
    out->account = f[1];
    out->debit = side == QLatin1String("D");
    out->amount = amount;
    out->text = f.mid(4).join(QStringLiteral(", ")).left(100);
    return true;
}

// The text of an operation's line whose side, account and text k lines of
// the operation had before: spaces after it, which the index tells apart and
// the pairing does not read (a text names its first ten letters after
// trimming). Beyond 100 spaces and tabs, k written in binary.
QString keptApart(const QString &text, int k) {
    constexpr int kTextSize = 100;  // buh2.Tekstas
    if (k <= kTextSize) return text.left(kTextSize - k) + QString(k, u' ');
    QString tail;
    for (; k != 0; k >>= 1) tail += k & 1 ? u'\t' : u' ';
    return text.left(kTextSize - tail.size()) + tail;
}

int loadBook(const Book &b, const QString &file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    if (!makeCompany(b))
        return 1;
    QElapsedTimer t;
    t.start();
    qint64 lines = 0, bad = 0, operations = 0;
    QSet<QString> accounts;
    {
        db::Transaction tx;
        db::Table h(b.data(), QStringLiteral("Buh1.db")), l(b.data(), QStringLiteral("buh2.db")),
            sask(b.data(), QStringLiteral("SASK.DB"));
        h.open();
        l.open();
        sask.open();
        QVariantList header(h.fieldCount()), line(l.fieldCount());
        const int hDtip = h.fieldPos("Dtip"), hDnum = h.fieldPos("Dnum"), hOdata = h.fieldPos("Odata"),
                  hRdata = h.fieldPos("Rdata");
        const int lDtip = l.fieldPos("Dtip"), lDnum = l.fieldPos("Dnum"), lSapoz = l.fieldPos("Sapoz"),
                  lBsask = l.fieldPos("Bsask"), lTekstas = l.fieldPos("Tekstas"), lRdata = l.fieldPos("Rdata"),
                  lSuma = l.fieldPos("Suma");
        double open = 0;  // debits less credits of the operation being read
        int lineOfOperation = 0;
        // The side, account and text of the operation's lines so far.
        QSet<QString> keysOfOperation;
        while (!in.atEnd()) {
            OutsideLine x;
            if (!parseOutsideLine(QString::fromUtf8(in.readLine()).trimmed(), &x)) {
                ++bad;
                continue;
            }
            if (lineOfOperation == 0) {
                ++operations;
                header[hDtip] = 1;
                header[hDnum] = operations;
                header[hOdata] = x.date;
                header[hRdata] = x.date;
                h.appendRecord(header);
            }
            line[lDtip] = 1;
            line[lDnum] = operations;
            line[lSapoz] = x.debit ? 1 : 2;
            line[lBsask] = x.account;
            const QString side = x.debit ? QStringLiteral("D\x1f") : QStringLiteral("K\x1f");
            QString text;
            for (int k = 0;; ++k) {
                text = keptApart(x.text, k);
                if (!keysOfOperation.contains(side + x.account + u'\x1f' + text)) break;
            }
            keysOfOperation.insert(side + x.account + u'\x1f' + text);
            line[lTekstas] = text;
            line[lRdata] = x.date;
            line[lSuma] = x.amount;
            l.appendRecord(line);
            ++lines;
            ++lineOfOperation;
            open += x.debit ? x.amount : -x.amount;
            if (std::fabs(open) < 0.005) {
                open = 0;
                lineOfOperation = 0;
                keysOfOperation.clear();
            }
            if (!accounts.contains(x.account)) {
                accounts.insert(x.account);
                const int type = x.account.startsWith(u'5') ? 3 : x.account.startsWith(u'6') ? 4 : 1;
                sask.appendRecord({x.account, x.account, type});
            }
        }
        tx.commit();
    }
    std::printf("loaded                     %8.2f s  (%lld lines, %lld operations, %lld accounts, %lld not read)\n",
                seconds(t), lines, operations, qint64(accounts.size()), bad);
    rebuildTurnovers(b);
    return 0;
}

ledger::GroupTurnoverParams groupParams(const Book &b, ledger::TurnoverGrouping grouping) {
    ledger::GroupTurnoverParams p;
    p.dataFolder = b.data();
    p.dateFrom = QStringLiteral("2024.01.01");
    p.dateTo = QStringLiteral("2024.12.31");
    p.periodText = p.dateFrom + QLatin1Char('-') + p.dateTo;
    p.grouping = grouping;
    return p;
}

ledger::LedgerReportParams yearParams(const Book &b, const char *caption) {
    ledger::LedgerReportParams p;
    p.caption = QString::fromUtf8(caption);
    p.dataFolder = b.data();
    p.DateFrom = QStringLiteral("2024.01.01");
    p.DateTo = QStringLiteral("2024.12.31");
    p.Edit[1] = p.DateFrom + QLatin1Char('-') + p.DateTo;
    return p;
}

// The balance-sheet definition of the book: 40 lines, per summary account
// its two halves and itself, and ten sum lines.
void fillBalanceDefinition(const Book &b) {
    db::Table t(b.data(), QStringLiteral("ABALANS.DB"));
    t.open();
    if (t.recordCount() > 0) return;
    const char *summaries[] = {"12", "20", "22", "24", "27", "30", "44", "50", "60", "90"};
    int n = 1;
    for (int i = 0; i < 10; ++i) {
        const QString s = QString::fromLatin1(summaries[i]);
        t.appendRecord({n, s + QStringLiteral(" a"), s + QStringLiteral("10-") + s + QStringLiteral("14"), QStringLiteral("1")});
        t.appendRecord({n + 1, s + QStringLiteral(" b"), s + QStringLiteral("15:") + s + QStringLiteral("18"), QStringLiteral("1")});
        t.appendRecord({n + 2, s, s, QStringLiteral("1")});
        t.appendRecord({n + 3, s + QStringLiteral(" viso"),
                        QStringLiteral("%1+%2-%3").arg(n).arg(n + 1).arg(n + 2), QStringLiteral("2")});
        n += 4;
    }
}

// The user report of the book: 60 lines, per summary account four account
// lines (ranges in both forms, sides, balances at the start, lists, single
// accounts), a sum line and a caption.
std::vector<tax::DefinitionLine> userReportLines() {
    const char *summaries[] = {"12", "20", "22", "24", "27", "30", "44", "50", "60", "90"};
    std::vector<tax::DefinitionLine> lines;
    int n = 0;
    const auto add = [&](const char *tipas, const QStringList &columns) {
        tax::DefinitionLine l;
        l.Numeris = ++n;
        l.EilNr = QString::number(n);
        l.Tipas = QString::fromLatin1(tipas);
        l.Tekstas = QStringLiteral("Eilutė %1").arg(n);
        l.Apval = QStringLiteral("2");
        l.Saskaita = columns.value(0);
        for (int k = 0; k < 4; ++k) l.Saskait[size_t(k)] = columns.value(k + 1);
        lines.push_back(l);
    };
    for (const char *summary : summaries) {
        const QString s = QString::fromLatin1(summary);
        const auto a = [&s](int k) { return s + QString::number(k); };
        const int first = n + 1;
        add("1", {QStringLiteral("suma(%1-%2)").arg(a(10), a(18)), QStringLiteral("[deb]suma(%1-%2)").arg(a(10), a(18)),
                  QStringLiteral("[kre]suma(%1:%2)").arg(a(10), a(18)), QStringLiteral("[lik]suma(%1)").arg(a(10)),
                  QStringLiteral("-suma(%1;%2;%3)").arg(a(11), a(12), a(13))});
        add("1", {QStringLiteral("suma(%1)").arg(a(10)), QStringLiteral("suma(%1)").arg(a(11)),
                  QStringLiteral("suma(%1)").arg(a(12)), QStringLiteral("suma(%1)").arg(a(13)),
                  QStringLiteral("suma(%1)").arg(a(14))});
        add("1", {QStringLiteral("[deb]suma(%1)").arg(a(15)), QStringLiteral("[kre]suma(%1)").arg(a(16)),
                  QStringLiteral("suma(%1)").arg(a(17)), QStringLiteral("[lik]suma(%1)").arg(a(18)), QStringLiteral("~100")});
        add("1", {QStringLiteral("suma(%1;%2)").arg(a(14), a(18)), QStringLiteral("[lik]suma(%1)").arg(a(15)),
                  QStringLiteral("[deb]suma(%1-%2)").arg(a(15), a(18))});
        add("2", {QStringLiteral("%1+%2+%3").arg(first).arg(first + 1).arg(first + 2)});
        add("3", {});
    }
    return lines;
}

// Twenty departments for the grouped user report (the book posts to 1 to 4).
void fillUserDepartments(const Book &b) {
    db::Table padal(b.data(), QStringLiteral("Padal.db"));
    padal.open();
    // Each missing one: a loaded book may hold some, or none of 1-4.
    for (int d = 5; d <= 20; ++d) {
        if (padal.findKey({d}))
            continue;
        padal.insert();
        padal.field("Kodas").setAsInteger(d);
        padal.field("Pava").setAsString(QStringLiteral("Padalinys %1").arg(d));
        padal.post();
    }
}

// Five budget definitions "Atask1".."Atask5" of 12 lines each over the
// book's accounts: an expense account, an income side, a range and a minus
// line per item.
void fillAccumulationDefinitions(const Book &b) {
    core::session().dataFolder = b.data();
    const tax::DefinitionStore store(tax::DefinitionFamily::UserReports);
    for (int d = 1; d <= 5; ++d) {
        const QChar code = QChar(u'0' + d);
        store.ensureLineTable(code);
        tax::DefinitionLines lines(tax::DefinitionFamily::UserReports, code);
        if (!lines.read().empty()) continue;
        for (int n = 1; n <= 12; ++n) {
            tax::DefinitionLine l;
            l.Numeris = n;
            l.Tipas = QStringLiteral("1");
            l.Kodas = QStringLiteral("%1%2").arg(d).arg(n, 2, 10, QLatin1Char('0'));
            const QString sub = QString::number(10 + (d + n) % 9);
            l.Saskait[0] = QStringLiteral("suma(60%1)").arg(sub);
            l.Saskait[1] = QStringLiteral("[kre]suma(50%1)").arg(sub);
            l.Saskait[2] = QStringLiteral("[deb]suma(6010-6018)");
            l.Saskait[3] = QStringLiteral("-suma(44%1;24%1)").arg(sub);
            lines.save(l, std::nullopt);
        }
    }
}

qint64 runAccumulation(const Book &b) {
    core::session().dataFolder = b.data();
    budget::BudgetSettings settings;
    for (int d = 1; d <= 5; ++d) settings.definitions << QStringLiteral("Atask%1").arg(d);
    settings.payments = false;  // the book has no payments
    core::Answers yes;
    yes.ask = [](const core::Ask &) { return core::Answer::Yes; };
    budget::BudgetAccumulation a(b.data(), settings);
    const auto r = a.Accumulate(budget::AccumulationMode::UserReports, *budget::MonthOf(QStringLiteral("2024.06")), yes,
                                nullptr);
    if (r != budget::BudgetAccumulation::Result::Done) return -1;
    db::Query q(b.data());
    q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(db::Folder::sqlName(b.data(), QStringLiteral("BiudzetSamata.db"))));
    return q.value(0).toLongLong();
}

// The month's lines summed per account, side, department and project.
qint64 rawAccumulation(const Book &b) {
    const auto column = [&b](const char *name) {
        return ledger::indexedColumn(b.data(), QStringLiteral("buh2.db"), QString::fromLatin1(name));
    };
    db::Query q(b.data());
    q.prepare(QStringLiteral("SELECT %2, %3, %4, %5, sum(%6) FROM %1 WHERE %7 BETWEEN :first AND :last "
                             "GROUP BY 1, 2, 3, 4")
                  .arg(db::Folder::sqlName(b.data(), QStringLiteral("buh2.db")), column("Bsask"), column("Sapoz"),
                       column("Pkodas"), column("Projekt"), column("Suma"), column("Rdata")));
    q.bind(QStringLiteral(":first"), QStringLiteral("2024.06.01"));
    q.bind(QStringLiteral(":last"), QStringLiteral("2024.06.30"));
    q.exec();
    qint64 n = 0;
    for (; !q.eof(); q.next()) ++n;
    return n;
}

qint64 runUserReport(const Book &b, bool byDepartment) {
    tax::PeriodParameters p;
    p.periodStart = p.secondStart = QStringLiteral("2024.01.01");
    p.periodEnd = p.secondEnd = QStringLiteral("2024.12.31");
    p.periodText = p.periodStart + QLatin1Char('-') + p.periodEnd;
    p.departments = tax::departmentRange(QString());
    p.projects = tax::projectRange(QString());
    p.objects = tax::projectRange(QString());
    if (byDepartment) p.grouping = QStringLiteral("Padalinys");
    return tax::userreports::ComputeUserReport(b.data(), p, userReportLines(), {}).size();
}

// The cash book of the cash account over the period.
ledger::CashBookParams cashParams(const Book &b, const char *first = "2024.01.01", const char *last = "2024.12.31") {
    ledger::CashBookParams p;
    p.dataFolder = b.data();
    p.workFolder = b.work();
    p.firstDate = QString::fromLatin1(first);
    p.lastDate = QString::fromLatin1(last);
    p.cashAccount = QString::fromLatin1(kCashAccount);
    return p;
}

// The month turnover of the year, of the accounts (all when empty).
ledger::MonthTurnoverParams turnoverParams(const Book &b, const QString &accounts) {
    ledger::MonthTurnoverParams p;
    p.dataFolder = b.data();
    p.workFolder = b.work();
    p.firstDate = QStringLiteral("2024.01.01");
    p.lastDate = QStringLiteral("2024.12.31");
    p.accountRange = accounts;
    return p;
}

// Runs one report; returns the number of rows it made.
qint64 runReport(const Book &b, const QString &report) {
    if (report == QLatin1String("ledger"))
        return qint64(ledger::BuildGeneralLedger(yearParams(b, "Didžioji knyga")).rows.size());
    if (report == QLatin1String("balance"))
        return qint64(ledger::BuildLineReport(ledger::LineReportKind::Balance, yearParams(b, "Balansas")).rows.size());
    if (report == QLatin1String("history-one") || report == QLatin1String("history-pdf")) {
        ledger::LedgerReportParams p = yearParams(b, "Sąskaitų istorija");
        if (report == QLatin1String("history-one")) p.CodeFrom = p.CodeTo = p.Edit[2] = QString::fromLatin1(kOneAccount);
        const ledger::HistoryResult r = ledger::BuildAccountHistory(p);
        if (report == QLatin1String("history-one")) return qint64(r.rows.size());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(b.work()).filePath(QStringLiteral("history.pdf")));
        core::TextListPrinter out(printer);
        out.setRecording(false);
        return ledger::printAccountHistory(out, r, QStringLiteral("Sąskaitų istorija"), QDate(2025, 1, 10));
    }
    if (report == QLatin1String("user") || report == QLatin1String("user-dept"))
        return runUserReport(b, report == QLatin1String("user-dept"));
    if (report == QLatin1String("accumulation"))
        return runAccumulation(b);
    if (report == QLatin1String("groups"))
        return ledger::BuildGroupTurnover(groupParams(b, ledger::TurnoverGrouping::None)).rows.size();
    if (report == QLatin1String("groups-dept"))
        return ledger::BuildGroupTurnover(groupParams(b, ledger::TurnoverGrouping::Department)).rows.size();
    if (report == QLatin1String("months") || report == QLatin1String("months-one")) {
        ledger::MonthTurnoverReport r(
            turnoverParams(b, report == QLatin1String("months-one") ? QString::fromLatin1(kOneAccount) : QString()));
        return qint64(r.build().rows.size());
    }
    if (report == QLatin1String("cash")) {
        ledger::CashBookReport r(cashParams(b));
        return qint64(r.build().rows.size());
    }
    if (report == QLatin1String("closing") || report == QLatin1String("closing-dims"))
        return ledger::closingLines(ledger::IncomeAccounts, QStringLiteral("2024.12.31"), QString(),
                                    report == QLatin1String("closing-dims"), b.data())
            .size();
    std::fprintf(stderr, "unknown report %s\n", qPrintable(report));
    return -1;
}

// The floors read every value they fetch into this.
volatile qint64 g_sink = 0;

// What a report and its floor must agree on, to the cent: named sums, and
// of the month turnovers every account's debit and credit of every month
// ("<account> <month> D" or "K"; one not there is 0).
struct Figures {
    qint64 rows = 0;
    std::vector<std::pair<const char *, double>> sums;
    std::map<QString, double> months;
};

// The names and sums that differ by a cent or more; empty when they agree.
QStringList differences(const Figures &report, const Figures &floor) {
    QStringList out;
    for (const auto &[name, value] : report.sums) {
        const auto it = std::find_if(floor.sums.begin(), floor.sums.end(),
                                     [name = name](const auto &r) { return std::string_view(r.first) == name; });
        if (it == floor.sums.end() || std::fabs(it->second - value) >= 0.005)
            out << QStringLiteral("%1 %2, floor %3")
                       .arg(QString::fromLatin1(name), QString::number(value, 'f', 2),
                            it == floor.sums.end() ? QStringLiteral("-") : QString::number(it->second, 'f', 2));
    }
    std::map<QString, std::pair<double, double>> months;  // the report's, the floor's
    for (const auto &[name, value] : report.months) months[name].first = value;
    for (const auto &[name, value] : floor.months) months[name].second = value;
    qint64 differ = 0;
    for (const auto &[name, values] : months) {
        if (std::fabs(values.first - values.second) < 0.005) continue;
        if (++differ <= 5)
            out << QStringLiteral("%1 %2, floor %3")
                       .arg(name, QString::number(values.first, 'f', 2), QString::number(values.second, 'f', 2));
    }
    if (differ > 5) out << QStringLiteral("%1 more account months").arg(differ - 5);
    return out;
}

// The cash book of the year: its opening balance and its receipts and
// expenses.
Figures cashBookFigures(const Book &b) {
    const ledger::CashBookResult r = ledger::CashBookReport(cashParams(b)).build();
    return {qint64(r.rows.size()), {{"opening", r.opening}, {"receipts", r.receipts}, {"expenses", r.expenses}}};
}

// The floor of the cash book: plain statements of every line it reads, each
// column it uses read once per row: the cash account's lines up to the
// year's end in their date order, and all lines of the year's operations
// with a cash line (the operations found on the account's index alone), with
// their headers; the opening balance (with the openings of dklik.db) and the
// year's cash receipts and expenses from the cash lines.
Figures cashBookFloor(const Book &b) {
    const QString buh2 = db::Folder::sqlName(b.data(), QStringLiteral("buh2.db"));
    const QString buh1 = db::Folder::sqlName(b.data(), QStringLiteral("Buh1.db"));
    const auto key = [&](const char *table, const char *field) {
        return ledger::indexedColumn(b.data(), QString::fromLatin1(table), QString::fromLatin1(field));
    };
    Figures f;
    double opening = 0, receipts = 0, expenses = 0;
    db::Query q(b.data());
    q.prepare(QStringLiteral("SELECT sum(ifnull(Dsuma, 0) - ifnull(Ksuma, 0)) FROM %1 WHERE %2 = :a AND %3 <= :first")
                  .arg(db::Folder::sqlName(b.data(), QStringLiteral("dklik.db")), key("dklik.db", "Bsask"),
                       key("dklik.db", "Pldata")));
    q.bind(QStringLiteral(":a"), QString::fromLatin1(kCashAccount));
    q.bind(QStringLiteral(":first"), QStringLiteral("2024.01.01"));
    q.exec();
    if (!q.eof()) opening = q.value(0).toDouble();
    q.prepare(QStringLiteral("SELECT Dtip, Dnum, Sapoz, Suma, Rdata FROM %1 WHERE %2 = :a AND %3 <= :last ORDER BY %2, %3, _rid")
                  .arg(buh2, key("buh2.db", "Bsask"), key("buh2.db", "Rdata")));
    q.bind(QStringLiteral(":a"), QString::fromLatin1(kCashAccount));
    q.bind(QStringLiteral(":last"), QStringLiteral("2024.12.31"));
    qint64 operations = 0;
    for (q.exec(); !q.eof(); q.next()) {
        ++f.rows;
        operations += q.integer(0) + q.integer(1);
        const bool receipt = q.integer(2) == 1;
        const double amount = q.real(3);
        if (q.utf8(4) < QByteArrayView("2024.01.01"))
            opening += receipt ? amount : -amount;
        else
            (receipt ? receipts : expenses) += amount;
    }
    q.prepare(QStringLiteral("SELECT l.Sapoz, l.Bsask, l.Suma, l._rid, h._rid, h.Dokumentas, h.Koment FROM "
                             "(SELECT DISTINCT %7 AS t, %8 AS n FROM %1 WHERE %2 = :a AND %3 >= :first AND %3 <= :last) o "
                             "LEFT JOIN %4 h ON h.%5 = +o.t AND h.%6 = +o.n CROSS JOIN %1 l ON l.%7 = +o.t AND l.%8 = +o.n")
                  .arg(buh2, key("buh2.db", "Bsask"), key("buh2.db", "Rdata"), buh1, key("Buh1.db", "Dtip"),
                       key("Buh1.db", "Dnum"), key("buh2.db", "Dtip"), key("buh2.db", "Dnum")));
    q.bind(QStringLiteral(":a"), QString::fromLatin1(kCashAccount));
    q.bind(QStringLiteral(":first"), QStringLiteral("2024.01.01"));
    q.bind(QStringLiteral(":last"), QStringLiteral("2024.12.31"));
    qint64 bytes = 0;
    for (q.exec(); !q.eof(); q.next()) {
        ++f.rows;
        bytes += q.integer(0) + q.utf8(1).size() + qint64(q.real(2)) + q.integer(3) + q.integer(4) + q.utf8(5).size() +
                 q.utf8(6).size();
    }
    g_sink = operations + bytes;
    f.sums = {{"opening", opening}, {"receipts", receipts}, {"expenses", expenses}};
    return f;
}

// The month turnover of the year, of one account or all: the debit and
// credit turnovers of its accounts' total rows, and of each account's
// month rows.
Figures turnoverFigures(const Book &b, const QString &accounts) {
    ledger::MonthTurnoverReport r(turnoverParams(b, accounts));
    const std::vector<ledger::MonthTurnoverRow> rows = r.build().rows;
    Figures f{qint64(rows.size()), {}, {}};
    double debit = 0, credit = 0;
    QString account;
    for (const ledger::MonthTurnoverRow &x : rows) {
        if (x.Turinys.startsWith(QStringLiteral("Iš viso:"))) {
            debit += x.DSuma.value_or(0);
            credit += x.KSuma.value_or(0);
        } else if (x.Pozymis == 1 && !x.Data.isEmpty()) {
            account = x.Data;  // the account's head row
        } else if (x.Data.isEmpty() && x.Turinys.size() == 7 && x.Turinys[4] == u'.') {
            const QString month = account + u' ' + x.Turinys;
            f.months[month + QStringLiteral(" D")] += x.DSuma.value_or(0);
            f.months[month + QStringLiteral(" K")] += x.KSuma.value_or(0);
        }
    }
    f.sums = {{"debit", debit}, {"credit", credit}};
    return f;
}

// The floor of the month turnover: a plain statement of the lines it
// pairs, each column the pairing uses read once per row, in the order it
// needs them; the year's lines on the accounts by side (the book's lines
// name their counterparts in their texts, so the pairing keeps each amount).
// Of one account: every line of the operations with a line on it up to the
// year's end (the operations found on the account's index alone; the report
// also looks for texts naming the account, the floor does not); of all
// accounts: every line in the order of the operations.
Figures turnoverFloor(const Book &b, const QString &account) {
    const QString buh2 = db::Folder::sqlName(b.data(), QStringLiteral("buh2.db"));
    const auto key = [&](const char *field) {
        return ledger::indexedColumn(b.data(), QStringLiteral("buh2.db"), QString::fromLatin1(field));
    };
    const QString columns = QStringLiteral("l.Dtip, l.Dnum, l.Sapoz, l.Bsask, l.Tekstas, l.Suma, l.Pkodas, l.Projekt, "
                                           "l.Objekt, l.Rdata, l._rid");
    db::Query q(b.data());
    if (account.isEmpty()) {
        q.prepare(QStringLiteral("SELECT %1 FROM %2 l ORDER BY l.%3, l.%4").arg(columns, buh2, key("Dtip"), key("Dnum")));
    } else {
        q.prepare(QStringLiteral("SELECT %1 FROM (SELECT DISTINCT %5 AS t, %6 AS n FROM %2 WHERE %3 = :a AND %4 <= :last) o "
                                 "CROSS JOIN %2 l ON l.%5 = +o.t AND l.%6 = +o.n")
                      .arg(columns, buh2, key("Bsask"), key("Rdata"), key("Dtip"), key("Dnum")));
        q.bind(QStringLiteral(":a"), account);
        q.bind(QStringLiteral(":last"), QStringLiteral("2024.12.31"));
    }
    Figures f;
    double debit = 0, credit = 0;
    qint64 read = 0;
    const QByteArray wanted = account.toUtf8();
    for (q.exec(); !q.eof(); q.next()) {
        ++f.rows;
        read += q.integer(0) + q.integer(1) + q.utf8(4).size() + q.integer(6) + q.utf8(7).size() + q.utf8(8).size() +
                q.integer(10);
        const QByteArrayView bsask = q.utf8(3), date = q.utf8(9);
        if (date < QByteArrayView("2024.01.01") || date > QByteArrayView("2024.12.31") ||
            (!account.isEmpty() && bsask != wanted))
            continue;
        (q.integer(2) == 1 ? debit : credit) += q.real(5);
    }
    g_sink = read;
    f.sums = {{"debit", debit}, {"credit", credit}};
    return f;
}

// Every account's (or the one's) debit and credit of each month of the
// year, summed from its lines: what the month turnover's month rows must
// show.
std::map<QString, double> accountMonths(const Book &b, const QString &account) {
    const auto key = [&](const char *field) {
        return ledger::indexedColumn(b.data(), QStringLiteral("buh2.db"), QString::fromLatin1(field));
    };
    db::Query q(b.data());
    q.prepare(QStringLiteral("SELECT Bsask, substr(Rdata, 1, 7), Sapoz = 1, sum(Suma) FROM %1 WHERE %2 >= :first AND "
                             "%2 <= :last %3 GROUP BY 1, 2, 3")
                  .arg(db::Folder::sqlName(b.data(), QStringLiteral("buh2.db")), key("Rdata"),
                       account.isEmpty() ? QString() : QStringLiteral("AND %1 = :a").arg(key("Bsask"))));
    q.bind(QStringLiteral(":first"), QStringLiteral("2024.01.01"));
    q.bind(QStringLiteral(":last"), QStringLiteral("2024.12.31"));
    if (!account.isEmpty()) q.bind(QStringLiteral(":a"), account);
    std::map<QString, double> months;
    for (q.exec(); !q.eof(); q.next())
        months[QStringLiteral("%1 %2 %3")
                   .arg(q.value(0).toString().trimmed(), q.value(1).toString(),
                        q.integer(2) ? QStringLiteral("D") : QStringLiteral("K"))] += q.real(3);
    return months;
}

// Wall and processor seconds of each run, each sorted.
struct Times {
    std::vector<double> wall, cpu;
    double medianWall() const { return wall[wall.size() / 2]; }
    double medianCpu() const { return cpu[cpu.size() / 2]; }
};

void sortTimes(Times &t) {
    std::sort(t.wall.begin(), t.wall.end());
    std::sort(t.cpu.begin(), t.cpu.end());
}

// Adds the wall and processor seconds of one run of `run` to `t`.
template <class Run>
void timeRun(Times &t, Run &&run) {
    QElapsedTimer wall;
    const double cpu = bench::ProcessSeconds();
    wall.start();
    run();
    t.wall.push_back(seconds(wall));
    t.cpu.push_back(bench::ProcessSeconds() - cpu);
}

template <class Run>
Times timeRuns(int runs, Run &&run) {
    Times t;
    for (int i = 0; i < runs; ++i) timeRun(t, run);
    sortTimes(t);
    return t;
}

// With TARVEL_BENCH_FAULT set, the floor reads the book with the year's
// first line of an account a cent more (in a transaction rolled back), so
// that the check of the figures must fail: of the cash book's and the one
// account's own account; of all accounts, of the account the variable names
// (else of the year's first line), and a line of another account of the
// same month and side a cent less, so that the totals stay and only the
// accounts' months can tell.
Figures withFault(const Book &b, const char *report, const std::function<Figures()> &ofFloor) {
    if (!qEnvironmentVariableIsSet("TARVEL_BENCH_FAULT")) return ofFloor();
    const bool all = std::string_view(report) == "months";
    const QString buh2 = db::Folder::sqlName(b.data(), QStringLiteral("buh2.db"));
    const auto key = [&](const char *field) {
        return ledger::indexedColumn(b.data(), QStringLiteral("buh2.db"), QString::fromLatin1(field));
    };
    db::Transaction tx;
    db::Query q(b.data());
    const auto firstLine = [&](const QString &account, const QString &first, const QString &last, int side) {
        q.prepare(QStringLiteral("SELECT min(_rid) FROM %1 WHERE %2 >= :first AND %2 <= :last AND %3")
                      .arg(buh2, key("Rdata"),
                           side == 0    ? QStringLiteral("%1 = :a").arg(key("Bsask"))
                           : side == -1 ? QStringLiteral("1")
                                        : QStringLiteral("%1 <> :a AND Sapoz = %2").arg(key("Bsask")).arg(side)));
        q.bind(QStringLiteral(":first"), first);
        q.bind(QStringLiteral(":last"), last);
        if (side != -1) q.bind(QStringLiteral(":a"), account);
        q.exec();
        return q.eof() ? 0 : q.integer(0);
    };
    const auto change = [&](qint64 rid, const char *by) {
        q.prepare(QStringLiteral("UPDATE %1 SET Suma = Suma %2 WHERE _rid = :r").arg(buh2, QString::fromLatin1(by)));
        q.bind(QStringLiteral(":r"), rid);
        q.exec();
        q.prepare(QStringLiteral("SELECT Bsask, Rdata, Sapoz FROM %1 WHERE _rid = :r").arg(buh2));
        q.bind(QStringLiteral(":r"), rid);
        q.exec();
        static int told = 0;
        if (told++ < 2)
            std::printf("fault: the line of %s of %s, side %lld, %s\n", qPrintable(q.value(0).toString()),
                        qPrintable(q.value(1).toString()), q.integer(2), by);
        return std::tuple{q.value(0).toString(), q.value(1).toString().left(7), int(q.integer(2))};
    };
    const QString first = QStringLiteral("2024.01.01"), last = QStringLiteral("2024.12.31");
    const QString own = QString::fromLatin1(std::string_view(report) == "months-one" ? kOneAccount : kCashAccount);
    qint64 rid = firstLine(all ? qEnvironmentVariable("TARVEL_BENCH_FAULT") : own, first, last, 0);
    if (rid == 0 && all) rid = firstLine(QString(), first, last, -1);
    if (rid != 0) {
        const auto [account, month, side] = change(rid, "+ 0.01");
        const qint64 other = all ? firstLine(account, month + QStringLiteral(".01"), month + QStringLiteral(".31"),
                                             side == 1 ? 1 : 2)
                                 : 0;
        if (other != 0) change(other, "- 0.01");
    }
    const Figures f = ofFloor();
    tx.rollback();
    return f;
}

// A report beside its floor, run in turn in one process and timed by wall
// and processor time; their figures must agree. False when they do not.
bool reportBesideFloor(const Book &b, const char *report, const char *floorName, int runs,
                       const std::function<Figures()> &ofReport, const std::function<Figures()> &ofFloor) {
    Figures shown, floor;
    Times reportTimes, floorTimes;
    for (int i = 0; i < runs; ++i) {
        timeRun(reportTimes, [&] { shown = ofReport(); });
        timeRun(floorTimes, [&] { floor = withFault(b, report, ofFloor); });
    }
    // The accounts' months, once, outside the times.
    if (std::string_view(report) != "cash")
        floor.months = withFault(b, report, [&] {
                           return Figures{0, {}, accountMonths(b, std::string_view(report) == "months-one"
                                                                      ? QString::fromLatin1(kOneAccount)
                                                                      : QString())};
                       }).months;
    sortTimes(reportTimes);
    sortTimes(floorTimes);
    std::printf("%-12s %10lld %10.3f %10.3f %10.3f\n", report, shown.rows, reportTimes.wall.front(),
                reportTimes.medianWall(), reportTimes.medianCpu());
    std::printf("%-12s %10lld %10.3f %10.3f %10.3f   (%s %.2fx the floor, processor %.2fx)\n", floorName, floor.rows,
                floorTimes.wall.front(), floorTimes.medianWall(), floorTimes.medianCpu(), report,
                reportTimes.medianWall() / floorTimes.medianWall(), reportTimes.medianCpu() / floorTimes.medianCpu());
    const QStringList diff = differences(shown, floor);
    if (!diff.isEmpty()) {
        std::printf("%-12s figures differ: %s\n", report, qPrintable(diff.join(QStringLiteral("; "))));
        return false;
    }
    QStringList sums;
    for (const auto &[name, value] : shown.sums)
        sums << QStringLiteral("%1 %2").arg(QString::fromLatin1(name)).arg(value, 0, 'f', 2);
    if (!floor.months.empty()) sums << QStringLiteral("%1 account months by side").arg(floor.months.size());
    std::printf("%-12s figures agree: %s\n", report, qPrintable(sums.join(QStringLiteral(", "))));
    return true;
}

int timeReports(const Book &b, int runs, const QString &only = QString()) {
    useFolder(b);
    fillBalanceDefinition(b);
    fillUserDepartments(b);
    fillAccumulationDefinitions(b);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f, %d runs each\n", load[0], load[1], load[2], runs);
    std::printf("%-12s %10s %10s %10s %10s\n", "report", "rows", "best s", "median s", "processor");
    int rc = 0;
    for (const char *report : kReports) {
        if (!only.isEmpty() && only != QLatin1String(report))
            continue;
        const std::string_view name(report);
        // The cash book and the month turnovers beside the plain SQL of the
        // lines they read, by processor time too, their figures checked.
        if (name == "cash" || name == "months-one" || name == "months") {
            const bool agree =
                name == "cash"
                    ? reportBesideFloor(b, report, "cash-floor", runs, [&] { return cashBookFigures(b); },
                                      [&] { return cashBookFloor(b); })
                : name == "months-one"
                    ? reportBesideFloor(b, report, "one-floor", runs,
                                      [&] { return turnoverFigures(b, QString::fromLatin1(kOneAccount)); },
                                      [&] { return turnoverFloor(b, QString::fromLatin1(kOneAccount)); })
                    : reportBesideFloor(b, report, "all-floor", runs, [&] { return turnoverFigures(b, QString()); },
                                      [&] { return turnoverFloor(b, QString()); });
            if (!agree) rc = 3;
            std::fflush(stdout);
            continue;
        }
        qint64 rows = 0;
        const Times times = timeRuns(runs, [&] { rows = runReport(b, QString::fromLatin1(report)); });
        std::printf("%-12s %10lld %10.3f %10.3f %10.3f\n", report, rows, times.wall.front(), times.medianWall(),
                    times.medianCpu());
        if (name == "accumulation") {
            // The raw reference: a plain GROUP BY over the lines read, on an index.
            qint64 groups = 0;
            const Times raw = timeRuns(runs, [&] { groups = rawAccumulation(b); });
            std::printf("%-12s %10lld %10.3f %10.3f %10.3f   (%s %.2fx raw, processor %.2fx)\n", "accum-raw", groups,
                        raw.wall.front(), raw.medianWall(), raw.medianCpu(), report,
                        times.medianWall() / raw.medianWall(), times.medianCpu() / raw.medianCpu());
        }
        std::fflush(stdout);
    }
    return rc;
}

// Every row of the month turnover, amounts to the last bit.
int monthDigests(const Book &b) {
    useFolder(b);
    const struct {
        const char *name;
        const char *accounts;
        bool byCorrespondents;
    } runs[] = {{"months", "", false}, {"months-one", kOneAccount, false}, {"months-corr", "", true},
                {"months-one-corr", kOneAccount, true}};
    for (const auto &run : runs) {
        ledger::MonthTurnoverParams p = turnoverParams(b, QString::fromLatin1(run.accounts));
        p.byCorrespondents = run.byCorrespondents;
        ledger::MonthTurnoverReport r(p);
        const std::vector<ledger::MonthTurnoverRow> rows = r.build().rows;
        QCryptographicHash h(QCryptographicHash::Sha1);
        auto amount = [](const std::optional<double> &v) {
            return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
        };
        for (const ledger::MonthTurnoverRow &x : rows)
            h.addData(QStringList{x.Data, x.Turinys, x.Ksask, x.Data7, x.Sask, amount(x.DSuma), amount(x.KSuma),
                                  amount(x.DLikutis), amount(x.KLikutis), QString::number(x.Pozymis)}
                          .join(u'|')
                          .toUtf8());
        std::printf("%-16s %8zu rows  %s\n", run.name, rows.size(), h.result().toHex().constData());
    }
    // The cash book of the year and of a month (an opening balance before it).
    for (const auto &[name, first, last] : {std::tuple{"cash", "2024.01.01", "2024.12.31"},
                                            std::tuple{"cash-june", "2024.06.01", "2024.06.30"}}) {
        const ledger::CashBookResult r = ledger::CashBookReport(cashParams(b, first, last)).build();
        QCryptographicHash h(QCryptographicHash::Sha1);
        auto amount = [](const std::optional<double> &v) {
            return v ? QString::number(*v, 'g', 17) : QStringLiteral("-");
        };
        for (const ledger::CashBookRow &x : r.rows)
            h.addData(QStringList{x.order, x.text, x.account, amount(x.receipt), amount(x.expense)}.join(u'|').toUtf8());
        std::printf("%-16s %8zu rows  %s\n", name, r.rows.size(), h.result().toHex().constData());
    }
    return 0;
}

int peakMemory(const Book &b, const QString &report) {
    useFolder(b);
    fillBalanceDefinition(b);
    fillUserDepartments(b);
    fillAccumulationDefinitions(b);
    const qint64 rows = runReport(b, report);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%-12s %10lld rows, peak %6.1f MiB\n", qPrintable(report), rows, double(u.ru_maxrss) / 1024);
    return rows < 0 ? 1 : 0;
}

// The self-check: the bench's book made small and a small outside book
// loaded, in a temporary folder; the cash book and the turnovers of the one
// and of all accounts on the first, the turnover of all on the second, each
// in a process of its own, must agree with their floors, and must not once
// the floor reads a line changed (TARVEL_BENCH_FAULT).
int selfCheck(const QString &program) {
    const auto made = [](const QString &root) { return QDir(root).filePath(QStringLiteral("made")); };
    const auto loaded = [](const QString &root) { return QDir(root).filePath(QStringLiteral("loaded")); };
    const std::vector<QString> names = {QStringLiteral("cash"), QStringLiteral("months-one"), QStringLiteral("months"),
                                        QStringLiteral("months of the loaded book")};
    return bench::SelfCheck(
        program,
        [&](const QString &root) {
            const QString file = QDir(root).filePath(QStringLiteral("outside.txt"));
            int rc = makeBook(Book{made(root)});
            if (rc == 0) rc = writeOutsideBook(file, bench::Sized(1000000, 20000));
            if (rc == 0) rc = loadBook(Book{loaded(root)}, file);
            return rc;
        },
        names, std::vector<bool>(names.size(), true),
        [&](const QString &root, int run) {
            return QStringList{run < 3 ? made(root) : loaded(root), QStringLiteral("time"), QStringLiteral("1"),
                               run < 3 ? names[size_t(run)] : QStringLiteral("months")};
        });
}

}  // namespace

int main(int argc, char **argv) {
    core::RestartWithLargePages(argv);  // as the program runs
    // Printing needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr,
                     "usage: %s <folder> [make | load <file> | time [runs] [report] | mem <report> | digest]\n"
                     "       %s outside <file> [lines] | check\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (args[1] == QLatin1String("check")) return selfCheck(app.applicationFilePath());
    if (args[1] == QLatin1String("outside"))
        return args.size() < 3 ? 2 : writeOutsideBook(args[2], args.value(3, QStringLiteral("1000000")).toLongLong());
    Book b{QDir(args[1]).absolutePath()};
    const QString command = args.value(2);
    int rc = 0;
    if (command == QLatin1String("make")) {
        rc = makeBook(b);
    } else if (command == QLatin1String("load")) {
        rc = args.size() < 4 ? 2 : loadBook(b, args[3]);
    } else if (command == QLatin1String("time")) {
        rc = timeReports(b, std::max(1, args.value(3, QStringLiteral("5")).toInt()), args.value(4));
    } else if (command == QLatin1String("digest")) {
        rc = monthDigests(b);
    } else if (command == QLatin1String("mem")) {
        rc = peakMemory(b, args.value(3));
    } else if (command.isEmpty()) {
        if (!QFile::exists(b.ready())) rc = makeBook(b);
        if (rc == 0) rc = timeReports(b, 5);
        db::shutdown();
        // Each report's peak in a process of its own.
        for (const char *report : kReports) {
            if (rc != 0) break;
            QProcess p;
            p.setProcessChannelMode(QProcess::ForwardedChannels);
            p.start(app.applicationFilePath(), {b.root, QStringLiteral("mem"), QString::fromLatin1(report)});
            p.waitForFinished(-1);
            rc = p.exitCode();
        }
        return rc;
    } else {
        std::fprintf(stderr, "unknown command %s\n", qPrintable(command));
        rc = 2;
    }
    db::shutdown();
    return rc;
}
