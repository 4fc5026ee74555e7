/*
 * Compares a produced text with a stored one exactly, and on a difference leaves the produced text
 * on disk and reports both.
 */
#include "support/golden.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace testsupport {

QString fixturePath(const QString &relative) {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures/") + relative;
}

void expectMatchesGolden(const QString &actual, const QString &relative) {
    QFile golden(fixturePath(relative));
    QString expected;
    // A golden file that cannot be opened counts as empty, so a new non-empty printout fails and
    // its text is written out.
    if (golden.open(QIODevice::ReadOnly))
        expected = QString::fromUtf8(golden.readAll());
    if (expected == actual)
        return;
    const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/fixtures-actual/") + relative;
    // QFile creates no folders, and `relative` may name subfolders.
    QDir().mkpath(QFileInfo(out).absolutePath());
    QFile f(out);
    if (f.open(QIODevice::WriteOnly))
        f.write(actual.toUtf8());
    // Not fatal: the calling test goes on after it.
    ADD_FAILURE() << "differs from tests/fixtures/" << relative.toStdString() << " (produced text in "
                  << out.toStdString() << ")\n--- expected\n"
                  << expected.toStdString() << "--- actual\n"
                  << actual.toStdString();
}

}  // namespace testsupport
