// Comparing a produced text with a golden file of tests/fixtures (copied to
// bin/fixtures). On a difference the produced text is written beside the
// test programs under fixtures-actual/, so a changed printout can be looked
// at and, when right, copied over the golden file.
#pragma once

#include <QString>

namespace testsupport {

QString fixturePath(const QString &relative);

// A test failure (with both texts) when `actual` differs from the golden file.
void expectMatchesGolden(const QString &actual, const QString &relative);

}  // namespace testsupport
