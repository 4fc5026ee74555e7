/*
 * Shows a dialog into which order lines are pasted, and hands them to ImportPastedOrders when the
 * button is pressed. The result is told in one message, whose kind follows from the errors,
 * refusals and cancelling reported.
 */
#include "contracts/ui/order_import_window.h"

#include "contracts/order_text_import.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/form_registry.h"
#include "core/ui/work_progress_window.h"

#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace contracts {

namespace {
// Holds UTF-8 text, so it has to be read with fromUtf8; fromLatin1 would garble the Lithuanian
// letters.
const char kCaption[] = "Užsakymų importas iš interneto";
}

TFUzsakImp::TFUzsakImp(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFUzsakImp"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(memo_);
    button_ = new QPushButton(QStringLiteral("Importuoti"), this);
    button_->setObjectName(QStringLiteral("BitBtn1"));
    // Push buttons in a QDialog are auto-default, so Enter could start an import by accident.
    button_->setAutoDefault(false);
    layout->addWidget(button_, 0, Qt::AlignRight);
    connect(button_, &QPushButton::clicked, this, &TFUzsakImp::BitBtn1Click);
    resize(640, 420);
}

void TFUzsakImp::BitBtn1Click() {
    // The text is taken before the box is rewritten, so the import gets the paste as it stood.
    const QString text = memo_->toPlainText();
    memo_->setPlainText(keptPastedLines(text).join(QLatin1Char('\n')));
    core::ProgressWindowProgress progress;
    const OrderTextImportResult r = ImportPastedOrders(text, core::session().dataFolder, &progress);
    const bool failed = !r.errors.isEmpty();
    // Errors outrank the rest; without them a refusal or a cancelled run gives a warning, and a
    // clean run plain information.
    core::prompter().message(failed ? core::MessageKind::Error
                             : r.refused.isEmpty() && !r.cancelled ? core::MessageKind::Information
                                                                   : core::MessageKind::Warning,
                             QString::fromUtf8(kCaption), r.summary());
    if (!failed) close();
}

void registerOrderImportWindow(core::FormRegistry &registry) {
    registry.registerForm(QStringLiteral("TFUzsakImp"), core::FormKind::N,
                          [](const core::OpenRequest &, QMdiArea *area) -> QWidget * {
                              auto *w = new TFUzsakImp(area ? area->window() : nullptr);
                              // show() returns at once, so nobody is left to delete the dialog;
                              // closing it does.
                              w->setAttribute(Qt::WA_DeleteOnClose);
                              w->show();
                              return w;
                          });
}

}  // namespace contracts
