/*
 * Builds the button bar and the scrolled sheet into the owner's layout and hands back the widgets
 * the window must update itself. The owner fills the sheet and the page label after this returns.
 */
#include "core/ui/preview_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

PreviewParts buildPreview(QWidget *owner, const PreviewBarActions &actions) {
    auto *top = new QVBoxLayout(owner);
    auto *bar = new QHBoxLayout;
    // The action is copied into the connection, so it outlives the caller's temporary
    // PreviewBarActions. All five must be set: calling an empty std::function throws.
    const auto button = [owner, bar](const char *name, const QString &text, const QString &hint,
                                     const std::function<void()> &slot) {
        auto *b = new QToolButton(owner);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(hint);
        QObject::connect(b, &QToolButton::clicked, owner, [slot] { slot(); });
        bar->addWidget(b);
    };
    button("FirstPage", QStringLiteral("|<"), QStringLiteral("Pirmas lapas"), actions.first);
    button("PriorPage", QStringLiteral("<"), QStringLiteral("Ankstesnis lapas"), actions.prior);
    button("NextPage", QStringLiteral(">"), QStringLiteral("Kitas lapas"), actions.next);
    button("LastPage", QStringLiteral(">|"), QStringLiteral("Paskutinis lapas"), actions.last);
    button("Print", QStringLiteral("Spausdinti"), QStringLiteral("Spausdinti"), actions.print);
    PreviewParts parts{new QLabel(owner), new QLabel, new QScrollArea(owner)};
    bar->addWidget(parts.pageLabel);
    bar->addStretch(1);
    top->addLayout(bar);
    QScrollArea *view = parts.view;
    // The sheet was made without a parent; the scroll area takes ownership here.
    view->setWidget(parts.sheet);
    view->setAlignment(Qt::AlignHCenter);
    view->setBackgroundRole(QPalette::Dark);
    // Stretch 1 gives the spare height to the sheet, not to the bar.
    top->addWidget(view, 1);
    return parts;
}

}  // namespace core
