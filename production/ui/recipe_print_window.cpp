/*
 * Asks for a range of product codes and previews the recipe list for it. Print reads both fields,
 * prepares the rows from the data folder and hands the finished printout to the preview. The key
 * filter on the two fields offers the recipe pick list first and then lets Enter walk the focus
 * onward.
 */
#include "production/ui/recipe_print_window.h"

#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/window_parts.h"
#include "core/widgets/pick_list.h"
#include "printforms/printing.h"
#include "production/production_helpers.h"
#include "production/recipe_printouts.h"
#include "production/ui/window_parts.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <limits>

namespace production {

// The recipe pick list: goods with a recipe.
constexpr int kRecipePickList = 42;

TGamRSpF::TGamRSpF(const QString &dataFolder, QWidget *parent) : QWidget(parent), folder_(dataFolder) {
    setObjectName(QStringLiteral("GamRSpF"));
    setWindowTitle(QStringLiteral("Receptūra.Spausdinimas"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Pagamintos produkcijos kodas"), this));
    auto *grid = new QGridLayout;
    from_ = new QLineEdit(this);
    from_->setObjectName(QStringLiteral("Edit1"));
    to_ = new QLineEdit(this);
    to_->setObjectName(QStringLiteral("Edit2"));
    grid->addWidget(new QLabel(QStringLiteral("Nuo"), this), 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Iki"), this), 1, 0);
    grid->addWidget(to_, 1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    for (QLineEdit *e : {from_, to_}) e->installEventFilter(this);
    setMinimumWidth(320);  // the caption whole
    from_->setFocus();
}

// The fields are read afresh on each call. "5" with an empty "Iki" gives the range 5 to
// 2147483647, and "5" with "9" gives 5 to 9. Text that is no number counts as 0, because toInt
// returns 0 for it.
void TGamRSpF::Print() {
    // An empty "Nuo" starts at 0, an empty "Iki" takes every code above it.
    const int from = TrimBlanks(from_->text()).toInt();
    const QString to = TrimBlanks(to_->text());
    const int upTo = to.isEmpty() ? std::numeric_limits<int>::max() : to.toInt();
    printforms::ShowReportPreview(BuildRecipeListPrintout(PrepareRecipeListPrint(folder_, from, upTo)),
                                  QStringLiteral("Ataskaita"));
}

void TGamRSpF::recordCancel() { core::closeInFrame(this); }

std::array<bool, core::RecordActionCount> TGamRSpF::offeredActions() const {
    return core::offeredOnly({core::ActionGerai, core::ActionNutraukti});
}

core::ToolbarState TGamRSpF::toolbarState() const {
    return core::availableOnly({core::ActionGerai, core::ActionNutraukti});
}

bool TGamRSpF::eventFilter(QObject *o, QEvent *e) {
    if (e->type() == QEvent::KeyPress && (o == from_ || o == to_)) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The pick list sees the key before Enter is tested. A key it takes must end here with
        // true, or the field would handle it as well.
        if (core::PickOnKey(kRecipePickList, static_cast<QWidget *>(o), k)) return true;
        if (isEnter(k)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The open request is ignored: the window needs only the session's data folder, read at the moment
// it is opened.
void registerRecipePrintWindow(core::FormRegistry &registry) {
    core::registerShownForm(registry, QStringLiteral("TGamRSpF"), core::FormKind::F,
                            [](const core::OpenRequest &) { return new TGamRSpF(core::session().dataFolder); });
}

}  // namespace production
