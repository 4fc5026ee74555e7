/*
 * Builds a small window of fixed size from a table of button definitions and passes each click to
 * the save or load function for one kind of document lines. The window keeps no data of its own:
 * the click methods differ only in the direction and the LineFileKind they pass. Registration
 * gives the form registry a function that makes the window and shows it in the MDI area.
 */
#include "core/ui/line_files_window.h"

#include "core/line_files.h"
#include "core/ui/form_registry.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace core {

TfPagalba::TfPagalba(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fPagalba"));
    setWindowTitle(QStringLiteral("fPagalba"));
    // The window frees itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(330, 250);

    // Save above load, pair by pair.
    struct ButtonDef {
        // Pointers to members let one loop both fill the button's field and bind its click method.
        QPushButton *TfPagalba::*member;
        const char *name;
        const char *caption;
        void (TfPagalba::*click)();
    };
    const ButtonDef buttons[] = {
        {&TfPagalba::SpeedButton2, "SpeedButton2", "Išsaugoti pardavimo prekines eilutes",
         &TfPagalba::SpeedButton2Click},
        {&TfPagalba::SpeedButton1, "SpeedButton1", "Įkelti pardavimo prekines eilutes",
         &TfPagalba::SpeedButton1Click},
        {&TfPagalba::SpeedButton3, "SpeedButton3", "Išsaugoti pirkimo prekines eilutes",
         &TfPagalba::SpeedButton3Click},
        {&TfPagalba::SpeedButton4, "SpeedButton4", "Įkelti pirkimo prekines eilutes",
         &TfPagalba::SpeedButton4Click},
        {&TfPagalba::SpeedButton5, "SpeedButton5", "Išsaugoti nurašymo mo prekines eilutes",
         &TfPagalba::SpeedButton5Click},
        {&TfPagalba::SpeedButton6, "SpeedButton6", "Įkelti nurašymo prekines eilutes",
         &TfPagalba::SpeedButton6Click},
    };
    // The tops come out as 12, 46, 90, 124, 168 and 202, so the last button ends at 232 within the
    // height of 250; another button needs a taller window.
    int y = 12;
    int i = 0;
    for (const ButtonDef &d : buttons) {
        auto *b = new QPushButton(QString::fromUtf8(d.caption), this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setGeometry(15, y, 300, 30);
        // Copied by value, because the table d refers to is gone by the time a button is clicked.
        const auto click = d.click;
        connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        this->*d.member = b;
        // A gap between the pairs.
        y += ++i % 2 == 0 ? 44 : 34;
    }
}

std::array<bool, RecordActionCount> TfPagalba::offeredActions() const {
    // An array initialised with empty braces is all false, so no record action is offered.
    return std::array<bool, RecordActionCount>{};
}

void TfPagalba::SpeedButton1Click() { LoadDocumentLines(LineFileKind::Sales); }

void TfPagalba::SpeedButton2Click() { SaveDocumentLines(LineFileKind::Sales); }

void TfPagalba::SpeedButton3Click() { SaveDocumentLines(LineFileKind::Purchase); }

void TfPagalba::SpeedButton4Click() { LoadDocumentLines(LineFileKind::Purchase); }

void TfPagalba::SpeedButton5Click() { SaveDocumentLines(LineFileKind::WriteOff); }

void TfPagalba::SpeedButton6Click() { LoadDocumentLines(LineFileKind::WriteOff); }

void registerLineFilesWindow() {
    FormRegistry::instance().registerForm(
        QStringLiteral("TfPagalba"), FormKind::N, [](const OpenRequest &, QMdiArea *area) -> QWidget * {
            auto *w = new TfPagalba;
            // CustomizeWindowHint drops the default hints, so each wanted one is named; the
            // maximise button is not among them, which suits the fixed size.
            showWindow(w, area,
                       Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
            return w;
        });
}

}  // namespace core
