// The window layer of printforms/printing.h: the printer job, the preview and
// the form chooser of a document type, and the painter canvas; installed by
// installPrintingWindows() when the module registers its windows.
#pragma once

#include "printforms/printing.h"
#include "core/ui/widgets_forward.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace printforms {

class Container;
class PrintSource;

// Makes printforms/printing.h print, preview, choose and draw through the
// windows of this layer.
void installPrintingWindows();

// The preview window that takes a built container.
using PreviewOpener = std::function<void(std::unique_ptr<Container>)>;
void SetPreviewOpener(PreviewOpener opener);

// The chooser window: the type's forms (number, name), the cursor on the
// type's default form.
class PrintFormChooser : public QDialog {
public:
    PrintFormChooser(int type, int copies, const PrintSource *source, QWidget *parent = nullptr);

    QTreeWidget *list() const { return list_; }
    QPushButton *printButton() const { return print_; }
    QPushButton *previewButton() const { return preview_; }
    // The form under the cursor; 0 when the list is empty.
    int chosenForm() const;

    void printChosen();
    void previewChosen();

private:
    int type_;
    int copies_;
    const PrintSource *source_;
    QTreeWidget *list_;
    QCheckBox *docFormat_;
    QPushButton *print_;
    QPushButton *preview_;
};

}  // namespace printforms
