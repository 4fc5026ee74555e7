// The pieces the contract report windows build alike: the boxes of radio
// buttons of the query windows, the head labels, the totals, the
// printed-forms button and the button column of the result windows, and the
// registration of a query window.
#pragma once

#include "core/ui/widgets_forward.h"
#include "core/forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <utility>

class QByteArray;

namespace contracts {

// A titled box of radio buttons out of the focus chain, added to the layout;
// the ids follow the texts and the first is checked.
QButtonGroup *reportRadioBox(QWidget *owner, QBoxLayout *into, const char *name, const QString &title,
                             const QStringList &texts);
// A caption and a named, empty value label after it in a row of the grid
// (columns 0 and 1).
QLabel *captionedLabel(QWidget *owner, QGridLayout *grid, int row, const QString &caption, const char *name);
// A read-only total out of the focus chain, its caption on its left, in a
// row of the grid (columns 1 and 2; column 0 stretches).
QLineEdit *totalEdit(QWidget *owner, QGridLayout *grid, int row, const QString &caption, const char *name);
// The "Spausdinimo formos" button.
QPushButton *printFormsButton(QWidget *owner, const char *name);
// The buttons, out of the focus chain, one below another.
QVBoxLayout *buttonColumn(std::initializer_list<QPushButton *> buttons);
// The head of a result window added to the layout: the captioned labels
// (caption, object name) one below another, the buttons in a column on the
// right. The labels in the order given.
QList<QLabel *> reportHead(QWidget *owner, QVBoxLayout *into,
                           std::initializer_list<std::pair<QString, const char *>> labels,
                           std::initializer_list<QPushButton *> buttons);
// Writes a report's CSV file under its name into the folder the user
// chooses (the work folder offered first) and names the full path in
// message 41; a file that cannot be written is said so. The path written,
// else empty.
QString writeReportCsv(const std::function<QString(const QString &start)> &chooseFolder, const QString &fileName,
                       const QByteArray &bytes);
// Registers the query window by its class name, opened whole in the area
// ("N": each open makes a new one).
void registerReportQuery(core::FormRegistry &registry, const QString &className,
                         QWidget *(*make)(QMdiArea *area));

template <class Window>
void registerReportQuery(core::FormRegistry &registry, const QString &className) {
    registerReportQuery(registry, className, [](QMdiArea *area) -> QWidget * { return new Window(area); });
}

}  // namespace contracts
