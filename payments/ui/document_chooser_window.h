// The chooser of documents in other currencies TfPasDok ("Pasirinkti
// dokumentą"): the list of OpenDocumentChooser, shown without blocking the
// receipt or payment that opened it; Enter or a double click hands the
// chosen document to that document (the request's PickTarget), checked
// again there, and closes the chooser.
#pragma once

#include "core/ui/form_registry.h"
#include "payments/document_chooser.h"

#include <QPointer>
#include <QWidget>

class QTableWidget;

namespace payments {

inline constexpr char kChooserWindowClass[] = "TfPasDok";

class TfPasDok : public QWidget {
public:
    explicit TfPasDok(const core::OpenRequest &request, QWidget *parent = nullptr);

    QTableWidget *DokumentGrid = nullptr;
    OpenDocumentChooser &chooser() { return chooser_; }
    // TfPasDok.TakeChosenDocument on the selected row.
    void TakeChosenDocument();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void fill();

    OpenDocumentChooser chooser_;
    QPointer<QObject> caller_;
};

void registerDocumentChooserWindow(core::FormRegistry &registry);

}  // namespace payments
