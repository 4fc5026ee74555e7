// Comparing a produced text with a golden file of tests/fixtures (copied to
// bin/fixtures). On a difference the produced text is written beside the
// test programs under fixtures-actual/, so a changed printout can be looked
// at and, when right, copied over the golden file.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace testsupport {

inline QString fixturePath(const QString &relative) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/") + relative;
}

inline void expectMatchesGolden(const QString &actual, const QString &relative) {
    QFile golden(fixturePath(relative));
    QString expected;
    if (golden.open(QIODevice::ReadOnly))
        expected = QString::fromUtf8(golden.readAll());
    if (expected == actual)
        return;
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures-actual/") + relative;
    QDir().mkpath(QFileInfo(out).absolutePath());
    QFile f(out);
    if (f.open(QIODevice::WriteOnly))
        f.write(actual.toUtf8());
    ADD_FAILURE() << "differs from tests/fixtures/" << relative.toStdString() << " (produced text in "
                  << out.toStdString() << ")\n--- expected\n"
                  << expected.toStdString() << "--- actual\n"
                  << actual.toStdString();
}

}  // namespace testsupport
