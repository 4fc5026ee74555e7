// A wrong file handed to an importer: another program's log, no line of it
// a line of any import. Every importer stops such a file early with one
// message and keeps no more refusals than the rule allows.
#pragma once

#include "exchange/imports/import_report.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace exchangetest {

// Writes `lines` lines of a log (each with a few ';' and ',') to path.
inline QString writeWrongFile(const QString &path, int lines) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text;
    for (int i = 0; i < lines; ++i)
        text += QByteArrayLiteral("2024-03-05 10:00:01,123 INFO [main] request ") + QByteArray::number(i) +
                QByteArrayLiteral(" served; bytes=4096; status=200\r\n");
    f.write(text);
    return path;
}

// The import stopped reading early: the one message, the refusals it kept
// within the rule, far fewer lines refused than the file has.
inline void expectStoppedEarly(const exchange::ImportReport &report, const QString &message, int lines) {
    EXPECT_TRUE(report.stopped());
    EXPECT_EQ(message, report.stopText());
    EXPECT_TRUE(message.startsWith(QStringLiteral("Failas neimportuotas: netinka "))) << message.toStdString();
    EXPECT_LE(report.entries().size(), exchange::ImportReport::kKeptRefusals);
    EXPECT_LT(report.refusedCount(), lines / 10);
    EXPECT_EQ(report.importedCount(), 0);
}

}  // namespace exchangetest
