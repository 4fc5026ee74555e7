// The shared filter and search windows driven as a person does: the button
// clicked, the first row's field chosen by its title, the value typed, the
// window's own button ("Filtruoti", "Ieškoti") clicked. Header only: the
// window tests that include it link the window layer.
#pragma once

#include "core/widgets/filter_window.h"
#include "core/widgets/find_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace testsupport {

inline void filterBy(core::TFilterButton *button, const QString &field, const QString &value) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    core::TfFilterForm *filter = button->FilterForm();
    ASSERT_TRUE(filter);
    core::TFilterRow *row = filter->filterBox()->rows().at(0);
    ASSERT_GE(row->fieldList()->findText(field), 0) << field.toStdString();
    row->fieldList()->setCurrentIndex(row->fieldList()->findText(field));
    row->valueEdit()->setFocus();
    QTest::keyClicks(row->valueEdit(), value);
    QTest::mouseClick(filter->findChild<QPushButton *>(QStringLiteral("SBFilter")), Qt::LeftButton);
    QApplication::processEvents();
}

// From the first record.
inline void findBy(core::TFindButton *button, const QString &field, const QString &value) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    core::TfFindForm *find = button->FindForm();
    ASSERT_TRUE(find);
    core::TFindRow *row = find->findBox()->rows().at(0);
    ASSERT_GE(row->fieldList()->findText(field), 0) << field.toStdString();
    row->fieldList()->setCurrentIndex(row->fieldList()->findText(field));
    row->valueEdit()->setFocus();
    QTest::keyClicks(row->valueEdit(), value);
    find->fromStartBox()->setChecked(true);
    QTest::mouseClick(find->findChild<QPushButton *>(QStringLiteral("SBLocate")), Qt::LeftButton);
    QApplication::processEvents();
}

}  // namespace testsupport
