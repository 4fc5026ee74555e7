// A company database for the sales benchmarks (made by bench_database.h),
// filled straight through prepared inserts in one transaction (stored
// invoices of two buyers, their receipts, goods lots) and given a stored
// invoice form to print with.
#pragma once

#include "bench/bench_database.h"
#include "ddf/names.h"
#include "platform/db/date_text.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "printforms/elements.h"
#include "printforms/form_storage.h"
#include "printforms/ui/print_job.h"
#include "sales/container/fakt_container.h"
#include "sales/invoice/invoice_rows.h"

#include <QDate>
#include <QDir>
#include <QList>
#include <QPrinter>
#include <QString>

#include <memory>

namespace bench {

// `perBuyer` invoices for each of buyers 5 and 6, 8 a day from 2015.01.01
// (numbered on, buyer 5's first); the first `perBuyer` numbers, buyer 5's,
// get 10 lines of goods 1..10. `receipts` receipts for each buyer, 2 a day.
inline void FillInvoices(const QString &folder, int perBuyer, int receipts) {
    db::Transaction tx;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, FaktD, TpKodas, MTerm, Suma, ASuma, PVMSu, TPoz, APoz) "
                             "VALUES (:n, :d, :c, :t, :s, :a, :v, 'T', :p)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::pard1::table_))));
    const QDate start(2015, 1, 1);
    int number = 0;
    for (int buyer : {5, 6}) {
        for (int i = 0; i < perBuyer; ++i) {
            ++number;
            q.bind(QStringLiteral("n"), number);
            q.bind(QStringLiteral("d"), db::dateToText(start.addDays(i / 8)));
            q.bind(QStringLiteral("c"), buyer);
            q.bind(QStringLiteral("t"), i % 5 == 0 ? QStringLiteral("G") : QStringLiteral("30"));
            q.bind(QStringLiteral("s"), 121.0 + i % 13);
            q.bind(QStringLiteral("a"), i % 3 == 0 ? 50.0 : 0.0);
            q.bind(QStringLiteral("v"), 21.0);
            q.bind(QStringLiteral("p"), i % 4 == 0 ? QStringLiteral("A") : QString());
            q.exec();
        }
    }
    db::Query l(folder);
    l.prepare(QStringLiteral("INSERT INTO %1 (FaktNr, EilNr, PrKodas, PrKiekis, Kaina, PrSuma, PVM, PVMsuma) "
                             "VALUES (:n, :e, :g, 2, 6.05, 12.1, 1, 2.541)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::pard2::table_))));
    for (int n = 1; n <= perBuyer; ++n) {
        for (int e = 1; e <= 10; ++e) {
            l.bind(QStringLiteral("n"), n);
            l.bind(QStringLiteral("e"), e);
            l.bind(QStringLiteral("g"), e);
            l.exec();
        }
    }
    db::Query r(folder);
    r.prepare(QStringLiteral("INSERT INTO %1 (Mnum, Tpkodas, Mdata, Suma, ASuma, Tpoz, Avans) "
                             "VALUES (:n, :c, :d, 40, :a, 'T', :v)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::ipl1::table_))));
    for (int i = 0; i < 2 * receipts; ++i) {
        r.bind(QStringLiteral("n"), i + 1);
        r.bind(QStringLiteral("c"), i < receipts ? 5 : 6);
        r.bind(QStringLiteral("d"), db::dateToText(start.addDays(i / 2)));
        r.bind(QStringLiteral("a"), i % 2 == 0 ? 0.0 : 40.0);
        r.bind(QStringLiteral("v"), i % 7 == 0 ? 0 : 1);
        r.exec();
    }
    db::Query g(folder);
    g.prepare(QStringLiteral("INSERT INTO %1 (PrKodas, PrPav, Vienet) VALUES (:g, :p, 'vnt')")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::prekes::table_))));
    for (int e = 1; e <= 10; ++e) {
        g.bind(QStringLiteral("g"), e);
        g.bind(QStringLiteral("p"), QStringLiteral("Prekė %1").arg(e));
        g.exec();
    }
    tx.commit();
}

// `lots` lots of 10 of each of goods 1..`goods` in department 1, a day apart
// from 2020.01.01, all but the last ten used up.
inline void FillLots(const QString &folder, int goods, int lots) {
    db::Transaction tx;
    db::Query q(folder);
    q.prepare(QStringLiteral("INSERT INTO %1 (Pkodas, PrKodas, Data, Dtipas, Dnum, Eilnr, Kiekis, Kaina, Suma, "
                             "PardKie, PardSum, PardPoz) VALUES (1, :g, :d, 1, :n, :g, 10, :p, :s, :ik, :is, :u)")
                  .arg(db::Folder::sqlName(folder, QString::fromLatin1(ddf::PrekJud::table_))));
    const QDate start(2020, 1, 1);
    for (int g = 1; g <= goods; ++g) {
        for (int i = 0; i < lots; ++i) {
            const double price = 1.0 + (i % 7) * 0.25;
            const bool usedUp = i < lots - 10;
            q.bind(QStringLiteral("g"), g);
            q.bind(QStringLiteral("d"), db::dateToText(start.addDays(i)));
            q.bind(QStringLiteral("n"), i + 1);
            q.bind(QStringLiteral("p"), price);
            q.bind(QStringLiteral("s"), price * 10);
            q.bind(QStringLiteral("ik"), usedUp ? 10.0 : 0.0);
            q.bind(QStringLiteral("is"), usedUp ? price * 10 : 0.0);
            q.bind(QStringLiteral("u"), usedUp ? 1 : 0);
            q.exec();
        }
    }
    tx.commit();
}

// Invoice lines selling 25 of each of goods 1..`lines` at 9.99 from department 1.
inline QList<sales::LineRow> SalesLines(int lines) {
    QList<sales::LineRow> out;
    for (int g = 1; g <= lines; ++g) {
        sales::LineRow l;
        l.Kodas = g;
        l.Pkodas = 1;
        l.NurMetodas = 1;
        l.Kiekis = 25;
        l.Kaina = 9.99;
        out.append(l);
    }
    return out;
}

inline printforms::Element *FormText(printforms::Element &parent, int slot, int left, int top, int width) {
    printforms::Element *e = parent.Naujas(printforms::KindText, slot);
    e->left = left;
    e->top = top;
    e->width = width;
    e->height = 18;
    e->text = QStringLiteral("x");
    return e;
}

// Invoice form 1: a header, a row and a footer band of text fields.
inline void StoreInvoiceForm(const QString &folder) {
    printforms::Form form;
    form.type = sales::kInvoiceDocumentType;
    form.number = 1;
    printforms::Element *head = form.addBand(printforms::BandDocumentHeader);
    head->height = 80;
    for (int slot : {2, 117, 83, 15, 32})
        FormText(*head, slot, 0, 16 * (slot % 5), 400);
    printforms::Element *rows = form.addBand(printforms::BandRows);
    rows->height = 20;
    int x = 0;
    for (int slot : {40, 41, 86, 87, 92, 90, 93}) {
        FormText(*rows, slot, x, 0, 90);
        x += 100;
    }
    printforms::Element *foot = form.addBand(printforms::BandDocumentFooter);
    foot->height = 60;
    for (int slot : {84, 30, 69, 71})
        FormText(*foot, slot, 0, 14 * (slot % 4), 600);
    form.Islyginti();
    printforms::AddFormHeader(folder, form.type, form.number, QStringLiteral("Sąskaita"));
    printforms::SaveForm(folder, form);
}

// Every print job goes to a PDF in `dir` (four files in turn) and is counted in `jobs`.
inline void PrintToPdf(const QString &dir, int &jobs) {
    printforms::SetPrinterFactory([&jobs, dir] {
        ++jobs;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(QDir(dir).filePath(QStringLiteral("job%1.pdf").arg(jobs % 4)));
        return p;
    });
}

}  // namespace bench
