/*
 * Builds the widget pieces that contract query and result windows share and hands back pointers
 * for the caller to keep. Widgets get the given window, or a box inside it, as their Qt parent and
 * are deleted with it; row and column layouts start unparented and belong to the layout they are
 * later added to. reportHead is put together from captionedLabel and buttonColumn, while CSV
 * writing and form registration are passed on to core.
 */
#include "contracts/ui/reports/report_window_parts.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/report_windows.h"
#include "core/ui/text_list_printer.h"
#include "core/ui/window_parts.h"


#include <QButtonGroup>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace contracts {

QButtonGroup *reportRadioBox(QWidget *owner, QBoxLayout *into, const char *name, const QString &title,
                             const QStringList &texts) {
    auto *box = new QGroupBox(title, owner);
    box->setObjectName(QString::fromLatin1(name));
    auto *bl = new QVBoxLayout(box);
    auto *group = new QButtonGroup(owner);
    for (int i = 0; i < texts.size(); ++i) {
        auto *b = new QRadioButton(texts.at(i), box);
        b->setObjectName(QStringLiteral("%1Item%2").arg(QString::fromLatin1(name)).arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        // The explicit id makes checkedId() equal the position in texts, which the windows'
        // parameters() rely on: with "Tik patvirtintos" and "Visos" the second button answers 1.
        // Without it Qt would assign negative ids.
        group->addButton(b, i);
        bl->addWidget(b);
    }
    // Needs at least one text, because button(0) is null when the list is empty.
    group->button(0)->setChecked(true);
    into->addWidget(box);
    return group;
}

QLabel *captionedLabel(QWidget *owner, QGridLayout *grid, int row, const QString &caption, const char *name) {
    grid->addWidget(new QLabel(caption, owner), row, 0);
    auto *l = new QLabel(owner);
    l->setObjectName(QLatin1String(name));
    grid->addWidget(l, row, 1);
    return l;
}

QLineEdit *totalEdit(QWidget *owner, QGridLayout *grid, int row, const QString &caption, const char *name) {
    grid->addWidget(new QLabel(caption, owner), row, 1, Qt::AlignRight);
    auto *e = new QLineEdit(owner);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    grid->addWidget(e, row, 2);
    // The stretch on the empty left column pushes the caption and the total to the right edge.
    grid->setColumnStretch(0, 1);
    return e;
}

QPushButton *printFormsButton(QWidget *owner, const char *name) {
    auto *b = new QPushButton(owner->style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QStringLiteral("Spausdinimo formos"));
    return b;
}

QVBoxLayout *buttonColumn(std::initializer_list<QPushButton *> buttons) {
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons) {
        b->setFocusPolicy(Qt::NoFocus);
        column->addWidget(b);
    }
    return column;
}

QList<QLabel *> reportHead(QWidget *owner, QVBoxLayout *into,
                           std::initializer_list<std::pair<QString, const char *>> labels,
                           std::initializer_list<QPushButton *> buttons) {
    auto *top = new QHBoxLayout;
    auto *grid = new QGridLayout;
    top->addLayout(grid, 1);
    QList<QLabel *> out;
    int row = 0;
    for (const auto &[caption, name] : labels) out << captionedLabel(owner, grid, row++, caption, name);
    // Column 2 holds no widget; it takes up the spare width so that each value stays next to its
    // caption.
    grid->setColumnStretch(2, 1);
    top->addLayout(buttonColumn(buttons));
    into->addLayout(top);
    return out;
}

QString writeReportCsv(const std::function<QString(const QString &start)> &chooseFolder, const QString &fileName,
                       const QByteArray &bytes) {
    return core::WriteReportFile(core::session().workFolder, chooseFolder, fileName, bytes);
}

void registerReportQuery(core::FormRegistry &registry, const QString &className, QWidget *(*make)(QMdiArea *area)) {
    // make is a plain function pointer copied into the handler, so nothing local to this call has
    // to outlive it.
    registry.registerForm(className, core::FormKind::N, [make](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
        QWidget *w = make(area);
        core::showWindow(w, area, {}, true);
        return w;
    });
}

}  // namespace contracts
